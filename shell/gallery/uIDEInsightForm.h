#pragma once
// IDE Insight: the modal search window over the hub's catalogue. The list
// narrows as the user types (100 ms after the last change): categories in
// alphabetical order, each with the entries whose caption holds the typed
// text in any case; the first match is selected, so typing and Enter run
// it. Down in the search box goes into the list, Up on its first row back.
// Categories can be switched off in the search box's menu for the rest of
// the run ("Enable All" brings them back); "Collapse list" keeps the rows
// of every category to what fits, at least one each, and the headings show
// how many matched.

#include <QDialog>

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class TIDEInsightItem;

// Kept for the program's run.
extern bool InsightCollapsed;

class TIDEInsightForm : public QDialog
{
    Q_OBJECT
public:
    explicit TIDEInsightForm(QWidget *parent = nullptr);
    ~TIDEInsightForm() override;

    QLineEdit *beSearch;
    QTreeWidget *vdtItems;
    QPushButton *btnCollapse;
    QPushButton *btnOK;
    QPushButton *btnCancel;
    QTimer *tmFilter;
    QMenu *pmCategories;
    QAction *EnableAll1;
    QAction *CollapseShowAllCommand;

    // The chosen entry after OK (null until then).
    TIDEInsightItem *FSelectedItem = nullptr;

    void tmFilterTimer();
    void ChooseSelected(bool toggleCategory);
    void EnableAll1Click();
    void CollapseToggle();
    void CollapseShowAllCommandUpdate();
    // The entry of a row (null for a category row).
    static TIDEInsightItem *ItemOf(const QTreeWidgetItem *row);
    // The visible rows in order (categories and entries of open categories).
    QList<QTreeWidgetItem *> VisibleRows() const;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    void restartFilter();
    void categoryClicked(QAction *action);
    void focusRow(QTreeWidgetItem *row);
    void collapseToFit();
    void updateOK();
    bool FShown = false;
};
