#pragma once
// Colour pickers of the option pages and the property grid: a drop-down
// list of colours, each shown with a swatch and its colour name, with
// groups chosen at creation (the sixteen standard colours, the extended
// ones, the system colours, "none" and "default") and an entry "Custom..."
// that asks for any colour. A colour not in the list is added as its own
// entry when it is selected.

#include "platform/ColorText.h"

#include <QComboBox>
#include <QListWidget>
#include <functional>

class TColorBox : public QComboBox
{
    Q_OBJECT
public:
    enum TColorGroup : unsigned {
        cbStandardColors = 1u << 0,
        cbExtendedColors = 1u << 1,
        cbSystemColors = 1u << 2,
        cbIncludeNone = 1u << 3,
        cbIncludeDefault = 1u << 4,
        cbCustomColor = 1u << 5,
    };

    explicit TColorBox(unsigned groups = cbStandardColors | cbExtendedColors | cbSystemColors | cbCustomColor,
                       QWidget *parent = nullptr);

    TColor Selected() const;
    // Selects the colour (adding an entry for it when it is not listed);
    // raises no change signal.
    void SetSelected(TColor color);
    // Selects the colour as the user does (ColorChanged follows).
    void Choose(TColor color);

    // Asks for a custom colour; the default shows the colour dialog. Tests
    // and callers may replace it (false: cancelled).
    std::function<bool(TColor current, TColor &chosen)> OnAskCustomColor;

    // A square swatch of a colour ("none" and "default" drawn crossed).
    static QIcon Swatch(TColor color, int size = 12);

signals:
    // The user chose another colour.
    void ColorChanged(TColor color);

private:
    int indexOfColor(TColor color) const;
    int addColorItem(TColor color);
    void onActivated(int index);

    int FCustomIndex = -1;
    TColor FLast = clBlack;
};

// A list of named elements each shown with its colour (the Object Inspector
// page's element list).
class TColorListBox : public QListWidget
{
    Q_OBJECT
public:
    explicit TColorListBox(QWidget *parent = nullptr);
    void AddElement(const QString &text, TColor color);
    TColor ElementColor(int index) const;
    void SetElementColor(int index, TColor color);
};
