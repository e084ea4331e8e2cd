// Label4, the result: a static text control that breaks a message into lines at its blanks, and draws a single
// word (a Distance) on one line, in the same face at the size Label4's rule gives (ResultFit.h) for its box.
#pragma once

#include <windows.h>

#include <string>

class ResultLabel
{
public:
    ResultLabel(double points, int dpiY) : points_(points), dpiY_(dpiY) {}
    ResultLabel(const ResultLabel&) = delete;
    ResultLabel& operator=(const ResultLabel&) = delete;
    ~ResultLabel();

    // Takes over `label` (SS_LEFT) and gives it the label's own font.
    void attach(HWND label);

    // Shows `text` in the font it fits.
    void setText(const std::wstring& text);

    // Takes the label's font at `dpiY` and fits the text it shows to it again, in the box it has now.
    void setDpi(int dpiY);

    // The size in points the text is drawn at.
    double drawnPoints() const { return drawnPoints_; }

private:
    // Gives the label the font `text` fits, without showing the text.
    void fit(const std::wstring& text);
    bool fitsOneLine(const std::wstring& text, HFONT font) const;

    double points_;
    int dpiY_;
    HWND label_ = nullptr;
    HFONT ownFont_ = nullptr;
    HFONT fittedFont_ = nullptr; // the smaller font a Distance is drawn in, while one is
    double drawnPoints_ = 0;
};
