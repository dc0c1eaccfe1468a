// The theme file: each kind of value (colour names, "$00BBGGRR" numbers,
// system colours, switches, texts, numbers-only keys), bad values reported
// and left at the stock value, the colour map entries the setters feed, the
// order of application, the assets below the installation root, and the
// texts the theme gives the title and the tool windows.

#include "tests/common/TestSupport.h"

#include "services/uCommon.h"
#include "shell/hub/uIDEIntf.h"
#include "widgets/uThemingSupport.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

namespace {

// Writes a theme file holding the given lines under a [Properties] header and returns what
// writeFile gives back, which the tests pass on to loadfromfile. An empty argument yields a file
// with the header alone.
QString ThemeFile(const QByteArray &properties)
{
    // The counter outlives the call, so successive calls write t1.theme, t2.theme and so on, and
    // no test or data row overwrites the file of another.
    static int n = 0;
    return testsupport::writeFile(testsupport::sandboxDir() + QStringLiteral("/home/t%1.theme").arg(++n),
                                  "[Properties]\n" + properties);
}

// Reads one property of a theme by its key.
QVariant Property(const TThemeSupport &theme, const QString &key)
{
// Each use expands to one key comparison and an early return through the getter of the same name.
// The property list thus becomes a chain of such tests, and a property added to the list can be
// read here without touching this function.
#define TESSALY_THEME_COLOR(name) \
    if (key == QLatin1String(#name)) \
        return QVariant(theme.name());
// Switches and texts need no code of their own: QVariant takes the type from what the getter
// returns, so the colour macro serves all three kinds.
#define TESSALY_THEME_BOOL(name) TESSALY_THEME_COLOR(name)
#define TESSALY_THEME_STRING(name) TESSALY_THEME_COLOR(name)
    TESSALY_THEME_PROPERTIES(TESSALY_THEME_COLOR, TESSALY_THEME_BOOL, TESSALY_THEME_STRING)
#undef TESSALY_THEME_COLOR
#undef TESSALY_THEME_BOOL
#undef TESSALY_THEME_STRING
    if (key == QLatin1String("Tag"))
        return theme.Tag();
    // The Name key has no getter of its own; the theme keeps it as its QObject name.
    if (key == QLatin1String("Name"))
        return theme.objectName();
    // An unknown key gives an invalid QVariant. That equals none of the expected values in the
    // tables, so a mistyped key in a row fails instead of passing unnoticed.
    return QVariant();
}

}  // namespace

class tst_theme : public QObject
{
    Q_OBJECT

private slots:
    void values_data();
    void values();
    void badValueKeepsStockAndLogs_data();
    void badValueKeepsStockAndLogs();
    void emptySectionIsAllStock();
    void colourMapFollowsSetters();
    void laterEntriesWinInTheMap();
    void missingFileChangesNothing();
    void assetsBelowInstallRoot();
    void shippedThemeReadsCleanly();
    void titlesFromTheTheme();
};

// Each row gives the text to put in the file, the key to read back, and the value with its exact
// type. Colours are wrapped in TColor so that both sides of the comparison hold the same type in
// their QVariant.
void tst_theme::values_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("colour name") << QByteArray("ToolbarsColor=clWhite") << "ToolbarsColor"
                                 << QVariant(TColor(clWhite));
    // The bytes run blue, green, red: $00E2D3CA is blue E2, green D3, red CA.
    QTest::newRow("$00BBGGRR") << QByteArray("MenuTopColor=$00E2D3CA") << "MenuTopColor"
                               << QVariant(TColor(0x00E2D3CA));
    // A plain decimal works as well. 255 is $000000FF, which in this byte order is pure red.
    QTest::newRow("decimal") << QByteArray("MenuBottomColor=255") << "MenuBottomColor" << QVariant(TColor(255));
    QTest::newRow("system colour") << QByteArray("MenuTopColor=clBtnFace") << "MenuTopColor"
                                   << QVariant(TColor(clBtnFace));
    QTest::newRow("name without case") << QByteArray("ControlBarColor=CLBTNFACE") << "ControlBarColor"
                                       << QVariant(TColor(clBtnFace));
    QTest::newRow("numbers-only key") << QByteArray("AppWorkSpace=$00F0F0F0") << "AppWorkSpace"
                                      << QVariant(TColor(0x00F0F0F0));
    // 4210752 is $00404040, a dark grey, so numbers-only keys take decimals as well as $ numbers.
    QTest::newRow("numbers-only decimal") << QByteArray("DockWindowsInactiveTitleBackground=4210752")
                                          << "DockWindowsInactiveTitleBackground" << QVariant(TColor(4210752));
    QTest::newRow("switch True") << QByteArray("MenuOnControlBar=True") << "MenuOnControlBar" << QVariant(true);
    QTest::newRow("switch true") << QByteArray("MenuItemsDrawRoundRect=true") << "MenuItemsDrawRoundRect"
                                 << QVariant(true);
    QTest::newRow("switch False") << QByteArray("DockWindowsTitleActiveFontBold=False")
                                  << "DockWindowsTitleActiveFontBold" << QVariant(false);
    QTest::newRow("text") << QByteArray("ProductName=Corvane Studio") << "ProductName"
                          << QVariant(QStringLiteral("Corvane Studio"));
    QTest::newRow("style name") << QByteArray("ActionBarStyle=VS2010") << "ActionBarStyle"
                                << QVariant(QStringLiteral("VS2010"));
    // The word defaultvalue is not stored as text; the property stays at its stock style, Orb2010.
    QTest::newRow("defaultvalue keeps") << QByteArray("ActionBarStyle=defaultvalue") << "ActionBarStyle"
                                        << QVariant(QStringLiteral("Orb2010"));
    // The $ prefix marks hexadecimal here too, so $10 reads as 16.
    QTest::newRow("Tag") << QByteArray("Tag=$10") << "Tag" << QVariant(16);
    QTest::newRow("Name") << QByteArray("Name=Blue") << "Name" << QVariant(QStringLiteral("Blue"));
    // The unknown key stands first, so the row also proves that reading goes on to the key after
    // it.
    QTest::newRow("unknown key ignored") << QByteArray("NoSuchKey=1\nToolbarsColor=clRed") << "ToolbarsColor"
                                         << QVariant(TColor(clRed));
}

void tst_theme::values()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, key);
    QFETCH(QVariant, expected);
    // A fresh theme for each row, so a value set by one row cannot satisfy the next.
    TThemeSupport theme;
    theme.loadfromfile(ThemeFile(line + "\n"));
    QCOMPARE(Property(theme, key), expected);
}

void tst_theme::badValueKeepsStockAndLogs_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stock");
    QTest::newRow("colour no colour") << QByteArray("MenuTopColor=blueish") << "MenuTopColor" << QVariant(TColor(0));
    // The same name is accepted for MenuTopColor in values_data; this key takes numbers only and
    // stays at 0.
    QTest::newRow("numbers-only with name") << QByteArray("AppWorkSpace=clBtnFace") << "AppWorkSpace"
                                            << QVariant(TColor(0));
    QTest::newRow("switch maybe") << QByteArray("MenuOnControlBar=maybe") << "MenuOnControlBar" << QVariant(false);
    QTest::newRow("Tag no number") << QByteArray("Tag=ten") << "Tag" << QVariant(0);
}

void tst_theme::badValueKeepsStockAndLogs()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, key);
    QFETCH(QVariant, stock);
    TThemeSupport theme;
    // Must come before the load, since the warning is raised while reading. It also makes the
    // warning compulsory: Qt Test fails the row if no message matches the pattern, for example one
    // starting with "Tag=ten is not".
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(key) + "=.* is not .*stock"));
    // The keys after the bad one are still read.
    theme.loadfromfile(ThemeFile(line + "\nToolbarsSeparatorHighlightColor=clWhite\nActionBarStyle=VS2010\n"));
    QCOMPARE(Property(theme, key), stock);
    QCOMPARE(theme.ToolbarsSeparatorHighlightColor(), TColor(clWhite));
    QCOMPARE(theme.ActionBarStyle(), QStringLiteral("VS2010"));
}

void tst_theme::emptySectionIsAllStock()
{
    TThemeSupport theme;
    theme.loadfromfile(ThemeFile(""));
    QCOMPARE(theme.MenuTopColor(), TColor(0));
    QCOMPARE(theme.AppWorkSpace(), TColor(0));
    QCOMPARE(theme.MenuOnControlBar(), false);
    QCOMPARE(theme.MenuItemsDrawRoundRect(), false);
    QCOMPARE(theme.ActionBarStyle(), QStringLiteral("Orb2010"));
    QVERIFY(theme.TitleStructure().isEmpty());
}

void tst_theme::colourMapFollowsSetters()
{
    TThemeSupport theme;
    // A default-constructed map supplies the stock colours to compare the untouched entries with.
    const TMenuColorMap stock;
    theme.loadfromfile(ThemeFile("MenuDropDownBottomColor=$00112233\nMenuDropDownTopColor=$00445566\n"
                                 "MenuSelectedFrameColor=clRed\nMenuTopSelectedColor=clLime\n"
                                 "ToolbarsSeparatorHighlightColor=clYellow\n"));
    QCOMPARE(theme.menucolormap.MenuColor, TColor(0x00112233));
    QCOMPARE(theme.menucolormap.BtnFrameColor, TColor(clRed));
    QCOMPARE(theme.menucolormap.BtnSelectedColor, TColor(clLime));
    QCOMPARE(theme.menucolormap.HighlightColor, TColor(clYellow));
    // MenuDropDownTopColor feeds no map entry.
    QCOMPARE(theme.MenuDropDownTopColor(), TColor(0x00445566));
    // None of the five keys loaded above may disturb these two entries.
    QCOMPARE(theme.menucolormap.Color, stock.Color);
    QCOMPARE(theme.menucolormap.SelectedColor, stock.SelectedColor);
}

void tst_theme::laterEntriesWinInTheMap()
{
    // Keys apply in alphabetical order whatever their order in the file:
    // MenuTopColor (the map's base colour) comes after the others.
    TThemeSupport theme;
    theme.loadfromfile(ThemeFile("MenuTopColor=$00010203\nMenuItemFontColor=$00040506\n"));
    QCOMPARE(theme.menucolormap.Color, TColor(0x00010203));
    // MenuItemFontColor sorts before MenuTopColor although the file lists it second, so it is
    // applied first. Its map entry has to survive the base colour being set afterwards.
    QCOMPARE(theme.menucolormap.FontColor, TColor(0x00040506));
}

void tst_theme::missingFileChangesNothing()
{
    TThemeSupport theme;
    theme.loadfromfile(testsupport::sandboxDir() + "/home/none.theme");
    QCOMPARE(theme.ActionBarStyle(), QStringLiteral("Orb2010"));
}

void tst_theme::assetsBelowInstallRoot()
{
    QCOMPARE(ThemeFileName(), GetInstallRoot() + "/themes/vs2010.theme");
    // The assets folder is the theme file's path without its .theme suffix, so it moves along with
    // the file.
    QCOMPARE(ThemeAssetsFolder(), GetInstallRoot() + "/themes/vs2010");
    QCOMPARE(ThemedActionsFolder(), GetInstallRoot() + "/themes/vs2010/actions");
    QCOMPARE(ThemeAssetFile("bitmaps/foldingicon.bmp"), GetInstallRoot() + "/themes/vs2010/bitmaps/foldingicon.bmp");
    // A run with another theme file finds its assets beside that file.
    SetThemeFileName(testsupport::sandboxDir() + "/home/themes/blue.theme");
    // Runs even when a comparison below fails and returns early. Without it the sandbox path would
    // stay in force for later tests such as shippedThemeReadsCleanly, which loads ThemeFileName().
    auto restore = qScopeGuard([] { SetThemeFileName(QString()); });
    QCOMPARE(ThemeAssetsFolder(), testsupport::sandboxDir() + "/home/themes/blue");
}

void tst_theme::shippedThemeReadsCleanly()
{
    // The installed theme file sets every key with a value the IDE reads.
    QVERIFY(QFileInfo::exists(ThemeFileName()));
    // Static because a message handler is a plain function pointer: the lambda may not capture,
    // yet it can reach a static local.
    static QStringList warnings;
    warnings.clear();
    QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext &, const QString &message) {
            if (type >= QtWarningMsg)
                warnings << message;
        });
    TThemeSupport theme;
    theme.loadfromfile(ThemeFileName());
    // Put back before the first comparison, because a failing QCOMPARE returns at once and would
    // leave the collecting handler installed.
    qInstallMessageHandler(previous);
    QCOMPARE(warnings, QStringList());
    QCOMPARE(theme.ActionBarStyle(), QStringLiteral("VS2010"));
    QVERIFY(theme.MenuItemsDrawRoundRect());
    // Stock is 0 for this colour, as emptySectionIsAllStock checks, so a non-zero value shows that
    // the file really set it.
    QVERIFY(theme.AppWorkSpace() != 0);
    QVERIFY(theme.DockWindowsInactiveTitleBackground() != 0);
}

void tst_theme::titlesFromTheTheme()
{
    TIDEIntf hub;
    hub.SetProductName(QStringLiteral("Corvane"));
    QCOMPARE(hub.Title(), QStringLiteral("Corvane"));
    TThemeSupport theme;
    ThemeSupport = &theme;
    // ThemeSupport is a global pointing at a local object. The guard is declared after the theme
    // and so is destroyed before it, which means the pointer is cleared while the theme still
    // exists, on early returns too.
    auto restore = qScopeGuard([] { ThemeSupport = nullptr; });
    // A theme without a product name keeps the IDE's own.
    hub.UpdateTitle();
    QCOMPARE(hub.Title(), QStringLiteral("Corvane"));
    theme.SetProductName(QStringLiteral("Corvane Blue"));
    // The test calls UpdateTitle after each change of theme data; here the theme's name takes
    // precedence over the one given to SetProductName on the hub.
    hub.UpdateTitle();
    QCOMPARE(hub.Title(), QStringLiteral("Corvane Blue"));
}

TESSALY_TEST(tst_theme)
#include "tst_theme.moc"
