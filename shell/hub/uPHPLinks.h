#pragma once
// Implemented by the PHP personality: the debug session state and the
// component library (TDebugSessionLink, TComponentLibraryLink,
// uPHPPersonalityElements), the project model (TProjectManagerLink,
// uProjectManagement) and the code completion list (TCompletionListLink,
// uPHPCompletion).

#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>

class QMetaObject;
class QObject;
class TCodeInsight;
class TModule;
class TRefactoring;
class TClassInfoTarget;

// The debug session state kept by the PHP personality.
// The debugger's control sets it as sessions start, pause and stop; each
// change of the two flags refreshes the main window's title.
class TDebugSessionLink
{
public:
    virtual ~TDebugSessionLink() = default;
    virtual bool IsDebugging() const = 0;
    virtual bool IsPaused() const = 0;
    virtual void SetDebugging(bool debugging) { (void)debugging; }
    virtual void SetPaused(bool paused) { (void)paused; }
    // The file by which every debugger call addresses the session: the run
    // file at the start, then the file of each pause.
    virtual QString DebugScript() const { return QString(); }
    virtual void SetDebugScript(const QString &fileName) { (void)fileName; }
    // A watch value as the debug views show it (the watch conversion
    // options applied while a session runs).
    virtual QString ConvertWatchValue(const QString &text) const { return text; }
    // The engines the debugger works with, owned by the personality (null
    // while it has none): code insight splits the member chains of watches,
    // the refactoring engine lists the variables of an evaluated expression.
    virtual TCodeInsight *DebuggerCodeInsight() const { return nullptr; }
    virtual TRefactoring *DebuggerRefactoring() const { return nullptr; }
    // The debugger lost a session's connection: a hint over the code that
    // waits for the debugger's answer stops waiting.
    virtual void DebuggerConnectionLost() {}
};

// What the form designer and the object inspector ask of the component
// library (the PHP personality provides it, TIDEIntf::SetComponentLibrary).
class TComponentLibraryLink
{
public:
    virtual ~TComponentLibraryLink() = default;
    // Loads the plug-ins and installs the packages (once per run).
    virtual void LoadDesignTime() = 0;
    // The unit of a registered component class ("" when none).
    virtual QString ComponentUnit(const QString &className) const = 0;
    virtual void LoadClassInfo(TClassInfoTarget *component) = 0;
    virtual bool IsBooleanProperty(TClassInfoTarget *component, const QString &className,
                                   const QString &propertyName) = 0;
    virtual bool IsPasswordProperty(TClassInfoTarget *component, const QString &propertyName) = 0;
    virtual QString GetComponentHint(const QString &className) = 0;
    // The display text and style of the plug-in editor of a property; the
    // display text stays empty and the style unchanged when none is found.
    virtual void GetNativePropertyEditor(TClassInfoTarget *component, const QString &propertyName,
                                         QString &displayText, int &style) = 0;
};

// The project model. Projects and groups are the project manager's objects;
// the hub passes them on without looking inside.
class TProjectManagerLink
{
public:
    virtual ~TProjectManagerLink() = default;
    // Creates a project of the class (and the group when there is none),
    // makes it the group's active project and loads it from the file.
    virtual QObject *OpenProject(const QMetaObject *projectClass, const QString &fileName) = 0;
    // Creates a group of the class that then loads the file.
    virtual QObject *OpenProjectGroup(const QMetaObject *groupClass, const QString &fileName) = 0;
    // Whether the project of that file is loaded.
    virtual bool FindProject(const QString &fileName) const = 0;
    // The loaded project that holds the file, null when none.
    virtual QObject *FindProjectForFile(const QString &fileName) const = 0;
    // Closes a file of a project; a new file that was not saved while
    // closing (TIDEIntf::ModuleSaved()) leaves the project.
    virtual void CloseFileOfProject(QObject *project, TModule *module) = 0;
    virtual void AddFileToProject(QObject *project, const QString &fileName) = 0;
    virtual void FileRenamed(const QString &oldName, const QString &newName) = 0;
    // Files may have come or gone on disk behind the IDE's back (the IDE
    // is active again): the project view shows what is there now.
    virtual void FilesOnDiskChecked() {}
    // Saves the group, its projects and their files.
    virtual void SaveAll() = 0;
    // Whether Save All has project work: the group of more than one project
    // reports itself modified, or the active project does (a file added to
    // it, its settings changed).
    virtual bool ProjectsModified() const { return false; }
    // Closes the group, asking about modified projects; Cancel raises EAbort.
    virtual void CloseAll() = 0;
    virtual bool HasActiveProject() const = 0;
    virtual QString ActiveProjectMainScript() const = 0;
    virtual QString ActiveProjectParameters() const = 0;
    // The active project's files in project order (empty without one).
    virtual QStringList ActiveProjectFiles() const { return {}; }
    // The active project (null without one); a project's file name and its
    // run parameters (the query a run appends to the script's URL).
    virtual QObject *ActiveProjectObject() const { return nullptr; }
    virtual QString ProjectFileName(QObject *project) const { (void)project; return QString(); }
    virtual QString ProjectParameters(QObject *project) const { (void)project; return QString(); }
    virtual void SetProjectParameters(QObject *project, const QString &parameters)
    {
        (void)project;
        (void)parameters;
    }
    // The folder the active project's Save As dialogs start in (empty
    // without an active project) and its change.
    virtual QString ActiveProjectInitialDir() const { return QString(); }
    virtual void SetActiveProjectInitialDir(const QString &folder) { (void)folder; }
    // The Project Manager window's update lock.
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    virtual void EndTreeEdit() = 0;
    // Remembers the open group (or project) for the next start; the main
    // window calls it when it is about to close.
    virtual void SaveLastProject() {}
    // Reopens the project remembered by the last run; the main window calls
    // it when it is first shown. Nothing is reopened when the IDE was
    // started with files to open.
    virtual void LoadLastProject(bool startedWithFiles) { (void)startedWithFiles; }
    // What find in files searches besides ActiveProjectFiles: the active
    // project's file (empty when none), and the files of every project of
    // the group in project order.
    virtual QString ActiveProjectFileName() const { return QString(); }
    virtual QStringList ProjectGroupFiles() const { return QStringList(); }
    // What the New gallery and IDE Insight ask: a free name for a new file
    // (the active project's folder, else the default projects folder; empty
    // when the manager cannot tell), whether a group is open, a new empty
    // group, the group's projects in order and making one of them active.
    virtual QString FreeFileName(const QString &baseName, const QString &extension) const
    {
        (void)baseName;
        (void)extension;
        return QString();
    }
    virtual bool HasProjectGroup() const { return false; }
    virtual void NewProjectGroup() {}
    virtual QList<QObject *> GroupProjects() const { return {}; }
    virtual void SetActiveProject(QObject *project) { (void)project; }
    // The forms of every project of the group, in group order, as lines
    // of the form's name, "=" and its unit's full path.
    virtual QStringList GroupFormList() const { return {}; }
    // A picture of the Project Manager's node images (none when the
    // window has none).
    virtual QPixmap ProjectManagerImage(int index) const
    {
        (void)index;
        return QPixmap();
    }
};

// The code completion list as the Watch Properties dialog steers it: the
// dialog opens it after "->" in its expression box, has it filter again as
// the text changes, closes it and passes it the keys that move through it.
// The list asks the dialog (TWatchPropertiesLink) for the prefix and the
// filter, and takes the code insight context of its own editor (the one it
// last served, at that editor's caret). The PHP personality provides it
// (TIDEIntf::SetCompletionList); without it the dialog offers no list.
class TCompletionListLink
{
public:
    virtual ~TCompletionListLink() = default;
    virtual bool IsShowing() const = 0;
    // Opens the list for the dialog's prefix; false when it has no entry.
    virtual bool OpenForWatch() = 0;
    // Filters the open list again with the dialog's typed expression.
    virtual void UpdateList() = 0;
    // Closes the list; with accept the chosen entry completes the dialog's
    // expression.
    virtual void CloseList(bool accept) = 0;
    // Passes a key (a Qt::Key: Up, Down, Page Up, Page Down, Home, End) to
    // the list.
    virtual void PassKey(int key) = 0;
};
