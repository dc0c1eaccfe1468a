/*
 * Keeps pictures in a list for drawing by index. Pictures that come in through Add, AddMasked,
 * Replace or AddImages pass through fit, so FImages holds only null pictures and pictures of the
 * list's size. Calls that alter the list end by emitting Changed, and an index out of range is
 * ignored.
 */
#include "platform/ImageList.h"

#include <QBitmap>
#include <QImage>
#include <QPainter>

TImageList::TImageList(QObject *owner, int width, int height)
    : QObject(owner), FWidth(width), FHeight(height)
{
}

void TImageList::SetSize(int width, int height)
{
    if (width == FWidth && height == FHeight)
        return;
    FWidth = width;
    FHeight = height;
    // The old pictures have the former size, so they are dropped; indexes handed out before no
    // longer lead to a picture.
    FImages.clear();
    emit Changed();
}

QPixmap TImageList::fit(const QPixmap &image) const
{
    if (image.isNull() || (image.width() == FWidth && image.height() == FHeight))
        return image;
    return image.scaled(FWidth, FHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

int TImageList::Add(const QPixmap &image)
{
    FImages.append(fit(image));
    emit Changed();
    return int(FImages.size()) - 1;
}

int TImageList::AddMasked(const QImage &image, const QColor &maskColor)
{
    QPixmap pixmap = QPixmap::fromImage(image);
    // The mask is made before Add scales the picture: smooth scaling would blend the mask colour
    // into its neighbours, and the blended pixels would no longer match it.
    pixmap.setMask(pixmap.createMaskFromColor(maskColor, Qt::MaskInColor));
    return Add(pixmap);
}

void TImageList::Replace(int index, const QPixmap &image)
{
    if (index < 0 || index >= FImages.size())
        return;
    FImages[index] = fit(image);
    emit Changed();
}

void TImageList::Delete(int index)
{
    if (index < 0 || index >= FImages.size())
        return;
    // Later pictures move down by one: after index 1 is deleted, the picture that was at 2 is at
    // 1.
    FImages.removeAt(index);
    emit Changed();
}

void TImageList::Clear()
{
    if (FImages.isEmpty())
        return;
    FImages.clear();
    emit Changed();
}

void TImageList::AddImages(const TImageList &source)
{
    for (const QPixmap &image : source.FImages)
        FImages.append(fit(image));
    emit Changed();
}

QPixmap TImageList::Image(int index) const
{
    if (index < 0 || index >= FImages.size())
        return QPixmap();
    return FImages.at(index);
}

void TImageList::Draw(QPainter &painter, int x, int y, int index) const
{
    if (index < 0 || index >= FImages.size())
        return;
    painter.drawPixmap(x, y, FImages.at(index));
}

QIcon DrawnPicture(const std::function<void(QPainter &)> &draw)
{
    QPixmap pixmap(16, 16);
    // A new pixmap's pixels are undefined until it is filled.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    return QIcon(pixmap);
}
