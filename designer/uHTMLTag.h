#pragma once
// The object inspector's view of HTML elements. An element of the WYSIWYG
// designer is no component, so THTMLTag stands in for one (the designer
// frame makes one for the selection and one per element), and each
// attribute the DTD declares for the element's tag becomes a row
// (THTMLProperty) of the inspector's "Properties" page. Attribute names,
// value lists and editors ("color", "uri") come from the DTD's catalogue.

#include "designer/uHTMLElementAccess.h"
#include "shell/hub/uPropertyRows.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;
class THTMLSourceModule;

// What the DTD tells about tags and attributes; installed by the HTML
// personality once the DTD is read. Unset queries answer empty.
struct THTMLAttributeCatalog
{
    std::function<QStringList(const QString &tag)> ElementAttributes;
    std::function<QStringList(const QString &tag, const QString &attribute)> AttributeValues;
    std::function<QString(const QString &tag, const QString &attribute)> AttributeEditor;
};

void SetHTMLAttributeCatalog(const THTMLAttributeCatalog &catalog);
const THTMLAttributeCatalog &HTMLAttributeCatalog();

// The editing access a tag or a row reaches its page through. It lives
// with its page's control, which may close while a row is still shown or
// an editor is open (a row is a shared value the grid and its editors
// keep): guarded when it is an object, and then null once it went.
class THTMLAccessRef
{
public:
    THTMLAccessRef() = default;
    explicit THTMLAccessRef(THTMLEditAccess *access);
    THTMLEditAccess *get() const;

private:
    THTMLEditAccess *FAccess = nullptr;
    QPointer<QObject> FObject;
    bool FGuarded = false;
};

class THTMLTag : public QObject
{
    Q_OBJECT
public:
    explicit THTMLTag(THTMLEditAccess *control, QObject *owner = nullptr);

    // Rebinds the tag (nothing when it is the current element) and reads
    // the sorted attribute names of its tag.
    void SetElement(const THTMLElementPtr &element);
    // The same with the element's tag name known already (read with the
    // designer's tag list): the page is not asked for it.
    void SetElement(const THTMLElementPtr &element, const QString &tagName);
    THTMLElementPtr Element() const { return FElement; }
    THTMLEditAccess *Control() const { return FControl.get(); }
    const QStringList &AttributeNames() const { return FAttributeNames; }
    // The HTML module whose designer the element lives in (none for a tag
    // of no designer).
    THTMLSourceModule *Module() const;
    void SetModule(THTMLSourceModule *module);

    // The name the inspector shows: the element's id, else its tag name;
    // empty without an element.
    QString NamePath() const;
    // That name for an element of the tag name and the id.
    static QString NameFor(const QString &tagName, const QString &id);
    // The class the component combo shows for an element that stands for
    // no component: "<" tag name ">" when it has an id, else nothing.
    static QString ClassFor(const QString &tagName, const QString &id);
    // One row per attribute name, in sorted order.
    TPropertyRows GetTagProperties() const;

private:
    void bind(const THTMLElementPtr &element, const std::function<QString()> &tagName);

    THTMLAccessRef FControl;
    QPointer<THTMLSourceModule> FModule;
    THTMLElementPtr FElement;
    QStringList FAttributeNames;
};

class THTMLProperty : public IProperty
{
public:
    THTMLProperty(const THTMLElementPtr &element, THTMLEditAccess *control, const QStringList &names, int index);

    QString GetName() const override;
    QString GetValue() const override;
    bool IsReadOnly() const override;
    TPropertyEditorKind EditorKind() const override;
    QStringList GetValues() const override;
    QString SetValue(const QString &value) override;
    QString Edit() override;

    // The editor the DTD names for the row ("color", "uri"), empty for none.
    QString EditorName() const;
    // The owner of the dialogs Edit opens.
    static void SetDialogOwner(QWidget *owner);

private:
    QString Tag() const;
    bool IsInput() const;
    bool HasValueList() const;

    THTMLElementPtr FElement;
    THTMLAccessRef FControl;
    QStringList FNames;
    int FIndex = -1;
};

// Lets the object inspector list the rows of THTMLTag objects, and shows
// a listed element's source in the tag editor. Called once at start-up.
void RegisterHTMLTagRows();
