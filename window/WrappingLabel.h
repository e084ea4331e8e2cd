// A label that breaks its text into lines at blanks and, where a word alone is wider than the label (a long
// number), inside the word, so that no character is ever cut off.
#pragma once

#include <QLabel>
#include <QStringList>

class WrappingLabel : public QLabel
{
    Q_OBJECT
public:
    explicit WrappingLabel(const QString& text, QWidget* parent = nullptr);

    // The lines as the label draws them, each with the rectangle its glyphs cover, in widget coordinates.
    struct Line
    {
        QString text;
        QRect ink;
    };
    QList<Line> lines() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
