#pragma once
// The file browser panel: a path combo above a tree of the file system,
// and a filter button. The tree lists folders always and files only with
// one of the filter's extensions (all files when there is no filter); the
// combo lists every level of the selected folder's path, the selected
// folder included, and choosing one shows that folder in the tree. Delete
// moves the selected file or folder to the desktop trash after a question;
// nothing is deleted for good. Files can be dragged out of the tree.
//
// TExActionToolBar, a tool bar whose look follows neither system font nor
// theme changes, belongs with the panel.

#include <QSortFilterProxyModel>
#include <QStringList>
#include <QToolBar>
#include <QWidget>

class QComboBox;
class QFileSystemModel;
class QPushButton;
class QTreeView;

class TExActionToolBar : public QToolBar
{
    Q_OBJECT
public:
    using QToolBar::QToolBar;

protected:
    void changeEvent(QEvent *event) override;
};

// The tree's filter: folders always, files by their extension.
class TFileBrowserFilter : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    // Extensions with their dot; an empty entry matches files without one.
    void SetExtensions(const QStringList &extensions);
    QStringList Extensions() const { return FExtensions; }

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override;

private:
    QStringList FExtensions;
};

class TFileBrowser : public QWidget
{
    Q_OBJECT
public:
    explicit TFileBrowser(QWidget *parent = nullptr);

    QString ButtonFilterCaption() const { return FButtonFilterCaption; }
    void SetButtonFilterCaption(const QString &caption);
    QString FilterDialogCaption = QStringLiteral("Filter");
    QString FilterDialogText = QStringLiteral("Enter semi-colon delimited file mask(s)");

    // The path of the tree's selected entry (empty when none).
    QString GetSelectedPath() const;
    // Shows and selects the path in the tree.
    void SetSelectedPath(const QString &path);
    // Applies masks as the filter dialog does ("*.php;*.inc").
    void SetFilterText(const QString &masks);
    QString FilterText() const { return FFilterText; }
    void FilterButtonClick();
    // Delete: asks, then moves the selected entry to the trash; false when
    // nothing was moved.
    bool DeleteSelected();
    // The combo's levels (full paths), the selected folder last.
    QStringList PathLevels() const;
    void ComboPathChange(int index);

    QComboBox *FCombo;
    QPushButton *FFilterButton;
    QTreeView *FTree;
    QFileSystemModel *FModel;
    TFileBrowserFilter *FFilter;

signals:
    void TreeDblClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillCombo();
    QString FButtonFilterCaption = QStringLiteral("Filter...");
    QString FFilterText;
};
