/*
 * Keeps a text file, its editor and its state on disk in step, from loading through editing and
 * saving to closing. The editor's signals reach EditorChange and mouse presses reach GutterClick;
 * an edit moves the change time, which RefreshHistory compares with its own stamp to see whether
 * the History view is stale. Save decides whether and where to write, SaveFile does the writing,
 * and failure or refusal leaves as an exception, so a caller must not go on as if the file were
 * saved. Views of one file share the master's text buffer and modified flag. LoadFromFile and
 * SaveFile take a stamp of the file that later shows whether another program wrote it.
 */
#include "shell/hub/uSourceModule.h"

#include "editor/TextSource.h"
#include "editor/uCodeEditor.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "services/uAbort.h"
#include "services/uCommon.h"
#include "services/uDMLocalization.h"
#include "shell/hub/uEditWindowIntf.h"
#include "shell/models/uBreakpoints.h"
#include "shell/hub/uHubLinks.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uStatusPanels.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLayout>
#include <QMouseEvent>
#include <QStatusBar>

// The Structure window's marks are the editor's place marks.
static_assert(TSourceModule::StructureMarkBase == TCodeEditor::PlaceMarkBase);

namespace {

// The factory lives in a function-local static, so it is constructed on first use and can be set
// during another unit's static initialisation. The reference lets SetHistoryFrameFactory assign
// through it; until then it is empty, which CreateHistoryFrame tests.
TSourceModule::THistoryFrameFactory &historyFrameFactory()
{
    static TSourceModule::THistoryFrameFactory factory;
    return factory;
}

// Arming and cancelling use this one value, so QuerySave cancels the same call that Activated and
// EditorChange start. DelayedUpdate is virtual, so a call through the pointer reaches a derived
// class's override.
TDelayedMethod delayedUpdateMethod()
{
    return static_cast<TDelayedMethod>(&TSourceModule::DelayedUpdate);
}

// Keeps the Project Manager window's tree still while files are saved.
class TProjectUpdateLock
{
public:
    // The link is looked up once and kept, so the EndUpdate goes to the object that got the
    // BeginUpdate, also when an exception such as Abort leaves the save. Locks nest: Save on a new
    // file calls SaveAs, which gives two begins and two ends.
    TProjectUpdateLock()
        : FLink(ExistingIDEIntf() ? ExistingIDEIntf()->ProjectManager() : nullptr)
    {
        if (FLink)
            FLink->BeginUpdate();
    }
    ~TProjectUpdateLock()
    {
        if (FLink)
            FLink->EndUpdate();
    }
    // A copy would call EndUpdate a second time for one BeginUpdate.
    TProjectUpdateLock(const TProjectUpdateLock &) = delete;
    TProjectUpdateLock &operator=(const TProjectUpdateLock &) = delete;

private:
    TProjectManagerLink *FLink;
};

}  // namespace

TSourceModule::TSourceModule(QWidget *owner)
    : TModule(owner)
{
    FTextSource = new TSyntaxTextSource(this);
    FBreakpointCount = 0;
    // The change time was invalid until here, and SetChangeTime moves that invalid value into
    // FHistoryStamp. The two therefore differ, and the first RefreshHistory is not skipped.
    SetChangeTime(QDateTime::currentDateTime());
    FAnalysedChangeTime = QDateTime();
    FStructureMarkCount = 0;
}

TSourceModule::~TSourceModule()
{
    if (!FDestroying) {
        // Deleted without the close step: close quietly (see TModule).
        FCloseQuietly = true;
        // An exception that left a destructor would end the program, so whatever the close step
        // raises stops here.
        try {
            BeforeDestruction();
        } catch (...) {
        }
    }
}

// The base step runs first; if it throws, the editor keeps its hooks and the file is not put on
// the reopen list. With FDestroying already set nothing is done, so the destructor does not repeat
// a close step that has run.
void TSourceModule::BeforeDestruction()
{
    if (FDestroying)
        return;
    TModule::BeforeDestruction();
    SetEditor(nullptr);
    if (Hub())
        Hub()->AddReopenFile(FFileName);
}

void TSourceModule::SetHistoryFrameFactory(THistoryFrameFactory factory)
{
    historyFrameFactory() = std::move(factory);
}

bool TSourceModule::IsReadOnlyFile(const QString &fileName)
{
    const QFileInfo info(fileName);
    // A missing file does not count as read-only, so LoadFromFile leaves the editor writable for
    // such a name.
    if (!info.exists())
        return false;
    return !(info.permissions() & QFileDevice::WriteOwner) || !info.isWritable();
}

QString TSourceModule::BookmarksKey() const
{
    return TCodeEditor::BookmarkRegistryKey(FFileName);
}

// Sets the flag on the master, its source views and this module, whichever of them was called.
// Only clearing touches the editor's own flag; setting relies on FTextModified alone. After
// RevertTo, for example, the editor may report no change, yet IsTextModified gives true and the
// next Save writes.
void TSourceModule::SetTextModified(bool modified)
{
    auto *master = qobject_cast<TSourceModule *>(FMasterView);
    if (!master)
        master = this;
    // Taken before any flag changes, because IsTextModified also reads the flags set below; taken
    // later, it could not show that the tab needs repainting.
    const bool was = IsTextModified();
    master->FTextModified = modified;
    for (TModule *view : master->FViews)
        if (auto *source = qobject_cast<TSourceModule *>(view))
            source->FTextModified = modified;
    FTextModified = modified;
    if (!modified && FEditor)
        FEditor->setModified(false);
    if (was != IsTextModified())
        RepaintTab();
    // The status bar's "Modified" follows at once, not at the next caret
    // move (writing the file may already have cleared the editor's flag).
    if (Hub() && Hub()->GetActiveModule() == this)
        UpdateStatusBar();
}

// ---- Overrides ----------------------------------------------------------------

int TSourceModule::GetImageIndex()
{
    return Hub()->GetFileImageIndex(FFileName);
}

// For another file, or without an editor, the caller's list stays as it was. An empty text gives
// one empty line, and a text ending in a line break gives an empty last line.
void TSourceModule::GetFileLines(const QString &fileName, QStringList &lines)
{
    if (!FEditor || !IsSameFile(fileName, FFileName))
        return;
    QString text = FEditor->text();
    // The pairs must go first: replacing lone CRs first would turn "a\r\nb" into "a\n\nb", three
    // lines instead of two, and shift the line numbers after it.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    lines = text.split(QLatin1Char('\n'));
}

bool TSourceModule::IsChangedOnDisk()
{
    if (FIsNew)
        return false;
    const QFileInfo info(FFileName);
    if (!info.exists())
        return false;
    // Any difference counts, also an older time, as when an earlier copy of the file is put back.
    // Permissions count here but not in IsWrittenOnDisk, where only a rewritten text matters. A
    // size of -1 means none was recorded and is not compared.
    return info.lastModified() != FFileDate || int(info.permissions()) != FFileAttr
           || (FFileSize >= 0 && info.size() != FFileSize);
}

void TSourceModule::UpdateFileStamp()
{
    const QFileInfo info(FFileName);
    // When the file is gone the old stamp is kept, so a file that reappears is still compared with
    // the last one loaded or written.
    if (!info.exists())
        return;
    FFileDate = info.lastModified();
    FFileAttr = int(info.permissions());
    FFileSize = info.size();
    FStampedFileName = FFileName;
}

bool TSourceModule::IsWrittenOnDisk()
{
    // The stamp says something only about the file it was taken of. After SetFileName gives the
    // module another name, the names differ and no overwrite question is asked until
    // UpdateFileStamp runs for the new file.
    if (FIsNew || FStampedFileName.isEmpty() || FStampedFileName != FFileName)
        return false;
    // Only another program's text can be overwritten: a file that is gone
    // or a folder now is no question (the save says why it cannot write).
    const QFileInfo info(FFileName);
    if (!info.isFile())
        return false;
    return info.lastModified() != FFileDate || (FFileSize >= 0 && info.size() != FFileSize);
}

void TSourceModule::Reload()
{
    LoadFromFile(FFileName);
}

// Creates a second module for the same file and turns it into a view of the master. Called on a
// view, it still takes the master's buffer, so all views edit one text. Returns null when the hub
// gives no source module.
TModule *TSourceModule::NewEditWindow()
{
    TIDEIntf *hub = Hub();
    auto *view = qobject_cast<TSourceModule *>(hub->CreateModule(FFileName, ModuleClass<TSourceModule>(), true));
    if (!view)
        return nullptr;
    TSourceModule *master = FMasterView ? static_cast<TSourceModule *>(FMasterView) : this;
    TSyntaxTextSource *shared = master->FTextSource;
    if (view->FEditor && shared)
        view->FEditor->SetTextSource(shared);
    // The view's constructor made a buffer of its own. It is deleted only after the editor was
    // switched to the shared one, as the editor would otherwise be left with a freed buffer. The
    // test keeps the shared buffer itself from being deleted.
    if (view->FTextSource != shared) {
        delete view->FTextSource;
        view->FTextSource = shared;
    }
    if (view->FEditor && FEditor) {
        // Caret and scroll position are copied after the switch, so they apply to the shared text.
        view->FEditor->SetCaretPos(FEditor->CaretPos());
        view->FEditor->SetTopLine(FEditor->TopLine());
        view->FEditor->SetScrollPosX(FEditor->ScrollPosX());
    }
    // The view shows a file that is already on disk when this one is.
    view->FIsNew = FIsNew;
    // The whole stamp is copied, so the view judges changes on disk against the same state as this
    // module.
    view->FFileDate = FFileDate;
    view->FFileAttr = FFileAttr;
    view->FFileSize = FFileSize;
    view->FStampedFileName = FStampedFileName;
    LinkNewView(view);
    return view;
}

// A QObject deletes its children, so without the new parent the buffer would die with the old
// master while other views still show it. A module that only borrows the buffer fails the parent
// test and changes nothing.
void TSourceModule::HandOverTo(TModule *newMaster)
{
    // The new master owns the shared text buffer from now on.
    if (FTextSource && FTextSource->parent() == this)
        FTextSource->setParent(newMaster);
}

void TSourceModule::RegisterDropTargets()
{
    if (FEditor)
        Hub()->RegisterDropTarget(FEditor);
}

void TSourceModule::UnregisterDropTargets()
{
    if (FEditor && Hub())
        Hub()->UnregisterDropTarget(FEditor);
}

void TSourceModule::Activated()
{
    TModule::Activated();
    Hub()->StartDelayedCall(this, delayedUpdateMethod());
    if (FEditor && FEditor->isVisible() && FEditor->isEnabled() && FEditor->focusPolicy() != Qt::NoFocus)
        FEditor->setFocus();
}

void TSourceModule::NotebookPageChanged()
{
    TModule::NotebookPageChanged();
    // Coming back to the History page without an edit in between costs nothing, as RefreshHistory
    // returns when its stamp equals the change time.
    if (!ActiveViewName().isEmpty() && ActiveViewName() == strsHistory)
        RefreshHistory();
}

void TSourceModule::UpdateStatusBar()
{
    TIDEIntf *hub = Hub();
    if (hub->MainEditWindow())
        if (QWidget *macros = hub->MainEditWindow()->MacroToolbar())
            macros->setVisible(true);
    QStatusBar *statusBar = hub->GetStatusBar();
    if (!statusBar)
        return;
    SetStatusPanels(statusBar, {60, 80, 75, 75, 50}, {1});
    if (!ActiveViewName().isEmpty() && ActiveViewName() == strsHistory) {
        if (FHistoryFrame)
            FHistoryFrame->UpdateStatusBar(statusBar);
    } else if (FEditor) {
        TStatusBarPanels panels(statusBar);
        FEditor->UpdateStatusBar(&panels);
    }
}

QString TSourceModule::GetFileName() const
{
    return FFileName;
}

// Moves the file by writing the text under the new name and then removing the old file, so a
// failed save leaves the old one in place. An existing other file is refused before anything
// changes.
void TSourceModule::Rename(const QString &newFileName)
{
    // Both tests are needed: two spellings can name one file, as with "Unit.php" and "unit.php"
    // where case does not count. That file exists already, which must not be refused, and deleting
    // the "old" one would delete what was just written.
    const bool sameFile = IsSameFile(newFileName, FFileName);
    if (!sameFile && QFileInfo::exists(newFileName))
        throw ESilentException(FormatHubText(HubText("IDS_266", "Unable to rename '%s' to '%s'"),
                                             {FFileName, newFileName}));
    const bool differentName = newFileName != FFileName;
    if (!sameFile && differentName)
        QDir().mkpath(ExtractFileDir(newFileName));
    const QString oldName = FFileName;
    try {
        // The name and the file's breakpoints move together.
        SetFileName(newFileName);
        // Without this, Save would skip an unmodified text and no file would exist under the new
        // name.
        SetTextModified(true);
        Save();
    } catch (...) {
        // SetFileName told the breakpoints and the project the new name, so both are told the way
        // back. The module's name, display name and caption are then restored directly, without
        // SetFileName, which would notify them again.
        if (TBreakpointLink *breakpoints = Hub()->Breakpoints())
            breakpoints->RenameFile(newFileName, oldName);
        if (TProjectManagerLink *projects = Hub()->ProjectManager())
            projects->FileRenamed(newFileName, oldName);
        FFileName = oldName;
        FDisplayName = ExtractFileName(oldName);
        SetCaption(FDisplayName);
        throw;
    }
    // The old file goes only when it is another file than the new one.
    if (!sameFile && differentName)
        QFile::remove(oldName);
}

// A new file goes to SaveAs for a name, a modified one is written after the check on disk, and an
// unmodified one is left alone. A No to the question leaves through Abort.
void TSourceModule::Save()
{
    TProjectUpdateLock lock;
    if (FIsNew) {
        SaveAs();
    } else if (IsModified()) {
        // Another program's text on disk is never overwritten unasked: a
        // checkout or an appended line would be lost without a word. No
        // writes nothing; the module stays modified and whatever asked for
        // the save (Save All, a close) stops.
        auto *master = qobject_cast<TSourceModule *>(FMasterView);
        if ((master ? master : this)->IsWrittenOnDisk()) {
            const QString message =
                JoinHubSentences({FormatHubText(HubText("IDS_75", "Module %s's time/date on disk has changed."),
                                                {FFileName}),
                                  QStringLiteral("Saving will overwrite the file on disk. Save anyway?")});
            if (MessageDlg(message, mtWarning, mbYesNo, 0) != mrYes)
                Abort();
        }
        SaveFile();
    }
}

void TSourceModule::SaveAs()
{
    TProjectUpdateLock lock;
    // A new file proposes only its name without a folder, an existing one its full path:
    // "/work/a.php" gives "a.php" while new.
    const QString proposed = FIsNew ? ExtractFileName(FFileName) : FFileName;
    TBasePersonalityLink *base = Hub()->BasePersonality();
    const QString chosen = base ? base->AskSaveFileName(proposed) : QString();
    // Empty covers both a dismissed question and a missing personality link; the name is still
    // unchanged at this point.
    if (chosen.isEmpty())
        Abort();
    // SaveFile writes to FFileName, so the name must be set first.
    SetFileName(chosen);
    SaveFile();
    // The chosen name may have another extension than before, so the syntax is set again from it.
    if (FEditor)
        Hub()->SetEditorSyntax(FEditor, chosen);
}

void TSourceModule::SaveFile()
{
    if (QFileInfo::exists(FFileName) && IsReadOnlyFile(FFileName)) {
        if (!FEditor || !FEditor->isReadOnly())
            MessageDlg(FormatHubText(QStringLiteral("'%s' is a read-only file."), {FFileName}), mtWarning, mbOK, 0);
        // Nothing was written: the module stays modified and whatever asked
        // for the save (a close, Save All) stops here.
        Abort();
    }
    // The backup must come before the write, or it would hold the new text instead of the one
    // being replaced. An exception here leaves the file untouched.
    Hub()->BackupFile(FFileName);
    try {
        if (FEditor) {
            FEditor->SaveToFile(FFileName);
            // The file on disk is the IDE's own text now, also when a
            // companion file fails next: the retry must not take it for
            // another program's.
            TSourceModule::UpdateFileStamp();
        }
        WriteCompanionFiles();
    } catch (...) {
        // Writing the editor's file already cleared its flag: the document
        // is still not saved as a whole, and nothing may close it unasked.
        SetTextModified(true);
        throw;
    }
    SetTextModified(false);
    TModule::SaveFile();
    FIsNew = false;
    RepaintTab();
    // This call is virtual, unlike the qualified one above, so a derived class can stamp its
    // companion files too, now that they are written.
    UpdateFileStamp();
    // Saving does not move the change time, so without force the refresh would be skipped as up to
    // date.
    if (!ActiveViewName().isEmpty() && ActiveViewName() == strsHistory)
        RefreshHistory(true);
}

void TSourceModule::WriteCompanionFiles()
{
}

// Takes over the text of another file, such as an older revision, but keeps FFileName: the next
// save writes that text into the module's own file.
void TSourceModule::RevertTo(const QString &fileName)
{
    if (!FEditor)
        return;
    FEditor->LoadFromFile(fileName);
    // The text differs from the module's file now, whatever the editor's
    // state was before loading.
    SetTextModified(true);
    RepaintTab();
    // Set after loading, because the load can fire textChanged and EditorChange would then put in
    // the current time.
    SetChangeTime(QFileInfo(fileName).lastModified());
}

bool TSourceModule::CanPrint()
{
    return FNotebook && FNotebook->PageIndex() == 0;
}

void TSourceModule::Print()
{
    if (FEditor)
        FEditor->Print(FFileName);
}

// A new file counts as modified before the first keystroke, since its text is not on disk yet.
bool TSourceModule::IsModified()
{
    return IsTextModified() || FIsNew;
}

bool TSourceModule::IsTextModified()
{
    return FTextModified || (FEditor && FEditor->IsModified());
}

// The name is set only after the text was read, so a failing load keeps the old name and stamp.
// Bookmarks and the stamp come after SetFileName because both work from FFileName. Without an
// editor nothing happens, and a new file stays new.
void TSourceModule::LoadFromFile(const QString &fileName)
{
    if (!FEditor)
        return;
    FEditor->LoadFromFile(fileName);
    FEditor->setReadOnly(IsReadOnlyFile(fileName));
    FEditor->ResetLineStates();
    SetTextModified(false);
    SetFileName(fileName);
    FEditor->LoadBookmarks(BookmarksKey());
    if (TBreakpointLink *breakpoints = Hub()->Breakpoints())
        breakpoints->AttachModule(this);
    UpdateFileStamp();
    FIsNew = false;
}

void TSourceModule::QuerySave()
{
    TIDEIntf *hub = Hub();
    // Cancelled first, so that no DelayedUpdate is started for this module while it is being
    // closed.
    if (hub)
        hub->CancelDelayedCall(this, delayedUpdateMethod());
    // If this throws, the close stops here: bookmarks are not stored and the execution point
    // stays. It also runs before the bookmarks are saved because saving a new file can change
    // FFileName, from which their key is made.
    TModule::QuerySave();
    if (FEditor && QFileInfo::exists(FFileName))
        FEditor->SaveBookmarks(BookmarksKey());
    if (TBasePersonalityLink *base = hub ? hub->BasePersonality() : nullptr)
        if (!base->ExecutionPointFile().isEmpty() && IsSameFile(base->ExecutionPointFile(), FFileName))
            base->ClearExecutionPoint();
}

// ---- Own operations -----------------------------------------------------------

void TSourceModule::SetEditor(TCodeEditor *editor)
{
    if (editor == FEditor)
        return;
    // The editor let go of is alive here: its hooks are removed before
    // anything can destroy it.
    if (TCodeEditor *old = FEditor.data()) {
        // The null signal and slot remove every connection from the old editor to this module,
        // including those a derived HookEditorEvents added.
        disconnect(old, nullptr, this, nullptr);
        if (QWidget *viewport = old->viewport())
            viewport->removeEventFilter(this);
    }
    FEditor = editor;
    if (editor)
        HookEditorEvents();
}

void TSourceModule::DetachViews()
{
    SetEditor(nullptr);
}

// The project and the breakpoints are told while FFileName still holds the old name, as they need
// both. A module without a name has no breakpoints to move, so that step is skipped. An unchanged
// name does nothing.
void TSourceModule::SetFileName(const QString &fileName)
{
    if (fileName == FFileName)
        return;
    if (TProjectManagerLink *projects = Hub()->ProjectManager())
        projects->FileRenamed(FFileName, fileName);
    // The breakpoints shown in this editor belong to the file it now shows
    // (a new file saved under its name, Save As).
    if (TBreakpointLink *breakpoints = Hub()->Breakpoints(); breakpoints && !FFileName.isEmpty())
        breakpoints->RenameFile(FFileName, fileName);
    FFileName = fileName;
    FDisplayName = ExtractFileName(fileName);
    SetCaption(FDisplayName);
}

// Calling it again for the same editor is harmless: UniqueConnection refuses a second connection
// and Qt keeps an object only once in the filter list. The filter sits on the viewport because a
// scroll area gets its mouse events there.
void TSourceModule::HookEditorEvents()
{
    if (!FEditor)
        return;
    connect(FEditor, &QsciScintilla::textChanged, this, &TSourceModule::EditorChange, Qt::UniqueConnection);
    connect(FEditor, &QsciScintilla::modificationChanged, this, &TSourceModule::EditorStateChanged,
            Qt::UniqueConnection);
    if (QWidget *viewport = FEditor->viewport())
        viewport->installEventFilter(this);
}

bool TSourceModule::eventFilter(QObject *watched, QEvent *event)
{
    // The type is tested first: the editor's viewport sends events while the
    // editor is being destroyed, when FEditor no longer points at an editor.
    if (event->type() == QEvent::MouseButtonPress && FEditor && watched == FEditor->viewport()) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint point = mouse->position().toPoint();
        // Only the click's height matters: x is fixed at the text's left margin value, so the
        // position found lies in the clicked line wherever in that line the click was. Asking
        // Scintilla also takes scrolling and wrapped lines into account.
        const long position = FEditor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMPOINT,
                                                     static_cast<unsigned long>(FEditor->SendScintilla(
                                                         QsciScintillaBase::SCI_GETMARGINLEFT)),
                                                     static_cast<long>(point.y()));
        const int line = int(FEditor->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
                                                    static_cast<unsigned long>(position)));
        // Called for each press in the viewport, also in the text; GutterClick sorts out by x
        // which ones count.
        GutterClick(line, mouse->button(), mouse->modifiers(), point);
    }
    return TModule::eventFilter(watched, event);
}

void TSourceModule::AddHistoryFiles()
{
    if (FHistoryFrame)
        FHistoryFrame->AddFileName(FFileName);
}

void TSourceModule::DelayedUpdate()
{
    Hub()->StopDelayedCall();
}

// Gives up quietly without a factory, without a History page or when the factory returns null.
// FHistoryFrame then stays null, and RefreshHistory tries again the next time it is not skipped.
void TSourceModule::CreateHistoryFrame()
{
    if (FHistoryFrame || !historyFrameFactory())
        return;
    QWidget *page = FNotebook ? FNotebook->widget(FNotebook->IndexOfPage(strsHistory)) : nullptr;
    if (!page)
        return;
    FHistoryFrame = historyFrameFactory()(this, page);
    if (!FHistoryFrame)
        return;
    QWidget *frame = FHistoryFrame->Widget();
    frame->hide();
    if (page->layout())
        page->layout()->addWidget(frame);
    frame->show();
}

void TSourceModule::EditorStateChanged()
{
    RepaintTab();
}

void TSourceModule::EditorChange()
{
    // Bulk rewrites (refactorings) suspend the editor's change handling.
    if (FDestroying || !FEditor || FEditor->ChangeHandlingSuspended())
        return;
    FEditor->ClearErrorMarks();
    FEditor->update();
    // Every change gets its own time, also two within one millisecond.
    QDateTime now = QDateTime::currentDateTime();
    // SetChangeTime ignores an equal time, so two edits in one millisecond would count as one.
    // With the last change at .500 and the clock still at .500, this edit gets .501 and the next
    // .502. A clock set back is covered the same way.
    if (FChangeTime.isValid() && now <= FChangeTime)
        now = FChangeTime.addMSecs(1);
    SetChangeTime(now);
    Hub()->StartDelayedCall(this, delayedUpdateMethod());
}

void TSourceModule::GutterClick(int line, Qt::MouseButton button, Qt::KeyboardModifiers, QPoint point)
{
    if (button == Qt::LeftButton && point.x() <= 25 && line >= 0) {
        TBreakpointArgs args;
        args.Line = line + 1;
        AddBreakpoint(args);
    }
}

TBreakpoint *TSourceModule::AddBreakpoint(const TBreakpointArgs &args)
{
    if (TBreakpointLink *breakpoints = Hub()->Breakpoints())
        return breakpoints->ToggleBreakpoint(this, args);
    return nullptr;
}

void TSourceModule::AttachBreakpoint(TBreakpoint *breakpoint)
{
    if (!FEditor || !breakpoint)
        return;
    // The counter only grows, so a removed breakpoint's number is not given to a later mark, and
    // the search by mark below cannot hit the wrong breakpoint.
    ++FBreakpointCount;
    const int id = FEditor->AddBreakpointMark(FBreakpointCount, breakpoint->LineNumber());
    breakpoint->SetModule(this);
    breakpoint->SetMarkId(id);
    // The handlers find the breakpoint again by module and mark: it may be
    // gone by the time the editor reports.
    const QPointer<TSourceModule> self(this);
    const QPointer<TBreakpointManager> manager(breakpoint->Manager());
    auto find = [self, manager, id]() -> TBreakpoint * {
        if (!self || !manager)
            return nullptr;
        for (TBreakpoint *candidate : manager->Breakpoints())
            if (candidate->Module() == self && candidate->MarkId() == id)
                return candidate;
        return nullptr;
    };
    FEditor->SetBreakpointMarkHandlers(
        id, nullptr,
        [manager, find](TMemoBookmark *) {
            if (TBreakpoint *gone = find()) {
                // Module and mark are cleared before the deletion because the mark is already
                // going away; DeleteBreakpoint then gets a breakpoint no longer tied to this
                // editor.
                gone->SetModule(nullptr);
                gone->SetMarkId(0);
                manager->DeleteBreakpoint(gone, false);
            }
        },
        [find](TMemoBookmark *mark) {
            if (TBreakpoint *moved = find())
                moved->LineMovedTo(mark->Line() + 1);
        });
    FEditor->SetBreakpointMarkEnabled(id, breakpoint->Enabled());
    breakpoint->UpdateEditorHint();
}

// Jumps to the node's element, placing an editor mark on the first visit. Line and Column are read
// only then; later visits go by the mark's position. A node with neither element nor mark is
// ignored.
void TSourceModule::GotoStructureNode(TStructureNodeData *nodeData)
{
    if (!FEditor || !nodeData)
        return;
    if (nodeData->HasElement) {
        const QString target = nodeData->FileName.isEmpty() ? FFileName : nodeData->FileName;
        if (!IsSameFile(target, FFileName)) {
            TIDEIntf *hub = Hub();
            auto *other = qobject_cast<TSourceModule *>(hub->OpenFile(target, true));
            if (!other)
                return;
            hub->ActivateModule(other);
            // The other module shows the target file itself, so the call there takes the local
            // path and does not pass the node on again.
            other->GotoStructureNode(nodeData);
            return;
        }
        if (nodeData->Mark == 0) {
            const int id = StructureMarkBase + FStructureMarkCount;
            const int offset = FEditor->CaretPosToStrPos(QPoint(nodeData->Column - 1, nodeData->Line - 1));
            FEditor->SetBookmark(id, offset);
            nodeData->Mark = id;
            ++FStructureMarkCount;
        }
    } else if (nodeData->Mark == 0) {
        return;
    }
    ShowCodeView();
    Activated();
    // A mark that no longer exists leaves the caret where it was, though the Code view is already
    // shown.
    if (const TMemoBookmark *mark = FEditor->FindBookmark(nodeData->Mark)) {
        FEditor->SetCaretPos(FEditor->StrPosToCaretPos(mark->Position()));
        FEditor->ScrollCaretIntoView();
    }
}

// The frame's name list is rebuilt from nothing: cleared, filled through AddHistoryFiles, which a
// derived class can extend, and only then shown and its revisions read. The stamp is set at the
// end, so an exception on the way leaves the view stale for the next call.
void TSourceModule::RefreshHistory(bool force)
{
    if (!force && FChangeTime == FHistoryStamp)
        return;
    if (!FHistoryFrame)
        CreateHistoryFrame();
    if (FHistoryFrame) {
        FHistoryFrame->ClearFileNames();
        AddHistoryFiles();
        FHistoryFrame->SetFileName(FFileName);
        FHistoryFrame->FillFileNames();
        FHistoryFrame->RefreshRevisions();
    }
    if (FEditor)
        FEditor->DoEditorChange();
    FHistoryStamp = FChangeTime;
}

void TSourceModule::SetChangeTime(const QDateTime &time)
{
    if (time == FChangeTime)
        return;
    // The stamp takes the previous time, which differs from the new one, so the next
    // RefreshHistory runs. After a refresh at T2 both are T2; an edit at T3 leaves the stamp at
    // T2.
    FHistoryStamp = FChangeTime;
    FChangeTime = time;
}

void TSourceModule::ShowCodeView()
{
    // A module without a Code page is left on its current view. The hub is given only an index,
    // not the module it belongs to.
    if (FNotebook && FNotebook->IndexOfPage(strsCode) >= 0)
        Hub()->SetActiveViewIndex(FNotebook->IndexOfPage(strsCode));
}
