#pragma once
// The IDE of an X-server test: the main window with the base, PHP and HTML
// personalities, the designers' page modules, palettes and renderers, the
// Object Inspector and the debugger, made in the program's order, shown on
// the test's display and framed by its window manager; and what a test
// does with it most.

#include "tests/php_personality/IdeFixture.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class QTreeWidgetItem;
class TDesignComponent;
class TFormDesigner;
class TInspectorList;
class TPHPPageModule;

struct TXIde : TIdeFixture
{
    TXIde();
    ~TXIde();

    // Shows the main window and waits until the window manager framed it
    // and it has the focus.
    bool ShowFramed();

    // A new form page (File > New > Form) in its Design view, or null.
    TPHPPageModule *NewFormPage();
    // A component of the class on the page's form at the point (in the
    // form), selected with a click through the X server; the Object
    // Inspector's grid of the first page then lists it.
    TDesignComponent *PlaceAndSelect(TPHPPageModule *page, const QString &className, const QPoint &at,
                                     QString *why = nullptr);
    // A new form page (kept in page) with a Button at the point, selected,
    // once the Object Inspector's grid lists it with its Caption row; null
    // with why when a step did not come.
    TDesignComponent *NewPageWithButton(QPointer<TPHPPageModule> &page, const QPoint &at, QString *why);
    // The grid of the Object Inspector's page (0: properties).
    static TInspectorList *InspectorGrid(int page = 0);
    // Closes every module without asking.
    void CloseAll();
};

// The base of an X-server test class: the IDE is made and shown framed
// before the first test function and freed after the last. A class with
// more to do around the start has an initTestCase of its own that calls
// StartIde.
class TXIdeTest : public QObject
{
    Q_OBJECT

protected:
    // Makes the IDE and waits until it shows framed and focused.
    bool StartIde();
    TXIde *FIde = nullptr;

private slots:
    void initTestCase();
    void cleanupTestCase();
};
