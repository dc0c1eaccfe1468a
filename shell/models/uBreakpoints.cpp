/*
 * Keeps the IDE's breakpoints in one list and carries their changes to the table rows, the editor
 * marks and the debugger link. A setter stores the new value before passing it on, so whoever is
 * told reads the new state. The editor is reached only while a breakpoint has both a module and a
 * mark id, and attaching or detaching a module turns that path on or off. The manager alone
 * creates and frees breakpoints, so a pointer held elsewhere is good only until the next deletion
 * or load.
 */
#include "shell/models/uBreakpoints.h"

#include "editor/uCodeEditor.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uQuotedFields.h"
#include "shell/hub/uSourceModule.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>

#include <algorithm>

namespace {

const QString Section = QStringLiteral("Breakpoints");

// Takes what follows the last separator of either kind. For "src\main.pas" the two searches give
// -1 and 3, so the text from 4 on, "main.pas", is returned; with no separator, -1 + 1 keeps the
// whole name.
QString fileOnly(const QString &path)
{
    return path.mid(std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1);
}

// Null unless the breakpoint has a module, a non-zero mark id and a live editor, so callers can
// test this one pointer before they touch a mark.
TCodeEditor *editorOf(const TBreakpoint *breakpoint)
{
    TSourceModule *module = breakpoint->Module();
    return module && breakpoint->MarkId() != 0 ? module->FEditor.data() : nullptr;
}

}  // namespace

// ---- TBreakpoint ------------------------------------------------------------------

TBreakpoint::~TBreakpoint()
{
    // The destructor body runs while the fields are still intact, so the link can read file and
    // line during the call. It must not keep the pointer afterwards.
    if (FManager && FManager->FDebugger)
        FManager->FDebugger->RemoveBreakpoint(this);
}

// FModule is a QPointer, so this turns null by itself once the module object is destroyed.
TSourceModule *TBreakpoint::Module() const
{
    return FModule.data();
}

void TBreakpoint::SetFileName(const QString &fileName)
{
    // Compared before the assignment; afterwards the two names would always be equal and the row
    // would never be signalled.
    const bool changed = fileName != FFileName;
    FFileName = fileName;
    if (changed && FManager)
        FManager->rowChanged(this);
}

void TBreakpoint::SetLineNumber(int line)
{
    if (line == FLineNumber)
        return;
    FLineNumber = line;
    if (FManager)
        FManager->rowChanged(this);
    // The new line is already stored here, so if the editor reports the same line back through
    // LineMovedTo, that call finds nothing to change and ends.
    if (TCodeEditor *editor = editorOf(this))
        editor->MoveBreakpointMark(FMarkId, line);
}

// Leaves out the editor call of SetLineNumber: the mark is already at the new line, and moving it
// again would echo the editor's own change.
void TBreakpoint::LineMovedTo(int line)
{
    if (line == FLineNumber)
        return;
    FLineNumber = line;
    if (FManager)
        FManager->rowChanged(this);
}

void TBreakpoint::SetEnabled(bool enabled)
{
    if (enabled == FEnabled)
        return;
    FEnabled = enabled;
    if (FManager)
        FManager->rowChanged(this);
    // Only a breakpoint on show has a mark to restyle; the debugger call below does not depend on
    // that and goes out for hidden ones too.
    if (TCodeEditor *editor = editorOf(this))
        editor->SetBreakpointMarkEnabled(FMarkId, enabled);
    if (FManager && FManager->FDebugger)
        FManager->FDebugger->UpdateBreakpoint(this);
}

void TBreakpoint::SetCondition(const QString &condition)
{
    if (condition == FCondition)
        return;
    FCondition = condition;
    if (FManager)
        FManager->rowChanged(this);
    // The hint text contains the condition, so it is built again after FCondition has changed.
    UpdateEditorHint();
    if (FManager && FManager->FDebugger)
        FManager->FDebugger->UpdateBreakpoint(this);
}

void TBreakpoint::SetPassCount(int passCount)
{
    if (passCount == FPassCount)
        return;
    FPassCount = passCount;
    if (FManager)
        FManager->rowChanged(this);
    UpdateEditorHint();
    if (FManager && FManager->FDebugger)
        FManager->FDebugger->UpdateBreakpoint(this);
}

void TBreakpoint::SetGroup(const QString &group)
{
    if (group == FGroup)
        return;
    FGroup = group;
    if (FManager)
        FManager->rowChanged(this);
    UpdateEditorHint();
}

// Pushes the hint to the new mark, which needs the module to be known: call SetModule first when
// showing a breakpoint. With id 0 there is no editor to reach and nothing is sent.
void TBreakpoint::SetMarkId(int id)
{
    if (id == FMarkId)
        return;
    FMarkId = id;
    UpdateEditorHint();
}

// Stores the link only; neither row, mark nor debugger hears of it.
void TBreakpoint::SetModule(TSourceModule *module)
{
    FModule = module;
}

QString TBreakpoint::GetHintText() const
{
    return QStringList{QStringLiteral("Condition: ") + FCondition, QStringLiteral("Action: Break"),
                       QStringLiteral("Group: ") + FGroup, QStringLiteral("Pass Count: ") + QString::number(FPassCount)}
        .join(QStringLiteral("\r\n"));
}

void TBreakpoint::UpdateEditorHint()
{
    if (TCodeEditor *editor = editorOf(this))
        editor->SetBreakpointMarkHint(FMarkId, GetHintText());
}

void TBreakpoint::UpdateEditorMark()
{
    if (TCodeEditor *editor = editorOf(this))
        editor->SetBreakpointMarkStyle(FMarkId, FEnabled);
}

QString TBreakpoint::ToIniString(const QString &storedFileName) const
{
    return QuoteField(storedFileName) + QLatin1Char(',') + QString::number(FLineNumber) + QLatin1Char(',')
           + QuoteField(FCondition) + QLatin1Char(',') + QString::number(FPassCount) + QLatin1Char(',')
           + QuoteField(FGroup) + QLatin1Char(',') + (FEnabled ? QLatin1Char('1') : QLatin1Char('0'));
}

// ---- TBreakpointManager -----------------------------------------------------------

TBreakpointManager::TBreakpointManager(QObject *owner) : QAbstractTableModel(owner) {}

TBreakpointManager::~TBreakpointManager()
{
    // The debugger may be gone already: nothing is sent while the list goes.
    FDebugger = nullptr;
    // The deletes walk a copy while the member list is already empty, so a lookup made during them
    // cannot find a freed breakpoint.
    const QList<TBreakpoint *> breakpoints = FBreakpoints;
    FBreakpoints.clear();
    for (TBreakpoint *breakpoint : breakpoints)
        delete breakpoint;
    delete FRunToCursor;
}

// Writes the fields directly, so no UpdateBreakpoint goes out; the caller passes the result to the
// debugger. Each call reuses the same object, so a pointer from an earlier call then describes the
// new place.
TBreakpoint *TBreakpointManager::RunToCursorBreakpoint(const QString &fileName, int line)
{
    if (!FRunToCursor)
        FRunToCursor = new TBreakpoint(this);
    FRunToCursor->FFileName = fileName;
    FRunToCursor->FLineNumber = line;
    FRunToCursor->FEnabled = true;
    return FRunToCursor;
}

// Compares addresses without reading the object, so it can be asked about a breakpoint that may
// just have been freed. Gives -1 for one outside the list; the cast is needed because the list
// holds non-const pointers.
int TBreakpointManager::IndexOf(const TBreakpoint *breakpoint) const
{
    return int(FBreakpoints.indexOf(const_cast<TBreakpoint *>(breakpoint)));
}

void TBreakpointManager::rowChanged(const TBreakpoint *breakpoint)
{
    // The Run to Cursor breakpoint is in no row and gets -1 here. For the others the whole row is
    // signalled, since the enabled state colours the text of every column.
    const int row = IndexOf(breakpoint);
    if (row >= 0)
        emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

// An index of another model, such as a proxy placed on top, gives null: its row number need not
// match this list.
TBreakpoint *TBreakpointManager::BreakpointAt(const QModelIndex &index) const
{
    return index.isValid() && index.model() == this ? GetBreakpoint(index.row()) : nullptr;
}

// A table has no children, so any valid parent has no rows.
int TBreakpointManager::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : Count();
}

int TBreakpointManager::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QIcon TBreakpointManager::markIcon(bool enabled) const
{
    // Both icons are made together on the first request, so testing one covers both. This needs a
    // running QApplication for the style, and later calls return the cached pair.
    if (FEnabledIcon.isNull()) {
        FEnabledIcon = QApplication::style()->standardIcon(QStyle::SP_DialogNoButton);
        FDisabledIcon = QIcon(FEnabledIcon.pixmap(16, 16, QIcon::Disabled));
    }
    return enabled ? FEnabledIcon : FDisabledIcon;
}

QVariant TBreakpointManager::data(const QModelIndex &index, int role) const
{
    const TBreakpoint *breakpoint = BreakpointAt(index);
    if (!breakpoint)
        return {};
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        case ColFile: return fileOnly(breakpoint->FileName());
        case ColLine: return QString::number(breakpoint->LineNumber());
        case ColCondition: return breakpoint->Condition();
        case ColAction: return QStringLiteral("Break");
        case ColPassCount: return QString::number(breakpoint->PassCount());
        case ColGroup: return breakpoint->Group();
        default: return {};
        }
    case Qt::ToolTipRole:
        return column == ColFile ? QVariant(breakpoint->FileName()) : QVariant();
    case Qt::CheckStateRole:
        return column == ColFile ? QVariant(breakpoint->Enabled() ? Qt::Checked : Qt::Unchecked) : QVariant();
    case Qt::DecorationRole:
        return column == ColFile ? QVariant(markIcon(breakpoint->Enabled())) : QVariant();
    // Applies to every column, so a disabled breakpoint is greyed across its whole row, while tool
    // tip, check box and icon belong to the file column.
    case Qt::ForegroundRole:
        return QApplication::palette().color(breakpoint->Enabled() ? QPalette::Active : QPalette::Disabled,
                                             QPalette::Text);
    default:
        return {};
    }
}

QVariant TBreakpointManager::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers and other roles go to the base class, which numbers rows from 1.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case ColFile: return QStringLiteral("Filename/Address");
    case ColLine: return QStringLiteral("Line/Length");
    case ColCondition: return QStringLiteral("Condition");
    case ColAction: return QStringLiteral("Action");
    case ColPassCount: return QStringLiteral("Pass Count");
    case ColGroup: return QStringLiteral("Group");
    default: return {};
    }
}

Qt::ItemFlags TBreakpointManager::flags(const QModelIndex &index) const
{
    if (!BreakpointAt(index))
        return Qt::NoItemFlags;
    // ItemIsEnabled is set even for a disabled breakpoint; otherwise its box could not be ticked
    // again. The checkable flag covers all columns, but data() supplies a check state for the file
    // column only.
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable;
}

bool TBreakpointManager::setData(const QModelIndex &index, const QVariant &value, int role)
{
    TBreakpoint *breakpoint = BreakpointAt(index);
    if (!breakpoint || role != Qt::CheckStateRole || index.column() != ColFile)
        return false;
    // SetEnabled emits dataChanged through rowChanged, so nothing is emitted here. Any state other
    // than Checked counts as off.
    breakpoint->SetEnabled(value.value<Qt::CheckState>() == Qt::Checked);
    return true;
}

// Does not look for an existing breakpoint at the same place; callers that want only one ask
// FindBreakpoint first. The result has no module or mark until a source module attaches it.
TBreakpoint *TBreakpointManager::AddBreakpoint(const TBreakpointArgs &args)
{
    auto *breakpoint = new TBreakpoint(this);
    // The row is inserted before the values are set, so the setters' dataChanged signals name a
    // row the views already know.
    beginInsertRows(QModelIndex(), Count(), Count());
    FBreakpoints.append(breakpoint);
    endInsertRows();
    breakpoint->SetFileName(args.FileName);
    breakpoint->SetLineNumber(args.Line);
    breakpoint->SetEnabled(true);
    breakpoint->SetCondition(args.Condition);
    breakpoint->SetPassCount(args.PassCount);
    breakpoint->SetGroup(args.Group);
    if (FDebugger)
        FDebugger->AddBreakpoint(breakpoint);
    emit Changed();
    return breakpoint;
}

TBreakpoint *TBreakpointManager::FindBreakpoint(const QString &fileName, int line) const
{
    // The cheap line comparison comes first, so file names are compared only for breakpoints on
    // that line. Of duplicates, the earliest in the list is found.
    for (TBreakpoint *breakpoint : FBreakpoints)
        if (breakpoint->LineNumber() == line && SameFileName(breakpoint->FileName(), fileName))
            return breakpoint;
    return nullptr;
}

TBreakpoint *TBreakpointManager::ToggleBreakpoint(const QString &fileName, int line)
{
    if (TBreakpoint *existing = FindBreakpoint(fileName, line)) {
        DeleteBreakpoint(existing, true);
        return nullptr;
    }
    TBreakpointArgs args;
    args.FileName = fileName;
    args.Line = line;
    return AddBreakpoint(args);
}

void TBreakpointManager::DeleteBreakpoint(TBreakpoint *breakpoint, bool throughEditor)
{
    // Turns away null, the Run to Cursor breakpoint and anything already removed.
    if (!breakpoint || IndexOf(breakpoint) < 0)
        return;
    if (throughEditor) {
        if (TCodeEditor *editor = editorOf(breakpoint)) {
            const int id = breakpoint->MarkId();
            editor->RemoveBreakpointMark(id);
            // The mark's removal deleted the breakpoint (the module's
            // handler); a mark that was already gone did not.
            if (IndexOf(breakpoint) < 0)
                return;
        }
    }
    // Looked up only now, because removing the mark may have run other code that changed the list.
    const int row = IndexOf(breakpoint);
    beginRemoveRows(QModelIndex(), row, row);
    FBreakpoints.removeAt(row);
    endRemoveRows();
    // Freed only after its row is gone, so views never ask for a deleted object. The destructor
    // tells the debugger.
    delete breakpoint;
    emit Changed();
}

void TBreakpointManager::DeleteAll()
{
    // Reads the last entry afresh on each pass, since one deletion may go through the editor's
    // handler instead of the code in DeleteBreakpoint.
    while (!FBreakpoints.isEmpty())
        DeleteBreakpoint(FBreakpoints.last(), true);
    emit Changed();
}

void TBreakpointManager::SetGroupEnabled(bool enabled, const QString &group)
{
    for (int i = Count() - 1; i >= 0; --i) {
        TBreakpoint *breakpoint = FBreakpoints[i];
        // Group "Net" matches "net". Breakpoints already in the wanted state are left alone by
        // SetEnabled, so they cause no signal or debugger call.
        if (group.isEmpty() || breakpoint->Group().compare(group, Qt::CaseInsensitive) == 0)
            breakpoint->SetEnabled(enabled);
    }
}

QStringList TBreakpointManager::GetGroups() const
{
    QStringList groups;
    // The first spelling met is kept: "Net", "net" and "Ui" give "Net" and "Ui".
    for (const TBreakpoint *breakpoint : FBreakpoints)
        if (!breakpoint->Group().isEmpty() && !groups.contains(breakpoint->Group(), Qt::CaseInsensitive))
            groups << breakpoint->Group();
    groups.sort(Qt::CaseInsensitive);
    return groups;
}

void TBreakpointManager::UpdateEditorMarks(QObject *editor)
{
    // Without an editor all breakpoints are visited, and UpdateEditorMark skips those not on show.
    for (TBreakpoint *breakpoint : FBreakpoints)
        if (!editor || editorOf(breakpoint) == editor)
            breakpoint->UpdateEditorMark();
}

void TBreakpointManager::SaveToIni(TIniFile &ini, const std::function<QString(const QString &)> &storedName) const
{
    // No entry of an earlier, longer list may stay beyond the count.
    ini.EraseSection(Section);
    ini.WriteInteger(Section, QStringLiteral("Count"), Count());
    for (int i = 0; i < Count(); ++i) {
        const TBreakpoint *breakpoint = FBreakpoints[i];
        // An empty std::function tests false, so the full name is written then.
        const QString name = storedName ? storedName(breakpoint->FileName()) : breakpoint->FileName();
        ini.WriteString(Section, QStringLiteral("Breakpoint%1").arg(i), breakpoint->ToIniString(name));
    }
}

void TBreakpointManager::LoadFromIni(const TIniFile &ini, const QString &projectFolder)
{
    // Nothing is merged: the old breakpoints go even if the section turns out to be empty.
    DeleteAll();
    // "Count" says how many entries are read; a missing entry among them is
    // skipped. The walk never goes past the last entry the section holds, so
    // a count larger than the file (a hand edit, a damaged file) costs
    // nothing, and a count that is no number of entries at all (negative,
    // missing, not a number) reads every entry there is.
    const QString prefix = QStringLiteral("Breakpoint");
    const int present = ini.NumberedEntriesEnd(Section, prefix);
    bool counted = false;
    const int count = ini.ReadString(Section, QStringLiteral("Count")).trimmed().toInt(&counted);
    // With three entries present, a count of 100 reads 3, a count of 2 reads 2, and a count of -1
    // reads 3.
    const int entries = counted && count >= 0 ? std::min(count, present) : present;
    for (int i = 0; i < entries; ++i) {
        const QString line = ini.ReadString(Section, prefix + QString::number(i));
        if (line.isEmpty())
            continue;
        // Positions 0, 2 and 4 are the texts that ToIniString quotes: file, condition and group.
        const QStringList fields = SplitQuotedFields(line, {0, 2, 4}, 5);
        if (fields.size() < 5)
            continue;
        // Lines count from 1: a line below that (or none) is no place in a
        // file, and the editor would count back from it.
        const int lineNumber = FieldToInt(fields[1], 0);
        if (lineNumber < 1)
            continue;
        TBreakpointArgs args;
        args.FileName = FromStoredPath(fields[0]);
        if (!projectFolder.isEmpty())
            args.FileName = ExpandFileName(args.FileName, projectFolder);
        args.Line = lineNumber;
        args.Condition = fields[2];
        args.PassCount = FieldToInt(fields[3], 0);
        args.Group = fields[4];
        TBreakpoint *breakpoint = AddBreakpoint(args);
        // AddBreakpoint leaves the breakpoint enabled, so only the off state needs setting. A line
        // with just five fields stays enabled; a sixth field other than 1 disables.
        if (fields.size() > 5 && fields[5].trimmed() != QLatin1String("1"))
            breakpoint->SetEnabled(false);
    }
    // The editors open already show the breakpoints of their files.
    if (TIDEIntf *hub = ExistingIDEIntf())
        for (TModule *module : hub->Modules())
            if (auto *source = qobject_cast<TSourceModule *>(module); source && source->FEditor)
                AttachModule(source);
    emit Changed();
}

void TBreakpointManager::AttachModule(TSourceModule *module)
{
    if (!module)
        return;
    // Breakpoints that already belong to a module are passed over; only unattached ones of this
    // file are handed to it.
    for (TBreakpoint *breakpoint : FBreakpoints)
        if (!breakpoint->Module() && SameFileName(breakpoint->FileName(), module->FFileName))
            module->AttachBreakpoint(breakpoint);
}

void TBreakpointManager::DetachModule(TModule *module)
{
    // The test for null matters: breakpoints not on show have a null module and would otherwise
    // match a null argument.
    for (TBreakpoint *breakpoint : FBreakpoints)
        if (module && static_cast<TModule *>(breakpoint->Module()) == module) {
            // Done while module and mark id are still set, since editorOf needs both. With its
            // handlers cleared, a later removal of the mark no longer deletes the breakpoint,
            // which stays in the list for the next AttachModule.
            if (TCodeEditor *editor = editorOf(breakpoint))
                editor->SetBreakpointMarkHandlers(breakpoint->MarkId(), nullptr, {}, {});
            breakpoint->SetModule(nullptr);
            breakpoint->SetMarkId(0);
        }
}

// Only the stored names and their rows change; module and mark stay attached.
void TBreakpointManager::RenameFile(const QString &oldName, const QString &newName)
{
    for (TBreakpoint *breakpoint : FBreakpoints)
        if (SameFileName(breakpoint->FileName(), oldName))
            breakpoint->SetFileName(newName);
}

TBreakpoint *TBreakpointManager::ToggleBreakpoint(TSourceModule *module, const TBreakpointArgs &args)
{
    if (!module)
        return nullptr;
    if (TBreakpoint *existing = FindBreakpoint(module->FFileName, args.Line)) {
        DeleteBreakpoint(existing, true);
        return nullptr;
    }
    TBreakpointArgs own = args;
    // The module's own name replaces whatever file name the caller gave, so the breakpoint matches
    // this module in later lookups.
    own.FileName = module->FFileName;
    TBreakpoint *breakpoint = AddBreakpoint(own);
    module->AttachBreakpoint(breakpoint);
    return breakpoint;
}

TBreakpointManager &BreakpointManager()
{
    // Held by pointer and not deleted at exit, so its destructor does not run after the
    // application object is gone.
    static TBreakpointManager *manager = new TBreakpointManager;
    return *manager;
}
