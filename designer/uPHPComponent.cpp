/*
 * Draws a designed PHP component by running a generated script and turning the HTML it prints into
 * a picture. Render leads through renderNow and RunScript to RenderHTML, and the picture comes
 * back later in PictureArrived. RenderMany collects components for one shared run in renderQueued,
 * where a failed block falls back to a render of its own. Renders share one engine, so
 * GScriptRunning admits one at a time and two global lists hold those that wait. Events run during
 * a script, so components are held by guarded pointers across it. The remaining code keeps names,
 * handlers, properties and verbs in step with the page.
 */
#include "designer/uPHPComponent.h"

#include "designer/uComponentCaption.h"
#include "designer/uComponentRegistry.h"
#include "designer/uDesignForm.h"
#include "designer/uDesignServices.h"
#include "designer/uOffscreenRenderer.h"
#include "designer/uPHPPageModule.h"
#include "designer/uPHPRender.h"
#include "designer/uPHPTagBehavior.h"
#include "designer/uPictureQueue.h"
#include "designer/uStoredValue.h"
#include "editor/uCodeEditor.h"
#include "php_personality/PHPEmbed.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "platform/Prompts.h"
#include "platform/TextEncoding.h"
#include "shell/hub/uIDEIntf.h"
#include "services/uCommon.h"
#include "services/uConfigurationOptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPaintEvent>
#include <QRandomGenerator>

#include <algorithm>

namespace {

// One render script runs at a time (the engine's variables and last error
// are the personality's); renders asked for meanwhile wait here.
bool GScriptRunning = false;
// An entry can be deleted before its turn, hence the guarded pointers; waitForScript lists a
// component only once.
QList<QPointer<TPHPComponent>> GPendingRenders;
// Components of pages being opened, waiting for their one run.
QList<QPointer<TPHPComponent>> GQueuedMany;

// Asks for the name alone, so the value behind it does not matter.
bool HasStyle(const TStringList &style, const char *key)
{
    return style.IndexOfName(QLatin1String(key)) >= 0;
}

// A short write counts as a failure, like a file that cannot be opened, so callers do not go on
// with half a script.
bool WriteFile(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

}  // namespace

// ---- Creation -------------------------------------------------------------------------------

TPHPComponent::TPHPComponent(TDesignForm *owner)
    : TDesignComponent(owner)
{
    initPHPComponent();
}

TPHPComponent::~TPHPComponent()
{
    // The behavior was made with a pointer to this component, so it goes while the component is
    // still whole.
    FTagBehavior.reset();
    // Guarded pointers turn null only in the base class destructors, so the entries still compare
    // equal to this here.
    GPendingRenders.removeAll(this);
    // A component deleted from a page that stays loses its field; a page
    // that is closed or read again keeps its code.
    TDesignForm *form = Owner();
    if (form && !form->IsClearing() && !DesignServices().IsLoadingForm()) {
        TPHPPageModule *page = GetSourceModule();
        // The field is named as PHP spells it: Button1 is passed as $Button1, in the class named
        // by the page's root component.
        if (TPHPPersonality *php = PHPPersonality(); php && page)
            php->DeleteComponentField(page->GetFileName(), page->FEditor, GetFormName(), QLatin1Char('$') + Name());
    }
    DeleteTempFiles();
}

// Both timers are single shots, so starting one again within its 100 ms moves the deadline instead
// of adding a second call.
void TPHPComponent::initPHPComponent()
{
    FCleanupTimer.setSingleShot(true);
    FCleanupTimer.setInterval(100);
    // A page still loading keeps its files.
    connect(&FCleanupTimer, &QTimer::timeout, this, [this] {
        if (!RenderPending())
            DeleteTempFiles();
    });
    FFocusTimer.setSingleShot(true);
    FFocusTimer.setInterval(100);
    // The editor is looked up when the timer fires, not when it starts, because the page or its
    // view may have changed in between.
    connect(&FFocusTimer, &QTimer::timeout, this, [this] {
        TPHPPageModule *page = GetSourceModule();
        TCodeEditor *editor = page ? page->FEditor : nullptr;
        if (editor && editor->isVisible() && editor->isEnabled() && editor->focusPolicy() != Qt::NoFocus)
            editor->setFocus();
    });
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

// The order counts: the class name leads to the unit, the unit decides whether class information
// is loaded, and only then are the parents and the style read.
TPHPComponent *TPHPComponent::CreateDesign(TDesignForm *form, QObject *, const QString &className)
{
    auto *component = new TPHPComponent(form);
    component->SetDesignClassName(className);
    component->SetRequires(DesignServices().ComponentUnit(className));
    // A class no installed package registers has no information to ask
    // for (the form file reader makes the component a placeholder).
    if (!component->Requires().isEmpty())
        DesignServices().LoadClassInfo(component);
    const TStringList &parents = component->Parents();
    // A class with Component but not Control among its parents has no look of its own and becomes
    // a 32 x 32 icon; one with both is drawn from its HTML.
    if (parents.IndexOf(QStringLiteral("Control")) < 0 && parents.IndexOf(QStringLiteral("Component")) >= 0) {
        component->SetIsIconic(true);
        component->setFixedSize(32, 32);
    }
    component->ApplyDesignControlStyle();
    component->UpdateLayoutInfo();
    return component;
}

TDesignComponent *TPHPComponent::Create(TDesignForm *form, const QString &className)
{
    return CreateDesign(form, nullptr, className);
}

// Turns the class's style entries into flags. It can be run again: the flags are set from scratch
// each time, while the two offsets keep their value when their entry is missing.
void TPHPComponent::ApplyDesignControlStyle()
{
    const TStringList &style = DesignControlStyle();
    SetAcceptsControls(HasStyle(style, "csAcceptsControls"));
    FImageContent = HasStyle(style, "csImageContent");
    FSlowRedraw = HasStyle(style, "csSlowRedraw");
    FVerySlowRedraw = HasStyle(style, "csVerySlowRedraw");
    FRenderOwner = HasStyle(style, "csRenderOwner");
    FDesignEncoding = HasStyle(style, "csDesignEncoding") ? style.Values(QStringLiteral("csDesignEncoding")) : QString();
    FWebKit = style.Values(QStringLiteral("csWebEngine")) == QLatin1String("webkit");
    FRenderAlso.clear();
    if (HasStyle(style, "csRenderAlso")) {
        const QString classes = style.Values(QStringLiteral("csRenderAlso"));
        // Splitting an empty string would give a list with one empty class name, so an empty value
        // leaves the list empty.
        if (!classes.isEmpty())
            FRenderAlso = classes.split(QLatin1Char(','));
    }
    // An offset that is no number leaves the one before.
    bool ok = false;
    if (HasStyle(style, "csTopOffset")) {
        const int top = style.Values(QStringLiteral("csTopOffset")).trimmed().toInt(&ok);
        if (ok)
            FTopOffset = top;
    }
    if (HasStyle(style, "csLeftOffset")) {
        const int left = style.Values(QStringLiteral("csLeftOffset")).trimmed().toInt(&ok);
        if (ok)
            FLeftOffset = left;
    }
    FFixedWidth = HasStyle(style, "csFixedWidth");
    FFixedHeight = HasStyle(style, "csFixedHeight");
    // Pins the width the component has at this moment, as setFixedWidth sets the minimum and the
    // maximum alike; the height below works the same way.
    if (FFixedWidth)
        setFixedWidth(width());
    if (FFixedHeight)
        setFixedHeight(height());
}

// ---- Page access ----------------------------------------------------------------------------

TPHPPageModule *TPHPComponent::GetSourceModule() const
{
    // The result may be null, for instance for a component outside any page, so callers test it
    // before use.
    TDesignForm *form = PageForm();
    return TPHPPageModule::PageOf(form ? form->Module() : nullptr);
}

QString TPHPComponent::GetFormFileName() const
{
    TPHPPageModule *page = GetSourceModule();
    return page ? page->GetFileName() : QString();
}

// Gives /site for a page /site/unit1.php, but an empty string for a page known only as unit1.php,
// since a relative name tells no folder.
QString TPHPComponent::PageFolder() const
{
    const QString unit = GetFormFileName();
    return QDir::isAbsolutePath(unit) ? QFileInfo(unit).absolutePath() : QString();
}

TCodeEditor *TPHPComponent::GetCodeEditor() const
{
    TPHPPageModule *page = GetSourceModule();
    return page ? page->FEditor : nullptr;
}

// This is the root component's name, which the calls into the page's code use as the name of the
// page class.
QString TPHPComponent::GetFormName() const
{
    TDesignForm *form = PageForm();
    TDesignComponent *root = form ? form->RootComponent() : nullptr;
    return root ? root->Name() : QString();
}

QString TPHPComponent::GetDocType() const
{
    TDesignForm *form = PageForm();
    TDesignComponent *root = form ? form->RootComponent() : nullptr;
    return root ? root->PropertyValue(QStringLiteral("DocType")) : QString();
}

void TPHPComponent::UpdateFormCaption()
{
    if (TDesignForm *form = DesignForm())
        form->setWindowTitle(PropertyText(QStringLiteral("Caption")));
}

// Returns false, with column and line untouched, when the page, the personality, the editor or the
// handler name is missing.
bool TPHPComponent::CreateEventHandler(const QString &handlerName, const QString &body, int &column, int &line)
{
    TPHPPageModule *page = GetSourceModule();
    TPHPPersonality *php = PHPPersonality();
    if (!page || !php || !page->FEditor || handlerName.isEmpty())
        return false;
    // The code has to be in view before the handler is inserted, because the editor gets the focus
    // right afterwards.
    page->ShowCodeForEdit();
    int newLine = 0, newCol = 0;
    php->AddEventHandler(page->GetFileName(), page->FEditor, handlerName, body, GetFormName(), newLine, newCol);
    page->FEditor->setFocus();
    // Where the caret now stands (the start of the body's text), so a
    // caller that moves the caret there again keeps it there.
    const QPoint caret = page->FEditor->CaretPos();
    column = caret.x();
    line = caret.y();
    return true;
}

void TPHPComponent::CreateEventHandler(const QString &handlerName, const QString &body)
{
    int column = 0, line = 0;
    CreateEventHandler(handlerName, body, column, line);
}

// ---- Properties, names and picture ----------------------------------------------------------

void TPHPComponent::ApplyProperties()
{
    // The Name property holds the wanted name and Name() the one in force. An empty name, or one
    // SetName refuses by throwing, is logged and the property is set back, so the two agree again
    // afterwards.
    const QString name = PropertyValue(QStringLiteral("Name"));
    if (HasProperty(QStringLiteral("Name"))) {
        if (name.isEmpty()) {
            SetLineValue(Properties(), QStringLiteral("Name"), Name());
            if (TPHPPersonality *php = PHPPersonality())
                php->LogScriptErrors(QStringLiteral("All components must have a name ") + Name());
        } else if (name != Name()) {
            try {
                SetName(name);
            } catch (const ESilentException &e) {
                SetLineValue(Properties(), QStringLiteral("Name"), Name());
                if (TPHPPersonality *php = PHPPersonality())
                    php->LogScriptErrors(e.Message());
            }
        }
    }
    ApplyActiveLayer();
    if (TDesignForm *form = DesignForm()) {
        // A missing or unreadable Color gives an invalid QColor, which is shown as white.
        const QColor color(PropertyValue(QStringLiteral("Color")));
        QPalette palette = form->palette();
        palette.setColor(QPalette::Base, color.isValid() ? color : QColor(Qt::white));
        palette.setColor(QPalette::Window, color.isValid() ? color : QColor(Qt::white));
        form->setPalette(palette);
        form->update();
        UpdateFormCaption();
    }
    ApplyBoundsFromProperties();
    if (HasProperty(QStringLiteral("Align")))
        SetPropertyValue(QStringLiteral("Align"), PropertyValue(QStringLiteral("Align")));
}

void TPHPComponent::IconicChanged()
{
    TComponentCaption *caption = TComponentCaption::Of(this);
    // Looks only for a caption that exists; one is made further down, for icons alone.
    if (!IsIconic()) {
        // A component drawn by its own HTML carries no name under it.
        if (caption)
            caption->hide();
        return;
    }
    makeIcon();
    // The icon shows its name under it, as the designer's options say (a
    // component outside any form has nowhere to put it).
    if (!parentWidget())
        return;
    caption = TComponentCaption::Ensure(this);
    // The caption is made even when the option is off and is merely hidden then.
    caption->setVisible(GetBooleanOption(QStringLiteral("Form Designer"), QStringLiteral("ComponentCaptions")));
    caption->Place();
}

void TPHPComponent::makeIcon()
{
    // Paints a raised button face, light at the top and left and dark at the bottom and right. The
    // 16 pixel class picture is centred in it: (32 - 16) / 2 = 8.
    QImage icon(32, 32, QImage::Format_ARGB32_Premultiplied);
    icon.fill(palette().color(QPalette::Button));
    QPainter painter(&icon);
    painter.setPen(Qt::white);
    painter.drawLine(0, 0, 31, 0);
    painter.drawLine(0, 0, 0, 31);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawLine(31, 0, 31, 31);
    painter.drawLine(0, 31, 31, 31);
    // The palette's picture of the class inside the frame.
    if (const TPaletteEntry *entry = ComponentRegistry().Find(DesignClassName(), QStringLiteral("TPHPComponent"));
        entry && !entry->Icon.isNull())
        painter.drawImage(QPoint(8, 8), PaletteIconPicture(entry->Icon));
    painter.end();
    // Set directly rather than through SetBitmap, so an icon does not emit BitmapChanged.
    FBitmap = icon;
    update();
}

QImage TPHPComponent::PaletteIconPicture(const QIcon &icon)
{
    // Palette pictures are bitmaps whose magenta is see-through.
    QImage picture = icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    const QRgb magenta = qRgb(0xFF, 0x00, 0xFF);
    // The comparison masks out the alpha byte, so magenta matches whatever its opacity. A pixel
    // set to 0 is fully transparent. Reading the line as QRgb relies on the 32-bit format chosen
    // above.
    for (int y = 0; y < picture.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            if ((line[x] & 0x00FFFFFF) == (magenta & 0x00FFFFFF))
                line[x] = 0;
    }
    return picture;
}

void TPHPComponent::SetBitmap(const QImage &bitmap)
{
    FBitmap = bitmap;
    update();
    emit BitmapChanged();
}

void TPHPComponent::AttachBehavior(THTMLEditControl *control, int element)
{
    // Made on first use and kept by DetachBehavior, so the same object can be attached to another
    // element later.
    if (!FTagBehavior)
        FTagBehavior = std::make_unique<TPHPTagBehavior>(this);
    FTagBehavior->Attach(control, element);
}

void TPHPComponent::DetachBehavior()
{
    if (FTagBehavior)
        FTagBehavior->Detach();
}

void TPHPComponent::Renamed(const QString &oldName)
{
    // The tag in a designed template follows the name.
    if (FTagBehavior)
        FTagBehavior->Renamed(oldName);
    // While a form is being loaded, names are only being read in, so the page's code must not be
    // rewritten to follow them.
    if (DesignServices().IsLoadingForm())
        return;
    TPHPPersonality *php = PHPPersonality();
    TPHPPageModule *page = GetSourceModule();
    const QString fileName = page ? page->GetFileName() : QString();
    TCodeEditor *editor = GetCodeEditor();
    const QString newName = Name();
    // An owned component is a variable of the page class, so $Button1 becomes $OK in the code.
    // Without an owner the component is the page itself, and its name is the class name.
    if (Owner()) {
        if (php && editor && oldName != newName)
            php->RenameComponent(fileName, editor, GetFormName(), QLatin1Char('$') + oldName,
                                 QLatin1Char('$') + newName);
    } else if (!newName.isEmpty() && newName != DesignClassName()) {
        static const QStringList baseClasses{QStringLiteral("Page"), QStringLiteral("MPage"),
                                             QStringLiteral("DataModule")};
        // A page whose class is still one of the base classes leaves the code alone, since the
        // name to replace would be that of the base class.
        if (php && editor && !baseClasses.contains(DesignClassName()))
            php->ChangeClassName(fileName, editor, DesignClassName(), newName);
        // Kept equal to the name, so the next rename starts from the class name the code now has.
        SetDesignClassName(newName);
    }
    if (oldName == newName)
        return;
    // For a renamed page this is already the new name, which matches the class as changed above.
    const QString pageClass = GetFormName();
    // Handlers named after the component follow its name: Button1Click
    // becomes OKClick, Button1JSClick OKJSClick; others stay.
    auto follow = [&](TStringList &events, const QString &infix) {
        for (int i = 0; i < events.Count(); ++i) {
            QString event = events.Names(i);
            const QString handler = events.ValueFromIndex(i);
            if (event.startsWith(QLatin1String("jsOn")))
                event.remove(0, 2);
            // For OnClick the suffix is Click. For jsOnClick the js is cut first, and the infix
            // then gives JSClick, so Button1JSClick is recognised as a handler named after
            // Button1.
            const QString suffix = infix + event.mid(2);
            // PHP function names ignore case, so button1click counts as the handler of Button1 as
            // well.
            if (handler.isEmpty() || handler.compare(oldName + suffix, Qt::CaseInsensitive) != 0)
                continue;
            const QString renamed = newName + suffix;
            if (php && editor)
                php->RenameEventHandler(fileName, editor, pageClass, handler, renamed);
            // The property follows even when no editor is there to rename the function in.
            SetLineValue(events, i, renamed);
        }
    };
    follow(Events(), QString());
    follow(JSEvents(), QStringLiteral("JS"));
}

void TPHPComponent::paintEvent(QPaintEvent *event)
{
    if (FBitmap.isNull()) {
        TDesignComponent::paintEvent(event);
        return;
    }
    QPainter painter(this);
    // The picture is stretched to the present size, so after a resize the old one fills the
    // component until the new one arrives.
    painter.drawImage(rect(), FBitmap);
    if (OverlapsOtherLayer()) {
        // Marks a component that lies over one of another layer.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xD0, 0x20, 0x20));
        painter.drawPolygon(QPolygon({QPoint(0, 0), QPoint(8, 0), QPoint(0, 8)}));
    }
}

bool TPHPComponent::SaveRenderCache(const QString &fileName)
{
    // The cache keeps a picture under the values it shows. While a picture
    // is still being drawn, the one shown is of the values before: it is no
    // picture of these (the page opened later draws them instead).
    return !FBitmap.isNull() && !FRenderFailed && !RenderPending() && !IsIconic() && FBitmap.save(fileName, "BMP");
}

// A file that cannot be read leaves the present picture alone. LastHTML is not touched, so a later
// render still compares its output with what was drawn by a run.
bool TPHPComponent::LoadRenderCache(const QString &fileName)
{
    QImage picture;
    if (!picture.load(fileName, "BMP"))
        return false;
    SetBitmap(picture);
    return true;
}

// ---- Rendering ------------------------------------------------------------------------------

QString TPHPComponent::GetCreationScript(bool header, bool noParents)
{
    return TRenderScript().CreationScript(this, header, noParents);
}

QString TPHPComponent::BuildRenderScript(bool openingTag)
{
    return TRenderScript().RenderScript(this, openingTag);
}

void TPHPComponent::SetWebKit(bool webKit)
{
    if (webKit == FWebKit)
        return;
    FWebKit = webKit;
    Render();
}

void TPHPComponent::Render()
{
    // A component of an unknown class has no code to print it.
    if (IsPlaceholder()) {
        update();
        return;
    }
    // Icons, the page itself and components without an owner are not drawn from HTML, so applying
    // their properties is all there is to do.
    if (IsIconic() || IsRoot() || !Owner()) {
        ApplyProperties();
        return;
    }
    // Rendered alone now: the queued run of many passes it by.
    FQueuedInMany = false;
    // The running script may be what let this call in through its events; a second run now would
    // overwrite its variables.
    if (GScriptRunning) {
        waitForScript();
        return;
    }
    renderNow();
}

// Several requests during one run end in a single render, which still shows the latest values
// because renderNow builds the script only when its turn comes.
void TPHPComponent::waitForScript()
{
    FWaitingForScript = true;
    if (!GPendingRenders.contains(this))
        GPendingRenders << this;
}

void TPHPComponent::renderPending()
{
    // The shared run goes first. After it, renderQueued itself asks for another call if components
    // are still waiting.
    if (!GScriptRunning && !GQueuedMany.isEmpty()) {
        renderQueued();
        return;
    }
    // The flag is tested before each component, because events run inside renderNow can change
    // both it and the list.
    while (!GScriptRunning && !GPendingRenders.isEmpty()) {
        QPointer<TPHPComponent> next = GPendingRenders.takeFirst();
        if (next)
            next->renderNow();
    }
}

void TPHPComponent::startClock()
{
    FRenderClock.start();
    // -1 stands for no time measured yet; PictureArrived or showFailure fills it in.
    FRenderTime = -1;
}

void TPHPComponent::renderNow()
{
    FWaitingForScript = false;
    GPendingRenders.removeAll(this);
    TPHPPersonality *php = PHPPersonality();
    if (!php || !php->phpexec)
        return;
    QPointer<TPHPComponent> self(this);
    // A cleanup still due from the last render could otherwise fire during this run and take the
    // new image file with it.
    FCleanupTimer.stop();
    DeleteTempFiles();
    TRenderScript builder;
    const QString script = builder.RenderScript(this, true);
    // Variables left by another component must not be read back as this one's. The output
    // variables are then set up empty; their names are known only once the builder has made the
    // script.
    php->phpexec->Variables.clear();
    for (const QString &variable : builder.OutputVariables())
        php->phpexec->SetVariable(variable.toUtf8(), QByteArray());
    startClock();
    GScriptRunning = true;
    QString html;
    try {
        html = RunScript(script);
    } catch (...) {
        // Were the flag left set, every later render would wait forever.
        GScriptRunning = false;
        throw;
    }
    GScriptRunning = false;
    // The event loop ran during the script: the component may be gone.
    if (self && !FRenderFailed && html != LastHTML()) {
        // Unchanged HTML keeps the picture that is there. A failed run does not get here:
        // showFailure has drawn its own picture.
        SetLastHTML(html);
        RenderHTML(html);
    }
    // Touches no member, as the component may be gone. The next render starts from the event loop,
    // with the application as context, instead of nesting inside this one.
    if (!GPendingRenders.isEmpty() || !GQueuedMany.isEmpty())
        QTimer::singleShot(0, QCoreApplication::instance(), &TPHPComponent::renderPending);
}

void TPHPComponent::RenderMany(const QList<TPHPComponent *> &components)
{
    // Read before the loop adds anything: a list that already has entries has a run on its way, so
    // no second timer is needed.
    const bool scheduled = !GQueuedMany.isEmpty();
    // A component rendered alone below runs the engine (events run
    // meanwhile): the list is walked through guarded pointers.
    QList<QPointer<TPHPComponent>> guarded;
    for (TPHPComponent *component : components)
        guarded << component;
    for (const QPointer<TPHPComponent> &component : std::as_const(guarded)) {
        if (!component || component->IsIconic() || component->IsRoot() || !component->Owner())
            continue;
        // Image output is shown through a file of its own: rendered alone.
        if (component->ImageContent()) {
            component->Render();
            continue;
        }
        // The flag marks a component as still wanting the shared run. Render clears it without
        // touching the list, and renderQueued goes by the flag.
        if (!component->FQueuedInMany) {
            component->FQueuedInMany = true;
            GQueuedMany << component;
        }
    }
    // After the caller (a page being opened) has returned: the window is
    // drawn with the placeholders before the run.
    if (!scheduled && !GQueuedMany.isEmpty())
        QTimer::singleShot(0, QCoreApplication::instance(), &TPHPComponent::renderPending);
}

// Renders the queued components in one script, cuts its output into blocks and treats each block
// like the result of a single run.
void TPHPComponent::renderQueued()
{
    TPHPPersonality *php = PHPPersonality();
    QList<QPointer<TPHPComponent>> queued;
    // The list is taken over and emptied before the script starts, so components queued by events
    // during the run form the next batch instead of mixing with this one.
    for (const QPointer<TPHPComponent> &component : std::as_const(GQueuedMany))
        if (component && component->FQueuedInMany)
            queued << component;
    GQueuedMany.clear();
    if (queued.isEmpty())
        return;
    if (!php || !php->phpexec) {
        for (const QPointer<TPHPComponent> &component : std::as_const(queued))
            component->FQueuedInMany = false;
        return;
    }
    // The marker separates the blocks in the output. It is random for each run, so text a
    // component prints is not taken for a boundary.
    const QByteArray marker = QByteArrayLiteral("\x01tessaly-render-")
                              + QByteArray::number(QRandomGenerator::global()->generate64(), 16) + '\x01';
    TBatchRenderScript batch(marker);
    for (const QPointer<TPHPComponent> &component : std::as_const(queued)) {
        component->FCleanupTimer.stop();
        component->DeleteTempFiles();
        component->startClock();
        // Results are found again by position, so the blocks must be added in the order of the
        // queued list.
        batch.Add(component);
    }
    const QString fileName = NewRenderTempFile(QStringLiteral(".php"));
    QByteArray output;
    bool ran = false;
    if (!fileName.isEmpty() && WriteFile(fileName, batch.Script().toUtf8())) {
        php->phpexec->Variables.clear();
        GScriptRunning = true;
        try {
            // The run's errors are the blocks' own; a block that had one
            // renders alone and reports it then.
            php->FScriptErrors.clear();
            php->ExecuteScript(fileName, RenderTimeLimit);
            // Taken as raw bytes, because the blocks are cut out first and decoded one by one
            // below.
            output = php->phpexec->LastResult().Output;
            ran = true;
        } catch (const std::exception &) {
        }
        php->FScriptErrors.clear();
        GScriptRunning = false;
        QFile::remove(fileName);
    }
    // If the run did not finish, for example because it threw, the table is empty and the loop
    // sends every component still flagged to a render of its own.
    const QHash<int, TBatchRenderScript::TBlock> blocks = ran ? TBatchRenderScript::Read(output, marker)
                                                              : QHash<int, TBatchRenderScript::TBlock>();
    for (int index = 0; index < queued.size(); ++index) {
        TPHPComponent *component = queued.at(index);
        // Gone during the run, or rendered alone meanwhile.
        if (!component || !component->FQueuedInMany)
            continue;
        component->FQueuedInMany = false;
        const auto block = blocks.constFind(index);
        // One bad component does not spoil the rest: in a batch of ten with block 3 failed, nine
        // are drawn from this run and one is put on the waiting list.
        if (block == blocks.cend() || block->Failed) {
            component->waitForScript();
            continue;
        }
        component->FRenderFailed = false;
        component->FRenderError.clear();
        const QList<QPair<QString, QByteArray>> &values = block->Values;
        // Values come from the block instead of the engine's variables, which all blocks of the
        // run share. A property the block does not list reads as empty.
        component->ReadBackProperties([&values](const QString &property) {
            for (const auto &value : values)
                if (value.first == property)
                    return value.second;
            return QByteArray();
        });
        const QString html = DecodeText(block->Output);
        if (html != component->LastHTML()) {
            component->SetLastHTML(html);
            component->RenderHTML(html);
        }
    }
    if (!GPendingRenders.isEmpty() || !GQueuedMany.isEmpty())
        QTimer::singleShot(0, QCoreApplication::instance(), &TPHPComponent::renderPending);
}

// Runs the script from a temporary file and returns what it printed. Failures are not thrown on:
// they set FRenderFailed through showFailure, and renderNow then ignores the returned text. The
// caller has checked that the personality exists.
QString TPHPComponent::RunScript(const QString &script)
{
    TPHPPersonality *php = PHPPersonality();
    QPointer<TPHPComponent> self(this);
    const QString fileName = NewRenderTempFile(QStringLiteral(".php"));
    if (fileName.isEmpty() || !WriteFile(fileName, script.toUtf8())) {
        showFailure(QStringLiteral("Cannot write the design-time script of %1 into %2").arg(Name(), RenderTempFolder()));
        return QString();
    }
    // Emptied so that what is found after the run belongs to this run; a thrown exception's text
    // takes the same path to showFailure.
    php->FScriptErrors.clear();
    QString html;
    QString errors;
    try {
        html = php->ExecuteScript(fileName, RenderTimeLimit);
        errors = php->FScriptErrors;
    } catch (const std::exception &e) {
        errors = QString::fromUtf8(e.what());
    }
    // Removed before the check for a deleted component, so the file goes in that case too.
    QFile::remove(fileName);
    if (!self)
        return QString();
    if (!errors.isEmpty()) {
        showFailure(errors);
        return html;
    }
    FRenderFailed = false;
    FRenderError.clear();
    if (FImageContent) {
        // The bytes as the script printed them, shown through an image.
        const QString image = NewRenderTempFile(QString());
        // Uses the engine's raw output, since the returned string is text and would not keep image
        // data byte for byte.
        if (!image.isEmpty() && WriteFile(image, php->phpexec->LastResult().Output)) {
            // The file has to last until the page showing it is drawn, so it is only noted here;
            // the cleanup timer or the next render deletes it.
            FTempFiles << image;
            html = QStringLiteral("<img src=\"file://") + image + QStringLiteral("\">");
        }
    }
    ReadBackProperties();
    return html;
}

// Reads from the engine's variables, so it must run before another script clears them.
void TPHPComponent::ReadBackProperties()
{
    TPHPPersonality *php = PHPPersonality();
    if (!php)
        return;
    ReadBackProperties([this, php](const QString &property) {
        return php->phpexec->VariableValue(RenderOutputVariable(Name(), property).toUtf8());
    });
}

void TPHPComponent::ReadBackProperties(const std::function<QByteArray(const QString &property)> &valueOf)
{
    // Has to be noted before the loop below overwrites the property with the script's value.
    SetPreviousActiveLayer(PropertyValue(QStringLiteral("ActiveLayer")));
    TStringList &props = Properties();
    const TStringList before(props);
    bool anyValue = false;
    for (int i = 0; i < props.Count(); ++i) {
        const QString property = props.Names(i);
        // The name is not taken from the script, as it is tied to the page's code and changes only
        // through SetName.
        if (property.isEmpty() || SamePropertyName(property, QLatin1String("Name")))
            continue;
        QString value = QString::fromUtf8(valueOf(property));
        // The script gives booleans as numbers: 1 is stored as true and 0 as false, for boolean
        // properties alone. A numeric property with the value 1 stays 1.
        if (DesignServices().IsBooleanProperty(this, property)) {
            if (value == QLatin1String("0"))
                value = QStringLiteral("false");
            else if (value == QLatin1String("1"))
                value = QStringLiteral("true");
        }
        value = ToStoredValue(value).trimmed();
        anyValue = anyValue || !value.isEmpty();
        // Empty values are written as well, which is why the lines were copied beforehand: if
        // every value turns out empty, the copy is put back.
        SetLineValue(props, i, value);
    }
    // A run that set nothing does not wipe the properties.
    if (!anyValue)
        SetProperties(before);
    // Only now do the new values take effect on the name, the bounds and the layer.
    ApplyProperties();
}

QString TPHPComponent::BuildPage(const QString &html)
{
    return BuildRenderPage(html, GetDocType(), FDesignEncoding);
}

void TPHPComponent::RenderHTML(const QString &html)
{
    // A component without an area has no picture to ask for.
    if (width() <= 0 || height() <= 0)
        return;
    // Without any renderer the picture stays as it is.
    if (!TPictureQueue::HasRenderers(FWebKit))
        return;
    TPictureRequest request;
    request.Html = html;
    request.DocType = GetDocType();
    request.BaseFolder = PageFolder();
    request.Size = size();
    // The offsets shift the part cut out of the page; they are not used for WebKit drawing.
    request.Left = FWebKit ? 0 : FLeftOffset;
    request.Top = FWebKit ? 0 : FTopOffset;
    request.Slow = FSlowRedraw || FVerySlowRedraw;
    request.WebKit = FWebKit;
    // Pictures arrive later and may be overtaken. If page 4 is still being drawn when page 5 is
    // asked for, the number is 5 when picture 4 arrives, and it is dropped.
    const quint64 number = ++FPictureNumber;
    FPendingCapture = true;
    QPointer<TPHPComponent> self(this);
    TPictureQueue::Instance()->Request(this, request, [self, number](const TPictureResult &result) {
        // Only the picture of the latest page asked for is this
        // component's picture.
        if (self && number == self->FPictureNumber)
            self->PictureArrived(result);
    });
}

// Ends the capture whatever its outcome. Without an engine, or with an empty picture, the
// component keeps what it showed before.
void TPHPComponent::PictureArrived(const TPictureResult &result)
{
    FPendingCapture = false;
    switch (result.Status) {
    case TPictureResult::Drawn:
        if (!result.Picture.isNull())
            SetBitmap(result.Picture);
        FRenderTime = FRenderClock.elapsed();
        break;
    case TPictureResult::TimedOut:
        showFailure(QStringLiteral("The design-time page of %1 did not complete in %2 ms.")
                        .arg(Name())
                        .arg(TOffscreenRenderer::LoadTimeLimit));
        break;
    case TPictureResult::NotWritten:
        showFailure(QStringLiteral("Cannot write the design-time page of %1 into %2").arg(Name(), RenderTempFolder()));
        break;
    case TPictureResult::NoEngine:
        break;
    }
    // The files go a little later and not at once; a render started within that time stops the
    // timer and deletes them itself.
    FCleanupTimer.start();
}

void TPHPComponent::DeleteTempFiles()
{
    for (const QString &file : std::as_const(FTempFiles))
        QFile::remove(file);
    FTempFiles.clear();
}

// Marks the run as failed, logs the error and shows a crossed-out box in place of the component,
// so the failure can be seen in the designer.
void TPHPComponent::showFailure(const QString &error)
{
    FRenderFailed = true;
    FRenderError = error;
    // The next run draws again, even when it prints what it printed before.
    SetLastHTML(QString());
    if (TPHPPersonality *php = PHPPersonality())
        php->LogScriptErrors(Name() + QStringLiteral(": ") + error);
    // At least 16 pixels each way, so the box can be painted even for a component with no size.
    const QSize box(qMax(width(), 16), qMax(height(), 16));
    QImage picture(box, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(0xFF, 0xF0, 0xF0));
    QPainter painter(&picture);
    const QColor red(0xC0, 0x00, 0x00);
    painter.setPen(QPen(red, 1, Qt::DashLine));
    painter.drawLine(0, 0, box.width() - 1, box.height() - 1);
    painter.drawLine(0, box.height() - 1, box.width() - 1, 0);
    painter.setPen(QPen(red, 2));
    painter.drawRect(QRect(QPoint(1, 1), box - QSize(2, 2)));
    QFont font = painter.font();
    // A third of the height, kept between 8 and 12 pixels: a height of 30 gives 10, 16 gives 8 and
    // 60 gives 12.
    font.setPixelSize(qBound(8, box.height() / 3, 12));
    font.setBold(true);
    painter.setFont(font);
    const QRect text = QRect(QPoint(0, 0), box).adjusted(4, 2, -4, -2);
    // Clears a patch behind the words, so the crossing lines do not run through them.
    painter.fillRect(QFontMetrics(font).boundingRect(text, Qt::AlignCenter, QStringLiteral("PHP error")).adjusted(-2, 0, 2, 0),
                     QColor(0xFF, 0xF0, 0xF0));
    painter.drawText(text, Qt::AlignCenter, QStringLiteral("PHP error"));
    painter.end();
    SetBitmap(picture);
    // The clock is invalid when no render was ever started, and the time then stays at -1.
    FRenderTime = FRenderClock.isValid() ? FRenderClock.elapsed() : -1;
}

// ---- Verbs ----------------------------------------------------------------------------------

QString TPHPComponent::RunEditorScript(TEditorMode mode, int verbIndex)
{
    TPHPPersonality *php = PHPPersonality();
    if (!php)
        return QString();
    // An editor entry holds the editor's class first and its unit second; a class without a
    // complete entry has no verbs and gives an empty string.
    const int entry = php->FComponentEditors.IndexOf(DesignClassName());
    const TPHPPersonality::TValueList editor = entry >= 0 ? TPHPPersonality::ValueList(php->FComponentEditors, entry)
                                                         : TPHPPersonality::TValueList();
    if (!editor || editor->Count() < 2)
        return QString();
    const QString editorClass = editor->Strings(0);
    // The script loads the editor's unit, makes the editor, creates the component as the designer
    // has it and hands it over. Only then is the verb call added, so the editor works on the
    // present property values.
    QStringList lines{QStringLiteral("<?php"), QStringLiteral("require_once (\"vorn/vorn.inc.php\");"),
                      QStringLiteral("use_unit (") + PHPStringLiteral(editor->Strings(1)) + QStringLiteral(");"),
                      QStringLiteral("global $exceptions_enabled;"), QStringLiteral("$exceptions_enabled=false;"),
                      QStringLiteral("global $editor;"), QStringLiteral("$editor=new ") + editorClass + QStringLiteral("();")};
    lines << GetCreationScript(true, false);
    lines << QStringLiteral("$editor->component=$") + Name() + QLatin1Char(';');
    lines << (mode == emVerbs ? QStringLiteral("$editor->getVerbs();")
                              : QStringLiteral("$editor->executeVerb(%1);").arg(verbIndex));
    lines << QStringLiteral("?>");
    const QString fileName = NewRenderTempFile(QStringLiteral(".php"));
    if (fileName.isEmpty() || !WriteFile(fileName, lines.join(QLatin1Char('\n')).toUtf8()))
        return QString();
    QString output;
    try {
        output = php->ExecuteScript(fileName, RenderTimeLimit);
    } catch (const std::exception &e) {
        // Added to the script errors rather than shown here, so a caller that emptied them
        // beforehand, as both callers do, finds this run's errors alone.
        php->FScriptErrors += QString::fromUtf8(e.what());
    }
    QFile::remove(fileName);
    return output;
}

int TPHPComponent::GetVerbCount()
{
    if (!FVerbsRead) {
        // Set before the script runs, so a component whose editor fails or has no verbs is not
        // asked again.
        FVerbsRead = true;
        FVerbs.clear();
        if (TPHPPersonality *php = PHPPersonality())
            php->FScriptErrors.clear();
        // The editor prints one verb a line; blank lines are dropped and so take no index.
        for (const QString &line : RunEditorScript(emVerbs).split(QLatin1Char('\n'))) {
            const QString verb = line.trimmed();
            if (!verb.isEmpty())
                FVerbs << verb;
        }
    }
    // Unlike the verbs, the layers are collected on each call, since they change as the page is
    // edited.
    FLayers = CollectLayers();
    if (!FLayers.isEmpty()) {
        FLayers << QStringLiteral("-");
        std::sort(FLayers.begin(), FLayers.end(), [](const QString &a, const QString &b) {
            return QString::localeAwareCompare(a.toLower(), b.toLower()) < 0;
        });
        // The separator heads the layers whatever the locale thinks of "-".
        FLayers.removeAll(QStringLiteral("-"));
        FLayers.prepend(QStringLiteral("-"));
    }
    // Verbs and layers share one numbering. Two verbs and the layers B and a give five entries:
    // the verbs at 0 and 1, the separator at 2, a at 3 and B at 4.
    return int(FVerbs.size() + FLayers.size());
}

// Relies on the lists GetVerbCount filled last; an index outside them gives an empty string.
QString TPHPComponent::GetVerb(int index)
{
    if (index < 0)
        return QString();
    if (index < FVerbs.size())
        return FVerbs.at(index);
    index -= int(FVerbs.size());
    return index < FLayers.size() ? FLayers.at(index) : QString();
}

void TPHPComponent::ExecuteVerb(int index)
{
    TPHPPersonality *php = PHPPersonality();
    if (index < 0)
        return;
    if (index < FVerbs.size()) {
        if (!php)
            return;
        // Emptied first, so that only errors of this verb are logged below.
        php->FScriptErrors.clear();
        const QString output = RunEditorScript(emExecute, index);
        if (!php->FScriptErrors.isEmpty())
            php->LogScriptErrors(php->FScriptErrors);
        if (!output.trimmed().isEmpty())
            ShowMessage(output);
        return;
    }
    const QString layer = GetVerb(index);
    // The separator takes an index but does nothing when chosen.
    if (layer.isEmpty() || layer == QLatin1String("-"))
        return;
    SetLineValue(Properties(), QStringLiteral("ActiveLayer"), layer);
    // Names ActiveLayer as the property being edited while the render runs, and is reset once the
    // layer has been applied.
    SetPropertyUnderEdit(QStringLiteral("ActiveLayer"));
    // The render runs the engine, and events with it.
    const QPointer<TPHPComponent> self(this);
    Render();
    if (!self)
        return;
    // Applied here as well, because Render may only have queued the component behind another
    // script.
    ApplyActiveLayer();
    SetPropertyUnderEdit(QString());
    DesignerModified();
}
