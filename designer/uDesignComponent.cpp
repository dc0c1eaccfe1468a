/*
 * Keeps the design-time state of a component: its "name=value" property lines, events, bounds,
 * references and translations, and writes them as nested XML objects. Ordinary edits go through
 * SetPropertyValue, which stores the line first and then triggers what depends on it: renaming,
 * reference links, layout, alignment or a language switch. SetBounds carries geometry into the
 * property lines and ApplyBoundsFromProperties carries the lines back into geometry. FProperties
 * always points at one of the lists owned by FLanguages, the current language's. Because these
 * paths call each other, flags such as FRealigning, FSwitchingLanguage and FInitialized stop them
 * from looping or reporting false changes.
 */
#include "designer/uDesignComponent.h"

#include "designer/uAlignLayout.h"
#include "designer/uDesignForm.h"
#include "designer/uFormFile.h"
#include "designer/uDesignServices.h"
#include "designer/uEncodeDecode.h"
#include "designer/uStoredValue.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uModules.h"
#include "services/uCommon.h"

#include <QPainter>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QSet>
#include <QRegularExpression>

#include <algorithm>

namespace {

// SetPropertyValue asks this for names the class does not list: SetBounds writes these four for
// every component, so they must not be handed to the page's module as if they were page settings.
bool IsBoundsName(const QString &name)
{
    return SamePropertyName(name, QLatin1String("Left")) || SamePropertyName(name, QLatin1String("Top"))
        || SamePropertyName(name, QLatin1String("Width")) || SamePropertyName(name, QLatin1String("Height"));
}

void AddOnce(TStringList &list, const QString &text)
{
    if (list.IndexOf(text) < 0)
        list.Add(text);
}

QString DuplicateNameMessage(const QString &name)
{
    return QStringLiteral("A component named %1 already exists").arg(name);
}

// An attribute's text as XML reads it back unchanged: besides the markup
// characters, a tab, line feed or carriage return is a reference (raw, the
// reader would turn each into a space).
QString XmlAttribute(const QString &text)
{
    QString t;
    t.reserve(text.size());
    // One pass over the characters: a chain of replacements would escape the ampersands that an
    // earlier replacement had just put in.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&': t += QLatin1String("&amp;"); break;
        case u'<': t += QLatin1String("&lt;"); break;
        case u'>': t += QLatin1String("&gt;"); break;
        case u'"': t += QLatin1String("&quot;"); break;
        case u'\t': t += QLatin1String("&#9;"); break;
        case u'\n': t += QLatin1String("&#10;"); break;
        case u'\r': t += QLatin1String("&#13;"); break;
        default: t += c;
        }
    }
    return t;
}

// The Boolean rule of the file: "false" is written 0, "true" 1.
QString FileBoolean(TDesignComponent *component, const QString &fullName, const QString &value)
{
    // Only properties known as Boolean are converted, so a caption that happens to read "true"
    // stays the word.
    if (!DesignServices().IsBooleanProperty(component, fullName))
        return value;
    if (value.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("0");
    if (value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("1");
    // Text that is neither word, such as a value already written as 0 or 1, passes through. That
    // lets WriteProperties compare a default of "false" with a value of "0" and find them equal.
    return value;
}

// A reference value: "Page.Component" names a component of another page.
struct TReference
{
    // The page to search; null when the referring component has no owner and no other page was
    // found.
    TDesignForm *Form = nullptr;
    QString Name;
};

// Splits at the first dot: "Page2.Button1" gives the name "Button1" on the included page "Page2",
// while plain "Button1" is looked up on the component's own page.
TReference ResolveReference(TDesignComponent *from, const QString &value)
{
    TReference ref;
    ref.Form = from->Owner();
    ref.Name = value;
    const int dot = int(value.indexOf(QLatin1Char('.')));
    if (dot >= 0) {
        ref.Name = value.mid(dot + 1);
        if (TDesignForm *other = DesignServices().FindIncludedDesignForm(from->Owner(), value.left(dot)))
            ref.Form = other;
    }
    return ref;
}

// An empty value, a missing page and an unknown name all give null, so callers need a single check
// to tell a live reference from a dead one.
TDesignComponent *ReferencedComponent(TDesignComponent *from, const QString &value)
{
    if (value.isEmpty())
        return nullptr;
    const TReference ref = ResolveReference(from, value);
    return ref.Form ? ref.Form->FindComponent(ref.Name) : nullptr;
}

}  // namespace

// ---- Free functions ----------------------------------------------------------------

void SetLineValue(TStringList &list, int index, const QString &value)
{
    // The line is replaced where it stands and keeps the spelling of its name. SetLanguage pairs
    // the lists of two languages by position and depends on lines staying in place.
    list.SetStrings(index, list.Names(index) + QLatin1Char('=') + value);
}

void SetLineValue(TStringList &list, const QString &name, const QString &value)
{
    // Changes the text only. Unlike SetPropertyValue it starts no rename, link, layout or language
    // switch and does not mark the page modified, so callers use it where those effects are
    // unwanted or handled by themselves.
    const int i = list.IndexOfName(name);
    if (i >= 0)
        SetLineValue(list, i, value);
    else
        list.Add(name + QLatin1Char('=') + value);
}

TDesignComponent *GetDesignComponent(QObject *object)
{
    // A dynamic_cast of a null pointer gives null, so a null object is answered with null.
    if (auto *design = dynamic_cast<IDesignComponent *>(object))
        return design->GetInstance();
    return nullptr;
}

QString ComponentNameFault(const QString &text)
{
    // Returns an empty string for a valid name and otherwise the sentence to show, which SetName
    // appends to its own message.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (text.trimmed().isEmpty())
        return QStringLiteral("A component name cannot be empty.");
    if (identifier.match(text).hasMatch())
        return QString();
    // Reading the first character is possible because empty text has already returned. "1Button"
    // gets this message; "My Button" gets the general one below.
    if (text.at(0).isDigit())
        return QStringLiteral("A component name cannot start with a digit.");
    return QStringLiteral("A component name holds only letters (A-Z, a-z), digits and underscores.");
}

bool IsValidComponentName(const QString &text)
{
    return ComponentNameFault(text).isEmpty();
}

void SetDesignComponentEvent(TDesignComponent *component, const QString &eventName, const QString &handler)
{
    if (!component)
        return;
    // The event must already have a line in the list: a name the component does not list is
    // ignored, not added. An empty handler leaves the line with nothing after the "=", and
    // WriteEvents skips such lines.
    TStringList &events = component->Events();
    const int i = events.IndexOfName(eventName);
    if (i < 0)
        return;
    const QString old = events.ValueFromIndex(i);
    SetLineValue(events, i, handler);
    // Setting the handler that is already there does not mark the page modified.
    if (old != handler)
        component->DesignerModified();
}

void SetDesignComponentJSEvent(TDesignComponent *component, const QString &eventName, const QString &handler)
{
    if (!component)
        return;
    // The class information names JavaScript events with their "js"
    // prefix (jsOnClick); the file's name without it finds them too.
    TStringList &events = component->JSEvents();
    // The name as given wins over the prefixed one. The line keeps its stored name either way,
    // since SetLineValue takes the name from the list: passing "OnClick" can update the line
    // "jsOnClick".
    int i = events.IndexOfName(eventName);
    if (i < 0)
        i = events.IndexOfName(QLatin1String("js") + eventName);
    if (i < 0)
        return;
    const QString old = events.ValueFromIndex(i);
    SetLineValue(events, i, handler);
    if (old != handler)
        component->DesignerModified();
}

bool HasReferenceValueList(TDesignComponent *component, const QString &propertyName)
{
    return component && DesignServices().PropertyValueCount(component, propertyName) == 1;
}

// Marks a property as one whose value names another component. SetPropertyValue looks in this list
// to decide whether a changed value must go through UpdatePropertyLink.
void AddLinkedProperty(TDesignComponent *component, const QString &propertyName)
{
    if (component)
        AddOnce(component->LinkedProperties(), propertyName);
}

// Keeps both ends of a reference: the target remembers the referrer (FLinkedFrom), and the
// referrer remembers which properties have held references (FLinkedPropNames). A rename or
// deletion of the target uses both to find the lines to change. An owner is required because names
// are resolved starting from the owner's page.
void UpdatePropertyLink(TDesignComponent *component, const QString &propertyName, const QString &newValue,
                        const QString &oldValue)
{
    if (!component || !component->Owner())
        return;
    // The old link goes first, so when both values name the same component the link is taken away
    // and then made again, and ends up in place.
    if (TDesignComponent *old = ReferencedComponent(component, oldValue))
        old->RemoveLinkedFrom(component);
    // A component that names itself gets no link.
    if (TDesignComponent *target = ReferencedComponent(component, newValue); target && target != component) {
        target->AddLinkedFrom(component);
        AddOnce(component->LinkedPropNames(), propertyName);
    }
}

// ---- Creation and destruction ---------------------------------------------------------

TDesignComponent::TDesignComponent(TDesignForm *owner)
    : QFrame(owner)
    , FOwner(owner)
    , FLanguage(DefaultLanguage())
{
    // One counter serves all components, so ids start at 1 and an id is not given again during the
    // run, even after its component is deleted.
    static quint64 lastId = 0;
    FDesignId = ++lastId;
    // The default language's list must exist before FProperties is set. FProperties points at the
    // list object, not at the vector's entry, so it stays valid when more languages make the
    // vector grow.
    FLanguages.push_back({DefaultLanguage(), std::make_unique<TStringList>()});
    FProperties = FLanguages.front().List.get();
    FLinkedProperties.SetSorted(true);
    FLinkedPropNames.SetSorted(true);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    // Registers with the page; the destructor takes the component out again. The page is also the
    // first Qt parent, so Qt deletes the component with it unless it has been moved to another
    // parent.
    if (FOwner)
        FOwner->InsertComponent(this);
}

TDesignComponent::~TDesignComponent()
{
    // Set before anything else: guarded pointers to this component are still non-null while this
    // body runs, so the flag is what tells RealignChildren and UnlinkReferences of other
    // components to leave it out.
    FDestroying = true;
    invalidateSiblings();
    UnlinkReferences();
    // The room of an aligned control deleted from a page that stays goes to
    // the others.
    if (FAlign != QLatin1String("alNone") && FOwner && !FOwner->IsClearing())
        RealignChildren(parentWidget());
    if (FOwner)
        FOwner->RemoveComponent(this);
}

// The form becomes the Qt parent and with it the owner of the new component, so the caller must
// not delete the result as its own. The middle argument is not used.
TDesignComponent *TDesignComponent::CreateDesign(TDesignForm *designForm, QObject *, const QString &className)
{
    auto *component = new TDesignComponent(designForm);
    component->SetDesignClassName(className);
    return component;
}

// ---- Lists ------------------------------------------------------------------------------

void TDesignComponent::SetProperties(const TStringList &lines)
{
    // Replaces only the current language's list and has none of the effects of SetPropertyValue.
    // The argument must not be that list itself, since it would be emptied before being copied.
    FProperties->Clear();
    FProperties->AddStrings(lines);
}

void TDesignComponent::SetEvents(const TStringList &lines)
{
    FEvents.Clear();
    FEvents.AddStrings(lines);
}

void TDesignComponent::SetJSEvents(const TStringList &lines)
{
    FJSEvents.Clear();
    FJSEvents.AddStrings(lines);
}

void TDesignComponent::SetDefaults(const TStringList &lines)
{
    // WriteProperties compares against these lines and leaves out of the file a property whose
    // value equals its default.
    FDefaults.Clear();
    FDefaults.AddStrings(lines);
}

void TDesignComponent::SetParents(const TStringList &lines)
{
    FParents.Clear();
    FParents.AddStrings(lines);
}

void TDesignComponent::SetDesignControlStyle(const TStringList &lines)
{
    FDesignControlStyle.Clear();
    FDesignControlStyle.AddStrings(lines);
}

QString TDesignComponent::PropertyValue(const QString &name) const
{
    // The value in its stored form. PropertyText gives the text after FromStoredValue has
    // converted it back.
    return FProperties->Values(name);
}

QString TDesignComponent::PropertyText(const QString &name) const
{
    return FromStoredValue(FProperties->Values(name));
}

bool TDesignComponent::HasProperty(const QString &name) const
{
    // Asks for the line, not for a value: a property that is present but empty counts as there.
    return FProperties->IndexOfName(name) >= 0;
}

// ---- Name -------------------------------------------------------------------------------

void TDesignComponent::SetName(const QString &newName)
{
    // All the checks come before the first change, so a refused name leaves the component as it
    // was.
    const QString fault = ComponentNameFault(newName);
    if (!fault.isEmpty())
        throw ESilentException(QStringLiteral("'%1' is not a valid component name").arg(newName)
                               + QLatin1String(". ") + fault);
    const QString oldName = Name();
    // No two components of a page share a name, and none takes the page's.
    if (FOwner) {
        TDesignComponent *other = FOwner->FindComponent(newName);
        if ((other && other != this) || newName.compare(FOwner->Name(), Qt::CaseInsensitive) == 0)
            throw ESilentException(DuplicateNameMessage(newName));
    }
    // For a root component the names to avoid are those on the form it stands for, which is not
    // the same as its owner.
    if (FDesignForm && FDesignForm->FindComponent(newName))
        throw ESilentException(DuplicateNameMessage(newName));
    // The object name changes before RenameReferences runs, because that method writes Name() into
    // the referring lines as the new text. It also has to be set before the "Name" property is
    // stored below, where it stops the two methods from calling each other endlessly.
    setObjectName(newName);
    const bool changed = oldName != newName;
    if (changed && !DesignServices().IsLoadingForm()) {
        const QString caption = FProperties->Values(QStringLiteral("Caption"));
        // The caption follows the name once. A new component with an empty caption that is named
        // "Button1" gets the caption "Button1"; the flag is then set, so a later rename to
        // "SaveButton" leaves the caption alone, even though it still equals the old name.
        if ((caption == oldName || caption.isEmpty()) && !FCaptionFromName) {
            FCaptionFromName = true;
            if (HasProperty(QStringLiteral("Caption")))
                SetPropertyValue(QStringLiteral("Caption"), newName);
        }
    }
    if (changed) {
        RenameReferences(oldName);
        // Items of array values name components too (a validation rule's
        // Control); not while a form file is read, whose names are the
        // file's.
        if (!DesignServices().IsLoadingForm() && !FDesignForm)
            TFormFile::RenameArrayReferences(PageForm(), oldName, newName);
    }
    if (FDesignForm)
        FDesignForm->SetName(newName);
    // SetPropertyValue finds that the object name already equals the value and does not call
    // SetName again. When the rename began there, the line already holds the new name and counts
    // as unchanged.
    SetPropertyValue(QStringLiteral("Name"), newName);
    update();
    if (changed) {
        Renamed(oldName);
        // What lists the page's components by name follows (not while a form
        // file is read: its components get their names one after another).
        if (TDesignForm *form = PageForm(); form && !DesignServices().IsLoadingForm())
            form->NotifyRenamed();
    }
}

// ---- Properties -------------------------------------------------------------------------

void TDesignComponent::SetPropertyValue(const QString &name, const QString &value)
{
    // Stores a value in the current language's list and then acts on what it means. The line is
    // written before the effects run because they read the list: layout, alignment and language
    // code all see the new value.
    if (!FProperties)
        return;
    QString v = value;
    // The list holds Booleans as the words "true" and "false", while the file has 1 and 0.
    // FileBoolean turns them back when the file is written.
    if (DesignServices().IsBooleanProperty(this, name)) {
        if (v == QLatin1String("1"))
            v = QStringLiteral("true");
        else if (v == QLatin1String("0"))
            v = QStringLiteral("false");
    }
    v = ToStoredValue(v).trimmed();

    const int index = FProperties->IndexOfName(name);
    const QString current = index >= 0 ? FProperties->ValueFromIndex(index) : QString();
    // Noted on each call, even if the value turns out to be the same; for a name without a line
    // the previous value is empty.
    SetLineValue(FPreviousProperties, name, current);

    if (index < 0 && FPlaceholder) {
        // A component of an unknown class has the values its file gave it
        // (AddReadValue), no others.
    } else if (index < 0) {
        // Not a property of the class: a page-level setting of the module.
        if (!IsBoundsName(name)) {
            // No line is added here: a name the class does not list goes to the module, if the
            // page has one, and otherwise has no effect on the list.
            TDesignForm *form = PageForm();
            if (TModule *module = form ? form->Module() : nullptr)
                module->ReadDesignProperty(this, name, v);
        }
    } else {
        SetLineValue(*FProperties, index, v);
        // Only a real change renames, updates links and marks the page modified, so writing the
        // same value again costs little and reports nothing.
        if (v != current && !FDestroying) {
            if (SamePropertyName(name, QLatin1String("Name"))) {
                try {
                    if (FOwner && v.compare(FOwner->Name(), Qt::CaseInsensitive) == 0)
                        throw ESilentException(DuplicateNameMessage(v));
                    if (FDesignForm && FDesignForm->FindComponent(v))
                        throw ESilentException(DuplicateNameMessage(v));
                    if (objectName() != v)
                        SetName(v);
                } catch (const ESilentException &e) {
                    // The new name is already in the line, so a refusal puts the old one back
                    // before the error goes on. The line is looked up by name again instead of
                    // trusting an index taken before SetName ran.
                    SetLineValue(*FProperties, FProperties->IndexOfName(name), current);
                    throw ESilentException(e.Message());
                } catch (const std::exception &e) {
                    // Other exceptions are turned into the same type as the rename checks throw,
                    // so a caller has one type to handle for a name that was not accepted.
                    SetLineValue(*FProperties, FProperties->IndexOfName(name), current);
                    throw ESilentException(QString::fromLocal8Bit(e.what()));
                }
            }
            // Comes after the line is stored and gets the former value as well, since the old
            // target must be told that the reference is gone.
            if (FLinkedProperties.IndexOf(name) >= 0)
                UpdatePropertyLink(this, name, v, current);
            DesignerModified();
        }
    }

    // UpdateLayoutInfo has to run first, because SetBounds consults the flag it sets. Calling
    // SetBounds with the unchanged geometry then makes a layout container arrange its children
    // under the new layout type.
    if (SamePropertyName(name, QLatin1String("Layout.Type"))) {
        UpdateLayoutInfo();
        SetBounds(geometry());
    }
    if (SamePropertyName(name, QLatin1String("Align"))) {
        static const QStringList alignments = {QStringLiteral("alNone"),  QStringLiteral("alTop"),
                                               QStringLiteral("alBottom"), QStringLiteral("alLeft"),
                                               QStringLiteral("alRight"),  QStringLiteral("alClient")};
        // Text other than these six leaves FAlign as it was, though the property line already
        // holds it. When the value becomes "alNone" the component stays where it is and the
        // realignment gives its room to the siblings.
        if (alignments.contains(v) && v != FAlign) {
            FAlign = v;
            RealignChildren(parentWidget());
        }
    }
    const int languageLine = FProperties->IndexOfName(QStringLiteral("Language"));
    // Checked after a change to any property, not just "Language": the line and FLanguage must
    // agree unless a switch is under way or a form is being loaded.
    if (languageLine >= 0) {
        const QString language = FProperties->ValueFromIndex(languageLine);
        // A page being read switches its languages itself, file by file.
        if (language != FLanguage && !language.isEmpty() && !FSwitchingLanguage
            && !DesignServices().IsLoadingForm())
            SwitchLanguage(language);
    }
}

void TDesignComponent::AddReadValue(const QString &name, const QString &value)
{
    // Adds a line without looking for an existing one and without trimming, and triggers nothing.
    // That suits values taken from a file, where no edit has happened.
    FProperties->Add(name + QLatin1Char('=') + ToStoredValue(value));
}

// ---- Bounds -----------------------------------------------------------------------------

void TDesignComponent::ApplyBoundsFromProperties()
{
    // Starting from the present geometry means that a missing line leaves that side as it is.
    QRect r = geometry();
    auto read = [this](const char *name, int &target) {
        const int i = FProperties->IndexOfName(QLatin1String(name));
        // Text that is not a whole number counts as 0: a Width of "50%" gives a width of 0.
        if (i >= 0)
            target = FProperties->ValueFromIndex(i).trimmed().toInt();
    };
    int left = r.x(), top = r.y(), width = r.width(), height = r.height();
    read("Left", left);
    read("Top", top);
    read("Width", width);
    read("Height", height);
    // The component's own values (its form file's, the inspector's, what
    // its code read back) stand as they are: only moving and sizing keep a
    // component inside its container, or a Button read into a Panel of
    // height 0 would be written back with no height.
    const bool keepInside = FKeepInParent;
    FKeepInParent = false;
    SetBounds(left, top, width, height);
    FKeepInParent = keepInside;
    // The root's size is the size of the page, so the form takes it too, limited to the range the
    // designer draws.
    if (FDesignForm)
        FDesignForm->resize(std::clamp(width, 0, kDesignExtent), std::clamp(height, 0, kDesignExtent));
}

TDesignComponent *TDesignComponent::parentComponent() const
{
    // Null when the parent is not a component, as for a control placed straight on the design
    // form; SetBounds then does not limit it to the parent's area.
    return qobject_cast<TDesignComponent *>(parentWidget());
}

void TDesignComponent::SetBounds(int left, int top, int width, int height)
{
    // Within what the surface draws: no sum below can overflow.
    left = std::clamp(left, -kDesignExtent, kDesignExtent);
    top = std::clamp(top, -kDesignExtent, kDesignExtent);
    width = std::clamp(width, 0, kDesignExtent);
    height = std::clamp(height, 0, kDesignExtent);
    // Kept for three later uses: telling whether anything moved, telling a move from a resize, and
    // giving the container's layout its former size.
    const QRect old = geometry();
    TDesignComponent *parent = parentComponent();
    QString parentLayout, containerLayout;
    if (QRect(left, top, width, height) != old && parent && parent->IsLayoutManager())
        parentLayout = parent->PropertyValue(QStringLiteral("Layout.Type"));
    if (FIsLayoutManager && !ChildComponents().isEmpty())
        containerLayout = PropertyValue(QStringLiteral("Layout.Type"));

    // The unchanged side shows what the user did. In a parent 200 wide, a control that stays at
    // 150 and asks for a width of 80 was resized, so its width becomes 50. One dragged from 100 to
    // 150 at an unchanged width of 80 was moved, so its left becomes 120. If both changed, neither
    // is adjusted here.
    if (parent && FKeepInParent) {
        const int clientWidth = parent->width();
        const int clientHeight = parent->height();
        if (left + width > clientWidth) {
            if (left == old.x())
                width = clientWidth - left;
            else if (width == old.width())
                left = clientWidth - width;
        }
        if (top + height > clientHeight) {
            if (top == old.y())
                height = clientHeight - top;
            else if (height == old.height())
                top = clientHeight - height;
        }
        // A control larger than its parent can get a negative position above: width 120 in a
        // parent of 100 gives a left of -20. It is put at 0 and keeps its size.
        left = qMax(left, 0);
        top = qMax(top, 0);
    }
    // The width can be negative here: a control that stays at 150 in a parent only 100 wide was
    // cut to -50, and becomes 0.
    setGeometry(left, top, qMax(width, 0), qMax(height, 0));

    // The flag stops a SetBounds that comes back to this component during the layout from starting
    // the layout again.
    if (!parentLayout.isEmpty() && !FRealigning) {
        FRealigning = true;
        DesignServices().RealignParentLayout(parentLayout, this);
        FRealigning = false;
    }
    // While the page is busy the property lines are left alone, and a placeholder keeps only what
    // its file gave it, so for both the geometry changes without being written back.
    if (!IsDesignerBusy() && FProperties && !FPlaceholder) {
        if (!containerLayout.isEmpty() && !FRealigning) {
            FRealigning = true;
            DesignServices().RealignContainerLayout(containerLayout, this, old);
            FRealigning = false;
        }
        const QRect now = geometry();
        const int wi = FProperties->IndexOfName(QStringLiteral("Width"));
        const int hi = FProperties->IndexOfName(QStringLiteral("Height"));
        // Compared before the four writes below, which would make the texts equal. It separates a
        // resize, which needs a new render, from a plain move, which does not.
        const bool sizeChanged = (wi >= 0 && FProperties->ValueFromIndex(wi) != QString::number(now.width()))
            || (hi >= 0 && FProperties->ValueFromIndex(hi) != QString::number(now.height()));
        // DesignerModified does nothing while FInitialized is false, so copying the geometry into
        // the lines is not itself reported as a change to the page. The former state is restored
        // before the decision to render.
        const bool initialized = FInitialized;
        FInitialized = false;
        SetPropertyValue(QStringLiteral("Left"), QString::number(now.x()));
        SetPropertyValue(QStringLiteral("Top"), QString::number(now.y()));
        SetPropertyValue(QStringLiteral("Width"), QString::number(now.width()));
        SetPropertyValue(QStringLiteral("Height"), QString::number(now.height()));
        FInitialized = initialized;
        // The render runs the engine, and events with it.
        const QPointer<TDesignComponent> self(this);
        if (FInitialized && sizeChanged)
            Render();
        // Code run by the render may have deleted this component; no member may be touched after
        // that.
        if (!self)
            return;
        // Children the designer sized meanwhile take their laid-out bounds
        // (and values) now.
        RealignChildren(this);
    }
    // An aligned control sized or moved by hand goes back to its edge; the
    // siblings after it follow its new size.
    if (FAlign != QLatin1String("alNone"))
        RealignChildren(parentWidget());
    invalidateSiblings();
}

namespace {

// Containers being laid out now: a child's SetBounds does not lay out its
// container again.
QSet<const QWidget *> &realigning()
{
    // Shared by all components and keyed by container, so containers nested in each other can be
    // laid out at the same time while none is entered twice.
    static QSet<const QWidget *> containers;
    return containers;
}

}  // namespace

// Lays out the aligned children of a container in three steps: collect them, let AlignControls
// work out all the bounds, then apply them. Nothing moves until every result is known, so an early
// SetBounds cannot disturb the figures for later siblings. The order of the container's child list
// is the order in which controls claim their edges.
void TDesignComponent::RealignChildren(QWidget *container)
{
    // Each SetBounds of an aligned child asks for this same layout again; the container's entry in
    // the set ends that loop.
    if (!container || realigning().contains(container))
        return;
    QList<TDesignComponent *> children;
    QList<TAlignedControl> controls;
    for (QObject *object : container->children()) {
        // Qt also reports a widget as hidden when it has simply not been shown yet. The explicit
        // flag is set only once something has shown or hidden it, so fresh controls still take
        // their place in the layout.
        auto *child = qobject_cast<TDesignComponent *>(object);
        // Controls hidden on purpose (another layer's) take no room.
        const bool hidden = child && child->isHidden() && child->testAttribute(Qt::WA_WState_ExplicitShowHide);
        if (!child || child->IsIconic() || hidden || child->IsDestroying())
            continue;
        const TControlAlign align = ControlAlignOf(child->FAlign);
        if (align == TControlAlign::None)
            continue;
        // The two lists run in parallel: entry i of one belongs to entry i of the other when the
        // bounds are applied.
        children << child;
        controls << TAlignedControl{align, child->geometry()};
    }
    if (children.isEmpty())
        return;
    AlignControls(QRect(QPoint(0, 0), container->size()), controls);
    realigning().insert(container);
    for (int i = 0; i < children.size(); ++i)
        if (QPointer<TDesignComponent> child = children[i])
            child->SetBounds(controls[i].Bounds);
    realigning().remove(container);
}

void TDesignComponent::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // Follows size changes that do not come through SetBounds. Qt holds this event back while a
    // widget is hidden, which is one reason why SetBounds also realigns the children itself.
    RealignChildren(this);
}

void TDesignComponent::SetParentControl(QWidget *newParent)
{
    if (newParent != parentWidget()) {
        // Changing a widget's parent in Qt moves it to the parent's origin and hides it, so the
        // geometry is saved, put back and the widget shown again. The numbers stay the same and
        // now count from the new parent's corner.
        const QRect r = geometry();
        setParent(newParent);
        setGeometry(r);
        if (newParent)
            show();
    }
    // Only a container component has layers (the design form stands for
    // the root, whose layers the root applies itself).
    auto *parent = qobject_cast<TDesignComponent *>(newParent);
    // A control put into a layered container joins the layer in view; with its old layer name the
    // next ApplyActiveLayer would hide it. The line is set directly, so this is not reported as an
    // edit of its own.
    if (parent && parent->HasProperty(QStringLiteral("ActiveLayer")) && HasProperty(QStringLiteral("Layer")))
        SetLineValue(*FProperties, QStringLiteral("Layer"), parent->PropertyValue(QStringLiteral("ActiveLayer")));
}

void TDesignComponent::invalidateSiblings()
{
    QWidget *parent = parentWidget();
    if (!parent)
        return;
    for (QObject *child : parent->children())
        if (auto *sibling = qobject_cast<TDesignComponent *>(child); sibling && sibling != this)
            sibling->update();
}

// ---- Layout and layers ----------------------------------------------------------------

void TDesignComponent::UpdateLayoutInfo()
{
    // Caches two answers that SetBounds needs often. They go stale when "Layout.Type" changes,
    // which is why SetPropertyValue calls this for that property.
    FHasLayout = HasProperty(QStringLiteral("Layout.Type"));
    FIsLayoutManager = FHasLayout && DesignServices().IsLayoutManager(PropertyValue(QStringLiteral("Layout.Type")));
}

QList<TDesignComponent *> TDesignComponent::ChildComponents() const
{
    // The root has its children on the form and not among its own Qt children. Only direct
    // children are returned; WriteXML reaches deeper levels by calling itself for each of them.
    if (FDesignForm)
        return FDesignForm->ChildComponents();
    QList<TDesignComponent *> result;
    for (QObject *child : children())
        if (auto *component = qobject_cast<TDesignComponent *>(child))
            result << component;
    return result;
}

void TDesignComponent::ApplyActiveLayer()
{
    if (!HasProperty(QStringLiteral("ActiveLayer")))
        return;
    const QString active = PropertyValue(QStringLiteral("ActiveLayer"));
    const QList<TDesignComponent *> children = ChildComponents();
    // Tells a rename from a switch. If a render changes the active layer from "Tab1" to "Main",
    // components on "Tab1" are moved to "Main", or they would vanish from view. If the user is
    // editing the property, another layer was chosen and the components keep theirs.
    if (!FPreviousActiveLayer.isEmpty() && FPreviousActiveLayer != active
        && FPropertyUnderEdit != QLatin1String("ActiveLayer")) {
        // The render renamed the layer: its components follow.
        for (TDesignComponent *child : children)
            if (child->HasProperty(QStringLiteral("Layer"))
                && child->PropertyValue(QStringLiteral("Layer")) == FPreviousActiveLayer)
                SetLineValue(child->Properties(), QStringLiteral("Layer"), active);
    }
    // This hides the children explicitly, which is the state RealignChildren checks to give other
    // layers' controls no room.
    for (TDesignComponent *child : children)
        child->setVisible(child->PropertyValue(QStringLiteral("Layer")) == active);
}

QStringList TDesignComponent::CollectLayers() const
{
    QStringList layers;
    if (!HasProperty(QStringLiteral("ActiveLayer")))
        return layers;
    // Layers are known only through the children on them, so a layer without components is not
    // listed.
    for (TDesignComponent *child : ChildComponents()) {
        const QString layer = child->PropertyValue(QStringLiteral("Layer"));
        if (!layer.isEmpty() && !layers.contains(layer))
            layers << layer;
    }
    layers.sort();
    return layers;
}

bool TDesignComponent::OverlapsOtherLayer() const
{
    QWidget *parent = parentWidget();
    if (!parent)
        return false;
    const QString layer = PropertyValue(QStringLiteral("Layer"));
    for (QObject *child : parent->children()) {
        auto *sibling = qobject_cast<TDesignComponent *>(child);
        if (!sibling || sibling == this || sibling->IsIconic())
            continue;
        // Siblings share their parent's coordinates, so their rectangles compare directly. Merely
        // touching is no overlap: a control at 0 with width 50 does not intersect one at 50.
        if (sibling->geometry().intersects(geometry()) && sibling->PropertyValue(QStringLiteral("Layer")) != layer)
            return true;
    }
    return false;
}

// ---- Page and form ----------------------------------------------------------------------

TDesignForm *TDesignComponent::PageForm() const
{
    // The root answers with the form it stands for, other components with their owner. Code that
    // needs the page should ask here, since the root's owner is not its page.
    return FDesignForm ? FDesignForm.data() : FOwner;
}

TDesignForm *TDesignComponent::DesignForm() const
{
    return FDesignForm.data();
}

bool TDesignComponent::IsRoot() const
{
    // The form is held by a guarded pointer, so this turns false once the form has been deleted.
    return !FDesignForm.isNull();
}

void TDesignComponent::SetDesignForm(TDesignForm *designForm)
{
    FDesignForm = designForm;
}

bool TDesignComponent::IsDesignerBusy() const
{
    TDesignForm *form = PageForm();
    return form && form->IsDesignerBusy();
}

void TDesignComponent::SetIsIconic(bool iconic)
{
    if (iconic == FIsIconic)
        return;
    FIsIconic = iconic;
    IconicChanged();
}

// ---- Languages --------------------------------------------------------------------------

TDesignComponent::TLanguageEntry *TDesignComponent::findLanguage(std::vector<TLanguageEntry> &entries,
                                                                  const QString &name) const
{
    // The result points into the vector and must not be kept across an insertion, which can move
    // the entries.
    for (TLanguageEntry &entry : entries)
        if (entry.Name == name)
            return &entry;
    return nullptr;
}

const TDesignComponent::TLanguageEntry *TDesignComponent::findLanguage(const std::vector<TLanguageEntry> &entries,
                                                                        const QString &name) const
{
    for (const TLanguageEntry &entry : entries)
        if (entry.Name == name)
            return &entry;
    return nullptr;
}

QStringList TDesignComponent::LanguageNames() const
{
    QStringList names;
    for (const TLanguageEntry &entry : FLanguages)
        names << entry.Name;
    return names;
}

TStringList *TDesignComponent::LanguageProperties(const QString &language) const
{
    // Null for a language this component has not been switched to. The list still belongs to the
    // component and lasts until ResetLanguages or the destructor.
    const TLanguageEntry *entry = findLanguage(FLanguages, language);
    return entry ? entry->List.get() : nullptr;
}

TStringList *TDesignComponent::DefaultSnapshot(const QString &language) const
{
    // A snapshot holds the default language's values as they were when the translation last took
    // them over. SetLanguage compares with it to tell a translated value from one merely copied.
    // The default language has no snapshot and answers with its own list.
    if (language == DefaultLanguage())
        return LanguageProperties(language);
    const TLanguageEntry *entry = findLanguage(FDefLanguages, language);
    return entry ? entry->List.get() : nullptr;
}

void TDesignComponent::SetLanguage(const QString &language)
{
    if (language.isEmpty() || language == FLanguage || FSwitchingLanguage)
        return;
    FSwitchingLanguage = true;
    const QString languageLine = QStringLiteral("Language");
    // Setting the "Language" property has just written the new language into the list being left.
    // The line gets its own language back before the lists are exchanged.
    if (HasProperty(languageLine))
        SetLineValue(*FProperties, languageLine, FLanguage);
    TStringList *defaults = LanguageProperties(DefaultLanguage());
    if (TLanguageEntry *entry = findLanguage(FLanguages, language)) {
        FProperties = entry->List.get();
        if (language != DefaultLanguage()) {
            TStringList *snapshot = DefaultSnapshot(language);
            // Properties not translated follow the default language.
            for (int i = 0; snapshot && i < FProperties->Count() && i < snapshot->Count() && i < defaults->Count();
                 ++i) {
                if (SamePropertyName(FProperties->Names(i), QLatin1String("Name")))
                    continue;
                const QString was = snapshot->ValueFromIndex(i);
                const QString now = defaults->ValueFromIndex(i);
                // Suppose the snapshot and the translation both say "Save" and the default now
                // says "Store": nobody translated it, so both take "Store". A translation of
                // "Speichern" differs from the snapshot and is kept.
                if (FProperties->ValueFromIndex(i) == was && now != was) {
                    SetLineValue(*snapshot, i, now);
                    SetLineValue(*FProperties, i, now);
                }
            }
        }
    } else {
        // A first switch to a language makes two copies of the default values: one to be
        // translated and one to remember what they were copied from.
        auto snapshot = std::make_unique<TStringList>();
        snapshot->AddStrings(*defaults);
        auto list = std::make_unique<TStringList>();
        list->AddStrings(*defaults);
        FProperties = list.get();
        FDefLanguages.push_back({language, std::move(snapshot)});
        FLanguages.push_back({language, std::move(list)});
    }
    FLanguage = language;
    if (HasProperty(languageLine))
        SetLineValue(*FProperties, languageLine, language);
    FSwitchingLanguage = false;
    // A page load switches through its languages and back: the picture of
    // the default language, read or rendered once, stays.
    if (DesignServices().IsLoadingForm())
        return;
    ApplyProperties();
    Render();
}

void TDesignComponent::SwitchLanguage(const QString &language)
{
    if (language == FLanguage)
        return;
    // The whole page changes language together. The others get SetLanguage, not this method, so
    // the switch does not start again from each of them, and a component already in that language
    // returns at once.
    SetLanguage(language);
    TDesignForm *form = PageForm();
    if (!form)
        return;
    if (TDesignComponent *root = form->RootComponent(); root && root != this)
        root->SetLanguage(language);
    for (TDesignComponent *component : form->Components())
        if (component != this)
            component->SetLanguage(language);
}

void TDesignComponent::ResetLanguages()
{
    // The values in use now, in whatever language, become the default ones. Their list is moved
    // out before the vectors are cleared; otherwise it would be deleted with the rest and
    // FProperties would point at freed memory.
    std::unique_ptr<TStringList> current;
    for (TLanguageEntry &entry : FLanguages)
        if (entry.List.get() == FProperties)
            current = std::move(entry.List);
    FLanguages.clear();
    FDefLanguages.clear();
    FLanguages.push_back({DefaultLanguage(), std::move(current)});
    FProperties = FLanguages.front().List.get();
    FLanguage = DefaultLanguage();
}

// ---- References -------------------------------------------------------------------------

void TDesignComponent::AddLinkedFrom(TDesignComponent *component)
{
    // A referrer is listed once, however many of its properties name this component.
    for (const QPointer<TDesignComponent> &p : FLinkedFrom)
        if (p == component)
            return;
    FLinkedFrom << component;
}

void TDesignComponent::RemoveLinkedFrom(TDesignComponent *component)
{
    // Also drops the entries of components that have been deleted since.
    FLinkedFrom.removeIf([component](const QPointer<TDesignComponent> &p) { return !p || p == component; });
}

void TDesignComponent::RenameReferences(const QString &oldName)
{
    // Runs after the name has changed, so Name() is the new one and the old one is passed in. On
    // the same page a reference reads "Button1", on another page "Unit1.Button1", and each form is
    // replaced by its like. The links themselves stay, since the target is still the same object.
    const QString pageName = PageForm() ? PageForm()->Name() : QString();
    for (const QPointer<TDesignComponent> &referrer : FLinkedFrom) {
        if (!referrer)
            continue;
        const bool samePage = referrer->Owner() == PageForm();
        bool changed = false;
        for (int i = 0; i < referrer->FLinkedPropNames.Count(); ++i) {
            const QString prop = referrer->FLinkedPropNames.Strings(i);
            const int line = referrer->FProperties->IndexOfName(prop);
            if (line < 0)
                continue;
            // The text is checked because a name in FLinkedPropNames is not removed when the
            // property is later cleared or pointed elsewhere.
            const QString value = referrer->FProperties->ValueFromIndex(line);
            if (samePage && value == oldName) {
                SetLineValue(*referrer->FProperties, line, Name());
                changed = true;
            } else if (!samePage && value == pageName + QLatin1Char('.') + oldName) {
                SetLineValue(*referrer->FProperties, line, pageName + QLatin1Char('.') + Name());
                changed = true;
            }
        }
        if (changed)
            referrer->DesignerModified();
    }
}

void TDesignComponent::UnlinkReferences()
{
    // First the outgoing references: each target forgets this component. Then the incoming ones:
    // the lines that name it are emptied.
    for (int i = 0; i < FLinkedPropNames.Count(); ++i)
        if (TDesignComponent *target = ReferencedComponent(this, PropertyValue(FLinkedPropNames.Strings(i))))
            target->RemoveLinkedFrom(this);
    TDesignForm *form = PageForm();
    const bool pageGoes = form && form->IsClearing();
    const QString pageName = form ? form->Name() : QString();
    const QList<QPointer<TDesignComponent>> referrers = FLinkedFrom;
    FLinkedFrom.clear();
    for (const QPointer<TDesignComponent> &referrer : referrers) {
        // A referrer already in its destructor still has a valid pointer, but changing its lines
        // would be pointless.
        if (!referrer || referrer->IsDestroying())
            continue;
        const bool samePage = referrer->Owner() == form;
        // A page that is emptied (closed or read again) keeps the other
        // pages' references: their text names the component that comes back.
        if (pageGoes && !samePage)
            continue;
        for (int i = 0; i < referrer->FLinkedPropNames.Count(); ++i) {
            const int line = referrer->FProperties->IndexOfName(referrer->FLinkedPropNames.Strings(i));
            if (line < 0)
                continue;
            const QString value = referrer->FProperties->ValueFromIndex(line);
            // The value is emptied and the line stays, so the property still exists for the
            // referrer.
            if ((samePage && value == Name()) || (!samePage && value == pageName + QLatin1Char('.') + Name()))
                SetLineValue(*referrer->FProperties, line, QString());
        }
    }
}

// ---- Form file writer -------------------------------------------------------------------

void TDesignComponent::WriteXML(QStringList &lines, int indentation, const QString &language)
{
    // An empty language means the default one. Its file holds everything; the file of another
    // language repeats the object tree but contains only the properties that differ, with no
    // events and no page settings from the module.
    const QString lang = language.isEmpty() ? DefaultLanguage() : language;
    const bool isOther = lang != DefaultLanguage();
    WriteObjectHeader(lines, indentation);
    if (FIsIconic) {
        const QString pad(2 * (indentation + 2), QLatin1Char(' '));
        lines << pad + QStringLiteral("<property name=\"Left\">%1</property>").arg(x());
        lines << pad + QStringLiteral("<property name=\"Top\">%1</property>").arg(y());
    }
    if (FDesignForm && !isOther)
        if (TModule *module = FDesignForm->Module())
            module->WriteDesignProperties(this, lines);
    // Null if the component was never switched to that language. Its header and children are still
    // written, so the nesting matches the default file.
    TStringList *list = LanguageProperties(lang);
    TStringList *defaultList = LanguageProperties(DefaultLanguage());
    if (FPlaceholder && !isOther)
        WriteReadProperties(lines, indentation + 2, FReadProperties);
    else if (list)
        WriteProperties(lines, indentation + 2, lang, isOther, FDefaults, isOther ? defaultList : nullptr, *list);
    if (!isOther) {
        WriteEvents(lines, indentation + 2, QString(), FEvents);
        WriteEvents(lines, indentation + 2, QStringLiteral("js"), FJSEvents);
    }
    for (TDesignComponent *child : ChildComponents())
        child->WriteXML(lines, indentation + 2, lang);
    lines << QString(indentation, QLatin1Char(' ')) + QStringLiteral("</object>");
}

void TDesignComponent::WriteObjectHeader(QStringList &lines, int indentation)
{
    QString line = QString(indentation, QLatin1Char(' ')) + QStringLiteral("<object class=\"")
        + XmlAttribute(FDesignClassName) + QStringLiteral("\" name=\"") + XmlAttribute(Name())
        + QStringLiteral("\" ");
    // The attribute is left out when there is no base class; the header's closing bracket is added
    // in both cases.
    if (!FBaseClass.isEmpty())
        line += QStringLiteral("baseclass=\"") + XmlAttribute(FBaseClass) + QLatin1Char('"');
    lines << line + QLatin1Char('>');
}

// Writes the lines that say something new: a value equal to the class default is left out, and in
// another language's file so is one equal to the default language's. Dotted names are nested:
// "Font.Size" followed by "Font.Color" becomes one property "Font" holding "Size" and "Color".
// Only neighbouring lines share a group, so the order of the list decides how often it is opened.
void TDesignComponent::WriteProperties(QStringList &lines, int indentation, const QString &, bool isOtherLanguage,
                                       const TStringList &defaults, const TStringList *defaultLanguage,
                                       const TStringList &languageList)
{
    const TEncodeDecode &coder = EncodeDecode();
    TDesignForm *form = PageForm();
    // The page's own values are entity-encoded in every file, UTF-8 or
    // not; the components placed on a UTF-8 page keep their characters.
    const bool keep = (!form || form->IsUtf8()) && !FDesignForm;
    const QString pad(indentation, QLatin1Char(' '));
    QString group;
    auto closeGroup = [&] {
        if (!group.isEmpty())
            lines << pad + QStringLiteral("</property>");
        group.clear();
    };
    for (int i = 0; i < languageList.Count(); ++i) {
        const QString &line = languageList.Strings(i);
        const int sep = int(line.indexOf(QLatin1Char('=')));
        // Skips lines without "=" and lines whose name is empty.
        if (sep <= 0)
            continue;
        const QString name = line.left(sep);
        const QString value = line.mid(sep + 1);
        if (isOtherLanguage) {
            if (SamePropertyName(name, QLatin1String("Name")))
                continue;
            if (defaultLanguage) {
                const int d = defaultLanguage->IndexOfName(name);
                if (d >= 0 && defaultLanguage->ValueFromIndex(d) == value)
                    continue;
            }
        }
        const QString encoded = coder.Encode(FromStoredValue(value), keep, true);
        const int d = defaults.IndexOfName(name);
        if (d >= 0) {
            const QString def = coder.Encode(FromStoredValue(defaults.ValueFromIndex(d)), keep, true);
            // Both sides are encoded the same way and brought to the file's Boolean form, so a
            // value of "true" matches a default of "1" and is left out.
            if (FileBoolean(this, name, def) == FileBoolean(this, name, encoded))
                continue;
        }
        const int dot = int(name.indexOf(QLatin1Char('.')));
        if (dot > 0) {
            const QString g = name.left(dot);
            // A group is opened only for a member that is really written, after the checks above,
            // so a group made up of defaults leaves no empty element.
            if (g != group) {
                closeGroup();
                lines << pad + QStringLiteral("<property name=\"") + XmlAttribute(g) + QStringLiteral("\">");
                group = g;
            }
            WriteProperty(lines, indentation, name, encoded, name.mid(dot + 1));
        } else {
            closeGroup();
            WriteProperty(lines, indentation, name, encoded, name);
        }
    }
    // Closes the group when the last line written belonged to one.
    closeGroup();
}

// The full name is needed to look up whether the property is Boolean, while the written name may
// be just the part after the dot. The value must already be encoded, as only the name is escaped
// here.
void TDesignComponent::WriteProperty(QStringList &lines, int indentation, const QString &fullName,
                                     const QString &value, const QString &writtenName)
{
    lines << QString(indentation, QLatin1Char(' ')) + QStringLiteral("<property name=\"") + XmlAttribute(writtenName)
            + QStringLiteral("\">") + FileBoolean(this, fullName, value) + QStringLiteral("</property>");
}

// Gives a placeholder's properties back as they were read, without comparing defaults, since the
// class is unknown. Groups are written by calling this method for their members, and a property
// read without a name attribute is written without one.
void TDesignComponent::WriteReadProperties(QStringList &lines, int indentation,
                                           const QList<TReadProperty> &properties)
{
    TDesignForm *form = PageForm();
    const bool keep = !form || form->IsUtf8();
    const QString pad(indentation, QLatin1Char(' '));
    for (const TReadProperty &property : properties) {
        const QString open = property.HasName
                                 ? QStringLiteral("<property name=\"") + XmlAttribute(property.Name) + QStringLiteral("\">")
                                 : QStringLiteral("<property>");
        if (property.IsGroup) {
            lines << pad + open;
            WriteReadProperties(lines, indentation, property.Members);
            lines << pad + QStringLiteral("</property>");
        } else {
            QString value = EncodeDecode().Encode(property.Value, keep, true);
            // Blanks alone are no text to an XML reader: in a section they stay.
            if (!value.isEmpty() && value.trimmed().isEmpty())
                value = QStringLiteral("<![CDATA[") + value + QStringLiteral("]]>");
            lines << pad + open + value + QStringLiteral("</property>");
        }
    }
}

void TDesignComponent::WriteEvents(QStringList &lines, int indentation, const QString &prefix,
                                   const TStringList &events)
{
    TDesignForm *form = PageForm();
    const bool keep = !form || form->IsUtf8();
    for (int i = 0; i < events.Count(); ++i) {
        const QString name = events.Names(i);
        const QString handler = events.ValueFromIndex(i);
        if (name.isEmpty() || handler.isEmpty())
            continue;
        // Handlers are method names and are written as they are; anything
        // else is encoded so the file stays readable.
        const QString value = IsValidComponentName(handler) ? handler : EncodeDecode().Encode(handler, keep, true);
        // With the prefix "js", "OnClick" is written as "jsOnClick" and "jsOnClick" is not
        // prefixed twice. Plain events pass an empty prefix, which any name starts with, so theirs
        // stay as they are.
        const QString written = name.startsWith(prefix) ? name : prefix + name;
        lines << QString(indentation, QLatin1Char(' ')) + QStringLiteral("<property name=\"") + XmlAttribute(written)
                + QStringLiteral("\">") + value + QStringLiteral("</property>");
    }
}

// ---- Operations subclasses fill in ------------------------------------------------------

void TDesignComponent::ApplyProperties()
{
}

std::shared_ptr<TStringList> TDesignComponent::OwnValueList(const QString &) const
{
    return nullptr;
}

void TDesignComponent::IconicChanged()
{
}

void TDesignComponent::Render()
{
}

void TDesignComponent::ApplyDesignControlStyle()
{
}

void TDesignComponent::DesignerModified()
{
    // Changes made before initialization, or while SetBounds has the flag switched off, do not
    // mark the page modified.
    if (!FInitialized)
        return;
    if (TDesignForm *form = PageForm())
        form->NotifyModified();
}

void TDesignComponent::Renamed(const QString &)
{
}

bool TDesignComponent::SaveRenderCache(const QString &)
{
    return false;
}

bool TDesignComponent::LoadRenderCache(const QString &)
{
    return false;
}

void TDesignComponent::SetPlaceholder(bool placeholder)
{
    // The flag changes more than the look: SetPropertyValue stops passing unknown names to the
    // module, SetBounds no longer writes the geometry into the lines, and WriteXML writes the
    // properties as read.
    FPlaceholder = placeholder;
    update();
}

void TDesignComponent::paintEvent(QPaintEvent *event)
{
    if (FPlaceholder) {
        // A marked box: hatched, with the name and the class not found.
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0xFF, 0xF0, 0xF0));
        painter.fillRect(rect(), QBrush(QColor(0xD0, 0x20, 0x20, 0x60), Qt::BDiagPattern));
        painter.setPen(QColor(0xD0, 0x20, 0x20));
        // An outline drawn with a one-pixel pen reaches one pixel beyond the rectangle's width and
        // height, so it is drawn one smaller to keep the right and bottom edges visible.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        const QRect text = rect().adjusted(4, 2, -4, -2);
        const QFontMetrics metrics = fontMetrics();
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(text, Qt::AlignLeft | Qt::AlignTop, metrics.elidedText(Name(), Qt::ElideRight, text.width()));
        painter.drawText(text.adjusted(0, metrics.lineSpacing(), 0, 0), Qt::AlignLeft | Qt::AlignTop,
                         metrics.elidedText(QStringLiteral("%1 not found").arg(DesignClassName()), Qt::ElideRight,
                                            text.width()));
        return;
    }
    // The frame is painted before the painter below is created, because Qt allows only one active
    // painter on a widget at a time.
    QFrame::paintEvent(event);
    // Until the component renders itself: a frame with its name.
    QPainter painter(this);
    const QRect text = contentsRect().adjusted(3, 0, -3, 0);
    // A container names itself at the top, above its children.
    const Qt::Alignment align = ChildComponents().isEmpty() ? Qt::AlignVCenter : Qt::AlignTop;
    painter.drawText(text, Qt::AlignLeft | align, fontMetrics().elidedText(Name(), Qt::ElideRight, text.width()));
}
