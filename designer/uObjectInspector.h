#pragma once
// The Object Inspector tool window: holds the inspector frame (see
// uObjectInspectorFrm) and connects it to the rest of the IDE. The page
// modules show their designer's selection in it, the Project Manager its
// selected node, other modules clear it; the Object Inspector option page
// applies its settings to it.

#include "shell/toolwindows/uToolWindow.h"

#include <QStringList>

class TFormDesigner;
class TIDEIntf;
class TObjectInspectorFrm;

class TObjectInspector : public TToolWindow
{
    Q_OBJECT
public:
    explicit TObjectInspector(QWidget *owner = nullptr);
    ~TObjectInspector() override;

    TObjectInspectorFrm *InspectorFrame = nullptr;

    // Focuses the active grid after the base behaviour.
    void FocusContent() override;

    // The window while it exists (null otherwise).
    static TObjectInspector *Instance();
};

// The frame of the window (null while there is none).
TObjectInspectorFrm *ObjectInspectorFrame();

// A form page: the three pages (properties, PHP events, JavaScript events)
// listing the designer's selection; a desktop form names only the first
// two.
void ShowDesignerInInspector(TFormDesigner *designer,
                             const QStringList &pages = {QStringLiteral("Properties"), QStringLiteral("Events"),
                                                         QStringLiteral("Javascript")});

// Makes the main window's "ObjectInspector" tool window this window and
// plugs the row providers, the Project Manager, the modules and the option
// page into it (from the main block, before the tool windows are made).
void RegisterObjectInspector(TIDEIntf *hub);
// The designer's tool windows alone: the Object Inspector under the
// Structure window on the left, the Tool Palette under the Project Manager
// on the right, with their View commands.
void RegisterDesignerWindows();
