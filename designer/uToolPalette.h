#pragma once
// The Tool Palette window's content and settings: puts the palette frame
// into the window the shell made, applies the options of the "Tool
// Palette" and "Tool Palette Colors" categories to the palette (colour
// scheme, styles, sizes, behaviour) and saves what the palette's own menu
// changes.

#include <QDockWidget>
#include <QObject>
#include <QPointer>

class TToolPaletteFrame;

class TToolPalette : public QObject
{
    Q_OBJECT
public:
    // Fills the window (which owns the result).
    explicit TToolPalette(QDockWidget *window);

    QDockWidget *Window() const { return FWindow; }
    TToolPaletteFrame *Frame() const { return FFrame; }

    // Applies the stored options; keep: the random category colours stay.
    void ApplySettings(bool keepRandomColors);
    // Writes the palette's auto-collapse and reordering lock into the
    // options and saves the options store.
    void SaveSettings();
    void FocusContent();

private:
    QPointer<QDockWidget> FWindow;
    TToolPaletteFrame *FFrame = nullptr;
};

// The item height of a stored button size (0 small, 1 medium, 2 large);
// 0 for any other number (the height stays).
int PaletteItemHeight(int buttonSize);
