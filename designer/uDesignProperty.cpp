/*
 * Builds property and event rows from the name and value lines of design components, and reads,
 * lists and writes the value behind a row. GetDesignComponentProperties is the entry: it turns the
 * first selected component's lines into rows and gathers dotted names into group rows, which
 * GetProperties expands. A row keeps a line number rather than a copy of the text, so its reads go
 * to the component's current list. Typed values, check box clicks, dialogs and value cycling all
 * end in SetValue, which checks the value, applies it to the selection through setOn and records
 * property changes for undo.
 */
#include "designer/uDesignProperty.h"

#include "designer/uDesignComponent.h"
#include "designer/uDesignForm.h"
#include "designer/uDesignServices.h"
#include "designer/uDesignerCommands.h"
#include "designer/uFormDesigner.h"
#include "designer/uPHPComponent.h"
#include "designer/uPHPPageModule.h"
#include "designer/uStoredValue.h"
#include "editor/uCodeEditor.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "platform/StringList.h"
#include "plugins/ostratools/Ostraintf.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uModules.h"
#include "services/uCommon.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QUndoStack>

#include <memory>

namespace {

// Gives the address of the component's own list, not a copy, so rows see later changes to it. A
// null component gives null, and kinds other than the two event kinds fall to the properties.
TStringList *listOfKind(TDesignComponent *component, TPropertyKind kind)
{
    if (!component)
        return nullptr;
    switch (kind) {
    case pkEvent: return &component->Events();
    case pkJSEvent: return &component->JSEvents();
    default: return &component->Properties();
    }
}

// The kind the filter asks for: the last of property, event, JavaScript
// event that it holds.
TPropertyKind kindOfFilter(TPropertyKinds kinds)
{
    // One call lists rows of a single kind, so the order of these tests decides: a filter holding
    // both pkProperty and pkEvent yields events.
    if (kinds & pkJSEvent)
        return pkJSEvent;
    if (kinds & pkEvent)
        return pkEvent;
    return pkProperty;
}

// Only the first dot counts: "Font.Color" gives "Font", "A.B.C" gives "A", and a name without a
// dot gives an empty string, which means no group.
QString groupOf(const QString &name)
{
    const int dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.left(dot);
}

// A descendant counts too: the name may be the component's own class or an entry of its Parents.
bool isOfClass(TDesignComponent *component, const QString &className)
{
    return component->DesignClassName() == className || component->Parents().IndexOf(className) >= 0;
}

// The component's own list wins, and only without one is the personality asked by class and
// property name. Null means that neither has an entry, so callers must test it before counting
// lines.
TPHPPersonality::TValueList valueListOf(TDesignComponent *component, const QString &propertyName)
{
    if (!component)
        return nullptr;
    if (TPHPPersonality::TValueList own = component->OwnValueList(propertyName))
        return own;
    TPHPPersonality *php = PHPPersonality();
    if (!php)
        return nullptr;
    return php->FindPropertyEntry(component, component->DesignClassName(), propertyName);
}

// Such an entry has two lines, just as a real list of two choices may have. The name of its first
// line tells them apart, and callers use this test so as not to offer its lines as values.
bool isEditorEntry(const TPHPPersonality::TValueList &list)
{
    return list && list->Count() == 2 && list->Names(0) == QLatin1String("editor");
}

// The returned pointer owns the editor and deletes it, although the application object is handed
// to Create. A missing class or a missing Create function gives null, so callers test the result.
std::unique_ptr<TOstraPropertyEditor> createEditor(const TOstraPropertyEditorClass *editorClass)
{
    if (!editorClass || !editorClass->Create)
        return nullptr;
    return std::unique_ptr<TOstraPropertyEditor>(editorClass->Create(QCoreApplication::instance()));
}

// Makes the row for a line: a reference row for a reference property.
TPropertyRow makeRow(TDesignComponent *component, const QList<TDesignComponent *> &selection, TPropertyKind kind,
                     int line)
{
    // The component must not be null and the line must lie within its list, since neither is
    // tested here; the enumeration loop guarantees both.
    TStringList *list = listOfKind(component, kind);
    if (kind == pkProperty && TDesignProperty::IsReferenceList(component, list->Names(line)))
        return std::make_shared<TDesignReferenceProperty>(component, selection, kind, line);
    return std::make_shared<TDesignProperty>(component, selection, kind, line);
}

}  // namespace

// ---- Creation ------------------------------------------------------------------------------

TDesignProperty::TDesignProperty(TDesignComponent *component, const QList<TDesignComponent *> &selection,
                                 TPropertyKind kind, int line, const QString &groupName)
    : FComponent(component), FKind(kind), FLine(line), FGroupName(groupName)
{
    // The selection is held in guarded pointers, so a component deleted during the row's life
    // reads as null and is skipped. SetValue writes to FSelection alone, so an empty selection is
    // filled with the component itself; otherwise an edit of the row would change nothing.
    for (TDesignComponent *selected : selection)
        FSelection.append(selected);
    if (FSelection.isEmpty() && component)
        FSelection.append(component);
}

TDesignProperty::~TDesignProperty() = default;

TDesignComponent *TDesignProperty::Component() const
{
    return FComponent.data();
}

// A value list of exactly one line is a source of choices rather than a choice. Password
// properties are left out even if they have such a list. An entry of the form Class::method passes
// this test as well; GetValues tells the two apart.
bool TDesignProperty::IsReferenceList(TDesignComponent *component, const QString &propertyName)
{
    const TPHPPersonality::TValueList list = valueListOf(component, propertyName);
    if (!list || list->Count() != 1)
        return false;
    TPHPPersonality *php = PHPPersonality();
    return !(php && php->IsPasswordProperty(component, propertyName));
}

TStringList *TDesignProperty::boundList() const
{
    return listOfKind(FComponent.data(), FKind);
}

// The full name as the line holds it, with any group prefix, which is the key for defaults,
// editors and value lists. GetName gives the shortened one for display. A line past the end of the
// list gives an empty name.
QString TDesignProperty::LineName() const
{
    if (IsGroup())
        return FGroupName;
    TStringList *list = boundList();
    return list && FLine < list->Count() ? list->Names(FLine) : QString();
}

// ---- Name and value ------------------------------------------------------------------------

QString TDesignProperty::GetName() const
{
    if (!FComponent)
        return QString();
    if (IsGroup())
        return FGroupName;
    // With the group "Font", mid(5) drops four letters and the dot, so "Font.Color" shows as
    // "Color". Only members of a group are cut to 255 characters.
    const QString name = LineName();
    // A member of a group shows its name after the group's.
    if (!FGroupName.isEmpty())
        return name.mid(FGroupName.size() + 1).left(255);
    return name;
}

QString TDesignProperty::GetValue() const
{
    TStringList *list = boundList();
    if (!list || IsGroup() || FLine >= list->Count())
        return QString();
    // The row shows and edits the text, not the line's held form.
    const QString value = FKind == pkProperty ? FromStoredValue(list->ValueFromIndex(FLine)) : list->ValueFromIndex(FLine);
    // An empty Boolean reads as "false", which gives the check box a definite state: a click on it
    // then sets "true".
    if (value.isEmpty() && isBoolean())
        return QStringLiteral("false");
    return value;
}

QString TDesignProperty::DisplayValue() const
{
    const QString value = GetValue();
    // The mask has one bullet for each character of the value. It must come before the editor's
    // display text and the plain value below, or the password could show in the grid.
    if (IsPassword())
        return QString(value.size(), QChar(0x2022));
    if (FKind == pkProperty && !IsGroup() && PluginEditorClass()) {
        QString display;
        int style = 0;
        // The personality may supply a display text for a property with a registered editor. If it
        // leaves the text empty, the value itself is shown.
        if (TPHPPersonality *php = PHPPersonality())
            php->GetNativePropertyEditor(FComponent.data(), LineName(), display, style);
        if (!display.isEmpty())
            return display;
    }
    // One line in the grid: a line break shows as a pilcrow.
    return QString(value).replace(QLatin1Char('\n'), QChar(0x00B6));
}

bool TDesignProperty::IsPassword() const
{
    if (!FComponent || FKind != pkProperty || IsGroup())
        return false;
    TPHPPersonality *php = PHPPersonality();
    return php && php->IsPasswordProperty(FComponent.data(), LineName());
}

// Groups, events and properties without a recorded default count as default.
bool TDesignProperty::GetIsDefault() const
{
    if (!FComponent || IsGroup() || FKind != pkProperty)
        return true;
    const TStringList &defaults = FComponent->Defaults();
    const int index = defaults.IndexOfName(LineName());
    if (defaults.Count() == 0 || index < 0)
        return true;
    // GetValue returns decoded text, so the default is decoded too; compared in its stored form, a
    // value could differ from its own default.
    return FromStoredValue(defaults.ValueFromIndex(index)) == GetValue();
}

bool TDesignProperty::isBoolean() const
{
    return FComponent && FKind == pkProperty && !IsGroup()
        && DesignServices().IsBooleanProperty(FComponent.data(), LineName());
}

// The closed set of choices that SetValue enforces. It is empty where other rules apply: for
// registered editors, Booleans and passwords, and for lists of one line, whose entry only names
// where choices come from. Text typed into such a row is therefore not matched against a list.
QStringList TDesignProperty::enumeration() const
{
    if (!FComponent || FKind != pkProperty || IsGroup() || FComponent->IsDestroying() || PluginEditorClass()
        || isBoolean() || IsPassword())
        return {};
    const TPHPPersonality::TValueList list = valueListOf(FComponent.data(), LineName());
    if (!list || list->Count() < 2 || isEditorEntry(list))
        return {};
    return list->ToStringList();
}

// The recorded default decides, and the current value only when there is none, so the kind of the
// property does not hang on what was last entered. A default of "0" makes it a number; "1.5" or an
// empty text does not. Only rows edited as plain text qualify.
bool TDesignProperty::isNumber() const
{
    if (!FComponent || FKind != pkProperty || IsGroup() || EditorKind() != TPropertyEditorKind::Text)
        return false;
    const TStringList &defaults = FComponent->Defaults();
    const int index = defaults.IndexOfName(LineName());
    const QString sample = index >= 0 ? defaults.ValueFromIndex(index) : GetValue();
    bool number = false;
    sample.trimmed().toLongLong(&number);
    return number;
}

// ---- Editors -------------------------------------------------------------------------------

const TOstraPropertyEditorClass *TDesignProperty::PluginEditorClass() const
{
    TPHPPersonality *php = PHPPersonality();
    // A component being destroyed gets no editor, and neither do events and groups. The callers
    // rely on this null and do not repeat all the tests.
    if (!php || !FComponent || FKind != pkProperty || IsGroup() || FComponent->IsDestroying())
        return nullptr;
    return php->NativeEditorClass(FComponent.data(), LineName());
}

TPropertyEditorKind TDesignProperty::EditorKind() const
{
    if (!FComponent || IsGroup())
        return TPropertyEditorKind::Text;
    if (FKind != pkProperty)
        return TPropertyEditorKind::List;
    if (FComponent->IsDestroying())
        return TPropertyEditorKind::Text;
    // A registered editor wins over a value list.
    if (const TOstraPropertyEditorClass *editorClass = PluginEditorClass()) {
        // The style can only be asked of an instance, so one is made for the question and deleted
        // on leaving the branch. With psValueList the row drops down a list; without it, or if no
        // editor could be made, it counts as a dialog.
        std::unique_ptr<TOstraPropertyEditor> editor = createEditor(editorClass);
        if (editor && (editor->getStyle() & psValueList))
            return TPropertyEditorKind::List;
        return TPropertyEditorKind::Dialog;
    }
    const TPHPPersonality::TValueList list = valueListOf(FComponent.data(), LineName());
    // Passwords stay plain text rows even when they have a value list, so no list is dropped down
    // for them.
    if (!list || isEditorEntry(list) || IsPassword())
        return TPropertyEditorKind::Text;
    if (isBoolean())
        return TPropertyEditorKind::Boolean;
    return TPropertyEditorKind::List;
}

// Made on first use and kept, since the drawing methods ask for it again and again. The flag is
// separate from the pointer so that a property without an editor is looked up once, not on each
// paint. Once the component is gone the result is null, though the editor is still held.
TOstraPropertyEditor *TDesignProperty::pluginEditor() const
{
    if (!FPluginEditorMade) {
        FPluginEditorMade = true;
        FPluginEditor = createEditor(PluginEditorClass());
    }
    return FComponent ? FPluginEditor.get() : nullptr;
}

int TDesignProperty::GetStatusWidth() const
{
    if (isBoolean())
        return 16;
    TOstraPropertyEditor *editor = pluginEditor();
    // A negative width from an editor counts as 0, so it cannot shift the value text to the left.
    return editor ? std::max(0, editor->GetStatusWidth(GetValue())) : 0;
}

void TDesignProperty::DrawStatus(QPainter &painter, const QRect &rect) const
{
    // The grid draws a Boolean's check box itself.
    if (isBoolean())
        return;
    if (TOstraPropertyEditor *editor = pluginEditor())
        editor->DrawStatus(&painter, rect, GetValue());
}

bool TDesignProperty::ListDrawValue(const QString &value, QPainter &painter, const QRect &rect, bool selected) const
{
    TOstraPropertyEditor *editor = pluginEditor();
    // False tells the caller that nothing was drawn and that it must paint the list entry itself.
    if (!editor)
        return false;
    editor->ListDrawValue(value, &painter, rect, selected);
    return true;
}

// ---- Values --------------------------------------------------------------------------------

QStringList TDesignProperty::GetValues() const
{
    if (!FComponent || IsGroup())
        return {};
    // An event row offers the methods of the component's page, so an existing handler can be
    // picked. A component that is no TPHPComponent, or has no source module, offers none.
    if (FKind != pkProperty) {
        auto *php = qobject_cast<TPHPComponent *>(FComponent.data());
        TPHPPageModule *page = php ? php->GetSourceModule() : nullptr;
        return page ? page->EventMethods() : QStringList();
    }
    if (const TOstraPropertyEditorClass *editorClass = PluginEditorClass()) {
        QStringList values;
        if (std::unique_ptr<TOstraPropertyEditor> editor = createEditor(editorClass))
            editor->getValues(values);
        return values;
    }
    const TPHPPersonality::TValueList list = valueListOf(FComponent.data(), LineName());
    if (!list || isEditorEntry(list) || IsPassword())
        return {};
    // A single entry says where to look: text with "::" is run as a method of matching components,
    // and other text is a class name whose components are listed.
    if (list->Count() == 1) {
        const QString entry = list->Strings(0);
        if (entry.contains(QLatin1String("::")))
            return methodValues(entry);
        return referenceValues(entry.trimmed());
    }
    return list->ToStringList();
}

// Besides listing names, this links the property of each selected component, so asking for the
// values has a side effect. FComponent must be alive, which GetValues has tested.
QStringList TDesignProperty::referenceValues(const QString &className) const
{
    QStringList values;
    TDesignForm *form = FComponent->Owner();
    if (!form)
        return values;
    for (TDesignComponent *component : form->Components())
        if (isOfClass(component, className))
            values << component->Name();
    // Later renames of the named component follow into the property.
    for (const QPointer<TDesignComponent> &selected : FSelection)
        if (selected)
            AddLinkedProperty(selected.data(), LineName());
    // The components of the pages this page includes, by page and name.
    auto *php = qobject_cast<TPHPComponent *>(FComponent.data());
    TPHPPageModule *page = php ? php->GetSourceModule() : nullptr;
    if (!page)
        return values;
    // The page itself is skipped, as its components are already listed by bare name. Those of
    // other pages carry their form's name to keep equal names apart: Button1 on Form2 is listed as
    // "Form2.Button1".
    for (int i = 0; i < page->FIncludedFiles.Count(); ++i) {
        auto *other = qobject_cast<TPHPPageModule *>(page->FIncludedFiles.Objects(i).value<QObject *>());
        if (!other || other == page || !other->FDesignForm)
            continue;
        for (TDesignComponent *component : other->FDesignForm->Components())
            if (isOfClass(component, className))
                values << other->FDesignForm->Name() + QLatin1Char('.') + component->Name();
    }
    return values;
}

QStringList TDesignProperty::methodValues(const QString &entry) const
{
    // Splits at the first "::" and skips both colons: "Table::fields" gives the class "Table" and
    // the method "fields".
    const int split = entry.indexOf(QLatin1String("::"));
    const QString className = entry.left(split).trimmed();
    const QString method = entry.mid(split + 2).trimmed();
    TPHPPersonality *php = PHPPersonality();
    TDesignForm *form = FComponent->Owner();
    // Only a method name goes into the script.
    if (!php || !form || !IsValidComponentName(method))
        return {};
    QStringList lines{QStringLiteral("<?php")};
    QString folder;
    for (TDesignComponent *component : form->Components()) {
        auto *source = qobject_cast<TPHPComponent *>(component);
        if (!source || !isOfClass(component, className))
            continue;
        if (folder.isEmpty())
            folder = QFileInfo(source->GetSourceModule() ? source->GetSourceModule()->GetFileName() : QString())
                         .absolutePath();
        // The creation script must come first, because the lines after it use the PHP variable
        // named after the component. The output may be a single array of plain values or of
        // arrays, from which the Name entry is printed, one to a line.
        lines << source->GetCreationScript(true, false)
              // A method of that name is called; otherwise the name is
              // read as a property of the component.
              << QStringLiteral("$output=method_exists($%1, '%2') ? $%1->%2() : $%1->%2;")
                     .arg(component->Name(), method)
              << QStringLiteral("if (is_array($output)) {")
              << QStringLiteral("    foreach ($output as $k => $v) {")
              << QStringLiteral("        if (is_array($v)) echo $v['Name'].\"\\n\";")
              << QStringLiteral("        else echo $v.\"\\n\";")
              << QStringLiteral("    }")
              << QStringLiteral("}");
    }
    // Only the opening tag is there, so no component matched and the engine need not start.
    if (lines.size() == 1)
        return {};
    lines << QStringLiteral("?>");
    // The script lies in the folder of the page's source, so that relative includes are looked up
    // there. If that folder is unknown or does not exist, the temporary folder takes its place.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::tempPath();
    QTemporaryFile script(folder + QStringLiteral("/valuesXXXXXX.php"));
    if (!script.open())
        return {};
    script.write(lines.join(QLatin1Char('\n')).toUtf8());
    // Closing writes the text out so the engine can read it. QTemporaryFile removes the file only
    // when it is destroyed, so the object must stay in scope until ExecuteScript returns.
    script.close();
    php->FScriptErrors.clear();
    const QString output = php->ExecuteScript(script.fileName(), TPHPComponent::RenderTimeLimit);
    QStringList values;
    for (const QString &line : output.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            values << line.trimmed();
    return values;
}

// ---- Setting -------------------------------------------------------------------------------

QString TDesignProperty::placeholderRefusal() const
{
    // One placeholder in the selection refuses the edit for all of it. An empty string means there
    // is no objection.
    for (const QPointer<TDesignComponent> &target : FSelection)
        if (target && target->IsPlaceholder())
            return QStringLiteral("%1 is of the class %2, which the component library does not have: its values stay "
                                  "as its form file gives them.")
                .arg(target->Name(), target->DesignClassName());
    return QString();
}

bool TDesignProperty::readOnlyDesign() const
{
    // One read-only form among the targets is enough to refuse, so a mixed selection is not
    // changed in part. The row's own component is tested as well, since it need not be in the
    // selection.
    for (const QPointer<TDesignComponent> &target : FSelection)
        if (target && target->PageForm() && target->PageForm()->IsReadOnly())
            return true;
    return FComponent && FComponent->PageForm() && FComponent->PageForm()->IsReadOnly();
}

// Writes the value to one component and returns an empty string on success or the message of the
// failure. Events are only stored; properties are also rendered, and exceptions from either step
// become the returned text.
QString TDesignProperty::setOn(TDesignComponent *target, const QString &value)
{
    const QString name = LineName();
    if (FKind == pkEvent) {
        SetDesignComponentEvent(target, name, value);
        return QString();
    }
    if (FKind == pkJSEvent) {
        SetDesignComponentJSEvent(target, name, value);
        return QString();
    }
    // The render that follows reads the property under edit. It runs the
    // engine (events run meanwhile), so the component is guarded.
    struct TUnderEdit
    {
        // The destructor clears the mark on every way out, exceptions included. The guarded
        // pointer turns null if an event during the render deletes the component, and the clearing
        // is then skipped.
        QPointer<TDesignComponent> component;
        ~TUnderEdit()
        {
            if (component)
                component->SetPropertyUnderEdit(QString());
        }
    } underEdit{target};
    target->SetPropertyUnderEdit(name);
    try {
        target->SetPropertyValue(name, value);
        target->Render();
    } catch (const ESilentException &e) {
        return e.Message();
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    }
    return QString();
}

// An empty result means success, any other is the message to show. The checks on the value come
// before the first write, so a value refused by them leaves every component as it was. A refusal
// from setOn can come midway, after earlier components have changed.
QString TDesignProperty::SetValue(const QString &value)
{
    if (!FComponent || IsGroup())
        return QString();
    if (readOnlyDesign())
        return TDesignForm::ReadOnlyMessage();
    if (const QString kept = placeholderRefusal(); !kept.isEmpty())
        return kept;
    if (FKind == pkProperty && isNumber()) {
        bool number = false;
        // Surrounding spaces are allowed, but "12px" is refused, and so is a number too large for
        // 64 bits. Reading into the wide type lets the range check below see numbers that would
        // not fit an int.
        const qlonglong read = value.trimmed().toLongLong(&number);
        if (!number)
            return QStringLiteral("'%1' is not a valid integer value").arg(value);
        // Place and size within what the design surface draws: a number
        // past them would be read as 0 (the component vanishes) or cut.
        const QString name = LineName();
        const bool size = SamePropertyName(name, QLatin1String("Width")) || SamePropertyName(name, QLatin1String("Height"));
        const bool place = SamePropertyName(name, QLatin1String("Left")) || SamePropertyName(name, QLatin1String("Top"));
        // A size starts at 0 while a place may be negative, so -1 is refused for Width and
        // accepted for Left. Other numeric properties have no range here.
        const qlonglong least = size ? 0 : -kDesignExtent;
        if ((size || place) && (read < least || read > kDesignExtent))
            return QStringLiteral("'%1' is not a valid integer value for %2: it must be from %3 to %4")
                .arg(value, name)
                .arg(least)
                .arg(kDesignExtent);
    }
    // A row with a list of values takes one of them (as the list spells it).
    QString chosen = value;
    if (const QStringList values = enumeration(); !values.isEmpty()) {
        // The typed text is escaped and anchored, so it must match a whole entry literally, in any
        // case. "alnone" finds "alNone" and that spelling is stored, while "al" alone finds
        // nothing.
        const qsizetype at = values.indexOf(QRegularExpression(
            QRegularExpression::anchoredPattern(QRegularExpression::escape(value.trimmed())),
            QRegularExpression::CaseInsensitiveOption));
        if (at < 0)
            return QStringLiteral("'%1' is not a valid value for %2").arg(value, LineName());
        chosen = values.at(at);
    }
    const QString handler = value.trimmed();
    QString oldHandler;
    if (FKind != pkProperty) {
        // An empty name passes, since that is how an event is unbound.
        if (!handler.isEmpty() && !IsValidComponentName(handler))
            return QStringLiteral("'%1' is not a valid method name").arg(handler);
        // Read before the loop below overwrites it, as the rename at the end needs the old name.
        oldHandler = GetValue().trimmed();
    }
    // A property set here is a step of the designer's undo history, with
    // the bounds it gives the page's components (an Align, a size).
    // Each component renders (the engine runs, and events with it): the
    // form and its designer are guarded across.
    QList<TPropertyChange> changes;
    QPointer<TFormDesigner> designer;
    const QPointer<TDesignForm> form = FComponent->PageForm();
    // Must be taken before the first write; recorded later, it would already hold the new bounds
    // and the undo step would miss the move.
    const QHash<quint64, QRect> boundsBefore = RecordDesignBounds(form);
    // Runs after the loop and also on a refusal midway, so the components already changed can
    // still be undone. Without changes no step is pushed. Bounds are added only while the designer
    // still shows this form.
    auto pushChanges = [&changes, &designer, &form, &boundsBefore, this] {
        if (designer && form && !changes.isEmpty())
            designer->UndoStack()->push(
                new TPropertyCommand(designer, changes, QCoreApplication::translate("TDesignProperty", "Change %1").arg(LineName()),
                                     form == designer->Form() ? DesignBoundsChanges(form, boundsBefore)
                                                              : QList<TBoundsChange>()));
    };
    for (const QPointer<TDesignComponent> &target : std::as_const(FSelection)) {
        if (!target)
            continue;
        // Taken before the render, which may delete the target. The undo step records this number
        // rather than a pointer.
        const quint64 id = target->DesignId();
        // The undo step sets texts again, as this change does.
        const QString before = FKind == pkProperty ? target->PropertyText(LineName()) : QString();
        const QString refusal = setOn(target.data(), FKind == pkProperty ? chosen : handler);
        if (!refusal.isEmpty()) {
            pushChanges();
            return refusal;
        }
        // Events add nothing to the undo step, and after the render the target or its form may be
        // gone, so both are tested again.
        if (FKind != pkProperty || !target || !form)
            continue;
        const QString after = target->PropertyText(LineName());
        // Setting a value that is already there adds no change, so such an edit leaves the undo
        // history alone.
        if (after != before) {
            changes.append({id, LineName(), before, after});
            if (!designer)
                designer = TFormDesigner::Of(target->PageForm());
        }
    }
    pushChanges();
    // A handler renamed in the grid is renamed in the page's code, unless
    // the new name is a method that exists already (then it is bound).
    if (FKind != pkProperty && !oldHandler.isEmpty() && !handler.isEmpty() && oldHandler != handler) {
        auto *php = qobject_cast<TPHPComponent *>(FComponent.data());
        TPHPPageModule *page = php ? php->GetSourceModule() : nullptr;
        TPHPPersonality *personality = PHPPersonality();
        if (page && personality && page->FEditor) {
            const QStringList methods = page->EventMethods();
            if (methods.contains(oldHandler) && !methods.contains(handler))
                personality->RenameEventHandler(page->GetFileName(), page->FEditor, php->GetFormName(), oldHandler,
                                                handler);
        }
    }
    return QString();
}

QString TDesignProperty::StatusClick()
{
    if (!isBoolean())
        return QString();
    // Keeps the spelling in use: "1" and "0" turn into each other, "True" gives "false", and any
    // other text gives "true".
    const QString value = GetValue().toLower();
    if (value == QLatin1String("1"))
        return SetValue(QStringLiteral("0"));
    if (value == QLatin1String("0"))
        return SetValue(QStringLiteral("1"));
    return SetValue(value == QLatin1String("true") ? QStringLiteral("false") : QStringLiteral("true"));
}

// ---- Editing -------------------------------------------------------------------------------

QString TDesignProperty::createEventHandler()
{
    auto *php = qobject_cast<TPHPComponent *>(FComponent.data());
    QString handler = GetValue().trimmed();
    // An event already bound keeps its handler name. An empty one is named and bound first, so
    // that a refusal returns before any code is written.
    if (handler.isEmpty()) {
        QString event = LineName();
        // JavaScript events may carry their "js" prefix (jsOnClick).
        if (FKind == pkJSEvent && event.startsWith(QLatin1String("js")))
            event = event.mid(2);
        // Button1 + OnClick gives Button1Click; a JavaScript event
        // Button1JSClick.
        handler = FComponent->Name() + (FKind == pkJSEvent ? QStringLiteral("JS") : QString()) + event.mid(2);
        if (const QString refusal = SetValue(handler); !refusal.isEmpty())
            return refusal;
    }
    // Only a TPHPComponent can be asked to create the method; for others the binding is the whole
    // result.
    if (!php)
        return QString();
    // The body of a JavaScript handler leaves PHP, holds the script between its markers and enters
    // PHP again, because it is put inside a PHP method.
    if (FKind == pkJSEvent)
        php->CreateEventHandler(handler, QStringLiteral("?>\n//begin js\n\n//end\n<?php"));
    else
        php->CreateEventHandler(handler);
    return QString();
}

QString TDesignProperty::runPluginEditor()
{
    // A fresh editor serves this one run, apart from the cached one that draws the row.
    std::unique_ptr<TOstraPropertyEditor> editor = createEditor(PluginEditorClass());
    if (!editor)
        return QString();
    TIDEIntf *hub = ExistingIDEIntf();
    TModule *active = hub ? hub->GetActiveModule() : nullptr;
    // A page never saved has no folder yet (its name is only proposed): the
    // editors then keep paths whole rather than relative to a folder the
    // page may never be saved in.
    editor->SetScriptFilename(active && !active->FIsNew ? active->GetFileName() : QString());
    QString newValue;
    bool store = false;
    try {
        store = editor->Execute(GetValue(), newValue);
    } catch (const std::exception &e) {
        // A failure inside the plugin becomes a message here, so no exception from Execute reaches
        // the caller of Edit.
        return QStringLiteral("The property editor failed: %1").arg(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        return QStringLiteral("The property editor failed");
    }
    // Execute tells whether newValue is to be kept. It then goes through SetValue and meets the
    // same checks and undo handling as typed text; otherwise the property stays as it was.
    return store ? SetValue(newValue) : QString();
}

QString TDesignProperty::Edit()
{
    if (!FComponent || IsGroup())
        return QString();
    if (FKind != pkProperty)
        return createEventHandler();
    // Nothing to edit in a dialog whose value the design cannot take.
    if (readOnlyDesign())
        return TDesignForm::ReadOnlyMessage();
    if (const QString kept = placeholderRefusal(); !kept.isEmpty())
        return kept;
    if (EditorKind() == TPropertyEditorKind::Dialog && PluginEditorClass())
        return runPluginEditor();
    const QStringList values = GetValues();
    if (values.isEmpty())
        return QString();
    const int current = values.indexOf(GetValue());
    // Steps to the next value and wraps: of three values, index 0 leads to 1 and index 2 back to
    // 0. A current value missing from the list has index -1 and leads to the first.
    const int next = current < 0 || current + 1 >= values.size() ? 0 : current + 1;
    return SetValue(values.at(next));
}

// ---- Groups --------------------------------------------------------------------------------

TPropertyRows TDesignProperty::GetProperties() const
{
    // The member rows are made anew on each call from the line numbers gathered by AddMember.
    // Selected components deleted since then are dropped.
    TPropertyRows rows;
    if (!FComponent || !IsGroup())
        return rows;
    QList<TDesignComponent *> selection;
    for (const QPointer<TDesignComponent> &selected : FSelection)
        if (selected)
            selection << selected.data();
    TStringList *list = boundList();
    for (int line : FMembers) {
        // The list may have become shorter since the group was built, so a line past its end is
        // skipped.
        if (line >= list->Count())
            continue;
        const QString name = list->Names(line);
        TPropertyRow row;
        // The same choice as in makeRow, but the group name is passed on so that GetName can drop
        // the prefix.
        if (IsReferenceList(FComponent.data(), name))
            row = std::make_shared<TDesignReferenceProperty>(FComponent.data(), selection, pkProperty, line,
                                                             FGroupName);
        else
            row = std::make_shared<TDesignProperty>(FComponent.data(), selection, pkProperty, line, FGroupName);
        rows << row;
    }
    return rows;
}

// ---- References ----------------------------------------------------------------------------

TDesignComponent *TDesignReferenceProperty::GetComponentReference() const
{
    // The value is looked up by name in the form that owns the component. An empty value, a
    // property that is no reference or a component without a form gives null.
    const QString value = GetValue();
    TDesignComponent *component = Component();
    if (!component || value.isEmpty() || !IsReferenceList(component, LineName()))
        return nullptr;
    TDesignForm *form = component->Owner();
    return form ? form->FindComponent(value) : nullptr;
}

QObject *TDesignReferenceProperty::ReferencedObject() const
{
    return GetComponentReference();
}

// ---- Enumeration ---------------------------------------------------------------------------

bool GetDesignComponentProperties(const QList<QObject *> &selection, TPropertyKinds kinds, TPropertyRows &rows)
{
    // The first object sets which lines are listed. If it is no design component the result is
    // false and rows stays untouched; true may still come with no rows added.
    TDesignComponent *first = selection.isEmpty() ? nullptr : GetDesignComponent(selection.first());
    if (!first)
        return false;
    QList<TDesignComponent *> components;
    for (QObject *object : selection)
        if (TDesignComponent *component = GetDesignComponent(object); component && !components.contains(component))
            components << component;
    const TPropertyKind kind = kindOfFilter(kinds);
    TStringList *source = listOfKind(first, kind);
    std::shared_ptr<TDesignProperty> group;
    for (int line = 0; line < source->Count(); ++line) {
        const QString name = source->Names(line);
        if (name.isEmpty())
            continue;
        // With several components only the lines found in each of them become rows. Name is left
        // out, since one edit would give the same name to them all.
        if (components.size() > 1) {
            if (name == QLatin1String("Name"))
                continue;
            bool shared = true;
            for (int i = 1; i < components.size() && shared; ++i)
                shared = listOfKind(components.at(i), kind)->IndexOfName(name) >= 0;
            if (!shared)
                continue;
        }
        const QString groupName = groupOf(name);
        // A plain line ends the open group, so only neighbouring lines are gathered: Font.Color,
        // Font.Size, Left gives a Font row with two members and then Left, while a Font line after
        // Left would open a second Font row. Events are never grouped.
        if (groupName.isEmpty() || kind != pkProperty) {
            group.reset();
            rows << makeRow(first, components, kind, line);
            continue;
        }
        if (group && group->LineName() == groupName) {
            group->AddMember(line);
            continue;
        }
        // The group has no line of its own, hence -1; its members' lines are added to it one by
        // one.
        group = std::make_shared<TDesignProperty>(first, components, kind, -1, groupName);
        group->AddMember(line);
        rows << group;
    }
    return true;
}

void RegisterDesignPropertyProvider()
{
    // The flag outlives the call, so calling this again does not register the provider a second
    // time.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterPropertyProvider(&GetDesignComponentProperties);
}
