#pragma once
// A two-column grid of "name=value" lines (key and value), as the editor
// dialogs show property lines. The owner may offer a pick list or an
// ellipsis button for a row's value and may restrict a row to digits.

#include "plugins/ulmora/uUlmoraExport.h"

#include <QTableWidget>

#include <functional>

class ULMORA_EXPORT TValueListEditor : public QTableWidget
{
    Q_OBJECT
public:
    explicit TValueListEditor(QWidget *parent = nullptr);

    void SetTitles(const QString &keyTitle, const QString &valueTitle);
    // Whether the key column can be edited (it can by default).
    void SetKeysEditable(bool value) { FKeysEditable = value; }
    // Rows with a key that another row holds already are refused.
    void SetUniqueKeys(bool value) { FUniqueKeys = value; }

    // The lines "key=value", one per row.
    QStringList Strings() const;
    void SetStrings(const QStringList &lines);
    void Clear();
    QString Key(int row) const;
    QString Value(int row) const;
    void SetKey(int row, const QString &key);
    void SetValue(int row, const QString &value);
    // Appends an empty row and selects its first column.
    int AddRow();
    // Empties the list when it holds at most one row, else deletes the
    // current row.
    void DeleteCurrentRow();
    // Exchanges two rows; the selection follows the moved row.
    void ExchangeRows(int a, int b);

    // The values offered for a key; setting ellipsis gives the row an
    // ellipsis button (OnEditButtonClick) instead.
    std::function<void(const QString &key, QStringList &values, bool &ellipsis)> OnGetPickList;
    std::function<void()> OnEditButtonClick;
    // Called with the row about to become current.
    std::function<void(int column, int row)> OnSelectCell;
    std::function<void()> OnDblClick;
    // Whether a row's value takes only the digits 0 to 9.
    std::function<bool(int row)> OnIsNumericRow;

signals:
    // A key or value was changed by the user or a handler.
    void Changed();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    friend class TValueListDelegate;
    bool FKeysEditable = true;
    bool FUniqueKeys = false;
    bool FFilling = false;
};
