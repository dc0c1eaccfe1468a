/*
 * Edits access rules as named rule sets, each with a table of roles and a table of resources.
 * ReadRules parses the stored array into TRuleSet objects, the list widget picks one, and the two
 * panels build a row of combo boxes for each of its rules. A row shares its value list with the
 * rule set, so edits land there at once and getRulesinArrayFormat reads the sets, not the boxes.
 * The flags loading and inupdate silence the change handlers while code fills the boxes. Rows
 * point into their rule set, so they must be cleared before the set is destroyed.
 */
#include "plugins/sarvelo/uACLRulesEditor.h"

#include "plugins/ostwen/uSerializedArrays.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int KRowHeight = 30;
// Column i: its label at KLabelLeft + KColumnPitch * i, its combo box
// KComboOffset further right; the labels get room for their longest text
// ("ActionList:", "Permission:").
constexpr int KColumnPitch = 190;
constexpr int KLabelLeft = 8;
constexpr int KComboOffset = 72;
constexpr int KRuleSetRole = Qt::UserRole + 1;

// Leaves one entry per text, in case-sensitive order. The page list needs this because files from
// different folders can share a name once the folder is cut off.
QStringList Sorted(QStringList list)
{
    list.removeDuplicates();
    list.sort();
    return list;
}

// Splits at the first "=" and takes the first matching line, so "value=a=b" gives "a=b". A missing
// name gives an empty string, which ReadRules stores as an empty column.
QString NameValue(const TOstraStringList &lines, const QString &name)
{
    for (const TOstraStringList::Line &line : lines.Lines) {
        const int eq = line.Text.indexOf(QLatin1Char('='));
        if (eq >= 0 && line.Text.left(eq) == name)
            return line.Text.mid(eq + 1);
    }
    return QString();
}

// Matches names as NameValue does but returns the nested array of the line. The result is null
// when the name is missing or its value is no array; ReadRules skips the part in both cases.
QSharedPointer<TOstraStringList> NameObject(const TOstraStringList &lines, const QString &name)
{
    for (const TOstraStringList::Line &line : lines.Lines) {
        const int eq = line.Text.indexOf(QLatin1Char('='));
        if (eq >= 0 && line.Text.left(eq) == name)
            return line.Object;
    }
    return {};
}

}  // namespace

// --- TRule ------------------------------------------------------------------

TRule::TRule(QWidget *parent)
    : QFrame(parent)
{
    // Without this the frame would not paint the Window colour that SetSelected changes, and the
    // selection would stay invisible.
    setAutoFillBackground(true);
    setFixedHeight(KRowHeight);
    // Up and Down move the focus from row to row.
    setFocusPolicy(Qt::ClickFocus);
    SetSelected(false);
}

// Colours the row and the labels it has at that moment. The constructor's call finds no labels
// yet; those added later get their colour when AddNewRule selects the new row.
void TRule::SetSelected(bool selected)
{
    FSelected = selected;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, palette().color(selected ? QPalette::Highlight : QPalette::Button));
    setPalette(pal);
    for (QLabel *label : std::as_const(labels)) {
        QPalette lp = label->palette();
        lp.setColor(QPalette::WindowText, palette().color(selected ? QPalette::HighlightedText : QPalette::WindowText));
        label->setPalette(lp);
    }
}

// --- TRulesPanel ------------------------------------------------------------

TRulesPanel::TRulesPanel(int columnCount, QWidget *parent)
    : QScrollArea(parent)
    , FColumnCount(columnCount)
{
    setFocusPolicy(Qt::StrongFocus);
    resize(850, 184);
    verticalScrollBar()->setSingleStep(KRowHeight);
    bufferpanel = new QWidget;
    setWidget(bufferpanel);
    // The buffer panel keeps the size LayoutRows gives it, and the scroll range follows from that
    // size.
    setWidgetResizable(false);
    LayoutRows();
    // The panel filters its own events too, so that the arrow keys reach eventFilter before the
    // scroll area uses them for scrolling.
    installEventFilter(this);
}

// Places the rows by their index and sizes the buffer panel to fit, so it has to run after a
// change to FRules. Two columns give a width of 8 + 72 + 2 * 190 = 460, five give 1030.
void TRulesPanel::LayoutRows()
{
    const int width = KLabelLeft + KComboOffset + KColumnPitch * FColumnCount;
    for (int i = 0; i < FRules.size(); ++i)
        FRules.at(i)->setGeometry(0, i * KRowHeight, width, KRowHeight);
    bufferpanel->resize(width, int(FRules.size()) * KRowHeight);
}

// Appends one label and one combo box, so columns must be added in ascending order for
// combos.at(column) to match. Column 1 has its label at 8 + 190 = 198 and its box at 270. The
// filters on label, box and line edit let a click or focus change inside the row select it.
void TRulesPanel::AddColumn(TRule *rule, int column, const QString &label, int width, bool editable,
                            const QStringList &items)
{
    auto *l = new QLabel(label, rule);
    l->move(KLabelLeft + KColumnPitch * column, 8);
    l->installEventFilter(this);
    auto *combo = new QComboBox(rule);
    combo->setEditable(editable);
    combo->addItems(items);
    combo->setGeometry(KLabelLeft + KComboOffset + KColumnPitch * column, 4, width, 22);
    combo->installEventFilter(this);
    if (combo->lineEdit())
        combo->lineEdit()->installEventFilter(this);
    rule->labels << l;
    rule->combos << combo;
    // Connected after the items are in, so filling the box above reports nothing. Later changes
    // made by code are held back by the two flags.
    connect(combo, &QComboBox::currentTextChanged, this, [this, rule, column] {
        if (loading || inupdate)
            return;
        if (column == 0)
            OnTypeComboChange(rule);
        else
            OnCombosChange(rule);
    });
}

// Builds a row either for existing values or, when values is null, for a fresh default list that
// is also appended to setlist. The boxes do not show existing values yet: Rebuild and ReadRules
// call UpdateCombos afterwards.
TRule *TRulesPanel::AddNewRule(TRuleValueLists *setlist, TRuleValues values)
{
    auto *rule = new TRule(bufferpanel);
    rule->installEventFilter(this);
    rule->setlist = setlist;
    if (values) {
        rule->values = values;
    } else {
        rule->values = std::make_shared<QStringList>(DefaultValues());
        if (setlist)
            setlist->append(rule->values);
    }
    // AddControlsToRule sets texts on boxes that are already connected, which would otherwise copy
    // a half-built row into its values. The old flag is restored because ReadRules calls this with
    // loading already on.
    const bool wasLoading = loading;
    loading = true;
    AddControlsToRule(rule);
    loading = wasLoading;
    FRules << rule;
    LayoutRows();
    rule->show();
    SelectRule(rule);
    // Aims at the middle of the row with half a row as margin, so the whole row scrolls into view:
    // row 3 lies at 90, and 105 plus or minus 15 covers 90 to 120.
    ensureVisible(0, rule->y() + KRowHeight / 2, 0, KRowHeight / 2);
    // During a rebuild the focus stays where it is, for instance in the list of rule sets.
    if (!inupdate && !rule->combos.isEmpty())
        rule->combos.constFirst()->setFocus();
    return rule;
}

// Removes the rows but leaves the value lists of the rule set as they are, so Rebuild can show the
// same rules again.
void TRulesPanel::Clear()
{
    FSelectedRule = nullptr;
    qDeleteAll(FRules);
    FRules.clear();
    LayoutRows();
    emit SelectionChanged();
}

// Replaces the rows with those of another list, or just clears them when setlist is null. The
// existing values are handed to AddNewRule, so nothing is appended to the list while the loop runs
// over it.
void TRulesPanel::Rebuild(TRuleValueLists *setlist)
{
    Clear();
    if (!setlist)
        return;
    inupdate = true;
    for (const TRuleValues &values : std::as_const(*setlist)) {
        TRule *rule = AddNewRule(setlist, values);
        UpdateCombos(rule);
    }
    ApplyTypes();
    inupdate = false;
    // Selected after the flag is off; for an empty list the selection is already null and this
    // does nothing.
    SelectRule(FRules.isEmpty() ? nullptr : FRules.constFirst());
}

// Keeps at most one row highlighted and reports a change so the dialog can enable its delete
// commands. Selecting the current row again returns early and emits nothing.
void TRulesPanel::SelectRule(TRule *rule)
{
    if (FSelectedRule == rule)
        return;
    if (FSelectedRule)
        FSelectedRule->SetSelected(false);
    FSelectedRule = rule;
    if (rule)
        rule->SetSelected(true);
    emit SelectionChanged();
}

void TRulesPanel::DeleteSelectedRule()
{
    TRule *rule = FSelectedRule;
    if (!rule)
        return;
    const int at = int(FRules.indexOf(rule));
    // The shared pointers are compared, not the texts, so of two rules with equal values the one
    // belonging to this row goes.
    if (rule->setlist)
        rule->setlist->removeOne(rule->values);
    FRules.removeAt(at);
    // Must be null before SelectRule below, which would otherwise unmark the removed row.
    FSelectedRule = nullptr;
    // The row is destroyed later from the event loop, since it may still hold the focus or have
    // events under way; hiding it makes it vanish at once.
    rule->deleteLater();
    rule->hide();
    LayoutRows();
    // The row that moved up into the gap is selected, or the new last one: deleting index 2 of
    // three rows leaves two, and min(2, 1) selects index 1.
    if (!FRules.isEmpty())
        SelectRule(FRules.at(qMin(at, int(FRules.size()) - 1)));
    else
        emit SelectionChanged();
}

// Swaps the suggestions and keeps the text. Clearing and refilling would change the current text,
// since a box that was empty selects its first new item, so signals are blocked until the old text
// is back.
void TRulesPanel::SetComboItems(QComboBox *combo, const QStringList &items)
{
    const QString text = combo->currentText();
    const QSignalBlocker blocker(combo);
    combo->clear();
    combo->addItems(items);
    SetComboText(combo, text);
}

void TRulesPanel::SetComboText(QComboBox *combo, const QString &text)
{
    if (combo->isEditable()) {
        // The index goes first because setting it replaces the edit text; a text outside the list
        // gives -1 and is then put back by setEditText.
        combo->setCurrentIndex(int(combo->findText(text)));
        combo->setEditText(text);
    } else {
        // A value the fixed list does not hold leaves the box empty.
        combo->setCurrentIndex(int(combo->findText(text)));
    }
}

// Writes through the shared pointer, so the rule set sees the new values without a further step.
// The order of the boxes becomes the order of the values and must match the field names in
// ReadRules and getRulesinArrayFormat.
void TRulesPanel::CopyCombosToValues(TRule *rule)
{
    if (!rule || !rule->values)
        return;
    QStringList values;
    for (QComboBox *combo : std::as_const(rule->combos))
        values << combo->currentText();
    *rule->values = values;
}

// The opposite of CopyCombosToValues: it shows the stored values without the change handlers
// writing them back. Columns missing from a short list show as empty.
void TRulesPanel::UpdateCombos(TRule *rule)
{
    const bool wasLoading = loading;
    loading = true;
    for (int i = 0; i < rule->combos.size(); ++i)
        SetComboText(rule->combos.at(i), rule->values->value(i));
    loading = wasLoading;
}

// Rows are built for the first type in the list, so those at index 0 already have the right labels
// and suggestions. The others, including a type the list does not hold (index -1), go through the
// type handler. UpdateCombos has to run before this.
void TRulesPanel::ApplyTypes()
{
    for (TRule *rule : std::as_const(FRules)) {
        QComboBox *type = rule->combos.value(0);
        if (type && type->currentIndex() != 0)
            OnTypeComboChange(rule);
    }
}

// A user's edit reaches this with its row selected, because focus entering a box selects the row
// first. Changes in other rows are not copied.
void TRulesPanel::OnCombosChange(TRule *rule)
{
    if (rule == FSelectedRule)
        CopyCombosToValues(rule);
}

void TRulesPanel::OnCombosExit(TRule *, int)
{
}

void TRulesPanel::OnTypeComboChange(TRule *rule)
{
    CopyCombosToValues(rule);
}

void TRulesPanel::AddControlsToRule(TRule *)
{
}

bool TRulesPanel::eventFilter(QObject *watched, QEvent *event)
{
    // The row a control belongs to.
    TRule *rule = nullptr;
    // Walks up from the watched object, so a combo box's line edit finds its row through the box.
    // For the panel itself the result stays null.
    for (QObject *o = watched; o && !rule; o = o->parent())
        rule = qobject_cast<TRule *>(o);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // Clicking the bare row or a label moves the focus to the panel, where the arrow keys then
        // work. The event is not consumed.
        if (rule && (watched == rule || qobject_cast<QLabel *>(watched))) {
            SelectRule(rule);
            setFocus(Qt::MouseFocusReason);
        }
        break;
    case QEvent::FocusIn:
        // Focus on the row itself is left out: the arrow key code below selects a row before it
        // gives it the focus.
        if (rule && watched != rule)
            SelectRule(rule);
        break;
    case QEvent::FocusOut:
        // Leaving column 1 may add a new suggestion. Box and line edit are both checked, as either
        // may be the object that reports the loss of focus.
        if (rule && rule->combos.size() > 1
            && (watched == rule->combos.at(1) || watched == rule->combos.at(1)->lineEdit()))
            OnCombosExit(rule, 1);
        break;
    case QEvent::KeyPress:
        // Keys pressed inside a combo box are left to the box, where Up and Down change its value.
        if (watched == this || watched == rule) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if ((key == Qt::Key_Down || key == Qt::Key_Up) && FSelectedRule) {
                const int at = int(FRules.indexOf(FSelectedRule)) + (key == Qt::Key_Down ? 1 : -1);
                if (at >= 0 && at < FRules.size()) {
                    SelectRule(FRules.at(at));
                    ensureVisible(0, FRules.at(at)->y() + KRowHeight / 2, 0, KRowHeight / 2);
                    FRules.at(at)->setFocus(Qt::OtherFocusReason);
                }
                // The key is also consumed at the first and last row, so the area does not scroll
                // away from the selection.
                return true;
            }
        }
        break;
    default:
        break;
    }
    // The scroll area watches its inner widget through this same function to follow its size, so
    // unhandled events must go on to the base class.
    return QScrollArea::eventFilter(watched, event);
}

// --- roles ------------------------------------------------------------------

TRolesPanel::TRolesPanel(QWidget *parent)
    : TRulesPanel(2, parent)
{
}

// Must agree with the state AddControlsToRule leaves the boxes in. Nothing is copied while a row
// is built, so an untouched new row is saved with these values.
QStringList TRolesPanel::DefaultValues() const
{
    return {QStringLiteral("Role"), QString()};
}

// Returns a reference because OnCombosExit adds to the list; types other than "User" share the
// role list.
QStringList &TRolesPanel::ListFor(const QString &type)
{
    return type == QLatin1String("User") ? availableusers : availableroles;
}

void TRolesPanel::AddControlsToRule(TRule *rule)
{
    AddColumn(rule, 0, QStringLiteral("Type:"), 110, false, {QStringLiteral("Role"), QStringLiteral("User")});
    rule->combos.at(0)->setCurrentIndex(0);
    AddColumn(rule, 1, QStringLiteral("Entity:"), 110, true, availableroles);
    rule->combos.at(1)->setEditText(QString());
}

// The entity text survives the change of type; only the suggestions are exchanged. The copy comes
// last so that it stores the final state of both boxes.
void TRolesPanel::OnTypeComboChange(TRule *rule)
{
    SetComboItems(rule->combos.at(1), ListFor(rule->combos.at(0)->currentText()));
    CopyCombosToValues(rule);
}

// Runs on leaving the box and not on typing, so half-typed names do not enter the list. Names
// already listed return early, which keeps the list free of duplicates.
void TRolesPanel::OnCombosExit(TRule *rule, int column)
{
    const QString type = rule->combos.at(0)->currentText();
    const QString text = rule->combos.at(column)->currentText();
    QStringList &list = ListFor(type);
    if (text.isEmpty() || list.contains(text))
        return;
    // Kept while the dialog is open; every row of that type offers it.
    list << text;
    list.sort();
    for (TRule *other : Rules())
        if (other->combos.at(0)->currentText() == type)
            SetComboItems(other->combos.at(1), list);
}

// --- resources --------------------------------------------------------------

TResourcesPanel::TResourcesPanel(QWidget *parent)
    : TRulesPanel(5, parent)
{
    // Pages are offered by file name without the folder.
    QStringList files;
    GetProjectFilenames(files);
    for (const QString &file : std::as_const(files))
        availablepages << QFileInfo(file).fileName();
    availablepages = Sorted(availablepages);
    GetComponents(QStringLiteral("ActionList"), availableactions);
    availableactions = Sorted(availableactions);
    // Stores each action as "list=action", for instance "ActionList1=Save", so that
    // FillSecondColumn can pick out the actions of one list without reading the property again.
    for (const QString &list : std::as_const(availableactions))
        for (const QString &action : ActionsOf(list))
            actionsforaction << list + QLatin1Char('=') + action;
    GetRegisteredComponents(availablecontrols);
    availablecontrols = Sorted(availablecontrols);
}

QStringList TResourcesPanel::ActionsOf(const QString &actionList)
{
    // The list's "Actions" property: an array of actions, each an array of
    // its properties (its "Name" names it) or just the action's name.
    QString value;
    // A property that is missing or does not parse as an array gives an empty list.
    TOstraStringList items;
    if (!GetComponentProperty(actionList, QStringLiteral("Actions"), value) || !ArrayToStringList(value, items))
        return {};
    QStringList actions;
    for (const TOstraStringList::Line &item : std::as_const(items.Lines)) {
        QString name;
        if (item.Object) {
            for (const TOstraStringList::Line &property : std::as_const(item.Object->Lines))
                if (property.Text.startsWith(QLatin1String("Name=")))
                    name = property.Text.mid(5);
        } else {
            // "0=Save" gives "Save". Without "=" the index is -1, so the text is taken from
            // position 0, that is, whole.
            name = item.Text.mid(item.Text.indexOf(QLatin1Char('=')) + 1);
        }
        if (!name.isEmpty() && !actions.contains(name))
            actions << name;
    }
    return actions;
}

// Five values in column order: type, two values, right and permission. They match the state
// AddControlsToRule sets up, as in the roles panel.
QStringList TResourcesPanel::DefaultValues() const
{
    return {QStringLiteral("Page"), QString(), QString(), QStringLiteral("Show"), QStringLiteral("Deny")};
}

QStringList *TResourcesPanel::ListFor(const QString &type)
{
    if (type == QLatin1String("Page"))
        return &availablepages;
    if (type == QLatin1String("Action"))
        return &availableactions;
    if (type == QLatin1String("Control"))
        return &availablecontrols;
    return nullptr;  // Custom: the list stays as it was
}

// Builds the row as it looks for type "Page": one value box, and a second one that exists but is
// hidden. Keeping the hidden box holds the columns after it at indexes 3 and 4.
void TResourcesPanel::AddControlsToRule(TRule *rule)
{
    AddColumn(rule, 0, QStringLiteral("Type:"), 110, false,
              {QStringLiteral("Page"), QStringLiteral("Action"), QStringLiteral("Control"), QStringLiteral("Custom")});
    rule->combos.at(0)->setCurrentIndex(0);
    AddColumn(rule, 1, QStringLiteral("Page:"), 110, true, availablepages);
    rule->combos.at(1)->setEditText(QString());
    AddColumn(rule, 2, QString(), 110, true, {});
    rule->combos.at(2)->setVisible(false);
    AddColumn(rule, 3, QStringLiteral("Right:"), 80, true, {QStringLiteral("Show"), QStringLiteral("Execute")});
    rule->combos.at(3)->setCurrentIndex(0);
    AddColumn(rule, 4, QStringLiteral("Permission:"), 80, false, {QStringLiteral("Deny"), QStringLiteral("Allow")});
    rule->combos.at(4)->setCurrentIndex(0);
    // "Permission:" is the long label here; moved from 768 to 758, it has 82 pixels before its box
    // at 840.
    rule->labels.at(4)->move(rule->labels.at(4)->x() - 10, rule->labels.at(4)->y());
}

// Fills the third box from the first value: the actions of that action list, or the components of
// that class. "Page" and "Custom" leave its items as they are. The text in the box is kept by
// SetComboItems.
void TResourcesPanel::FillSecondColumn(TRule *rule)
{
    const QString type = rule->combos.at(0)->currentText();
    const QString first = rule->combos.at(1)->currentText();
    QStringList items;
    if (type == QLatin1String("Action")) {
        for (const QString &pair : std::as_const(actionsforaction)) {
            const int eq = pair.indexOf(QLatin1Char('='));
            if (eq >= 0 && pair.left(eq) == first)
                items << pair.mid(eq + 1);
        }
    } else if (type == QLatin1String("Control")) {
        // This list is refilled for whichever row asked last; the combo boxes hold their own
        // copies of the names.
        controlsforcontrol.clear();
        if (!first.isEmpty())
            GetComponents(first, controlsforcontrol);
        items = controlsforcontrol;
    } else {
        return;
    }
    SetComboItems(rule->combos.at(2), items);
}

// Brings labels, visibility and suggestions into line with the type. The order matters:
// FillSecondColumn reads the second box, so that is refilled first, and the values are copied when
// everything is in place. A hidden third box is copied too, so the row keeps its five values.
void TResourcesPanel::OnTypeComboChange(TRule *rule)
{
    const QString type = rule->combos.at(0)->currentText();
    static const QMap<QString, QPair<QString, QString>> labels = {
        {QStringLiteral("Page"), {QStringLiteral("Page:"), QString()}},
        {QStringLiteral("Action"), {QStringLiteral("ActionList:"), QStringLiteral("Actions:")}},
        {QStringLiteral("Control"), {QStringLiteral("Class:"), QStringLiteral("Name:")}},
        {QStringLiteral("Custom"), {QStringLiteral("Value1:"), QStringLiteral("Value2:")}},
    };
    const auto texts = labels.value(type);
    rule->labels.at(1)->setText(texts.first);
    // The labels are in no layout, so they must be resized by hand to show the new text in full.
    rule->labels.at(1)->adjustSize();
    rule->labels.at(2)->setText(texts.second);
    rule->labels.at(2)->adjustSize();
    rule->combos.at(2)->setVisible(type != QLatin1String("Page") && !type.isEmpty());
    if (QStringList *list = ListFor(type))
        SetComboItems(rule->combos.at(1), *list);
    FillSecondColumn(rule);
    CopyCombosToValues(rule);
}

// The second value's suggestions depend on the first, so they are refreshed before the row is
// stored.
void TResourcesPanel::OnCombosChange(TRule *rule)
{
    if (rule != FSelectedRule)
        return;
    FillSecondColumn(rule);
    CopyCombosToValues(rule);
}

// Adds a typed page, action list or class to the suggestions of its type. "Custom" has no list, so
// its values are not remembered.
void TResourcesPanel::OnCombosExit(TRule *rule, int column)
{
    const QString type = rule->combos.at(0)->currentText();
    const QString text = rule->combos.at(column)->currentText();
    QStringList *list = ListFor(type);
    if (!list || text.isEmpty() || list->contains(text))
        return;
    *list << text;
    list->sort();
    for (TRule *other : Rules())
        if (other->combos.at(0)->currentText() == type)
            SetComboItems(other->combos.at(1), *list);
}

// --- the dialog -------------------------------------------------------------

TfrmACLRulesEditorDlg::TfrmACLRulesEditorDlg(QWidget *owner)
    : QDialog(owner)
{
    setWindowTitle(QStringLiteral("ACL Rules Editor"));
    resize(898, 516);
    setMinimumSize(800, 504);

    // An action's shortcut works only once the action belongs to a widget, hence addAction; the
    // context limits it to this dialog and its children.
    const auto command = [this](const QString &text, const QString &hint, const QKeySequence &shortcut) {
        auto *action = new QAction(text, this);
        action->setToolTip(hint);
        action->setStatusTip(hint);
        if (!shortcut.isEmpty()) {
            action->setShortcut(shortcut);
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        }
        addAction(action);
        return action;
    };
    RuleSetAddCommand = command(QStringLiteral("+"), QStringLiteral("Adds a new rule set"), QKeySequence(Qt::CTRL | Qt::Key_N));
    RuleSetDeleteCommand =
        command(QStringLiteral("-"), QStringLiteral("Delete selected rule set"), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    RuleSetUpCommand =
        command(QStringLiteral("Up"), QStringLiteral("Moves up the selected rule set"), QKeySequence(Qt::CTRL | Qt::Key_Up));
    RuleSetupDownCommand = command(QStringLiteral("Down"), QStringLiteral("Moves down the selected rule set"),
                                   QKeySequence(Qt::CTRL | Qt::Key_Down));
    RoleAddCommand = command(QStringLiteral("+"), QStringLiteral("Adds a new role"), {});
    RoleDeleteCommand = command(QStringLiteral("-"), QStringLiteral("Deletes selected role"), {});
    ResourceAddCommand = command(QStringLiteral("+"), QStringLiteral("Adds a new resource"), {});
    ResourceDeleteCommand = command(QStringLiteral("-"), QStringLiteral("Deletes selected resource"), {});
    InsertRuleCommand = command(QStringLiteral("Insert rule"), QString(), QKeySequence(Qt::Key_Insert));

    // The default action gives the button its text and tool tip, and UpdateCommands can enable or
    // disable the button through it.
    const auto button = [this](QAction *action) {
        auto *b = new QToolButton(this);
        b->setDefaultAction(action);
        return b;
    };

    auto *main = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    lbRuleSets = new QListWidget(this);
    lbRuleSets->setObjectName(QStringLiteral("lbRuleSets"));
    lbRuleSets->setFixedWidth(180);
    left->addWidget(lbRuleSets, 1);
    auto *setButtons = new QHBoxLayout;
    for (QAction *a : {RuleSetAddCommand, RuleSetDeleteCommand, RuleSetUpCommand, RuleSetupDownCommand})
        setButtons->addWidget(button(a));
    setButtons->addStretch();
    left->addLayout(setButtons);
    main->addLayout(left);

    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Enter a name for your rule set:"), this));
    edRulesetName = new QLineEdit(this);
    edRulesetName->setObjectName(QStringLiteral("edRulesetName"));
    right->addWidget(edRulesetName);
    // The two panels with their heads, spaced exactly: each panel 5 pixels
    // below its label, "Resources:" 20 pixels below the roles panel (the
    // head's buttons are no taller than its label).
    auto *rules = new QVBoxLayout;
    rules->setSpacing(0);
    auto *rolesHead = new QHBoxLayout;
    auto *rolesLabel = new QLabel(QStringLiteral("Roles:"), this);
    rolesLabel->setObjectName(QStringLiteral("lbRoles"));
    rolesHead->addWidget(rolesLabel);
    rolesHead->addStretch();
    for (QAction *action : {RoleAddCommand, RoleDeleteCommand}) {
        QToolButton *b = button(action);
        b->setFixedHeight(rolesLabel->sizeHint().height());
        rolesHead->addWidget(b);
    }
    rules->addLayout(rolesHead);
    rules->addSpacing(5);
    roles = new TRolesPanel(this);
    roles->setFixedHeight(94);
    rules->addWidget(roles);
    rules->addSpacing(20);
    auto *resourcesHead = new QHBoxLayout;
    auto *resourcesLabel = new QLabel(QStringLiteral("Resources:"), this);
    resourcesLabel->setObjectName(QStringLiteral("lbResources"));
    resourcesHead->addWidget(resourcesLabel);
    resourcesHead->addStretch();
    for (QAction *action : {ResourceAddCommand, ResourceDeleteCommand}) {
        QToolButton *b = button(action);
        b->setFixedHeight(resourcesLabel->sizeHint().height());
        resourcesHead->addWidget(b);
    }
    rules->addLayout(resourcesHead);
    rules->addSpacing(5);
    resources = new TResourcesPanel(this);
    rules->addWidget(resources, 1);
    right->addLayout(rules, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    bottom->addWidget(btnOK);
    bottom->addWidget(btnCancel);
    right->addLayout(bottom);
    main->addLayout(right, 1);

    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(RuleSetAddCommand, &QAction::triggered, this, [this] { addNewRuleset(); });
    connect(RuleSetDeleteCommand, &QAction::triggered, this, [this] {
        if (QMessageBox::warning(this, windowTitle(), QStringLiteral("Are you sure you want to delete this rule?"),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            == QMessageBox::Yes)
            deleteSelectedRuleset();
    });
    connect(RuleSetUpCommand, &QAction::triggered, this, [this] { MoveRuleSet(-1); });
    connect(RuleSetupDownCommand, &QAction::triggered, this, [this] { MoveRuleSet(1); });
    connect(RoleAddCommand, &QAction::triggered, this, [this] { AddRole(); });
    connect(ResourceAddCommand, &QAction::triggered, this, [this] { AddResource(); });
    connect(RoleDeleteCommand, &QAction::triggered, this, [this] { roles->DeleteSelectedRule(); });
    connect(ResourceDeleteCommand, &QAction::triggered, this, [this] { resources->DeleteSelectedRule(); });
    // Insert has no button and goes by the focus: walking up from a combo box leads through its
    // row to the panel, which decides between role and resource. With the focus elsewhere, such as
    // in the name field, nothing is added.
    connect(InsertRuleCommand, &QAction::triggered, this, [this] {
        QWidget *focus = focusWidget();
        for (QWidget *w = focus; w; w = w->parentWidget()) {
            if (w == roles) {
                AddRole();
                return;
            }
            if (w == resources) {
                AddResource();
                return;
            }
        }
    });
    connect(lbRuleSets, &QListWidget::currentRowChanged, this, &TfrmACLRulesEditorDlg::RuleSetSelected);
    // textEdited reports typing but not setText, so showing a rule set's name in RuleSetSelected
    // does not write back to the list. The item's text is the one place where the name is stored.
    connect(edRulesetName, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (QListWidgetItem *item = lbRuleSets->currentItem())
            item->setText(text);
    });
    connect(roles, &TRulesPanel::SelectionChanged, this, &TfrmACLRulesEditorDlg::UpdateCommands);
    connect(resources, &TRulesPanel::SelectionChanged, this, &TfrmACLRulesEditorDlg::UpdateCommands);
    UpdateCommands();
}

TfrmACLRulesEditorDlg::~TfrmACLRulesEditorDlg()
{
    // The rows go before the rule sets whose lists they point at.
    roles->Clear();
    resources->Clear();
}

// The item carries the address of its rule set, so the two stay together when items are reordered.
// An index outside the list gives null.
TRuleSet *TfrmACLRulesEditorDlg::RuleSetAt(int index) const
{
    QListWidgetItem *item = lbRuleSets->item(index);
    return item ? reinterpret_cast<TRuleSet *>(item->data(KRuleSetRole).value<quintptr>()) : nullptr;
}

// Adds a rule set and makes it current, which rebuilds both panels for it through RuleSetSelected.
// An empty name asks for a generated one and moves the focus to the name field; a given name is
// used as it is, even if it repeats.
TRuleSet *TfrmACLRulesEditorDlg::addNewRuleset(const QString &name)
{
    QString setName = name;
    if (setName.isEmpty()) {
        QStringList names;
        for (int i = 0; i < lbRuleSets->count(); ++i)
            names << lbRuleSets->item(i)->text();
        // Takes the lowest free number: with ACLRule1 and ACLRule3 present the new set becomes
        // ACLRule2.
        int n = 1;
        while (names.contains(QStringLiteral("ACLRule") + QString::number(n)))
            ++n;
        setName = QStringLiteral("ACLRule") + QString::number(n);
    }
    // Each set is allocated on its own, so its address stays valid when the container grows or
    // loses other entries.
    FRuleSets.push_back(std::make_unique<TRuleSet>());
    TRuleSet *set = FRuleSets.back().get();
    auto *item = new QListWidgetItem(setName, lbRuleSets);
    // Stored before the item becomes current, because RuleSetSelected reads it from the signal
    // that follows.
    item->setData(KRuleSetRole, QVariant::fromValue(quintptr(set)));
    lbRuleSets->setCurrentItem(item);
    if (name.isEmpty()) {
        edRulesetName->setFocus();
        edRulesetName->selectAll();
    }
    return set;
}

void TfrmACLRulesEditorDlg::deleteSelectedRuleset()
{
    const int at = lbRuleSets->currentRow();
    if (at < 0)
        return;
    TRuleSet *set = RuleSetAt(at);
    // Taking the item changes the current row. The signal is held back so that RuleSetSelected
    // does not run halfway through; it is called explicitly at the end.
    const QSignalBlocker blocker(lbRuleSets);
    delete lbRuleSets->takeItem(at);
    // The rows hold pointers into this set, so they are cleared before it is erased below.
    if (set == selectedruleset) {
        roles->Clear();
        resources->Clear();
        selectedruleset = nullptr;
    }
    for (auto it = FRuleSets.begin(); it != FRuleSets.end(); ++it)
        if (it->get() == set) {
            FRuleSets.erase(it);
            break;
        }
    // Selects the set that followed, or the new last one: deleting row 2 of three gives min(2, 1)
    // = 1. An empty list gets -1.
    lbRuleSets->setCurrentRow(lbRuleSets->count() == 0 ? -1 : qMin(at, lbRuleSets->count() - 1));
    RuleSetSelected();
}

// Shows the current rule set, or empties the name and both panels when there is none. Besides the
// row change signal, deleteSelectedRuleset calls it directly.
void TfrmACLRulesEditorDlg::RuleSetSelected()
{
    const int at = lbRuleSets->currentRow();
    TRuleSet *set = at >= 0 ? RuleSetAt(at) : nullptr;
    if (!set) {
        edRulesetName->clear();
        selectedruleset = nullptr;
        roles->Clear();
        resources->Clear();
        UpdateCommands();
        return;
    }
    edRulesetName->setText(lbRuleSets->item(at)->text());
    // For the set already shown the rows are left alone, which keeps the selected rule and the
    // focus.
    if (set != selectedruleset) {
        selectedruleset = set;
        roles->Rebuild(&set->roles);
        resources->Rebuild(&set->resources);
    }
    UpdateCommands();
}

// Moves the item and nothing else: saving follows the order of the list widget, so FRuleSets may
// stay in its own order. A move past either end does nothing.
void TfrmACLRulesEditorDlg::MoveRuleSet(int delta)
{
    const int at = lbRuleSets->currentRow();
    const int to = at + delta;
    if (at < 0 || to < 0 || to >= lbRuleSets->count())
        return;
    // Between taking and inserting, another row becomes current for a moment; with signals blocked
    // the panels are not rebuilt for it.
    const QSignalBlocker blocker(lbRuleSets);
    QListWidgetItem *item = lbRuleSets->takeItem(at);
    lbRuleSets->insertItem(to, item);
    lbRuleSets->setCurrentRow(to);
}

TRule *TfrmACLRulesEditorDlg::AddRole()
{
    if (!selectedruleset)
        return nullptr;
    TRule *rule = roles->AddNewRule(&selectedruleset->roles);
    UpdateCommands();
    return rule;
}

TRule *TfrmACLRulesEditorDlg::AddResource()
{
    if (!selectedruleset)
        return nullptr;
    TRule *rule = resources->AddNewRule(&selectedruleset->resources);
    UpdateCommands();
    return rule;
}

// Sets the enabled state of the commands from the current row, the rule set shown and the selected
// row of each panel. It needs both panels, so the constructor calls it last.
void TfrmACLRulesEditorDlg::UpdateCommands()
{
    const bool setSelected = lbRuleSets->currentRow() >= 0;
    RuleSetDeleteCommand->setEnabled(setSelected);
    RuleSetUpCommand->setEnabled(setSelected);
    RuleSetupDownCommand->setEnabled(setSelected);
    RoleAddCommand->setEnabled(selectedruleset != nullptr);
    ResourceAddCommand->setEnabled(selectedruleset != nullptr);
    InsertRuleCommand->setEnabled(selectedruleset != nullptr);
    RoleDeleteCommand->setEnabled(roles->FSelectedRule != nullptr);
    ResourceDeleteCommand->setEnabled(resources->FSelectedRule != nullptr);
}

// Rebuilds the rule sets from the stored array: a list of entries, each mapping a name to an array
// with "Roles" and "Resources". Entries without a nested array are skipped, and a text that yields
// no entries leaves the dialog empty. The last set read ends up selected.
void TfrmACLRulesEditorDlg::ReadRules(const QString &value)
{
    TOstraStringList entries;
    ArrayToStringList(value, entries);
    for (const TOstraStringList::Line &entry : std::as_const(entries.Lines)) {
        if (!entry.Object)
            continue;
        for (const TOstraStringList::Line &setLine : std::as_const(entry.Object->Lines)) {
            const int eq = setLine.Text.indexOf(QLatin1Char('='));
            const QString name = eq < 0 ? setLine.Text : setLine.Text.left(eq);
            // This also makes the new set current, so the panels are empty and belong to it when
            // its rules are added below.
            TRuleSet *set = addNewRuleset(name);
            if (!setLine.Object)
                continue;
            // Fields lists the stored names in the panel's column order; the same order is used
            // for writing in getRulesinArrayFormat.
            const struct
            {
                const char *Key;
                TRulesPanel *Panel;
                TRuleValueLists *List;
                QStringList Fields;
            } parts[] = {
                {"Roles", roles, &set->roles, {QStringLiteral("type"), QStringLiteral("value")}},
                {"Resources", resources, &set->resources,
                 {QStringLiteral("type"), QStringLiteral("value1"), QStringLiteral("value2"), QStringLiteral("right"),
                  QStringLiteral("perm")}},
            };
            for (const auto &part : parts) {
                const QSharedPointer<TOstraStringList> rules = NameObject(*setLine.Object, QLatin1String(part.Key));
                if (!rules)
                    continue;
                part.Panel->inupdate = true;
                part.Panel->loading = true;
                for (const TOstraStringList::Line &ruleLine : std::as_const(rules->Lines)) {
                    if (!ruleLine.Object)
                        continue;
                    // Passing no values makes AddNewRule append a default list to the rule set;
                    // its contents are replaced just below, through the same shared pointer.
                    TRule *rule = part.Panel->AddNewRule(part.List);
                    QStringList values;
                    for (const QString &field : part.Fields)
                        values << NameValue(*ruleLine.Object, field);
                    *rule->values = values;
                    part.Panel->UpdateCombos(rule);
                }
                part.Panel->loading = false;
                // Run once the stored texts are in the boxes, so that rows of another type get
                // their labels and suggestions. It still runs under inupdate, which holds back the
                // change handlers.
                part.Panel->ApplyTypes();
                part.Panel->inupdate = false;
            }
        }
    }
    UpdateCommands();
}

QString TfrmACLRulesEditorDlg::getRulesinArrayFormat() const
{
    static const QStringList roleFields = {QStringLiteral("type"), QStringLiteral("value")};
    static const QStringList resourceFields = {QStringLiteral("type"), QStringLiteral("value1"),
                                               QStringLiteral("value2"), QStringLiteral("right"),
                                               QStringLiteral("perm")};
    // Pairs the values with the field names by position and writes missing ones as empty. A role
    // row with "Role" and "admin" becomes the lines "type=Role" and "value=admin", and from those
    // one keyed array.
    const auto rulesArray = [](const TRuleValueLists &list, const QStringList &fields) {
        QStringList entries;
        for (const TRuleValues &values : list) {
            QStringList lines;
            for (int i = 0; i < fields.size(); ++i)
                lines << fields.at(i) + QLatin1Char('=') + values->value(i);
            entries << KeyedArray(lines);
        }
        return IndexedArray(entries);
    };
    QStringList entries;
    // Goes by the list widget, which holds the user's order and the edited names. Each set gets an
    // array of its own with its name as the single key, so two sets of the same name are both
    // kept.
    for (int i = 0; i < lbRuleSets->count(); ++i) {
        const TRuleSet *set = RuleSetAt(i);
        const QString setArray = ArrayOfKeys({QStringLiteral("Roles"), QStringLiteral("Resources")},
                                             {rulesArray(set->roles, roleFields),
                                              rulesArray(set->resources, resourceFields)});
        entries << ArrayOfKeys({lbRuleSets->item(i)->text()}, {setArray});
    }
    return IndexedArray(entries);
}

// --- the property editor ----------------------------------------------------

QString TACLRulesPropertyEditor::getDisplayText()
{
    return QStringLiteral("(array)");
}

TOstraPropertyEditorStyles TACLRulesPropertyEditor::getStyle()
{
    return 0;
}

bool TACLRulesPropertyEditor::Execute(const QString &value, QString &newValue)
{
    // On Cancel the caller finds the old text here, together with false.
    newValue = value;
    auto dialog = std::make_unique<TfrmACLRulesEditorDlg>();
    dialog->ReadRules(value);
    if (dialog->exec() != QDialog::Accepted)
        return false;
    // The boxes were copied into the rule sets as they changed, so no final transfer from the
    // panels is needed.
    newValue = dialog->getRulesinArrayFormat();
    return true;
}

const TOstraPropertyEditorClass &ACLRulesPropertyEditorClass()
{
    // Static, so the address RegisterACLRulesEditor hands over stays valid until the program ends.
    static const TOstraPropertyEditorClass editorClass{
    QStringLiteral("TACLRulesPropertyEditor"), [](QObject *owner) { return new TACLRulesPropertyEditor(owner); }};
    return editorClass;
}

void RegisterACLRulesEditor()
{
    RegisterPropertyEditor(QStringLiteral("ZACL"), QStringLiteral("Rules"), &ACLRulesPropertyEditorClass());
}
