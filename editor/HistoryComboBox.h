#pragma once
// An editable combo box that remembers what was typed into it: the items
// are kept under RegKey in the current user's settings ("Count" and "Item0",
// "Item1" ..., the most recent first in historical order), at most RegLimit
// of them. An empty "Item0" records that the box was left empty, so it
// opens empty the next time.

#include <QComboBox>
#include <QString>

enum THistorySortType { stHistorical, stAlphabetical };

// Keeps the text typed into an editable combo box as typed: an item that
// differs only in letter case does not replace it when editing ends.
void KeepTypedCase(QComboBox *box);

class THistoryComboBox : public QComboBox
{
    Q_OBJECT
public:
    THistoryComboBox(const QString &name, QWidget *parent = nullptr);

    QString RegKey() const { return FRegKey; }
    // Sets the key and loads the history from it.
    void SetRegKey(const QString &key);
    int RegLimit() const { return FRegLimit; }
    void SetRegLimit(int limit) { FRegLimit = limit; }
    bool SelectFirstItem() const { return FSelectFirstItem; }
    void SetSelectFirstItem(bool value) { FSelectFirstItem = value; }
    THistorySortType SortType() const { return FSortType; }
    void SetSortType(THistorySortType type);
    QStringList Items() const;

    // Puts the current text at the top of the history (or in its sorted
    // place) and stores the history.
    void AddToHistory();
    void LoadHistory();
    void SaveHistory();
    // What loading the form does: load, then drop an empty first item.
    void FormLoaded();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void afterLoad(bool formLoad);
    int indexOfText(const QString &text) const;

    QString FRegKey;
    int FRegLimit = 50;
    bool FSelectFirstItem = false;
    THistorySortType FSortType = stHistorical;
};
