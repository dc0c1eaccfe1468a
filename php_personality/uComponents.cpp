/*
 * Shows the installed components in a dialog, one row per "class=icon file" line. The constructor
 * splits the lines and asks RowPicture for a picture of 22 by 22 pixels for each. RowPicture keeps
 * the transparency of icons with an alpha channel and masks out a key colour in the others.
 */
#include "php_personality/uComponents.h"

#include "services/uCommon.h"
#include "services/uHelpIntf.h"

#include <QBitmap>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

QPixmap TfrmComponents::RowPicture(const QString &iconFile)
{
    QString file = iconFile;
    if (!QFileInfo::exists(file))
        file = GetInstallRoot() + QStringLiteral("/help/noicon.bmp");
    QImage icon;
    const QColor fuchsia(255, 0, 255);
    QColor transparent = fuchsia;
    if (QFileInfo::exists(file) && icon.load(file)) {
        // The first corner pixel in one of the icon colours that mean
        // "transparent".
        const QList<QColor> keys = {fuchsia, QColor(235, 15, 235), QColor(255, 0, 240)};
        // Used when none of the three corners holds a key colour. If no icon loads at all, fuchsia
        // stays the key and the whole row becomes transparent.
        transparent = QColor(235, 15, 235);
        for (const QPoint p : {QPoint(0, 0), QPoint(15, 15), QPoint(15, 0)}) {
            if (!icon.valid(p))
                continue;
            const QColor c = icon.pixelColor(p);
            // Rebuilt from red, green and blue because QColor's comparison also counts alpha.
            if (keys.contains(QColor(c.red(), c.green(), c.blue()))) {
                transparent = QColor(c.red(), c.green(), c.blue());
                break;
            }
        }
    } else {
        icon = QImage();
    }
    // A picture with its own transparency (the library's PNG icons) is
    // fitted into the row as it is.
    if (!icon.isNull() && icon.hasAlphaChannel()) {
        QImage row(22, 22, QImage::Format_ARGB32_Premultiplied);
        row.fill(Qt::transparent);
        // Larger icons shrink in proportion and smaller ones keep their size; both are centred. A
        // 32 by 16 icon becomes 22 by 11 and is drawn at (0, 5).
        const QImage fitted =
            icon.width() > 22 || icon.height() > 22 ? icon.scaled(22, 22, Qt::KeepAspectRatio, Qt::SmoothTransformation) : icon;
        QPainter painter(&row);
        painter.drawImage((22 - fitted.width()) / 2, (22 - fitted.height()) / 2, fitted);
        painter.end();
        return QPixmap::fromImage(row);
    }
    QImage row(22, 22, QImage::Format_RGB32);
    row.fill(transparent);
    if (!icon.isNull()) {
        QPainter painter(&row);
        // A 16 by 16 icon fills pixels 2 to 17; whatever passes the edge of the row is cut off.
        painter.drawImage(2, 2, icon);
    }
    QPixmap picture = QPixmap::fromImage(row);
    // Pixels of the key colour become transparent, in the border around the icon and inside it
    // alike.
    picture.setMask(QBitmap::fromImage(row.createMaskFromColor(transparent.rgb(), Qt::MaskInColor)));
    return picture;
}

TfrmComponents::TfrmComponents(const QStringList &components, QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmComponents"));
    setWindowTitle(QStringLiteral("Components"));
    setProperty("HelpContext", GetHelpContext(QStringLiteral("IDH_Installing_Custom_Components")));
    auto *group = new QGroupBox(QStringLiteral("Installed Components:"), this);
    lbComponents = new QListWidget(group);
    lbComponents->setObjectName(QStringLiteral("lbComponents"));
    lbComponents->setIconSize(QSize(22, 22));
    for (const QString &line : components) {
        // Splits at the first "=", so a path may itself contain one. A line without "=" is a class
        // name with no icon.
        const int eq = line.indexOf(QLatin1Char('='));
        const QString className = eq >= 0 ? line.left(eq) : line;
        const QString iconFile = eq >= 0 ? line.mid(eq + 1) : QString();
        // The constructor adds the item to the list, which then owns it.
        new QListWidgetItem(QIcon(RowPicture(iconFile)), className, lbComponents);
    }
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(lbComponents);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Help, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    BindHelpButton(buttons->button(QDialogButtonBox::Help), QStringLiteral("components"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group, 1);
    layout->addWidget(buttons);
    resize(300, 360);
}
