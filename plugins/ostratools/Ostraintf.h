#pragma once
// The plug-in interface: what a design-time plug-in package and the IDE
// share. A plug-in is a shared library in the program's plugins folder that
// links this library (libostratools.so, beside the program). It derives its
// property editors from TOstraPropertyEditor and its layout managers from
// TOstraLayoutManager, and reaches the IDE only through the free routines
// below, which forward to the table of IDE services (TOstraServices) that
// the IDE sets before it loads any plug-in.
//
// A plug-in exports one C function, OstraPluginEntry, that answers its
// TOstraPluginInfo: the version of the service table it was built against
// and its registration routine. The IDE skips a plug-in built against
// another version.

#include <QList>
#include <QObject>
#include <QRect>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include <functional>

#if defined(OSTRATOOLS_LIBRARY)
#define OSTRATOOLS_EXPORT Q_DECL_EXPORT
#else
#define OSTRATOOLS_EXPORT Q_DECL_IMPORT
#endif

class QPainter;
class QWidget;

// The version of TOstraServices; raised whenever the table or a class it
// hands out (TOstraHTMLEditView) changes shape.
inline constexpr int OstraServicesVersion = 5;

// TOstraPropertyEditor::getStyle: the bit asking for a dialog, and the bit
// asking for a drop-down list of getValues instead.
inline constexpr int psDialog = 1 << 1;
inline constexpr int psValueList = 1 << 2;
using TOstraPropertyEditorStyles = int;

// A list of lines where a line may carry a list of its own (an array
// element that is itself an array).
class OSTRATOOLS_EXPORT TOstraStringList
{
public:
    struct Line
    {
        QString Text;
        QSharedPointer<TOstraStringList> Object;
    };
    QList<Line> Lines;

    int Count() const { return int(Lines.size()); }
    void Add(const QString &text, QSharedPointer<TOstraStringList> object = {});
    QStringList Texts() const;
};

// One item of a tree view as the array conversions see it.
struct TOstraTreeNode
{
    QString Caption;
    int ImageIndex = -1;
    int SelectedIndex = -1;
    int StateIndex = -1;
    qint64 Tag = 0;
    QList<TOstraTreeNode> Items;
};
using TOstraTreeNodes = QList<TOstraTreeNode>;

// The base of a property editor of a plug-in. The IDE creates one for a
// property row when it is edited or drawn, hands it the page's file name
// and frees it afterwards. Values pass as text; arrays as PHP serialize()
// text.
class OSTRATOOLS_EXPORT TOstraPropertyEditor : public QObject
{
    Q_OBJECT
public:
    explicit TOstraPropertyEditor(QObject *owner = nullptr);
    ~TOstraPropertyEditor() override;

    // The text shown instead of the raw value ("" shows the value).
    virtual QString getDisplayText();
    // The values of the drop-down list.
    virtual void getValues(QStringList &values);
    // The width in pixels of the status picture drawn before the value.
    virtual int GetStatusWidth(const QString &value);
    virtual void DrawStatus(QPainter *canvas, const QRect &rect, const QString &value);
    // Draws one entry of the property's drop-down list; the base draws the
    // value's text.
    virtual void ListDrawValue(const QString &value, QPainter *canvas, const QRect &rect, bool selected);
    virtual TOstraPropertyEditorStyles getStyle();
    // Edits the value; true when newValue is to be stored.
    virtual bool Execute(const QString &value, QString &newValue);

    void SetScriptFilename(const QString &fileName) { FScriptFilename = fileName; }

protected:
    // The file of the page being edited.
    QString FScriptFilename;
};

// A class of property editors as a plug-in registers it: its name and how
// to make one.
struct TOstraPropertyEditorClass
{
    QString ClassName;
    std::function<TOstraPropertyEditor *(QObject *owner)> Create;
};

// The base of a layout manager: arranges the children of a container when
// one of them moved or the container was resized. The properties are the
// container's "name=value" lines.
class OSTRATOOLS_EXPORT TOstraLayoutManager
{
public:
    TOstraLayoutManager();
    virtual ~TOstraLayoutManager();
    virtual void ChildMoved(const QStringList &properties, QObject *child);
    virtual void ContainerResized(const QStringList &properties, QObject *container, int oldLeft, int oldTop,
                                  int oldRight, int oldBottom);
};

struct TOstraLayoutManagerClass
{
    QString ClassName;
    std::function<TOstraLayoutManager *()> Create;
};

// An HTML editing view the IDE lends a plug-in: a web page whose body the
// user edits in place (the document's design mode), with the browser's own
// editing commands. Its widget belongs to the parent it was made for; the
// plug-in deletes the view (and with it the widget) when it is done.
class OSTRATOOLS_EXPORT TOstraHTMLEditView
{
public:
    TOstraHTMLEditView();
    virtual ~TOstraHTMLEditView();
    TOstraHTMLEditView(const TOstraHTMLEditView &) = delete;
    TOstraHTMLEditView &operator=(const TOstraHTMLEditView &) = delete;

    virtual QWidget *Widget() const = 0;
    // Loads the HTML as the body of a new document (relative addresses read
    // from the folder) and waits until it is editable; false when it did not
    // become so.
    virtual bool Load(const QString &bodyHTML, const QString &baseFolder) = 0;
    // The body's HTML as the page writes it; false without an answer (html
    // is then left as it was). A page that is slow is waited for while it
    // lives (the user's input held, a busy cursor after a short while).
    virtual bool BodyHTML(QString &html) = 0;
    // Whether the user changed the document since it was loaded.
    virtual bool Modified() const = 0;
    // Runs a document command on the selection ("bold", "createLink", ...);
    // false when the page did not do it or did not answer.
    virtual bool ExecCommand(const QString &command, const QString &value = QString()) = 0;
    // Why the last call got no answer from the page, worded as the end of a
    // sentence ("the editing page has not answered for 30 seconds"); empty
    // when the page answered it.
    virtual QString LastFailure() const = 0;
    // Whether the command is in force at the caret, as the page last said.
    virtual bool CommandState(const QString &command) const = 0;
    // Called when the document changed or the caret moved.
    std::function<void()> OnChange;
};

// The IDE's services, set by the IDE before any plug-in loads. Editor and
// layout manager classes are kept by the IDE for the whole run (a plug-in
// is never unloaded).
struct TOstraServices
{
    int Version = OstraServicesVersion;
    std::function<void(const QString &className, const QString &propertyName, const TOstraPropertyEditorClass *editor)>
        RegisterPropertyEditor;
    std::function<void(QStringList &events)> GetExistingEvents;
    std::function<void(const QString &className, QStringList &names)> GetComponents;
    std::function<void(QStringList &files)> GetProjectFilenames;
    std::function<void(QStringList &classes)> GetRegisteredComponents;
    std::function<void(const QString &handlerName, const QString &body, int &x, int &y)> AddEvent;
    std::function<void(int x, int y)> GotoPos;
    std::function<void(const QString &name, const TOstraLayoutManagerClass *manager)> RegisterLayoutManager;
    std::function<bool(const QString &text, TOstraStringList &lines)> ArrayToStringList;
    std::function<QString(const QStringList &lines, bool nameValue)> StringListToArray;
    std::function<QString(const TOstraTreeNodes &nodes)> TreeViewToArray;
    std::function<bool(const QString &text, TOstraTreeNodes &nodes)> ArrayToTreeView;
    // The value of a property of a component of the page being designed;
    // false when there is no such component.
    std::function<bool(const QString &component, const QString &property, QString &value)> GetComponentProperty;
    // A new HTML editing view in the parent; null when the IDE has none.
    std::function<TOstraHTMLEditView *(QWidget *parent)> CreateHTMLEditView;
    // Whether the IDE has a help page for the topic, and shows it.
    std::function<bool(const QString &topic)> CanShowHelp;
    std::function<bool(const QString &topic)> ShowHelp;
};

// What a plug-in answers from OstraPluginEntry.
struct TOstraPluginInfo
{
    int ServicesVersion = OstraServicesVersion;
    const char *Name = "";
    // Registers the plug-in's editors and layout managers.
    void (*Register)() = nullptr;
};

// The name of the function every plug-in exports:
//   extern "C" Q_DECL_EXPORT const TOstraPluginInfo *OstraPluginEntry();
inline constexpr const char *OstraPluginEntryName = "OstraPluginEntry";
using TOstraPluginEntry = const TOstraPluginInfo *(*)();

// Set by the IDE (a copy is kept); the routines below do nothing and answer
// empty results until then.
OSTRATOOLS_EXPORT void SetOstraServices(const TOstraServices &services);
OSTRATOOLS_EXPORT const TOstraServices &OstraServices();

OSTRATOOLS_EXPORT void RegisterPropertyEditor(const QString &className, const QString &propertyName,
                                              const TOstraPropertyEditorClass *editor);
OSTRATOOLS_EXPORT void RegisterLayoutManager(const QString &name, const TOstraLayoutManagerClass *manager);
OSTRATOOLS_EXPORT bool ArrayToStringList(const QString &text, TOstraStringList &lines);
OSTRATOOLS_EXPORT QString StringListToArray(const QStringList &lines, bool nameValue);
OSTRATOOLS_EXPORT QString TreeViewToArray(const TOstraTreeNodes &nodes);
OSTRATOOLS_EXPORT bool ArrayToTreeView(const QString &text, TOstraTreeNodes &nodes);
OSTRATOOLS_EXPORT void GetComponents(const QString &className, QStringList &names);
OSTRATOOLS_EXPORT bool GetComponentProperty(const QString &component, const QString &property, QString &value);
OSTRATOOLS_EXPORT void GetRegisteredComponents(QStringList &classes);
OSTRATOOLS_EXPORT void GetProjectFilenames(QStringList &files);
OSTRATOOLS_EXPORT void GetExistingEvents(QStringList &events);
OSTRATOOLS_EXPORT void addEvent(const QString &body, const QString &handlerName, int &column, int &line);
OSTRATOOLS_EXPORT void GotoPos(int column, int line);
OSTRATOOLS_EXPORT TOstraHTMLEditView *CreateHTMLEditView(QWidget *parent);
// The IDE's help page of a dialog's topic; false (nothing shown) when the
// IDE has none.
OSTRATOOLS_EXPORT bool CanShowPluginHelp(const QString &topic);
OSTRATOOLS_EXPORT bool ShowPluginHelp(const QString &topic);
