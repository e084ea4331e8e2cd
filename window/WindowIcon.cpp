#include "WindowIcon.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <array>
#include <map>

namespace {

constexpr std::array PictureSizes = {16, 32, 48, 64, 128, 256};

class PictureFilesEngine : public QIconEngine
{
public:
    QIconEngine* clone() const override { return new PictureFilesEngine(*this); }
    QString key() const override { return QStringLiteral("PictureFilesEngine"); }
    bool isNull() override { return false; }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        QList<QSize> sizes;
        if (mode == QIcon::Normal && state == QIcon::Off)
            for (const int side : PictureSizes)
                sizes.append(QSize(side, side));
        return sizes;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const int side = PictureFor(size);
        return QSize(side, side).scaled(size, Qt::KeepAspectRatio).boundedTo(QSize(side, side));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap picture = read(PictureFor(size));
        const QSize shown = actualSize(size, mode, state);
        if (picture.size() != shown)
            picture = picture.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (mode != QIcon::Normal) {
            // Disabled and selected looks come from the style, as for any other icon.
            QStyleOption option;
            option.palette = QGuiApplication::palette();
            picture = QApplication::style()->generatedIconPixmap(mode, picture, &option);
        }
        return picture;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device()->devicePixelRatio();
        painter->drawPixmap(rect, scaledPixmap(rect.size() * ratio, mode, state, ratio));
    }

private:
    // The smallest picture that covers `size`, else the largest: scaling down keeps a picture sharp.
    static int PictureFor(const QSize& size)
    {
        const int wanted = qMax(size.width(), size.height());
        for (const int side : PictureSizes)
            if (side >= wanted)
                return side;
        return PictureSizes.back();
    }

    QPixmap read(int side)
    {
        QPixmap& picture = read_[side];
        if (picture.isNull())
            picture = QPixmap(QStringLiteral(":/icons/vespran-%1.png").arg(side));
        return picture;
    }

    std::map<int, QPixmap> read_;
};

} // namespace

QIcon WindowIcon()
{
    return QIcon(new PictureFilesEngine);
}
