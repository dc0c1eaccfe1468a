/*
 * Fills a two-column tree with one row per listed property of an object and edits the values in
 * place. A build pass reads the properties through Qt's meta-object data and stores a text record
 * per row in FRows, which later steps look up by row pointer. Selecting a row queues EditRow; that
 * makes a TVirtualPropertyEdit, whose control reports new text to textChanged, which updates the
 * record and calls ApplyEditedValue to parse the text and write the property. At most one edit is
 * held in FEdit, and it has to be closed or dropped before its row goes away.
 */
#include "widgets/uVirtualPropTree.h"

#include "platform/ColorText.h"
#include "widgets/uColorBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMetaEnum>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

TPropertyEditorKind::~TPropertyEditorKind() = default;

namespace {

// The 64-bit LongLong types are left out because kindOf gives them a kind of their own;
// ApplyEditedValue adds them back when it parses.
bool isIntegerType(int type)
{
    switch (type) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

// The text up to the first "_" (numbers may carry a unit after it).
QString numberPart(const QString &text)
{
    // "12_mm" gives "12" and " 7 " gives "7". A text that starts with "_" gives an empty string,
    // which then fails to parse as a number.
    const int underscore = text.indexOf(QLatin1Char('_'));
    return (underscore < 0 ? text : text.left(underscore)).trimmed();
}

// Returns false when neither reading works; the caller then leaves the property alone.
bool parseDouble(const QString &text, double &value)
{
    bool ok = false;
    value = QLocale().toDouble(text, &ok);
    // The second try reads a comma as the decimal point, so "1,5" still becomes 1.5 where the
    // default locale rejects it.
    if (!ok)
        value = QLocale::c().toDouble(QString(text).replace(QLatin1Char(','), QLatin1Char('.')), &ok);
    return ok;
}

// The keys of an enumeration from its lowest to its highest value.
QStringList enumKeys(const QMetaEnum &e)
{
    QList<QPair<int, QString>> keys;
    for (int i = 0; i < e.keyCount(); ++i)
        keys.append({e.value(i), QString::fromLatin1(e.key(i))});
    // Two keys may share one value; the stable sort then keeps them in declaration order, and both
    // stay in the list.
    std::stable_sort(keys.begin(), keys.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList names;
    for (const auto &k : keys)
        names << k.second;
    return names;
}

// "[a,b]" and back.
QString setToText(const QMetaEnum &e, int value)
{
    QStringList names;
    for (int i = 0; i < e.keyCount(); ++i) {
        const int bit = e.value(i);
        // A key of value 0 would match every set, so it is skipped. A key made of several bits
        // appears only when all of them are set: with A=1, B=2 and AB=3, the value 3 gives
        // "[A,B,AB]", 1 gives "[A]" and 0 gives "[]".
        if (bit != 0 && (value & bit) == bit)
            names << QString::fromLatin1(e.key(i));
    }
    return QLatin1Char('[') + names.join(QLatin1Char(',')) + QLatin1Char(']');
}

// Needs both brackets. The result in value counts only when true is returned, since an unknown
// name stops the loop after earlier flags have been added.
bool textToSet(const QMetaEnum &e, const QString &text, int &value)
{
    QString inner = text.trimmed();
    if (!inner.startsWith(QLatin1Char('[')) || !inner.endsWith(QLatin1Char(']')))
        return false;
    inner = inner.mid(1, inner.size() - 2);
    value = 0;
    // Empty parts are skipped, so "[]" yields 0 and counts as a valid empty set, and "[a,,b]"
    // reads like "[a,b]".
    for (const QString &part : inner.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int bit = e.keyToValue(part.trimmed().toLatin1().constData(), &ok);
        if (!ok)
            return false;
        value |= bit;
    }
    return true;
}

QFont boldFont(const QFont &font)
{
    QFont f = font;
    f.setBold(true);
    return f;
}

// The set editor: a button showing the set whose menu ticks the flags.
class TSetEditor : public QToolButton
{
public:
    TSetEditor(const QMetaEnum &e, const QString &text, std::function<void(const QString &)> changed,
               QWidget *parent)
        : QToolButton(parent), FEnum(e), FChanged(std::move(changed))
    {
        // The menu opens on a plain press, as the button has no action of its own.
        setPopupMode(QToolButton::InstantPopup);
        setToolButtonStyle(Qt::ToolButtonTextOnly);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        auto *menu = new QMenu(this);
        int value = 0;
        // The result is not checked: a text that is no set starts the menu from whatever flags
        // were read before the failure, or from none.
        textToSet(FEnum, text, value);
        for (int i = 0; i < FEnum.keyCount(); ++i) {
            const int bit = FEnum.value(i);
            // A flag of value 0 cannot be ticked on or off, so it gets no menu entry, in line with
            // setToText.
            if (bit == 0)
                continue;
            QAction *a = menu->addAction(QString::fromLatin1(FEnum.key(i)));
            a->setCheckable(true);
            a->setChecked((value & bit) == bit);
            a->setData(bit);
            // Connected after setChecked, so ticking the starting flags does not report a change.
            connect(a, &QAction::toggled, this, [this] { takeFlags(); });
        }
        setMenu(menu);
        setText(text);
    }

    // Shows the ticked flags and hands them on.
    void takeFlags()
    {
        int value = 0;
        // The value is built afresh from the ticks rather than by flipping one bit, so the order
        // of clicks does not matter. Ticks on 1 and 4 give 5.
        for (QAction *a : menu()->actions())
            if (a->isChecked())
                value |= a->data().toInt();
        setText(setToText(FEnum, value));
        FChanged(text());
    }

private:
    QMetaEnum FEnum;
    std::function<void(const QString &)> FChanged;
};

}  // namespace

// ---- TVirtualPropertyEdit ---------------------------------------------------

TVirtualPropertyEdit::TVirtualPropertyEdit(TVirtualPropTree *tree)
    : QObject(tree), FTree(tree)
{
}

// The control is not deleted here. It is a child of the viewport and goes when the tree removes
// the row's item widget or is cleared.
TVirtualPropertyEdit::~TVirtualPropertyEdit() = default;

// Builds the control that fits the row's Kind, fills it from the stored text, and only then
// connects its change signal, so that filling it writes nothing to the object. It leaves the
// control hidden; EditRow places it in the row before BeginEdit shows it.
bool TVirtualPropertyEdit::PrepareEdit(QTreeWidgetItem *row)
{
    FRow = row;
    // deleteLater, not delete, because an older control could still be handling an event of its
    // own.
    if (FControl)
        FControl->deleteLater();
    FControl = nullptr;
    TPropRow *data = FTree->RowData(row);
    if (!data)
        return false;
    QWidget *parent = FTree->viewport();
    const QMetaProperty property = FTree->propertyOf(data->PropName);
    const auto changed = [this](const QString &text) { textChanged(text); };
    QWidget *control = nullptr;
    switch (data->Kind) {
    case TPropKind::Integer:
    case TPropKind::Int64:
    case TPropKind::Float:
    case TPropKind::String: {
        auto *edit = new QLineEdit(data->Value, parent);
        edit->setFrame(false);
        // The field holds the real text and only its display is masked, so controlText and
        // textChanged work as for any other row.
        if (FTree->IsSecretProperty(data->PropName))
            edit->setEchoMode(QLineEdit::Password);
        connect(edit, &QLineEdit::textChanged, this, changed);
        control = edit;
        break;
    }
    case TPropKind::Enumeration: {
        auto *combo = new QComboBox(parent);
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->addItems(FTree->enumerationNames(property));
        // The match ignores case. A value without a list entry gives index -1, and setEditText
        // below still shows it as it stands.
        const int index = combo->findText(data->Value, Qt::MatchFixedString);
        combo->setCurrentIndex(index);
        combo->setEditText(data->Value);
        // This also fires for half-typed names. They reach the row, but ApplyEditedValue writes
        // nothing until the text is a full key.
        connect(combo, &QComboBox::currentTextChanged, this, changed);
        control = combo;
        break;
    }
    case TPropKind::Set:
        control = new TSetEditor(property.enumerator(), data->Value, changed, parent);
        break;
    case TPropKind::Color: {
        auto *box = new TColorBox(TColorBox::cbStandardColors | TColorBox::cbExtendedColors
                                      | TColorBox::cbSystemColors | TColorBox::cbIncludeNone
                                      | TColorBox::cbCustomColor,
                                  parent);
        // Black is the starting colour when the stored text cannot be read as one.
        TColor color = clBlack;
        TryStringToColor(data->Value, color);
        box->SetSelected(color);
        connect(box, &TColorBox::ColorChanged, this, [this](TColor c) { textChanged(ColorToString(c)); });
        control = box;
        break;
    }
    case TPropKind::Class: {
        auto *panel = new QFrame(parent);
        panel->setFrameShape(QFrame::NoFrame);
        panel->setAutoFillBackground(true);
        auto *layout = new QHBoxLayout(panel);
        layout->setContentsMargins(2, 0, 0, 0);
        layout->setSpacing(0);
        auto *caption = new QLabel(data->Value, panel);
        // buttonEditorClicked finds the label by this object name to refresh it, so the two
        // strings must stay equal.
        caption->setObjectName(QStringLiteral("caption"));
        caption->setFont(boldFont(caption->font()));
        layout->addWidget(caption, 1);
        auto *button = new QToolButton(panel);
        button->setText(QStringLiteral("..."));
        button->setFixedWidth(20);
        layout->addWidget(button);
        connect(button, &QToolButton::clicked, this, &TVirtualPropertyEdit::buttonClicked);
        panel->installEventFilter(this);
        // The panel is how buttonEditorClicked gets from the clicked control back to its row.
        data->EditorPanel = panel;
        control = panel;
        break;
    }
    // The caller's editor gets the same change callback as the built-in ones. A null from
    // CreateEditor makes PrepareEdit fail, and the row stays without an editor.
    case TPropKind::Custom:
        if (TPropertyEditorKind *kind = FTree->editorKind(property))
            control = kind->CreateEditor(parent, data->Value, changed);
        break;
    case TPropKind::Unknown:
        break;
    }
    // Called even when no control was made, so the callback has to accept null. It gets the
    // pointer by value: it can adjust the control but not replace it, and a font it sets is
    // overwritten below.
    if (FTree->OnCustomizeEditor)
        FTree->OnCustomizeEditor(FTree, control);
    if (!control)
        return false;
    control->setFont(boldFont(FTree->font()));
    control->hide();
    control->installEventFilter(this);
    // An editable combo box contains a line edit; watching both lets Enter, Esc and the arrows be
    // caught whichever of them gets the key.
    if (auto *combo = qobject_cast<QComboBox *>(control); combo && combo->lineEdit())
        combo->lineEdit()->installEventFilter(this);
    FControl = control;
    return true;
}

bool TVirtualPropertyEdit::BeginEdit()
{
    if (!FControl)
        return false;
    FControl->show();
    FControl->setFocus(Qt::OtherFocusReason);
    // With the whole text selected, the first typed character replaces the old value.
    if (auto *edit = qobject_cast<QLineEdit *>(FControl.data()))
        edit->selectAll();
    return true;
}

bool TVirtualPropertyEdit::EndEdit()
{
    // The button editor changes its value only through buttonEditorClicked, and a custom control
    // reports through its callback, so neither has a final text to collect here.
    if (FControl && FTree->RowData(FRow) && FTree->RowData(FRow)->Kind != TPropKind::Class
        && FTree->RowData(FRow)->Kind != TPropKind::Custom)
        textChanged(controlText());
    if (FControl)
        FControl->hide();
    FTree->setFocus(Qt::OtherFocusReason);
    return true;
}

void TVirtualPropertyEdit::CancelEdit()
{
    if (FControl)
        FControl->hide();
}

QString TVirtualPropertyEdit::controlText() const
{
    if (auto *edit = qobject_cast<QLineEdit *>(FControl.data()))
        return edit->text();
    // TColorBox is a combo box too, so it is tested inside this branch and asked for its colour
    // instead of its text.
    if (auto *combo = qobject_cast<QComboBox *>(FControl.data())) {
        if (auto *box = qobject_cast<TColorBox *>(combo))
            return ColorToString(box->Selected());
        return combo->currentText();
    }
    // This is the set editor, whose button text is the set itself, such as "[a,b]".
    if (auto *button = qobject_cast<QToolButton *>(FControl.data()))
        return button->text();
    // Other controls give back the stored value, which textChanged then sees as no change.
    const TPropRow *data = FTree->RowData(FRow);
    return data ? data->Value : QString();
}

void TVirtualPropertyEdit::textChanged(const QString &text)
{
    TPropRow *data = FTree->RowData(FRow);
    // The equality test lets EndEdit hand in the last text again without a second write. The null
    // test covers a row that a rebuild has removed.
    if (!data || data->Value == text)
        return;
    data->Value = text;
    // The record is updated before ApplyEditedValue, which reads its text from there and not from
    // an argument.
    FRow->setText(1, FTree->shownValue(*data));
    FTree->ApplyEditedValue(FRow);
}

void TVirtualPropertyEdit::buttonClicked()
{
    if (FControl)
        FTree->buttonEditorClicked(FControl);
}

bool TVirtualPropertyEdit::eventFilter(QObject *watched, QEvent *event)
{
    // A double click on the button editor's panel counts as a click on its "..." button.
    if (event->type() == QEvent::MouseButtonDblClick && FControl && watched == FControl
        && FTree->RowData(FRow) && FTree->RowData(FRow)->Kind == TPropKind::Class) {
        buttonClicked();
        return true;
    }
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Some platforms mark arrow keys as keypad keys; without this mask the test for no modifiers
    // would miss them.
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Queued because ending the edit destroys this object and its control, which are still in
        // the middle of handling the key.
        QMetaObject::invokeMethod(FTree, &TVirtualPropTree::EndEditNode, Qt::QueuedConnection);
        return true;
    case Qt::Key_Escape:
        QMetaObject::invokeMethod(FTree, &TVirtualPropTree::CancelEditNode, Qt::QueuedConnection);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        auto *combo = qobject_cast<QComboBox *>(FControl.data());
        // While the drop-down list is open the arrows belong to it. Otherwise the key is posted to
        // the tree, which moves the current row, and currentChanged then closes this editor.
        if (mods == Qt::NoModifier && !(combo && combo->view()->isVisible())) {
            QCoreApplication::postEvent(FTree, new QKeyEvent(QEvent::KeyPress, key->key(), Qt::NoModifier));
            return true;
        }
        break;
    }
    default:
        break;
    }
    // Number fields take digits and signs only; editing keys pass.
    const TPropRow *data = FTree->RowData(FRow);
    // Backspace, cursor keys and Ctrl shortcuts give no printable text, so they pass. In an
    // Integer row "7" passes and "." is swallowed; in a Float row both pass.
    const QString typed = key->text();
    if (data && !typed.isEmpty() && typed.at(0).isPrint()
        && (data->Kind == TPropKind::Integer || data->Kind == TPropKind::Int64 || data->Kind == TPropKind::Float)) {
        const QString allowed = data->Kind == TPropKind::Float ? QStringLiteral(",-.0123456789")
                                                               : QStringLiteral("-0123456789");
        for (QChar c : typed)
            if (!allowed.contains(c))
                return true;
    }
    return QObject::eventFilter(watched, event);
}

// ---- TVirtualPropTree -------------------------------------------------------

TVirtualPropTree::TVirtualPropTree(QWidget *owner)
    : QTreeWidget(owner)
{
    setColumnCount(2);
    setHeaderLabels({tr("Name"), tr("Value")});
    header()->setVisible(true);
    header()->setSectionResizeMode(QHeaderView::Interactive);
    header()->setStretchLastSection(true);
    // The Name column takes half the width until the user moves the divider.
    connect(header(), &QHeaderView::sectionResized, this, [this](int index) {
        if (index == 0 && !FSizingColumns)
            FUserSizedColumns = true;
    });
    setRootIsDecorated(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Qt's own item editing stays off; editors open through EditRow alone.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) { currentChanged(current); });
}

TVirtualPropTree::~TVirtualPropTree()
{
    // The edit is also a QObject child of the tree. Deleting it here takes it off the child list,
    // so it is not deleted twice.
    FEdit.reset();
}

// With null, RebuildTree returns at once: the old rows stay visible, but ApplyEditedValue no
// longer writes their edits.
void TVirtualPropTree::SetInspectedObject(QObject *object)
{
    FObject = object;
    RebuildTree();
}

void TVirtualPropTree::SetshowCategories(bool show)
{
    FShowCategories = show;
    RebuildTree();
}

QString TVirtualPropTree::CategoryCaption(const QString &name)
{
    // "cat_Text_Style" becomes "Text Style".
    QString caption = name.startsWith(QLatin1String("cat_")) ? name.mid(4) : name;
    return caption.replace(QLatin1Char('_'), QLatin1Char(' '));
}

QString TVirtualPropTree::PropertyCaption(const QString &name)
{
    // "Font__Size" becomes "Font Size"; a single "_" stays.
    return QString(name).replace(QLatin1String("__"), QLatin1String(" "));
}

QString TVirtualPropTree::BooleanText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// The pointer leads into FRows and holds only until rows are added or cleared, so fetch it again
// instead of keeping it. Null or an unknown row gives null.
TPropRow *TVirtualPropTree::RowData(QTreeWidgetItem *row) const
{
    const auto it = FRows.find(row);
    return it == FRows.end() ? nullptr : const_cast<TPropRow *>(&it.value());
}

// Searches all records, category markers included; those are found under their full name with
// "cat_".
QTreeWidgetItem *TVirtualPropTree::FindRow(const QString &propName) const
{
    for (auto it = FRows.begin(); it != FRows.end(); ++it)
        if (it.value().PropName == propName)
            return it.key();
    return nullptr;
}

void TVirtualPropTree::RegisterEditorKind(int metaTypeId, std::shared_ptr<TPropertyEditorKind> kind)
{
    // A second kind for the same type replaces the first. Rows get their Kind when they are added,
    // so register before listing the object or rebuild afterwards.
    FEditorKinds.insert(metaTypeId, std::move(kind));
}

TPropertyEditorKind *TVirtualPropTree::editorKind(const QMetaProperty &property) const
{
    const auto it = FEditorKinds.find(property.userType());
    return it == FEditorKinds.end() ? nullptr : it.value().get();
}

// Discards an open edit without taking its text again, then lists the object from scratch. Earlier
// row pointers and records are invalid afterwards.
void TVirtualPropTree::RebuildTree()
{
    if (!FObject)
        return;
    // Must come before clear(), which deletes the row that the edit points to.
    FEdit.reset();
    // clear() and the new rows can change the current item; the flag keeps currentChanged from
    // opening editors or calling OnItemChanged meanwhile.
    FRebuilding = true;
    setUpdatesEnabled(false);
    clear();
    FRows.clear();
    if (FShowCategories)
        buildCategorized();
    else
        buildAlphabetical();
    setUpdatesEnabled(true);
    FRebuilding = false;
    if (FFitNames)
        fitColumns();
}

bool TVirtualPropTree::allowProperty(int index, const QString &name) const
{
    // The index counts the properties below QObject, category markers included. With FFilterStart
    // at 3, indexes 0 to 2 are listed without asking.
    if (!OnAllowProperty || index < FFilterStart)
        return true;
    return OnAllowProperty(const_cast<TVirtualPropTree *>(this), PropertyCaption(name));
}

void TVirtualPropTree::buildCategorized()
{
    const QMetaObject *meta = FObject->metaObject();
    // Skips the properties of QObject itself, such as objectName.
    const int offset = QObject::staticMetaObject.propertyCount();
    QTreeWidgetItem *category = nullptr;
    for (int i = 0; offset + i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(offset + i);
        const QString name = QString::fromLatin1(property.name());
        // Markers are not put to the filter, so a category whose rows are all refused still shows
        // its heading.
        if (name.startsWith(QLatin1String("cat_"))) {
            // A category is expanded once its rows are in, here when the next one starts; the last
            // is done after the loop.
            if (category)
                category->setExpanded(true);
            category = addRow(nullptr, property, true);
            continue;
        }
        if (!allowProperty(i, name))
            continue;
        // Rows before the first marker stand at the root like categories.
        addRow(category, property, category == nullptr);
    }
    if (category)
        category->setExpanded(true);
}

void TVirtualPropTree::buildAlphabetical()
{
    const QMetaObject *meta = FObject->metaObject();
    const int offset = QObject::staticMetaObject.propertyCount();
    QList<QMetaProperty> properties;
    for (int i = 0; offset + i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(offset + i);
        const QString name = QString::fromLatin1(property.name());
        if (name.startsWith(QLatin1String("cat_")) || !allowProperty(i, name))
            continue;
        properties << property;
    }
    // Sorts "_Font" under F, where its caption appears, and not under the underscore.
    const auto bare = [](const QMetaProperty &p) {
        const QString name = QString::fromLatin1(p.name());
        return name.startsWith(QLatin1Char('_')) ? name.mid(1) : name;
    };
    std::stable_sort(properties.begin(), properties.end(), [&](const QMetaProperty &a, const QMetaProperty &b) {
        return bare(a).compare(bare(b), Qt::CaseInsensitive) < 0;
    });
    for (const QMetaProperty &property : properties)
        addRow(nullptr, property, false);
}

QTreeWidgetItem *TVirtualPropTree::addRow(QTreeWidgetItem *parent, const QMetaProperty &property, bool categoryRow)
{
    auto *row = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    TPropRow data;
    const QString name = QString::fromLatin1(property.name());
    // The leading "_" decides the kind before the type is looked at, so such a row gets the button
    // editor even for a read-only property. propertyOf puts the "_" back for the lookup.
    if (name.startsWith(QLatin1Char('_'))) {
        data.PropName = name.mid(1);
        data.Kind = TPropKind::Class;
    } else {
        data.PropName = name;
        data.Kind = kindOf(property);
    }
    data.Value = valueText(property);
    // The record must be stored before showRow, which reads it through RowData.
    FRows.insert(row, data);
    showRow(row, categoryRow);
    if (!parent)
        row->setExpanded(true);
    return row;
}

void TVirtualPropTree::showRow(QTreeWidgetItem *row, bool categoryRow)
{
    const TPropRow *data = RowData(row);
    if (categoryRow) {
        row->setText(0, CategoryCaption(data->PropName));
        row->setText(1, QStringLiteral("    "));
        row->setFont(0, boldFont(font()));
        // Long category captions run on over the (blank) value.
        row->setFirstColumnSpanned(true);
    } else {
        row->setText(0, PropertyCaption(data->PropName));
        row->setText(1, shownValue(*data));
    }
    row->setFont(1, boldFont(font()));
    // Rows as high as the tallest in-place editor, so opening one moves
    // nothing.
    static const int height = QComboBox().sizeHint().height();
    row->setSizeHint(0, QSize(-1, height));
}

// The order of the tests matters. Read-only comes first, so a custom type without write access is
// not editable; custom comes before the built-in types, so a registered kind can take over even
// int or QString.
TPropKind TVirtualPropTree::kindOf(const QMetaProperty &property) const
{
    if (!property.isWritable())
        return TPropKind::Unknown;
    if (editorKind(property))
        return TPropKind::Custom;
    if (property.isEnumType())
        return property.isFlagType() ? TPropKind::Set : TPropKind::Enumeration;
    const int type = property.userType();
    if (type == QMetaType::Bool)
        return TPropKind::Enumeration;
    if (isIntegerType(type))
        return TPropKind::Integer;
    if (type == QMetaType::LongLong || type == QMetaType::ULongLong)
        return TPropKind::Int64;
    if (type == QMetaType::Double || type == QMetaType::Float)
        return TPropKind::Float;
    if (type == QMetaType::QString)
        return TPropKind::String;
    if (type == QMetaType::QColor)
        return TPropKind::Color;
    return TPropKind::Unknown;
}

QString TVirtualPropTree::valueText(const QMetaProperty &property) const
{
    const QVariant value = property.read(FObject);
    // Writability is not asked here, so a read-only property of a registered type still shows the
    // caller's text.
    if (TPropertyEditorKind *kind = editorKind(property))
        return kind->ValueText(value);
    if (property.isEnumType()) {
        const QMetaEnum e = property.enumerator();
        const int v = value.toInt();
        if (property.isFlagType())
            return setToText(e, v);
        // A value without a key gives null and is shown as a number, such as "7".
        const char *key = e.valueToKey(v);
        return key ? QString::fromLatin1(key) : QString::number(v);
    }
    switch (property.userType()) {
    case QMetaType::Bool:
        return BooleanText(value.toBool());
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits show a double of 0.1 as "0.1", with a point whatever the
        // locale.
        return QLocale::c().toString(value.toDouble(), 'g', 15);
    case QMetaType::QColor:
        return ColorToString(QColorToColor(value.value<QColor>()));
    default:
        // A value without a text form shows its type.
        return value.toString().isEmpty() && value.isValid() && !value.canConvert<QString>()
                   ? QStringLiteral("(%1)").arg(QString::fromLatin1(value.typeName()))
                   : value.toString();
    }
}

QStringList TVirtualPropTree::enumerationNames(const QMetaProperty &property) const
{
    if (property.userType() == QMetaType::Bool)
        return {BooleanText(false), BooleanText(true)};
    if (property.isEnumType())
        return enumKeys(property.enumerator());
    return {};
}

QMetaProperty TVirtualPropTree::propertyOf(const QString &propName) const
{
    if (!FObject)
        return QMetaProperty();
    const QMetaObject *meta = FObject->metaObject();
    // Tries the plain name, then the name with "_": for "Font" that means "Font", then "_Font". An
    // invalid property comes back when neither exists.
    int index = meta->indexOfProperty(propName.toLatin1().constData());
    if (index < 0)
        index = meta->indexOfProperty(("_" + propName).toLatin1().constData());
    return index >= 0 ? meta->property(index) : QMetaProperty();
}

bool TVirtualPropTree::CanEdit(QTreeWidgetItem *row) const
{
    const TPropRow *data = RowData(row);
    if (!data || data->Kind == TPropKind::Unknown)
        return false;
    // In the categorized view root rows are headings, or rows before the first marker that look
    // like them, so neither opens an editor. In the alphabetical view all rows are at the root and
    // this test does not apply.
    return !(FShowCategories && row->parent() == nullptr);
}

// Parses the row's text by the property's type and writes it if it is valid. It tests for a
// registered kind first, as valueText does, so text made by a kind is read back by the same kind.
void TVirtualPropTree::ApplyEditedValue(QTreeWidgetItem *row)
{
    const TPropRow *data = RowData(row);
    if (!FObject || !data)
        return;
    const QMetaProperty property = propertyOf(data->PropName);
    if (!property.isValid())
        return;
    const QString text = data->Value;
    QVariant value;
    bool ok = false;
    if (TPropertyEditorKind *kind = editorKind(property)) {
        ok = kind->TextValue(text, value);
    } else if (property.isEnumType()) {
        int v = 0;
        if (property.isFlagType())
            ok = textToSet(property.enumerator(), text, v);
        else
            v = property.enumerator().keyToValue(text.trimmed().toLatin1().constData(), &ok);
        value = v;
    } else {
        const int type = property.userType();
        if (type == QMetaType::Bool) {
            const QString t = text.trimmed();
            // Only the two full words count, in any case: "true" writes true, while "tru" leaves
            // the property unchanged.
            ok = t.compare(BooleanText(true), Qt::CaseInsensitive) == 0
                 || t.compare(BooleanText(false), Qt::CaseInsensitive) == 0;
            value = t.compare(BooleanText(true), Qt::CaseInsensitive) == 0;
        } else if (isIntegerType(type) || type == QMetaType::LongLong || type == QMetaType::ULongLong) {
            // Parsed as 64 bits for all integer types; write() converts to the property's own
            // type.
            const qlonglong v = numberPart(text).toLongLong(&ok);
            value = v;
        } else if (type == QMetaType::Double || type == QMetaType::Float) {
            double d = 0;
            ok = parseDouble(numberPart(text), d);
            value = d;
        } else if (type == QMetaType::QString) {
            ok = true;
            value = text;
        } else if (type == QMetaType::QColor) {
            TColor color = clNone;
            ok = TryStringToColor(text.trimmed(), color);
            value = ColorToQColor(color);
        }
    }
    // A text that is no value of the type leaves the property as it was;
    // the row keeps what was typed.
    if (ok)
        property.write(FObject, value);
}

bool TVirtualPropTree::EditRow(QTreeWidgetItem *row)
{
    if (!CanEdit(row))
        return false;
    // The previous edit is ended first so that its last text is written before the new control is
    // made.
    if (FEdit)
        EndEditNode();
    // Kept in a local until PrepareEdit succeeds, so a failure leaves FEdit null.
    auto edit = std::make_unique<TVirtualPropertyEdit>(this);
    if (!edit->PrepareEdit(row))
        return false;
    FEdit = std::move(edit);
    // The tree takes ownership of the control here. It has to sit in its cell before BeginEdit
    // gives it the focus.
    setItemWidget(row, 1, FEdit->Control());
    return FEdit->BeginEdit();
}

void TVirtualPropTree::EndEditNode()
{
    if (!FEdit)
        return;
    // FEdit is emptied first, so a nested call caused by the focus change or the write returns at
    // once, while the local keeps the edit alive to the end.
    std::unique_ptr<TVirtualPropertyEdit> edit = std::move(FEdit);
    edit->EndEdit();
    // Writing the value can make the owner rebuild the tree; the row is then gone and must not be
    // touched.
    if (QTreeWidgetItem *row = edit->Row(); row && FRows.contains(row)) {
        if (TPropRow *data = RowData(row))
            data->EditorPanel = nullptr;
        removeItemWidget(row, 1);
    }
    setFocus(Qt::OtherFocusReason);
}

// Unlike EndEditNode it does not read the control again. Changes already written during typing
// stay in the object.
void TVirtualPropTree::CancelEditNode()
{
    if (!FEdit)
        return;
    std::unique_ptr<TVirtualPropertyEdit> edit = std::move(FEdit);
    edit->CancelEdit();
    if (QTreeWidgetItem *row = edit->Row(); row && FRows.contains(row)) {
        if (TPropRow *data = RowData(row))
            data->EditorPanel = nullptr;
        removeItemWidget(row, 1);
    }
    setFocus(Qt::OtherFocusReason);
}

QWidget *TVirtualPropTree::ActiveEditor() const
{
    return FEdit ? FEdit->Control() : nullptr;
}

void TVirtualPropTree::currentChanged(QTreeWidgetItem *current)
{
    if (FRebuilding)
        return;
    if (FEdit && FEdit->Row() != current)
        EndEditNode();
    // Opening is put off to the event loop, so moving quickly across rows opens an editor only
    // where the selection ends up.
    if (current && CanEdit(current)) {
        // The editor opens once the selection has settled.
        QTimer::singleShot(0, this, [this, current] {
            // The row may have been deleted or left before the timer fires, so its pointer is only
            // compared until both tests show that it is still listed.
            if (currentItem() == current && FRows.contains(current) && !(FEdit && FEdit->Row() == current))
                EditRow(current);
        });
    }
    if (OnItemChanged)
        OnItemChanged(this, current);
}

// Finds the row by its panel, lets OnEditorClick change a copy of the value, then stores, writes
// and shows the result. data refers into FRows throughout, so the callback is expected to leave
// the rows in place.
void TVirtualPropTree::buttonEditorClicked(QWidget *panel)
{
    for (auto it = FRows.begin(); it != FRows.end(); ++it) {
        TPropRow &data = it.value();
        if (data.EditorPanel != panel)
            continue;
        QTreeWidgetItem *row = it.key();
        QString value = data.Value;
        if (OnEditorClick)
            OnEditorClick(FEdit.get(), data.PropName, value);
        data.Value = value;
        ApplyEditedValue(row);
        if (auto *caption = panel->findChild<QLabel *>(QStringLiteral("caption")))
            caption->setText(shownValue(data));
        row->setText(1, shownValue(data));
        return;
    }
}

void TVirtualPropTree::SetSecretProperty(const QString &propName)
{
    // Takes the name without its leading "_". Rows already listed keep their text until they are
    // rebuilt or edited.
    FSecretProps.insert(propName);
}

bool TVirtualPropTree::IsSecretProperty(const QString &propName) const
{
    return FSecretProps.contains(propName);
}

QString TVirtualPropTree::shownValue(const TPropRow &data) const
{
    if (!FSecretProps.contains(data.PropName))
        return data.Value;
    // One bullet per character: a value of six characters shows six bullets.
    return QString(data.Value.size(), QChar(0x2022));
}

void TVirtualPropTree::FitNameColumn()
{
    FFitNames = true;
    fitColumns();
}

void TVirtualPropTree::fitColumns()
{
    // Once the user has moved the divider, neither a resize nor FitNameColumn changes the width
    // again.
    if (FUserSizedColumns)
        return;
    const int width = viewport()->width();
    FSizingColumns = true;
    // The limit is two thirds of the width but at least 100: a width of 600 allows 400, while 120
    // allows 100 and not 80.
    if (FFitNames)
        setColumnWidth(0, std::min(sizeHintForColumn(0) + 12, std::max(100, width * 2 / 3)));
    else
        setColumnWidth(0, width / 2);
    FSizingColumns = false;
}

void TVirtualPropTree::resizeEvent(QResizeEvent *event)
{
    // The base class runs first so that the viewport has its new width when fitColumns reads it.
    QTreeWidget::resizeEvent(event);
    fitColumns();
}

void TVirtualPropTree::keyPressEvent(QKeyEvent *event)
{
    // Reopens the editor after Enter or Esc has closed it. While one is open, the edit's event
    // filter handles these keys; arrow keys posted from there go on to the base class below.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem() && !FEdit) {
        EditRow(currentItem());
        return;
    }
    QTreeWidget::keyPressEvent(event);
}
