#pragma once
// The Components dialog: the palette components a package registered, one
// row each with its icon (22 x 22) and class name.

#include <QDialog>
#include <QPixmap>
#include <QStringList>

class QListWidget;

class TfrmComponents : public QDialog
{
    Q_OBJECT
public:
    // components: "class=icon file" lines.
    explicit TfrmComponents(const QStringList &components, QWidget *owner = nullptr);

    QListWidget *lbComponents = nullptr;

    // The row picture of an icon file: 22 x 22, the icon drawn at (2, 2)
    // over its transparent colour, which is masked; an empty picture when
    // neither the file nor the library's no-icon picture exists.
    static QPixmap RowPicture(const QString &iconFile);
};
