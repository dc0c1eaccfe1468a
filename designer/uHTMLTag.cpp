/*
 * Presents the selected element of a page as rows of the object inspector. THTMLTag holds the
 * element and the sorted names of its attributes, and makes one THTMLProperty per name, which
 * reads, checks and writes that attribute on the element directly. Which attributes a tag has,
 * which values they take and which dialog edits them comes from an installed catalog of optional
 * functions, so each is tested before it is called. The catalog, the name lists and the owner of
 * dialogs are shared by all tags. RegisterHTMLTagRows connects all this to the inspector.
 */
#include "designer/uHTMLTag.h"

#include "designer/uHTMLColorChoice.h"
#include "designer/uHTMLSourceModule.h"
#include "designer/uSelectURLDialog.h"
#include "designer/uTagEditor.h"

#include <QHash>
#include <QPointer>
#include <QSet>

namespace {

// A local static is made at the first call, so the catalog can be installed or read at any point
// of the program's start, whatever the order in which other globals are made.
THTMLAttributeCatalog &InstalledCatalog()
{
    static THTMLAttributeCatalog catalog;
    return catalog;
}

// The sorted attribute names of each tag (by its name in lower case), made
// once: every tag of a page holds the one shared list of its tag name, not
// a copy of its own (a page of 30,000 elements has a tag each).
QHash<QString, QStringList> &SortedAttributeNames()
{
    static QHash<QString, QStringList> names;
    return names;
}

QPointer<QWidget> &DialogOwner()
{
    // A QPointer turns null when the widget is destroyed, so a dialog opened after that simply has
    // no owner.
    static QPointer<QWidget> owner;
    return owner;
}

// Attributes whose presence alone switches something on.
bool IsBooleanAttribute(const QString &name)
{
    // The lookup lowers the name it is given, so entries must be in lower case.
    static const QSet<QString> names = {
        QStringLiteral("checked"),  QStringLiteral("compact"),  QStringLiteral("declare"), QStringLiteral("defer"),
        QStringLiteral("disabled"), QStringLiteral("ismap"),    QStringLiteral("multiple"), QStringLiteral("nohref"),
        QStringLiteral("noresize"), QStringLiteral("noshade"),  QStringLiteral("nowrap"),  QStringLiteral("readonly"),
        QStringLiteral("selected")};
    return names.contains(name.toLower());
}

// The attribute's value as written in the element's start tag (not as the
// browser resolves it): the text between name=" and the next quote.
QString WrittenValue(const QString &outerHTML, const QString &name)
{
    // The leading space keeps a longer name ending in the same letters, such as data-href, from
    // matching href. For <a href="../x.html"> the key is found at 2 and is 7 long, so the value
    // starts at 9 and ends before the next quote: ../x.html. A value not in double quotes is not
    // found and gives an empty text.
    const QString key = QLatin1Char(' ') + name + QStringLiteral("=\"");
    const int start = outerHTML.indexOf(key, 0, Qt::CaseInsensitive);
    if (start < 0)
        return QString();
    const int from = start + key.size();
    const int end = outerHTML.indexOf(QLatin1Char('"'), from);
    return end < 0 ? QString() : outerHTML.mid(from, end - from);
}

}  // namespace

void SetHTMLAttributeCatalog(const THTMLAttributeCatalog &catalog)
{
    InstalledCatalog() = catalog;
    // The cached lists came from the catalog just replaced. A tag that already has its names keeps
    // them until it is given another element.
    SortedAttributeNames().clear();
}

const THTMLAttributeCatalog &HTMLAttributeCatalog()
{
    return InstalledCatalog();
}

// ---- THTMLAccessRef

THTMLAccessRef::THTMLAccessRef(THTMLEditAccess *access)
    : FAccess(access), FObject(dynamic_cast<QObject *>(access)), FGuarded(FObject != nullptr)
{
}

THTMLEditAccess *THTMLAccessRef::get() const
{
    // An access object that is also a QObject is watched: once FObject has gone null, callers get
    // null instead of the old pointer. One that is not a QObject cannot be watched, so it must
    // outlive this reference.
    return FGuarded && !FObject ? nullptr : FAccess;
}

// ---- THTMLTag

THTMLTag::THTMLTag(THTMLEditAccess *control, QObject *owner)
    : QObject(owner)
    , FControl(control)
{
}

void THTMLTag::SetElement(const THTMLElementPtr &element)
{
    // The name is asked for only when bind needs it, so a null element is never dereferenced here
    // and binding the same element again costs no question to the page.
    bind(element, [element] { return element->TagName(); });
}

// For a caller that already knows the tag name: the page is not asked, and no events run in the
// middle of binding.
void THTMLTag::SetElement(const THTMLElementPtr &element, const QString &tagName)
{
    bind(element, [tagName] { return tagName; });
}

// Switches to another element and finds its attribute names. The new element is stored and the old
// names dropped before the tag name is asked for, so code running meanwhile never sees the old
// names with the new element. With a null element or no ElementAttributes function the list stays
// empty and the tag has no rows.
void THTMLTag::bind(const THTMLElementPtr &element, const std::function<QString()> &tagName)
{
    if (element == FElement)
        return;
    FElement = element;
    FAttributeNames.clear();
    if (FElement && HTMLAttributeCatalog().ElementAttributes) {
        // The tag name may be asked of the page, which runs events
        // meanwhile: this tag may be freed by then.
        const QPointer<THTMLTag> self(this);
        const QString name = tagName().toLower();
        // self is tested first, since FElement may not be touched once this tag is gone. If
        // another element was bound during the wait, that call has set its own names, which must
        // not be overwritten.
        if (!self || FElement != element)
            return;
        const auto known = SortedAttributeNames().constFind(name);
        if (known != SortedAttributeNames().constEnd()) {
            FAttributeNames = *known;
            return;
        }
        QStringList names = HTMLAttributeCatalog().ElementAttributes(name);
        // Sorted before it goes into the cache, so the cache and this tag share one list and later
        // tags of that name need no sorting. "TABLE" and "table" share an entry, because the name
        // was lowered above.
        names.sort();
        SortedAttributeNames().insert(name, names);
        FAttributeNames = names;
    }
}

THTMLSourceModule *THTMLTag::Module() const
{
    return FModule.data();
}

void THTMLTag::SetModule(THTMLSourceModule *module)
{
    FModule = module;
}

QString THTMLTag::NamePath() const
{
    if (!FElement)
        return QString();
    const QString id = FElement->Attribute(QStringLiteral("id"));
    return id.isEmpty() ? FElement->TagName() : id;
}

// Same rule as NamePath, for a caller that has the tag name and id but no element.
QString THTMLTag::NameFor(const QString &tagName, const QString &id)
{
    return id.isEmpty() ? tagName : id;
}

// The tag is given only when the id has taken its place as the name: a div with id "menu" gives
// "menu" and "<div>", one without an id gives "div" and an empty text.
QString THTMLTag::ClassFor(const QString &tagName, const QString &id)
{
    return id.isEmpty() ? QString() : QLatin1Char('<') + tagName + QLatin1Char('>');
}

TPropertyRows THTMLTag::GetTagProperties() const
{
    TPropertyRows rows;
    for (int i = 0; i < FAttributeNames.size(); ++i)
        rows << std::make_shared<THTMLProperty>(FElement, FControl.get(), FAttributeNames, i);
    return rows;
}

// ---- THTMLProperty

THTMLProperty::THTMLProperty(const THTMLElementPtr &element, THTMLEditAccess *control, const QStringList &names,
                             int index)
    : FElement(element)
    , FControl(control)
    , FNames(names)
    , FIndex(index)
{
}

void THTMLProperty::SetDialogOwner(QWidget *owner)
{
    DialogOwner() = owner;
}

QString THTMLProperty::GetName() const
{
    // value() gives an empty name for an index outside the list instead of failing.
    return FNames.value(FIndex);
}

QString THTMLProperty::Tag() const
{
    return FElement ? FElement->TagName().toLower() : QString();
}

bool THTMLProperty::IsInput() const
{
    return Tag() == QLatin1String("input");
}

QString THTMLProperty::EditorName() const
{
    if (!FElement || !HTMLAttributeCatalog().AttributeEditor)
        return QString();
    return HTMLAttributeCatalog().AttributeEditor(Tag(), GetName().toLower());
}

bool THTMLProperty::HasValueList() const
{
    // The values for class come from the page's style sheets, not from the catalog, so a list is
    // offered even if GetValues then finds it empty.
    if (GetName().compare(QLatin1String("class"), Qt::CaseInsensitive) == 0)
        return true;
    return HTMLAttributeCatalog().AttributeValues
           && !HTMLAttributeCatalog().AttributeValues(Tag(), GetName().toLower()).isEmpty();
}

// Only attributes of input elements can be read-only, mostly depending on the type. With
// type="submit", size cannot be edited; with no type at all it can, as such an input is a text
// field, but checked cannot.
bool THTMLProperty::IsReadOnly() const
{
    if (!IsInput())
        return false;
    const QString name = GetName().toLower();
    if (name == QLatin1String("align") || name == QLatin1String("type"))
        return true;
    const QString type = FElement->Attribute(QStringLiteral("type")).toLower();
    if (name == QLatin1String("checked"))
        return type != QLatin1String("checkbox") && type != QLatin1String("radio");
    // An image map, a picture and a size in characters mean something to
    // text fields only.
    if (name == QLatin1String("usemap") || name == QLatin1String("src") || name == QLatin1String("size"))
        return type != QLatin1String("text") && type != QLatin1String("password") && !type.isEmpty();
    return false;
}

TPropertyEditorKind THTMLProperty::EditorKind() const
{
    // The dialog is tested before read-only, so an attribute with an editor of its own keeps its
    // button either way; SetValue still refuses the change.
    if (!EditorName().isEmpty())
        return TPropertyEditorKind::Dialog;
    if (IsReadOnly())
        return TPropertyEditorKind::Text;
    return HasValueList() ? TPropertyEditorKind::List : TPropertyEditorKind::Text;
}

QString THTMLProperty::GetValue() const
{
    if (FIndex < 0 || FNames.isEmpty() || !FElement)
        return QString();
    const QString name = GetName().toLower();
    const QString tag = Tag();
    // For links and pictures the text in the start tag is shown, so a relative address stays
    // relative.
    if ((tag == QLatin1String("a") && name == QLatin1String("href"))
        || (tag == QLatin1String("img") && name == QLatin1String("src")))
        return WrittenValue(FElement->OuterHTML(), name);
    if (tag == QLatin1String("applet") && name == QLatin1String("object"))
        return QString();
    return FElement->Attribute(name);
}

QStringList THTMLProperty::GetValues() const
{
    if (!FElement)
        return {};
    if (GetName().compare(QLatin1String("class"), Qt::CaseInsensitive) == 0) {
        QStringList classes;
        if (THTMLEditAccess *control = FControl.get())
            for (const QString &selector : control->StyleSelectors())
                if (selector.startsWith(QLatin1Char('.')))
                    classes << selector.mid(1);
        return classes;
    }
    if (!HTMLAttributeCatalog().AttributeValues)
        return {};
    return HTMLAttributeCatalog().AttributeValues(Tag(), GetName().toLower());
}

// Returns an error message, or an empty text when there is nothing to report. Empty does not prove
// that something was written: a read-only attribute or a missing element returns it too.
QString THTMLProperty::SetValue(const QString &value)
{
    if (!FElement || FIndex < 0 || IsReadOnly())
        return QString();
    const QString name = GetName().toLower();
    if (name == QLatin1String("dir")) {
        // " RTL " is written as "rtl"; anything but ltr, rtl or empty is refused and the element
        // stays as it was.
        const QString dir = value.trimmed().toLower();
        if (!dir.isEmpty() && dir != QLatin1String("ltr") && dir != QLatin1String("rtl"))
            return QObject::tr("Invalid property value");
        if (dir.isEmpty())
            FElement->RemoveAttribute(name);
        else
            FElement->SetAttribute(name, dir);
        return QString();
    }
    // For nowrap, "true" writes nowrap="nowrap". Other texts are written as given, except for
    // checked on an input, where they are ignored.
    if (IsBooleanAttribute(name)) {
        // "false" takes the attribute away; "true" writes it as XHTML does.
        if (value.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || value.isEmpty())
            FElement->RemoveAttribute(name);
        else if (value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            FElement->SetAttribute(name, name);
        else if (!IsInput() || name != QLatin1String("checked"))
            FElement->SetAttribute(name, value);
        return QString();
    }
    if (value.isEmpty())
        FElement->RemoveAttribute(name);
    else
        FElement->SetAttribute(name, value);
    return QString();
}

QString THTMLProperty::Edit()
{
    // Runs the dialog the catalog names for this attribute and stores the choice through SetValue,
    // whose message is passed on. Cancelling, or an editor name not handled here, changes nothing
    // and returns an empty text.
    const QString editor = EditorName().toLower();
    if (editor == QLatin1String("color")) {
        if (!HTMLColorChoice().PickColor)
            return QString();
        QString chosen;
        if (HTMLColorChoice().PickColor(DialogOwner(), GetValue(), true, chosen))
            return SetValue(chosen);
    } else if (editor == QLatin1String("uri")) {
        TSelectURLDialog dialog(DialogOwner());
        if (dialog.Execute())
            return SetValue(dialog.GetPreviewURL());
    }
    return QString();
}

void RegisterHTMLTagRows()
{
    // The provider must be registered once only, so further calls return at once.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterPropertyProvider([](const QList<QObject *> &selection, TPropertyKinds kinds, TPropertyRows &rows) {
        // Only the first selected object is looked at, and the selection must not be empty. False
        // tells the caller that the object is not an HTML tag.
        auto *tag = qobject_cast<THTMLTag *>(selection.first());
        if (!tag)
            return false;
        if (kinds & pkProperty)
            rows = tag->GetTagProperties();
        // Asking for the rows also brings an already existing tag editor up to date with the
        // element's source; none is created for it. This happens for every kind of row asked for,
        // while rows is filled for properties only.
        if (TTagEditor *editor = TTagEditor::Existing(); editor && tag->Element())
            editor->SetElementSource(tag->Element()->OuterHTML());
        return true;
    });
}
