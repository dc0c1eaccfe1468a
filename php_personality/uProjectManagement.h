#pragma once
// The project model: projects (a list of files with a main script and run
// parameters, kept in a ".phprj" file), the one project group that holds
// every open project (".groupproj"), and the single facade
// TProjectManagerIntf (ProjectManagerIntf()) through which the hub and the
// rest of the IDE reach them. Each project and group has a desktop file
// beside it (same name, ".dsk") that brings back the open files with their
// carets, the breakpoints and watches, the active module and the active
// project. The last open group or project is remembered in the settings
// ("lastproject") and reopened at the next start.
//
// Files are INI texts, written whole (CR LF, an empty line after each
// section) through a temporary file beside the target that then replaces
// it: a failed write leaves the old file as it was, is reported, and leaves
// the project modified. Paths are full paths in memory and, inside the
// files, relative to the written file's folder with "/" separators (a file
// under another top folder than the written file is stored in full); "\" in
// files written elsewhere counts as a separator. File names compare with
// SameFileName (case-sensitive here). Nothing changes the working folder.
//
// Every change of the model takes the Project Manager window's update lock
// (TProjectUpdateLock); the window rebuilds its tree when the lock is
// released. User-facing failures raise ESilentException with the message;
// a Cancel in a question or an empty Save As answer raises EAbort.
//
// Everything runs on the main thread.

#include "shell/hub/uHubLinks.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QMetaObject;
class TIniFile;
class TModule;
class TProjectGroup;

enum TProjectSortMode { psmList, psmFlat, psmNested };

// A view list of a project's files: entries with, for a folder, the nested
// list of what lies in it (owned). tag counts the folder entries inserted at
// the front (nested view).
class TTagStringList
{
public:
    struct TEntry
    {
        QString Text;
        std::unique_ptr<TTagStringList> List;
    };

    int tag = 0;

    int Count() const { return int(FEntries.size()); }
    const QString &Strings(int index) const { return FEntries[size_t(index)].Text; }
    TTagStringList *Objects(int index) const { return FEntries[size_t(index)].List.get(); }
    int IndexOf(const QString &text) const;
    int Add(const QString &text, std::unique_ptr<TTagStringList> list = {});
    void Insert(int index, const QString &text, std::unique_ptr<TTagStringList> list = {});
    void Clear();
    QStringList ToStringList() const;

private:
    std::vector<TEntry> FEntries;
};

// The window that shows the model (the Project Manager), as the model
// drives it. Without one the model runs the same and nothing is drawn.
class TProjectView
{
public:
    virtual ~TProjectView() = default;
    virtual void BeginUpdate() = 0;
    // Rebuilds the tree once the lock count returns to zero.
    virtual void EndUpdate() = 0;
    // Redraws the nodes (bold active project and main script).
    virtual void RepaintTree() = 0;
    // Back to the single group node.
    virtual void ResetTree() = 0;
    virtual void EndTreeEdit() = 0;
};
void SetProjectView(TProjectView *view);
TProjectView *ProjectView();

// The Project Manager window's update lock for the life of the object;
// after the lock, when asked, the hub's AfterProjectChange.
class TProjectUpdateLock
{
public:
    explicit TProjectUpdateLock(bool afterProjectChange = false);
    ~TProjectUpdateLock();
    TProjectUpdateLock(const TProjectUpdateLock &) = delete;
    TProjectUpdateLock &operator=(const TProjectUpdateLock &) = delete;

private:
    bool FAfterProjectChange;
};

// How paths stand in the files: relative to folder with "/" separators, or
// the full path when the file lies under another top folder.
QString StoredPath(const QString &fileName, const QString &folder);
// A stored path read back: "\" counts as "/", a relative path is expanded
// against folder.
QString ExpandStoredPath(const QString &stored, const QString &folder);
// Writes an INI text whole: sections in order, CR LF, an empty line after
// each section, through a temporary file and a rename. False when the file
// could not be written (the old one is then as it was).
bool WriteIniWhole(const TIniFile &ini, const QString &fileName);

class TProject : public QObject
{
    Q_OBJECT
public:
    // The project joins the open group (see TProjectManagerIntf).
    Q_INVOKABLE explicit TProject(QObject *owner = nullptr);
    ~TProject() override;

    // ---- State
    QString FFilename;
    bool FModified = false;
    TProjectSortMode FSortMode = psmList;
    QString FMainScript;
    QString FParameters;
    QString FInitialDir;
    // Full paths in project order.
    QStringList files;
    TTagStringList viewfiles;
    // Never written to its project file yet.
    bool unnamed = true;
    bool expanded = true;
    // Files and folders (with a trailing "/") whose nodes are expanded.
    QStringList expandedfiles;

    // ---- Properties
    // The project changed, or a file of it is open with changes; see the
    // implementation for a project that was never saved.
    bool Modified() const;
    void SetModified(bool modified) { FModified = modified; }
    QString Filename() const { return FFilename; }
    void SetFilename(const QString &fileName) { FFilename = fileName; }
    QString DSKFilename() const;
    // The project file's folder with a trailing "/".
    QString ProjectFolder() const;
    TProjectSortMode SortMode() const { return FSortMode; }
    void SetSortMode(TProjectSortMode mode) { FSortMode = mode; }
    QString MainScript() const { return FMainScript; }
    void SetMainScript(const QString &script);
    QString Parameters() const { return FParameters; }
    void SetParameters(const QString &parameters);
    QString InitialDir() const { return FInitialDir; }
    void SetInitialDir(const QString &folder) { FInitialDir = folder; }

    // ---- What a file has beside it (PHP pages: their form file)
    virtual void getForms(QStringList &forms) const;
    virtual int getFileAdditionalFileCount(int index) const;
    virtual QString getFileAdditionalFile(int index, int additional) const;
    virtual QString getDesignClassForFile(int index) const;
    virtual QString getFormNameForFile(int index) const;
    virtual int getImageIndexForAdditionalFile(int index, int additional) const;

    // ---- Files
    int IndexOfFile(const QString &fileName) const;
    bool HasFile(const QString &fileName) const { return IndexOfFile(fileName) >= 0; }
    void addFile(const QString &fileName);
    // Removes a file of the project, closing its tab (with the usual save
    // question). ask false: an unchanged new file closes without one.
    // checkifsaved: a file written while it was being closed stays.
    void removefile(const QString &fileName, bool ask, bool checkifsaved);
    void closefile(const QString &fileName, bool ask) { removefile(fileName, ask, true); }
    void renamefile(const QString &oldFileName, const QString &newFileName);
    // Moves the project file (a named project is written under the new
    // name and the old file removed).
    void rename(const QString &newFileName);
    void setexpanded(const QString &fileName, bool value);
    void sortfiles();
    QString getFreeFilename(const QString &baseName) const;

    // ---- Files on disk
    void loadfromfile(const QString &fileName);
    void save();
    void saveas();
    void savefiles();
    void saveprojectfile();
    void savedsk();
    // The save question for a modified project, then for each of its open
    // files still modified; Cancel raises EAbort.
    void beforeclose();
    void close(bool ask);

private:
    void loadDesktop(const QString &folder, bool &opened);
};

class TProjectGroup : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TProjectGroup(QObject *owner = nullptr);
    ~TProjectGroup() override;

    TProject *FActiveProject = nullptr;
    QString FFilename;
    bool FModified = false;
    bool populatechanges = true;
    bool unnamed = true;
    // Not owned: freed when removed or closed.
    QList<TProject *> projects;
    bool expanded = false;

    bool Modified() const { return FModified || projectsModified(); }
    void SetModified(bool modified) { FModified = modified; }
    TProject *ActiveProject() const { return FActiveProject; }
    void SetActiveProject(TProject *project);
    QString Filename() const { return FFilename; }
    void SetFilename(const QString &fileName) { FFilename = fileName; }
    QString DSKFilename() const;

    TProject *addProject(const QString &fileName);
    void removeProject(TProject *project);
    void getFormList(QStringList &forms) const;
    QString getFreeFilename(const QString &baseName, const QString &extension) const;
    bool projectsModified() const;
    bool mustask() const { return FModified && !projectsModified(); }

    void loadfromfile(const QString &fileName);
    void save(bool all);
    void saveas(bool all);
    void savefiles();
    void saveprojectgroupfile();
    void savedsk();
    void close();
    void rename(const QString &newFileName);
};

class TProjectManagerIntf : public QObject, public TProjectManagerLink
{
    Q_OBJECT
public:
    explicit TProjectManagerIntf(QObject *owner = nullptr);
    ~TProjectManagerIntf() override;

    // The open group; null while none is open.
    TProjectGroup *projectgroup = nullptr;

    // The project class new projects of this manager get (TProject until
    // the personality sets its own).
    void SetProjectClass(const QMetaObject *projectClass) { FProjectClass = projectClass; }
    const QMetaObject *ProjectClass() const { return FProjectClass; }

    TProject *createNewProject(const QMetaObject *projectClass, const QString &fileName = QString());
    TProjectGroup *createNewProjectGroup();
    void addFileToProject(TProject *project, const QString &fileName);
    TProject *addProjectToProjectGroup(const QString &fileName);
    TProject *findProject(const QString &fileName) const;
    TProject *findProjectForFile(const QString &fileName) const;
    TProject *ActiveProject() const;
    void fileRenamed(const QString &oldName, const QString &newName);
    QString getFreeFilename(const QString &baseName, const QString &extension) const;
    QString getFreeProjectFilename(const QString &baseName, const QString &extension) const;
    static QString getFreeProjectGroupFilename(const QString &basePath, const QString &baseName,
                                               const QString &extension);
    // The folder new projects and groups go to (with a trailing "/").
    static QString DefaultProjectsDir();
    // Closes and frees the group (asking about changes).
    void CloseAll() override;
    void SaveAll() override;
    // The Remove From Project dialog for the project.
    void RemoveFromProject(TProject *project);
    void saveLastProject();
    void loadLastProject(bool startedWithFiles);
    // Frees the group without any question or write (the IDE is being
    // torn down without closing).
    void DropGroup();

    // ---- TProjectManagerLink (the hub)
    QObject *OpenProject(const QMetaObject *projectClass, const QString &fileName) override;
    QObject *OpenProjectGroup(const QMetaObject *groupClass, const QString &fileName) override;
    bool FindProject(const QString &fileName) const override { return findProject(fileName) != nullptr; }
    QObject *FindProjectForFile(const QString &fileName) const override { return findProjectForFile(fileName); }
    void CloseFileOfProject(QObject *project, TModule *module) override;
    void FilesOnDiskChecked() override;
    void AddFileToProject(QObject *project, const QString &fileName) override;
    void FileRenamed(const QString &oldName, const QString &newName) override { fileRenamed(oldName, newName); }
    bool HasActiveProject() const override { return ActiveProject() != nullptr; }
    bool ProjectsModified() const override;
    QString ActiveProjectMainScript() const override;
    QString ActiveProjectParameters() const override;
    QStringList ActiveProjectFiles() const override;
    QObject *ActiveProjectObject() const override { return ActiveProject(); }
    QString ProjectFileName(QObject *project) const override;
    QString ProjectParameters(QObject *project) const override;
    void SetProjectParameters(QObject *project, const QString &parameters) override;
    QString ActiveProjectInitialDir() const override;
    void SetActiveProjectInitialDir(const QString &folder) override;
    void BeginUpdate() override;
    void EndUpdate() override;
    void EndTreeEdit() override;
    void SaveLastProject() override { saveLastProject(); }
    void LoadLastProject(bool startedWithFiles) override { loadLastProject(startedWithFiles); }
    QString ActiveProjectFileName() const override;
    QStringList ProjectGroupFiles() const override;
    QString FreeFileName(const QString &baseName, const QString &extension) const override
    {
        return getFreeFilename(baseName, extension);
    }
    bool HasProjectGroup() const override { return projectgroup != nullptr; }
    void NewProjectGroup() override { createNewProjectGroup(); }
    QList<QObject *> GroupProjects() const override;
    void SetActiveProject(QObject *project) override;
    QStringList GroupFormList() const override;
    QPixmap ProjectManagerImage(int index) const override;

private:
    const QMetaObject *FProjectClass = nullptr;
    // While a group's file is read: the groups it lists (itself among
    // them), which are not opened.
    bool FReadingGroup = false;
    QStringList FGroupsNotOpened;
};

// The project manager of the IDE, made on first use.
TProjectManagerIntf &ProjectManagerIntf();
// The active project of the open group, null when none.
TProject *ActiveProject();
