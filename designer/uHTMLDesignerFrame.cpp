#include "designer/uHTMLDesignerFrame.h"

#include "designer/uDesignComponent.h"
#include "designer/uDesignForm.h"
#include "designer/uFormDesigner.h"
#include "designer/uHTMLPersonality.h"
#include "designer/uHTMLSourceModule.h"
#include "designer/uHTMLToolbar.h"
#include "designer/uPHPPageModule.h"
#include "designer/uDesignSurface.h"
#include "shell/services/uConfigurationOptions.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QMimeData>
#include <QRegularExpression>
#include <QSet>
#include <QVBoxLayout>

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

QString componentMime()
{
    return TFormDesigner::ClipboardFormat();
}

}  // namespace

THTMLDesignerFrame::THTMLDesignerFrame(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    htmldesigner = new THTMLEditControl(this);
    htmldesigner->setObjectName(QStringLiteral("htmldesigner"));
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
        NoteLoadedPHPTags();
        FTagListDirty = true;
        RestartSelectionTimer();
    });
    ApplyDesignerOptions();
}

THTMLDesignerFrame::~THTMLDesignerFrame()
{
    qDeleteAll(FTagList);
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
    if (!FModule || FModule->HostModule() == FModule)
        return nullptr;
    auto *form = qobject_cast<TPHPTemplatedFormModule *>(FModule->HostModule());
    return form ? form->FDesignForm.get() : nullptr;
}

QStringList THTMLDesignerFrame::phpIds()
{
    QStringList ids;
    for (THTMLElement e : htmldesigner->ElementsByTagName(QStringLiteral("php")))
        ids << htmldesigner->Id(e);
    return ids;
}

void THTMLDesignerFrame::NoteLoadedPHPTags()
{
    FPHPIds = HostDesignForm() ? phpIds() : QStringList();
}

void THTMLDesignerFrame::CheckDeletedPHPComponents()
{
    TDesignForm *form = HostDesignForm();
    if (!form || htmldesigner->Busy())
        return;
    const QStringList ids = phpIds();
    if (ids == FPHPIds)
        return;
    // Only the tags that were there and are gone now were removed by an
    // edit; a component whose tag the document never had stays.
    QSet<QString> now;
    for (const QString &id : ids)
        now.insert(id.toLower());
    const QStringList before = FPHPIds;
    FPHPIds = ids;
    for (int i = before.size() - 1; i >= 0; --i) {
        if (now.contains(before.at(i).toLower()))
            continue;
        if (TDesignComponent *component = form->FindComponent(before.at(i)))
            delete component;
    }
}

TDesignComponent *THTMLDesignerFrame::FindPHPComponent(THTMLElement element, const QString &nameFilter)
{
    TDesignForm *form = HostDesignForm();
    if (!form || !element)
        return nullptr;
    const QString id = htmldesigner->Id(element);
    if (!nameFilter.isEmpty() && nameFilter.compare(id, Qt::CaseInsensitive) != 0)
        return nullptr;
    return id.isEmpty() ? nullptr : form->FindComponent(id);
}

THTMLElement THTMLDesignerFrame::AttachPHPBehaviors(const QString &nameFilter)
{
    // The component tags are drawn by the page itself (as the elements
    // they are); what is attached here is the tie to the component.
    THTMLElement found = 0;
    if (!HostDesignForm() || htmldesigner->Busy())
        return found;
    for (THTMLElement e : htmldesigner->ElementsByTagName(QStringLiteral("php")))
        if (FindPHPComponent(e, nameFilter))
            found = e;
    return found;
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

void THTMLDesignerFrame::BuildTagList()
{
    if (!FTagListDirty)
        return;
    qDeleteAll(FTagList);
    FTagList.clear();
    FTagElements.clear();
    if (!htmldesigner->Busy() && htmldesigner->HasEngine()) {
        FTagElements << htmldesigner->SelectedElement();
        FTagElements << htmldesigner->Elements();
        if (tagFactory())
            for (THTMLElement e : FTagElements)
                if (QObject *tag = tagFactory()(this, e))
                    FTagList << tag;
    }
    FTagListDirty = false;
}

void THTMLDesignerFrame::selectionTimer()
{
    selectiontimer.stop();
    if (htmldesigner->Busy() || !htmldesigner->HasEngine())
        return;
    const THTMLElement selected = htmldesigner->SelectedElement();
    if (selected && htmldesigner->TagName(selected) == QLatin1String("PHP")) {
        if (TDesignComponent *component = FindPHPComponent(selected))
            if (TDesignForm *form = HostDesignForm())
                form->RequestSelect({component});
        return;
    }
    BuildTagList();
    if (selectionHandler())
        selectionHandler()(this, selected);
    emit SelectionShown(selected);
}

void THTMLDesignerFrame::behaviorsTimer()
{
    tmBehaviors.stop();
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
    FPastedFragment.clear();
    FComponentData.clear();
    const QMimeData *data = QApplication::clipboard()->mimeData();
    if (!data || !data->hasHtml())
        return;
    TDesignForm *form = HostDesignForm();
    if (!form)
        return;
    FComponentData = data->data(componentMime());
    FPastedFragment = data->html();
    QString fragment = FPastedFragment;
    // Each pasted component tag whose name the form has gets the name the
    // form designer's paste will give its component: the base name and
    // the first free number. Only the exact id attribute is replaced.
    static const QRegularExpression tag(QStringLiteral("<[\\w-]+:php\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression idAttr(QStringLiteral("(\\bid\\s*=\\s*)(\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"),
                                           QRegularExpression::CaseInsensitiveOption);
    QSet<QString> chosen;
    QString result;
    int last = 0;
    for (auto it = tag.globalMatch(fragment); it.hasNext();) {
        const QRegularExpressionMatch t = it.next();
        QString text = t.captured(0);
        const QRegularExpressionMatch id = idAttr.match(text);
        if (id.hasMatch()) {
            const QString old = !id.captured(3).isNull() ? id.captured(3) : !id.captured(4).isNull() ? id.captured(4) : id.captured(5);
            if (form->FindComponent(old)) {
                QString base = old;
                while (!base.isEmpty() && base.back().isDigit())
                    base.chop(1);
                QString name;
                for (int n = 1;; ++n) {
                    name = base + QString::number(n);
                    if (!form->FindComponent(name) && !chosen.contains(name.toLower()))
                        break;
                }
                chosen.insert(name.toLower());
                text.replace(id.capturedStart(2), id.capturedLength(2), u'"' + name + u'"');
            }
        }
        result += fragment.mid(last, t.capturedStart() - last) + text;
        last = t.capturedEnd();
    }
    result += fragment.mid(last);
    if (result != fragment) {
        auto *renamed = new QMimeData;
        renamed->setHtml(result);
        renamed->setText(data->text());
        if (!FComponentData.isEmpty())
            renamed->setData(componentMime(), FComponentData);
        QApplication::clipboard()->setMimeData(renamed);
    }
}

void THTMLDesignerFrame::FinishPaste()
{
    TDesignForm *form = HostDesignForm();
    if (FPastedFragment.isEmpty() || !form)
        return;
    auto *host = qobject_cast<TPHPPageModule *>(FModule->HostModule());
    if (FPastedFragment.contains(QLatin1String(":php "), Qt::CaseInsensitive) && host && host->FDesignSurface
        && host->FDesignSurface->FormDesigner() && !FComponentData.isEmpty())
        host->FDesignSurface->FormDesigner()->Paste();
    // The clipboard again holds what the user copied.
    auto *data = new QMimeData;
    data->setHtml(FPastedFragment);
    data->setText(FPastedFragment);
    if (!FComponentData.isEmpty())
        data->setData(componentMime(), FComponentData);
    QApplication::clipboard()->setMimeData(data);
    AttachPHPBehaviors();
}
