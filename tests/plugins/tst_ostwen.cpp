// The component library's property editors: the shipped packages loading
// from bin/plugins/ through the IDE's loader, the colour editors, the
// string list, value list (which refuses a key twice) and tree items
// editors, the items editors with
// their new items, pick lists and event handlers (the Rules editor's note
// on IsValid), path editors, the pictures an image list copies beside its
// page, and every written value read back by PHP's unserialize().

#include "plugins/ostwen/uColorPropertyEditor.h"
#include "plugins/ostwen/uOstwen.h"
#include "plugins/ostwen/uSamplePropertyEditor.h"
#include "plugins/dunmark/uWebColorFrm.h"
#include "plugins/ulmora/uArrayEditor.h"
#include "plugins/ulmora/uHTMLEdit.h"
#include "plugins/ulmora/uImgListEdit.h"
#include "plugins/ulmora/uPicEdit.h"
#include "plugins/ulmora/uTreeEdit.h"
#include "plugins/ulmora/ustredit.h"
#include "plugins/ulmora/uvaluelistedit.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "shell/hub/uHubLinks.h"
#include "tests/common/TestSupport.h"
#include "tests/php_personality/ClassInfoTestTarget.h"
#include "tests/php_personality/IdeFixture.h"
#include "tests/plugins/PluginTestSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace {

// Runs an editor on a value; while its dialog is open the action works it
// and ends it.
bool RunEditor(TOstraPropertyEditor &editor, const QString &value, QString &newValue,
               std::function<void(QWidget *)> action)
{
    // The action has to be in place before Execute, which does not return until the dialog has
    // ended. An action must therefore accept, reject or close the dialog, or the test would hang.
    OnNextModal(std::move(action));
    return editor.Execute(value, newValue);
}

void Accept(QWidget *dialog)
{
    // The cast to the base class makes accept() callable for dialogs that redeclare it as
    // protected, as QFileDialog does.
    static_cast<QDialog *>(dialog)->accept();
}

}  // namespace

// Qt Test runs the slots in the order they are declared, apart from init(), which it runs before
// each test function and each data row. The first three tests load the shipped packages through a
// whole IDE fixture; the others create an editor directly and work its dialog through RunEditor.
class tst_ostwen : public QObject
{
    Q_OBJECT

private slots:
    void shippedPackagesLoad();
    void shippedLibraryFindsItsEditors();
    void everyRegistrationReachesALibraryClass();
    void init();
    void colorEditors();
    void colorSquare();
    void stringList_data();
    void stringList();
    void valueListAndTreeItems();
    void valueListRefusesAKeyTwice();
    void gridColumnsNewColumn();
    void actionHandlerByDoubleClick();
    void rulesEditorSaysToCheckIsValid();
    void arrayItemsRoundTrip();
    void htmlCaption();
    void htmlCaptionUnchanged_data();
    void htmlCaptionUnchanged();
    void htmlCaptionSourceEdit();
    void pathEditors();
    void pictureKeepsValue();
    void imageListStoresServedPictures();
};

void tst_ostwen::shippedPackagesLoad()
{
    auto ide = std::make_unique<TIdeFixture>();
    // The fixture owns this object, so the pointer is good as long as ide lives.
    TPHPPersonality *php = ide->php;
    QCOMPARE(php->PluginFolder(), QDir(QStringLiteral(PLUGIN_DIR)).absolutePath());
    php->LoadPlugins();
    // Failed plug-ins are gathered in a list, which doubles as the message here.
    QVERIFY2(php->FPluginFailures.isEmpty(), qPrintable(php->FPluginFailures.join('\n')));
    const QStringList keys = php->FNativeEditors.ToStringList();
    for (const char *key : {"Control.Color", "CustomMemo.Lines", "DBGrid.Columns", "QToolBar.Items", "ZACL.Rules",
                            "ZFeedWriter.AuthorsFeed", "ZBarcode.FontPath"})
        QVERIFY2(keys.contains(QLatin1String(key)), key);
    // A class and property pair has a single entry, even where more than one editor is offered for
    // it.
    QCOMPARE(keys.count(QStringLiteral("Control.Color")), 1);
    // The total of 26 is checked again in everyRegistrationReachesALibraryClass(), so a new
    // registration means changing both places.
    QCOMPARE(keys.size(), 20 + 6);
    // Control.Color: the first registration, the editor without a drop-down.
    const int color = php->FNativeEditors.IndexOf(QStringLiteral("Control.Color"));
    // An editor class is known by the address of its class object, which is stored as a plain
    // pointer. The accessor must therefore return the same object at each call, or this comparison
    // and the ones in the next two tests would fail.
    QCOMPARE(php->FNativeEditors.Objects(color).value<void *>(), (void *)&ColorPropertyEditorClass());
    // Button is given its ancestors by hand, so the editor registered for Control can be found
    // through the parent without reading a library.
    TClassInfoTestTarget button(QStringLiteral("Button"), {QStringLiteral("Control"), QStringLiteral("Component")});
    // Both outputs start with values that are wrong on purpose. The empty text and style 0
    // expected below must have been written by the call.
    QString text = QStringLiteral("stale");
    int style = -1;
    php->GetNativePropertyEditor(&button, QStringLiteral("Color"), text, style);
    QCOMPARE(style, 0);
    QCOMPARE(text, QString());
}

namespace {

// A component of the shipped library: its ancestors come from the library.
class TLibraryComponent : public TClassInfoTestTarget
{
public:
    TLibraryComponent(TPHPPersonality *php, const QString &className)
        : TClassInfoTestTarget(className)
        , FUnit(php->ComponentUnit(className))
    {
        // The unit is stored before this call, so Requires() already answers with it if asked from
        // there. In a constructor body a virtual call reaches this class's override, but not that
        // of a class derived from it.
        php->LoadClassInfo(this);
    }
    QString Requires() const override { return FUnit; }

private:
    QString FUnit;
};

}  // namespace

// Every editor that a shipped package names is one the plug-ins registered,
// and the library's own classes reach theirs through their real ancestors.
void tst_ostwen::shippedLibraryFindsItsEditors()
{
    auto ide = std::make_unique<TIdeFixture>();
    TPHPPersonality *php = ide->php;
    php->LoadPlugins();
    php->RegisterPackages();
    QVERIFY2(php->FPluginFailures.isEmpty(), qPrintable(php->FPluginFailures.join('\n')));
    QVERIFY(php->FPackages.Count() >= 5);
    int named = 0;
    for (int i = 0; i < php->FPropertyInfo.Count(); ++i) {
        const auto list = TPHPPersonality::ValueList(php->FPropertyInfo, i);
        // The property info holds other kinds of entries too. One that names an editor is a list
        // of exactly two values with "editor" first; the rest, and entries without a list, are
        // passed over.
        if (!list || list->Count() != 2 || list->Names(0) != QLatin1String("editor"))
            continue;
        ++named;
        const QString entry = php->FPropertyInfo.Strings(i);
        QCOMPARE(list->Values(QStringLiteral("unitname")), QStringLiteral("native"));
        QVERIFY2(php->FEditorClasses.IndexOf(list->Values(QStringLiteral("editor"))) >= 0, qPrintable(entry));
    }
    // Without a lower bound the loop would also pass if it had found no entry that names an
    // editor.
    QVERIFY(named >= 8);

    // Each row gives a class, a property, the editor expected for it and the text its value shows.
    // "(array)" stands for values that hold an array, and the empty text means that the editor
    // supplies none.
    const struct
    {
        const char *ClassName;
        const char *Property;
        // Compared by address with what the lookup returns.
        const TOstraPropertyEditorClass *Editor;
        const char *Display;
    } rows[] = {
        {"Memo", "Lines", &StringListPropertyEditorClass(), "(array)"},
        {"ListBox", "Items", &ValueListPropertyEditorClass(), "(array)"},
        {"Label", "Caption", &HTMLPropertyEditorClass(), ""},
        {"Button", "Font.Color", &ColorPropertyEditorClass(), ""},
        {"Label", "Color", &ColorPropertyEditorClass(), ""},
        {"Page", "Color", &ColorPropertyEditorClass(), ""},
        {"Service", "Functions", &StringListPropertyEditorClass(), "(array)"},
        {"Service", "WSDL", &FilenamePropertyEditorClass(), ""},
        {"Image", "ImageSource", &ImagePropertyEditorClass(), ""},
        {"DBGrid", "Columns", &GridColumnsPropertyEditorClass(), "(array)"},
    };
    for (const auto &row : rows) {
        const QString what = QStringLiteral("%1.%2").arg(QLatin1String(row.ClassName), QLatin1String(row.Property));
        TLibraryComponent component(php, QLatin1String(row.ClassName));
        // The constructor has just loaded the class, so an error left here belongs to this row's
        // class.
        QVERIFY2(php->FScriptErrors.isEmpty(), qPrintable(what + QLatin1Char(' ') + php->FScriptErrors));
        // Page may have no ancestors at this point; the loop after this one still asks for its
        // CustomPage.
        QVERIFY2(!component.Parents().IsEmpty() || what.startsWith(QLatin1String("Page")), qPrintable(what));
        QVERIFY2(php->NativeEditorClass(&component, QLatin1String(row.Property)) == row.Editor, qPrintable(what));
        // The stale text matters for the rows that expect an empty one: they pass only if the call
        // clears it.
        QString text = QStringLiteral("stale");
        int style = -1;
        php->GetNativePropertyEditor(&component, QLatin1String(row.Property), text, style);
        QCOMPARE(text, QLatin1String(row.Display));
    }
    // The memo, the list box and the label stand on the classes the
    // plug-in's own registrations name.
    for (const auto &[className, ancestor] : {std::pair{"Memo", "CustomMemo"}, std::pair{"ListBox", "CustomListBox"},
                                              std::pair{"Label", "CustomLabel"}, std::pair{"Page", "CustomPage"}}) {
        TLibraryComponent component(php, QLatin1String(className));
        QVERIFY2(component.Parents().IndexOf(QLatin1String(ancestor)) >= 0, className);
    }
}

// Every editor the loaded plug-ins register (Ostwen's table and the other
// packages') reaches a class of the shipped library: the class itself or
// one of its ancestors carries the registration's class name, and the
// class publishes the property, so its row in the object inspector opens
// that editor. The library's classes are those its packages make known to
// the designer, read as the IDE reads them.
void tst_ostwen::everyRegistrationReachesALibraryClass()
{
    auto ide = std::make_unique<TIdeFixture>();
    TPHPPersonality *php = ide->php;
    php->LoadPlugins();
    php->RegisterPackages();
    QVERIFY2(php->FPluginFailures.isEmpty(), qPrintable(php->FPluginFailures.join('\n')));
    // The one registration no class of a library is meant to reach:
    // TestComponent is a class of the editor table's own tests, of no
    // component library.
    const QMap<QString, QString> leftOut = {
        {QStringLiteral("TestComponent.TestArray"), QStringLiteral("a class of the editor table's own tests")},
    };

    // What the search below needs of a class, kept as plain strings so that the component it was
    // read from can go.
    struct TClass
    {
        QString Name;
        QStringList Lineage;
        QStringList Properties;
    };
    QList<TClass> library;
    for (int i = 0; i < php->FComponentClasses.Count(); ++i) {
        const QString name = php->FComponentClasses.Names(i);
        TLibraryComponent component(php, name);
        QVERIFY2(php->FScriptErrors.isEmpty(), qPrintable(name + QLatin1Char(' ') + php->FScriptErrors));
        // The class is the first of its own lineage, so one contains() test covers a registration
        // for the class itself and one for an ancestor. For Memo the list starts with "Memo" and
        // further on holds "CustomMemo".
        TClass cls{name, {name}, {}};
        cls.Lineage += component.Parents().ToStringList();
        for (int j = 0; j < component.Properties().Count(); ++j)
            cls.Properties << component.Properties().Names(j);
        library << cls;
    }
    // An empty or half-read library would make the keys below look unreachable; this fails first
    // and points to the real cause.
    QVERIFY(library.size() >= 30);

    const QStringList keys = php->FNativeEditors.ToStringList();
    QCOMPARE(keys.size(), 26);
    QStringList unreached;
    int reached = 0;
    for (const QString &key : keys) {
        // The key is cut at its first dot and the rest stays whole, so a dotted property is kept:
        // "Control.Font.Color" would give "Control" and "Font.Color".
        const QString className = key.section(QLatin1Char('.'), 0, 0);
        const QString property = key.section(QLatin1Char('.'), 1);
        QString by;
        // The isEmpty() test keeps the first class that fits and ignores later ones.
        for (const TClass &cls : std::as_const(library))
            if (by.isEmpty() && cls.Lineage.contains(className) && cls.Properties.contains(property))
                by = cls.Name;
        if (leftOut.contains(key)) {
            // A key that is left out is checked the other way round. Once a library class reaches
            // it, the test fails and its entry in leftOut has to go.
            QVERIFY2(by.isEmpty(), qPrintable(key + QStringLiteral(" is left out but reached by ") + by));
            continue;
        }
        if (by.isEmpty()) {
            // Misses are collected and not failed at once, so that the message at the end names
            // them all.
            unreached << key;
            continue;
        }
        // The IDE's own lookup finds the registered editor for that class.
        TLibraryComponent component(php, by);
        const TOstraPropertyEditorClass *editor = php->NativeEditorClass(&component, property);
        // Matching names are not enough: the lookup must end at the object stored under this very
        // key. If it stopped at another registration with a different editor, the test would fail.
        QVERIFY2(editor && editor == static_cast<const TOstraPropertyEditorClass *>(
                                         php->FNativeEditors.Objects(php->FNativeEditors.IndexOf(key)).value<void *>()),
                 qPrintable(key + QStringLiteral(" through ") + by));
        ++reached;
    }
    QVERIFY2(unreached.isEmpty(), qPrintable(QStringLiteral("No class of the library reaches ") + unreached.join(u' ')));
    // With 26 keys and one left out, 25 must have passed the lookup.
    QCOMPARE(reached, keys.size() - int(leftOut.size()));
}

void tst_ostwen::init()
{
    InstallPluginServices();
}

void tst_ostwen::colorEditors()
{
    TColorPropertyEditor color;
    TSamplePropertyEditor sample;
    // Style 0 has no drop-down, while psValueList offers the values that getValues() fills in.
    // Both editors work on the same kind of value.
    QCOMPARE(color.getStyle(), 0);
    QCOMPARE(sample.getStyle(), psValueList);
    QStringList values;
    sample.getValues(values);
    QCOMPARE(values.size(), 141);
    QCOMPARE(values.first(), QStringLiteral("IndianRed"));
    // 16 is the width kept free beside the text for the colour square; colorSquare() draws into a
    // rectangle of that size.
    QCOMPARE(color.GetStatusWidth(QStringLiteral("x")), 16);

    // The picker opens at the value; with "Use Named Colors" the name comes back.
    QString result;
    // What the dialog shows is stored in variables and checked after it has closed. A failing
    // QVERIFY or QCOMPARE inside the action would return from the lambda alone and leave the
    // dialog open.
    int page = -1;
    bool checkBoxShown = false;
    QVERIFY(RunEditor(color, QStringLiteral("red"), result, [&](QWidget *w) {
        auto *picker = qobject_cast<dunmark::TWebColorFrm *>(w);
        page = picker->pcPages->currentIndex();
        // isVisible() has to be read while the dialog is open, since the parts of a closed dialog
        // count as hidden.
        checkBoxShown = picker->cbUseNamedColors->isVisible();
        picker->cbUseNamedColors->setChecked(true);
        picker->accept();
    }));
    QVERIFY(checkBoxShown);
    QCOMPARE(page, 0);
    // The value went in as "red" and comes back in the spelling of the colour table.
    QCOMPARE(result, QStringLiteral("Red"));
    QVERIFY(RunEditor(color, QStringLiteral("#336699"), result, [&](QWidget *w) {
        auto *picker = qobject_cast<dunmark::TWebColorFrm *>(w);
        // The box is set in both runs, so neither result depends on the state in which the picker
        // opens.
        picker->cbUseNamedColors->setChecked(false);
        picker->accept();
    }));
    QCOMPARE(result, QStringLiteral("#336699"));
    result = QStringLiteral("x");
    QVERIFY(!RunEditor(color, QStringLiteral("#336699"), result, [](QWidget *w) {
        static_cast<QDialog *>(w)->reject();
    }));
    // Cancel empties the result, although it held "x" and the value was "#336699". A caller must
    // look at the return value before using the text; the items editor, by contrast, leaves the
    // old value there.
    QCOMPARE(result, QString());
}

void tst_ostwen::colorSquare()
{
    TSamplePropertyEditor sample;
    QImage image(60, 16, QImage::Format_RGB32);
    // A grey ground tells pixels that were painted from those left alone.
    image.fill(Qt::gray);
    {
        // The painter lives in its own block because an image takes one active painter at a time;
        // the second one below could not begin while this one was alive.
        QPainter painter(&image);
        painter.setPen(Qt::blue);
        painter.setBrush(Qt::yellow);
        sample.ListDrawValue(QStringLiteral("Lime"), &painter, QRect(0, 0, 60, 16), false);
        // The canvas keeps its colours.
        QCOMPARE(painter.pen().color(), QColor(Qt::blue));
        QCOMPARE(painter.brush().color(), QColor(Qt::yellow));
    }
    // The square runs from (0, 0) to (12, 12) with a black outline and the colour inside. (14, 14)
    // lies outside it and must still be grey.
    QCOMPARE(image.pixelColor(6, 6), QColor(0, 255, 0));
    QCOMPARE(image.pixelColor(0, 0), QColor(0, 0, 0));
    QCOMPARE(image.pixelColor(12, 12), QColor(0, 0, 0));
    QCOMPARE(image.pixelColor(14, 14), QColor(Qt::gray));
    // An empty value draws a white square.
    QPainter painter(&image);
    // The rectangle starts at x = 30, so the pixel read at (36, 6) is again six pixels in from the
    // left and the top.
    sample.DrawStatus(&painter, QRect(30, 0, 16, 16), QString());
    painter.end();
    QCOMPARE(image.pixelColor(36, 6), QColor(255, 255, 255));
}

// A row holds the serialized value given to the editor, the text the memo should show for it, the
// text typed over that, and the expected array as a PHP expression.
void tst_ostwen::stringList_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    // An empty memo is a list of no lines, not a list with one empty line.
    QTest::newRow("empty array stays empty") << "a:0:{}" << "" << "" << "array()";
    QTest::newRow("no value") << "" << "" << "one" << "array(0 => 'one')";
    // The keys "k" and 5 are lost and the lines are numbered from 0. The Cyrillic word tests the
    // length prefix, which PHP counts in bytes: three letters take six bytes in UTF-8.
    QTest::newRow("keys dropped") << "a:2:{s:1:\"k\";s:1:\"v\";i:5;s:1:\"w\";}" << "v\nw" << "v\nw\nдва"
                                  << "array(0 => 'v', 1 => 'w', 2 => 'два')";
    // The first line holds quotes, a semicolon and a brace as they occur in serialized text. They
    // must come through as plain characters, with the line break alone splitting the text into two
    // entries.
    QTest::newRow("quotes and semicolons") << "" << "" << "a\";b:{\n=x" << "array(0 => 'a\";b:{', 1 => '=x')";
}

void tst_ostwen::stringList()
{
    QFETCH(QString, value);
    QFETCH(QString, shown);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    TStringListPropertyEditor editor;
    QCOMPARE(editor.getDisplayText(), QStringLiteral("(array)"));
    QString memo;
    QString result;
    QVERIFY(RunEditor(editor, value, result, [&](QWidget *w) {
        auto *dialog = qobject_cast<TStrEditDlg *>(w);
        memo = dialog->Memo->toPlainText();
        dialog->Memo->setPlainText(typed);
        dialog->accept();
    }));
    QCOMPARE(memo, shown);
    // For the empty list the exact text is checked as well, so another spelling that PHP would
    // also read as an empty array does not pass.
    if (typed.isEmpty())
        QCOMPARE(result, QStringLiteral("a:0:{}"));
    QCOMPARE(PhpUnserialized(result), PhpExport(expected));
}

void tst_ostwen::valueListAndTreeItems()
{
    TValueListPropertyEditor values;
    QString result;
    QStringList shown;
    QVERIFY(RunEditor(values, QStringLiteral("a:2:{s:4:\"name\";s:3:\"Ann\";s:3:\"age\";s:2:\"40\";}"), result,
                      [&](QWidget *w) {
                          auto *dialog = qobject_cast<TValueListEditDlg *>(w);
                          shown = dialog->veEditor->Strings();
                          // Rows count from 0, so this changes "age" and leaves "name" alone.
                          dialog->veEditor->SetValue(1, QStringLiteral("41"));
                          const int row = dialog->veEditor->AddRow();
                          dialog->veEditor->SetKey(row, QStringLiteral("город"));
                          dialog->veEditor->SetValue(row, QStringLiteral("Орёл"));
                          dialog->accept();
                      }));
    QCOMPARE(shown, QStringList({"name=Ann", "age=40"}));
    QCOMPARE(PhpUnserialized(result), PhpExport(QStringLiteral("array('name' => 'Ann', 'age' => '41', 'город' => 'Орёл')")));

    TItemsPropertyEditor items;
    const QString menu = QStringLiteral(
        "a:1:{i:0;a:6:{s:7:\"Caption\";s:4:\"File\";s:10:\"ImageIndex\";s:1:\"2\";s:13:\"SelectedIndex\";s:2:\"-1\";"
        "s:10:\"StateIndex\";s:2:\"-1\";s:3:\"Tag\";s:1:\"7\";s:5:\"Items\";a:0:{}}}");
    QVERIFY(RunEditor(items, menu, result, [&](QWidget *w) {
        auto *dialog = qobject_cast<TTreeEditDlg *>(w);
        // The new sub-item goes under the current item, so "File" must be chosen before the button
        // is clicked. The new item then becomes the current one, which is how the next lines can
        // name it.
        dialog->tvItems->setCurrentItem(dialog->tvItems->topLevelItem(0));
        GrabForReview(dialog, QStringLiteral("tree-items"));
        dialog->btnNewSubItem->click();
        dialog->tvItems->currentItem()->setText(0, QStringLiteral("Open"));
        dialog->accept();
    }));
    // "Open" shows what a new item starts with: -1 for the three indexes, 0 for the tag and an
    // empty list of sub-items. The numbers are written as strings.
    QCOMPARE(PhpUnserialized(result),
             PhpExport(QStringLiteral(
                 "array(0 => array('Caption' => 'File', 'ImageIndex' => '2', 'SelectedIndex' => '-1', "
                 "'StateIndex' => '-1', 'Tag' => '7', 'Items' => array(0 => array('Caption' => 'Open', "
                 "'ImageIndex' => '-1', 'SelectedIndex' => '-1', 'StateIndex' => '-1', 'Tag' => '0', "
                 "'Items' => array()))))")));
}

// A second row with a key already used would silently drop the first
// row's value when written as an array: OK says which rows share the key
// and the dialog stays open until the key differs.
void tst_ostwen::valueListRefusesAKeyTwice()
{
    TValueListPropertyEditor values;
    QString result;
    QString warning;
    bool stayedOpen = false;
    int current = -1;
    int added = -1;
    QVERIFY(RunEditor(values, QStringLiteral("a:1:{s:5:\"apple\";s:3:\"red\";}"), result, [&](QWidget *w) {
        auto *dialog = qobject_cast<TValueListEditDlg *>(w);
        const int row = dialog->veEditor->AddRow();
        dialog->veEditor->SetKey(row, QStringLiteral("apple"));
        dialog->veEditor->SetValue(row, QStringLiteral("green"));
        // The message box opens inside the click on OK, and the click returns after the box has
        // closed. The action for it must therefore be set beforehand, while the outer dialog's own
        // action is still running.
        OnNextModal([&](QWidget *box) {
            auto *message = qobject_cast<QMessageBox *>(box);
            // If some other dialog came up, the warning would stay empty and the comparison below
            // would fail instead of a null pointer being used.
            warning = message ? message->text() : QString();
            box->close();
        });
        dialog->OKButton->click();
        stayedOpen = dialog->isVisible() && dialog->result() != QDialog::Accepted;
        // Read right after the refusal, before the key is changed, so that it shows the row the
        // dialog itself chose.
        current = dialog->veEditor->currentRow();
        added = row;
        dialog->veEditor->SetKey(row, QStringLiteral("pear"));
        // The keys now differ, so no box opens and this click ends the dialog.
        dialog->OKButton->click();
    }));
    QVERIFY(stayedOpen);
    // The row that repeats the key is the one chosen to be changed.
    QCOMPARE(current, added);
    // The message counts rows from 1, while AddRow(), SetKey() and currentRow() count from 0.
    QCOMPARE(warning, QStringLiteral("Rows 1 and 2 have the same key \"apple\". A key holds one value: change the "
                                     "key of one of them, or delete one."));
    QCOMPARE(PhpUnserialized(result), PhpExport(QStringLiteral("array('apple' => 'red', 'pear' => 'green')")));
}

void tst_ostwen::gridColumnsNewColumn()
{
    TGridColumnsPropertyEditor editor;
    QString result;
    QStringList lines;
    QString caption;
    QStringList pick;
    bool ellipsis = false;
    QVERIFY(RunEditor(editor, QString(), result, [&](QWidget *w) {
        auto *dialog = qobject_cast<TArrayEditorDlg *>(w);
        caption = dialog->windowTitle();
        dialog->btnNewItem->click();
        // Taken while the first column is the new one, before a second is added.
        lines = dialog->veProperties->Strings();
        GrabForReview(dialog, QStringLiteral("columns-editor"));
        // The list asks this callback what a property offers. It fills in the choices and sets a
        // flag when the value is to be edited through a button; calling it directly spares opening
        // the drop-down.
        dialog->veProperties->OnGetPickList(QStringLiteral("SortType"), pick, ellipsis);
        bool colorEllipsis = false;
        QStringList none;
        dialog->veProperties->OnGetPickList(QStringLiteral("TitleColor"), none, colorEllipsis);
        // A colour has a button and no choices. The flag from the SortType call is overwritten
        // here, so the final check is about TitleColor alone.
        ellipsis = colorEllipsis && none.isEmpty();
        dialog->btnNewItem->click();
        dialog->accept();
    }));
    QCOMPARE(caption, QStringLiteral("Columns Editor"));
    QCOMPARE(lines.size(), 14);
    // Caption is third, after Alignment and ButtonStyle. The number in "Column1" goes up with each
    // new item, as "Column2" in the result shows.
    QCOMPARE(lines.at(2), QStringLiteral("Caption=Column1"));
    QCOMPARE(pick, QStringList({"stString", "stNumeric"}));
    QVERIFY(ellipsis);
    // The full set of starting values for a column, with %1 for the caption. Numbers and truth
    // values are strings as well, so 'false' is text and not PHP's false.
    const QString column = QStringLiteral(
        "'Alignment' => 'taLeftJustify', 'ButtonStyle' => 'bsAuto', 'Caption' => '%1', 'Color' => '', "
        "'Fieldname' => '', 'FontColor' => '', 'DropDownRows' => '7', 'PickList' => '', 'ReadOnly' => 'false', "
        "'SortType' => 'stString', 'TitleAlignment' => 'taLeftJustify', 'TitleColor' => '', 'Visible' => 'true', "
        "'Width' => '100'");
    QCOMPARE(PhpUnserialized(result), PhpExport(QStringLiteral("array(0 => array(%1), 1 => array(%2))")
                                                    .arg(column.arg(QStringLiteral("Column1")),
                                                         column.arg(QStringLiteral("Column2")))));
    // PHP's own reading would accept other spellings, so the raw text is checked too: integer keys
    // for the columns and 14 entries, beginning with Alignment.
    QVERIFY(result.startsWith(QStringLiteral("a:2:{i:0;a:14:{s:9:\"Alignment\";s:13:\"taLeftJustify\";")));
}

void tst_ostwen::actionHandlerByDoubleClick()
{
    // init() has already installed the services; this call is made for the reference, through
    // which the test sets the known events and reads back what the editor asked for.
    TPluginServicesRecorder &services = InstallPluginServices();
    services.Events = {QStringLiteral("Button1Click")};
    TActionListActionsPropertyEditor editor;
    QString result;
    QString handlerRow;
    QStringList events;
    bool dummy = false;
    QVERIFY(RunEditor(editor, QString(), result, [&](QWidget *w) {
        auto *dialog = qobject_cast<TArrayEditorDlg *>(w);
        dialog->btnNewItem->click();
        TValueListEditor *list = dialog->veProperties;
        int row = -1;
        for (int i = 0; i < list->rowCount(); ++i)
            if (list->Key(i) == QLatin1String("OnExecute"))
                row = i;
        // Column 1 holds the values; the names of the properties are in column 0.
        list->setCurrentCell(row, 1);
        list->OnGetPickList(QStringLiteral("OnExecute"), events, dummy);
        // The row may lie below the visible part, and a click there would miss the cell. Its
        // rectangle is therefore taken after scrolling, in viewport coordinates, which is why the
        // clicks go to the viewport and not to the list.
        list->scrollToItem(list->item(row, 1));
        const QRect cell = list->visualItemRect(list->item(row, 1));
        // A double click: press and release, then the second press.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        handlerRow = list->Value(row);
        dialog->accept();
    }));
    QCOMPARE(events, QStringList({"Button1Click"}));
    // The handler's body is empty: it prints nothing before the page.
    QCOMPARE(services.AddedEvents, QStringList({"Action1Execute|"}));
    // The handler's name is the item's name followed by the event's name without "On": Action1 and
    // OnExecute give Action1Execute. The same name is stored as the property's value.
    QCOMPARE(handlerRow, QStringLiteral("Action1Execute"));
    QCOMPARE(services.Gotos, (QList<QPair<int, int>>{{4, 12}}));
    QCOMPARE(PhpUnserialized(result),
             PhpExport(QStringLiteral("array(0 => array('Caption' => '', 'Enabled' => 'true', 'Hint' => '', "
                                      "'ImageIndex' => '-1', 'Name' => 'Action1', 'ShortCut' => '', "
                                      "'OnExecute' => 'Action1Execute'))")));
}

// Where the user edits the rules, the dialog says that a failed rule stops
// no handler and how a handler checks the validator.
void tst_ostwen::rulesEditorSaysToCheckIsValid()
{
    TFormValidatorRulesPropertyEditor editor;
    QString result;
    QString note;
    bool shown = false;
    // The dialog is cancelled, so Execute must return false; the note is all that matters here.
    QVERIFY(!RunEditor(editor, QString(), result, [&](QWidget *w) {
        auto *dialog = qobject_cast<TArrayEditorDlg *>(w);
        shown = dialog->lblNote->isVisible();
        note = dialog->lblNote->text();
        GrabForReview(dialog, QStringLiteral("rules-editor"));
        dialog->reject();
    }));
    QVERIFY(shown);
    QVERIFY2(note.contains(QStringLiteral("A failed rule stops no event"))
                 && note.contains(QStringLiteral("if (!$this->FormValidator1->IsValid) return;")),
             qPrintable(note));
    // The other item editors say nothing of the kind.
    TActionListActionsPropertyEditor actions;
    QVERIFY(!RunEditor(actions, QString(), result, [&](QWidget *w) {
        // The same dialog class serves both editors, so the note has to be hidden here. shown is
        // still true from the rules editor and must be overwritten with false for the check below
        // to pass.
        shown = qobject_cast<TArrayEditorDlg *>(w)->lblNote->isVisible();
        static_cast<QDialog *>(w)->reject();
    }));
    QVERIFY(!shown);
}

void tst_ostwen::arrayItemsRoundTrip()
{
    // Nested items, values that read like the placeholders, and a top-level
    // scalar that must survive.
    const QString value = QStringLiteral(
        "a:3:{i:0;a:2:{s:7:\"Caption\";s:3:\"One\";s:5:\"Items\";a:1:{i:0;a:2:{s:7:\"Caption\";s:3:\"Sub\";"
        "s:4:\"Note\";s:3:\"@@@\";}}}s:5:\"title\";s:3:\"@@@\";i:1;a:2:{s:7:\"Caption\";s:3:\"@@@\";"
        "s:4:\"Note\";s:3:\"###\";}}");
    TArrayPropertyEditor editor;
    QString result;
    QStringList tree;
    QVERIFY(RunEditor(editor, value, result, [&](QWidget *w) {
        auto *dialog = qobject_cast<TArrayEditorDlg *>(w);
        for (int i = 0; i < dialog->tvItems->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = dialog->tvItems->topLevelItem(i);
            // A node's property list leaves out "Items", because nested items appear as child
            // nodes: "One" lists its caption and nothing more.
            tree << item->text(0) + QLatin1Char(':') + TArrayEditorDlg::Properties(item).join(QLatin1Char(','));
            for (int j = 0; j < item->childCount(); ++j)
                tree << QStringLiteral("  ") + item->child(j)->text(0);
        }
        Accept(w);
    }));
    // The entry "title" is not an item and so does not appear in the tree. It has to be carried
    // along behind the dialog's back to be there again in the result.
    QCOMPARE(tree, QStringList({"One:Caption=One", "  Sub", "@@@:Caption=@@@,Note=###"}));
    // The items come first with the keys 0 and 1, and the scalar follows them, although it stood
    // between them in the value. The "@@@" and "###" texts must come back as they were.
    QCOMPARE(PhpUnserialized(result),
             PhpExport(QStringLiteral("array(0 => array('Caption' => 'One', 'Items' => array(0 => array('Caption' "
                                      "=> 'Sub', 'Note' => '@@@'))), 1 => array('Caption' => '@@@', 'Note' => "
                                      "'###'), 'title' => '@@@')")));
    // Cancel keeps the value.
    QString kept = value;
    // Cancel returns false, and the new value still equals the old one.
    QVERIFY(!RunEditor(editor, value, kept, [](QWidget *w) { static_cast<QDialog *>(w)->reject(); }));
    QCOMPARE(kept, value);
}

void tst_ostwen::htmlCaption()
{
    THTMLPropertyEditor editor;
    QString result;
    QString shown;
    QVERIFY(RunEditor(editor, QStringLiteral("<b>Жирный</b> текст"), result, [&](QWidget *w) {
        auto *dialog = qobject_cast<THTMLEditDlg *>(w);
        // The plain text has no tags, which proves that the bold markup was taken as formatting
        // and not shown as text.
        shown = dialog->WebBrowser->toPlainText();
        // append() starts a new paragraph, so the edited document must contain a line break.
        dialog->WebBrowser->append(QStringLiteral("второй"));
        dialog->accept();
    }));
    QCOMPARE(shown, QStringLiteral("Жирный текст"));
    QVERIFY2(result.contains(QStringLiteral("Жирный")) && result.contains(QStringLiteral("второй")),
             qPrintable(result));
    // The editor hands back the text, line breaks as line breaks: how the
    // IDE holds a value on its line is none of the editor's business.
    QVERIFY2(result.contains(QLatin1Char('\n')) && !result.contains(QStringLiteral("\\n")), qPrintable(result));
}

// OK without an edit gives the value back byte for byte, whatever markup
// it holds; markup the rich text control cannot keep is shown as source.
void tst_ostwen::htmlCaptionUnchanged_data()
{
    QTest::addColumn<QString>("value");
    // Tells whether the dialog should open in source mode. Tables, class attributes and comments
    // call for it; entities, simple tags and plain text do not.
    QTest::addColumn<bool>("source");
    QTest::newRow("table") << QStringLiteral("<table border=\"1\"><tr><td>a</td><td>b</td></tr></table>") << true;
    QTest::newRow("span with a class") << QStringLiteral("Hello <span class=\"note\">world</span>") << true;
    QTest::newRow("entity") << QStringLiteral("Caf&eacute; &amp; <b>bar</b>&nbsp;&copy;") << false;
    // In this literal "\\n" is a backslash followed by the letter n, not a line break. It must
    // stay two characters, also in "C:\new", where turning it into a break would damage a path.
    QTest::newRow("backslash and n") << QStringLiteral("one<br />\\ntwo C:\\new\\n<i>three</i>") << false;
    // Both kinds of line ending are mixed here, so a value whose endings were made uniform would
    // fail the byte comparison.
    QTest::newRow("line breaks") << QStringLiteral("one<br />\ntwo\r\n<i>three</i>") << false;
    QTest::newRow("comment") << QStringLiteral("a<!-- keep -->b") << true;
    QTest::newRow("plain") << QStringLiteral("Just text") << false;
}

void tst_ostwen::htmlCaptionUnchanged()
{
    QFETCH(QString, value);
    QFETCH(bool, source);
    THTMLPropertyEditor editor;
    QString result;
    // Starts as the opposite of what is expected, so the check fails if the action never stored
    // the real mode.
    bool sourceMode = !source;
    bool noteShown = false;
    QVERIFY(RunEditor(editor, value, result, [&](QWidget *w) {
        auto *dialog = qobject_cast<THTMLEditDlg *>(w);
        sourceMode = dialog->IsSourceMode();
        noteShown = dialog->SourceNote->isVisible();
        dialog->accept();
    }));
    QCOMPARE(sourceMode, source);
    QCOMPARE(noteShown, source);
    // Compared as UTF-8 bytes: returning "&eacute;" as the letter itself, or "<br />" as "<br>",
    // would count as a change.
    QCOMPARE(result.toUtf8(), value.toUtf8());
}

void tst_ostwen::htmlCaptionSourceEdit()
{
    THTMLPropertyEditor editor;
    QString result;
    QVERIFY(RunEditor(editor, QStringLiteral("<span class=\"note\">a</span>\\n<table><tr><td>b</td></tr></table>"),
                      result, [&](QWidget *w) {
                          auto *dialog = qobject_cast<THTMLEditDlg *>(w);
                          // The class attribute and the table put the dialog into source mode, so
                          // the source field is the one in use. The text goes in at the cursor,
                          // which must first be moved behind "</table>"; the rest has to come back
                          // untouched.
                          dialog->SourceEdit->moveCursor(QTextCursor::End);
                          dialog->SourceEdit->insertPlainText(QStringLiteral("<em>c</em>"));
                          dialog->accept();
                      }));
    QCOMPARE(result, QStringLiteral("<span class=\"note\">a</span>\\n<table><tr><td>b</td></tr></table><em>c</em>"));
}

void tst_ostwen::pathEditors()
{
    const QString root = testsupport::sandboxDir() + QStringLiteral("/paths");
    // The folder of this page is the base for the relative results: "site" holds the page and the
    // first file, "shared" lies beside it.
    const QString page = testsupport::writeFile(root + QStringLiteral("/site/index.php"), "<?php\n");
    const QString chosen = testsupport::writeFile(root + QStringLiteral("/site/tpl/main.html"), "x");
    const QString outside = testsupport::writeFile(root + QStringLiteral("/shared/db.sqlite"), "x");
    const auto choose = [](const QString &file) {
        // The file name is captured by copy, because the returned action runs after the call that
        // made it has ended.
        return [file](QWidget *w) {
            auto *dialog = qobject_cast<QFileDialog *>(w);
            // Should another kind of dialog open, it is rejected, so that Execute returns and the
            // test fails instead of hanging.
            if (!dialog) {
                static_cast<QDialog *>(w)->reject();
                return;
            }
            dialog->selectFile(file);
            // QFileDialog declares accept() protected, so it is called through the base class,
            // where it is public.
            static_cast<QDialog *>(dialog)->accept();
        };
    };
    TFilenamePropertyEditor filename;
    // The page has to be set before Execute, as the chosen path is written relative to its folder.
    filename.SetScriptFilename(page);
    QString result;
    QVERIFY(RunEditor(filename, QString(), result, choose(chosen)));
    QCOMPARE(result, QStringLiteral("tpl/main.html"));
    QVERIFY(RunEditor(filename, QString(), result, choose(outside)));
    // One step up leaves "site", and the file is then found under "shared".
    QCOMPARE(result, QStringLiteral("../shared/db.sqlite"));
    TAbsolutePathPropertyEditor absolute;
    absolute.SetScriptFilename(page);
    QVERIFY(RunEditor(absolute, QString(), result, choose(outside)));
    // With the same page set, this editor keeps the full path as it was chosen.
    QCOMPARE(result, outside);
    result = QStringLiteral("kept");
    QVERIFY(!RunEditor(filename, QStringLiteral("kept"), result, [](QWidget *w) {
        static_cast<QDialog *>(w)->reject();
    }));
    QCOMPARE(result, QStringLiteral("kept"));
}

void tst_ostwen::pictureKeepsValue()
{
    const QString root = testsupport::sandboxDir() + QStringLiteral("/pictures");
    const QString page = testsupport::writeFile(root + QStringLiteral("/index.php"), "<?php\n");
    // QImage::save() creates no folders, so the folder must exist before the pictures are written.
    QDir().mkpath(root + QStringLiteral("/img"));
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QVERIFY(image.save(root + QStringLiteral("/img/a.png")));
    QVERIFY(image.save(root + QStringLiteral("/img/b.png")));
    TImagePropertyEditor editor;
    editor.SetScriptFilename(page);
    QString result;
    bool loaded = false;
    bool saveEnabled = false;
    QVERIFY(RunEditor(editor, QStringLiteral("img/a.png"), result, [&](QWidget *w) {
        auto *dialog = qobject_cast<TPictureEditorDlg *>(w);
        // The value is relative, so a size of 10 by 10 proves that it was looked up from the
        // page's folder and loaded.
        loaded = dialog->Pic.size() == QSize(10, 10);
        saveEnabled = dialog->btnSave->isEnabled();
        dialog->accept();
    }));
    QVERIFY(loaded);
    QVERIFY(saveEnabled);
    QCOMPARE(result, QStringLiteral("img/a.png"));
    QVERIFY(RunEditor(editor, QStringLiteral("img/a.png"), result, [&](QWidget *w) {
        auto *dialog = qobject_cast<TPictureEditorDlg *>(w);
        // Loaded by its full path, the picture still comes back as "img/b.png", since it lies
        // inside the page's folder.
        dialog->LoadFromFile(root + QStringLiteral("/img/b.png"));
        dialog->accept();
    }));
    QCOMPARE(result, QStringLiteral("img/b.png"));
    // A cleared picture leaves the value.
    QVERIFY(RunEditor(editor, QStringLiteral("img/a.png"), result, [&](QWidget *w) {
        auto *dialog = qobject_cast<TPictureEditorDlg *>(w);
        dialog->LoadFromFile(root + QStringLiteral("/img/b.png"));
        // A second picture is loaded before clearing, so the result can show that neither its path
        // nor an empty text replaces the old value.
        dialog->ClearPicture();
        dialog->accept();
    }));
    // The result held "img/b.png" from the run before, so the old value must have been written
    // again.
    QCOMPARE(result, QStringLiteral("img/a.png"));
}

// The image list's pictures are served from the page's folder: one chosen
// from outside it (or stored as "../" by an older save) is copied beside
// the page and named relative to it, as the Picture Editor does; one in the
// folder stays where it is. A page not saved yet has no folder to copy to.
void tst_ostwen::imageListStoresServedPictures()
{
    const QString root = testsupport::sandboxDir() + QStringLiteral("/imagelist");
    const QString page = testsupport::writeFile(root + QStringLiteral("/site/index.php"), "<?php\n");
    QDir().mkpath(root + QStringLiteral("/site/img"));
    QDir().mkpath(root + QStringLiteral("/shared"));
    QImage image(10, 10, QImage::Format_RGB32);
    // The two pictures in "shared" differ in colour, green for leaf.png and blue for old.png, so
    // copies that were mixed up would show in the pixel check.
    image.fill(Qt::green);
    QVERIFY(image.save(root + QStringLiteral("/site/img/in.png")));
    QVERIFY(image.save(root + QStringLiteral("/shared/leaf.png")));
    image.fill(Qt::blue);
    QVERIFY(image.save(root + QStringLiteral("/shared/old.png")));
    TImageListPropertyEditor editor;
    editor.SetScriptFilename(page);
    QString result;
    QString note;
    // The list starts with a path outside the page's folder, "../shared/old.png", 17 bytes long.
    // Accepting the dialog must bring this picture into the folder too, not just the ones loaded
    // now.
    QVERIFY(RunEditor(editor, QStringLiteral("a:1:{s:1:\"0\";s:17:\"../shared/old.png\";}"), result, [&](QWidget *w) {
        auto *dialog = qobject_cast<TImageListEditorDlg *>(w);
        note = dialog->lblPlacement->text();
        dialog->LoadFiles({root + QStringLiteral("/shared/leaf.png"), root + QStringLiteral("/site/img/in.png")});
        GrabForReview(dialog, QStringLiteral("image-list-outside"));
        dialog->accept();
    }));
    QVERIFY2(note.contains(QStringLiteral("copied into it")), qPrintable(note));
    // The old entry stays first and the loaded ones follow in the order given, with keys written
    // as strings. The two from outside have lost their folder, while "img/in.png" keeps its path
    // because it was not copied.
    QCOMPARE(result, QStringLiteral("a:3:{s:1:\"0\";s:7:\"old.png\";s:1:\"1\";s:8:\"leaf.png\";s:1:\"2\";"
                                    "s:10:\"img/in.png\";}"));
    for (const char *name : {"old.png", "leaf.png"}) {
        const QString copy = root + QStringLiteral("/site/") + QLatin1String(name);
        QVERIFY2(QFileInfo(copy).isFile(), name);
        // The source pictures are read again for the comparison, so they must still be in place:
        // the files are copied, not moved.
        QCOMPARE(QImage(copy).pixel(5, 5), QImage(root + QStringLiteral("/shared/") + QLatin1String(name)).pixel(5, 5));
    }

    // Never saved: Load waits for the page's folder.
    TImageListPropertyEditor unsaved;
    // Starts as true, so the check passes only if the button was seen disabled.
    bool loadEnabled = true;
    // No page is set on this editor. The dialog still opens and can be accepted with an empty
    // list; it is just loading pictures that is held back.
    QVERIFY(RunEditor(unsaved, QString(), result, [&](QWidget *w) {
        auto *dialog = qobject_cast<TImageListEditorDlg *>(w);
        loadEnabled = dialog->btnLoad->isEnabled();
        note = dialog->lblPlacement->text();
        dialog->accept();
    }));
    QVERIFY(!loadEnabled);
    QVERIFY2(note.startsWith(QStringLiteral("Save the page first")), qPrintable(note));
}

TESSALY_TEST(tst_ostwen)
#include "tst_ostwen.moc"
