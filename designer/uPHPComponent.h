#pragma once
// The design-time proxy of one component of the PHP component library: the
// design component every page is made of.
//
// It takes its class data from the class information, shows the picture
// its own PHP code prints (rendered through the embedded engine and an
// off-screen renderer, see uPHPRender and uOffscreenRenderer) or, for a
// non-visual component, a fixed 32 x 32 icon; it keeps the page's code in
// step with its name and events (field, handlers, the page class) and
// offers the verbs of its class's PHP component editor and its container's
// layers.
//
// Rendering: Render runs the component's script at once (one script runs
// at a time; a render asked for meanwhile follows when the running one
// ends), reads the properties back and, when the printed HTML changed,
// asks the picture queue (uPictureQueue) for the page's picture; the
// picture arrives later, and only the picture of the latest page asked for
// is taken. RenderMany renders a page's components as a page load does:
// their scripts in one run (after the load has returned, so the window is
// drawn first) and their pictures in one load. A script that fails (a PHP error, a fatal error, running past the
// time limit) gives a clearly marked placeholder picture, its error goes
// to the Event Log in red, and the next change renders again.

#include "designer/uDesignComponent.h"

#include <QElapsedTimer>
#include <QIcon>
#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>

#include <memory>

class TCodeEditor;
class THTMLEditControl;
class TOffscreenRenderer;
class TPHPTagBehavior;
class TPHPPageModule;
struct TPictureResult;

class TPHPComponent : public TDesignComponent
{
    Q_OBJECT
public:
    // The plain constructor (a component re-created from a copy): only the
    // shared initialisation, the class data come with the copy.
    explicit TPHPComponent(TDesignForm *owner = nullptr);
    ~TPHPComponent() override;

    // A new or loaded component of the class, owned by the design form: its
    // unit and class information, the non-visual icon, its design style.
    // The designer argument is the page's form designer (may be null).
    static TPHPComponent *CreateDesign(TDesignForm *form, QObject *designer, const QString &className);
    // The design form's component factory.
    static TDesignComponent *Create(TDesignForm *form, const QString &className);

    // ---- Style (from DesignControlStyle)
    QStringList RenderAlso() const { return FRenderAlso; }
    bool ImageContent() const { return FImageContent; }
    bool SlowRedraw() const { return FSlowRedraw; }
    bool VerySlowRedraw() const { return FVerySlowRedraw; }
    bool RenderOwner() const { return FRenderOwner; }
    bool WebKit() const { return FWebKit; }
    // Renders with the WebKit renderer instead of the default one (the
    // class's style chooses at first); a change renders again.
    void SetWebKit(bool webKit);
    QString DesignEncoding() const { return FDesignEncoding; }
    int TopOffset() const { return FTopOffset; }
    int LeftOffset() const { return FLeftOffset; }

    // The picture of the last rendering (painted stretched).
    const QImage &Bitmap() const { return FBitmap; }
    // Sets the picture; BitmapChanged tells who shows it elsewhere.
    void SetBitmap(const QImage &bitmap);
    // The last render failed: the picture is the placeholder.
    bool RenderFailed() const { return FRenderFailed; }
    // The last render failure's text ("" when none).
    QString RenderError() const { return FRenderError; }
    // A render's picture is still on its way.
    bool RenderPending() const { return FPendingCapture || FQueuedInMany || FWaitingForScript; }
    // Milliseconds from the start of the last render to its picture (-1
    // while none arrived).
    qint64 LastRenderTime() const { return FRenderTime; }

    // ---- Page access (null or empty without a page)
    TPHPPageModule *GetSourceModule() const;
    QString GetFormFileName() const;
    // The folder of the page's unit, where the page's relative addresses
    // lead; empty when the unit has no folder.
    QString PageFolder() const;
    TCodeEditor *GetCodeEditor() const;
    QString GetFormName() const;
    QString GetDocType() const;
    void UpdateFormCaption();
    // Puts the focus into the page's code editor (when it can take it)
    // 100 ms from now: after a double click that opened a handler, once
    // the click's own handling is over.
    void StartFocusTimer() { FFocusTimer.start(); }
    bool FocusTimerActive() const { return FFocusTimer.isActive(); }
    // Shows the page's code and puts the caret into the handler method of
    // that name (made with the body when missing); answers where the caret
    // went (column and line). False when the page has no code to edit.
    bool CreateEventHandler(const QString &handlerName, const QString &body, int &column, int &line);
    void CreateEventHandler(const QString &handlerName, const QString &body = QString());

    // ---- Rendering
    QString GetCreationScript(bool header, bool noParents);
    QString BuildRenderScript(bool openingTag);
    // Runs the script; answers the printed HTML. Errors give the
    // placeholder; otherwise the properties are read back.
    QString RunScript(const QString &script);
    void ReadBackProperties();
    // The values as value(property) answers them (the read-back of a run).
    void ReadBackProperties(const std::function<QByteArray(const QString &property)> &value);
    QString BuildPage(const QString &html);
    void RenderHTML(const QString &html);
    void PictureArrived(const TPictureResult &result);
    void DeleteTempFiles();
    // How long a render script may run (milliseconds).
    static constexpr int RenderTimeLimit = 5000;
    // Renders the components as a page load does: queued now, their
    // scripts run together in one run once the event loop is back, their
    // pictures drawn by one load. A component whose part of the run fails
    // renders alone afterwards (reporting its failure as always); one
    // rendered alone meanwhile leaves the queue.
    static void RenderMany(const QList<TPHPComponent *> &components);

    // ---- Verbs (the component editor's and the layers)
    int GetVerbCount();
    QString GetVerb(int index);
    void ExecuteVerb(int index);
    // verb mode: the editor's verbs; execute mode: runs the verb.
    enum TEditorMode { emVerbs, emExecute };
    QString RunEditorScript(TEditorMode mode, int verbIndex = 0);

    // ---- Inside a templated form's designed template
    // Ties the component to its tag (element of the editing control): the
    // tag shows the component's picture, a double click opens its default
    // event, sizing the tag sizes the component, a dragged tag is tied
    // again where it lands. A tie made before is undone first.
    void AttachBehavior(THTMLEditControl *control, int element);
    void DetachBehavior();
    TPHPTagBehavior *TagBehavior() const { return FTagBehavior.get(); }

    // ---- Overrides
    void ApplyProperties() override;
    void IconicChanged() override;
    void Render() override;
    // A palette picture of at most 16 x 16 with its magenta see-through,
    // as the non-visual icon shows it at (8, 8) inside its frame.
    static QImage PaletteIconPicture(const QIcon &icon);
    void ApplyDesignControlStyle() override;
    void Renamed(const QString &oldName) override;
    bool SaveRenderCache(const QString &fileName) override;
    bool LoadRenderCache(const QString &fileName) override;

signals:
    // The picture changed (a rendering arrived, a cached one was read).
    void BitmapChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void initPHPComponent();
    void renderNow();
    void showFailure(const QString &error);
    void makeIcon();
    static void renderPending();
    static void renderQueued();
    void waitForScript();
    void startClock();

    QStringList FRenderAlso;
    QImage FBitmap;
    bool FImageContent = false;
    bool FSlowRedraw = false;
    bool FVerySlowRedraw = false;
    bool FRenderOwner = false;
    bool FWebKit = false;
    bool FFixedWidth = false;
    bool FFixedHeight = false;
    QString FDesignEncoding;
    int FTopOffset = 0;
    int FLeftOffset = 0;
    bool FRenderFailed = false;
    QString FRenderError;

    QStringList FVerbs;
    bool FVerbsRead = false;
    QStringList FLayers;

    QStringList FTempFiles;
    QTimer FCleanupTimer;
    QTimer FFocusTimer;
    QElapsedTimer FRenderClock;
    qint64 FRenderTime = -1;
    bool FPendingCapture = false;
    // The number of the last picture asked for: an earlier one arriving
    // late is not taken.
    quint64 FPictureNumber = 0;
    // Waiting for the run of RenderMany, or for the script running now.
    bool FQueuedInMany = false;
    bool FWaitingForScript = false;
    // The tie to the component's tag in a designed template.
    std::unique_ptr<TPHPTagBehavior> FTagBehavior;
};

// The form designer's component editor of PHP components: the verbs of
// the component's PHP editor class and its layers.
class TPHPComponentEditor
{
public:
    explicit TPHPComponentEditor(TPHPComponent *component)
        : FComponent(component)
    {
    }
    int GetVerbCount() { return FComponent ? FComponent->GetVerbCount() : 0; }
    QString GetVerb(int index) { return FComponent ? FComponent->GetVerb(index) : QString(); }
    void ExecuteVerb(int index)
    {
        if (FComponent)
            FComponent->ExecuteVerb(index);
    }

private:
    QPointer<TPHPComponent> FComponent;
};
