/*
 * Implements this plug-in's property editors and registers them with the IDE. The Execute methods
 * copy the old value to newValue, show it in a dialog, and write newValue again only after the
 * dialog was accepted. Arrays of items pass through ReadItems and WriteItems;
 * TItemListPropertyEditor adds callbacks on the dialog's property list, which share FDialog and
 * latestkeyname. Control enters at OstraPluginEntry, whose record leads the IDE to
 * RegisterPropertyEditors; the service table must be set before that, or nothing is registered.
 */
#include "plugins/ostwen/uOstwen.h"

#include "plugins/ostwen/uColorPropertyEditor.h"
#include "plugins/ostwen/uSamplePropertyEditor.h"
#include "plugins/ostwen/uSerializedArrays.h"
#include "plugins/ulmora/uArrayEditor.h"
#include "plugins/ulmora/uHTMLEdit.h"
#include "plugins/ulmora/uImgListEdit.h"
#include "plugins/ulmora/uPicEdit.h"
#include "plugins/ulmora/uScriptPaths.h"
#include "plugins/ulmora/uTreeEdit.h"
#include "plugins/ulmora/ustredit.h"
#include "plugins/ulmora/uvaluelistedit.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <memory>

namespace {

const QString KArrayDisplayText = QStringLiteral("(array)");

// The one class record of an editor class, made on first use.
template <typename T>
const TOstraPropertyEditorClass &EditorClassOf(const char *name)
{
    // Each T has a static of its own, so the address stays the same for the whole run. That
    // matters because registration hands the IDE a pointer to this record, not a copy.
    static const TOstraPropertyEditorClass editorClass{QLatin1String(name),
                                                       [](QObject *owner) { return new T(owner); }};
    return editorClass;
}

// The value part of each line ("key=value"; keys are dropped).
QStringList ValuesOf(const TOstraStringList &lines)
{
    QStringList values;
    for (const TOstraStringList::Line &line : lines.Lines) {
        // Only the first '=' separates key and value: "0=a=b" gives "a=b". A line without one is
        // taken whole.
        const int eq = line.Text.indexOf(QLatin1Char('='));
        values << (eq < 0 ? line.Text : line.Text.mid(eq + 1));
    }
    return values;
}

// Answers the value of the first line whose key matches exactly, case included. A missing key and
// an empty value both give the empty text, and ReadLevel treats the two alike.
QString NameValue(const TOstraStringList &lines, const QString &name)
{
    for (const TOstraStringList::Line &line : lines.Lines) {
        const int eq = line.Text.indexOf(QLatin1Char('='));
        if (eq >= 0 && line.Text.left(eq) == name)
            return line.Text.mid(eq + 1);
    }
    return QString();
}

// Builds widget items from the decoded nodes, depth first and in their order. A null parent means
// the top level of the tree; once attached, an item belongs to the tree or to its parent item.
void AddTreeNodes(const TOstraTreeNodes &nodes, QTreeWidget *tree, QTreeWidgetItem *parent)
{
    for (const TOstraTreeNode &n : nodes) {
        QTreeWidgetItem *item = TTreeEditDlg::NewNode();
        item->setText(0, n.Caption);
        TTreeEditDlg::SetFields(item, n.ImageIndex, n.SelectedIndex, n.StateIndex, n.Tag);
        if (parent)
            parent->addChild(item);
        else
            tree->addTopLevelItem(item);
        // The new item becomes the parent for its own Items, so the nesting of the array is
        // repeated in the widget.
        AddTreeNodes(n.Items, tree, item);
    }
}

// The reverse of AddTreeNodes: copies the caption, the four fields and, by recursion, the
// children. Any field added to one of the two must be added to the other, or it is lost when the
// value is edited.
TOstraTreeNode NodeOf(const QTreeWidgetItem *item)
{
    TOstraTreeNode n;
    n.Caption = item->text(0);
    n.ImageIndex = TTreeEditDlg::ImageIndex(item);
    n.SelectedIndex = TTreeEditDlg::SelectedIndex(item);
    n.StateIndex = TTreeEditDlg::StateIndex(item);
    n.Tag = TTreeEditDlg::Tag(item);
    for (int i = 0; i < item->childCount(); ++i)
        n.Items << NodeOf(item->child(i));
    return n;
}

// Reads the elements of one array level into the tree, from the last to the
// first, each new node inserted in front of its siblings so the order stays.
void ReadLevel(const TOstraStringList &list, QTreeWidget *tree, QTreeWidgetItem *parent, const QString &key)
{
    // With elements A and B, B goes in at position 0 first and A is then put in front of it,
    // giving A, B. Turning only the loop or only the insert position around would reverse the
    // list.
    for (int i = list.Count() - 1; i >= 0; --i) {
        const TOstraStringList::Line &line = list.Lines.at(i);
        // Plain values are not items and get no node; at the top level
        // TArrayPropertyEditor::Execute collects them separately and hands them to WriteItems.
        if (!line.Object)
            continue;
        const TOstraStringList &element = *line.Object;
        const QString caption = NameValue(element, key);
        if (caption.isEmpty()) {
            // An array without a caption (such as an item's "Items") is
            // transparent: its items hang below the enclosing node.
            ReadLevel(element, tree, parent, key);
            continue;
        }
        auto *node = new QTreeWidgetItem;
        node->setText(0, caption);
        // Arrays inside an item are not properties: their items become nodes.
        QStringList properties;
        // Only plain lines are kept as the node's properties. ItemText writes the "Items" line
        // anew from the child nodes, so keeping the array line here too would give it twice.
        for (const TOstraStringList::Line &property : element.Lines)
            if (!property.Object)
                properties << property.Text;
        TArrayEditorDlg::SetProperties(node, properties);
        if (parent)
            parent->insertChild(0, node);
        else
            tree->insertTopLevelItem(0, node);
        // Descends into the same element with the new node as parent. For an item with Caption=X
        // and an Items array, that array has no caption itself, so its elements end up directly
        // below X.
        ReadLevel(element, tree, node, key);
    }
}

// Turns a node and everything below it into the text of one array element. The recursion finishes
// the children first, because their complete text is embedded in the parent's.
QString ItemText(const QTreeWidgetItem *node)
{
    // A node without property lines (made by "N&ew SubItem" or by loading a
    // file) is written as an item with no properties besides its children.
    QStringList properties = TArrayEditorDlg::Properties(node);
    if (node->childCount() == 0)
        return KeyedArray(properties);
    QStringList children;
    for (int i = 0; i < node->childCount(); ++i)
        children << ItemText(node->child(i));
    // The placeholder line keeps the place of the nested array, and the index passed below names
    // that line. With three properties the Items line is the fourth, so its index is 3.
    properties << QStringLiteral("Items=") + KArrayPlaceholder;
    return KeyedArray(properties, {{int(properties.size()) - 1, IndexedArray(children)}});
}

// Tells numeric array keys from named ones: "12" and "-3" are indexes, while "", "1.5", "foo" and
// numbers beyond 64 bits are not.
bool IsIndex(const QString &key)
{
    bool ok = false;
    key.toLongLong(&ok);
    return ok;
}

// A file open dialog with the filter of every file.
QString ChooseFile(const QString &current)
{
    // Opens in the folder of the current file when there is one; with an empty text no starting
    // folder is asked for.
    QFileDialog dialog(nullptr, QString(), current.isEmpty() ? QString() : QFileInfo(current).absolutePath(),
                       QStringLiteral("All files (*)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Cancelling and accepting without a selection both give the empty text, which the callers
    // take as "store nothing".
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

}  // namespace

// Counts the nodes of every depth with a list of items still to visit instead of recursion. Two
// top-level items, one of them with three children, give 5. The visiting order does not matter for
// the count.
int CountTreeNodes(const QTreeWidget *tree)
{
    int count = 0;
    QList<const QTreeWidgetItem *> pending;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        pending << tree->topLevelItem(i);
    while (!pending.isEmpty()) {
        const QTreeWidgetItem *item = pending.takeLast();
        ++count;
        for (int i = 0; i < item->childCount(); ++i)
            pending << item->child(i);
    }
    return count;
}

// Stands in for the raw value, which is serialized array text and of no use to read in a property
// row.
QString TArrayValuePropertyEditor::getDisplayText()
{
    return KArrayDisplayText;
}

TOstraPropertyEditorStyles TArrayValuePropertyEditor::getStyle()
{
    return psDialog;
}

// --- string list, tree items, value list, image list -----------------------

bool TStringListPropertyEditor::Execute(const QString &value, QString &newValue)
{
    // Set first so that every early return leaves newValue equal to the old value.
    newValue = value;
    TOstraStringList lines;
    ArrayToStringList(value, lines);
    auto dialog = std::make_unique<TStrEditDlg>();
    dialog->Memo->clear();
    // The user sees the bare values without their keys, so the edited lines go back with nameValue
    // false. The value list and image list editors keep the "key=value" texts and pass true
    // instead; the way in and the flag on the way out have to agree.
    dialog->SetLines(ValuesOf(lines));
    if (dialog->exec() != QDialog::Accepted)
        return false;
    newValue = StringListToArray(dialog->Lines(), false);
    return true;
}

bool TItemsPropertyEditor::Execute(const QString &value, QString &newValue)
{
    newValue = value;
    auto dialog = std::make_unique<TTreeEditDlg>();
    TOstraTreeNodes nodes;
    ArrayToTreeView(value, nodes);
    // The null parent puts the decoded nodes at the top level.
    AddTreeNodes(nodes, dialog->tvItems, nullptr);
    if (dialog->exec() != QDialog::Accepted)
        return false;
    // The array is rebuilt from the widget and not from the nodes decoded above, since adding,
    // moving and deleting take place in the tree alone.
    TOstraTreeNodes edited;
    for (int i = 0; i < dialog->tvItems->topLevelItemCount(); ++i)
        edited << NodeOf(dialog->tvItems->topLevelItem(i));
    newValue = TreeViewToArray(edited);
    return true;
}

bool TValueListPropertyEditor::Execute(const QString &value, QString &newValue)
{
    newValue = value;
    TOstraStringList lines;
    ArrayToStringList(value, lines);
    auto dialog = std::make_unique<TValueListEditDlg>();
    dialog->veEditor->SetStrings(lines.Texts());
    if (dialog->exec() != QDialog::Accepted)
        return false;
    newValue = StringListToArray(dialog->veEditor->Strings(), true);
    return true;
}

bool TImageListPropertyEditor::Execute(const QString &value, QString &newValue)
{
    newValue = value;
    TOstraStringList lines;
    ArrayToStringList(value, lines);
    auto dialog = std::make_unique<TImageListEditorDlg>();
    // The dialog gets the page's file name, which StoreServedFiles needs to tell which folder the
    // pictures must be served from.
    dialog->basepath = FScriptFilename;
    dialog->veImages->SetStrings(lines.Texts());
    if (dialog->exec() != QDialog::Accepted)
        return false;
    // Served from the page's folder: pictures from outside it are copied
    // in, as the Picture Editor does, so the browser can load them.
    QString error;
    // Runs before the strings are read for the new value. On failure the user is told why and the
    // method leaves with the old value in newValue, so no half-stored list reaches the property.
    if (!dialog->StoreServedFiles(&error)) {
        QMessageBox::warning(nullptr, QStringLiteral("ImageList Editor"),
                             QStringLiteral("The pictures were not stored: %1.").arg(error));
        return false;
    }
    newValue = StringListToArray(dialog->veImages->Strings(), true);
    return true;
}

// --- picture, HTML, paths ---------------------------------------------------

bool TImagePropertyEditor::Execute(const QString &value, QString &newValue)
{
    newValue = value;
    auto dialog = std::make_unique<TPictureEditorDlg>();
    dialog->SetPageFile(FScriptFilename);
    // The value is resolved against the page's file before it is loaded. An empty value or a file
    // that no longer exists simply opens the editor without a picture.
    if (!value.isEmpty()) {
        const QString file = ScriptAbsolutePath(FScriptFilename, value);
        if (QFileInfo(file).isFile())
            dialog->Pic.load(file);
    }
    // Called whether or not a picture was loaded, so that the dialog also takes notice of having
    // none.
    dialog->PictureChanged();
    if (dialog->exec() != QDialog::Accepted)
        return false;
    // Accepted without a picture or without a newly loaded file: newValue still holds the old
    // value, and true stores that same text again.
    if (dialog->Pic.isNull() || dialog->LoadedFileName.isEmpty())
        return true;
    // The page is served from its folder: a picture from outside it is
    // copied in, so that the browser can load it (and the project moves
    // and deploys with it).
    QString error;
    const QString served = ScriptServedPath(FScriptFilename, dialog->LoadedFileName, &error);
    // An empty path is the sign of failure, with the reason in error. The property then keeps its
    // old value, as false is returned.
    if (served.isEmpty()) {
        QMessageBox::warning(nullptr, QStringLiteral("Picture Editor"),
                             QStringLiteral("The picture was not stored: %1.").arg(error));
        return false;
    }
    newValue = served;
    return true;
}

bool THTMLPropertyEditor::Execute(const QString &value, QString &newValue)
{
    newValue = value;
    auto dialog = std::make_unique<THTMLEditDlg>();
    // The value is the caption's text, line breaks as they are (how the
    // IDE holds it on a line is its own business).
    dialog->EditText(value);
    if (dialog->exec() != QDialog::Accepted)
        return false;
    newValue = dialog->getText();
    return true;
}

bool TFilenamePropertyEditor::Execute(const QString &value, QString &newValue)
{
    newValue = value;
    // The dialog needs an absolute path to start from, while the property stores one relative to
    // the page; the two conversions have to stay a pair around ChooseFile.
    const QString file = ChooseFile(ScriptAbsolutePath(FScriptFilename, value));
    if (file.isEmpty())
        return false;
    newValue = ScriptRelativePath(FScriptFilename, file);
    return true;
}

// Stores the chosen path exactly as the dialog gives it. Unlike TFilenamePropertyEditor it does
// not use the page's file, so the value does not depend on where the page lies.
bool TAbsolutePathPropertyEditor::Execute(const QString &value, QString &newValue)
{
    newValue = value;
    const QString file = ChooseFile(value);
    if (file.isEmpty())
        return false;
    newValue = file;
    return true;
}

bool TDirectoryPropertyEditor::Execute(const QString &value, QString &newValue)
{
    newValue = value;
    // ChooseFile accepts existing files only, so a directory needs a dialog of its own. Its result
    // is made relative to the page, as with file names.
    QFileDialog dialog(nullptr, QStringLiteral("Select directory:"), ScriptAbsolutePath(FScriptFilename, value));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    newValue = ScriptRelativePath(FScriptFilename, dialog.selectedFiles().constFirst());
    return true;
}

// --- arrays of items --------------------------------------------------------

void TArrayPropertyEditor::beforeShowEditor(TArrayEditorDlg *)
{
}

// Fills the dialog's tree from the array text. The dialog's captionproperty decides which elements
// become nodes, so it must be set before this call.
void TArrayPropertyEditor::ReadItems(const QString &value, TArrayEditorDlg *dialog)
{
    TOstraStringList lines;
    ArrayToStringList(value, lines);
    ReadLevel(lines, dialog->tvItems, nullptr, dialog->captionproperty);
}

// Writes the tree as a PHP array, items first under the keys 0, 1, 2 and so on, then the plain
// values that stood beside them. With two items and the scalars "5=x" and "foo=y", numbering goes
// on at 2: the scalars become "2=x" and "foo=y", and the array is announced with 4 elements.
QString TArrayPropertyEditor::WriteItems(const TArrayEditorDlg *dialog, const QStringList &scalars)
{
    QStringList items;
    for (int i = 0; i < dialog->tvItems->topLevelItemCount(); ++i)
        items << ItemText(dialog->tvItems->topLevelItem(i));
    if (scalars.isEmpty())
        return IndexedArray(items);
    // The top-level scalars follow the items; those keyed by a number take
    // the numbers after the items', so no item is overwritten.
    QStringList renumbered;
    int next = int(items.size());
    for (const QString &line : scalars) {
        const int eq = line.indexOf(QLatin1Char('='));
        const QString key = eq < 0 ? QString() : line.left(eq);
        // A line without '=' has no key and is numbered as well, with the whole line as its value.
        // Named keys cannot clash with the items' numbers and stay as they are.
        if (eq < 0 || IsIndex(key))
            renumbered << QString::number(next++) + QLatin1Char('=') + (eq < 0 ? line : line.mid(eq + 1));
        else
            renumbered << line;
    }
    const QString tail = KeyedArray(renumbered);
    // KeyedArray returns a complete array, and its opening has to go before the elements can be
    // appended. For two scalars that opening is "a:2:{", so five characters are skipped.
    const QString tailHead = QStringLiteral("a:") + QString::number(renumbered.size()) + QStringLiteral(":{");
    // The count in the header must equal the number of elements that follow, or PHP's unserialize
    // rejects the text; hence the sum of items and scalars.
    QString out = QStringLiteral("a:") + QString::number(items.size() + renumbered.size()) + QStringLiteral(":{");
    for (int i = 0; i < items.size(); ++i)
        out += QStringLiteral("i:") + QString::number(i) + QLatin1Char(';') + items.at(i);
    // The rest of the tail still ends with its closing brace, which now closes the joined array,
    // so none is added here.
    out += tail.mid(tailHead.size());
    return out;
}

bool TArrayPropertyEditor::Execute(const QString &value, QString &newValue)
{
    newValue = value;
    auto dialog = std::make_unique<TArrayEditorDlg>();
    // Has to come before ReadItems: a derived editor sets captionproperty here, and the tree is
    // built with it.
    beforeShowEditor(dialog.get());
    ReadItems(value, dialog.get());
    TOstraStringList lines;
    ArrayToStringList(value, lines);
    // The plain top-level values have no place in the tree. They are remembered here and handed to
    // WriteItems, so that accepting the dialog does not drop them.
    QStringList scalars;
    for (const TOstraStringList::Line &line : lines.Lines)
        if (!line.Object)
            scalars << line.Text;
    if (dialog->exec() != QDialog::Accepted)
        return false;
    newValue = WriteItems(dialog.get(), scalars);
    return true;
}

TItemListPropertyEditor::TItemListPropertyEditor(const TSetup &setup, QObject *owner)
    : TArrayPropertyEditor(owner)
    , FSetup(setup)
{
}

// Prepares the shared array dialog for one kind of item, using FSetup. The callbacks capture this
// editor and call its virtual methods, so a derived class changes the behaviour by overriding them
// and does not connect anything itself.
void TItemListPropertyEditor::beforeShowEditor(TArrayEditorDlg *dialog)
{
    TArrayPropertyEditor::beforeShowEditor(dialog);
    // A borrowed pointer: Execute owns the dialog. The callbacks reach the property list and the
    // tree through it.
    FDialog = dialog;
    // Forgets the row chosen in an earlier dialog, so that no button or double click acts on a
    // stale key.
    latestkeyname.clear();
    dialog->SetOnGetNewItemCaption([this](QObject *sender, QString &caption) { GetNewItemCaption(sender, caption); });
    dialog->setWindowTitle(FSetup.Caption);
    // Names the property whose value labels a node; ReadItems runs after this and depends on it.
    dialog->captionproperty = FSetup.KeyProperty;
    // Hidden buttons leave their place to the ones below: "&Delete" moves
    // up to where "N&ew SubItem" was.
    dialog->btnNewSubItem->setVisible(false);
    dialog->btnLoad->setVisible(false);
    dialog->defaultproperties << FSetup.DefaultLines;
    TValueListEditor *list = dialog->veProperties;
    list->OnGetPickList = [this](const QString &key, QStringList &values, bool &ellipsis) {
        vePropertiesGetPickList(key, values, ellipsis);
    };
    list->OnEditButtonClick = [this] { vePropertiesEditButtonClick(); };
    list->OnSelectCell = [this](int column, int row) { vePropertiesSelectCell(column, row); };
    // Connected on request only: the columns editor passes false, as its items have no event
    // property to create a handler for.
    if (FSetup.DoubleClick)
        list->OnDblClick = [this] { vePropertiesDblClick(); };
}

void TItemListPropertyEditor::GetNewItemCaption(QObject *, QString &caption)
{
    // The number is one more than all nodes of the tree together: with three columns present the
    // next caption is "Column4". Without a dialog it is 1.
    caption = FSetup.NewItemCaption + QString::number(FDialog ? CountTreeNodes(FDialog->tvItems) + 1 : 1);
}

void TItemListPropertyEditor::vePropertiesGetPickList(const QString &, QStringList &, bool &)
{
}

void TItemListPropertyEditor::vePropertiesEditButtonClick()
{
}

// Remembers the key of the selected row. The edit button and double click callbacks receive no
// key, so they rely on this one.
void TItemListPropertyEditor::vePropertiesSelectCell(int, int row)
{
    if (FDialog)
        latestkeyname = FDialog->veProperties->Key(row);
}

void TItemListPropertyEditor::vePropertiesDblClick()
{
}

// Finds the first row with exactly this key. The answer is -1 when there is no dialog or no such
// row, and callers must test for it before using the row.
int TItemListPropertyEditor::RowOf(const QString &key) const
{
    if (!FDialog)
        return -1;
    for (int row = 0; row < FDialog->veProperties->rowCount(); ++row)
        if (FDialog->veProperties->Key(row) == key)
            return row;
    return -1;
}

// Creates or opens the handler of an item's event, then moves the IDE's editor to it. It acts only
// when the selected row is the event's own, so a double click on another property does nothing.
void TItemListPropertyEditor::CreateEventHandler(const QString &eventKey, const QString &nameKey,
                                                 const QString &suffix, const QString &body)
{
    if (!FDialog || latestkeyname != eventKey)
        return;
    const int row = RowOf(eventKey);
    if (row < 0)
        return;
    QString handler = FDialog->veProperties->Value(row).trimmed();
    // A name already entered is kept, trimmed of blanks. Otherwise it is built from the item's
    // name and the suffix: a rule named "Email" with the suffix "Validate" gives "EmailValidate".
    if (handler.isEmpty()) {
        const int nameRow = RowOf(nameKey);
        handler = (nameRow >= 0 ? FDialog->veProperties->Value(nameRow) : QString()) + suffix;
    }
    int column = 0;
    int line = 0;
    // The service reports the handler's position through column and line, which GotoPos needs
    // afterwards; this order cannot be changed.
    addEvent(body, handler, column, line);
    FDialog->veProperties->SetValue(row, handler);
    GotoPos(column, line);
}

namespace {

// Replaces whatever the list held with the given fixed choices.
void Fixed(QStringList &values, std::initializer_list<const char *> items)
{
    values.clear();
    for (const char *item : items)
        values << QLatin1String(item);
}

}  // namespace

// The setup gives, in order, the window title, the property that labels a node, the stem of new
// captions, the property lines of a new column and whether a double click is handled.
TGridColumnsPropertyEditor::TGridColumnsPropertyEditor(QObject *owner)
    : TItemListPropertyEditor({QStringLiteral("Columns Editor"), QStringLiteral("Caption"), QStringLiteral("Column"),
                               {QStringLiteral("Alignment=taLeftJustify"), QStringLiteral("ButtonStyle=bsAuto"),
                                QStringLiteral("Caption="), QStringLiteral("Color="), QStringLiteral("Fieldname="),
                                QStringLiteral("FontColor="), QStringLiteral("DropDownRows=7"),
                                QStringLiteral("PickList="), QStringLiteral("ReadOnly=false"),
                                QStringLiteral("SortType=stString"), QStringLiteral("TitleAlignment=taLeftJustify"),
                                QStringLiteral("TitleColor="), QStringLiteral("Visible=true"),
                                QStringLiteral("Width=100")},
                               false},
                              owner)
{
}

// Offers fixed choices where a property has them. The colours and PickList ask for the ellipsis
// button instead, which leads to vePropertiesEditButtonClick; the two methods must name the same
// keys. Other properties get an empty list and are typed freely.
void TGridColumnsPropertyEditor::vePropertiesGetPickList(const QString &key, QStringList &values, bool &ellipsis)
{
    values.clear();
    if (key == QLatin1String("ReadOnly") || key == QLatin1String("Visible"))
        Fixed(values, {"true", "false"});
    else if (key == QLatin1String("SortType"))
        Fixed(values, {"stString", "stNumeric"});
    else if (key == QLatin1String("Alignment") || key == QLatin1String("TitleAlignment"))
        Fixed(values, {"taLeftJustify", "taRightJustify", "taCenter"});
    else if (key == QLatin1String("ButtonStyle"))
        Fixed(values, {"bsAuto", "bsEllipsis"});
    else if (key == QLatin1String("Color") || key == QLatin1String("TitleColor") || key == QLatin1String("FontColor")
             || key == QLatin1String("PickList"))
        ellipsis = true;
}

void TGridColumnsPropertyEditor::vePropertiesEditButtonClick()
{
    if (!FDialog)
        return;
    const int row = RowOf(latestkeyname);
    if (row < 0)
        return;
    // The editor is created without an owner, so this pointer alone frees it at the end of the
    // method.
    std::unique_ptr<TOstraPropertyEditor> editor;
    if (latestkeyname == QLatin1String("Color") || latestkeyname == QLatin1String("TitleColor")
        || latestkeyname == QLatin1String("FontColor"))
        editor.reset(new TSamplePropertyEditor(nullptr));
    else if (latestkeyname == QLatin1String("PickList"))
        editor.reset(new TStringListPropertyEditor(nullptr));
    // The selected property has no editor of its own, so there is nothing to open.
    if (!editor)
        return;
    editor->SetScriptFilename(FScriptFilename);
    QString value;
    // The cell changes only when the nested editor was accepted. A PickList comes back as array
    // text, which is then held as the plain value of that one property.
    if (editor->Execute(FDialog->veProperties->Value(row), value))
        FDialog->veProperties->SetValue(row, value);
}

TFormValidatorRulesPropertyEditor::TFormValidatorRulesPropertyEditor(QObject *owner)
    : TItemListPropertyEditor({QStringLiteral("Rules Editor"), QStringLiteral("Name"), QStringLiteral("ValidationRule"),
                               {QStringLiteral("Control="), QStringLiteral("Equals="),
                                QStringLiteral("ErrorMessage=Please, enter a value for this field"),
                                QStringLiteral("FieldName="), QStringLiteral("MaxLength=0"),
                                QStringLiteral("MaxValue=0"), QStringLiteral("MinLength=0"),
                                QStringLiteral("MinValue=0"), QStringLiteral("Name="), QStringLiteral("Required=true"),
                                QStringLiteral("ValidationType="), QStringLiteral("OnValidate=")}},
                              owner)
{
}

// Extends the base preparation, which must run first because it sets up the dialog and the
// callbacks, with a note on how failed rules behave.
void TFormValidatorRulesPropertyEditor::beforeShowEditor(TArrayEditorDlg *dialog)
{
    TItemListPropertyEditor::beforeShowEditor(dialog);
    dialog->lblNote->setText(QStringLiteral(
        "The rules are checked when the page is posted back, before any event runs; the validator shows the "
        "messages of the rules that failed where it stands. A failed rule stops no event: the handler of the button "
        "that posted the page still runs, so check the validator's IsValid there first, for example: "
        "if (!$this->FormValidator1->IsValid) return;"));
    dialog->lblNote->show();
}

void TFormValidatorRulesPropertyEditor::vePropertiesGetPickList(const QString &key, QStringList &values, bool &)
{
    // Adds to the list it is given; the page's events replace it.
    if (key == QLatin1String("OnValidate")) {
        GetExistingEvents(values);
    } else if (key == QLatin1String("ValidationType")) {
        for (const char *item : {"/regular_expression/", "email", "telephone", "zip", "money", "creditcard",
                                 "postalzip", "postalcode"})
            values << QLatin1String(item);
    } else if (key == QLatin1String("Required")) {
        values << QStringLiteral("true") << QStringLiteral("false");
    } else if (key == QLatin1String("Control") || key == QLatin1String("Equals")) {
        // Collected in a list of their own and then appended, so that entries already in values
        // stay whatever the service does with the list it is given.
        QStringList components;
        GetComponents(QStringLiteral("*"), components);
        values << components;
    }
}

// Has an effect on the OnValidate row alone, through the check in CreateEventHandler.
void TFormValidatorRulesPropertyEditor::vePropertiesDblClick()
{
    // An empty body, as for a controller's action: a body that leaves PHP
    // ("?>", blank lines, "<?php") would print its blanks before the page
    // whenever the handler runs.
    CreateEventHandler(QStringLiteral("OnValidate"), QStringLiteral("Name"), QStringLiteral("Validate"), QString());
}

TActionListActionsPropertyEditor::TActionListActionsPropertyEditor(QObject *owner)
    : TItemListPropertyEditor({QStringLiteral("Actions Editor"), QStringLiteral("Name"), QStringLiteral("Action"),
                               {QStringLiteral("Caption="), QStringLiteral("Enabled=true"), QStringLiteral("Hint="),
                                QStringLiteral("ImageIndex=-1"), QStringLiteral("Name="), QStringLiteral("ShortCut="),
                                QStringLiteral("OnExecute=")}},
                              owner)
{
}

// Clears the list first, so a property without choices shows none left over from another row.
void TActionListActionsPropertyEditor::vePropertiesGetPickList(const QString &key, QStringList &values, bool &)
{
    values.clear();
    if (key == QLatin1String("Enabled"))
        Fixed(values, {"true", "false"});
    else if (key == QLatin1String("OnExecute"))
        GetExistingEvents(values);
}

void TActionListActionsPropertyEditor::vePropertiesDblClick()
{
    CreateEventHandler(QStringLiteral("OnExecute"), QStringLiteral("Name"), QStringLiteral("Execute"), QString());
}

// Items are labelled by their "Action" property, as they have no "Name"; the double click below
// builds handler names from the same property, so an action "save" gets "saveExecute".
TMVCControllerActionsPropertyEditor::TMVCControllerActionsPropertyEditor(QObject *owner)
    : TItemListPropertyEditor({QStringLiteral("Actions Editor"), QStringLiteral("Action"), QStringLiteral("Action"),
                               {QStringLiteral("Action="), QStringLiteral("UseView=true"),
                                QStringLiteral("UseDefaultView=true"), QStringLiteral("OnExecute=")}},
                              owner)
{
}

void TMVCControllerActionsPropertyEditor::vePropertiesGetPickList(const QString &key, QStringList &values, bool &)
{
    values.clear();
    if (key == QLatin1String("UseView") || key == QLatin1String("UseDefaultView"))
        Fixed(values, {"true", "false"});
    else if (key == QLatin1String("OnExecute"))
        GetExistingEvents(values);
}

void TMVCControllerActionsPropertyEditor::vePropertiesDblClick()
{
    CreateEventHandler(QStringLiteral("OnExecute"), QStringLiteral("Action"), QStringLiteral("Execute"), QString());
}

// --- registration -----------------------------------------------------------

const TOstraPropertyEditorClass &StringListPropertyEditorClass()
{
    // This accessor and those below return the same record at each call, which lets one editor
    // class be registered for several components.
    return EditorClassOf<TStringListPropertyEditor>("TStringListPropertyEditor");
}
const TOstraPropertyEditorClass &ItemsPropertyEditorClass()
{
    return EditorClassOf<TItemsPropertyEditor>("TItemsPropertyEditor");
}
const TOstraPropertyEditorClass &ValueListPropertyEditorClass()
{
    return EditorClassOf<TValueListPropertyEditor>("TValueListPropertyEditor");
}
const TOstraPropertyEditorClass &ImageListPropertyEditorClass()
{
    return EditorClassOf<TImageListPropertyEditor>("TImageListPropertyEditor");
}
const TOstraPropertyEditorClass &ImagePropertyEditorClass()
{
    return EditorClassOf<TImagePropertyEditor>("TImagePropertyEditor");
}
const TOstraPropertyEditorClass &HTMLPropertyEditorClass()
{
    return EditorClassOf<THTMLPropertyEditor>("THTMLPropertyEditor");
}
const TOstraPropertyEditorClass &FilenamePropertyEditorClass()
{
    return EditorClassOf<TFilenamePropertyEditor>("TFilenamePropertyEditor");
}
const TOstraPropertyEditorClass &DirectoryPropertyEditorClass()
{
    return EditorClassOf<TDirectoryPropertyEditor>("TDirectoryPropertyEditor");
}
const TOstraPropertyEditorClass &AbsolutePathPropertyEditorClass()
{
    return EditorClassOf<TAbsolutePathPropertyEditor>("TAbsolutePathPropertyEditor");
}
const TOstraPropertyEditorClass &ArrayPropertyEditorClass()
{
    return EditorClassOf<TArrayPropertyEditor>("TArrayPropertyEditor");
}
const TOstraPropertyEditorClass &GridColumnsPropertyEditorClass()
{
    return EditorClassOf<TGridColumnsPropertyEditor>("TGridColumnsPropertyEditor");
}
const TOstraPropertyEditorClass &FormValidatorRulesPropertyEditorClass()
{
    return EditorClassOf<TFormValidatorRulesPropertyEditor>("TFormValidatorRulesPropertyEditor");
}
const TOstraPropertyEditorClass &ActionListActionsPropertyEditorClass()
{
    return EditorClassOf<TActionListActionsPropertyEditor>("TActionListActionsPropertyEditor");
}
const TOstraPropertyEditorClass &MVCControllerActionsPropertyEditorClass()
{
    return EditorClassOf<TMVCControllerActionsPropertyEditor>("TMVCControllerActionsPropertyEditor");
}

// Hands the IDE every pairing of component class, property and editor. It is the Register routine
// of the plug-in's info record, so the IDE calls it and not the plug-in itself.
void RegisterPropertyEditors()
{
    // The table is local and gone after the call, but the Editor pointers lead to static records
    // that stay. Rows are registered from top to bottom, and Color of Control is passed twice,
    // first with TColorPropertyEditor and then with the sample editor.
    const struct
    {
        const char *ClassName;
        const char *Property;
        const TOstraPropertyEditorClass *Editor;
    } registrations[] = {
        {"Control", "Color", &ColorPropertyEditorClass()},
        {"Control", "Color", &SamplePropertyEditorClass()},
        {"CustomMemo", "Lines", &StringListPropertyEditorClass()},
        {"CustomListBox", "Items", &ValueListPropertyEditorClass()},
        {"CustomPage", "TemplateFilename", &FilenamePropertyEditorClass()},
        {"TreeView", "Items", &ItemsPropertyEditorClass()},
        {"QCustomTreeView", "Items", &ItemsPropertyEditorClass()},
        {"Image", "ImageSource", &ImagePropertyEditorClass()},
        {"ImageList", "Images", &ImageListPropertyEditorClass()},
        {"MainMenu", "Items", &ItemsPropertyEditorClass()},
        {"CustomLabel", "Caption", &HTMLPropertyEditorClass()},
        {"AmbrDatabase", "DatabaseName", &AbsolutePathPropertyEditorClass()},
        {"TestComponent", "TestArray", &ArrayPropertyEditorClass()},
        {"DBGrid", "Columns", &GridColumnsPropertyEditorClass()},
        {"QDBGrid", "Columns", &GridColumnsPropertyEditorClass()},
        {"QActionList", "Actions", &ActionListActionsPropertyEditorClass()},
        {"QMainMenu", "Items", &ItemsPropertyEditorClass()},
        {"QPopupMenu", "Items", &ItemsPropertyEditorClass()},
        {"FormValidator", "Rules", &FormValidatorRulesPropertyEditorClass()},
        {"DataModule", "Actions", &MVCControllerActionsPropertyEditorClass()},
        {"QToolBar", "Items", &ItemsPropertyEditorClass()},
    };
    for (const auto &r : registrations)
        RegisterPropertyEditor(QLatin1String(r.ClassName), QLatin1String(r.Property), r.Editor);
}

namespace {

// The version is fixed when the plug-in is built, which lets the IDE compare it with its own
// before it uses anything else.
const TOstraPluginInfo OstwenInfo{OstraServicesVersion, "Ostwen", RegisterPropertyEditors};

}  // namespace

// C linkage keeps the exported name unmangled, so the IDE can find it by the text in
// OstraPluginEntryName. The call registers nothing; it only returns a record that stays valid
// while the library is loaded.
extern "C" Q_DECL_EXPORT const TOstraPluginInfo *OstraPluginEntry()
{
    return &OstwenInfo;
}
