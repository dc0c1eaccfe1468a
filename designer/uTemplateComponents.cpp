#include "designer/uTemplateComponents.h"

#include "designer/uDesignComponent.h"
#include "designer/uDesignForm.h"
#include "designer/uDesignSurface.h"
#include "designer/uFormDesigner.h"
#include "designer/uFormFile.h"
#include "designer/uHTMLDesignerFrame.h"
#include "designer/uHTMLSourceModule.h"
#include "designer/uPHPComponent.h"
#include "designer/uPHPPageModule.h"
#include "platform/Waiting.h"

#include <QApplication>
#include <QClipboard>
#include <QDomDocument>
#include <QMimeData>
#include <QRegularExpression>
#include <QSet>

namespace {

// A component tag's opening (or empty) tag, and an id attribute in it.
const QRegularExpression &tagPattern()
{
    static const QRegularExpression tag(QStringLiteral("<[A-Za-z][\\w.-]*:php\\b[^>]*>"),
                                        QRegularExpression::CaseInsensitiveOption);
    return tag;
}

const QRegularExpression &idPattern()
{
    static const QRegularExpression id(QStringLiteral("(?<![\\w-])id\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s\"'>/]+))"),
                                       QRegularExpression::CaseInsensitiveOption);
    return id;
}

// The value of the id attribute of a match of idPattern, and where it lies.
struct TIdValue
{
    QString Value;
    qsizetype Start = -1;
    qsizetype Length = 0;
};

TIdValue idValue(const QRegularExpressionMatch &m)
{
    for (int group = 1; group <= 3; ++group)
        if (m.capturedStart(group) >= 0)
            return {m.captured(group), m.capturedStart(group), m.capturedLength(group)};
    return {};
}

QString integerValue(const TDesignComponent *component, const QString &name, int fallback)
{
    bool ok = false;
    const int value = component->PropertyValue(name).toInt(&ok);
    return QString::number(ok && value > 0 ? value : fallback);
}

}  // namespace

TTemplateComponents::TTemplateComponents(THTMLDesignerFrame *frame) : QObject(frame), FFrame(frame)
{
}

TTemplateComponents::~TTemplateComponents() = default;

THTMLEditControl *TTemplateComponents::control() const
{
    return FFrame ? FFrame->EditControl() : nullptr;
}

TPHPTemplatedFormModule *TTemplateComponents::Form() const
{
    THTMLSourceModule *module = FFrame ? FFrame->Module() : nullptr;
    if (!module || module->HostModule() == module)
        return nullptr;
    return qobject_cast<TPHPTemplatedFormModule *>(module->HostModule());
}

TDesignForm *TTemplateComponents::DesignForm() const
{
    TPHPTemplatedFormModule *form = Form();
    return form ? form->FDesignForm.get() : nullptr;
}

TFormDesigner *TTemplateComponents::FormDesigner() const
{
    TPHPTemplatedFormModule *form = Form();
    return form && form->FDesignSurface ? form->FDesignSurface->FormDesigner() : nullptr;
}

// Every call of the page below waits for its answer, and events run
// meanwhile: the form, the control and this object itself are held by
// guarded pointers and looked at again after each call.

TDesignComponent *TTemplateComponents::Find(THTMLElement element, const QString &nameFilter) const
{
    const QPointer<TDesignForm> form = DesignForm();
    THTMLEditControl *c = control();
    if (!form || !c || !element)
        return nullptr;
    const QString id = c->Id(element);
    if (!form || id.isEmpty() || (!nameFilter.isEmpty() && nameFilter.compare(id, Qt::CaseInsensitive) != 0))
        return nullptr;
    return form->FindComponent(id);
}

THTMLElement TTemplateComponents::Attach(const QString &nameFilter)
{
    THTMLElement found = 0;
    const QPointer<TDesignForm> form = DesignForm();
    const QPointer<THTMLEditControl> c = control();
    if (!form || !c || c->Busy() || !c->HasEngine())
        return found;
    for (THTMLElement e : c->ElementsByTagName(QStringLiteral("php"))) {
        if (!c)
            break;
        const QString id = c->Id(e);
        if (!form || !c)
            break;
        if (id.isEmpty() || (!nameFilter.isEmpty() && nameFilter.compare(id, Qt::CaseInsensitive) != 0))
            continue;
        if (auto *component = qobject_cast<TPHPComponent *>(form->FindComponent(id))) {
            component->AttachBehavior(c, e);
            found = e;
        }
    }
    return found;
}

void TTemplateComponents::NoteLoadedTags()
{
    FIds.clear();
    const QPointer<TTemplateComponents> self(this);
    const QPointer<TDesignForm> form = DesignForm();
    THTMLEditControl *c = control();
    if (!form || !c)
        return;
    const QStringList ids = c->PHPIds().value_or(QStringList());
    if (!self || !form)
        return;
    FIds = ids;
    // A tag written again (in the Template view) for a component that went
    // with its tag brings the component back.
    QList<TComponentsSnapshot> back;
    for (const QString &id : std::as_const(FIds))
        if (FFreed.contains(id.toLower()) && !form->FindComponent(id))
            back << FFreed.take(id.toLower());
    if (TFormDesigner *designer = FormDesigner(); designer && !back.isEmpty())
        designer->RestoreComponents(back);
    if (self)
        Attach();
}

void TTemplateComponents::CheckTags()
{
    // It frees components: never inside a nested wait, whose caller may be
    // using one (once the wait has returned instead).
    if (InsideNestedWait()) {
        RunOutsideWaits(this, [this] { CheckTags(); });
        return;
    }
    // One check at a time: a check asked for while one asks the page runs
    // after it, with the tags the first one took in.
    if (FChecking) {
        FCheckDue = true;
        return;
    }
    const QPointer<TTemplateComponents> self(this);
    FChecking = true;
    do {
        FCheckDue = false;
        checkTags();
        if (!self)
            return;
    } while (FCheckDue);
    FChecking = false;
}

void TTemplateComponents::checkTags()
{
    const QPointer<TTemplateComponents> self(this);
    const QPointer<TDesignForm> form = DesignForm();
    THTMLEditControl *c = control();
    if (!form || !c || c->Busy())
        return;
    const std::optional<QStringList> ids = c->PHPIds();
    // The form (or the whole designer) may be gone after the answer.
    if (!self || !form || !ids || *ids == FIds)
        return;
    QSet<QString> now;
    for (const QString &id : *ids)
        now.insert(id.toLower());
    const QStringList before = FIds;
    FIds = *ids;
    const QPointer<TFormDesigner> designer = FormDesigner();

    // Tags an edit removed: their components go at once (the last first),
    // kept to come back with their tags.
    QStringList gone;
    for (qsizetype i = before.size() - 1; i >= 0; --i)
        if (!now.contains(before.at(i).toLower()))
            if (TDesignComponent *component = form->FindComponent(before.at(i)); component && !gone.contains(component->Name()))
                gone << component->Name();
    if (!gone.isEmpty()) {
        if (designer) {
            QList<quint64> ids;
            for (const QString &name : std::as_const(gone)) {
                const quint64 id = form->FindComponent(name)->DesignId();
                if (const QList<TComponentsSnapshot> snapshot = designer->Snapshot({id}); !snapshot.isEmpty())
                    FFreed.insert(name.toLower(), snapshot.first());
                ids << id;
            }
            designer->RemoveComponents(ids);
        } else {
            for (const QString &name : std::as_const(gone))
                delete form->FindComponent(name);
        }
        if (!self || !form)
            return;
    }

    // Tags that came back (the page's Undo of their removal): their
    // components come back with them.
    QList<TComponentsSnapshot> back;
    for (const QString &id : *ids)
        if (FFreed.contains(id.toLower()) && !form->FindComponent(id))
            back << FFreed.take(id.toLower());
    if (designer && !back.isEmpty())
        designer->RestoreComponents(back);
    if (!self || !form)
        return;

    // Every new tag (inserted, pasted, brought back) is tied to its
    // component.
    QSet<QString> seen;
    for (const QString &id : before)
        seen.insert(id.toLower());
    for (const QString &id : *ids)
        if (!seen.contains(id.toLower()) && form->FindComponent(id)) {
            Attach();
            break;
        }
}

QString TTemplateComponents::TagName(const TDesignComponent *component)
{
    return component ? component->DesignClassName().toLower() + QStringLiteral(":php") : QString();
}

QString TTemplateComponents::TagAttributes(const TDesignComponent *component)
{
    if (!component)
        return {};
    const TDesignForm *form = component->Owner();
    const qsizetype index = form ? form->Components().indexOf(const_cast<TDesignComponent *>(component)) : 0;
    return QStringLiteral("id=\"%1\" style=\"z-index: %2; width: %3px; height: %4px\"")
        .arg(component->Name())
        .arg(std::max<qsizetype>(index, 0) + 1000)
        .arg(integerValue(component, QStringLiteral("Width"), component->width()),
             integerValue(component, QStringLiteral("Height"), component->height()));
}

QString TTemplateComponents::TagText(const TDesignComponent *component)
{
    if (!component)
        return {};
    return QStringLiteral("<%1 %2></%1>").arg(TagName(component), TagAttributes(component));
}

TDesignComponent *TTemplateComponents::InsertComponent(const QString &className)
{
    TPHPTemplatedFormModule *form = Form();
    THTMLEditControl *c = control();
    if (!form || !form->FDesignSurface || !c || c->Busy() || !c->HasEngine() || c->BrowseMode())
        return nullptr;
    // Made on the form itself (never inside a selected container): the
    // template holds its tag.
    form->FDesignSurface->FormDesigner()->ClearSelection();
    TDesignComponent *component = form->FDesignSurface->PlaceComponent(className);
    if (!component)
        return nullptr;
    // At the caret, as it is written (placing a component is no step to
    // take back, on the form as in its template). The page is asked and
    // waited for at each step: what may go is looked at again after each.
    const QPointer<TTemplateComponents> self(this);
    const QPointer<TDesignComponent> placed(component);
    const QPointer<THTMLEditControl> page(c);
    page->InsertElement(TagName(component), TagAttributes(component));
    if (!self || !placed || !page)
        return placed;
    CheckTags();
    if (!self || !placed || !page)
        return placed;
    if (const THTMLElement element = Attach(placed->Name()); element && page)
        page->SelectElement(element);
    return placed;
}

bool TTemplateComponents::Copy(bool cut)
{
    TDesignForm *form = DesignForm();
    THTMLEditControl *c = control();
    if (!form || !c)
        return false;
    const std::optional<THTMLEditControl::TFragment> fragment = c->SelectionFragment();
    if (!fragment || fragment->Html.isEmpty())
        return false;
    const QStringList ids = TagIds(fragment->Html);
    if (ids.isEmpty())
        return false;
    QList<TDesignComponent *> components;
    for (const QString &id : ids)
        if (TDesignComponent *component = form->FindComponent(id); component && !components.contains(component))
            components << component;
    auto *data = new QMimeData;
    data->setHtml(fragment->Html);
    data->setText(fragment->Text.trimmed().isEmpty() ? fragment->Html : fragment->Text);
    if (!components.isEmpty())
        data->setData(TFormDesigner::ClipboardFormat(), TFormFile::ComponentsText(components).toUtf8());
    QApplication::clipboard()->setMimeData(data);
    if (cut)
        c->DeleteSelection();
    return true;
}

bool TTemplateComponents::CanPasteComponents() const
{
    const QMimeData *data = QApplication::clipboard()->mimeData();
    return Form() && data && data->hasHtml() && data->hasFormat(TFormDesigner::ClipboardFormat())
           && !TagIds(data->html()).isEmpty();
}

bool TTemplateComponents::Paste()
{
    TFormDesigner *designer = FormDesigner();
    const QPointer<THTMLEditControl> c = control();
    const QPointer<TTemplateComponents> self(this);
    if (!designer || !c || !CanPasteComponents())
        return false;
    const QMimeData *data = QApplication::clipboard()->mimeData();
    const QString html = data->html();
    const QStringList written = ComponentTextNames(QString::fromUtf8(data->data(TFormDesigner::ClipboardFormat())));
    // The components first, onto the form: the names the form gives them
    // are the ids their tags take.
    designer->ClearSelection();
    designer->Paste();
    // The pasted components rendered (the event loop ran meanwhile).
    if (!self || !c)
        return false;
    const QList<TDesignComponent *> pasted = designer->Selection();
    if (pasted.isEmpty())
        return true;
    QHash<QString, QString> names;
    for (qsizetype i = 0; i < written.size() && i < pasted.size(); ++i)
        names.insert(written.at(i).toLower(), pasted.at(i)->Name());
    c->InsertHTML(RenameTagIds(html, names));
    if (!self)
        return false;
    CheckTags();
    if (self)
        Attach();
    return true;
}

QStringList TTemplateComponents::TagIds(const QString &html)
{
    QStringList ids;
    for (auto it = tagPattern().globalMatch(html); it.hasNext();) {
        const QString tag = it.next().captured(0);
        const TIdValue id = idValue(idPattern().match(tag));
        if (!id.Value.isEmpty())
            ids << id.Value;
    }
    return ids;
}

QString TTemplateComponents::RenameTagIds(const QString &html, const QHash<QString, QString> &newNames)
{
    QString result;
    QSet<QString> done;
    qsizetype last = 0;
    for (auto it = tagPattern().globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch tag = it.next();
        QString text = tag.captured(0);
        const TIdValue id = idValue(idPattern().match(text));
        const QString key = id.Value.toLower();
        if (!id.Value.isEmpty() && newNames.contains(key) && !done.contains(key)) {
            done.insert(key);
            text.replace(id.Start, id.Length, newNames.value(key));
        }
        result += html.mid(last, tag.capturedStart() - last) + text;
        last = tag.capturedEnd();
    }
    return result + html.mid(last);
}

QStringList TTemplateComponents::ComponentTextNames(const QString &text)
{
    QStringList names;
    QDomDocument document;
    if (!document.setContent(QStringLiteral("<components>") + text + QStringLiteral("</components>")))
        return names;
    for (QDomElement e = document.documentElement().firstChildElement(QStringLiteral("object")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("object")))
        names << e.attribute(QStringLiteral("name"));
    return names;
}
