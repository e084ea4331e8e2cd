#include "ResultLabel.h"

#include "ResultFit.h"
#include "WideText.h"
#include "WindowFont.h"

ResultLabel::~ResultLabel()
{
    for (HFONT font : {ownFont_, fittedFont_})
        if (font != nullptr)
            DeleteObject(font);
}

void ResultLabel::attach(HWND label)
{
    label_ = label;
    ownFont_ = CreateWindowFont(points_, dpiY_);
    drawnPoints_ = points_;
    SendMessageW(label_, WM_SETFONT, reinterpret_cast<WPARAM>(ownFont_), FALSE);
}

void ResultLabel::setDpi(int dpiY)
{
    dpiY_ = dpiY;
    HFONT previous = ownFont_;
    ownFont_ = CreateWindowFont(points_, dpiY_);
    // The text stays as it is, so nothing is announced.
    fit(WideControlText(label_));
    InvalidateRect(label_, nullptr, TRUE);
    DeleteObject(previous);
}

bool ResultLabel::fitsOneLine(const std::wstring& text, HFONT font) const
{
    RECT box{};
    GetClientRect(label_, &box);
    HDC dc = GetDC(label_);
    const HGDIOBJ old = SelectObject(dc, font);
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    SelectObject(dc, old);
    ReleaseDC(label_, dc);
    return extent.cx <= box.right - box.left;
}

void ResultLabel::setText(const std::wstring& text)
{
    fit(text);
    SetWindowTextW(label_, text.c_str());
    // The system announces the window's new text; a screen reader reads the result from the label's client
    // object, whose name is that text, so the change is told of that object too.
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, label_, OBJID_CLIENT, CHILDID_SELF);
    InvalidateRect(label_, nullptr, TRUE);
}

void ResultLabel::fit(const std::wstring& text)
{
    const double points = layout::ResultPoints(Utf8FromWide(text), points_, [&](double size) {
        if (size == points_)
            return fitsOneLine(text, ownFont_);
        HFONT font = CreateWindowFont(size, dpiY_);
        const bool fits = fitsOneLine(text, font);
        DeleteObject(font);
        return fits;
    });
    HFONT fitted = points == points_ ? nullptr : CreateWindowFont(points, dpiY_);
    SendMessageW(label_, WM_SETFONT, reinterpret_cast<WPARAM>(fitted != nullptr ? fitted : ownFont_), FALSE);
    if (fittedFont_ != nullptr)
        DeleteObject(fittedFont_);
    fittedFont_ = fitted;
    drawnPoints_ = points;
}
