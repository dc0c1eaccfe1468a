#pragma once
// The "Items Editor" dialog: a list of items edited as a tree, each item
// carrying property lines ("name=value") shown in a value list beside the
// tree. Callers fill the tree, adapt the dialog (caption, key property,
// default lines, value-list handlers) and read the tree back after OK; the
// dialog knows nothing of how the items are stored.

#include "plugins/ulmora/uUlmoraExport.h"
#include "plugins/ulmora/uValueListEditor.h"

#include <QDialog>

#include <functional>

class QFileDialog;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// Names a new item: sender (the dialog), the caption to set.
using TGetNewItemCaptionEvent = std::function<void(QObject *sender, QString &caption)>;

class ULMORA_EXPORT TArrayEditorDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TArrayEditorDlg(QWidget *owner = nullptr);

    void SetOnGetNewItemCaption(TGetNewItemCaptionEvent handler) { FOnGetNewItemCaption = std::move(handler); }

    // The property lines every new item starts with.
    QStringList defaultproperties;
    // A default line followed by "n" marks that row as numeric.
    QStringList typeProperties;
    // The property whose value is an item's text in the tree.
    QString captionproperty = QStringLiteral("Caption");

    QTreeWidget *tvItems = nullptr;
    TValueListEditor *veProperties = nullptr;
    QPushButton *btnNewItem = nullptr;
    QPushButton *btnNewSubItem = nullptr;
    QPushButton *btnDelete = nullptr;
    QPushButton *btnLoad = nullptr;
    QToolButton *sbUp = nullptr;
    QToolButton *sbDown = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnHelp = nullptr;
    QPushButton *btnCodeEditor = nullptr;
    // Under the lists: what the caller says about the items (hidden until
    // it says something).
    QLabel *lblNote = nullptr;
    QMenu *pmItems = nullptr;

    // A node's property lines; nodes made by "N&ew SubItem" or by loading a
    // file have none.
    static bool HasProperties(const QTreeWidgetItem *node);
    static QStringList Properties(const QTreeWidgetItem *node);
    static void SetProperties(QTreeWidgetItem *node, const QStringList &lines);

    // The commands of the buttons and the menu, for callers and tests.
    void NewItem();
    void NewSubItem();
    void DeleteItem();
    void MoveUp();
    void MoveDown();
    bool LoadFromFile(const QString &fileName);
    bool SaveToFile(const QString &fileName);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void UpdateStatus();
    void SelectionChanged();
    void PropertiesChanged();
    bool IsNumericRow(int row) const;

    TGetNewItemCaptionEvent FOnGetNewItemCaption;
    bool FShowingNode = false;
};
