/*
 * Fills an editable combo box from stored settings and writes its list back. After a load,
 * afterLoad picks what the box shows first; AddToHistory places the current text in the list,
 * selects it and saves. An empty item at index 0 is a marker for a box left empty: it is stored
 * with the list, but afterLoad and the end of a save take it out of the box. FSelectFirstItem
 * decides whether the box starts with its first item or empty.
 */
#include "editor/HistoryComboBox.h"

#include "editor/RegControls.h"
#include "platform/Registry.h"

#include <QCompleter>
#include <QLineEdit>

#include <algorithm>

THistoryComboBox::THistoryComboBox(const QString &name, QWidget *parent)
    : QComboBox(parent)
{
    setObjectName(name);
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(20);
    // Comes after setEditable, since a box that is not editable has no completer to change.
    KeepTypedCase(this);
}

void KeepTypedCase(QComboBox *box)
{
    // An editable combo box takes the item its text equals, ignoring case,
    // when editing ends (focus leaves, Enter), as its completer ignores
    // case: "Radius" typed over a remembered "radius" would become
    // "radius", and a case-sensitive search would look for the other text.
    if (QCompleter *completer = box->completer())
        completer->setCaseSensitivity(Qt::CaseSensitive);
}

QStringList THistoryComboBox::Items() const
{
    QStringList out;
    for (int i = 0; i < count(); ++i)
        out << itemText(i);
    return out;
}

void THistoryComboBox::SetSortType(THistorySortType type)
{
    FSortType = type;
    if (type == stAlphabetical) {
        // Refilling the list changes the edit text, so the typed text is put aside and restored.
        const QString text = currentText();
        QStringList items = Items();
        items.sort(Qt::CaseInsensitive);
        clear();
        addItems(items);
        setEditText(text);
    }
}

// Ignores case, so AddToHistory treats Radius and a stored radius as one entry.
int THistoryComboBox::indexOfText(const QString &text) const
{
    for (int i = 0; i < count(); ++i)
        if (itemText(i).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void THistoryComboBox::SetRegKey(const QString &key)
{
    FRegKey = key;
    LoadHistory();
    afterLoad(false);
}

void THistoryComboBox::FormLoaded()
{
    LoadHistory();
    afterLoad(true);
}

void THistoryComboBox::LoadHistory()
{
    clear();
    if (FRegKey.isEmpty())
        FRegKey = DefaultRegControlKey(objectName());
    TRegistry reg;
    if (!reg.KeyExists(FRegKey) || !reg.OpenKeyReadOnly(FRegKey))
        return;
    const int stored = std::min(reg.ReadInteger(QStringLiteral("Count")), FRegLimit);
    QStringList items;
    for (int i = 0; i < stored; ++i) {
        const QString name = QStringLiteral("Item%1").arg(i);
        if (reg.ValueExists(name))
            items << reg.ReadString(name);
    }
    // The empty marker sorts before any text, so it stays at index 0, where afterLoad looks for
    // it.
    if (FSortType == stAlphabetical)
        items.sort(Qt::CaseInsensitive);
    addItems(items);
}

void THistoryComboBox::afterLoad(bool formLoad)
{
    if (count() > 0 && itemText(0).isEmpty()) {
        removeItem(0);
        // On a form load the marker also turns the selection off; SetRegKey leaves
        // FSelectFirstItem as it was.
        if (formLoad)
            FSelectFirstItem = false;
    }
    if (FSelectFirstItem && count() > 0) {
        setCurrentIndex(0);
    } else {
        setCurrentIndex(-1);
        setEditText(QString());
    }
}

void THistoryComboBox::AddToHistory()
{
    // Copied first, since removing the current item below changes the edit text.
    const QString text = currentText();
    if (!text.isEmpty()) {
        const int at = indexOfText(text);
        if (at < 0) {
            // A full list gives up its last item: the oldest in historical order, the last by
            // alphabet otherwise.
            if (count() >= FRegLimit && count() > 0)
                removeItem(count() - 1);
            if (FSortType == stHistorical) {
                insertItem(0, text);
            } else {
                int place = 0;
                while (place < count() && itemText(place).compare(text, Qt::CaseInsensitive) < 0)
                    ++place;
                insertItem(place, text);
            }
        } else if (FSortType == stHistorical) {
            // The text returns to the top in the case just typed; in alphabetical order a found
            // item is left as it is.
            removeItem(at);
            insertItem(0, text);
        }
        FSelectFirstItem = true;
        setCurrentIndex(indexOfText(text));
    } else {
        // The history stays; an empty first item records that the box was
        // left empty.
        setCurrentIndex(-1);
        setEditText(QString());
        FSelectFirstItem = false;
        if (count() == 0 || !itemText(0).isEmpty())
            insertItem(0, QString());
    }
    SaveHistory();
}

void THistoryComboBox::SaveHistory()
{
    if (FRegKey.isEmpty())
        FRegKey = DefaultRegControlKey(objectName());
    TRegistry reg;
    if (!reg.OpenKey(FRegKey, true))
        return;
    // The marker takes one of the FRegLimit places: with a limit of 50, a marker and 50 texts make
    // 51 items, so the last text is dropped and 49 are stored.
    if (count() > FRegLimit && itemText(0).isEmpty())
        removeItem(count() - 1);
    reg.WriteInteger(QStringLiteral("Count"), count());
    for (int i = 0; i < count(); ++i)
        reg.WriteString(QStringLiteral("Item%1").arg(i), itemText(i));
    if (count() > 0 && itemText(0).isEmpty())
        removeItem(0);
}

void THistoryComboBox::showEvent(QShowEvent *event)
{
    QComboBox::showEvent(event);
    // Qt makes the first item added to an empty box current, so a box meant to open empty is
    // cleared here. Text typed while no item is current stays.
    if (!FSelectFirstItem && currentIndex() >= 0) {
        setCurrentIndex(-1);
        setEditText(QString());
    }
}
