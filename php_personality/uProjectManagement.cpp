/*
 * Keeps the open projects and their group in memory, and reads and writes them as INI files with a
 * desktop file beside each. One manager holds at most one group; a project enters that group in
 * its constructor and leaves it in its destructor. Saving runs from the pages to the project files
 * to the group file, because saving a page can change the names the later files store. Changes to
 * the lists are wrapped in a TProjectUpdateLock, which holds the registered view still until they
 * are done. A cancelled question or a failed save leaves by exception, so the order of steps
 * decides what has already happened by then.
 */
#include "php_personality/uProjectManagement.h"

#include "editor/TextCoding.h"
#include "editor/uCodeEditor.h"
#include "php_personality/uProjectManager.h"
#include "platform/ImageList.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "platform/Registry.h"
#include "services/uAbort.h"
#include "services/uCommon.h"
#include "services/uConfigurationOptions.h"
#include "services/uDMLocalization.h"
#include "shell/commands/uBasePersonality.h"
#include "shell/models/uBreakpoints.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uSourceModule.h"
#include "shell/models/uWatchGroups.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QSaveFile>

#include <algorithm>
#include <utility>

namespace {

// The view that shows the tree, or null while there is none; each use in this code tests it. It is
// not owned here.
TProjectView *GView = nullptr;

const QString Environment = QStringLiteral("Environment Options");
const QString SaveDesktopFiles = QStringLiteral("SaveDesktopFiles");

// Read again at each call, so a change of the option takes effect with the next save or load of a
// desktop.
bool desktopFilesOn()
{
    return GetBooleanOption(Environment, SaveDesktopFiles);
}

// May be null when no IDE object exists, so callers test it before use.
TIDEIntf *hub()
{
    return ExistingIDEIntf();
}

TSourceModule *openModule(const QString &fileName)
{
    TIDEIntf *h = hub();
    return h ? h->FindModule(fileName) : nullptr;
}

// Must not return: renamefile, for instance, goes on to use its index right after the call that
// reports a negative one.
[[noreturn]] void fail(const char *key, const char *english, std::initializer_list<QString> arguments)
{
    throw ESilentException(FormatHubText(HubText(key, english), arguments));
}

// Why a project file is not what a save writes ("" when it reads whole):
// empty, not text, lines that are no settings, no project setting at all,
// or a last line cut short.
QString projectFileDamage(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QString();  // a missing file is reported by whoever opens it
    // The checks run from the coarse to the fine, and the first that fails gives the text. Whether
    // the file was cut short is asked last, since a file cut inside "Item3=pa" still looks like a
    // setting and only the missing line break tells.
    const QByteArray bytes = file.readAll();
    if (bytes.trimmed().isEmpty())
        return QStringLiteral("it is empty");
    if (bytes.contains('\0') || !TextCoding::IsValidUtf8(bytes))
        return QStringLiteral("it is not text");
    QStringList sections;
    const QList<QByteArray> lines = bytes.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        // Trimming also removes the carriage return that a CRLF file leaves at the end of each
        // piece after the split at line feeds.
        const QByteArray line = lines.at(i).trimmed();
        if (line.isEmpty() || line.startsWith(';'))
            continue;
        // A heading is tested before the equals sign, so "[a=b]" counts as a section. Names are
        // lower-cased here to match the lower-case list below: "[Files]" is kept as "files".
        if (line.startsWith('[') && line.endsWith(']'))
            sections << QString::fromUtf8(line.mid(1, line.size() - 2)).toLower();
        else if (!line.contains('='))
            return QStringLiteral("line %1 is not a setting").arg(i + 1);
    }
    const QStringList known{QStringLiteral("phpproject"), QStringLiteral("files"), QStringLiteral("mainscript"),
                            QStringLiteral("parameters")};
    // One known section is enough, so a project without files or parameters still passes.
    if (std::none_of(known.begin(), known.end(), [&](const QString &k) { return sections.contains(k); }))
        return QStringLiteral("it holds no project settings");
    // Every line a save writes ends with its line break.
    if (!bytes.endsWith('\n'))
        return QStringLiteral("it was cut short");
    return QString();
}

// Cuts the last extension only, so "shop.v2.groupproj" is shown as "shop.v2" in the questions
// about saving.
QString baseNameOf(const QString &fileName)
{
    return QFileInfo(fileName).completeBaseName();
}

// The name of a file without folder and extension, as the free-name rules
// compare them.
QString plainName(const QString &fileName)
{
    const QString name = ExtractFileName(fileName);
    // A dot in first place does not start an extension: "index.php" gives "index", while
    // ".htaccess" stays whole.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

bool containsIgnoringCase(const QStringList &names, const QString &name)
{
    return names.contains(name, Qt::CaseInsensitive);
}

// Tells whether two paths share a root worth a relative path. "/home/me/a.php" starts its search
// after the slash and gives "home"; "C:/web/a.php" gives "C:". Without a further slash the rest of
// the path is the answer.
QString firstComponent(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    const int start = clean.startsWith(QLatin1Char('/')) ? 1 : 0;
    const int end = clean.indexOf(QLatin1Char('/'), start);
    return clean.mid(start, end < 0 ? -1 : end - start);
}

// Shows a message instead of throwing, so a desktop that cannot be written does not stop the save
// or close that asked for it.
void reportDesktopFailure(const QString &fileName)
{
    ShowMessage(FormatHubText(
        HubText("IDS_28", "Cannot save %s, check you are the appropiate rights to write in that folder"), {fileName}));
}

// The project folder of a sort in progress (the comparison's parameter).
struct TFolderOrder
{
    QString ProjectFolder;

    // With the project folder "/p/", "/p/lib/a.php" gives "lib/" and "/p/a.php" gives "". A file
    // outside the project folder keeps its full folder, so it sorts by that.
    QString relativeFolder(const QString &fileName) const
    {
        const QString folder = ExtractFilePath(fileName);
        return folder.startsWith(ProjectFolder) ? folder.mid(ProjectFolder.size()) : folder;
    }

    static int compareText(const QString &a, const QString &b)
    {
        return QString::localeAwareCompare(a.toLower(), b.toLower());
    }

    // Orders by folder first and puts the files lying directly in the project folder last:
    // "/p/lib/z.php" comes before "/p/a.php". Two folders that differ only in case compare as
    // equal text, and then the whole names decide, so the sort still gets a consistent order.
    bool operator()(const QString &a, const QString &b) const
    {
        const QString ra = relativeFolder(a);
        const QString rb = relativeFolder(b);
        if (ra != rb) {
            if (ra.isEmpty())
                return false;
            if (rb.isEmpty())
                return true;
            const int c = compareText(ra, rb);
            if (c != 0)
                return c < 0;
        }
        return compareText(a, b) < 0;
    }
};

}  // namespace

// ---- Views and the update lock -------------------------------------------------------

void SetProjectView(TProjectView *view)
{
    // The caller keeps ownership and passes null before the view goes away. The view must not
    // change while a lock is alive, or the lock would end an update on a view that never began it.
    GView = view;
}

TProjectView *ProjectView()
{
    return GView;
}

// Locks nest freely, as when removeProject calls close and close calls beforeclose, so the view
// receives BeginUpdate and EndUpdate in nested pairs.
TProjectUpdateLock::TProjectUpdateLock(bool afterProjectChange) : FAfterProjectChange(afterProjectChange)
{
    if (GView)
        GView->BeginUpdate();
}

// Runs on every way out of the scope, an exception included, so the view is not left locked. The
// IDE is told of the change after this lock's EndUpdate. Being a destructor, it must not let an
// exception out of these calls.
TProjectUpdateLock::~TProjectUpdateLock()
{
    if (GView)
        GView->EndUpdate();
    if (FAfterProjectChange)
        if (TIDEIntf *h = hub())
            h->AfterProjectChange();
}

// ---- Stored paths and whole INI files ---------------------------------------------

QString StoredPath(const QString &fileName, const QString &folder)
{
    // Makes a path relative when file and folder share their first component, otherwise stores it
    // in full. For the folder "/home/me/p/", "/home/me/p/lib/a.php" becomes "lib/a.php",
    // "/home/me/x.php" becomes "../x.php", and "/srv/x.php" stays as it is.
    if (fileName.isEmpty())
        return QString();
    if (folder.isEmpty() || firstComponent(fileName) != firstComponent(folder))
        return QDir::cleanPath(fileName);
    return QDir(folder).relativeFilePath(fileName);
}

// The way back from StoredPath, given the same folder. Blank text stays empty instead of being
// resolved against the folder, so callers can test the result for a missing entry.
QString ExpandStoredPath(const QString &stored, const QString &folder)
{
    if (stored.trimmed().isEmpty())
        return QString();
    return ExpandFileName(FromStoredPath(stored.trimmed()), folder);
}

// Writes the sections in the order the INI object lists them, with a blank line after each.
// QSaveFile collects the text in a temporary file and replaces the target on commit, so a failure
// leaves the old file as it was.
bool WriteIniWhole(const TIniFile &ini, const QString &fileName)
{
    QString text;
    const QString crlf = QStringLiteral("\r\n");
    for (const QString &section : ini.ReadSections()) {
        text += QLatin1Char('[') + section + QLatin1Char(']') + crlf;
        for (const QString &line : ini.ReadSectionValues(section))
            text += line + crlf;
        text += crlf;
    }
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A failed write needs no test of its own: QSaveFile remembers it and commit then returns
    // false.
    file.write(text.toUtf8());
    return file.commit();
}

// ---- TTagStringList -------------------------------------------------------------------

int TTagStringList::IndexOf(const QString &text) const
{
    // Compares exactly, case included. The folder entries rely on this, since their texts are
    // built the same way for each file that looks them up.
    for (size_t i = 0; i < FEntries.size(); ++i)
        if (FEntries[i].Text == text)
            return int(i);
    return -1;
}

// Takes ownership of the sublist. A null list marks a plain file, a list marks a folder, and the
// returned index reaches the new entry.
int TTagStringList::Add(const QString &text, std::unique_ptr<TTagStringList> list)
{
    FEntries.push_back({text, std::move(list)});
    return Count() - 1;
}

void TTagStringList::Insert(int index, const QString &text, std::unique_ptr<TTagStringList> list)
{
    // An index outside the list is clamped, so -1 inserts at the front and a large one appends.
    FEntries.insert(FEntries.begin() + qBound(0, index, Count()), TEntry{text, std::move(list)});
}

void TTagStringList::Clear()
{
    FEntries.clear();
    // The tag counts the folders at the front of a nested level and has to fall back with the
    // entries. Left at 3 over an empty list, it would have sortfiles insert the next folder at 0
    // but look for it at 3.
    tag = 0;
}

// Gives the texts of this level alone; sublists are not entered.
QStringList TTagStringList::ToStringList() const
{
    QStringList lines;
    for (const TEntry &entry : FEntries)
        lines << entry.Text;
    return lines;
}

// ---- TProject ---------------------------------------------------------------------------

TProject::TProject(QObject *owner) : QObject(owner)
{
    // A project joins the group by being constructed, so the group has to exist first;
    // createNewProject sees to that. A second or later project changes a named group's file, hence
    // the modified mark, while an unnamed group gets no mark.
    if (TProjectGroup *group = ProjectManagerIntf().projectgroup) {
        group->projects.append(this);
        if (group->projects.size() > 1 && !group->unnamed)
            group->SetModified(true);
    }
}

TProject::~TProject()
{
    // The project removes itself from the group, so code that deletes several projects must loop
    // over a copy of the list. The active pointer is cleared directly here, without telling the
    // title or the view.
    if (TProjectGroup *group = ProjectManagerIntf().projectgroup) {
        group->projects.removeAll(this);
        if (group->FActiveProject == this)
            group->FActiveProject = nullptr;
    }
}

QString TProject::DSKFilename() const
{
    return ChangeFileExt(FFilename, QStringLiteral(".dsk"));
}

QString TProject::ProjectFolder() const
{
    return ExtractFilePath(FFilename);
}

void TProject::SetMainScript(const QString &script)
{
    // Setting the same value again leaves the project unmodified, so callers may pass the current
    // value without causing a save question.
    if (script == FMainScript)
        return;
    FMainScript = script;
    FModified = true;
}

void TProject::SetParameters(const QString &parameters)
{
    if (parameters == FParameters)
        return;
    FParameters = parameters;
    FModified = true;
}

bool TProject::Modified() const
{
    // Cheapest test first: the project's own flag, then text changes in its open pages. An edited
    // page thus makes the project count as changed even when its list of files did not.
    if (FModified)
        return true;
    for (const QString &file : files)
        if (TSourceModule *module = openModule(file); module && module->IsTextModified())
            return true;
    if (!unnamed)
        return false;
    // A project never saved counts as changed as soon as one of its files is
    // on disk or open unchanged; a brand-new project whose files are all new
    // pages is not.
    for (const QString &file : files) {
        // A file that is not open as a page counts here as one on disk.
        TSourceModule *module = openModule(file);
        if (!module || !module->IsModified())
            return true;
    }
    return false;
}

// TProject itself has no forms or additional files to offer: the list is left as it came, and the
// functions below answer 0, an empty text or -1 for no image, whatever index they get.
void TProject::getForms(QStringList &) const {}

int TProject::getFileAdditionalFileCount(int) const
{
    return 0;
}

QString TProject::getFileAdditionalFile(int, int) const
{
    return QString();
}

QString TProject::getDesignClassForFile(int) const
{
    return QString();
}

QString TProject::getFormNameForFile(int) const
{
    return QString();
}

int TProject::getImageIndexForAdditionalFile(int, int) const
{
    return -1;
}

// Matches by SameFileName rather than by plain text, so the lookups here follow one rule for what
// is the same file. -1 means the project does not hold it.
int TProject::IndexOfFile(const QString &fileName) const
{
    for (int i = 0; i < files.size(); ++i)
        if (SameFileName(files[i], fileName))
            return i;
    return -1;
}

void TProject::addFile(const QString &fileName)
{
    TProjectUpdateLock lock;
    // An empty name or one already listed is passed over in silence and leaves the modified flag
    // alone, which keeps the list free of duplicates added this way.
    if (fileName.isEmpty() || HasFile(fileName))
        return;
    files.append(fileName);
    FModified = true;
}

// Closes the file's page if it is open, then drops the entry; the file on disk is not deleted
// here. An unknown name throws. The lock reports the project change when it ends, on the early
// return and the throw as well.
void TProject::removefile(const QString &fileName, bool ask, bool checkifsaved)
{
    TProjectUpdateLock lock(true);
    // Found before the page closes, because closing can save the page under another name, after
    // which fileName would no longer be in the list.
    const int index = IndexOfFile(fileName);
    if (index < 0)
        throw ESilentException(
            FormatHubText(HubText("IDS_40", "File %s it doesn't belong to the project"), {fileName}));
    TIDEIntf *h = hub();
    if (TSourceModule *module = openModule(fileName)) {
        // Without asking, a page never saved is first marked as not new, so it goes into the close
        // as an ordinary page.
        if (!ask)
            module->FIsNew = false;
        // The hub needs no test here: openModule finds a module only when there is one.
        h->CloseModule(module, false);
    }
    // A caller that sets checkifsaved keeps the entry, and the modified flag as it is, when the
    // hub reports that the module was saved.
    if (checkifsaved && h && h->ModuleSaved())
        return;
    // The entry keeps its place when the module renamed it while closing.
    if (index < files.size())
        files.removeAt(index);
    FModified = true;
}

// Renames a file of the project in one of three ways: a new page just takes the name, an open page
// moves its own file, and for a closed file the disk, the entry and the breakpoints are handled
// here. The tests come first, so a refused name changes nothing.
void TProject::renamefile(const QString &oldFileName, const QString &newFileName)
{
    TProjectUpdateLock lock;
    // When SameFileName takes both as one name, the target naturally exists, so the existence test
    // and, for a closed file, the move on disk are left out. The stored spelling still changes.
    const bool differ = !SameFileName(oldFileName, newFileName);
    if (differ && QFileInfo::exists(newFileName))
        fail("IDS_266", "Unable to rename '%s' to '%s'", {oldFileName, newFileName});
    const int index = IndexOfFile(oldFileName);
    if (index < 0)
        fail("IDS_44", "File %s doesn't belong to the project", {oldFileName});
    // Asked before the rename, since renaming an open page can already put the new name into
    // FMainScript through fileRenamed, and the old name would then no longer match.
    const bool mainScript = SameFileName(FMainScript, oldFileName);
    if (TSourceModule *module = openModule(oldFileName)) {
        if (module->FIsNew) {
            files[index] = newFileName;
            module->SetFileName(newFileName);
        } else {
            // The module moves its file and its breakpoints; its new name
            // reaches every project (fileRenamed).
            module->Rename(newFileName);
            files[index] = newFileName;
        }
    } else {
        if (differ) {
            // QFile::rename does not create folders, so the target folder is made first.
            QDir().mkpath(ExtractFileDir(newFileName));
            if (!QFile::rename(oldFileName, newFileName))
                fail("IDS_266", "Unable to rename '%s' to '%s'", {oldFileName, newFileName});
        }
        files[index] = newFileName;
        BreakpointManager().RenameFile(oldFileName, newFileName);
    }
    if (mainScript)
        FMainScript = newFileName;
    FModified = true;
}

void TProject::rename(const QString &newFileName)
{
    // Sets the window title as the method ends, whichever way it ends. It reads FFilename at that
    // moment, so after a failed save, which puts the old name back, the title shows the old name
    // too.
    struct TitleFollows
    {
        TProject *project;
        ~TitleFollows()
        {
            TProjectGroup *group = ProjectManagerIntf().projectgroup;
            if (group && group->FActiveProject == project && hub())
                hub()->SetProjectFileName(ExtractFileName(project->FFilename));
        }
    };
    TProjectUpdateLock lock;
    // Declared after the lock and therefore destroyed before it: the title is right by the time
    // the view is released.
    TitleFollows title{this};
    if (QFileInfo::exists(newFileName))
        fail("IDS_266", "Unable to rename '%s' to '%s'", {FFilename, newFileName});
    // A project without a file has nothing to move, so the new name is just remembered and used as
    // the proposal at the first save.
    if (unnamed) {
        FFilename = newFileName;
        return;
    }
    QDir().mkpath(ExtractFileDir(newFileName));
    const QString oldName = FFilename;
    // The new name is set before saving because saveprojectfile writes to FFilename and makes the
    // stored paths relative to its folder.
    FFilename = newFileName;
    FModified = true;
    try {
        saveprojectfile();
    } catch (...) {
        FFilename = oldName;
        throw;
    }
    // The old file goes last, after the new one is safely written; a failed save has already
    // thrown and left it in place. When both names mean one file, removing the old one would
    // delete what was just saved.
    if (!SameFileName(oldName, newFileName))
        QFile::remove(oldName);
}

// Keeps at most one entry per name, so expanding a node twice still takes one collapse to undo.
void TProject::setexpanded(const QString &fileName, bool value)
{
    const bool present = expandedfiles.contains(fileName);
    if (value && !present)
        expandedfiles.append(fileName);
    else if (!value && present)
        expandedfiles.removeAll(fileName);
}

// Rebuilds viewfiles, the tree's content, from the files list. The files list itself keeps its
// order, which is also the order of the items in the project file; the sorting is done on copies.
// Stable sorting leaves names that compare equal in their project order.
void TProject::sortfiles()
{
    viewfiles.Clear();
    const QString projectFolder = ProjectFolder();
    if (FSortMode == psmList) {
        QStringList sorted = files;
        std::stable_sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) {
            return TFolderOrder::compareText(a, b) < 0;
        });
        for (const QString &file : sorted)
            viewfiles.Add(file);
        return;
    }
    QStringList sorted = files;
    std::stable_sort(sorted.begin(), sorted.end(), TFolderOrder{projectFolder});
    for (const QString &file : sorted) {
        const QString folder = ExtractFilePath(file);
        if (folder == projectFolder) {
            viewfiles.Add(file);
            continue;
        }
        if (FSortMode == psmFlat) {
            // One level of folders, each named by its full path. The sort has brought the folders
            // ahead of the project folder's own files, so appending gives the folders first.
            int index = viewfiles.IndexOf(folder);
            if (index < 0)
                index = viewfiles.Add(folder, std::make_unique<TTagStringList>());
            viewfiles.Objects(index)->Add(file);
            continue;
        }
        // Nested: one level per folder below the project folder; a file
        // outside the project folder nests under its own folders from the
        // root.
        QString base = folder.startsWith(projectFolder) ? projectFolder : QStringLiteral("/");
        // Both possible bases end in a slash, so the rest splits cleanly: with "/p/", "/p/lib/db/"
        // leaves "lib/db/" and the parts "lib" and "db".
        const QString relative = folder.mid(base.size());
        const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        TTagStringList *list = &viewfiles;
        for (const QString &part : parts) {
            // A folder entry is named like a file inside it, so the path functions that work on
            // files give its folder too. For "/p/lib/db/a.php" the keys are "/p/lib/dummy.txt" and
            // "/p/lib/db/dummy.txt".
            const QString key = base + part + QStringLiteral("/dummy.txt");
            int index = list->IndexOf(key);
            if (index < 0) {
                // The tag is the number of folders already at this level, so a new folder lands
                // behind them and before the files. If "/p/lib/a.php" was added first, the list of
                // "lib" holds that file with tag 0; "db" is then inserted at 0 and the tag becomes
                // 1.
                index = list->tag;
                list->Insert(index, key, std::make_unique<TTagStringList>());
                ++list->tag;
            }
            list = list->Objects(index);
            base += part + QLatin1Char('/');
        }
        list->Add(file);
    }
}

// Looks at the names in this project alone, without regard to case, extension or folder, and
// answers without an extension. With "page1.php" and "Page2.inc" in the project, "page" gives
// "page3" in the project folder.
QString TProject::getFreeFilename(const QString &baseName) const
{
    QStringList names;
    for (const QString &file : files)
        names << plainName(file);
    for (int n = 1;; ++n)
        if (!containsIgnoringCase(names, baseName + QString::number(n)))
            return ProjectFolder() + baseName + QString::number(n);
}

// Reads the project file, then its desktop, and appends to the files list without clearing it, so
// it is meant for a project just made. Once the reading is through, the project counts as named
// and unmodified.
void TProject::loadfromfile(const QString &fileName)
{
    TProjectUpdateLock lock;
    // Set first, because the project folder, the desktop's name and the expansion of stored paths
    // all derive from it.
    FFilename = fileName;
    const QString folder = ProjectFolder();
    // A project read from its file has its file dialogs open in its own
    // folder (not in the folder of the name it was made with before it was
    // read); the active one hands it on at once.
    FInitialDir = ExcludeTrailingPathDelimiter(folder);
    if (TProjectGroup *group = ProjectManagerIntf().projectgroup;
        group && group->FActiveProject == this && BasePersonality && !FInitialDir.isEmpty())
        BasePersonality->SetLastFolder(FInitialDir);
    const TIniFile ini(fileName);
    for (const QString &line : ini.ReadSectionValues(QStringLiteral("Files"))) {
        // Takes what follows the first equals sign, so "Item1=lib/a.php" gives "lib/a.php". The
        // item's key is not looked at; the order of the lines gives the order of the files.
        const QString value = line.mid(line.indexOf(QLatin1Char('=')) + 1);
        const QString path = ExpandStoredPath(value, folder);
        if (!path.isEmpty())
            files.append(path);
    }
    SetMainScript(ExpandStoredPath(ini.ReadString(QStringLiteral("MainScript"), QStringLiteral("Script")), folder));
    SetParameters(ini.ReadString(QStringLiteral("Parameters"), QStringLiteral("value")));
    // Stays false when there is no desktop or none of its files could be opened; then the first
    // file of the project is opened, so the user does not face an empty editor.
    bool opened = false;
    if (QFileInfo::exists(DSKFilename()))
        loadDesktop(folder, opened);
    if (!opened && !files.isEmpty() && QFileInfo::exists(files.first()))
        if (TIDEIntf *h = hub())
            h->OpenAndActivateFile(files.first());
    // Cleared here because SetMainScript and SetParameters above mark the project as changed when
    // they take over the values read.
    FModified = false;
    unnamed = false;
    // A damaged file opens as far as it reads, never without a word; the
    // files it names that do not exist are listed as missing.
    if (const QString damage = projectFileDamage(fileName); !damage.isEmpty()) {
        // Collected after the project is fully open, so the warning describes the files as they
        // stand and does not hold up the loading.
        QStringList missing;
        for (const QString &file : std::as_const(files))
            if (!QFileInfo::exists(file))
                missing << file;
        QString text = QStringLiteral("The project file %1 is damaged: %2. Only what could be read was opened.")
                           .arg(QDir::toNativeSeparators(fileName), damage);
        if (!missing.isEmpty())
            text += QStringLiteral("\n\nThese files it names are missing:\n") + missing.join(u'\n');
        MessageDlg(text, mtWarning, mbOK, 0);
    }
}

// Brings back watches and breakpoints, then the open pages with their carets, and last the active
// page. Sets opened to true when a page came up and otherwise leaves it as it was.
void TProject::loadDesktop(const QString &folder, bool &opened)
{
    const TIniFile dsk(DSKFilename());
    WatchGroups().LoadFromIni(dsk);
    BreakpointManager().LoadFromIni(dsk, folder);
    // Watches and breakpoints are restored even without an IDE object; pages need one.
    TIDEIntf *h = hub();
    if (!h)
        return;
    // A missing key reads as 0, but text that is no integer throws and ends the loading.
    auto number = [&dsk](const QString &section, const QString &key) {
        const QString text = dsk.ReadString(section, key, QStringLiteral("0")).trimmed();
        bool ok = false;
        const int value = text.toInt(&ok);
        if (!ok)
            throw ESilentException(QStringLiteral("'%1' is not a valid integer value").arg(text));
        return value;
    };
    for (const QString &line : dsk.ReadSectionValues(QStringLiteral("OpenFiles"))) {
        // The stored text is kept as written, because it is also the name of the section that
        // holds this page's Line and Position; savedsk writes both from the same text.
        const QString stored = line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
        const QString path = ExpandStoredPath(stored, folder);
        // A page whose file has gone since the last session is left out without a message.
        if (path.isEmpty() || !QFileInfo(path).isFile())
            continue;
        auto *module = qobject_cast<TSourceModule *>(h->OpenFile(path, true));
        if (!module)
            continue;
        opened = true;
        const int caretLine = number(stored, QStringLiteral("Line"));
        const int caretColumn = number(stored, QStringLiteral("Position"));
        if (TCodeEditor *editor = module->FEditor) {
            // The point takes the column as x and the line as y, as savedsk reads them back from
            // the caret.
            editor->SetCaretPos(QPoint(caretColumn, caretLine));
            editor->ScrollCaretIntoView();
            // Comes after the caret has been scrolled into view, so the page starts at its left
            // edge whatever the caret's column.
            editor->SetScrollPosX(0);
        }
    }
    const QString active = ExpandStoredPath(dsk.ReadString(QStringLiteral("Status"), QStringLiteral("OpenModule")), folder);
    // Opened and activated last, so that this page ends up in front of those opened in the loop.
    if (!active.isEmpty() && QFileInfo(active).isFile()) {
        if (TModule *module = h->OpenFile(active, true)) {
            h->ActivateModule(module);
            opened = true;
        }
    }
}

// Writes nothing when the project has a name and no changes. The pages are saved before the
// project file, because a new page may get its final name while being saved.
void TProject::save()
{
    TProjectUpdateLock lock;
    if (unnamed)
        saveas();
    else if (Modified()) {
        savefiles();
        saveprojectfile();
    }
}

// Saves the pages, asks for a name and writes the project there. The pages are saved before the
// question, so cancelling it leaves them saved and the project file unwritten. Unlike rename, it
// keeps the old project file.
void TProject::saveas()
{
    TProjectUpdateLock lock;
    savefiles();
    TIDEIntf *h = hub();
    TBasePersonalityLink *base = h ? h->BasePersonality() : nullptr;
    // A project never saved proposes its bare file name, one with a file proposes its full path.
    const QString proposed = unnamed ? ExtractFileName(FFilename) : FFilename;
    const QString chosen = base ? base->AskProjectFileName(proposed) : QString();
    // Cancelling and having no personality to ask both arrive here as an empty name, and Abort
    // ends the save.
    if (chosen.isEmpty())
        Abort();
    const QString oldName = FFilename;
    FFilename = chosen;
    saveprojectfile();
    // The group's file names the project by its file, and the title shows
    // the active project's name.
    TProjectGroup *group = ProjectManagerIntf().projectgroup;
    if (group && group->projects.contains(this)) {
        // The group file stores the project's path, so a new path makes a named group out of date.
        if (!SameFileName(oldName, chosen) && !group->unnamed)
            group->SetModified(true);
        if (group->FActiveProject == this && h)
            h->SetProjectFileName(ExtractFileName(FFilename));
    }
}

void TProject::savefiles()
{
    TProjectUpdateLock lock;
    // If at least one page is new, the file dialogs are pointed at the project folder before the
    // saving starts. One such page is enough, so the loop stops at the first.
    for (int i = files.size() - 1; i >= 0; --i)
        if (TSourceModule *module = openModule(files[i]); module && module->FIsNew) {
            if (BasePersonality)
                BasePersonality->SetLastFolder(ExcludeTrailingPathDelimiter(ProjectFolder()));
            break;
        }
    // A guarded pointer, since the page could be destroyed while the others are being saved; it
    // then reads as null and the last folder stays.
    QPointer<TSourceModule> firstNew;
    // Saving a page can rename its entry in files, so the loop walks a copy. A page not yet
    // reached still carries the name the copy has for it.
    const QStringList snapshot = files;
    for (int i = snapshot.size() - 1; i >= 0; --i) {
        TSourceModule *module = openModule(snapshot[i]);
        if (!module)
            continue;
        // Noted before Save, which may end the page's state as new.
        if (module->FIsNew && !firstNew)
            firstNew = module;
        module->Save();
    }
    // The folder chosen for the first new page saved becomes the last folder, so the next dialog
    // opens where the user put it.
    if (firstNew && BasePersonality)
        BasePersonality->SetLastFolder(ExtractFileDir(firstNew->FFileName));
}

// Builds the file from memory alone, so settings in the old file that are not written here do not
// survive a save. The items are numbered from 1 in list order, and paths are relative to the
// folder of FFilename where StoredPath allows it.
void TProject::saveprojectfile()
{
    const QString folder = ProjectFolder();
    TIniFile ini;
    ini.WriteString(QStringLiteral("PHPProject"), QStringLiteral("Version"), QStringLiteral("3"));
    for (int i = 0; i < files.size(); ++i)
        ini.WriteString(QStringLiteral("Files"), QStringLiteral("Item%1").arg(i + 1), StoredPath(files[i], folder));
    ini.WriteString(QStringLiteral("MainScript"), QStringLiteral("Script"), StoredPath(FMainScript, folder));
    ini.WriteString(QStringLiteral("Parameters"), QStringLiteral("value"), FParameters);
    if (!folder.isEmpty())
        QDir().mkpath(folder);
    if (!WriteIniWhole(ini, FFilename))
        // Nothing was replaced: the project stays modified and whatever
        // asked for the save stops here.
        throw ESilentException(FormatHubText(
            HubText("IDS_28", "Cannot save %s, check you are the appropiate rights to write in that folder"),
            {FFilename}));
    // Both flags change only after the file is written, and unnamed has to be cleared before
    // savedsk, which does nothing for an unnamed project.
    unnamed = false;
    FModified = false;
    savedsk();
}

// Stores breakpoints, watches, the open pages with their carets and the active page, for
// loadDesktop to read. A failure is shown to the user and not thrown.
void TProject::savedsk()
{
    // A project never written has no place for its desktop yet: a desktop
    // written under its proposed name would later come back with another
    // project of that name.
    if (!desktopFilesOn() || unnamed)
        return;
    TIDEIntf *h = hub();
    const QString folder = ProjectFolder();
    TIniFile dsk;
    // A breakpoint of a project's file is stored relative to this project
    // (the folder its desktop is read against); others in full.
    BreakpointManager().SaveToIni(dsk, [folder](const QString &fileName) {
        return ProjectManagerIntf().findProjectForFile(fileName) ? StoredPath(fileName, folder)
                                                                 : QDir::cleanPath(fileName);
    });
    WatchGroups().SaveToIni(dsk);
    if (h) {
        // Goes through all open modules, not just those of this project. The number is the
        // module's place, so it can have gaps: with a module of another kind in the second place
        // the keys are Module1 and Module3, which the reader accepts.
        for (int k = 0; k < h->Modules().size(); ++k) {
            auto *module = qobject_cast<TSourceModule *>(h->Modules()[k]);
            if (!module || module->FFileName.isEmpty())
                continue;
            const QString stored = StoredPath(module->FFileName, folder);
            dsk.WriteString(QStringLiteral("OpenFiles"), QStringLiteral("Module%1").arg(k + 1), stored);
            const QPoint caret = module->FEditor ? module->FEditor->CaretPos() : QPoint();
            dsk.WriteInteger(stored, QStringLiteral("Line"), caret.y());
            dsk.WriteInteger(stored, QStringLiteral("Position"), caret.x());
        }
        if (auto *active = qobject_cast<TSourceModule *>(h->GetActiveModule()))
            dsk.WriteString(QStringLiteral("Status"), QStringLiteral("OpenModule"),
                            StoredPath(active->FFileName, folder));
    }
    if (!WriteIniWhole(dsk, DSKFilename()))
        reportDesktopFailure(DSKFilename());
}

// Asks all the questions of a close but closes nothing itself. Cancel leaves through Abort, so the
// steps a caller has after it do not run; "No" goes on with the project still marked as changed.
void TProject::beforeclose()
{
    if (Modified()) {
        const QString question =
            FormatHubText(HubText("IDS_16", "Save changes to project %s?"), {baseNameOf(FFilename)});
        switch (MessageDlg(question, mtConfirmation, mbYesNoCancel, 0)) {
        case mrYes:
            save();
            break;
        case mrNo:
            break;
        default:
            Abort();
        }
    }
    // The project's open files close with it: each one still modified (a
    // "No" above saved nothing) is asked about as any closing page is, so
    // that no design or text is dropped unasked. A new page nobody changed
    // holds nothing to lose and goes with its project unasked.
    if (TIDEIntf *h = hub()) {
        // Guarded pointers, so a module destroyed while the questions are answered turns to null
        // in the list.
        QList<QPointer<TModule>> modules;
        for (const QString &file : std::as_const(files))
            if (TSourceModule *module = openModule(file);
                module && module->IsModified() && (module->IsTextModified() || !module->FIsNew))
                modules << module;
        h->QuerySaveModules(modules, true);
    }
}

// Asks if wanted, saves the desktop, closes the pages and adds the project to the reopen list. The
// project object stays alive; the group deletes it. Callers that pass false have to run
// beforeclose themselves if the user is to be asked.
void TProject::close(bool ask)
{
    {
        TProjectUpdateLock lock;
        if (ask)
            beforeclose();
        // Has to come before the pages close, since it records which ones are open.
        savedsk();
        if (TIDEIntf *h = hub()) {
            for (int i = files.size() - 1; i >= 0; --i)
                if (TSourceModule *module = openModule(files.value(i)))
                    h->CloseModule(module, true);
            h->AddReopenProject(FFilename);
        }
    }
    // Told after the block has ended, when this method's own lock is released.
    if (TIDEIntf *h = hub())
        h->AfterProjectChange();
}

// ---- TProjectGroup ------------------------------------------------------------------

TProjectGroup::TProjectGroup(QObject *owner) : QObject(owner)
{
    // Proposes the first free number in the default folder, such as "ProjectGroup1.groupproj", or
    // 2 if that file exists. Nothing is written yet.
    FFilename = TProjectManagerIntf::getFreeProjectGroupFilename(TProjectManagerIntf::DefaultProjectsDir(),
                                                                 HubText("IDS_0", "ProjectGroup"),
                                                                 QStringLiteral(".groupproj"));
}

TProjectGroup::~TProjectGroup()
{
    // The projects are not deleted here; close and DropGroup do that before they let the group go.
    SetActiveProject(nullptr);
}

QString TProjectGroup::DSKFilename() const
{
    return ChangeFileExt(FFilename, QStringLiteral(".dsk"));
}

// Makes the project active, moves the file dialogs to its folder and tells title and tree. With
// populatechanges off, the pointer and the dialog folder still change but title and tree are left
// alone. Activating the project that is already active does nothing, not even refresh its title.
void TProjectGroup::SetActiveProject(TProject *project)
{
    if (project == FActiveProject)
        return;
    FActiveProject = project;
    if (project && BasePersonality && !project->InitialDir().isEmpty())
        BasePersonality->SetLastFolder(project->InitialDir());
    if (!populatechanges)
        return;
    if (TIDEIntf *h = hub())
        h->SetProjectFileName(project ? ExtractFileName(project->FFilename) : QString());
    if (GView) {
        // With no active project the tree is reset before it is repainted.
        if (!project)
            GView->ResetTree();
        GView->RepaintTree();
    }
}

// The new project gets into the list through its constructor, not here. It is loaded first and
// activated afterwards, so the title names the right file at once.
TProject *TProjectGroup::addProject(const QString &fileName)
{
    TProjectUpdateLock lock;
    const QMetaObject *projectClass = ProjectManagerIntf().ProjectClass();
    TProject *project = ProjectManagerIntf().createNewProject(projectClass ? projectClass : &TProject::staticMetaObject);
    project->loadfromfile(fileName);
    SetActiveProject(project);
    if (!FModified && projects.size() > 1)
        FModified = true;
    return project;
}

// Closes the project with its questions, then takes it out and deletes it, so the caller's pointer
// is dead afterwards. A Cancel in the questions leaves before the list is touched and the project
// stays in the group.
void TProjectGroup::removeProject(TProject *project)
{
    {
        TProjectUpdateLock lock;
        // A null project is not in the list either and is reported with an empty name.
        if (!projects.contains(project))
            fail("IDS_10", "Project %s doesn't belong to the group", {project ? project->FFilename : QString()});
        project->close(true);
        projects.removeAll(project);
        if (FActiveProject == project)
            SetActiveProject(nullptr);
        delete project;
        // A named group that still holds projects must be written again to forget this one.
        if (!FModified && !projects.isEmpty() && !unnamed)
            FModified = true;
    }
    // Closing has already reported a change while the project was still listed; this call comes
    // when it is gone and the lock has ended.
    if (TIDEIntf *h = hub())
        h->AfterProjectChange();
}

void TProjectGroup::getFormList(QStringList &forms) const
{
    forms.clear();
    for (const TProject *project : projects)
        project->getForms(forms);
}

// A number is free when no project of the group has that name, in whatever folder, and no such
// file lies in the group's folder. With a project "Project1" listed and "Project2" on disk, the
// answer ends in "Project3" and the extension.
QString TProjectGroup::getFreeFilename(const QString &baseName, const QString &extension) const
{
    const QString folder = ExtractFilePath(FFilename);
    QStringList names;
    for (const TProject *project : projects)
        names << plainName(project->FFilename);
    for (int i = 1;; ++i) {
        const QString name = baseName + QString::number(i);
        if (!containsIgnoringCase(names, name) && !QFileInfo::exists(folder + name + extension))
            return folder + name + extension;
    }
}

bool TProjectGroup::projectsModified() const
{
    for (int i = projects.size() - 1; i >= 0; --i)
        if (projects[i]->Modified())
            return true;
    return false;
}

// Opens the projects listed in the group file through the IDE and then activates the one the
// desktop names. An entry that does not open as a project is passed over.
void TProjectGroup::loadfromfile(const QString &fileName)
{
    {
        TProjectUpdateLock lock;
        FFilename = fileName;
        const QString folder = ExtractFilePath(fileName);
        QString active;
        if (QFileInfo::exists(DSKFilename())) {
            const TIniFile dsk(DSKFilename());
            active = ExpandStoredPath(dsk.ReadString(QStringLiteral("Status"), QStringLiteral("ActiveProject")), folder);
        }
        const TIniFile ini(fileName);
        TProject *remembered = nullptr;
        for (const QString &line : ini.ReadSectionValues(QStringLiteral("Projects"))) {
            const QString path = ExpandStoredPath(line.mid(line.indexOf(QLatin1Char('=')) + 1), folder);
            if (path.isEmpty())
                continue;
            TIDEIntf *h = hub();
            auto *project = qobject_cast<TProject *>(h ? h->OpenProject(path) : nullptr);
            // Noted during the loop but activated after it, because opening a project makes that
            // project active in turn.
            if (project && !active.isEmpty() && SameFileName(path, active))
                remembered = project;
        }
        if (remembered)
            SetActiveProject(remembered);
        // Opening the projects can mark the group as changed, though it now matches its file.
        FModified = false;
        unnamed = false;
    }
    if (TIDEIntf *h = hub())
        h->AfterProjectChange();
}

// The flag matters for an unnamed group alone, where saveas uses it to decide whether to ask for a
// name.
void TProjectGroup::save(bool all)
{
    TProjectUpdateLock lock;
    if (unnamed)
        saveas(all);
    else if (Modified()) {
        savefiles();
        saveprojectgroupfile();
    }
}

void TProjectGroup::saveas(bool all)
{
    TProjectUpdateLock lock;
    savefiles();
    // When everything is being saved, a group with one project or none needs no file of its own,
    // so the user is not asked for its name. With all false the question comes even then.
    if (all && projects.size() <= 1)
        return;
    TIDEIntf *h = hub();
    TBasePersonalityLink *base = h ? h->BasePersonality() : nullptr;
    const QString chosen = base ? base->AskProjectGroupFileName(FFilename) : QString();
    if (chosen.isEmpty())
        Abort();
    FFilename = chosen;
    saveprojectgroupfile();
}

// Works in two rounds: first the pages of all projects, then the project files. A page saved under
// a new name changes the entry in each project that lists it, so the names are settled before the
// first project file is written.
void TProjectGroup::savefiles()
{
    TProjectUpdateLock lock;
    const QList<TProject *> all = projects;
    for (int i = all.size() - 1; i >= 0; --i)
        all[i]->savefiles();
    for (TProject *project : all)
        project->save();
}

// Written from memory like a project file, with the projects' paths relative to the group's
// folder. The flags are cleared before savedsk, which skips an unnamed group.
void TProjectGroup::saveprojectgroupfile()
{
    const QString folder = ExtractFilePath(FFilename);
    TIniFile ini;
    for (int i = 0; i < projects.size(); ++i)
        ini.WriteString(QStringLiteral("Projects"), QStringLiteral("Item%1").arg(i + 1),
                        StoredPath(projects[i]->FFilename, folder));
    if (!folder.isEmpty())
        QDir().mkpath(folder);
    if (!WriteIniWhole(ini, FFilename))
        throw ESilentException(FormatHubText(
            HubText("IDS_28", "Cannot save %s, check you are the appropiate rights to write in that folder"),
            {FFilename}));
    FModified = false;
    unnamed = false;
    savedsk();
}

void TProjectGroup::savedsk()
{
    if (!desktopFilesOn() || unnamed)
        return;
    TIniFile dsk;
    // Without an active project the desktop is written empty, which replaces an older one that
    // still names a project.
    if (FActiveProject)
        dsk.WriteString(QStringLiteral("Status"), QStringLiteral("ActiveProject"),
                        StoredPath(FActiveProject->FFilename, ExtractFilePath(FFilename)));
    if (!WriteIniWhole(dsk, DSKFilename()))
        reportDesktopFailure(DSKFilename());
}

// Asks about the group, then about all projects, and closes them after that. The manager still
// holds the emptied group afterwards; CloseAll deletes it.
void TProjectGroup::close()
{
    if (mustask()) {
        const QString question =
            FormatHubText(HubText("IDS_9", "Save changes to project group %s?"), {baseNameOf(FFilename)});
        switch (MessageDlg(question, mtConfirmation, mbYesNoCancel, 0)) {
        case mrYes:
            save(false);
            break;
        case mrNo:
            break;
        default:
            Abort();
        }
    }
    // Done while the active project is still known, since the desktop stores its path.
    savedsk();
    TProjectUpdateLock lock;
    const QList<TProject *> all = projects;
    // All projects are asked before the first is closed, so a Cancel at the last one still leaves
    // them all open.
    for (int i = all.size() - 1; i >= 0; --i)
        all[i]->beforeclose();
    bool activeClosed = false;
    for (int i = all.size() - 1; i >= 0; --i) {
        TProject *project = all[i];
        // Already asked above, hence false.
        project->close(false);
        // Taken out before the delete; the loop runs over a copy, so shortening the list does not
        // disturb it.
        projects.removeAll(project);
        if (FActiveProject == project) {
            FActiveProject = nullptr;
            activeClosed = true;
        }
        delete project;
    }
    if (projects.isEmpty())
        SetActiveProject(nullptr);
    // The active project went without becoming inactive first, so the
    // window title and the Project Manager's caption, which name it, are
    // told here that no project is active any more.
    if (activeClosed && populatechanges)
        if (TIDEIntf *h = hub())
            h->SetProjectFileName(QString());
    if (!unnamed)
        if (TIDEIntf *h = hub())
            h->AddReopenProject(FFilename);
}

// The same order as for a project: write under the new name, restore the old name if that throws,
// and remove the old file last. An unnamed group is written as well and has a name from then on.
void TProjectGroup::rename(const QString &newFileName)
{
    TProjectUpdateLock lock;
    if (QFileInfo::exists(newFileName))
        fail("IDS_266", "Unable to rename '%s' to '%s'", {FFilename, newFileName});
    QDir().mkpath(ExtractFileDir(newFileName));
    const QString oldName = FFilename;
    FFilename = newFileName;
    FModified = true;
    try {
        saveprojectgroupfile();
    } catch (...) {
        FFilename = oldName;
        throw;
    }
    if (!SameFileName(oldName, newFileName))
        QFile::remove(oldName);
}

// ---- TProjectManagerIntf ----------------------------------------------------------

TProjectManagerIntf::TProjectManagerIntf(QObject *owner) : QObject(owner) {}

TProjectManagerIntf::~TProjectManagerIntf()
{
    DropGroup();
}

// The result ends in a separator in both cases, because callers append the file name directly.
QString TProjectManagerIntf::DefaultProjectsDir()
{
    if (BasePersonality)
        return IncludeTrailingPathDelimiter(BasePersonality->GetDefaultProjectsDir());
    return GetMyDocumentsDir() + QLatin1Char('/') + strsProductName + QStringLiteral("/Projects/");
}

// Makes a project of the given class and has it join the group. A class whose constructor cannot
// be invoked with a QObject pointer, or that is no TProject, gives way to a plain TProject.
TProject *TProjectManagerIntf::createNewProject(const QMetaObject *projectClass, const QString &fileName)
{
    TProjectUpdateLock lock;
    // Before the construction, since the constructor joins whatever group exists at that moment.
    createNewProjectGroup();
    const QMetaObject *meta = projectClass ? projectClass : &TProject::staticMetaObject;
    QObject *object = meta->newInstance(Q_ARG(QObject *, nullptr));
    auto *project = qobject_cast<TProject *>(object);
    if (!project) {
        delete object;
        project = new TProject;
    }
    if (!fileName.isEmpty())
        project->SetFilename(fileName);
    return project;
}

// Answers the existing group if there is one, so it can be called freely to make sure of a group.
TProjectGroup *TProjectManagerIntf::createNewProjectGroup()
{
    TProjectUpdateLock lock;
    if (!projectgroup)
        projectgroup = new TProjectGroup;
    return projectgroup;
}

void TProjectManagerIntf::addFileToProject(TProject *project, const QString &fileName)
{
    if (project)
        project->addFile(fileName);
}

TProject *TProjectManagerIntf::addProjectToProjectGroup(const QString &fileName)
{
    createNewProjectGroup();
    return projectgroup->addProject(fileName);
}

TProject *TProjectManagerIntf::findProject(const QString &fileName) const
{
    if (!projectgroup)
        return nullptr;
    for (TProject *project : projectgroup->projects)
        if (SameFileName(project->FFilename, fileName))
            return project;
    return nullptr;
}

// If several projects list the file, the first in the group's order is the answer.
TProject *TProjectManagerIntf::findProjectForFile(const QString &fileName) const
{
    if (!projectgroup)
        return nullptr;
    for (TProject *project : projectgroup->projects)
        if (project->HasFile(fileName))
            return project;
    return nullptr;
}

TProject *TProjectManagerIntf::ActiveProject() const
{
    return projectgroup ? projectgroup->FActiveProject : nullptr;
}

// Called when a file already has its new name, so only the entries are changed and nothing is
// moved on disk. A file listed by several projects is updated in all of them, and each is marked
// as changed.
void TProjectManagerIntf::fileRenamed(const QString &oldName, const QString &newName)
{
    if (!projectgroup || oldName.isEmpty())
        return;
    TProjectUpdateLock lock;
    for (TProject *project : projectgroup->projects) {
        const int index = project->IndexOfFile(oldName);
        if (index < 0)
            continue;
        project->files[index] = newName;
        if (SameFileName(project->FMainScript, oldName))
            project->FMainScript = newName;
        project->FModified = true;
    }
}

// Finds a name for a new page. With an active project it avoids the files of the whole group and
// works in the active project's folder; otherwise it avoids the open pages in the default folder.
// If "page1.php" is listed and "page2.php" is on disk, "page" with ".php" gives "page3.php".
QString TProjectManagerIntf::getFreeFilename(const QString &baseName, const QString &extension) const
{
    QString folder;
    QStringList names;
    if (TProject *active = ActiveProject()) {
        folder = active->ProjectFolder();
        for (const TProject *project : projectgroup->projects)
            for (const QString &file : project->files)
                names << plainName(file);
    } else {
        folder = DefaultProjectsDir();
        if (TIDEIntf *h = hub())
            for (TModule *module : h->Modules())
                if (auto *source = qobject_cast<TSourceModule *>(module))
                    names << plainName(source->FFileName);
    }
    for (int i = 1;; ++i) {
        const QString name = baseName + QString::number(i);
        if (!containsIgnoringCase(names, name) && !QFileInfo::exists(folder + name + extension))
            return folder + name + extension;
    }
}

QList<QObject *> TProjectManagerIntf::GroupProjects() const
{
    QList<QObject *> list;
    if (projectgroup)
        for (TProject *project : projectgroup->projects)
            list << project;
    return list;
}

QStringList TProjectManagerIntf::GroupFormList() const
{
    QStringList forms;
    if (projectgroup)
        projectgroup->getFormList(forms);
    return forms;
}

QPixmap TProjectManagerIntf::ProjectManagerImage(int index) const
{
    TProjectManager *window = ProjectManager();
    return window && window->imProjectManager ? window->imProjectManager->Image(index) : QPixmap();
}

// The pointer is compared but not followed, so an object that is no project of the group changes
// nothing. Null matches none either and does not clear the active project.
void TProjectManagerIntf::SetActiveProject(QObject *project)
{
    if (!projectgroup)
        return;
    for (TProject *candidate : projectgroup->projects)
        if (candidate == project)
            projectgroup->SetActiveProject(candidate);
}

QString TProjectManagerIntf::getFreeProjectFilename(const QString &baseName, const QString &extension) const
{
    if (!projectgroup)
        return DefaultProjectsDir() + baseName + QLatin1Char('1') + extension;
    return projectgroup->getFreeFilename(baseName, extension);
}

QString TProjectManagerIntf::getFreeProjectGroupFilename(const QString &basePath, const QString &baseName,
                                                        const QString &extension)
{
    const QString folder = IncludeTrailingPathDelimiter(basePath);
    for (int n = 1;; ++n) {
        const QString name = folder + baseName + QString::number(n) + extension;
        if (!QFileInfo::exists(name))
            return name;
    }
}

// Ends an edit in the tree first, then closes and deletes the group. A Cancel inside close leaves
// by exception, and the group stays in place.
void TProjectManagerIntf::CloseAll()
{
    EndTreeEdit();
    if (!projectgroup)
        return;
    projectgroup->close();
    TProjectGroup *group = projectgroup;
    // Cleared before the delete, so code called while the group is going finds no group instead of
    // a dying one. The lock makes the view wait until it is gone.
    projectgroup = nullptr;
    {
        TProjectUpdateLock lock;
        delete group;
    }
}

bool TProjectManagerIntf::ProjectsModified() const
{
    if (!projectgroup)
        return false;
    // Changes to the group itself count once it holds more than one project, in line with SaveAll,
    // which does not ask for a group file for a single one.
    if (projectgroup->projects.size() > 1 && projectgroup->Modified())
        return true;
    TProject *active = ActiveProject();
    return active && active->Modified();
}

void TProjectManagerIntf::SaveAll()
{
    EndTreeEdit();
    if (projectgroup)
        projectgroup->save(true);
}

// Drops the group with no questions and nothing saved. The active pointer is cleared first, so the
// group's destructor finds nothing to change and tells neither title nor view.
void TProjectManagerIntf::DropGroup()
{
    if (!projectgroup)
        return;
    TProjectGroup *group = projectgroup;
    // A copy, because each project deleted removes itself from the group's list. The group is
    // still registered at that point so that they can find it.
    const QList<TProject *> all = group->projects;
    group->FActiveProject = nullptr;
    qDeleteAll(all);
    projectgroup = nullptr;
    delete group;
}

// Remembers the group's file if it has one on disk, else the active project's file. The value is
// written even when empty, so an earlier session's entry does not linger.
void TProjectManagerIntf::saveLastProject()
{
    QString text;
    if (TProject *active = ActiveProject()) {
        if (!projectgroup->unnamed && QFileInfo::exists(projectgroup->FFilename))
            text = projectgroup->FFilename;
        else if (QFileInfo::exists(active->FFilename))
            text = active->FFilename;
    }
    TRegistry registry;
    if (registry.OpenKey(TIDEIntf::GetRegistryKey() + QStringLiteral("lastproject"), true))
        registry.WriteString(QStringLiteral("value"), text);
}

void TProjectManagerIntf::loadLastProject(bool startedWithFiles)
{
    TRegistry registry;
    if (!registry.OpenKeyReadOnly(TIDEIntf::GetRegistryKey() + QStringLiteral("lastproject")))
        return;
    const QString fileName = registry.ReadString(QStringLiteral("value"));
    registry.CloseKey();
    // The last project comes back only if the user started without files, desktop saving is on and
    // the file still exists.
    if (fileName.isEmpty() || startedWithFiles || !desktopFilesOn() || !QFileInfo(fileName).isFile())
        return;
    if (TIDEIntf *h = hub())
        h->OpenProject(fileName);
}

// Opens a project into the group, or activates it if the group holds it already, so one file is
// not loaded twice.
QObject *TProjectManagerIntf::OpenProject(const QMetaObject *projectClass, const QString &fileName)
{
    if (TProject *open = findProject(fileName)) {
        // The group holds it already: it becomes the active project.
        projectgroup->SetActiveProject(open);
        return open;
    }
    TProjectUpdateLock lock;
    TProject *project = createNewProject(projectClass);
    // Activated before loading, unlike in addProject, so that loadfromfile sees an active project
    // and hands its folder to the file dialogs.
    projectgroup->SetActiveProject(project);
    project->loadfromfile(fileName);
    // The title names the file just read.
    if (TIDEIntf *h = hub(); h && projectgroup->populatechanges && projectgroup->FActiveProject == project)
        h->SetProjectFileName(ExtractFileName(project->FFilename));
    return project;
}

QObject *TProjectManagerIntf::OpenProjectGroup(const QMetaObject *groupClass, const QString &fileName)
{
    // A group that lists a group (itself, or one listing it back) would
    // close or reopen the group being read, without end for itself: such
    // entries are left out and named once the rest is open.
    if (FReadingGroup) {
        FGroupsNotOpened << fileName;
        return nullptr;
    }
    // The group that is already open is answered as it is, without being read again.
    if (projectgroup && !projectgroup->unnamed && SameFileName(projectgroup->FFilename, fileName))
        return projectgroup;
    // The IDE holds one group: another open group closes first.
    if (projectgroup && (!projectgroup->projects.isEmpty() || !projectgroup->unnamed)) {
        if (TIDEIntf *h = hub())
            h->CloseAll();
        else
            CloseAll();
    }
    // An empty unnamed group that is still there is reused, and the given class then has no
    // effect.
    if (!projectgroup) {
        TProjectUpdateLock lock;
        QObject *object = groupClass ? groupClass->newInstance(Q_ARG(QObject *, nullptr)) : nullptr;
        projectgroup = qobject_cast<TProjectGroup *>(object);
        if (!projectgroup) {
            delete object;
            projectgroup = new TProjectGroup;
        }
    }
    // Makes a group opened from within this load end in the branch at the top. It has to be reset
    // on an exception too, or later groups would all be refused.
    FReadingGroup = true;
    FGroupsNotOpened.clear();
    try {
        projectgroup->loadfromfile(fileName);
    } catch (...) {
        FReadingGroup = false;
        throw;
    }
    FReadingGroup = false;
    // Takes the list and empties it in one step, before the message box runs.
    const QStringList notOpened = std::exchange(FGroupsNotOpened, QStringList());
    if (!notOpened.isEmpty())
        MessageDlg(FormatHubText(QStringLiteral("The project group %s lists project groups, which a group cannot "
                                                "hold. Not opened:\n%s"),
                                 {fileName, notOpened.join(QLatin1Char('\n'))}),
                   mtWarning, mbOK, 0);
    return projectgroup;
}

void TProjectManagerIntf::FilesOnDiskChecked()
{
    if (GView)
        GView->RepaintTree();
}

void TProjectManagerIntf::CloseFileOfProject(QObject *project, TModule *module)
{
    auto *p = qobject_cast<TProject *>(project);
    auto *source = qobject_cast<TSourceModule *>(module);
    // Nothing happens unless both are of the expected kinds.
    if (p && source)
        p->closefile(source->FFileName, true);
}

void TProjectManagerIntf::AddFileToProject(QObject *project, const QString &fileName)
{
    addFileToProject(qobject_cast<TProject *>(project), fileName);
}

// This and the similar questions below answer with an empty value when there is no project, so
// callers need no test of their own.
QString TProjectManagerIntf::ActiveProjectMainScript() const
{
    TProject *active = ActiveProject();
    return active ? active->FMainScript : QString();
}

QString TProjectManagerIntf::ActiveProjectParameters() const
{
    TProject *active = ActiveProject();
    return active ? active->FParameters : QString();
}

QStringList TProjectManagerIntf::ActiveProjectFiles() const
{
    TProject *active = ActiveProject();
    return active ? active->files : QStringList();
}

QString TProjectManagerIntf::ProjectFileName(QObject *project) const
{
    auto *p = qobject_cast<TProject *>(project);
    return p ? p->Filename() : QString();
}

QString TProjectManagerIntf::ProjectParameters(QObject *project) const
{
    auto *p = qobject_cast<TProject *>(project);
    return p ? p->Parameters() : QString();
}

void TProjectManagerIntf::SetProjectParameters(QObject *project, const QString &parameters)
{
    if (auto *p = qobject_cast<TProject *>(project))
        p->SetParameters(parameters);
}

// A caller must match this with EndUpdate on every way out; inside this code TProjectUpdateLock
// does so by its scope.
void TProjectManagerIntf::BeginUpdate()
{
    if (GView)
        GView->BeginUpdate();
}

void TProjectManagerIntf::EndUpdate()
{
    if (GView)
        GView->EndUpdate();
}

void TProjectManagerIntf::EndTreeEdit()
{
    if (GView)
        GView->EndTreeEdit();
}

TProjectManagerIntf &ProjectManagerIntf()
{
    // Made on first use and held by pointer, so no static destructor ends it at exit; project
    // destructors, which ask for the manager, still find it then.
    static TProjectManagerIntf *manager = new TProjectManagerIntf;
    return *manager;
}

TProject *ActiveProject()
{
    return ProjectManagerIntf().ActiveProject();
}

QString TProjectManagerIntf::ActiveProjectFileName() const
{
    TProject *project = ActiveProject();
    return project ? project->Filename() : QString();
}

QString TProjectManagerIntf::ActiveProjectInitialDir() const
{
    TProject *project = ActiveProject();
    return project ? project->InitialDir() : QString();
}

void TProjectManagerIntf::SetActiveProjectInitialDir(const QString &folder)
{
    if (TProject *project = ActiveProject())
        project->SetInitialDir(folder);
}

// Lists the projects' files one after the other, so a file that two projects hold appears twice.
QStringList TProjectManagerIntf::ProjectGroupFiles() const
{
    QStringList out;
    if (projectgroup)
        for (TProject *project : std::as_const(projectgroup->projects))
            out << project->files;
    return out;
}
