/*
 * Keeps the colours of a drop-down box and of a list in the item data, so a selection is read back
 * from the item and not from its text. In the box, indexOfColor looks a colour up and addColorItem
 * inserts a missing one; a user's pick arrives in onActivated. FLast holds the last real colour:
 * it answers for the box while "Custom..." is the current entry and is selected again when the
 * question for a custom colour is cancelled.
 */
#include "widgets/uColorBox.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>

namespace {

constexpr int ColorRole = Qt::UserRole + 1;
// Set on the "Custom..." entry, which carries no ColorRole value.
constexpr int CustomRole = Qt::UserRole + 2;

const QList<TColor> &standardColors()
{
    static const QList<TColor> list = {clBlack, clMaroon, clGreen, clOlive, clNavy,   clPurple, clTeal,   clGray,
                                       clSilver, clRed,  clLime,  clYellow, clBlue, clFuchsia, clAqua, clWhite};
    return list;
}

const QList<TColor> &extendedColors()
{
    static const QList<TColor> list = {clMoneyGreen, clSkyBlue, clCream, clMedGray};
    return list;
}

const QList<TColor> &systemColors()
{
    static const QList<TColor> list = {
        clScrollBar,    clBackground,      clActiveCaption, clInactiveCaption,     clMenu,
        clWindow,       clWindowFrame,     clMenuText,      clWindowText,          clCaptionText,
        clActiveBorder, clInactiveBorder,  clAppWorkSpace,  clHighlight,           clHighlightText,
        clBtnFace,      clBtnShadow,       clGrayText,      clBtnText,             clInactiveCaptionText,
        clBtnHighlight, cl3DDkShadow,      cl3DLight,       clInfoText,            clInfoBk,
        clHotLight,     clGradientActiveCaption, clGradientInactiveCaption, clMenuHighlight, clMenuBar};
    return list;
}

}  // namespace

QIcon TColorBox::Swatch(TColor color, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    const QColor c = ColorToQColor(color);
    // The frame drawn last covers the outermost pixels: with size 12 the fill takes 0 to 10 and
    // the rectangle's line reaches 11. A colour without a valid QColor gets white and two
    // diagonals.
    if (c.isValid())
        p.fillRect(0, 0, size - 1, size - 1, c);
    else {
        p.fillRect(0, 0, size - 1, size - 1, Qt::white);
        p.drawLine(0, 0, size - 1, size - 1);
        p.drawLine(0, size - 1, size - 1, 0);
    }
    p.setPen(Qt::black);
    p.drawRect(0, 0, size - 1, size - 1);
    return QIcon(pixmap);
}

TColorBox::TColorBox(unsigned groups, QWidget *parent)
    : QComboBox(parent)
{
    if (groups & cbStandardColors)
        for (TColor c : standardColors())
            addColorItem(c);
    if (groups & cbExtendedColors)
        for (TColor c : extendedColors())
            addColorItem(c);
    if (groups & cbSystemColors)
        for (TColor c : systemColors())
            addColorItem(c);
    if (groups & cbIncludeNone)
        addColorItem(clNone);
    if (groups & cbIncludeDefault)
        addColorItem(clDefault);
    if (groups & cbCustomColor) {
        addItem(tr("Custom..."));
        // Known from here on, so the colours above were appended and later ones go in front of
        // this entry.
        FCustomIndex = count() - 1;
        setItemData(FCustomIndex, true, CustomRole);
    }
    OnAskCustomColor = [this](TColor current, TColor &chosen) {
        const QColor c = QColorDialog::getColor(ColorToQColor(current), this);
        if (!c.isValid())
            return false;
        chosen = QColorToColor(c);
        return true;
    };
    setMaxVisibleItems(16);
    if (count() > 0 && FCustomIndex != 0)
        setCurrentIndex(0);
    // With no colour entry Selected() gives back FLast itself, which then stays clBlack.
    FLast = Selected();
    // activated comes from the user's picks and not from setCurrentIndex, so SetSelected does not
    // lead back into onActivated.
    connect(this, QOverload<int>::of(&QComboBox::activated), this, &TColorBox::onActivated);
}

int TColorBox::addColorItem(TColor color)
{
    // Custom colours go before the "Custom..." entry.
    const int at = FCustomIndex >= 0 ? FCustomIndex : count();
    insertItem(at, Swatch(color), ColorToString(color));
    setItemData(at, int(color), ColorRole);
    // With the default groups the 50 colours have indices 0 to 49 and "Custom..." has 50: a new
    // colour takes 50 and FCustomIndex becomes 51.
    if (FCustomIndex >= 0)
        ++FCustomIndex;
    return at;
}

int TColorBox::indexOfColor(TColor color) const
{
    for (int i = 0; i < count(); ++i)
        if (!itemData(i, CustomRole).toBool() && itemData(i, ColorRole).isValid()
            && TColor(itemData(i, ColorRole).toInt()) == color)
            return i;
    return -1;
}

TColor TColorBox::Selected() const
{
    // No current item (index -1) and "Custom..." both give an invalid value here.
    const QVariant value = itemData(currentIndex(), ColorRole);
    return value.isValid() ? TColor(value.toInt()) : FLast;
}

void TColorBox::SetSelected(TColor color)
{
    int index = indexOfColor(color);
    if (index < 0)
        index = addColorItem(color);
    // Silences currentIndexChanged while the index is set. The block ends with this method, so
    // Choose and onActivated can emit ColorChanged afterwards.
    const QSignalBlocker blocker(this);
    setCurrentIndex(index);
    FLast = color;
}

void TColorBox::Choose(TColor color)
{
    SetSelected(color);
    emit ColorChanged(color);
}

void TColorBox::onActivated(int index)
{
    if (itemData(index, CustomRole).toBool()) {
        TColor chosen = FLast;
        if (!OnAskCustomColor || !OnAskCustomColor(FLast, chosen)) {
            // The box already shows "Custom..." at this point, so the earlier colour is selected
            // again.
            SetSelected(FLast);
            return;
        }
        SetSelected(chosen);
    } else {
        FLast = Selected();
    }
    emit ColorChanged(FLast);
}

TColorListBox::TColorListBox(QWidget *parent)
    : QListWidget(parent)
{
}

void TColorListBox::AddElement(const QString &text, TColor color)
{
    // Passing the list as parent appends the item and gives the list ownership.
    auto *item = new QListWidgetItem(TColorBox::Swatch(color), text, this);
    item->setData(ColorRole, int(color));
}

TColor TColorListBox::ElementColor(int index) const
{
    // An index out of range gives null: the answer is then clNone, and SetElementColor does
    // nothing.
    const QListWidgetItem *it = item(index);
    return it ? TColor(it->data(ColorRole).toInt()) : clNone;
}

void TColorListBox::SetElementColor(int index, TColor color)
{
    if (QListWidgetItem *it = item(index)) {
        it->setData(ColorRole, int(color));
        it->setIcon(TColorBox::Swatch(color));
    }
}
