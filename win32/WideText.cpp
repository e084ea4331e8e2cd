/*
 * Passes control text through the same conversions as file paths.
 */
#include "WideText.h"

#include "WidePath.h"

std::string Utf8FromWide(std::wstring_view wide)
{
    return fs::PathFromWide(wide);
}

std::wstring WideFromUtf8(std::string_view text)
{
    return fs::WideFromPath(text);
}

std::wstring WideControlText(HWND control)
{
    // The extra place is for the terminating null; the resize then cuts to the characters copied.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::string ControlText(HWND control)
{
    return Utf8FromWide(WideControlText(control));
}
