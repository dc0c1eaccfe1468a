// The IDE with its PHP personality, offscreen, against the real main
// window: a PHP file opens in a PHP module with PHP highlighting, a syntax
// error typed into it is marked after the pause and goes when mended,
// JavaScript and CSS files open in structure modules, the menus read as the
// personality arranges them, no key belongs to two live commands, a real
// Xdebug profile opens in the profiler viewer, and a Ctrl+click that finds
// no declaration says so in the status bar instead of jumping elsewhere.

#include "tests/common/TestSupport.h"
#include "tests/php_personality/IdeFixture.h"

#include "debugger/uProfilerDataViewer.h"
#include "debugger/uXDebugProfiler.h"
#include "editor/SyntaxAnalyzer.h"
#include "editor/MemoLines.h"
#include "editor/SyntaxParser.h"
#include "editor/uCodeEditor.h"
#include "language/uElementInfo.h"
#include "php_personality/uCacheGrindModule.h"
#include "php_personality/uCodeInsightLink.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "php_personality/uPHPSourceModule.h"
#include "shell/menus/ActionBands.h"
#include "shell/menus/uDockToolBar.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/mainwindow/uMainForm.h"
#include "shell/hub/uStructureSourceModule.h"
#include "shell/options/uSyntaxHighlightingOptions.h"
#include "shell/hub/uSyntaxManager.h"

#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTabBar>

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <QTreeView>

namespace {

// The captions of a menu's items from one after another.
QStringList captionsAfter(TIDEIntf *hub, int helpContext, int count)
{
    QStringList captions;
    TActionClientItem *item = hub->FindMenuItem(helpContext);
    if (!item || !item->Parent())
        return captions;
    TActionClientItem *parent = item->Parent();
    for (int i = item->Index(); i < parent->Count() && captions.size() < count; ++i) {
        TActionClientItem *entry = parent->Item(i);
        QString caption = entry->Action() ? entry->Action()->Caption() : entry->Caption();
        captions << caption.remove(QLatin1Char('&'));
    }
    return captions;
}

// Waits until the module's last change has been parsed and checked.
bool parsedAndChecked(TPHPPersonality *php, TPHPSourceModule *module)
{
    return QTest::qWaitFor(
        [&] {
            return php->FLastParsedFile == module->FFileName && module->FParsedChangeTime == module->ChangeStamp()
                   && !php->FCodeInsight->IsBusy() && !php->Hub()->IsDelayedCallArmed();
        },
        20000);
}

// The line (from 0) of the first error mark, -1 when there is none.
int errorMarkLine(TCodeEditor *editor)
{
    if (editor->ErrorTokens().isEmpty())
        return -1;
    TMemoBookmark *mark = editor->FindBookmark(TCodeEditor::ErrorMarkBase + 1);
    return mark ? mark->Line() : -2;
}

}  // namespace

class tst_phpide : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void phpFileOpensInPhpModule();
    void syntaxErrorMarkedWhileTyping();
    void eventMethodsAndIncludes();
    void ctrlClickThroughAnUntypedField();
    void webFilesOpenInStructureModules();
    void menusOfThePersonality();
    void noSharedLiveKeys();
    void newUnitFromTheTemplate();
    void profileOpensInTheViewer();
    void colorPageShowsTheLanguages();

private:
    TIdeFixture *FIde = nullptr;
};

void tst_phpide::initTestCase()
{
    FIde = new TIdeFixture();
    QVERIFY(FIde->Show());
    QVERIFY2(FIde->php->FCreationFailures.isEmpty(), qPrintable(FIde->php->FCreationFailures.join(u'\n')));
    QVERIFY(QFileInfo::exists(FIde->php->FPHPIniFile));
}

void tst_phpide::cleanupTestCase()
{
    delete FIde;
    FIde = nullptr;
}

void tst_phpide::phpFileOpensInPhpModule()
{
    const QString file = WorkFile(QStringLiteral("hello.php"),
                                  "<html><body>\n<?php\n// greeting\nfunction hello($name) {\n    return \"Hello \" . $name;\n}\n"
                                  "echo hello('x');\n?>\n</body></html>\n");
    TModule *module = FIde->hub->OpenAndActivateFile(file);
    auto *php = qobject_cast<TPHPSourceModule *>(module);
    QVERIFY(php);
    TCodeEditor *editor = php->FEditor;
    QVERIFY(editor);
    QCOMPARE(editor->SyntaxAnalyzer()->LexerName, QStringLiteral("PHP"));
    // Highlighted: HTML outside the PHP tags, PHP inside, with their own
    // token kinds.
    TSyntaxParser *parser = editor->Parser();
    QVERIFY(parser);
    QTRY_VERIFY(parser->TokenCount() > 20);
    QCOMPARE(FIde->hub->ModuleClassForFile(file), ModuleClass<TPHPSourceModule>());
    QCoreApplication::processEvents();
    GrabForReview(FIde->form, QStringLiteral("php-module"));
}

void tst_phpide::syntaxErrorMarkedWhileTyping()
{
    const QString file = WorkFile(QStringLiteral("typing.php"), "<?php\n$a = 1;\n\n$b = 2;\n");
    auto *module = qobject_cast<TPHPSourceModule *>(FIde->hub->OpenAndActivateFile(file));
    QVERIFY(module);
    TCodeEditor *editor = module->FEditor;
    QVERIFY(parsedAndChecked(FIde->php, module));
    QCOMPARE(errorMarkLine(editor), -1);

    // Line 3 (from 1) gets "$x = ;": the error is the ";" there.
    FIde->form->activateWindow();
    editor->setFocus();
    editor->SetCaretPos(QPoint(0, 2));
    QTest::keyClicks(editor, QStringLiteral("$x = ;"));
    QCOMPARE(editor->GetLines()->Strings(2), QStringLiteral("$x = ;"));
    QVERIFY(parsedAndChecked(FIde->php, module));
    QTRY_COMPARE_WITH_TIMEOUT(errorMarkLine(editor), 2, 10000);
    QCOMPARE(FIde->php->FErrorCount, 1);
    QVERIFY2(FIde->php->FErrorText.startsWith(QStringLiteral("syntax error, unexpected ';'")),
             qPrintable(FIde->php->FErrorText));
    QVERIFY(FIde->php->FErrorText.endsWith(QStringLiteral(" (3:6)")));
    GrabForReview(FIde->form, QStringLiteral("php-error-mark"));

    // Mending it takes the mark away at once, and the next check finds
    // nothing.
    editor->SetCaretPos(QPoint(5, 2));
    QTest::keyClicks(editor, QStringLiteral("3"));
    QCOMPARE(editor->GetLines()->Strings(2), QStringLiteral("$x = 3;"));
    QCOMPARE(errorMarkLine(editor), -1);
    QVERIFY(parsedAndChecked(FIde->php, module));
    QCOMPARE(FIde->php->FErrorCount, 0);
    QCOMPARE(errorMarkLine(editor), -1);
}

void tst_phpide::eventMethodsAndIncludes()
{
    // A small project: the page's unit includes a library below it with a
    // path the parser resolves, and one it cannot resolve.
    const QString folder = testsupport::sandboxDir() + QStringLiteral("/home/work/project");
    const QString lib = testsupport::writeFile(folder + QStringLiteral("/lib/tools.php"),
                                               "<?php\nfunction tool() { return 1; }\n");
    const QString unit = testsupport::writeFile(
        folder + QStringLiteral("/unit1.php"),
        "<?php\n"
        "require_once(\"lib/tools.php\");\n"
        "include(\"sub/missing.php\");\n"
        "class Page1 extends Page {\n"
        "  function Button1Click($sender, $params) { }\n"
        "  function Button2Click($sender) { }\n"
        "  function Form1Show($sender, $params) { }\n"
        "  function helper($params) { }\n"
        "}\n");
    auto *module = qobject_cast<TPHPSourceModule *>(FIde->hub->OpenAndActivateFile(unit));
    QVERIFY(module);
    QVERIFY(parsedAndChecked(FIde->php, module));
    QCOMPARE(module->FMethodNames, (QStringList{"Button1Click", "Form1Show"}));
    QStringList included;
    for (int i = 0; i < module->FIncludedFiles.Count(); ++i)
        included << module->FIncludedFiles.Strings(i);
    QCOMPARE(included, (QStringList{lib, folder + QStringLiteral("/sub/missing.php")}));

    // Ctrl+click on a function of the included file goes there.
    TCodeEditor *editor = module->FEditor;
    editor->GetLines()->SetStrings(8, QStringLiteral("}\ntool();"));
    QVERIFY(parsedAndChecked(FIde->php, module));
    module->GoToDeclaration(QPoint(1, 9), QStringLiteral("tool"));
    auto *target = qobject_cast<TSourceModule *>(FIde->hub->GetActiveModule());
    QVERIFY(target);
    QCOMPARE(target->FFileName, lib);
    QCOMPARE(target->FEditor->CaretPos().y(), 1);
}

// A Ctrl+click on a method called through a field whose class is not
// known finds no declaration: the caret stays, nothing else opens, and the
// status line says so (the field itself is another name); the hint over
// the name with Ctrl held says the same.
void tst_phpide::ctrlClickThroughAnUntypedField()
{
    const QString file = WorkFile(QStringLiteral("report.php"), "<?php\n"
                                                               "class Dictionary\n"
                                                               "{\n"
                                                               "    function executeSQLArray($sql)\n"
                                                               "    {\n"
                                                               "        return array($sql);\n"
                                                               "    }\n"
                                                               "}\n"
                                                               "class Report\n"
                                                               "{\n"
                                                               "    var $dict;\n"
                                                               "    function rows()\n"
                                                               "    {\n"
                                                               "        return $this->dict->executeSQLArray('x');\n"
                                                               "    }\n"
                                                               "}\n");
    auto *module = qobject_cast<TPHPSourceModule *>(FIde->hub->OpenAndActivateFile(file));
    QVERIFY(module);
    QVERIFY(parsedAndChecked(FIde->php, module));
    TCodeEditor *editor = module->FEditor;
    editor->SetCaretPos(QPoint(0, 0));
    FIde->hub->GetStatusBar()->clearMessage();
    const QPoint on(30, 13);  // on "executeSQLArray"
    const int pos = editor->StrPosToPos(editor->CaretPosToStrPos(on));
    const QPoint point(int(editor->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, long(pos))) + 2,
                       int(editor->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, long(pos))) + 4);
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, Qt::ControlModifier, point);
    QCOMPARE(FIde->hub->GetActiveModule(), module);
    QCOMPARE(editor->CaretPos(), QPoint(0, 0));
    QCOMPARE(FIde->hub->GetStatusBar()->currentMessage(), QStringLiteral("No declaration of executeSQLArray was found"));
    GrabForReview(FIde->form, QStringLiteral("declaration-not-found"));
    // The hint over the name says the same while Ctrl is held, and without
    // Ctrl names nothing else (never the field the chain stopped at).
    QMouseEvent ctrlMove(QEvent::MouseMove, QPointF(point), editor->viewport()->mapToGlobal(QPointF(point)),
                         Qt::NoButton, Qt::NoButton, Qt::ControlModifier);
    QApplication::sendEvent(editor->viewport(), &ctrlMove);
    const int token = editor->HoveredToken();
    QVERIFY(token >= 0);
    QString hint;
    editor->OnTokenHint(token, hint);
    QCOMPARE(hint, QStringLiteral("No declaration of executeSQLArray was found"));
    QMouseEvent plainMove(QEvent::MouseMove, QPointF(point), editor->viewport()->mapToGlobal(QPointF(point)),
                          Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(editor->viewport(), &plainMove);
    QCOMPARE(editor->HoveredToken(), -1);
    QCOMPARE(module->GetTokenHint(on), QString());
    // Over the field itself (declared in the class) the hint is the field's,
    // Ctrl held or not.
    const QPoint field(23, 13);  // on "dict"
    QVERIFY(module->DeclarationNotFoundText(field, editor->GetIdentifierAtPos(field, false).trimmed()).isEmpty());
    TElementInfo *dict = FIde->php->FCodeInsight->FindExpressionType(field.y(), field.x(), QStringLiteral("$this->dict"));
    QVERIFY(dict);
    QCOMPARE(dict->display, QStringLiteral("$dict"));
    QVERIFY(!FIde->php->FCodeInsight->FindExpressionType(on.y(), on.x(),
                                                          QStringLiteral("$this->dict->executeSQLArray")));
    FIde->hub->CloseModule(module, true);
}

void tst_phpide::webFilesOpenInStructureModules()
{
    for (const auto &[name, lexer] : {std::pair{"page.js", "Javascript"}, std::pair{"site.css", "CSS"}}) {
        const QString file = WorkFile(QString::fromLatin1(name), "body { color: red; }\nfunction f() { return 1; }\n");
        TModule *module = FIde->hub->OpenAndActivateFile(file);
        QVERIFY2(qobject_cast<TStructureSourceModule *>(module), name);
        QVERIFY(!qobject_cast<TPHPSourceModule *>(module));
        QCOMPARE(qobject_cast<TSourceModule *>(module)->FEditor->SyntaxAnalyzer()->LexerName,
                 QString::fromLatin1(lexer));
    }
}

void tst_phpide::menusOfThePersonality()
{
    TIDEIntf *hub = FIde->hub;
    QCOMPARE(captionsAfter(hub, 7010, 3),
             (QStringList{"Run Without Debugging", "Enable profiler", "Load Last Profiler Results"}));
    QCOMPARE(captionsAfter(hub, 4500, 3), (QStringList{"Units...", "Forms...", "Toggle Form/Unit"}));
    QCOMPARE(captionsAfter(hub, 11005, 4),
             (QStringList{"Topic Search", "Corvane Help", "Vorn Reference", "PHP Manual"}));
    // The Component menu follows Run.
    QCOMPARE(captionsAfter(hub, 7000, 2), (QStringList{"Run", "Component"}));
    QCOMPARE(captionsAfter(hub, 2020, 2), (QStringList{"Redo", "Format Source"}));
    // The six option pages of the personality.
    for (const char *path : {"Environment Options|Browsers", "Environment Options|Designer", "PHP",
                             "PHP|Internal Webserver", "Formatter|PHP|Indentation", "Formatter|PHP|Spacing"})
        QVERIFY2(hub->OptionsPageClass(QString::fromLatin1(path)), path);
    // What those pages and the Code Insight page hand to the personality.
    QVERIFY(hub->OptionHooks().ApplyCodeInsightOptions);
    QVERIFY(hub->OptionHooks().ReattachCodeInsight);
    QVERIFY(hub->OptionHooks().PHPSyntax && hub->OptionHooks().PHPSyntax());
    // The design tool bars exist by their tags; they wait for a designer.
    for (int tag : {9000, 10000, 11000}) {
        QVERIFY2(hub->FindToolbar(tag), qPrintable(QString::number(tag)));
        QVERIFY(!hub->FindToolbar(tag)->ActionClient()->Visible());
    }
    QCOMPARE(hub->Title().section(QLatin1Char(' '), 0, 0), QStringLiteral("Corvane"));
}

void tst_phpide::noSharedLiveKeys()
{
    const QString file = WorkFile(QStringLiteral("keys.php"), "<?php\necho 1;\n");
    FIde->hub->OpenAndActivateFile(file);
    FIde->form->ActionManager->UpdateActions();
    QMap<QString, QString> owner;
    for (TAction *a : FIde->form->ActionManager->AllActions()) {
        if (!a->HasLiveShortCut())
            continue;
        for (const QKeySequence &k : a->ShortCuts()) {
            const QString key = k.toString(QKeySequence::PortableText);
            QVERIFY2(!owner.contains(key), qPrintable(QStringLiteral("%1 of %2 and %3").arg(key, owner.value(key), a->Name())));
            owner.insert(key, a->Name());
        }
    }
    // Find Matching Bracket has work and its key.
    QCOMPARE(owner.value(QStringLiteral("Ctrl+F3")), QStringLiteral("SearchFindMatchingBracketCommand"));
}

void tst_phpide::newUnitFromTheTemplate()
{
    TPHPSourceModule *module = FIde->php->NewUnit();
    QVERIFY(module);
    QVERIFY(module->FIsNew);
    QVERIFY(QFileInfo(module->FFileName).fileName().startsWith(QStringLiteral("unit")));
    QCOMPARE(FIde->hub->GetActiveModule(), module);
    QVERIFY(module->FEditor->GetLines()->Text().startsWith(QStringLiteral("<?php")));
}

void tst_phpide::profileOpensInTheViewer()
{
    QString php = testsupport::findProgram(QStringLiteral("php8.2"));
    if (php.isEmpty())
        php = testsupport::findProgram(QStringLiteral("php"));
    if (php.isEmpty())
        QSKIP("php is not installed");
    const QString dir = testsupport::sandboxDir() + QStringLiteral("/home/profile");
    QDir().mkpath(dir + QStringLiteral("/out"));
    const QString script = testsupport::writeFile(dir + QStringLiteral("/fixture.php"),
                                                  "<?php\n"
                                                  "function leaf($i) { return strtoupper(str_repeat('a', $i % 5)); }\n"
                                                  "function branch($n) { $s = ''; for ($i = 0; $i < $n; $i++) $s .= leaf($i); return $s; }\n"
                                                  "echo strlen(branch(40)), \"\\n\";\n");
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PHP_INI_SCAN_DIR"), QString());
    run.setProcessEnvironment(env);
    run.start(php, {QStringLiteral("-n"), QStringLiteral("-dzend_extension=xdebug.so"),
                    QStringLiteral("-dxdebug.mode=profile"), QStringLiteral("-dxdebug.start_with_request=yes"),
                    QStringLiteral("-dxdebug.use_compression=0"),
                    QStringLiteral("-dxdebug.output_dir=") + dir + QStringLiteral("/out"),
                    QStringLiteral("-dxdebug.profiler_output_name=cachegrind.out.fixture"), script});
    QVERIFY(run.waitForFinished(60000));
    const QString profile = dir + QStringLiteral("/out/cachegrind.out.fixture");
    if (!QFileInfo::exists(profile))
        QSKIP("the Xdebug extension of php is not installed");

    auto *module = qobject_cast<TCacheGrindModule *>(FIde->hub->OpenAndActivateFile(profile));
    QVERIFY(module);
    QVERIFY(module->FViewer);
    QCOMPARE(module->FNotebook->PageNames(), (QStringList{"Code", "Viewer", "History"}));
    QCOMPARE(module->ActiveViewName(), QStringLiteral("Viewer"));
    auto *viewer = dynamic_cast<TfrmProfilerDataViewer *>(module->FViewer);
    QVERIFY(viewer);
    QTRY_VERIFY_WITH_TIMEOUT(!viewer->IsLoading(), 20000);
    QVERIFY(viewer->LoadError().isEmpty());
    QVERIFY(viewer->Profiler()->RootInstance());
    // The root is selected; Overall lists the functions below it.
    QCOMPARE(viewer->SelectedInstance(), viewer->Profiler()->RootInstance());
    QStringList functions;
    for (int i = 0; i < viewer->OverallModel->rowCount(); ++i)
        functions << viewer->OverallModel->index(i, 0).data().toString();
    for (const char *name : {"{main}", "branch", "leaf", "php::str_repeat", "php::strtoupper"})
        QVERIFY2(functions.contains(QString::fromLatin1(name)), qPrintable(functions.join(u',')));
    viewer->PageTabs->setCurrentIndex(1);
    QCoreApplication::processEvents();
    GrabForReview(FIde->form, QStringLiteral("profiler-viewer"));
    // The Code view reads the text when it is shown.
    FIde->hub->SetActiveViewIndex(0);
    QTRY_VERIFY(module->FEditor->GetLines()->Text().contains(QStringLiteral("events:")));
    FIde->hub->CloseModule(module, true);
}

// The Color page over the personality's languages: one tab each, the
// preview highlighted by the language shown.
void tst_phpide::colorPageShowsTheLanguages()
{
    std::unique_ptr<TSyntaxHighlightingOptions> page(qobject_cast<TSyntaxHighlightingOptions *>(
        TBaseOptionsFrame::Create(&TSyntaxHighlightingOptions::staticMetaObject, nullptr)));
    page->init();
    QStringList tabs;
    for (int i = 0; i < page->tbSyntax->count(); ++i)
        tabs << page->tbSyntax->tabText(i);
    QVERIFY2(tabs.contains(QStringLiteral("PHP")) && tabs.contains(QStringLiteral("HTML")), qPrintable(tabs.join(',')));
    QCOMPARE(page->FPreview->GetSyntaxAnalyzer()->LexerName, tabs.first());
    page->cbColorScheme->setCurrentText(QStringLiteral("Twilight"));
    page->resize(476, 420);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    const QString dir = qEnvironmentVariable("TESSALY_GRAB_DIR");
    if (!dir.isEmpty())
        page->grab().save(dir + QStringLiteral("/page-color-php.png"));
    // Cancel: the IDE's analyzers keep their scheme.
    QVERIFY(FIde->hub->GetSyntaxManager()->FindByLexerName(QStringLiteral("PHP"))->Styles.at(ssPlainText).BgColor
            != QColor(Qt::black));
}

TESSALY_TEST(tst_phpide)
#include "tst_phpide.moc"
