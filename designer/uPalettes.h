#pragma once
// Gives the IDE its palettes at start-up (the main block calls
// RegisterPalettes once the PHP personality and the page modules exist):
// the component registry becomes the hub's designer library (library
// components, HTML elements and New-gallery items are filed in it), the
// Tool Palette window gets its content and the Component toolbar the
// classic palette, the hub's palette contexts reach both, and F1 on a
// designer or the palette shows the reference page of the selected
// component.

class TIDEIntf;
class TClassicPaletteFrame;
class TToolPalette;

void RegisterPalettes(TIDEIntf *hub);
// The palettes made by RegisterPalettes (null before, or without their
// windows).
TToolPalette *ToolPaletteContent();
TClassicPaletteFrame *ClassicPalette();
