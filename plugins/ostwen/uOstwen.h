#pragma once
// The property editors of the component library: string lists, value
// lists, tree items, image lists, pictures, HTML text, file and folder
// paths, and arrays of items edited as a tree (grid columns, validation
// rules, actions). The colour editors are in uSamplePropertyEditor and
// uColorPropertyEditor. Loading the package registers them all.

#include "plugins/ostratools/Ostraintf.h"
#include "plugins/ostwen/uOstwenExport.h"

#include <QStringList>

class QTreeWidget;
class TArrayEditorDlg;

// The editors of values stored as serialized arrays: the inspector shows
// "(array)" and the value is edited in a dialog.
class OSTWEN_EXPORT TArrayValuePropertyEditor : public TOstraPropertyEditor
{
    Q_OBJECT
public:
    using TOstraPropertyEditor::TOstraPropertyEditor;
    QString getDisplayText() override;
    TOstraPropertyEditorStyles getStyle() override;
};

class OSTWEN_EXPORT TStringListPropertyEditor : public TArrayValuePropertyEditor
{
    Q_OBJECT
public:
    using TArrayValuePropertyEditor::TArrayValuePropertyEditor;
    bool Execute(const QString &value, QString &newValue) override;
};

class OSTWEN_EXPORT TItemsPropertyEditor : public TArrayValuePropertyEditor
{
    Q_OBJECT
public:
    using TArrayValuePropertyEditor::TArrayValuePropertyEditor;
    bool Execute(const QString &value, QString &newValue) override;
};

class OSTWEN_EXPORT TValueListPropertyEditor : public TArrayValuePropertyEditor
{
    Q_OBJECT
public:
    using TArrayValuePropertyEditor::TArrayValuePropertyEditor;
    bool Execute(const QString &value, QString &newValue) override;
};

class OSTWEN_EXPORT TImageListPropertyEditor : public TArrayValuePropertyEditor
{
    Q_OBJECT
public:
    using TArrayValuePropertyEditor::TArrayValuePropertyEditor;
    bool Execute(const QString &value, QString &newValue) override;
};

class OSTWEN_EXPORT TImagePropertyEditor : public TOstraPropertyEditor
{
    Q_OBJECT
public:
    using TOstraPropertyEditor::TOstraPropertyEditor;
    bool Execute(const QString &value, QString &newValue) override;
};

class OSTWEN_EXPORT THTMLPropertyEditor : public TOstraPropertyEditor
{
    Q_OBJECT
public:
    using TOstraPropertyEditor::TOstraPropertyEditor;
    bool Execute(const QString &value, QString &newValue) override;
};

// A file chosen in an open dialog, stored relative to the page's folder.
class OSTWEN_EXPORT TFilenamePropertyEditor : public TOstraPropertyEditor
{
    Q_OBJECT
public:
    using TOstraPropertyEditor::TOstraPropertyEditor;
    bool Execute(const QString &value, QString &newValue) override;
};

// A folder, stored relative to the page's folder.
class OSTWEN_EXPORT TDirectoryPropertyEditor : public TOstraPropertyEditor
{
    Q_OBJECT
public:
    using TOstraPropertyEditor::TOstraPropertyEditor;
    bool Execute(const QString &value, QString &newValue) override;
};

// A file chosen in an open dialog, stored as its full path.
class OSTWEN_EXPORT TAbsolutePathPropertyEditor : public TOstraPropertyEditor
{
    Q_OBJECT
public:
    using TOstraPropertyEditor::TOstraPropertyEditor;
    bool Execute(const QString &value, QString &newValue) override;
};

// An array of items, each an array of property lines and, optionally, an
// "Items" array of child items, edited as a tree in the items dialog.
class OSTWEN_EXPORT TArrayPropertyEditor : public TArrayValuePropertyEditor
{
    Q_OBJECT
public:
    using TArrayValuePropertyEditor::TArrayValuePropertyEditor;
    bool Execute(const QString &value, QString &newValue) override;
    // Adapts the dialog before anything is loaded into it.
    virtual void beforeShowEditor(TArrayEditorDlg *dialog);

    // The value's items as tree nodes (key property K) and back.
    static void ReadItems(const QString &value, TArrayEditorDlg *dialog);
    static QString WriteItems(const TArrayEditorDlg *dialog, const QStringList &scalars = {});
};

// The items editors with a fixed set of property lines per item: a
// caption, a key property, a name for new items and the default lines.
// The handlers of the value list follow the row being edited.
class OSTWEN_EXPORT TItemListPropertyEditor : public TArrayPropertyEditor
{
    Q_OBJECT
public:
    struct TSetup
    {
        QString Caption;
        QString KeyProperty;
        QString NewItemCaption;
        QStringList DefaultLines;
        bool DoubleClick = true;
    };

    TItemListPropertyEditor(const TSetup &setup, QObject *owner);
    void beforeShowEditor(TArrayEditorDlg *dialog) override;

    // The key of the value-list row last selected.
    QString latestkeyname;

    virtual void GetNewItemCaption(QObject *sender, QString &caption);
    virtual void vePropertiesGetPickList(const QString &key, QStringList &values, bool &ellipsis);
    virtual void vePropertiesEditButtonClick();
    virtual void vePropertiesSelectCell(int column, int row);
    virtual void vePropertiesDblClick();

protected:
    // Double-click on the event row: names the handler (the row's value, or
    // the name row's value followed by the suffix), adds it to the page and
    // moves the caret there.
    void CreateEventHandler(const QString &eventKey, const QString &nameKey, const QString &suffix,
                            const QString &body);
    // The row of a key in the dialog's value list, -1 when none.
    int RowOf(const QString &key) const;
    TArrayEditorDlg *FDialog = nullptr;

private:
    TSetup FSetup;
};

class OSTWEN_EXPORT TGridColumnsPropertyEditor : public TItemListPropertyEditor
{
    Q_OBJECT
public:
    explicit TGridColumnsPropertyEditor(QObject *owner = nullptr);
    void vePropertiesGetPickList(const QString &key, QStringList &values, bool &ellipsis) override;
    void vePropertiesEditButtonClick() override;
};

class OSTWEN_EXPORT TFormValidatorRulesPropertyEditor : public TItemListPropertyEditor
{
    Q_OBJECT
public:
    explicit TFormValidatorRulesPropertyEditor(QObject *owner = nullptr);
    // Says under the lists when the rules are checked and that a failed
    // rule stops no event handler.
    void beforeShowEditor(TArrayEditorDlg *dialog) override;
    void vePropertiesGetPickList(const QString &key, QStringList &values, bool &ellipsis) override;
    void vePropertiesDblClick() override;
};

class OSTWEN_EXPORT TActionListActionsPropertyEditor : public TItemListPropertyEditor
{
    Q_OBJECT
public:
    explicit TActionListActionsPropertyEditor(QObject *owner = nullptr);
    void vePropertiesGetPickList(const QString &key, QStringList &values, bool &ellipsis) override;
    void vePropertiesDblClick() override;
};

class OSTWEN_EXPORT TMVCControllerActionsPropertyEditor : public TItemListPropertyEditor
{
    Q_OBJECT
public:
    explicit TMVCControllerActionsPropertyEditor(QObject *owner = nullptr);
    void vePropertiesGetPickList(const QString &key, QStringList &values, bool &ellipsis) override;
    void vePropertiesDblClick() override;
};

// The editor classes as the package registers them.
OSTWEN_EXPORT const TOstraPropertyEditorClass &StringListPropertyEditorClass();
OSTWEN_EXPORT const TOstraPropertyEditorClass &ItemsPropertyEditorClass();
OSTWEN_EXPORT const TOstraPropertyEditorClass &ValueListPropertyEditorClass();
OSTWEN_EXPORT const TOstraPropertyEditorClass &ImageListPropertyEditorClass();
OSTWEN_EXPORT const TOstraPropertyEditorClass &ImagePropertyEditorClass();
OSTWEN_EXPORT const TOstraPropertyEditorClass &HTMLPropertyEditorClass();
OSTWEN_EXPORT const TOstraPropertyEditorClass &FilenamePropertyEditorClass();
OSTWEN_EXPORT const TOstraPropertyEditorClass &DirectoryPropertyEditorClass();
OSTWEN_EXPORT const TOstraPropertyEditorClass &AbsolutePathPropertyEditorClass();
OSTWEN_EXPORT const TOstraPropertyEditorClass &ArrayPropertyEditorClass();
OSTWEN_EXPORT const TOstraPropertyEditorClass &GridColumnsPropertyEditorClass();
OSTWEN_EXPORT const TOstraPropertyEditorClass &FormValidatorRulesPropertyEditorClass();
OSTWEN_EXPORT const TOstraPropertyEditorClass &ActionListActionsPropertyEditorClass();
OSTWEN_EXPORT const TOstraPropertyEditorClass &MVCControllerActionsPropertyEditorClass();

// Registers the package's 21 editors (the first registration of a name wins).
OSTWEN_EXPORT void RegisterPropertyEditors();
// The number of nodes of a tree, at every level.
OSTWEN_EXPORT int CountTreeNodes(const QTreeWidget *tree);
