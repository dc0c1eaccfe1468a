#pragma once
// The property grid: a two-column Name/Value tree that lists the properties
// of one object and edits their values in place. It reads and writes the
// object only through Qt's meta-object data (Q_PROPERTY, Q_ENUM, Q_FLAG):
// the properties that the object's classes below QObject declare, in
// declaration order.
//
// Naming convention of the inspected classes: a property whose name begins
// with "cat_" marks a category (caption: the name without "cat_", every "_"
// a blank); a leading "_" asks for a button editor (the owner handles the
// button through OnEditorClick); "__" inside a name shows as a blank.
//
// Views: categorized (the rows after a marker are its children; rows before
// the first marker stand at the root and look like categories) and
// alphabetical (no markers, sorted by name without regard to case).
//
// In-place editors by kind: integers and floating-point numbers (typed
// characters other than digits, "-" and, for floats, "." and "," are
// dropped), texts, Booleans and enumerations (a list of the names), sets
// (a menu of the flags), colours (a colour picker), the button editor, and
// editors a caller adds for its own property types (RegisterEditorKind).
// Every change is written to the object at once. Selecting a row opens its
// editor; Enter closes it, Esc closes it (nothing is undone), Up and Down
// move to the neighbouring row.
//
// The grid never owns the inspected object.

#include <QHash>
#include <QMetaProperty>
#include <QPointer>
#include <QSet>
#include <QTreeWidget>
#include <functional>
#include <memory>

class TVirtualPropTree;

// The kind of a row.
enum class TPropKind {
    Unknown,      // no editor
    Integer,
    Int64,
    Float,
    Enumeration,  // Booleans included
    Set,
    String,
    Color,
    Class,        // a "_" property: the button editor
    Custom,       // a type with an editor kind of the caller
};

// The record of one row. PropName comes first; owners read it from a row
// (to describe the focused property, for example).
struct TPropRow
{
    // The property's name, without its leading "_" when it has one.
    QString PropName;
    TPropKind Kind = TPropKind::Unknown;
    // The current value as text (enumerations and sets by their names).
    QString Value;
    // The button editor's panel while one is open on this row.
    QPointer<QWidget> EditorPanel;
};

// An editor a caller adds for its own property type: how the value shows
// as text, how a text becomes a value, and the in-place control.
class TPropertyEditorKind
{
public:
    virtual ~TPropertyEditorKind();
    virtual QString ValueText(const QVariant &value) const = 0;
    // False when the text is no value of the type (nothing is written).
    virtual bool TextValue(const QString &text, QVariant &value) const = 0;
    // The control showing text; it calls changed with the new text at every
    // change. Null: the row cannot be edited.
    virtual QWidget *CreateEditor(QWidget *parent, const QString &text,
                                  const std::function<void(const QString &)> &changed) const = 0;
};

// The in-place editor of one edit: it creates the control for the row's
// kind, shows it, writes every change through the tree, and is released
// when the edit ends.
class TVirtualPropertyEdit : public QObject
{
    Q_OBJECT
public:
    explicit TVirtualPropertyEdit(TVirtualPropTree *tree);
    ~TVirtualPropertyEdit() override;

    // Creates the control for the row (hidden); false when its kind has no
    // editor.
    bool PrepareEdit(QTreeWidgetItem *row);
    // Shows and focuses the control.
    bool BeginEdit();
    // Takes the control's text once more and closes it; the tree gets the
    // focus.
    bool EndEdit();
    void CancelEdit();
    QWidget *Control() const { return FControl; }
    QTreeWidgetItem *Row() const { return FRow; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A new text of the control: the row's value and the object follow.
    void textChanged(const QString &text);
    QString controlText() const;
    void buttonClicked();

    TVirtualPropTree *FTree;
    QTreeWidgetItem *FRow = nullptr;
    QPointer<QWidget> FControl;
};

class TVirtualPropTree : public QTreeWidget
{
    Q_OBJECT
public:
    explicit TVirtualPropTree(QWidget *owner = nullptr);
    ~TVirtualPropTree() override;

    QObject *InspectedObject() const { return FObject; }
    // Lists the object's properties (nothing changes for null).
    void SetInspectedObject(QObject *object);
    bool showCategories() const { return FShowCategories; }
    void SetshowCategories(bool show);
    // Declaration index from which OnAllowProperty is asked; takes effect
    // at the next rebuild.
    int FilterStart() const { return FFilterStart; }
    void SetFilterStart(int index) { FFilterStart = index; }
    void RebuildTree();
    // Makes the Name column as wide as its captions (at most two thirds of
    // the grid) instead of half the grid, until the user moves the divider.
    void FitNameColumn();

    static QString CategoryCaption(const QString &name);
    static QString PropertyCaption(const QString &name);

    // The record of a row (null for an item of another tree).
    TPropRow *RowData(QTreeWidgetItem *row) const;
    // The row of a property name (without "_"), null when not listed.
    QTreeWidgetItem *FindRow(const QString &propName) const;
    // Whether a row's value can be edited.
    bool CanEdit(QTreeWidgetItem *row) const;
    // Writes a row's value into the object.
    void ApplyEditedValue(QTreeWidgetItem *row);

    // Opens the in-place editor of a row; false when it cannot be edited.
    bool EditRow(QTreeWidgetItem *row);
    // Closes the open editor, taking its text (Enter) or not (Esc).
    void EndEditNode();
    void CancelEditNode();
    // The control of the open editor, null when none.
    QWidget *ActiveEditor() const;

    // Rows whose value is a secret: shown as bullets and typed unseen.
    void SetSecretProperty(const QString &propName);
    bool IsSecretProperty(const QString &propName) const;

    // Editors for the caller's own property types, by meta-type id.
    void RegisterEditorKind(int metaTypeId, std::shared_ptr<TPropertyEditorKind> kind);

    // Events.
    std::function<void(QObject *sender, const QString &propName, QString &propValue)> OnEditorClick;
    std::function<void(TVirtualPropTree *sender, QTreeWidgetItem *row)> OnItemChanged;
    std::function<bool(TVirtualPropTree *sender, const QString &propName)> OnAllowProperty;
    std::function<void(TVirtualPropTree *sender, QWidget *editor)> OnCustomizeEditor;

    // Texts of kinds with a fixed value form.
    static QString BooleanText(bool value);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class TVirtualPropertyEdit;
    void buildCategorized();
    void buildAlphabetical();
    bool allowProperty(int index, const QString &name) const;
    QTreeWidgetItem *addRow(QTreeWidgetItem *parent, const QMetaProperty &property, bool categoryRow);
    void showRow(QTreeWidgetItem *row, bool categoryRow);
    TPropKind kindOf(const QMetaProperty &property) const;
    QString valueText(const QMetaProperty &property) const;
    // The property a row writes to.
    QMetaProperty propertyOf(const QString &propName) const;
    void currentChanged(QTreeWidgetItem *current);
    // The editor kind of the property's type (null when none).
    TPropertyEditorKind *editorKind(const QMetaProperty &property) const;
    QStringList enumerationNames(const QMetaProperty &property) const;
    void buttonEditorClicked(QWidget *panel);
    // The text a row shows for its value (bullets for a secret).
    QString shownValue(const TPropRow &data) const;

    QPointer<QObject> FObject;
    bool FShowCategories = true;
    int FFilterStart = 0;
    QHash<QTreeWidgetItem *, TPropRow> FRows;
    QHash<int, std::shared_ptr<TPropertyEditorKind>> FEditorKinds;
    QSet<QString> FSecretProps;
    std::unique_ptr<TVirtualPropertyEdit> FEdit;
    bool FRebuilding = false;
    bool FUserSizedColumns = false;
    bool FSizingColumns = false;
    bool FFitNames = false;
    void fitColumns();
};
