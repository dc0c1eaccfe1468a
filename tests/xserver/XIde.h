#pragma once
// The IDE of an X-server test: the main window with the base, PHP and HTML
// personalities, the designers' page modules, palettes and renderers, the
// Object Inspector and the debugger, made in the program's order, shown on
// the test's display and framed by its window manager; and what a test
// does with it most.

#include "tests/php_personality/IdeFixture.h"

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
    TDesignComponent *PlaceAndSelect(TPHPPageModule *page, const QString &className, const QPoint &at);
    // The grid of the Object Inspector's page (0: properties).
    static TInspectorList *InspectorGrid(int page = 0);
    // Closes every module without asking.
    void CloseAll();
};
