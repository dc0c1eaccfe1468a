/*
 * Carries a plug-in's calls to the IDE and gives the editor and layout bases their default
 * behaviour. The forwarding routines share one service table: SetOstraServices fills it with a
 * copy, and each routine tests its own entry before calling through it, so a routine used too
 * early, or not supplied by the IDE, does nothing or answers empty, false or null. The virtual
 * methods are neutral defaults: apart from drawing a list entry's text and asking for a dialog
 * they have no effect, so a derived class overrides only what it needs.
 */
#include "plugins/ostratools/Ostraintf.h"

#include <QPainter>

namespace {

// The table lives inside the function so that it exists at the first call, whichever static object
// makes it; its std::function entries start out empty.
TOstraServices &Services()
{
    static TOstraServices services;
    return services;
}

}  // namespace

void TOstraStringList::Add(const QString &text, QSharedPointer<TOstraStringList> object)
{
    Lines << Line{text, std::move(object)};
}

QStringList TOstraStringList::Texts() const
{
    QStringList texts;
    for (const Line &line : Lines)
        texts << line.Text;
    return texts;
}

TOstraPropertyEditor::TOstraPropertyEditor(QObject *owner)
    : QObject(owner)
{
}

TOstraPropertyEditor::~TOstraPropertyEditor() = default;

QString TOstraPropertyEditor::getDisplayText()
{
    return QString();
}

void TOstraPropertyEditor::getValues(QStringList &values)
{
    (void)values;
}

int TOstraPropertyEditor::GetStatusWidth(const QString &value)
{
    (void)value;
    return 0;
}

void TOstraPropertyEditor::DrawStatus(QPainter *canvas, const QRect &rect, const QString &value)
{
    (void)canvas;
    (void)rect;
    (void)value;
}

void TOstraPropertyEditor::ListDrawValue(const QString &value, QPainter *canvas, const QRect &rect, bool selected)
{
    // The plain entry: the value's text.
    (void)selected;
    // Without a canvas there is nothing to draw on, and the calls below would go through a null
    // pointer.
    if (!canvas)
        return;
    // The save and restore pair keeps this row's clip from affecting whatever the caller draws
    // next.
    canvas->save();
    canvas->setClipRect(rect);
    canvas->drawText(rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, value);
    canvas->restore();
}

TOstraPropertyEditorStyles TOstraPropertyEditor::getStyle()
{
    return psDialog;
}

bool TOstraPropertyEditor::Execute(const QString &value, QString &newValue)
{
    (void)value;
    (void)newValue;
    // newValue is left untouched, which is allowed because false tells the caller to store
    // nothing.
    return false;
}

TOstraHTMLEditView::TOstraHTMLEditView() = default;
TOstraHTMLEditView::~TOstraHTMLEditView() = default;

TOstraLayoutManager::TOstraLayoutManager() = default;
TOstraLayoutManager::~TOstraLayoutManager() = default;

void TOstraLayoutManager::ChildMoved(const QStringList &properties, QObject *child)
{
    (void)properties;
    (void)child;
}

void TOstraLayoutManager::ContainerResized(const QStringList &properties, QObject *container, int oldLeft, int oldTop,
                                           int oldRight, int oldBottom)
{
    (void)properties;
    (void)container;
    (void)oldLeft;
    (void)oldTop;
    (void)oldRight;
    (void)oldBottom;
}

void SetOstraServices(const TOstraServices &services)
{
    // Replaces the whole table, so an entry left empty in the new one switches its routine off
    // even if it was set before.
    Services() = services;
}

const TOstraServices &OstraServices()
{
    return Services();
}

void RegisterPropertyEditor(const QString &className, const QString &propertyName,
                            const TOstraPropertyEditorClass *editor)
{
    // An empty std::function must not be called, as it would throw std::bad_function_call; a null
    // editor class is dropped here and does not reach the IDE.
    if (Services().RegisterPropertyEditor && editor)
        Services().RegisterPropertyEditor(className, propertyName, editor);
}

void RegisterLayoutManager(const QString &name, const TOstraLayoutManagerClass *manager)
{
    if (Services().RegisterLayoutManager && manager)
        Services().RegisterLayoutManager(name, manager);
}

bool ArrayToStringList(const QString &text, TOstraStringList &lines)
{
    return Services().ArrayToStringList ? Services().ArrayToStringList(text, lines) : false;
}

QString StringListToArray(const QStringList &lines, bool nameValue)
{
    return Services().StringListToArray ? Services().StringListToArray(lines, nameValue) : QString();
}

QString TreeViewToArray(const TOstraTreeNodes &nodes)
{
    return Services().TreeViewToArray ? Services().TreeViewToArray(nodes) : QString();
}

bool ArrayToTreeView(const QString &text, TOstraTreeNodes &nodes)
{
    return Services().ArrayToTreeView ? Services().ArrayToTreeView(text, nodes) : false;
}

void GetComponents(const QString &className, QStringList &names)
{
    if (Services().GetComponents)
        Services().GetComponents(className, names);
}

bool GetComponentProperty(const QString &component, const QString &property, QString &value)
{
    return Services().GetComponentProperty ? Services().GetComponentProperty(component, property, value) : false;
}

void GetRegisteredComponents(QStringList &classes)
{
    if (Services().GetRegisteredComponents)
        Services().GetRegisteredComponents(classes);
}

void GetProjectFilenames(QStringList &files)
{
    if (Services().GetProjectFilenames)
        Services().GetProjectFilenames(files);
}

void GetExistingEvents(QStringList &events)
{
    if (Services().GetExistingEvents)
        Services().GetExistingEvents(events);
}

void addEvent(const QString &body, const QString &handlerName, int &column, int &line)
{
    // The argument order changes here: callers pass the body first, the service takes the
    // handler's name first. Both are QString, so the compiler would not notice a swap.
    if (Services().AddEvent)
        Services().AddEvent(handlerName, body, column, line);
}

void GotoPos(int column, int line)
{
    if (Services().GotoPos)
        Services().GotoPos(column, line);
}

TOstraHTMLEditView *CreateHTMLEditView(QWidget *parent)
{
    return Services().CreateHTMLEditView ? Services().CreateHTMLEditView(parent) : nullptr;
}

bool CanShowPluginHelp(const QString &topic)
{
    return Services().CanShowHelp && Services().CanShowHelp(topic);
}

bool ShowPluginHelp(const QString &topic)
{
    return Services().ShowHelp && Services().ShowHelp(topic);
}
