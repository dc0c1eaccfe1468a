#include "designer/uHTMLDesignerFrame.h"

#include "designer/uDesignComponent.h"
#include "designer/uDesignForm.h"
#include "designer/uFormDesigner.h"
#include "designer/uHTMLPersonality.h"
#include "designer/uHTMLSourceModule.h"
#include "designer/uHTMLToolbar.h"
#include "designer/uObjectInspector.h"
#include "designer/uObjectInspectorFrm.h"
#include "designer/uPHPPageModule.h"
#include "designer/uDesignSurface.h"
#include "designer/uTemplateComponents.h"
#include "platform/Waiting.h"
#include "services/uConfigurationOptions.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QMimeData>
#include <QSet>
#include <QVBoxLayout>

#include <utility>

namespace {

THTMLDesignerFrame::TTagFactory &tagFactory()
{
    static THTMLDesignerFrame::TTagFactory factory;
    return factory;
}

THTMLDesignerFrame::TSelectionHandler &selectionHandler()
{
    static THTMLDesignerFrame::TSelectionHandler handler;
    return handler;
}

}  // namespace

THTMLDesignerFrame::THTMLDesignerFrame(QWidget *parent) : QWidget(parent)
{
    FComponents = new TTemplateComponents(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    htmldesigner = new THTMLEditControl(this);
    htmldesigner->setObjectName(QStringLiteral("htmldesigner"));
    if (THTMLPersonality *personality = THTMLPersonality::Instance())
        htmldesigner->SetContextMenu(personality->htmlpopupmenu);
    layout->addWidget(htmldesigner, 1);
    // The tag editor docks below the page.
    htmldockserver = new QWidget(this);
    htmldockserver->setObjectName(QStringLiteral("htmldockserver"));
    auto *dockLayout = new QVBoxLayout(htmldockserver);
    dockLayout->setContentsMargins(0, 0, 0, 0);
    htmldockserver->hide();
    layout->addWidget(htmldockserver);

    selectiontimer.setSingleShot(true);
    selectiontimer.setInterval(50);
    connect(&selectiontimer, &QTimer::timeout, this, &THTMLDesignerFrame::selectionTimer);
    tmBehaviors.setSingleShot(true);
    tmBehaviors.setInterval(200);
    connect(&tmBehaviors, &QTimer::timeout, this, &THTMLDesignerFrame::behaviorsTimer);
    tmBehaviors.start();

    connect(htmldesigner, &THTMLEditControl::Changed, this, &THTMLDesignerFrame::designerChange);
    connect(htmldesigner, &THTMLEditControl::KeyUp, this, &THTMLDesignerFrame::RestartSelectionTimer);
    connect(htmldesigner, &THTMLEditControl::MouseDown, this, [this] {
        FMouseDown = true;
        RestartSelectionTimer();
    });
    connect(htmldesigner, &THTMLEditControl::MouseUp, this, [this] {
        FMouseDown = false;
        if (THTMLPersonality *p = THTMLPersonality::Instance())
            p->InsertPaletteItem();
    });
    connect(htmldesigner, &THTMLEditControl::Ready, this, [this] {
        // A loaded document's tags are the page's; each is tied to its
        // component.
        NoteLoadedPHPTags();
        ++FLoads;
        FTagListDirty = true;
        RestartSelectionTimer();
    });
    // A dragged component tag is tied again where it landed; the mouse is
    // up again then.
    connect(htmldesigner, &THTMLEditControl::ElementDragEnded, this, [this] { FMouseDown = false; });
    ApplyDesignerOptions();
}

THTMLDesignerFrame::~THTMLDesignerFrame()
{
    clearTags();
}

THTMLSourceModule *THTMLDesignerFrame::Module() const
{
    return FModule.data();
}

void THTMLDesignerFrame::SetModule(THTMLSourceModule *module)
{
    FModule = module;
}

void THTMLDesignerFrame::SetDesignMode(bool on)
{
    if (on == FDesignMode)
        return;
    FDesignMode = on;
    htmldesigner->SetBrowseMode(!on);
}

void THTMLDesignerFrame::ApplyDesignerOptions()
{
    const QString category = QStringLiteral("Form Designer");
    const bool snap = GetBooleanOption(category, QStringLiteral("SnapToGrid"));
    const int x = GetIntegerOption(category, QStringLiteral("SnapX"));
    const int y = GetIntegerOption(category, QStringLiteral("SnapY"));
    htmldesigner->SetSnapToGrid(snap);
    // A step that was never stored reads 0: the grid then uses its own.
    htmldesigner->SetGrid(x > 1 ? x : 8, y > 1 ? y : 8);
    htmldesigner->RefreshBehaviors();
    AttachPHPBehaviors();
}

void THTMLDesignerFrame::RestartSelectionTimer()
{
    selectiontimer.stop();
    selectiontimer.start();
}

void THTMLDesignerFrame::SetBaseFolder(const QString &fileName)
{
    htmldesigner->SetBaseFolder(QFileInfo(fileName).absolutePath());
}

void THTMLDesignerFrame::ResetModifiedMark()
{
    FModifiedMark = false;
    htmldesigner->SetModified(false);
}

void THTMLDesignerFrame::designerChange()
{
    CheckDeletedPHPComponents();
    if (FMouseDown)
        return;
    FTagListDirty = true;
    RestartSelectionTimer();
    if (htmldesigner->IsModified() != FModifiedMark) {
        FModifiedMark = htmldesigner->IsModified();
        if (FModule)
            FModule->HostModule()->RepaintTab();
    }
    if (FOnChange)
        FOnChange(this);
}

// ---- PHP component tags

TDesignForm *THTMLDesignerFrame::HostDesignForm() const
{
    return FComponents->DesignForm();
}

void THTMLDesignerFrame::NoteLoadedPHPTags()
{
    FComponents->NoteLoadedTags();
}

void THTMLDesignerFrame::CheckDeletedPHPComponents()
{
    FComponents->CheckTags();
}

TDesignComponent *THTMLDesignerFrame::FindPHPComponent(THTMLElement element, const QString &nameFilter)
{
    return FComponents->Find(element, nameFilter);
}

THTMLElement THTMLDesignerFrame::AttachPHPBehaviors(const QString &nameFilter)
{
    return FComponents->Attach(nameFilter);
}

// ---- Selection and tags

void THTMLDesignerFrame::SetTagFactory(TTagFactory factory)
{
    tagFactory() = std::move(factory);
}

void THTMLDesignerFrame::SetSelectionHandler(TSelectionHandler handler)
{
    selectionHandler() = std::move(handler);
}

void THTMLDesignerFrame::SelectElement(THTMLElement element)
{
    htmldesigner->SelectElement(element);
}

TDesignComponent *THTMLDesignerFrame::TagComponent(const TTagEntry &entry) const
{
    TDesignForm *form = HostDesignForm();
    if (!form || entry.Id.isEmpty() || entry.TagName.compare(QLatin1String("PHP"), Qt::CaseInsensitive) != 0)
        return nullptr;
    return form->FindComponent(entry.Id);
}

void THTMLDesignerFrame::clearTags()
{
    const QList<TTagEntry> tags = std::exchange(FTags, {});
    for (const TTagEntry &entry : tags)
        delete entry.Tag.data();
}

void THTMLDesignerFrame::BuildTagList()
{
    if (!FTagListDirty)
        return;
    // The tags are freed and made again: never inside a nested wait, whose
    // caller may show one of them (the inspector setting a value of it).
    // The next selection pass, run once the wait has returned, builds it.
    if (InsideNestedWait()) {
        RestartSelectionTimer();
        return;
    }
    if (htmldesigner->Busy() || !htmldesigner->HasEngine()) {
        // No document yet: its Ready marks the list for building.
        clearTags();
        FTagListDirty = false;
        return;
    }
    // A change while the page answers marks the list again.
    FTagListDirty = false;
    const int load = FLoads;
    const QPointer<THTMLDesignerFrame> self(this);
    // The frame may go while the page answers (its module closed meanwhile).
    const THTMLElement selected = htmldesigner->SelectedElement();
    if (!self)
        return;
    const std::optional<QList<THTMLNamedElement>> named = htmldesigner->NamedElements();
    if (!self)
        return;
    if (!named || load != FLoads) {
        // No answer (or one of a document replaced meanwhile): the list
        // stays as it is, and is read again at the next selection. Handles
        // of a document no longer shown would name other elements.
        FTagListDirty = true;
        if (FTagsLoad != FLoads)
            clearTags();
        return;
    }
    THTMLNamedElement selection{selected, QString(), QString()};
    if (selected)
        for (const THTMLNamedElement &element : *named)
            if (element.Element == selected)
                selection = element;
    clearTags();
    FTagsLoad = load;
    if (!tagFactory())
        return;
    // The selection's object gets the names read already: making it asks
    // the page nothing more. The other entries are names only, each tag
    // name held once for all elements of that tag.
    QObject *tag = tagFactory()(this, selection);
    if (!tag)
        return;
    tag->setParent(this);
    FTags.reserve(named->size() + 1);
    FTags.append({tag, selection.Element, selection.TagName, selection.Id});
    QSet<QString> tagNames;
    for (const THTMLNamedElement &element : *named) {
        auto name = tagNames.constFind(element.TagName);
        if (name == tagNames.cend())
            name = tagNames.insert(element.TagName);
        FTags.append({nullptr, element.Element, *name, element.Id});
    }
}

void THTMLDesignerFrame::selectionTimer()
{
    selectiontimer.stop();
    qCDebug(lcHTMLEdit, "%lld selection pass of %p due (one running: %d, waits nested: %d)", HTMLEditLogTime(),
            static_cast<void *>(this), FSelectionPass, InsideNestedWait());
    // A pass frees the tag list and binds the inspector again: inside a
    // nested wait (a value of the inspector being set waits for the page,
    // and the change restarted this timer) it runs once the wait has
    // returned, never under the code that waits.
    if (InsideNestedWait()) {
        if (!FSelectionPutOff) {
            FSelectionPutOff = true;
            RunOutsideWaits(this, [this] {
                FSelectionPutOff = false;
                selectionTimer();
            });
        }
        return;
    }
    if (FSelectionPass) {
        FSelectionDue = true;
        return;
    }
    // The frame may go while the page answers (its module closed by an
    // event meanwhile): then nothing of it is touched again.
    QPointer<THTMLDesignerFrame> self(this);
    FSelectionPass = true;
    FSelectionDue = false;
    showSelection();
    if (!self)
        return;
    FSelectionPass = false;
    if (FSelectionDue) {
        FSelectionDue = false;
        RestartSelectionTimer();
    }
}

void THTMLDesignerFrame::showSelection()
{
    if (htmldesigner->Busy() || !htmldesigner->HasEngine()) {
        qCDebug(lcHTMLEdit, "%lld selection pass of %p: no page", HTMLEditLogTime(), static_cast<void *>(this));
        return;
    }
    // Each question waits for the page, and events run meanwhile: this
    // frame, the designer and the component are looked at again after it.
    QPointer<THTMLDesignerFrame> self(this);
    const THTMLElement selected = htmldesigner->SelectedElement();
    if (!self)
        return;
    qCDebug(lcHTMLEdit, "%lld selection pass of %p: element %d selected", HTMLEditLogTime(), static_cast<void *>(this),
            selected);
    const bool componentTag = selected && htmldesigner->TagName(selected) == QLatin1String("PHP");
    if (!self)
        return;
    if (componentTag) {
        // The component of the tag, not the tag: the inspector follows the
        // form's designer, which selects it.
        const QPointer<TDesignComponent> component = FindPHPComponent(selected);
        const QPointer<TFormDesigner> designer = self ? FComponents->FormDesigner() : nullptr;
        if (component && designer) {
            if (TObjectInspectorFrm *inspector = ObjectInspectorFrame())
                inspector->ClearComponent();
            ShowDesignerInInspector(designer);
            if (designer && component)
                designer->Select(component);
        }
        return;
    }
    BuildTagList();
    if (!self)
        return;
    if (selectionHandler())
        selectionHandler()(this, selected);
    if (self)
        emit SelectionShown(selected);
}

void THTMLDesignerFrame::behaviorsTimer()
{
    tmBehaviors.stop();
    // It ties the component tags again and fills the style list: once a
    // nested wait has returned.
    if (InsideNestedWait()) {
        RunOutsideWaits(this, [this] { behaviorsTimer(); });
        return;
    }
    if (FModule)
        SetBaseFolder(FModule->HostModule()->GetFileName());
    htmldesigner->RefreshBehaviors();
    AttachPHPBehaviors();
    if (THTMLToolbar *toolbar = THTMLToolbar::Instance())
        toolbar->FillStyleList();
}

// ---- Clipboard

QByteArray THTMLDesignerFrame::BuildCFHTML(const QString &html)
{
    const QByteArray placeholder(9, '#');
    QByteArray text = QByteArrayLiteral("Version:1.0\r\n"
                                        "StartHTML:000000174\r\n"
                                        "EndHTML:")
                      + placeholder
                      + QByteArrayLiteral("\r\nStartFragment:000000174\r\n"
                                          "EndFragment:")
                      + placeholder
                      + QByteArrayLiteral("\r\nStartSelection:000000174\r\n"
                                          "EndSelection:")
                      + placeholder + QByteArrayLiteral("\r\nSourceURL:about:blank\r\n");
    text += html.toUtf8();
    const QByteArray total = QByteArray::number(text.size()).rightJustified(9, '0');
    text.replace(placeholder, total);
    return text;
}

QByteArray THTMLDesignerFrame::FragmentOfCFHTML(const QByteArray &text)
{
    int start = 0;
    for (const QByteArray &raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith("StartFragment:"))
            start = line.mid(14).toInt();
        else if (line.startsWith("EndFragment:")) {
            const int end = line.mid(12).toInt();
            if (end > 0)
                return start >= 0 && end > start && end <= text.size() ? text.mid(start, end - start) : QByteArray();
        }
    }
    return {};
}

void THTMLDesignerFrame::SetClipboardHTML(const QString &html, const QString &plain)
{
    auto *data = new QMimeData;
    if (!html.isEmpty()) {
        data->setHtml(html);
        data->setData(QStringLiteral("application/x-tessaly-cf-html"), BuildCFHTML(html));
    }
    if (!plain.isEmpty())
        data->setText(plain);
    QApplication::clipboard()->setMimeData(data);
}

void THTMLDesignerFrame::PreparePaste()
{
    FPastesComponents = FComponents->CanPasteComponents();
}

void THTMLDesignerFrame::FinishPaste()
{
    if (FPastesComponents)
        FComponents->Paste();
    FPastesComponents = false;
}
