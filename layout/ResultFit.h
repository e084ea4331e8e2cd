// Label4's rule for a result too wide for it, for both windows: a Distance broken across lines would read as
// two numbers, so a text that is a single word stays on one line and is drawn smaller; any other text wraps at
// its blanks in the label's own size. Each toolkit measures; the rule is decided here.
#pragma once

#include <string_view>

namespace layout {

// Whether `text` is a single word: something once the blanks around it are trimmed, and no blank inside (a
// Distance, with or without the leading blank of a value sent).
constexpr bool IsSingleWord(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return false;
    return text.find(' ', first) > text.find_last_not_of(' ');
}

// How much smaller each try is: a quarter point.
inline constexpr double ResultFitStep = 0.25;

// The size in points that Label4 draws `text` (UTF-8) at: the label's own `points`, unless the text is a single
// word for which `fitsOneLine(size)` (the toolkit's measure at that size) is false; then the largest size a
// quarter point at a time below `points` at which it is true, or the smallest step where none is.
template <typename FitsOneLine> double ResultPoints(std::string_view text, double points, FitsOneLine fitsOneLine)
{
    if (!IsSingleWord(text))
        return points;
    while (!fitsOneLine(points) && points > ResultFitStep)
        points -= ResultFitStep;
    return points;
}

} // namespace layout
