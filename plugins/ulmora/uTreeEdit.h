#pragma once
// The tree items "Items Editor" dialog: nodes with a text, three image
// indices and a tag, edited in the fields beside the tree.

#include "plugins/ulmora/uUlmoraExport.h"

#include <QDialog>

class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class ULMORA_EXPORT TTreeEditDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TTreeEditDlg(QWidget *owner = nullptr);

    QTreeWidget *tvItems = nullptr;
    QPushButton *btnNewItem = nullptr;
    QPushButton *btnNewSubItem = nullptr;
    QPushButton *btnDelete = nullptr;
    QPushButton *btnLoad = nullptr;
    QLineEdit *edText = nullptr;
    QLineEdit *edImageIndex = nullptr;
    QLineEdit *edSelectedIndex = nullptr;
    QLineEdit *edStateIndex = nullptr;
    QLineEdit *edTag = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *CancelButton = nullptr;
    QPushButton *HelpButton = nullptr;
    QMenu *pmItems = nullptr;

    // A node's fields as the tree keeps them.
    static int ImageIndex(const QTreeWidgetItem *node);
    static int SelectedIndex(const QTreeWidgetItem *node);
    static int StateIndex(const QTreeWidgetItem *node);
    static qint64 Tag(const QTreeWidgetItem *node);
    static void SetFields(QTreeWidgetItem *node, int imageIndex, int selectedIndex, int stateIndex, qint64 tag);
    // A node as "N&ew Item" makes it: empty text, indices -1, tag 0.
    static QTreeWidgetItem *NewNode();

    void NewItem();
    void NewSubItem();
    void DeleteItem();
    bool LoadFromFile(const QString &fileName);
    bool SaveToFile(const QString &fileName);

protected:
    // Reads an index field; false leaves the node's index as it is.
    virtual bool ReadIndex(const QString &text, int &value);
    void showEvent(QShowEvent *event) override;

private:
    void UpdateStatus();
    void SelectionChanged();
    void FieldChanged(QLineEdit *edit);
    bool FFilling = false;
};
