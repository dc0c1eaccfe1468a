#pragma once
// A component library described by a table, answering the design model's
// questions the way the PHP personality's registries do, and a page (design
// form with its root component) built on it.

#include "designer/uDesignComponent.h"
#include "designer/uDesignForm.h"
#include "designer/uDesignServices.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uModules.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <memory>

struct TFakeClass
{
    QString Unit;
    QStringList Properties;  // name=value, also the values of a new component
    QStringList Defaults;
    QStringList Events;
    QStringList JSEvents;
    QStringList Parents;
};

class TFakeLibrary : public TDesignServices
{
public:
    TFakeLibrary();
    ~TFakeLibrary() override;

    QHash<QString, TFakeClass> Classes;
    // "Class.Property" -> number of entries of its value list.
    QHash<QString, int> ValueLists;
    QSet<QString> LayoutManagers;
    QList<QPair<QString, QString>> Realigned;  // layout, component name
    bool Loading = false;
    QHash<QString, TDesignForm *> Pages;  // included pages by name

    bool IsBooleanProperty(TDesignComponent *component, const QString &propertyName) override;
    int PropertyValueCount(TDesignComponent *component, const QString &propertyName) override;
    bool IsLayoutManager(const QString &layoutType) override { return LayoutManagers.contains(layoutType); }
    void RealignParentLayout(const QString &layoutType, TDesignComponent *moved) override;
    void RealignContainerLayout(const QString &layoutType, TDesignComponent *container, const QRect &) override;
    bool IsLoadingForm() const override { return Loading; }
    void SetLoadingForm(bool loading) override { Loading = loading; }
    QString ComponentUnit(const QString &className) override { return Classes.value(className).Unit; }
    void LoadClassInfo(TDesignComponent *component) override;
    TDesignForm *FindIncludedDesignForm(TDesignForm *, const QString &pageName) override
    {
        return Pages.value(pageName);
    }
};

// A page module that records the module design properties it is given and
// writes the lines it is told to.
class TRecordingModule : public TModule
{
public:
    QStringList Read;  // name=value
    QStringList Written;
    void ReadDesignProperty(QObject *, const QString &name, const QString &value) override
    {
        Read << name + QLatin1Char('=') + value;
    }
    void WriteDesignProperties(QObject *, QStringList &lines) override { lines << Written; }
};

// A page: design form, root component of the base class, a module.
struct TPage
{
    explicit TPage(const QString &name = QStringLiteral("Page1"), const QString &baseClass = QStringLiteral("Page"),
                   bool utf8 = true);
    ~TPage();
    TDesignComponent *Add(const QString &className, const QString &name, QWidget *parent = nullptr);
    std::unique_ptr<TDesignForm> Form;
    TDesignComponent *Root = nullptr;
    std::unique_ptr<TRecordingModule> Module;
};

// Lines of a text split at CR LF.
QStringList CrLfLines(const QByteArray &bytes);

// Presses the left button on a widget, moves the mouse (holding it) and
// releases it there.
void DragWithMouse(QWidget *widget, const QPoint &from, const QPoint &to);

class TPHPPageModule;

// A new form page (unit1.php in the folder, made when missing) shown in its
// Design view through the edit window's view tabs; null when it could not
// be made or shown.
TPHPPageModule *NewDesignPage(TIDEIntf *hub, const QString &folder);
// A component of the class placed as the palette and a click place it:
// chosen in the designer manager, a click on the page's form at the point;
// answers the component selected then (the new one).
TDesignComponent *PlaceComponent(TPHPPageModule *page, const QString &className, const QPoint &at);

// Runs a command of the IDE's action manager as its menu entry would, when
// it is enabled; answers whether it ran.
bool RunDesignCommand(TIDEIntf *hub, const char *command);

// File > Save of a new file: the save dialog that opens is answered with
// the given full file name; answers whether the command ran.
bool SaveNewFileAs(TIDEIntf *hub, const QString &fileName);

class THTMLEditControl;

// The page of an HTML editing control made slow on purpose, as a loaded
// machine makes it: the control's next call (of the editing script's
// function of that name, when one is named) finds the page busy for that
// long before it answers (the whole page is, not only that call). Answers
// whether the page took the delay.
bool DelayPageAnswer(THTMLEditControl *control, int milliseconds, const QString &function = QString());
// Ends the process that runs the control's page, as a crash would, and
// waits until the control's browser knows; answers whether it did.
bool EndPageProcess(THTMLEditControl *control);
