// Design-time plug-ins loaded from a plugins folder: two plug-ins that
// register an editor for the same "Class.Prop" (the first loaded wins, both
// classes are listed), a file that is no library, a plug-in built for another
// interface version and one without the entry point (each reported once and
// skipped), names of the skip list passed over, the services the plug-ins
// reach, and the editor lookup, where an editor named by a number outside
// the list gives none.

#include "tests/common/TestSupport.h"
#include "tests/php_personality/ClassInfoTestTarget.h"
#include "tests/php_personality/IdeFixture.h"

#include "php_personality/uPHPPersonalityElements.h"
#include "plugins/ostratools/Ostraintf.h"
#include "shell/mainwindow/uCreateToolWindows.h"
#include "shell/toolwindows/uEventLog.h"
#include "shell/hub/uHubLinks.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// The files are laid out under this folder and the expected failure messages are built from the
// same path, so both must go through this function.
QString Folder()
{
    return testsupport::sandboxDir() + QStringLiteral("/plugins");
}

}  // namespace

// The tests share one IDE and one load of the plug-ins, both made in initTestCase. A test that
// adds entries to FPackageComponents or FPropertyInfo takes them out again, or the next test would
// find them.
class tst_plugins : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void firstRegistrationWins();
    void failuresReportedOnceAndSkipped();
    void servicesReachTheIde();
    void editorLookup_data();
    void editorLookup();

private:
    // Owned here: created in initTestCase and deleted in cleanupTestCase. FPhp is only borrowed
    // from it and must not be used after that delete.
    TIdeFixture *FIde = nullptr;
    TPHPPersonality *FPhp = nullptr;
};

void tst_plugins::initTestCase()
{
    QDir().mkpath(Folder());
    const QString built = QStringLiteral(TEST_PLUGIN_DIR);
    // QFile::copy does not overwrite, so a file left in the folder from an earlier run fails here,
    // with the plug-in's name as the message.
    for (const char *name : {"colors_a", "colors_b", "oldversion", "noentry"})
        QVERIFY2(QFile::copy(built + '/' + name + ".so", Folder() + '/' + name + ".so"), name);
    testsupport::writeFile(Folder() + QStringLiteral("/broken.so"), "this is no shared library");
    // Names of the skip list, in any letter case, are not loaded from the
    // listing (these would fail if they were).
    testsupport::writeFile(Folder() + QStringLiteral("/Dunmark.so"), "skipped");
    testsupport::writeFile(Folder() + QStringLiteral("/libOstraTools.so"), "skipped");
    FIde = new TIdeFixture();
    FPhp = FIde->php;
    FPhp->FPluginFolder = Folder();
    // The folder has to be set before this call. The second pass over the same folder must add no
    // failure and no class; the exact counts and lists in the tests below check that.
    FPhp->LoadPlugins();
    FPhp->LoadPlugins();
}

void tst_plugins::cleanupTestCase()
{
    delete FIde;
    // The plug-ins stay loaded and reach nothing of the IDE any more.
    QStringList classes{QStringLiteral("untouched")};
    // The call can still be made without an IDE and must then leave its argument alone. The entry
    // put in beforehand tells "left alone" apart from "emptied".
    GetRegisteredComponents(classes);
    QCOMPARE(classes, QStringList({"untouched"}));
}

void tst_plugins::firstRegistrationWins()
{
    // The whole list is compared, so a second Button.Color or an entry left by a refused plug-in
    // would fail here.
    QCOMPARE(FPhp->FNativeEditors.ToStringList(), QStringList({"Button.Color", "Label.ColorA", "Label.ColorB"}));
    QCOMPARE(FPhp->FEditorClasses.ToStringList(), QStringList({"TColorEditorA", "TColorEditorB"}));
    QString text;
    int style = -1;
    TClassInfoTestTarget button(QStringLiteral("Button"));
    FPhp->GetNativePropertyEditor(&button, QStringLiteral("Color"), text, style);
    QCOMPARE(text, QStringLiteral("colour from A"));
    QCOMPARE(style, psValueList);
    // Found through the nearest listed parent.
    TClassInfoTestTarget derived(QStringLiteral("MyButton"), {QStringLiteral("Button"), QStringLiteral("Control")});
    // Emptied so that the text of the lookup before cannot pass for this one. MyButton has no
    // entry of its own; its parents are tried, and Button is the nearer of the two.
    text.clear();
    FPhp->GetNativePropertyEditor(&derived, QStringLiteral("Color"), text, style);
    QCOMPARE(text, QStringLiteral("colour from A"));
}

void tst_plugins::failuresReportedOnceAndSkipped()
{
    // The three are broken.so, noentry.so and oldversion.so. Loading a file of the skip list, or
    // reporting twice on the second pass, would raise the count.
    QCOMPARE(FPhp->FPluginFailures.size(), 3);
    const QString all = FPhp->FPluginFailures.join('\n');
    // Checked up to the colon only; the reason that follows is left open.
    QVERIFY2(all.contains(QStringLiteral("Plug-in %1/broken.so not loaded: ").arg(Folder())), qPrintable(all));
    QVERIFY2(all.contains(QStringLiteral("Plug-in %1/noentry.so not loaded: it has no entry point OstraPluginEntry")
                              .arg(Folder())),
             qPrintable(all));
    QVERIFY2(all.contains(QStringLiteral("Plug-in %1/oldversion.so not loaded: it was built for version 0 of the "
                                         "plug-in interface, this IDE offers %2")
                              .arg(Folder())
                              .arg(OstraServicesVersion)),
             qPrintable(all));
    TEventLog *log = ToolWindows().EventLog;
    QVERIFY(log);
    // The log may hold other lines, so the plug-in lines are picked by their prefix; the
    // comparison then covers their number and order too.
    QStringList logged;
    for (int i = 0; i < log->RowCount(); ++i)
        if (log->Line(i).startsWith(QStringLiteral("Plug-in ")))
            logged << log->Line(i);
    QCOMPARE(logged, FPhp->FPluginFailures);
    QCOMPARE(log->RowColor(log->RowCount() - 1), clRed);
    QCOMPARE(FPhp->FNativeEditors.IndexOf(QStringLiteral("Label.ColorC")), -1);
}

void tst_plugins::servicesReachTheIde()
{
    auto components = std::make_shared<TStringList>(QStringList({"Button=/p/Button.bmp", "Label=/p/Label.bmp"}));
    FPhp->FPackageComponents.AddObject(QStringLiteral("/p/one.package.php"), QVariant::fromValue(components));
    // With the IDE there, the old content is replaced. Of an entry such as "Button=/p/Button.bmp"
    // the part before the equals sign comes out.
    QStringList classes{QStringLiteral("old")};
    GetRegisteredComponents(classes);
    QCOMPARE(classes, QStringList({"Button", "Label"}));
    FPhp->FPackageComponents.Clear();

    TOstraStringList lines;
    // The second element is itself an array: its line keeps the serialized text as the value,
    // "0=a:1:{...}", and carries the parsed list, "0=x", as its Object.
    QVERIFY(ArrayToStringList(QStringLiteral("a:2:{s:1:\"k\";s:1:\"v\";i:0;a:1:{i:0;s:1:\"x\";}}"), lines));
    QCOMPARE(lines.Texts(), QStringList({"k=v", "0=a:1:{i:0;s:1:\"x\";}"}));
    QVERIFY(lines.Lines.at(1).Object);
    QCOMPARE(lines.Lines.at(1).Object->Texts(), QStringList({"0=x"}));
    QCOMPARE(StringListToArray({QStringLiteral("k=v")}, true), QStringLiteral("a:1:{s:1:\"k\";s:1:\"v\";}"));
    TOstraTreeNodes nodes;
    // The node goes to an array and back. The 7 is the Tag checked below, and the nested leaf
    // shows that children make the trip too.
    nodes << TOstraTreeNode{QStringLiteral("root"), 1, 2, -1, 7, {TOstraTreeNode{QStringLiteral("leaf")}}};
    TOstraTreeNodes back;
    QVERIFY(ArrayToTreeView(TreeViewToArray(nodes), back));
    QCOMPARE(back.size(), 1);
    QCOMPARE(back.at(0).Caption, QStringLiteral("root"));
    QCOMPARE(back.at(0).Tag, 7);
    QCOMPARE(back.at(0).Items.value(0).Caption, QStringLiteral("leaf"));
}

void tst_plugins::editorLookup_data()
{
    QTest::addColumn<QStringList>("entry");
    QTest::addColumn<QString>("text");
    QTest::newRow("native class by name") << QStringList({"editor=TColorEditorB", "unitname=native"})
                                          << "colour from B";
    // The class list is TColorEditorA, TColorEditorB, so position 2 meaning B shows that positions
    // count from 1.
    QTest::newRow("position in the editor list") << QStringList({"editor=2", "unitname=native"}) << "colour from B";
    QTest::newRow("position out of range") << QStringList({"editor=7", "unitname=native"}) << "";
    QTest::newRow("negative position") << QStringList({"editor=-1", "unitname=native"}) << "";
    QTest::newRow("unknown class") << QStringList({"editor=TNoSuchEditor", "unitname=native"}) << "";
    QTest::newRow("other unit") << QStringList({"editor=TColorEditorA", "unitname=colors.inc.php"}) << "";
    // Words without an equals sign are plain values to choose from, even when they are spelled
    // like the two keys.
    QTest::newRow("value list") << QStringList({"editor", "unitname"}) << "";
}

void tst_plugins::editorLookup()
{
    QFETCH(QStringList, entry);
    QFETCH(QString, text);
    auto list = std::make_shared<TStringList>(entry);
    FPhp->FPropertyInfo.AddObject(QStringLiteral("Panel.Tint"), QVariant::fromValue(list));
    TClassInfoTestTarget panel(QStringLiteral("Panel"));
    // Start values that no editor gives: a lookup without result must empty the text but leave the
    // style at 99.
    QString shown = QStringLiteral("stale");
    int style = 99;
    FPhp->GetNativePropertyEditor(&panel, QStringLiteral("Tint"), shown, style);
    // Taken out before the comparisons, because a failing QCOMPARE returns at once and would leave
    // the entry for the next row.
    FPhp->FPropertyInfo.Delete(FPhp->FPropertyInfo.IndexOf(QStringLiteral("Panel.Tint")));
    QCOMPARE(shown, text);
    QCOMPARE(style, text.isEmpty() ? 99 : psValueList);
}

TESSALY_TEST(tst_plugins)
#include "tst_plugins.moc"
