#pragma once
// The design-time proxy of a component of the PHP component library.
//
// A TDesignComponent is a panel control on a page's design form. It does
// not know its PHP class: everything it knows is text, lists of name=value
// lines that the class information fills (properties, events, defaults,
// ancestors, design-time style). Every change of a property goes through
// SetPropertyValue. Subclasses render the component (the base class draws
// nothing but a plain named frame).
//
// Ownership: the page's design form owns its design components (it frees
// them); a component's parent control is the design form or a container
// component. The page's root component belongs to no form as a component:
// it is linked to its design form (SetDesignForm) and stands for the page.

#include "shell/hub/uHubLinks.h"
#include "platform/StringList.h"

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TDesignComponent;
class TDesignForm;

// A property element of a placeholder's form file as it was read: its
// name attribute (or none), and its value as the reader decoded it (line
// breaks as they are), or, for a group, the property elements inside it.
struct TReadProperty
{
    bool HasName = true;
    QString Name;
    QString Value;
    bool IsGroup = false;
    QList<TReadProperty> Members;
};

// Every object the form designer hands out answers this: a design
// component returns itself, a design form its root component.
class IDesignComponent
{
public:
    virtual ~IDesignComponent() = default;
    virtual TDesignComponent *GetInstance() = 0;
};

// The design component behind a designer object, or null.
TDesignComponent *GetDesignComponent(QObject *object);

// The name of the default language.
inline QString DefaultLanguage() { return QStringLiteral("(default)"); }

class TDesignComponent : public QFrame, public IDesignComponent, public TClassInfoTarget
{
    Q_OBJECT
public:
    // A component of the design form (null for a page's root component).
    explicit TDesignComponent(TDesignForm *owner = nullptr);
    ~TDesignComponent() override;

    // Creates a component owned by the design form and sets its class. The
    // designer argument is for subclasses.
    static TDesignComponent *CreateDesign(TDesignForm *designForm, QObject *designer, const QString &className);

    TDesignComponent *GetInstance() override { return this; }

    // ---- Class information (TClassInfoTarget)
    QString DesignClassName() const override { return FDesignClassName; }
    QString Requires() const override { return FRequires; }
    TStringList &Properties() override { return *FProperties; }
    TStringList &Events() override { return FEvents; }
    TStringList &JSEvents() override { return FJSEvents; }
    TStringList &Defaults() override { return FDefaults; }
    TStringList &Parents() override { return FParents; }
    TStringList &DesignControlStyle() override { return FDesignControlStyle; }
    const TStringList &Properties() const { return *FProperties; }
    const TStringList &Events() const { return FEvents; }
    const TStringList &JSEvents() const { return FJSEvents; }
    const TStringList &Defaults() const { return FDefaults; }
    const TStringList &Parents() const { return FParents; }
    const TStringList &DesignControlStyle() const { return FDesignControlStyle; }
    TStringList &PreviousProperties() { return FPreviousProperties; }

    // Setters copy the lines (the current language's list stays the list).
    void SetProperties(const TStringList &lines);
    void SetEvents(const TStringList &lines);
    void SetJSEvents(const TStringList &lines);
    void SetDefaults(const TStringList &lines);
    void SetParents(const TStringList &lines);
    void SetDesignControlStyle(const TStringList &lines);
    void SetDesignClassName(const QString &className) { FDesignClassName = className; }
    void SetRequires(const QString &unit) { FRequires = unit; }
    // The PHP base class of a page's root component ("Page", "MPage",
    // "DataModule", ...); empty for every other component.
    QString BaseClass() const { return FBaseClass; }
    void SetBaseClass(const QString &baseClass) { FBaseClass = baseClass; }

    // ---- Identity
    // A number no other component of this run has, kept while the
    // component lives; a component that an undo step brings back takes
    // the number of the one it stands for, so later steps find it whatever
    // its name.
    quint64 DesignId() const { return FDesignId; }
    void SetDesignId(quint64 id) { FDesignId = id; }

    // ---- Name
    QString Name() const { return objectName(); }
    // Refuses (ESilentException, nothing changes) a name that is not a
    // component name or that another component of the page has.
    void SetName(const QString &newName);

    // ---- Properties
    // The one way the IDE changes a property (inspector, load, layout,
    // bounds). The value is the text (as typed, as a file holds it); the
    // line holds it as uStoredValue says. See the unit's source for the
    // steps.
    void SetPropertyValue(const QString &name, const QString &value);
    // The value of a property line as held ("" when absent).
    QString PropertyValue(const QString &name) const;
    // The text of a property line: what SetPropertyValue was given.
    QString PropertyText(const QString &name) const;
    bool HasProperty(const QString &name) const;

    // ---- Bounds
    void ApplyBoundsFromProperties() override;
    // Moves or sizes the component: kept inside a parent component (not
    // when the bounds come from its own values, ApplyBoundsFromProperties),
    // the layout managers run, Left/Top/Width/Height follow.
    void SetBounds(int left, int top, int width, int height);
    void SetBounds(const QRect &bounds) { SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height()); }
    QRect Bounds() const { return geometry(); }
    // The platform alignment the "Align" property gave the control
    // ("alNone" ... "alClient").
    QString Align() const { return FAlign; }
    // Lays out the aligned design components of a container (a design
    // form or a container component) in its client area; each takes its
    // bounds through SetBounds, so the saved bounds are the laid-out ones.
    // Runs again after every resize of the container.
    static void RealignChildren(QWidget *container);
    // Makes the control a child of the new parent (a design form or a
    // container component); a "Layer" follows the parent's "ActiveLayer".
    void SetParentControl(QWidget *newParent);

    // ---- Layout and layers
    void UpdateLayoutInfo();
    bool HasLayout() const { return FHasLayout; }
    bool IsLayoutManager() const { return FIsLayoutManager; }
    void ApplyActiveLayer();
    QStringList CollectLayers() const;
    bool OverlapsOtherLayer() const;
    // The child design components of this control, in control order.
    QList<TDesignComponent *> ChildComponents() const;

    // ---- Page and form
    // The design form that owns the component (null for a root component).
    TDesignForm *Owner() const { return FOwner; }
    // The page's design form: the root's linked form, else the owner.
    TDesignForm *PageForm() const;
    void SetDesignForm(TDesignForm *designForm);
    TDesignForm *DesignForm() const;
    bool IsRoot() const;
    // The designer platform is busy (moving, sizing); false without one.
    bool IsDesignerBusy() const;

    // ---- State
    bool IsIconic() const { return FIsIconic; }
    void SetIsIconic(bool iconic);
    bool Initialized() const { return FInitialized; }
    void SetInitialized(bool initialized) { FInitialized = initialized; }
    bool IsDestroying() const { return FDestroying; }
    // Set once the caption was filled from the name; a component named by
    // the designer clears it so the caption follows the next rename too.
    bool CaptionFromName() const { return FCaptionFromName; }
    void SetCaptionFromName(bool fromName) { FCaptionFromName = fromName; }
    bool AcceptsControls() const { return FAcceptsControls; }
    // A component whose class the library does not know (its class
    // information is empty): it keeps the values its form file gave it,
    // in their order, events among them, and writes them back unchanged;
    // nothing of the designer changes them (a move shows, it is not kept).
    // It is drawn as a marked box and never rendered.
    bool IsPlaceholder() const { return FPlaceholder; }
    void SetPlaceholder(bool placeholder);
    // A placeholder's value as its file gives it (line breaks kept as
    // "\n", nothing trimmed), after those read before: what the surface
    // and the inspector show of it.
    void AddReadValue(const QString &name, const QString &value);
    // The property elements of a placeholder's main form file, in their
    // order and as read: what the writer writes back (nothing is dropped,
    // split, clamped or regrouped, whatever the names hold).
    const QList<TReadProperty> &ReadProperties() const { return FReadProperties; }
    void AddReadProperty(const TReadProperty &property) { FReadProperties << property; }
    void SetAcceptsControls(bool accepts) { FAcceptsControls = accepts; }
    // The property the object inspector is setting right now.
    QString PropertyUnderEdit() const { return FPropertyUnderEdit; }
    void SetPropertyUnderEdit(const QString &name) { FPropertyUnderEdit = name; }
    QString PreviousActiveLayer() const { return FPreviousActiveLayer; }
    void SetPreviousActiveLayer(const QString &layer) { FPreviousActiveLayer = layer; }
    QString LastHTML() const { return FLastHTML; }
    void SetLastHTML(const QString &html) { FLastHTML = html; }

    // ---- Languages
    QString Language() const { return FLanguage; }
    void SetLanguage(const QString &language);
    // Switches this component and every design component of its page.
    void SwitchLanguage(const QString &language);
    // Only "(default)", holding the current list, is left.
    void ResetLanguages();
    // The languages in their order, "(default)" first.
    QStringList LanguageNames() const;
    // The property list of a language; null when the language has none.
    TStringList *LanguageProperties(const QString &language) const;
    // The snapshot of the default values taken when the language was first
    // used; null when none.
    TStringList *DefaultSnapshot(const QString &language) const;

    // ---- References between components
    TStringList &LinkedProperties() { return FLinkedProperties; }
    TStringList &LinkedPropNames() { return FLinkedPropNames; }
    const QList<QPointer<TDesignComponent>> &LinkedFrom() const { return FLinkedFrom; }
    void AddLinkedFrom(TDesignComponent *component);
    void RemoveLinkedFrom(TDesignComponent *component);
    // Rewrites the references of the components that link this one.
    void RenameReferences(const QString &oldName);
    // Leaves the targets and clears the references that point here.
    void UnlinkReferences();

    // ---- Form file (the writer of the format; see uFormFile)
    void WriteXML(QStringList &lines, int indentation, const QString &language);
    void WriteObjectHeader(QStringList &lines, int indentation);
    void WriteProperties(QStringList &lines, int indentation, const QString &language, bool isOtherLanguage,
                         const TStringList &defaults, const TStringList *defaultLanguage,
                         const TStringList &languageList);
    void WriteProperty(QStringList &lines, int indentation, const QString &fullName, const QString &value,
                       const QString &writtenName);
    void WriteEvents(QStringList &lines, int indentation, const QString &prefix, const TStringList &events);
    // A placeholder's property elements as they were read.
    void WriteReadProperties(QStringList &lines, int indentation, const QList<TReadProperty> &properties);

    // ---- Operations subclasses fill in
    virtual void ApplyProperties();
    // The values a property takes when the component itself knows them (a
    // class the library does not describe); null: the library's registry.
    virtual std::shared_ptr<TStringList> OwnValueList(const QString &propertyName) const;
    virtual void IconicChanged();
    virtual void Render();
    virtual void ApplyDesignControlStyle();
    // Tells the page's designer that the form changed (once placed).
    virtual void DesignerModified();
    virtual void Renamed(const QString &oldName);
    // The last rendering kept in the render cache: saved to and loaded
    // from a file; the base class has none (false).
    virtual bool SaveRenderCache(const QString &fileName);
    virtual bool LoadRenderCache(const QString &fileName);

protected:
    void paintEvent(QPaintEvent *event) override;
    // The aligned children follow a new size.
    void resizeEvent(QResizeEvent *event) override;

private:
    struct TLanguageEntry
    {
        QString Name;
        std::unique_ptr<TStringList> List;
    };
    TLanguageEntry *findLanguage(std::vector<TLanguageEntry> &entries, const QString &name) const;
    const TLanguageEntry *findLanguage(const std::vector<TLanguageEntry> &entries, const QString &name) const;
    void setNameChecked(const QString &newName);
    void invalidateSiblings();
    TDesignComponent *parentComponent() const;

    TDesignForm *FOwner = nullptr;
    quint64 FDesignId = 0;
    QPointer<TDesignForm> FDesignForm;
    TStringList *FProperties = nullptr;
    TStringList FEvents, FJSEvents, FDefaults, FParents, FDesignControlStyle, FPreviousProperties;
    TStringList FLinkedProperties, FLinkedPropNames;
    std::vector<TLanguageEntry> FLanguages, FDefLanguages;
    QString FDesignClassName, FRequires, FBaseClass;
    QString FLanguage;
    QList<QPointer<TDesignComponent>> FLinkedFrom;
    bool FIsIconic = false;
    bool FInitialized = false;
    bool FCaptionFromName = false;
    bool FHasLayout = false;
    bool FIsLayoutManager = false;
    bool FRealigning = false;
    // Off while the component takes its bounds from its own values.
    bool FKeepInParent = true;
    bool FSwitchingLanguage = false;
    bool FDestroying = false;
    bool FAcceptsControls = false;
    bool FPlaceholder = false;
    QList<TReadProperty> FReadProperties;
    QString FPreviousActiveLayer;
    QString FPropertyUnderEdit;
    QString FLastHTML;
    QString FAlign = QStringLiteral("alNone");
};

// The one rule for comparing property names: without regard to case, as
// the name=value lists find them, so a form file's "name" is the Name
// property in every check and never slips past one.
inline bool SamePropertyName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
inline bool SamePropertyName(const QString &a, QLatin1String b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Sets the value of a name=value line keeping the line also for an empty
// value (by index; by name, adding the line when missing).
void SetLineValue(TStringList &list, int index, const QString &value);
void SetLineValue(TStringList &list, const QString &name, const QString &value);

// The largest distance from the design form's origin, and the largest
// size, that the design surface draws (its painter works in 16-bit
// coordinates): bounds are kept within it.
constexpr int kDesignExtent = 32767;

// A PHP identifier made of ASCII letters, digits and underscores, not
// starting with a digit: the names the page's source, the name=value lists
// and the form file can carry. Empty when valid, else why not.
QString ComponentNameFault(const QString &text);
bool IsValidComponentName(const QString &text);

// Replaces the handler of an event the component lists (any handler);
// an event it does not list is ignored. Tells the designer of a change.
void SetDesignComponentEvent(TDesignComponent *component, const QString &eventName, const QString &handler);
void SetDesignComponentJSEvent(TDesignComponent *component, const QString &eventName, const QString &handler);

// Reference properties: a property whose value list has exactly one entry
// holds the name of another component ("Page.Component" for one on another
// page).
bool HasReferenceValueList(TDesignComponent *component, const QString &propertyName);
void AddLinkedProperty(TDesignComponent *component, const QString &propertyName);
void UpdatePropertyLink(TDesignComponent *component, const QString &propertyName, const QString &newValue,
                        const QString &oldValue);
