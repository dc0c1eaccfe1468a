/*
 * Carries settings between the options store and the palette frame inside the dock window. The
 * constructor builds the frame, gives it two callbacks and applies the stored options once; from
 * then on the frame's menu triggers reading and saving through those callbacks. ApplySettings
 * works in a fixed order, because its later steps overwrite what earlier ones set: scheme colours,
 * single colours, behaviour, the theme's looks, then repainting. SaveSettings goes the other way,
 * for the two options that the menu can toggle.
 */
#include "designer/uToolPalette.h"

#include "designer/uDesignerManager.h"
#include "designer/uPaletteToolList.h"
#include "designer/uToolPaletteFrame.h"
#include "platform/ColorText.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uModules.h"
#include "widgets/uThemingSupport.h"
#include "shell/look/uPaletteColorSchemes.h"
#include "services/uConfigurationOptions.h"
#include "shell/toolwindows/uToolWindow.h"

#include <QApplication>
#include <QDockWidget>
#include <QLinearGradient>
#include <QMainWindow>
#include <QMenuBar>
#include <QRandomGenerator>

namespace {

const QString palette = QStringLiteral("Tool Palette");
const QString colors = QStringLiteral("Tool Palette Colors");

// The parse result is not checked, so clNone goes in first as a defined starting value.
// ApplySettings later tests the background colours with isValid before it paints with them.
QColor optionColor(const QString &name, const QPalette &pal)
{
    TColor color = clNone;
    TryStringToColor(GetStringOption(colors, name), color);
    return ColorToQColor(color, pal);
}

// A colour's shade: a little darker, as category borders and gradients
// use it.
QColor shade(const QColor &color)
{
    // A factor of 112 divides the colour's brightness by 1.12, so an HSV value of 224 becomes 200.
    return color.darker(112);
}

}  // namespace

int PaletteItemHeight(int buttonSize)
{
    switch (buttonSize) {
    case 0:
        return 20;
    case 1:
        return 28;
    case 2:
        return 36;
    // ApplySettings sets a height only when it is above 0, so a stored 3 leaves the list's rows as
    // they are, while a stored 1 makes them 28 high.
    default:
        return 0;
    }
}

TToolPalette::TToolPalette(QDockWidget *window) : QObject(window), FWindow(window)
{
    setObjectName(QStringLiteral("ToolPaletteContent"));
    // The window is the parent of both the frame and this object, so the plain FFrame pointer
    // needs no delete here.
    FFrame = new TToolPaletteFrame(window);
    window->setWidget(FFrame);
    // The frame calls the first hook after a menu toggle and the second when its menu is about to
    // open. Passing true there keeps the random category colours from changing at every
    // right-click.
    FFrame->OnUpdateConfig = [this] { SaveSettings(); };
    FFrame->OnUpdateFromConfig = [this] { ApplySettings(true); };
    // The window's own "Stay on Top" and "Dockable" close the palette's
    // menu.
    if (auto *tool = qobject_cast<TToolWindow *>(window))
        for (QAction *action : {tool->StayOnTopCommand, tool->DockableCommand})
            if (action)
                FFrame->PopupMenu->addAction(action);
    // Needs FFrame, since the settings are written straight into its list. False draws the random
    // category colours for the first time.
    ApplySettings(false);
    if (ThemeSupport && !ThemeSupport->TitleToolPalette().isEmpty())
        window->setWindowTitle(ThemeSupport->TitleToolPalette());
}

void TToolPalette::FocusContent()
{
    FFrame->Palette->setFocus(Qt::OtherFocusReason);
}

// Runs after the list has changed. The next opening of the menu reads the options back into the
// list, so a toggle that was not written here would be undone then.
void TToolPalette::SaveSettings()
{
    TPaletteToolList *list = FFrame->Palette;
    SetStringOption(palette, QStringLiteral("AutoCollapseCategories"),
                    list->AutoCollapse ? QStringLiteral("1") : QStringLiteral("0"));
    // The option stores the lock, the opposite of AllowArrange: a list that may be rearranged is
    // stored as 0. ApplySettings inverts it again on reading.
    SetStringOption(palette, QStringLiteral("LockPaletteReordering"),
                    list->AllowArrange() ? QStringLiteral("0") : QStringLiteral("1"));
    GetOptionsManager()->savetoregistry();
}

void TToolPalette::ApplySettings(bool keepRandomColors)
{
    TPaletteToolList *list = FFrame->Palette;
    // A reference into the list, so the assignments below change the list's own styles at once;
    // the repaint waits for the last step.
    TPaletteStyles &styles = list->Styles;
    const QPalette pal = list->palette();
    // 1. The scheme's random category colours.
    if (!keepRandomColors) {
        // Also a reference: what is written to scheme 0 below changes the shared table that the
        // colour options page edits too.
        auto &schemes = PaletteColorSchemes();
        const int index = ClampSchemeIndex(GetIntegerOption(colors, QStringLiteral("Scheme")));
        const int randomIndex = ClampRandomIndex(GetIntegerOption(colors, QStringLiteral("RandomIndex")));
        // Scheme 0 borrows its category colours from the scheme that RandomIndex names. With
        // Scheme 0 and RandomIndex 3, the colours of scheme 3 are copied in; a clamped index of 0
        // or less leaves scheme 0 alone.
        if (index == 0 && randomIndex > 0) {
            schemes[0].CategoryColors = schemes[randomIndex].CategoryColors;
            schemes[0].RandomColors = schemes[randomIndex].RandomColors;
        }
        const TPaletteColorOptionsScheme &scheme = schemes[index];
        styles.PerCategoryColors = scheme.RandomColors;
        // The loop appends, so without this a second drawing would grow the list from 401 pairs to
        // 802.
        styles.CategoryColors.clear();
        if (scheme.RandomColors)
            for (int i = 0; i < 401; ++i) {
                // bounded(n) yields 0 to n - 1, so a scheme with seven colours gives indexes 0 to
                // 6. The same colour can come up several times.
                const QColor color = ColorToQColor(
                    scheme.CategoryColors[QRandomGenerator::global()->bounded(int(scheme.CategoryColors.size()))], pal);
                styles.CategoryColors << qMakePair(color, shade(color));
            }
    }
    // 2. The colours.
    styles.Category.Background = optionColor(QStringLiteral("CategoryBaseColor"), pal);
    styles.Category.Text = optionColor(QStringLiteral("CategoryTextColor"), pal);
    styles.Category.Gradient = optionColor(QStringLiteral("CategoryGradientColor"), pal);
    styles.Category.GradientVertical = GetBooleanOption(colors, QStringLiteral("CategoryGradientVertical"));
    styles.Item.Background = optionColor(QStringLiteral("ButtonNormalColor"), pal);
    styles.ItemSelected.Background = optionColor(QStringLiteral("ButtonSelectedColor"), pal);
    styles.ItemHot.Background = optionColor(QStringLiteral("ButtonHotColor"), pal);
    // The selected and hot styles start as copies of Category and differ in the background, so
    // Category's colours must be complete before this. Later changes to Category do not reach the
    // copies, which is why bold is set on all three below.
    styles.CategorySelected = styles.Category;
    styles.CategorySelected.Background = styles.ItemSelected.Background;
    styles.CategoryHot = styles.Category;
    styles.CategoryHot.Background = styles.ItemHot.Background;
    styles.Background = optionColor(QStringLiteral("BackgroundColor"), pal);
    styles.BackgroundGradient = optionColor(QStringLiteral("GradientColor"), pal);
    styles.BackgroundGradientVertical = GetBooleanOption(colors, QStringLiteral("GradientVertical"));
    // 3. The palette options.
    const bool designerItems = list->AlwaysShowDesignerItems;
    // Both flags are remembered before the options overwrite them, so that the end of the method
    // can tell whether they changed.
    const bool wizards = list->ShowWizards;
    if (const int height = PaletteItemHeight(GetIntegerOption(palette, QStringLiteral("ButtonSize"))); height > 0)
        list->SetItemHeight(height);
    list->SetShowCaptions(GetBooleanOption(palette, QStringLiteral("ShowButtonCaptions")));
    list->VerticalGroups = GetBooleanOption(palette, QStringLiteral("VerticalCategoryCaptions"));
    const bool bold = GetBooleanOption(palette, QStringLiteral("BoldCaptions"));
    styles.Category.Bold = styles.CategorySelected.Bold = styles.CategoryHot.Bold = bold;
    FFrame->FBoldCaptions = bold;
    styles.CaptionOnlyBorder = GetBooleanOption(palette, QStringLiteral("CaptionOnlyBorder"));
    styles.PlusMinusIcons = GetBooleanOption(palette, QStringLiteral("UsePlusMinusIcons"));
    FFrame->FPlusMinusIcons = styles.PlusMinusIcons;
    list->AutoCollapse = GetBooleanOption(palette, QStringLiteral("AutoCollapseCategories"));
    list->SetShowHints(GetBooleanOption(palette, QStringLiteral("ShowButtonHints")));
    FFrame->FPersistentFilter = GetBooleanOption(palette, QStringLiteral("PersistentSearchFilter"));
    list->AlwaysShowDesignerItems = GetBooleanOption(palette, QStringLiteral("AlwaysShowDesignerItems"));
    list->ShowWizards = GetBooleanOption(palette, QStringLiteral("ShowPaletteWizards"));
    list->SetAllowArrange(!GetBooleanOption(palette, QStringLiteral("LockPaletteReordering")));
    // 4. A theme's looks.
    if (ThemeSupport) {
        // Two equal colours make the repaint below take its plain branch instead of the gradient.
        // Switching PerCategoryColors off also sets aside the random colours drawn above.
        styles.Background = Qt::white;
        styles.BackgroundGradient = Qt::white;
        styles.BackgroundGradientVertical = false;
        styles.PerCategoryColors = false;
        QFont menuFont = QApplication::font();
        // Without a main window as parent, the application font stays in use.
        if (auto *main = qobject_cast<QMainWindow *>(FWindow ? FWindow->parentWidget() : nullptr); main && main->menuBar())
            menuFont = main->menuBar()->font();
        for (TPaletteItemStyle *style : {&styles.Category, &styles.CategorySelected, &styles.CategoryHot, &styles.Item,
                                         &styles.ItemSelected, &styles.ItemHot}) {
            style->Font = menuFont;
            style->HasFont = true;
            // Overrides the BoldCaptions option, so this must come after the options are read.
            style->Bold = false;
        }
        for (TPaletteItemStyle *style : {&styles.Category, &styles.CategorySelected, &styles.CategoryHot})
            style->PlainRectangle = true;
        styles.Category.Border = QColor(206, 212, 223);
        styles.Category.Background = QColor(240, 240, 240);
        styles.CategoryHot.Border = styles.Category.Border;
        styles.CategoryHot.Background = styles.Category.Background;
        styles.ItemSelected.Border = QColor(229, 195, 101);
        styles.ItemSelected.Background = QColor(255, 239, 187);
        // A hovered item and a selected category take the look of a selected item.
        for (TPaletteItemStyle *style : {&styles.ItemHot, &styles.CategorySelected}) {
            style->Border = styles.ItemSelected.Border;
            style->Background = styles.ItemSelected.Background;
        }
        FFrame->FBoldCaptions = false;
    }
    // 5. Drawn anew.
    QPalette viewPalette = list->palette();
    if (styles.Background.isValid() && styles.BackgroundGradient.isValid() && styles.BackgroundGradient != styles.Background) {
        QLinearGradient gradient(0, 0, styles.BackgroundGradientVertical ? 0 : 1, styles.BackgroundGradientVertical ? 1 : 0);
        // In object mode the coordinates run from 0 to 1 across the painted object, so (0,0) to
        // (0,1) shades from top to bottom and (0,0) to (1,0) from left to right at any size.
        gradient.setCoordinateMode(QGradient::ObjectMode);
        gradient.setColorAt(0, styles.Background);
        gradient.setColorAt(1, styles.BackgroundGradient);
        viewPalette.setBrush(QPalette::Base, gradient);
    } else if (styles.Background.isValid()) {
        viewPalette.setColor(QPalette::Base, styles.Background);
    }
    list->setPalette(viewPalette);
    list->viewport()->update();
    // This method runs at every opening of the palette's menu, so the wider refresh is limited to
    // runs in which one of the two flags has changed.
    if (designerItems != list->AlwaysShowDesignerItems || wizards != list->ShowWizards) {
        if (TIDEIntf *hub = ExistingIDEIntf(); hub && hub->GetActiveModule())
            hub->GetActiveModule()->UpdateToolWindows();
        DesignerManager().RefreshPalettes();
    }
}
