#pragma once
// An image list: pictures of one size, addressed by index, that menus, tab
// strips and trees draw from. Pictures of another size are scaled to the
// list's size when they are added. Every change is announced through
// Changed(), so controls that draw from the list repaint.

#include <QIcon>
#include <QList>
#include <QObject>
#include <QPixmap>

#include <functional>

class QPainter;

// A 16 x 16 picture drawn by the function on a transparent square,
// antialiased: the pictures the program draws rather than reads.
QIcon DrawnPicture(const std::function<void(QPainter &)> &draw);

class TImageList : public QObject
{
    Q_OBJECT
public:
    explicit TImageList(QObject *owner = nullptr, int width = 16, int height = 16);

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    // Changing the size empties the list.
    void SetSize(int width, int height);
    int Count() const { return int(FImages.size()); }

    // Appends a picture; returns its index.
    int Add(const QPixmap &image);
    // Appends a picture whose pixels of the mask colour become transparent.
    int AddMasked(const QImage &image, const QColor &maskColor);
    // Replaces picture index (nothing when index is out of range).
    void Replace(int index, const QPixmap &image);
    void Delete(int index);
    void Clear();
    // Appends every picture of another list (scaled to this size).
    void AddImages(const TImageList &source);

    // The picture at index; a null pixmap when out of range.
    QPixmap Image(int index) const;
    // Draws picture index with its top left corner at (x, y); nothing when
    // index is out of range.
    void Draw(QPainter &painter, int x, int y, int index) const;

signals:
    void Changed();

private:
    QPixmap fit(const QPixmap &image) const;

    int FWidth;
    int FHeight;
    QList<QPixmap> FImages;
};
