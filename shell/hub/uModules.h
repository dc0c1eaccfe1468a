#pragma once
// Modules: one tab of the editor area, one open document with its views.
// TModule is the base of every kind of document tab; its views are the pages
// of a notebook (Code, History, Design ...). The hub creates modules through
// their class reference (TModuleClass), keeps the list of open modules,
// activates and closes them.
//
// Closing: a module is closed in an explicit step before it is deleted
// (TIDEIntf::FreeModule calls BeforeDestruction, then deletes), so that the
// save question and the release of resources reach the subclass's
// overrides. Whoever closes a module settles its save question first and sets
// FCloseQuietly, so the close step never asks. A module deleted without that
// step (with its edit window at the end) is closed quietly by its destructor.

#include <QList>
#include <QPointer>
#include <QStackedWidget>
#include <QString>
#include <QStringList>
#include <QWidget>

class TIDEIntf;
class TModule;

// A module class: creates modules of its kind and may name a more specific
// class for a file.
class TModuleClass
{
public:
    virtual ~TModuleClass() = default;
    virtual TModule *Create() const = 0;
    // A more specific class for the file, or null.
    virtual const TModuleClass *GetClassForFile(const QString &fileName) const = 0;
    virtual const char *ClassName() const = 0;
};

template <class T>
class TModuleClassOf final : public TModuleClass
{
public:
    TModule *Create() const override { return new T(); }
    const TModuleClass *GetClassForFile(const QString &fileName) const override
    {
        return T::GetClassForFile(fileName);
    }
    const char *ClassName() const override { return T::staticMetaObject.className(); }
};

// The class reference of a module class T (one per class).
template <class T>
const TModuleClass *ModuleClass()
{
    static const TModuleClassOf<T> reference;
    return &reference;
}

// The views notebook: one page per view, each with its name.
class TNotebook : public QStackedWidget
{
    Q_OBJECT
public:
    explicit TNotebook(QWidget *parent = nullptr);
    // Inserts a page named name at index (appends when index is out of
    // range); returns the page.
    QWidget *InsertPage(int index, const QString &name);
    QWidget *AddPage(const QString &name) { return InsertPage(count(), name); }
    QStringList PageNames() const;
    QString PageName(int index) const;
    void SetPageName(int index, const QString &name);
    int IndexOfPage(const QString &name) const;
    int PageIndex() const { return currentIndex(); }
    void SetPageIndex(int index) { setCurrentIndex(index); }

    // While detached, switching pages does not report a page change.
    void SetPageChangeAttached(bool attached) { FAttached = attached; }

signals:
    void PageChanged();

private:
    bool FAttached = true;
};

class TModule : public QWidget
{
    Q_OBJECT
public:
    explicit TModule(QWidget *owner = nullptr);
    ~TModule() override;

    // The class operation: a more specific class for a file; none here.
    static const TModuleClass *GetClassForFile(const QString &fileName);

    TNotebook *FNotebook = nullptr;
    // Never on disk under its name: True until loaded or written.
    bool FIsNew = true;
    // The file name without folder, used in the save question.
    QString FDisplayName;
    bool FCloseQuietly = false;
    // A close of this module is under way (its save question may be open).
    bool FClosing = false;
    bool FClosingAll = false;
    bool FOpenedWhileDebugging = false;
    // Secondary views of a master; empty for a secondary view.
    QList<TModule *> FViews;
    // The master of a secondary view; null for a master.
    TModule *FMasterView = nullptr;
    // Event-handler method names of the file's classes.
    QStringList FMethodNames;

    // ---- Virtual operations ----
    virtual int GetImageIndex();
    virtual int GetViewIndexForNode(int nodeKind);
    virtual void GetFileLines(const QString &fileName, QStringList &lines);
    virtual bool IsChangedOnDisk();
    virtual void UpdateFileStamp();
    virtual void Reload();
    // A further view of this document (in another edit window), linked to
    // the master; null when the module has no further views.
    virtual TModule *NewEditWindow();
    virtual void RegisterDropTargets();
    virtual void UnregisterDropTargets();
    virtual void Activated();
    virtual void NotebookPageChanged();
    virtual void UpdateToolWindows();
    virtual void UpdateHTMLToolbar();
    virtual void UpdateToolPalette();
    virtual void UpdateObjectInspector();
    virtual void UpdateDesigner();
    virtual void UpdateStructureView();
    virtual void UpdateStatusBar();
    // Run (F9) while this module is active: a module whose content runs in
    // the IDE itself (an SQL module's Data view runs its SQL) shows that
    // and answers true, and no debug session starts; the others answer
    // false.
    virtual bool RunInIDE() { return false; }
    // Why this module's file cannot be run as a page in the browser (a data
    // module shows nothing of its own); empty when it can.
    virtual QString RunRefusal() const { return QString(); }
    virtual QString GetFileName() const;
    virtual void Rename(const QString &newFileName);
    virtual void Save();
    virtual void SaveAs();
    virtual void SaveFile();
    virtual void RevertTo(const QString &fileName);
    virtual bool CanPrint();
    virtual void Print();
    virtual bool IsModified();
    virtual bool IsTextModified();
    virtual void ReadDesignProperty(QObject *component, const QString &name, const QString &value);
    virtual void WriteDesignProperties(QObject *component, QStringList &lines);
    virtual void CreateViews(bool isNew);
    virtual void LoadFromFile(const QString &fileName);
    // The save question: raises EAbort on Cancel.
    virtual void QuerySave();
    // Whether QuerySave would ask now: the module is modified, not closing
    // quietly, and not a view that leaves the question to another.
    bool SaveQuestionDue();

    // The close step run before deletion: the save question (quiet when
    // FCloseQuietly is set), drop targets, breakpoints, the views notebook
    // with everything on it, and the hand-over of secondary views. Runs once.
    virtual void BeforeDestruction();

    // ---- Other operations ----
    QWidget *GetView(int index) const;
    // Inserts a view page; a failure to insert is ignored.
    void InsertView(int index, const QString &name);
    // The window caption of the edit window and the title's module caption,
    // when this module is the active page of its page control.
    void UpdateCaption();
    // The caption with the view suffix: ":1" for a master with views,
    // ":n" (n from 2) for a secondary view.
    QString ViewCaption() const;
    void RepaintTab();

    // The tab caption; setting it updates the module's tab text and the
    // window caption.
    QString Caption() const { return FCaption; }
    void SetCaption(const QString &caption);

    // The page control the module is a page of (null when none) and its
    // index there (-1).
    QStackedWidget *PageControl() const;
    int PageIndex() const;
    bool IsActivePage() const;
    bool IsDestroying() const { return FDestroying; }
    // The name of the active view ("" without one).
    QString ActiveViewName() const;

    // The hub the module belongs to (null once it is gone).
    TIDEIntf *Hub() const { return FHub; }

protected:
    // Links a newly created view to the master of this document.
    void LinkNewView(TModule *view);
    // Hands the shared text over to a new master when a master with views
    // closes; the source module moves its text buffer.
    virtual void HandOverTo(TModule *newMaster);
    // Called in the close step right before the views are freed: the module
    // removes its event filters from the controls on them and disconnects
    // from them, so that no event or signal of a control whose destructor
    // runs reaches the module (or a pointer to that half-destroyed control).
    virtual void DetachViews();

    bool FDestroying = false;

private:
    void quietDestruction();

    QPointer<TIDEIntf> FHub;
    QString FCaption;
    bool FDestructionPrepared = false;
    bool FInModules = false;
};
