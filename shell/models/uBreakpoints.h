#pragma once
// Source breakpoints: one list for the whole IDE (BreakpointManager()).
// The editor gutter and the source modules add, toggle and move them and
// show them as editor marks (200000 + n); the list is a table model, one
// row per breakpoint, that the Breakpoint List shows and edits;
// the debugger sends them to each new session and keeps running sessions up
// to date through the debugger link; a project's desktop file stores them
// in its [Breakpoints] section:
//
//   Count=<n>
//   Breakpoint<i>='<file>',<line>,'<condition>',<pass count>,'<group>',<1|0>
//
// (text fields quoted with doubled inner quotes, uQuotedFields). It lives in
// the shell because the source modules (shell), the debugger and the
// project's desktop file (two upper subsystems that may not include each
// other) all reach the same list.
//
// File names compare with SameFileName (case-sensitive here). Lines count
// from 1. Everything runs on the main thread.

#include "shell/hub/uHubLinks.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class TBreakpointManager;
class TIniFile;
class TModule;
class TSourceModule;

// What every caller gives to add a breakpoint, whatever order its own
// arguments came in.
struct TBreakpointArgs
{
    QString FileName;
    int Line = 1;
    QString Condition;
    int PassCount = 0;
    QString Group;
};

class TBreakpoint
{
public:
    TBreakpoint(const TBreakpoint &) = delete;
    TBreakpoint &operator=(const TBreakpoint &) = delete;

    QString FileName() const { return FFileName; }
    int LineNumber() const { return FLineNumber; }
    QString Condition() const { return FCondition; }
    int PassCount() const { return FPassCount; }
    QString Group() const { return FGroup; }
    bool Enabled() const { return FEnabled; }
    // The id of the breakpoint's mark in the editor that shows it; 0 when
    // not shown.
    int MarkId() const { return FMarkId; }
    // The source module whose editor shows the breakpoint (not owned).
    TSourceModule *Module() const;
    TBreakpointManager *Manager() const { return FManager; }

    // Each setter does nothing for an unchanged value (the file name is
    // always stored).
    void SetFileName(const QString &fileName);
    // Moves the mark when the breakpoint is shown.
    void SetLineNumber(int line);
    // The mark's look follows; the debugger is told.
    void SetEnabled(bool enabled);
    // The mark's hint follows; the debugger is told.
    void SetCondition(const QString &condition);
    void SetPassCount(int passCount);
    void SetGroup(const QString &group);
    void SetMarkId(int id);
    void SetModule(TSourceModule *module);
    // The line as the editor moved the mark, without moving it again.
    void LineMovedTo(int line);

    // "Condition: ...", "Action: Break", "Group: ...", "Pass Count: ..."
    // joined by CR LF.
    QString GetHintText() const;
    void UpdateEditorHint();
    void UpdateEditorMark();
    // The desktop line with the file as it is to be stored.
    QString ToIniString(const QString &storedFileName) const;
    QString ToIniString() const { return ToIniString(FFileName); }

private:
    friend class TBreakpointManager;
    explicit TBreakpoint(TBreakpointManager *manager) : FManager(manager) {}
    ~TBreakpoint();

    TBreakpointManager *FManager;
    QString FFileName;
    QString FCondition;
    int FPassCount = 0;
    QString FGroup;
    bool FEnabled = true;
    int FMarkId = 0;
    int FLineNumber = 1;
    QPointer<TSourceModule> FModule;
};

// What the debugger is told about breakpoints while a session runs. The
// debugger provides it (TBreakpointManager::SetDebuggerLink); without it
// nothing is sent.
class TBreakpointDebuggerLink
{
public:
    virtual ~TBreakpointDebuggerLink() = default;
    virtual void AddBreakpoint(TBreakpoint *breakpoint) = 0;
    virtual void UpdateBreakpoint(TBreakpoint *breakpoint) = 0;
    // Errors are the link's to ignore.
    virtual void RemoveBreakpoint(TBreakpoint *breakpoint) = 0;
};

// The breakpoint list, and the table model of it: rows in list order;
// columns file (name only; the full name as tool tip; its check box is the
// enabled state), line, condition, action, pass count, group. Rows come and
// go with the breakpoints; a setter that changes a breakpoint changes its
// row.
class TBreakpointManager : public QAbstractTableModel, public TBreakpointLink
{
    Q_OBJECT
public:
    enum TColumn { ColFile, ColLine, ColCondition, ColAction, ColPassCount, ColGroup, ColumnCount };

    explicit TBreakpointManager(QObject *owner = nullptr);
    ~TBreakpointManager() override;

    // ---- QAbstractTableModel
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // The file column's check box enables and disables the breakpoint.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    // The breakpoint of a row (of any column's index); null outside the list.
    TBreakpoint *BreakpointAt(const QModelIndex &index) const;

    int Count() const { return int(FBreakpoints.size()); }
    TBreakpoint *GetBreakpoint(int index) const { return FBreakpoints.value(index); }
    int IndexOf(const TBreakpoint *breakpoint) const;
    const QList<TBreakpoint *> &Breakpoints() const { return FBreakpoints; }

    // A new enabled breakpoint at the end of the list; sent to a running
    // session.
    TBreakpoint *AddBreakpoint(const TBreakpointArgs &args);
    // Deletes the breakpoint at the file and line (through its editor), or
    // adds one there; the new breakpoint, null when one was deleted.
    TBreakpoint *ToggleBreakpoint(const QString &fileName, int line);
    // The first breakpoint at that line of that file.
    TBreakpoint *FindBreakpoint(const QString &fileName, int line) const;
    // Through the editor, a breakpoint shown in a module loses only its
    // mark, and the mark's removal deletes the breakpoint; otherwise the
    // breakpoint leaves the list and is freed (and removed from a running
    // session).
    void DeleteBreakpoint(TBreakpoint *breakpoint, bool throughEditor);
    void DeleteAll();
    // Every breakpoint of the group (ignoring case), every breakpoint when
    // the group is empty.
    void SetGroupEnabled(bool enabled, const QString &group = QString());
    void EnableGroup(const QString &group = QString()) { SetGroupEnabled(true, group); }
    void DisableGroup(const QString &group = QString()) { SetGroupEnabled(false, group); }
    // The distinct non-empty group names (without regard to case, as
    // enabling them goes), sorted the same way.
    QStringList GetGroups() const;
    // Re-applies the look of every breakpoint's mark (of one editor's
    // marks when an editor is given).
    void UpdateEditorMarks(QObject *editor = nullptr);

    // The one temporary breakpoint of Run to Cursor, set to the file and
    // line: not in the list, never shown in an editor, kept by the manager.
    TBreakpoint *RunToCursorBreakpoint(const QString &fileName, int line);

    void SetDebuggerLink(TBreakpointDebuggerLink *link) { FDebugger = link; }
    TBreakpointDebuggerLink *DebuggerLink() const { return FDebugger; }

    // storedName gives the name a file is stored under (relative to its
    // project); without it full names are written.
    void SaveToIni(TIniFile &ini, const std::function<QString(const QString &fileName)> &storedName = {}) const;
    // Deletes every breakpoint, then reads the section; a relative file is
    // expanded against projectFolder ("\" counts as a separator). An entry
    // whose line is not a number of 1 or more is left out.
    void LoadFromIni(const TIniFile &ini, const QString &projectFolder = QString());

    // ---- TBreakpointLink (the source modules through the hub)
    void AttachModule(TSourceModule *module) override;
    void DetachModule(TModule *module) override;
    void RenameFile(const QString &oldName, const QString &newName) override;
    TBreakpoint *ToggleBreakpoint(TSourceModule *module, const TBreakpointArgs &args) override;

signals:
    // After every addition and deletion, after Delete All and after a load
    // (a breakpoint's own changes come as dataChanged of its row).
    void Changed();

private:
    friend class TBreakpoint;
    // dataChanged for the breakpoint's row; nothing for one outside the list.
    void rowChanged(const TBreakpoint *breakpoint);
    QIcon markIcon(bool enabled) const;

    QList<TBreakpoint *> FBreakpoints;
    TBreakpoint *FRunToCursor = nullptr;
    TBreakpointDebuggerLink *FDebugger = nullptr;
    mutable QIcon FEnabledIcon;
    mutable QIcon FDisabledIcon;
};

// The breakpoint list of the IDE, made on first use.
TBreakpointManager &BreakpointManager();
