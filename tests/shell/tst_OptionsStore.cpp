// The options store: registered categories and defaults, loading, saving and
// the text conventions of the stored values.

#include "tests/common/TestSupport.h"

#include "platform/Registry.h"
#include "services/uConfigurationOptions.h"
#include "services/uRegisteredOptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>
#include <memory>

namespace {

// The path starts and ends with a backslash, so the helpers below append a category name directly:
// "Display" becomes the key ending in 4.0\Display. categoriesInRegistrationOrder compares this
// text with the store's own registrykey, so both must agree down to the last separator.
const char *const storeKey = "\\Software\\Maravel\\Corvane\\4.0\\";

// One row of the expected table. The position is kept beside the category name because "Formatter"
// is registered twice, as 9 and 10, and a name alone could not tell which of the two holds an
// option.
struct Registered
{
    int position;  // 1-based place of the category in registration order
    const char *category;
    const char *name;
    const char *text;  // nullptr: computed (the PHP folder)
};

// Every registered option of a fresh start, in registration order.
const Registered registeredOptions[] = {
        {1, "Extensions", "Extensions", ".bat|.cfg|.config|.css|.html|.idl|.inc|.ini|.log|.php|.rc|.txt|.xml|.xsd|.xslt"},
        {2, "Object Inspector", "Setting", "1"},
        {2, "Object Inspector", "Color", "clWindow"},
        {2, "Object Inspector", "cCategories", "$00400080"},
        {2, "Object Inspector", "cEditBackGround", "clWindow"},
        {2, "Object Inspector", "cEditValue", "clWindowText"},
        {2, "Object Inspector", "cGutter", "clCream"},
        {2, "Object Inspector", "cGutterBnd", "clGray"},
        {2, "Object Inspector", "cHighLight", "$00E0E0E0"},
        {2, "Object Inspector", "cHighLightText", "clBlack"},
        {2, "Object Inspector", "cInstanceListClass", "clGrayText"},
        {2, "Object Inspector", "cInstanceListName", "clWindowText"},
        {2, "Object Inspector", "cPropName", "clBtnText"},
        {2, "Object Inspector", "cDefValues", "clNavy"},
        {2, "Object Inspector", "cPropReadOnly", "clGrayText"},
        {2, "Object Inspector", "cPropReference", "clMaroon"},
        {2, "Object Inspector", "cSubProperty", "clGreen"},
        {2, "Object Inspector", "cPropValue", "clNavy"},
        {2, "Object Inspector", "bShowInstanceList", "1"},
        {2, "Object Inspector", "bShowClassNameInInstanceList", "1"},
        {2, "Object Inspector", "bShowStatusBar", "1"},
        {2, "Object Inspector", "bRenderBackgroundGrid", "0"},
        {2, "Object Inspector", "bShowReadOnlyProperties", "1"},
        {2, "Object Inspector", "bBoldNonDefaultValues", "1"},
        {2, "Object Inspector", "bShowGutter", "1"},
        {2, "Object Inspector", "bExpandInline", "1"},
        {2, "Object Inspector", "bShowOnEventsPage", "1"},
        {3, "Tool Palette", "ButtonSize", "0"},
        {3, "Tool Palette", "ShowButtonCaptions", "1"},
        {3, "Tool Palette", "VerticalFlowLayout", "1"},
        {3, "Tool Palette", "VerticalCategoryCaptions", "0"},
        {3, "Tool Palette", "BoldCaptions", "1"},
        {3, "Tool Palette", "CaptionOnlyBorder", "1"},
        {3, "Tool Palette", "UsePlusMinusIcons", "1"},
        {3, "Tool Palette", "AutoCollapseCategories", "1"},
        {3, "Tool Palette", "ShowButtonHints", "1"},
        {3, "Tool Palette", "PersistentSearchFilter", "0"},
        {3, "Tool Palette", "AlwaysShowDesignerItems", "0"},
        {3, "Tool Palette", "ShowPaletteWizards", "1"},
        {3, "Tool Palette", "LockPaletteReordering", "0"},
        {4, "Tool Palette Colors", "Scheme", "1"},
        {4, "Tool Palette Colors", "RandomIndex", "-1"},
        {4, "Tool Palette Colors", "CategoryBaseColor", "$00D6D6D6"},
        {4, "Tool Palette Colors", "CategoryTextColor", "clBtnText"},
        {4, "Tool Palette Colors", "CategoryGradientColor", "clBtnFace"},
        {4, "Tool Palette Colors", "CategoryGradientVertical", "1"},
        {4, "Tool Palette Colors", "ButtonNormalColor", "clNone"},
        {4, "Tool Palette Colors", "ButtonSelectedColor", "$00EFBEC6"},
        {4, "Tool Palette Colors", "ButtonHotColor", "$00EFD3C6"},
        {4, "Tool Palette Colors", "BackgroundColor", "clBtnFace"},
        {4, "Tool Palette Colors", "GradientColor", "$00F2F8F9"},
        {4, "Tool Palette Colors", "GradientVertical", "0"},
        {5, "Form Designer", "DisplayGrid", "1"},
        {5, "Form Designer", "ShowTagEditor", "1"},
        {5, "Form Designer", "GuideLines", "1"},
        {5, "Form Designer", "SnapToGrid", "1"},
        {5, "Form Designer", "SnapX", "8"},
        {5, "Form Designer", "SnapY", "8"},
        {5, "Form Designer", "ComponentCaptions", "1"},
        {5, "Form Designer", "ShowHints", "1"},
        {5, "Form Designer", "ExtendedHints", "1"},
        {6, "Web Server", "PHP Directory", nullptr},
        {6, "Web Server", "Port", "3571"},
        {6, "Web Server", "DebuggerPort", "9000"},
        {6, "Web Server", "WatchLevel", "1"},
        {6, "Web Server", "DebugYarrow", "0"},
        {6, "Web Server", "ConvertUTF", "0"},
        {6, "Web Server", "ConvertEncoding", "0"},
        {7, "PHP Charset", "OutputCharset", "utf-8"},
        {7, "PHP Charset", "mboptionsenabled", "0"},
        {7, "PHP Charset", "mbstring.language", "\"neutral\""},
        {7, "PHP Charset", "mbstring.detect_order", "NULL"},
        {7, "PHP Charset", "mbstring.http_input", "\"pass\""},
        {7, "PHP Charset", "mbstring.http_output", "\"pass\""},
        {7, "PHP Charset", "mbstring.internal_encoding", "NULL"},
        {7, "PHP Charset", "mbstring.script_encoding", "NULL"},
        {7, "PHP Charset", "mbstring.substitute_character", "NULL"},
        {7, "PHP Charset", "mbstring.func_overload", "\"0\""},
        {7, "PHP Charset", "mbstring.encoding_translation", "\"0\""},
        {7, "PHP Charset", "mbstring.strict_detection", "\"0\""},
        {8, "Browsers", "Browsers", ""},
        {8, "Browsers", "SelectedBrowser", ""},
        {9, "Formatter", "codefExtraOnOpenBrace", "0"},
        {9, "Formatter", "codefExtraOnSwitch", "0"},
        {9, "Formatter", "codefRemoveDoubleLines", "0"},
        {9, "Formatter", "codefIndentBrace", "0"},
        {9, "Formatter", "codefBreakSingleIfElse", "1"},
        {9, "Formatter", "codefOpenBraceMode", "0"},
        {9, "Formatter", "codefIndentComments", "0"},
        {9, "Formatter", "codefCommentsPos", "81"},
        {9, "Formatter", "codefInitSpacing", "0"},
        {9, "Formatter", "codefBreakSingleLineFuncs", "0"},
        {9, "Formatter", "codefBreakCloseBrace", "0"},
        {10, "Formatter", "codefAssignmentSpacing", "3"},
        {10, "Formatter", "codefComparisonSpacing", "3"},
        {10, "Formatter", "codefLogicalSpacing", "3"},
        {10, "Formatter", "codefBitwiseSpacing", "3"},
        {10, "Formatter", "codefMathOpSpacing", "3"},
        {10, "Formatter", "codefAutoIncSpacing", "3"},
        {10, "Formatter", "codefSemicolonSpacing", "0"},
        {10, "Formatter", "codefColonSpacing", "2"},
        {10, "Formatter", "codefCommaSpacing", "2"},
        {10, "Formatter", "codefOpenparSpacing", "0"},
        {10, "Formatter", "codefCloseparSpacing", "0"},
        {10, "Formatter", "codefOpenBraSpacing", "0"},
        {10, "Formatter", "codefCloseBraSpacing", "0"},
        {11, "Repository", "ViewStyle", "0"},
        {11, "Repository", "SortColumn", "0"},
        {11, "Repository", "Category", ""},
        {11, "Repository", "Item", ""},
        {12, "Environment Options", "SaveDesktopFiles", "1"},
        {12, "Environment Options", "MinimizeOnRun", "0"},
        {12, "Environment Options", "ActiveLanguage", ""},
        {13, "Editor Options", "UTF8", "0"},
        {13, "Editor Options", "TextEncoding", "0"},
        {13, "Editor Options", "TextFormat", "0"},
        {13, "Editor Options", "CharacterSet", "0"},
        {13, "Editor Options", "OverwriteMode", "0"},
        {13, "Editor Options", "GroupUndo", "1"},
        {13, "Editor Options", "ScrollPastLine", "0"},
        {13, "Editor Options", "DoubleClickLine", "0"},
        {13, "Editor Options", "UndoAfterSave", "1"},
        {13, "Editor Options", "PersistentBlocks", "0"},
        {13, "Editor Options", "OverwriteBlocks", "1"},
        {13, "Editor Options", "SpeedSetting", "Default keymapping"},
        {13, "Editor Options", "UndoLimit", "32767"},
        {14, "Code Explorer", "Disabled", "0"},
        {14, "Code Explorer", "DeclSyntax", "1"},
        {14, "Code Explorer", "Sorting", "1"},
        {14, "Code Explorer", "ecFields", "1"},
        {14, "Code Explorer", "ecMethods", "1"},
        {14, "Code Explorer", "ecClasses", "1"},
        {14, "Code Explorer", "ecInterfaces", "1"},
        {14, "Code Explorer", "ecProcedures", "1"},
        {14, "Code Explorer", "ecVarConstants", "1"},
        {14, "Code Explorer", "ecUses", "1"},
        {14, "Code Explorer", "Folding", "0"},
        {15, "Source Options", "Sets", ""},
        {15, "Source Options", "tabstophistory", ""},
        {15, "Source Options", "blockindenthistory", ""},
        {16, "Color", "Scheme", "0"},
        {17, "Display", "VisibleRightMargin", "1"},
        {17, "Display", "VisibleGutter", "1"},
        {17, "Display", "ShowLineNumbers", "1"},
        {17, "Display", "NumberAllLines", "0"},
        {17, "Display", "RightMargin", "80"},
        {17, "Display", "GutterWidth", "20"},
        {18, "Code Insight", "CodeCompletion", "1"},
        {18, "Code Insight", "CodeCompleteWidth", "300"},
        {18, "Code Insight", "CodeCompleteHeight", "100"},
        {18, "Code Insight", "TemplateWidth", "300"},
        {18, "Code Insight", "TemplateHeight", "100"},
        {18, "Code Insight", "CodeParameters", "1"},
        {18, "Code Insight", "ErrorInsight", "1"},
        {18, "Code Insight", "SymbolInsight", "1"},
        {18, "Code Insight", "ExpressionEvaluation", "1"},
        {18, "Code Insight", "AutoParent", "1"},
        {18, "Code Insight", "CodeTemplateCompletion", "1"},
        {18, "Code Insight", "CodeBrowser", "1"},
        {18, "Code Insight", "Delay", "0"},
        {19, "Reopen", "MaxProjects", "10"},
        {19, "Reopen", "MaxFiles", "26"},
        {19, "Reopen", "Files", ""},
        {19, "Reopen", "Projects", ""},
        {20, "NewMenu", "DefaultApplication", ""},
        {20, "NewMenu", "Items", "Package|Unit|Vorn Application|Form|Separator"},
        {21, "Desktop", "Current", "Default Layout"},
        {21, "Desktop", "Debug", "Debug Layout"},
};

// Computes the expected text for the one table row whose text is nullptr. It has to be a function,
// because applicationDirPath needs a running application object and the static table is
// initialised before one exists. filePath only joins the two parts, so the folder itself need not
// be there.
QString phpDirectory()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("php"));
}

// Makes a store that is separate from the singleton used by freeFunctions. Registration alone puts
// the default texts in memory; stored values come in only when a test calls loadfromregistry, so a
// test can set values between the two steps.
std::unique_ptr<TOptionsManager> newStore()
{
    auto store = std::make_unique<TOptionsManager>();
    RegisterOptionCategories(store.get());
    return store;
}

// Reads the settings tree without going through a store, so a check of saving does not depend on
// loading being right. The two marker texts keep a missing key and a missing or non-string value
// apart from an empty string that really was stored.
QString storedText(const QString &category, const QString &name)
{
    TRegistry reg;
    if (!reg.OpenKeyReadOnly(QString::fromLatin1(storeKey) + category))
        return QStringLiteral("<no key>");
    // The type is checked first, so a number stored under the name is reported as "<no string
    // value>" and not turned into text.
    if (reg.GetDataType(name) != TRegistry::ValueType::String)
        return QStringLiteral("<no string value>");
    return reg.ReadString(name);
}

// Puts a value into the tree as if an earlier run had left it there; tests call it before they
// load a store. It returns void because QVERIFY leaves the function without a value when a check
// fails.
void writeStored(const QString &category, const QString &name, const QString &text)
{
    TRegistry reg;
    // The second argument lets the key be created, which is needed because init has just removed
    // the whole tree.
    QVERIFY(reg.OpenKey(QString::fromLatin1(storeKey) + category, true));
    QVERIFY(reg.WriteString(name, text));
}

}  // namespace

// Tests of the store against the settings tree. Qt Test runs the private slots as tests, calls
// init before each of them and before each data row, and takes the rows of a test from the slot of
// the same name ending in _data. Except for freeFunctions, the tests build their own stores with
// newStore, so values carry over between two stores only through the tree.
class tst_OptionsStore : public QObject
{
    Q_OBJECT

private slots:
    // Empties the tree before each test. Without it, the Display values saved by
    // savedValuesReadBackByNewStore would remain, and missingValuesKeepTheirText would load the
    // stored GutterWidth "20" over the 33 it expects to keep.
    void init()
    {
        TRegistry reg;
        reg.DeleteKey(QStringLiteral("\\Software"));
    }

    // Fixes the order of the categories, on which the position numbers of the table rest: "Web
    // Server" is sixth here and has position 6 there. A category that is added, removed or moved
    // changes both lists. "Formatter" stands twice on purpose.
    void categoriesInRegistrationOrder()
    {
        auto store = newStore();
        const QStringList expected = {
            "Extensions", "Object Inspector", "Tool Palette", "Tool Palette Colors",
            "Form Designer", "Web Server", "PHP Charset", "Browsers", "Formatter",
            "Formatter", "Repository", "Environment Options", "Editor Options",
            "Code Explorer", "Source Options", "Color", "Display", "Code Insight",
            "Reopen", "NewMenu", "Desktop"};
        QStringList actual;
        for (TOptionValues *values : store->optionlist) {
            actual << values->categoryname;
            QCOMPARE(values->manager, store.get());
        }
        QCOMPARE(actual, expected);
        // If the store used another key, storedText and writeStored would look in the wrong place,
        // and the tests built on them would fail for a misleading reason.
        QCOMPARE(store->registrykey, QString::fromLatin1(storeKey));
    }

    // Makes one row per table entry, titled "category/name". The titles stay distinct even for the
    // two Formatter categories, because they share no option name.
    void freshStartDefaults_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        for (const Registered &r : registeredOptions) {
            // The pointer is tested, not the text: an entry with "" expects an empty default, and
            // only nullptr stands for the computed folder.
            const QString text = r.text ? QString::fromUtf8(r.text) : phpDirectory();
            QTest::addRow("%s/%s", r.category, r.name) << r.position << QString::fromLatin1(r.name) << text;
        }
    }

    // The registered default of each name after a load from an empty tree.
    void freshStartDefaults()
    {
        QFETCH(int, position);
        QFETCH(QString, name);
        QFETCH(QString, text);

        auto store = newStore();
        store->loadfromregistry();
        // The category is taken by position, not by name: position 10 is index 9, the second
        // Formatter, while a search for "Formatter" would give the first. The load before it found
        // nothing stored, so this also shows that a load from an empty tree does not blank the
        // defaults.
        QCOMPARE(store->optionlist.at(position - 1)->getStringValue(name), text);
    }

    // After the first save every registered name is a string value of its
    // category's key, and a new store reads every default back.
    void firstSaveWritesEveryName()
    {
        // The first store does the saving and a second one the reading, so the texts must pass
        // through the tree. As a new store has the same defaults anyway, it is the storedText
        // check in the loop that proves the writing; the other check shows that reading leaves
        // quoted, empty and multi-part texts unchanged.
        auto store = newStore();
        store->loadfromregistry();
        store->savetoregistry();
        auto again = newStore();
        again->loadfromregistry();
        for (const Registered &r : registeredOptions) {
            const QString name = QString::fromLatin1(r.name);
            const QString text = r.text ? QString::fromUtf8(r.text) : phpDirectory();
            // All options are checked in one loop and not as data rows, so the message has to name
            // the failing option.
            const QString where = QStringLiteral("%1/%2").arg(QString::fromLatin1(r.category), name);
            // An empty default has to be written as well: for "Browsers" storedText must give "",
            // not "<no string value>".
            QVERIFY2(storedText(QString::fromLatin1(r.category), name) == text, qPrintable(where));
            QVERIFY2(again->optionlist.at(r.position - 1)->getStringValue(name) == text, qPrintable(where));
        }
    }

    // No category holds a name the table lacks, and each name appears once.
    void registeredNamesAreExactlyTheTable()
    {
        // Sorts the table rows into one list per category and compares these with the store.
        // freshStartDefaults would not notice an extra option in the store; this test does.
        auto store = newStore();
        // One empty list per category, so a category without a table row is expected to have no
        // names. Each position in the table must lie between 1 and the number of categories.
        QList<QStringList> expected(store->optionlist.size());
        for (const Registered &r : registeredOptions)
            expected[r.position - 1] << QString::fromLatin1(r.name);
        for (int i = 0; i < store->optionlist.size(); ++i) {
            // Lists are compared in order, so the rows of a category must follow the order in
            // which its options are registered.
            QCOMPARE(store->optionlist.at(i)->names, expected.at(i));
            // names and values run in parallel, one text for each name, so their sizes must match.
            QCOMPARE(store->optionlist.at(i)->values.size(), expected.at(i).size());
        }
    }

    // Changes options of three kinds, saves them and reads them with a second store. The first
    // store never loads, so what it saves is its defaults plus the changes made here.
    void savedValuesReadBackByNewStore()
    {
        auto store = newStore();
        TOptionValues *display = store->getoptionvalues(QStringLiteral("Display"));
        // Numbers and booleans are kept as text: 120 is saved as "120" and false as "0", which is
        // what the second store has to return.
        display->addValue(QStringLiteral("RightMargin"), 120);
        display->addValue(QStringLiteral("ShowLineNumbers"), false);
        // The category is registered as "Reopen"; the lower-case name shows that categories are
        // found without regard to case. The value holds two paths separated by a line break, which
        // has to survive as one stored string.
        store->getoptionvalues(QStringLiteral("reopen"))
            ->addValue(QStringLiteral("Files"), QStringLiteral("/p/a.php\r\n/p/b.php"));
        store->getoptionvalues(QStringLiteral("Web Server"))->addValue(QStringLiteral("Port"), QStringLiteral("8080"));
        store->savetoregistry();

        auto second = newStore();
        second->loadfromregistry();
        QCOMPARE(second->getoptionvalues(QStringLiteral("Display"))->getStringValue(QStringLiteral("RightMargin")),
                 QStringLiteral("120"));
        // Option names ignore case too: this one was set as "ShowLineNumbers".
        QCOMPARE(second->getoptionvalues(QStringLiteral("Display"))->getStringValue(QStringLiteral("showlinenumbers")),
                 QStringLiteral("0"));
        QCOMPARE(second->getoptionvalues(QStringLiteral("Reopen"))->getStringValue(QStringLiteral("Files")),
                 QStringLiteral("/p/a.php\r\n/p/b.php"));
        QCOMPARE(second->getoptionvalues(QStringLiteral("Web Server"))->getStringValue(QStringLiteral("Port")),
                 QStringLiteral("8080"));
        // Untouched names keep their defaults.
        QCOMPARE(second->getoptionvalues(QStringLiteral("Display"))->getStringValue(QStringLiteral("GutterWidth")),
                 QStringLiteral("20"));

        // Saving again writes the same values; nothing disappears.
        second->savetoregistry();
        second->savetoregistry();
        QCOMPARE(storedText(QStringLiteral("Display"), QStringLiteral("RightMargin")), QStringLiteral("120"));
        QCOMPARE(storedText(QStringLiteral("Reopen"), QStringLiteral("Files")), QStringLiteral("/p/a.php\r\n/p/b.php"));
    }

    // A load replaces only the texts it finds in the tree. For the other names it keeps what is in
    // memory, which need not be the default: GutterWidth stays 33 and does not go back to 20.
    void missingValuesKeepTheirText()
    {
        // This creates the Display key with a single value in it, so the load meets an existing
        // key that lacks GutterWidth, a different case from the missing key of a fresh start.
        writeStored(QStringLiteral("Display"), QStringLiteral("RightMargin"), QStringLiteral("100"));
        auto store = newStore();
        TOptionValues *display = store->getoptionvalues(QStringLiteral("Display"));
        display->addValue(QStringLiteral("GutterWidth"), 33);  // set before the load
        store->loadfromregistry();
        QCOMPARE(display->getStringValue(QStringLiteral("RightMargin")), QStringLiteral("100"));
        QCOMPARE(display->getStringValue(QStringLiteral("GutterWidth")), QStringLiteral("33"));
    }

    // The tree may hold values and whole keys that the store does not know. A load must not take
    // them in, and a save must not remove them.
    void unregisteredValuesNeitherReadNorDeleted()
    {
        writeStored(QStringLiteral("Display"), QStringLiteral("LeftOverFromOlderVersion"), QStringLiteral("x"));
        writeStored(QStringLiteral("Nobody Registers This"), QStringLiteral("Value"), QStringLiteral("y"));

        auto store = newStore();
        store->loadfromregistry();
        TOptionValues *display = store->getoptionvalues(QStringLiteral("Display"));
        // The list of names is checked as well, because getStringValue gives an empty text both
        // for an unknown name and for a registered one whose text is empty.
        QVERIFY(!display->names.contains(QStringLiteral("LeftOverFromOlderVersion"), Qt::CaseInsensitive));
        QCOMPARE(display->getStringValue(QStringLiteral("LeftOverFromOlderVersion")), QString());
        // A category that was not registered is answered with a null pointer, even though a key of
        // that name exists in the tree.
        QVERIFY(!store->getoptionvalues(QStringLiteral("Nobody Registers This")));

        // The save writes into the existing Display key. If it cleared the key first, the "x"
        // stored above would be gone at the next check.
        store->savetoregistry();
        QCOMPARE(storedText(QStringLiteral("Display"), QStringLiteral("LeftOverFromOlderVersion")), QStringLiteral("x"));
        QCOMPARE(storedText(QStringLiteral("Nobody Registers This"), QStringLiteral("Value")), QStringLiteral("y"));
    }

    // A name written without registration is saved, but a new store that
    // does not register it does not read it back.
    void unregisteredNameIsSavedButNotLoaded()
    {
        auto store = newStore();
        // addValue appends a name the category does not have yet, so from here on the save covers
        // "Extra" like any registered option.
        store->getoptionvalues(QStringLiteral("Desktop"))->addValue(QStringLiteral("Extra"), QStringLiteral("e"));
        store->savetoregistry();
        QCOMPARE(storedText(QStringLiteral("Desktop"), QStringLiteral("Extra")), QStringLiteral("e"));

        auto second = newStore();
        second->loadfromregistry();
        QCOMPARE(second->getoptionvalues(QStringLiteral("Desktop"))->getStringValue(QStringLiteral("Extra")), QString());

        // Registered before the load, it is read.
        auto third = newStore();
        // The empty text is only a placeholder: adding the name makes the load look for it, and
        // the stored "e" then replaces the placeholder.
        third->getoptionvalues(QStringLiteral("Desktop"))->addValue(QStringLiteral("Extra"), QString());
        third->loadfromregistry();
        QCOMPARE(third->getoptionvalues(QStringLiteral("Desktop"))->getStringValue(QStringLiteral("Extra")),
                 QStringLiteral("e"));
    }

    // Two categories bear the same name and store into the same key, but each has its own set of
    // options. The test shows that they neither mix their names nor remove each other's stored
    // values.
    void formatterIsRegisteredTwice()
    {
        auto store = newStore();
        TOptionValues *flags = FormatterFlagsOptionValues(store.get());
        TOptionValues *spacing = FormatterSpacingOptionValues(store.get());
        // Rules out null before the pointers are used, and makes sure the two functions do not
        // return the same category.
        QVERIFY(flags && spacing && flags != spacing);
        // A search by name stops at the first match, the flags. The spacing category has to be
        // reached through FormatterSpacingOptionValues or by its place in optionlist.
        QCOMPARE(store->getoptionvalues(QStringLiteral("formatter")), flags);
        QCOMPARE(flags->getStringValue(QStringLiteral("codefCommentsPos")), QStringLiteral("81"));
        QCOMPARE(flags->getStringValue(QStringLiteral("codefColonSpacing")), QString());
        QCOMPARE(spacing->getStringValue(QStringLiteral("codefColonSpacing")), QStringLiteral("2"));
        QCOMPARE(flags->keyPath(), spacing->keyPath());

        flags->addValue(QStringLiteral("codefCommentsPos"), 100);
        spacing->addValue(QStringLiteral("codefColonSpacing"), 1);
        store->savetoregistry();
        // Both values must be present after one save. If saving a category emptied its key first,
        // the category saved later would wipe out the value of the other.
        QCOMPARE(storedText(QStringLiteral("Formatter"), QStringLiteral("codefCommentsPos")), QStringLiteral("100"));
        QCOMPARE(storedText(QStringLiteral("Formatter"), QStringLiteral("codefColonSpacing")), QStringLiteral("1"));

        auto second = newStore();
        second->loadfromregistry();
        QCOMPARE(FormatterFlagsOptionValues(second.get())->getStringValue(QStringLiteral("codefCommentsPos")),
                 QStringLiteral("100"));
        QCOMPARE(FormatterSpacingOptionValues(second.get())->getStringValue(QStringLiteral("codefColonSpacing")),
                 QStringLiteral("1"));
        // Each category reads only its own names from the shared key.
        QVERIFY(!FormatterFlagsOptionValues(second.get())->names.contains(QStringLiteral("codefColonSpacing")));
        QVERIFY(!FormatterSpacingOptionValues(second.get())->names.contains(QStringLiteral("codefCommentsPos")));
    }

    // Only the exact text "1" counts as true. The rows hold texts that a looser reading would
    // accept, such as "True" in either spelling.
    void booleanTexts_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("expected");
        QTest::newRow("1") << "1" << true;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("True") << "True" << false;
        QTest::newRow("true") << "true" << false;
        // This row and the next have the numeric value 1, so they would be true if the text were
        // trimmed or converted to a number before the comparison.
        QTest::newRow("blank 1") << " 1" << false;
        QTest::newRow("01") << "01" << false;
        QTest::newRow("empty") << "" << false;
    }

    // Stores each text directly, loads it and reads it in both forms. MinimizeOnRun is registered
    // as "0", so the row "1" can pass only if the load really took the stored text.
    void booleanTexts()
    {
        QFETCH(QString, stored);
        QFETCH(bool, expected);
        writeStored(QStringLiteral("Environment Options"), QStringLiteral("MinimizeOnRun"), stored);
        auto store = newStore();
        store->loadfromregistry();
        TOptionValues *env = store->getoptionvalues(QStringLiteral("Environment Options"));
        // The load does not tidy the text: "True" stays "True" and "01" stays "01", although both
        // read as false.
        QCOMPARE(env->getStringValue(QStringLiteral("MinimizeOnRun")), stored);
        QCOMPARE(env->getBooleanValue(QStringLiteral("MinimizeOnRun")), expected);
        QCOMPARE(env->getBooleanValue(QStringLiteral("NoSuchName")), false);
    }

    // Shows how addValue turns its argument types into text, using a category made just for this
    // test, so that the lists hold nothing but the entries added here.
    void valueForms()
    {
        auto store = newStore();
        TOptionValues *values = store->newoptionvalues(QStringLiteral("Scratch"));
        values->addValue(QStringLiteral("i"), 1);
        values->addValue(QStringLiteral("n"), -1);
        values->addValue(QStringLiteral("b"), true);
        values->addValue(QStringLiteral("f"), false);
        values->addValue(QStringLiteral("s"), QStringLiteral("text"));
        // Booleans become "1" and "0", not words. The order is that of the addValue calls.
        QCOMPARE(values->values, QStringList({"1", "-1", "1", "0", "text"}));
        // Replacing keeps the name's place and its first spelling.
        values->addValue(QStringLiteral("I"), 7);
        // "I" matched the existing "i", so there are still five names and only the first text
        // changed, from "1" to "7".
        QCOMPARE(values->names, QStringList({"i", "n", "b", "f", "s"}));
        QCOMPARE(values->getStringValue(QStringLiteral("i")), QStringLiteral("7"));
    }

    // The free functions work on the store singleton.
    void freeFunctions()
    {
        // The singleton lives on between tests, and init clears only the tree, not the store's
        // memory. That is why registration below is conditional and changed options are set back
        // afterwards.
        TOptionsManager *store = GetOptionsManager();
        QVERIFY(store);
        QCOMPARE(GetOptionsManager(), store);
        if (!store->getoptionvalues(QStringLiteral("Display")))
            RegisterOptionCategories();

        QCOMPARE(GetIntegerOption(QStringLiteral("Display"), QStringLiteral("RightMargin")), 80);
        QCOMPARE(GetBooleanOption(QStringLiteral("Display"), QStringLiteral("VisibleGutter")), true);
        QCOMPARE(GetStringOption(QStringLiteral("Desktop"), QStringLiteral("Current")), QStringLiteral("Default Layout"));
        // The minus sign is part of the stored text "-1" and has to survive the conversion.
        QCOMPARE(GetIntegerOption(QStringLiteral("Tool Palette Colors"), QStringLiteral("RandomIndex")), -1);

        SetStringOption(QStringLiteral("Display"), QStringLiteral("RightMargin"), QStringLiteral("wide"));
        // Text that is not a number reads as 0, not as the registered default of 80.
        QCOMPARE(GetIntegerOption(QStringLiteral("Display"), QStringLiteral("RightMargin")), 0);
        SetStringOption(QStringLiteral("Display"), QStringLiteral("RightMargin"), QStringLiteral("80"));

        // Unknown categories and names read as empty, 0 and false, and
        // writing to an unknown category changes nothing.
        QCOMPARE(GetStringOption(QStringLiteral("No Such Category"), QStringLiteral("x")), QString());
        QCOMPARE(GetIntegerOption(QStringLiteral("No Such Category"), QStringLiteral("x")), 0);
        QCOMPARE(GetBooleanOption(QStringLiteral("Display"), QStringLiteral("NoSuchName")), false);
        // The write is dropped silently; the next line makes sure it did not create the category.
        SetStringOption(QStringLiteral("No Such Category"), QStringLiteral("x"), QStringLiteral("1"));
        QVERIFY(!store->getoptionvalues(QStringLiteral("No Such Category")));

        // Nothing reaches the settings tree until the store is saved.
        SetStringOption(QStringLiteral("Desktop"), QStringLiteral("Current"), QStringLiteral("Mine"));
        // Registering and setting options changed memory only, and init removed the tree, so not
        // even the key of the category exists yet.
        QCOMPARE(storedText(QStringLiteral("Desktop"), QStringLiteral("Current")), QStringLiteral("<no key>"));
        store->savetoregistry();
        QCOMPARE(storedText(QStringLiteral("Desktop"), QStringLiteral("Current")), QStringLiteral("Mine"));
        // Restores the text in memory for later users of the singleton. The tree still holds
        // "Mine" until init runs again.
        SetStringOption(QStringLiteral("Desktop"), QStringLiteral("Current"), QStringLiteral("Default Layout"));
    }

    // A value another program stored as a number is read as its text; binary
    // data keeps the registered default.
    void nonStringValues()
    {
        {
            // The inner block ends the life of reg, so the key is no longer held open here when
            // the store loads.
            TRegistry reg;
            QVERIFY(reg.OpenKey(QString::fromLatin1(storeKey) + QStringLiteral("Display"), true));
            // Written as a number, not as a string; the load has to turn 132 into "132".
            QVERIFY(reg.WriteInteger(QStringLiteral("RightMargin"), 132));
            QVERIFY(reg.WriteBinaryData(QStringLiteral("GutterWidth"), QByteArray("\x01\x02", 2)));
        }
        auto store = newStore();
        store->loadfromregistry();
        TOptionValues *display = store->getoptionvalues(QStringLiteral("Display"));
        QCOMPARE(display->getStringValue(QStringLiteral("RightMargin")), QStringLiteral("132"));
        // The bytes have no text form, so the option keeps "20" and does not become empty.
        QCOMPARE(display->getStringValue(QStringLiteral("GutterWidth")), QStringLiteral("20"));
    }
};

// The .moc include that follows is needed because a class with Q_OBJECT is declared in this source
// file and not in a header.
TESSALY_TEST(tst_OptionsStore)
#include "tst_OptionsStore.moc"
