// A label that breaks its text into lines at blanks, so that no character is ever cut off. Text that is a
// single word (a Distance) stays on one line: where it is wider than the label it is drawn smaller, by Label4's
// rule (ResultFit.h).
#pragma once

#include <QLabel>

class WrappingLabel : public QLabel
{
    Q_OBJECT
public:
    explicit WrappingLabel(const QString& text, QWidget* parent = nullptr);

    // The font the text is drawn in: the label's own, or for a single word too wide for one line of it, the
    // same face at the largest size that fits.
    QFont drawnFont() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
