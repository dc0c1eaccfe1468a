#pragma once
// The PHP personality's design commands (alignment, sizing, spacing,
// z-order, the Alignment, Size, tab-order and creation-order dialogs, Flip
// Children, Lock Controls, the renderer choice) bound to the designer of
// the active page. Each command is enabled only when it can act: the
// alignment, spacing and same-width or same-height commands with more than
// one component selected, the grid and z-order commands with a selection,
// the dialogs, Flip Children and Lock Controls while a page's Design view
// is shown, the renderer choice with a PHP component first in the
// selection. Same size, size and snap to grid, centring in the window and
// the spacing steps are shown on the tool bars but not offered for pages:
// they stay disabled.

#include <functional>

class TFormDesigner;
class TPHPPersonality;

// The designer of the active page while its Design view is shown; null
// otherwise.
using TActivePageDesigner = std::function<TFormDesigner *()>;

void BindPageDesignCommands(TPHPPersonality *php, const TActivePageDesigner &designer);
