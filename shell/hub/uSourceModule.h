#pragma once
// TSourceModule: a module for a text file edited in a code editor. It holds
// the file name, the code editor of its Code view and the text buffer that
// all views of the file share, the History view, time stamps for change
// detection, and arms the hub's delay timer after every edit.

#include "shell/hub/uModules.h"

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <functional>

class QStatusBar;
class TBreakpoint;
class TCodeEditor;
struct TBreakpointArgs;
class THistoryFrameIntf;
class TSyntaxTextSource;

// What the Structure window keeps for a node: its code element's place (the
// element's file, empty for the module's own file, and its column and line,
// both from 1) and the editor mark placed for it (0 until one is placed).
struct TStructureNodeData
{
    bool HasElement = false;
    QString FileName;
    int Column = 1;
    int Line = 1;
    int Mark = 0;
};

class TSourceModule : public TModule
{
    Q_OBJECT
public:
    explicit TSourceModule(QWidget *owner = nullptr);
    ~TSourceModule() override;

    // Editor marks of Structure-window nodes: StructureMarkBase + n, the
    // editor's place marks (TMarkKind::Place), apart from bookmarks
    // (90..99), the execution point and highlighted line (998, 999), search
    // hits (1000 + i), error marks (100000 + n) and breakpoints (200000 + n).
    static constexpr int StructureMarkBase = 300000;

    QString FFileName;
    QDateTime FChangeTime;
    QPointer<TCodeEditor> FEditor;
    QDateTime FFileDate;
    // The file's permission bits when it was last loaded or written.
    int FFileAttr = 0;
    // The file's size then, and the name the stamp was taken of (a Save As
    // or a rename gives the module a name whose file it never read).
    qint64 FFileSize = -1;
    QString FStampedFileName;
    // The text buffer; all views of the file share the master's, which owns
    // it.
    TSyntaxTextSource *FTextSource = nullptr;
    THistoryFrameIntf *FHistoryFrame = nullptr;
    int FStructureMarkCount = 0;
    int FBreakpointCount = 0;
    QDateTime FHistoryStamp;
    QDateTime FAnalysedChangeTime;

    // ---- Overrides ----
    int GetImageIndex() override;
    void GetFileLines(const QString &fileName, QStringList &lines) override;
    bool IsChangedOnDisk() override;
    void UpdateFileStamp() override;
    void Reload() override;
    TModule *NewEditWindow() override;
    void RegisterDropTargets() override;
    void UnregisterDropTargets() override;
    void Activated() override;
    void NotebookPageChanged() override;
    void UpdateStatusBar() override;
    QString GetFileName() const override;
    void Rename(const QString &newFileName) override;
    void Save() override;
    void SaveAs() override;
    // Writes the file (after a backup copy). A read-only file is not
    // written: the user is told (unless the editor itself is read-only) and
    // EAbort ends the operation, so nothing counts it as saved. A file
    // (the unit or a companion file) that cannot be written raises
    // ESilentException naming it and why, and the module stays modified.
    void SaveFile() override;
    void RevertTo(const QString &fileName) override;
    bool CanPrint() override;
    void Print() override;
    bool IsModified() override;
    bool IsTextModified() override;
    void LoadFromFile(const QString &fileName) override;
    void QuerySave() override;
    void BeforeDestruction() override;

    // ---- Own virtual operations ----
    // Hooks the editor's events (after removing the hooks of the previous
    // one); null lets go of the editor.
    virtual void SetEditor(TCodeEditor *editor);
    // Tells the project model and the breakpoint list the new name.
    virtual void SetFileName(const QString &fileName);
    virtual void HookEditorEvents();
    virtual void AddHistoryFiles();
    // Runs once per pause in typing (the hub's delay timer); stops the timer.
    virtual void DelayedUpdate();
    // Writes the files that belong to the document besides its own (a
    // page's form files), right after the document's file and before
    // anything counts as saved; raises ESilentException naming a file that
    // cannot be written and why. Nothing by default.
    virtual void WriteCompanionFiles();
    // True when another program wrote the module's file (or a file saved
    // with it) since it was loaded or saved: its time or size differ from
    // the stamp taken then. False for a file never on disk, one that is
    // gone, and a name the module has not read yet.
    virtual bool IsWrittenOnDisk();

    // ---- Other operations ----
    // Marks the text modified (or not) apart from the editor's own edits,
    // for every view of the file: a reverted or renamed file must be written
    // by the next save.
    void SetTextModified(bool modified);
    void CreateHistoryFrame();
    void EditorStateChanged();
    void EditorChange();
    // A click in the editor's gutter: line from 0, x from the gutter's left.
    void GutterClick(int line, Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint point);
    // Toggles the breakpoint at args.Line (from 1) of the module's file; the
    // new breakpoint, or null when one was removed or there is no
    // breakpoint list.
    TBreakpoint *AddBreakpoint(const TBreakpointArgs &args);
    // Shows a breakpoint of the module's file: the module records itself in
    // it and puts its mark into the editor. Removing the mark (deleting its
    // line, or the breakpoint through the editor) deletes the breakpoint;
    // moving it moves the breakpoint's line.
    void AttachBreakpoint(TBreakpoint *breakpoint);
    void GotoStructureNode(TStructureNodeData *nodeData);
    // force: also when the text has not changed since the last refresh
    // (a save writes a new revision and may rename the file).
    void RefreshHistory(bool force = false);
    void SetChangeTime(const QDateTime &time);
    void SetFileDate(const QDateTime &date) { FFileDate = date; }
    void SetFileAttr(int attr) { FFileAttr = attr; }
    void ShowCodeView();

    // The settings key of the file's bookmarks.
    QString BookmarksKey() const;
    // The History view frame of a module (set by the History view's unit;
    // without it the History view stays empty).
    using THistoryFrameFactory = std::function<THistoryFrameIntf *(TSourceModule *module, QWidget *parent)>;
    static void SetHistoryFrameFactory(THistoryFrameFactory factory);

    // Whether a file has the read-only attribute: its owner may not write it
    // (or this process may not).
    static bool IsReadOnlyFile(const QString &fileName);

protected:
    bool FTextModified = false;
    void HandOverTo(TModule *newMaster) override;
    // Unhooks the code editor before the views are freed.
    void DetachViews() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};
