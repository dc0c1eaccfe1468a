#pragma once
// The Tool Palette suite: the palette under its behaviour options and
// colour schemes (folding, the search box, hints, keys, categories,
// hidden buttons, the reordering lock) and components placed by typing
// their name into the palette. Each test checks what the palette shows
// (rows, folding, selection, colours, hints) and leaves the palette's
// options, categories and window as it found them.

#include "selftest/uAutoTest.h"
#include "shell/look/uPaletteColorSchemes.h"

#include <QStringList>

class QAction;
class QTreeWidget;
class QTreeWidgetItem;

class TToolPaletteTests : public TBaseAutoTest
{
    Q_OBJECT
public:
    using TBaseAutoTest::TBaseAutoTest;
    static const TAutoTestClass &Class();
    const TAutoTestClass &SuiteClass() const override { return Class(); }

    void Test_ShowPaletteColorOptions();
    void Test_PaletteColorSchemes();
    void Test_PaletteHint();
    void Test_PaletteBehaviourOptions();
    void Test_PaletteKeyHandling();
    void Test_PaletteClick();
    void Test_PaletteCategoryManagement();
    void Test_Qrep248517();
    void Test_Qrep279503();
    void Test_Qrep279260();
    void Test_Qrep278039();

private:
    // ---- The palette
    QWidget *Frame() const;
    QTreeWidget *Palette() const;
    QAction *FrameAction(const QString &name) const;
    // Every category row followed by its buttons, folded or not.
    QList<QTreeWidgetItem *> Rows() const;
    QStringList RowTexts() const;
    QStringList CategoryTexts() const;
    // The rows shown now (unfolded), as the keys go through them.
    QList<QTreeWidgetItem *> ShownRows() const;
    // Shows the palette's window, loads the packages and shows the
    // category "Components"; remembers what a test changes of the palette.
    void PreparePalette();
    // Brings back the options, the category, the arrangement and the window
    // as PreparePalette found them.
    void RestorePalette();
    void Expand();
    void Collapse();
    void Deselect();
    void SetFilterText(const QString &text);
    void ClickRow(int row);
    void ClickRowItem(QTreeWidgetItem *item);
    // A click near the top of the palette list, on whatever shows there.
    void ClickPalette();
    void FocusPaletteWindow();
    // Rests the mouse outside the palette (no row is hot).
    void MouseOffPalette();

    // ---- The Options dialog (each opens it at the page and closes it)
    void SetPaletteBehaviourOptions(int flags);
    void SelectColorScheme(int scheme);
    void SetButtonHints(bool on);
    void HidePaletteButton(int row);

    QStringList FSavedOptions;
    TPaletteColorOptionsScheme FSavedCustomScheme;
    QString FSavedCategory;
    bool FShowedWindow = false;
};
