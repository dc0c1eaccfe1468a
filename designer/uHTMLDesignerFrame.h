#pragma once
// THTMLDesignerFrame: the Design view of an HTML module. It holds the
// editing control (htmldesigner), the dock area of the tag editor
// (htmldockserver) and two timers, and connects the control to the IDE:
// the object inspector shows the selected element (through the tag objects
// the tag factory makes) or, for a PHP component tag, the component; the
// form designer's grid and snap options apply; copy and paste carry PHP
// components along with their tags; deleting a tag by an edit frees its
// component.
//
// PHP components live in the page only when the HTML module is a templated
// form's template; the frame reaches the form's design form through the
// module's host. For a plain HTML file every component step is skipped.
// A component tag is an element "<class:php id=name>", reported by the
// browser with the tag name "PHP".

#include "designer/uHTMLEditControl.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

class THTMLSourceModule;
class TDesignComponent;
class TDesignForm;
class TTemplateComponents;

class THTMLDesignerFrame : public QWidget
{
    Q_OBJECT
public:
    explicit THTMLDesignerFrame(QWidget *parent = nullptr);
    ~THTMLDesignerFrame() override;

    // The editing control and the dock area of the tag editor.
    THTMLEditControl *htmldesigner = nullptr;
    QWidget *htmldockserver = nullptr;
    QTimer selectiontimer;
    QTimer tmBehaviors;

    THTMLSourceModule *Module() const;
    void SetModule(THTMLSourceModule *module);
    THTMLEditControl *EditControl() const { return htmldesigner; }

    bool DesignMode() const { return FDesignMode; }
    void SetDesignMode(bool on);
    // Called after each change, with the frame.
    void SetOnChange(std::function<void(THTMLDesignerFrame *)> handler) { FOnChange = std::move(handler); }
    // The form designer's grid and snap options.
    void ApplyDesignerOptions();
    void RestartSelectionTimer();
    void SetBaseFolder(const QString &fileName);
    // Whether the editing control's modified state was last reported.
    bool ModifiedMark() const { return FModifiedMark; }
    void ResetModifiedMark();

    // ---- PHP component tags (a templated form's template only; see
    // TTemplateComponents)
    // The design form of the templated form, or null for a plain file.
    TDesignForm *HostDesignForm() const;
    TTemplateComponents *Components() const { return FComponents; }
    // Ties the component tags to their components (their pictures, double
    // click, sizing, dragging); with a name, only that tag. Answers the
    // (last) tag that found its component.
    THTMLElement AttachPHPBehaviors(const QString &nameFilter = QString());
    // The component of a tag (with a filter: only when its id is that name).
    TDesignComponent *FindPHPComponent(THTMLElement element, const QString &nameFilter = QString());
    // Frees the components whose tags an edit removed (components whose
    // tags the loaded document never had are kept) and brings back those
    // whose tags came back.
    void CheckDeletedPHPComponents();
    // Remembers the component tags of a freshly loaded document.
    void NoteLoadedPHPTags();

    // ---- Selection and tags
    void SelectElement(THTMLElement element);
    // Makes the objects the inspector shows for elements (the frame owns
    // them); set by the tag adapters. Without a factory the list stays
    // empty.
    using TTagFactory = std::function<QObject *(THTMLDesignerFrame *frame, const THTMLNamedElement &element)>;
    static void SetTagFactory(TTagFactory factory);
    // Binds entry 0 to the selected element and shows it in the inspector;
    // set by the tag adapters.
    using TSelectionHandler = std::function<void(THTMLDesignerFrame *frame, THTMLElement selected)>;
    static void SetSelectionHandler(TSelectionHandler handler);
    // The tag list: entry 0 stands for the selection, then one entry per
    // element of the document in document order. Each holds its element and
    // the tag name and id the page gave the element when the list was built
    // (entry 0: those of the element selected then). Only entry 0 has an
    // object: the list names the others, and one chosen from it becomes the
    // selection, which entry 0's object then shows. A page of many
    // thousand elements so costs names, not objects.
    struct TTagEntry
    {
        QPointer<QObject> Tag;
        THTMLElement Element = 0;
        QString TagName;
        QString Id;
    };
    const QList<TTagEntry> &TagEntries() const { return FTags; }
    // The component a component tag of the list stands for (found by the
    // id read with the list); null for other entries and in a plain file.
    TDesignComponent *TagComponent(const TTagEntry &entry) const;
    // Builds the list again after the page changed (or loaded). When the
    // page does not answer, the list stays as it was (emptied when it is of
    // a document since replaced) and is read at the next selection.
    void BuildTagList();

    // ---- Clipboard
    // The HTML clipboard text of a fragment: a 174-byte header whose end
    // offsets count the UTF-8 bytes of the whole text.
    static QByteArray BuildCFHTML(const QString &html);
    // The fragment of an HTML clipboard text (empty when it has none).
    static QByteArray FragmentOfCFHTML(const QByteArray &text);
    // Puts the HTML (as "text/html", and as the HTML clipboard text) and
    // the plain text on the clipboard.
    static void SetClipboardHTML(const QString &html, const QString &plain);
    // The Paste command: PreparePaste, then the editing control's own paste
    // unless the clipboard holds component tags with their components
    // (PastesComponents), then FinishPaste, which pastes those: the
    // components onto the form, then their tags under the components' new
    // names. The clipboard keeps what the user copied.
    void PreparePaste();
    bool PastesComponents() const { return FPastesComponents; }
    void FinishPaste();

signals:
    // The selected element changed (after the selection timer).
    void SelectionShown(THTMLElement element);

private:
    void designerChange();
    void selectionTimer();
    void showSelection();
    void behaviorsTimer();
    void clearTags();
    QStringList phpIds();

    QPointer<THTMLSourceModule> FModule;
    bool FDesignMode = false;
    bool FModifiedMark = false;
    bool FTagListDirty = true;
    bool FMouseDown = false;
    // A selection pass asks the page (waits that run events): one that
    // falls due meanwhile runs after it, never inside it, where it would
    // free the tags the running pass still uses.
    bool FSelectionPass = false;
    bool FSelectionDue = false;
    // A pass put off until a nested wait has returned.
    bool FSelectionPutOff = false;
    std::function<void(THTMLDesignerFrame *)> FOnChange;
    QList<TTagEntry> FTags;
    // Documents the page has loaded, and the one the tag list is of: the
    // page's element handles hold for one document only.
    int FLoads = 0;
    int FTagsLoad = 0;
    TTemplateComponents *FComponents = nullptr;
    bool FPastesComponents = false;
};
