#pragma once
// TTemplateComponents: keeps the PHP components of a templated form in step
// with their tags in the form's designed HTML template. The template's
// designer frame owns one; for a plain HTML file (no templated form around
// the frame's module) every operation does nothing.
//
// A component stands in the template as an element "<class:php id=Name>"
// (the class lower-cased); the form's design form, behind the designed
// template, owns the component. The tie between the two:
// - each tag that finds its component gets the component's behaviour
//   (TPHPComponent::AttachBehavior: its picture in the tag, double click,
//   sizing, dragging);
// - an edit that removes a tag the page had frees the tag's component at
//   once (its field leaves the code); the component is kept as form-file
//   text, and when its tag comes back (the page's Undo of the removal) the
//   component comes back with it. A component whose tag the loaded
//   document never had is left alone;
// - a component chosen on the palette goes into the template as its tag
//   at the caret and into the form as a component;
// - copying a selection that holds component tags puts the tags (as
//   markup) and their components on the clipboard; pasting them pastes the
//   components into the form first, under the names the form gives them,
//   and then the tags with exactly their id attributes renamed to match.
//   The clipboard is left as it was.

#include "designer/uDesignerCommands.h"
#include "designer/uHTMLEditControl.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class TDesignComponent;
class TDesignForm;
class TFormDesigner;
class THTMLDesignerFrame;
class TPHPTemplatedFormModule;

class TTemplateComponents : public QObject
{
    Q_OBJECT
public:
    explicit TTemplateComponents(THTMLDesignerFrame *frame);
    ~TTemplateComponents() override;

    // The templated form around the frame's module, its design form and
    // its form designer; null for a plain HTML file.
    TPHPTemplatedFormModule *Form() const;
    TDesignForm *DesignForm() const;
    TFormDesigner *FormDesigner() const;

    // The component of a tag (with a filter: only when its id is that name,
    // without regard to case).
    TDesignComponent *Find(THTMLElement element, const QString &nameFilter = QString()) const;
    // Ties every tag (with a filter, the one of that name) to its
    // component; answers the last tag tied.
    THTMLElement Attach(const QString &nameFilter = QString());
    // A document was loaded: its tags are the ones the page has.
    void NoteLoadedTags();
    // After an edit: frees the components whose tags went, brings back
    // those whose tags came back.
    void CheckTags();
    // The ids of the tags as last seen, in document order.
    QStringList TagIdsSeen() const { return FIds; }

    // A component of the library class at the caret: made on the form
    // (named by it), its tag inserted and selected. Null when the frame's
    // module is no template or the class cannot be made.
    TDesignComponent *InsertComponent(const QString &className);
    // Copy (and, with cut, delete) a selection holding component tags;
    // false when it holds none (the plain commands then act).
    bool Copy(bool cut);
    // Whether the clipboard holds component tags with their components.
    bool CanPasteComponents() const;
    // Pastes them; false when the clipboard holds none.
    bool Paste();

    // The tag of a component: its name ("class:php"), its attributes (id
    // and style: z-index, width, height) and its whole text.
    static QString TagName(const TDesignComponent *component);
    static QString TagAttributes(const TDesignComponent *component);
    static QString TagText(const TDesignComponent *component);
    // The ids of the component tags of a piece of markup, in order.
    static QStringList TagIds(const QString &html);
    // The markup with the id of each component tag renamed: for each old
    // name (lower case) only its first tag, and only its id attribute.
    static QString RenameTagIds(const QString &html, const QHash<QString, QString> &newNames);
    // The names of the top-level components of a component clipboard text.
    static QStringList ComponentTextNames(const QString &text);

private:
    THTMLEditControl *control() const;

    void checkTags();
    THTMLDesignerFrame *FFrame;
    QStringList FIds;
    // A check is asking the page; another one is due after it.
    bool FChecking = false;
    bool FCheckDue = false;
    // Components freed with their tags, by lower-case name, to come back
    // with them.
    QHash<QString, TComponentsSnapshot> FFreed;
};
