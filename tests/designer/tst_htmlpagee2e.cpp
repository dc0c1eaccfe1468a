// An HTML page edited in the Design view of the real main window: a heading
// and a paragraph typed, a word made bold with the toolbar, a 2 x 2 table
// inserted through the toolbar's command; the Code view then holds them,
// a save from the Design view writes them, and the file opened again reads
// the same. A templated form keeps its HTML template in its Template view.
// A hand-written file with PHP blocks, entities and a charset meta, one
// word typed into one of its elements and saved: the file differs by that
// word only, and the Design view shows a sign where PHP runs. The object
// inspector follows the HTML designer's selection after form pages came and
// went beside it, with no component list of a form page left behind. Its
// component list names the page's elements: chosen there, an element is
// selected in the page; selected in the page, it is the list's current one;
// elements added or given an id in either view show at the next selection.
// A page slow to hand its design over is waited for; one that does not
// answer or whose process ended refuses the save and leaves the file as it
// was. A save right after an edit whose change report has not come in yet
// writes the edit. Each test opens what it needs and leaves the IDE as it
// found it (cleanup), also when a check failed.

#include "tests/common/TestSupport.h"
#include "tests/designer/DesignFixture.h"
#include "tests/php_personality/IdeFixture.h"

#include "designer/uHTMLDesignerFrame.h"
#include "designer/uHTMLEditControl.h"
#include "designer/uHTMLEditControlAccess.h"
#include "designer/uHTMLPersonality.h"
#include "designer/uHTMLSourceModule.h"
#include "designer/uHTMLToolbar.h"
#include "designer/uHTMLTag.h"
#include "designer/uInspectorList.h"
#include "designer/uObjectInspector.h"
#include "designer/uObjectInspectorFrm.h"
#include "shell/gallery/uRepositoryItems.h"
#include "designer/uComponentRegistry.h"
#include "designer/uDesignerManager.h"
#include "designer/uHTMLParts.h"
#include "designer/uPalettes.h"
#include "designer/uPaletteToolList.h"
#include "designer/uToolPalette.h"
#include "designer/uToolPaletteFrame.h"
#include "designer/uTagEditor.h"
#include "shell/commands/uBasePersonality.h"
#include "shell/gallery/uIDEInsight.h"
#include "shell/gallery/uIDEInsightForm.h"
#include "designer/uPHPPageModule.h"
#include "designer/uPageModules.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "platform/Prompts.h"
#include "shell/commands/uBaseHubCommands.h"
#include "shell/menus/ActionBands.h"
#include "editor/MemoLines.h"
#include "editor/uCodeEditor.h"
#include "shell/browser/uWebBrowser.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/mainwindow/uCreateToolWindows.h"
#include "shell/mainwindow/uMainForm.h"

#include <memory>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QTimer>
#include <QLayout>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <memory>

namespace {

QString ReadText(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString CodeText(THTMLSourceModule *module)
{
    return module->FEditor->GetLines()->Text();
}

// What the designed page must hold, blanks between tags aside.
bool HoldsDesign(QString html, const QString &firstWord = QStringLiteral("Some"))
{
    static const QRegularExpression between(QStringLiteral(">\\s+<"));
    html.replace(between, QStringLiteral("><"));
    static const QRegularExpression table(QStringLiteral(
        "<table[^>]*><tbody><tr><td></td><td></td></tr><tr><td></td><td></td></tr></tbody></table>"));
    return html.contains(QLatin1String("<h1>Welcome</h1>")) && html.contains(firstWord + QLatin1String(" <b>bold</b> words"))
           && html.contains(table) && !html.contains(QLatin1String("tessaly"));
}

// The entries of a combo box, in order.
QStringList ComboEntries(const QComboBox *combo)
{
    QStringList entries;
    for (int i = 0; i < combo->count(); ++i)
        entries << combo->itemText(i);
    return entries;
}

// What a JavaScript expression gives in the page (waiting for the answer).
QVariant Evaluate(THTMLEditControl *control, const QString &expression)
{
    auto answer = std::make_shared<std::pair<bool, QVariant>>(false, QVariant());
    control->Browser()->RunJavaScript(expression, [answer](const QVariant &value) {
        answer->first = true;
        answer->second = value;
    });
    if (!QTest::qWaitFor([answer] { return answer->first; }, 10000))
        return {};
    return answer->second;
}

// Where an element of the page lies in the page's widget (its id given).
QRect ElementRect(THTMLEditControl *control, const QString &id)
{
    const QVariantList r = Evaluate(control, QStringLiteral("(function(){var e=document.getElementById('%1');if(!e)return [];"
                                                            "var r=e.getBoundingClientRect();return [r.left,r.top,r.width,r.height];})()")
                                                 .arg(id))
                               .toList();
    if (r.size() != 4)
        return {};
    return QRect(qRound(r.at(0).toDouble()), qRound(r.at(1).toDouble()), qRound(r.at(2).toDouble()),
                 qRound(r.at(3).toDouble()));
}

// The element the inspector's first grid shows, when it shows one.
THTMLTag *InspectedTag(TObjectInspectorFrm *inspector)
{
    TInspectorList *list = inspector->GetList(0);
    const QList<QObject *> selection = list ? list->Selection() : QList<QObject *>{};
    return selection.size() == 1 ? qobject_cast<THTMLTag *>(selection.first()) : nullptr;
}

}  // namespace

class tst_htmlpagee2e : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void designCodeSaveReopen();
    void templatedFormKeepsItsTemplate();
    void paletteElementAndTagEditor();
    void insightPlacesAnElement();
    void paletteDoubleClickInsertsIntoTheView();
    void lookingAtTheDesignKeepsTheCode();
    void oneWordTypedChangesOneWord();
    void inspectorBesideTheHTMLDesigner();
    void propertiesThePageDoesNotHandOver();
    void componentListNamesTheElements();
    void saveRightAfterAnEditWhoseReportIsLate_data();
    void saveRightAfterAnEditWhoseReportIsLate();
    void fileDesignLoadWaitsForTheCallUnderWay();
    // It ends a page's process; pages made after it in this program load
    // in a new one and answer as before.
    void designOfASlowSilentOrStoppedPage();

private:
    THTMLSourceModule *Open(const QString &fileName);
    // The module's Design view shown and its page loaded: its editing
    // control, null when the page did not load.
    static THTMLEditControl *ShowDesign(THTMLSourceModule *module);
    bool Type(THTMLEditControl *control, const QString &text);
    TIdeFixture *FIde = nullptr;
    // What a test found, to leave behind as found.
    QList<QPointer<TModule>> FModulesBefore;
    QSize FFormSize;
    THTMLToolbar::TElementDialog FTableDialog;
};

void tst_htmlpagee2e::init()
{
    FModulesBefore = QList<QPointer<TModule>>(FIde->hub->Modules().cbegin(), FIde->hub->Modules().cend());
    FFormSize = FIde->form->size();
    FTableDialog = THTMLToolbar::SetTableDialog(nullptr);
    THTMLToolbar::SetTableDialog(FTableDialog);
}

void tst_htmlpagee2e::cleanup()
{
    // Whatever a test opened goes, unsaved; the palette chooses nothing, the
    // tag editor is closed, the window and the table dialog are as found.
    const QList<QPointer<TModule>> modules(FIde->hub->Modules().cbegin(), FIde->hub->Modules().cend());
    for (const QPointer<TModule> &module : modules)
        if (module && !FModulesBefore.contains(module) && module != FIde->hub->WelcomePage()) {
            module->FCloseQuietly = true;
            FIde->hub->CloseModule(module, true);
        }
    DesignerManager().ClearChosenClass();
    if (TTagEditor *editor = TTagEditor::Existing(); editor && editor->isVisible())
        editor->close();
    THTMLToolbar::SetTableDialog(FTableDialog);
    FIde->form->resize(FFormSize);
}

void tst_htmlpagee2e::initTestCase()
{
    RegisterHTMLEditScheme();
    EnsureOptionCategories();
    RegisterObjectInspector(IDEIntf());
    FIde = new TIdeFixture();
    RegisterPageModules(FIde->hub);
    QVERIFY(CreateHTMLPersonality(FIde->hub));
    RegisterPalettes(FIde->hub);
    RegisterHTMLParts();
    QVERIFY(FIde->Show());
}

void tst_htmlpagee2e::cleanupTestCase()
{
    FreeHTMLPersonality();
    delete FIde;
    FIde = nullptr;
}

THTMLSourceModule *tst_htmlpagee2e::Open(const QString &fileName)
{
    return qobject_cast<THTMLSourceModule *>(FIde->hub->OpenAndActivateFile(fileName));
}

THTMLEditControl *tst_htmlpagee2e::ShowDesign(THTMLSourceModule *module)
{
    if (!module || !module->DesignerFrame())
        return nullptr;
    module->FNotebook->SetPageIndex(THTMLSourceModule::DesignView);
    THTMLEditControl *control = module->DesignerFrame()->EditControl();
    // The page shown is the one the user edits: the opened file's own load
    // of the design does not come after it and replace it.
    if (module->DesignLoadDue()) {
        qWarning("The opened file's design load is still to come after the Design view was shown");
        return nullptr;
    }
    if (control->WaitReady())
        return control;
    qWarning("The Design view's page did not become ready (engine %d, loading %d): %s", control->HasEngine(),
             control->Busy(), qPrintable(control->LastFailure()));
    return nullptr;
}

bool tst_htmlpagee2e::Type(THTMLEditControl *control, const QString &text)
{
    QWidget *keys = control->PageWidget();
    if (!keys)
        return false;
    keys->setFocus();
    QTest::keyClicks(keys, text);
    return QTest::qWaitFor(
        [&] { return control->DocumentSource().value_or(QString()).contains(text.trimmed()); }, 10000);
}

void tst_htmlpagee2e::designCodeSaveReopen()
{
    const QString file = WorkFile(QStringLiteral("site/index.html"),
                                  "<!DOCTYPE html>\n<html><head><title>Site</title></head><body></body></html>\n");
    THTMLSourceModule *module = Open(file);
    QVERIFY(module);
    QVERIFY(module->DesignerFrame());
    QCOMPARE(module->FNotebook->count(), 3);

    // The Design view loads the page and shows the HTML bar.
    module->FNotebook->SetPageIndex(THTMLSourceModule::DesignView);
    THTMLEditControl *control = module->DesignerFrame()->EditControl();
    QVERIFY(control->WaitReady());
    if (!control->HasEngine())
        QSKIP("the web engine could not be loaded");
    THTMLPersonality *personality = THTMLPersonality::Instance();
    QVERIFY(personality->IsDesignViewActive());
    QCOMPARE(personality->GetActiveEditControl(), control);
    module->UpdateHTMLToolbar();
    QWidget *bar = GetHTMLToolbarControlBar();
    QVERIFY(bar->isVisible());
    THTMLToolbar *toolbar = THTMLToolbar::Instance();
    // In a narrow window the bars wrap onto more rows: every command shows,
    // none hides behind a bar's extension button.
    const QSize wide = FIde->form->size();
    const int oneRow = bar->layout()->sizeHint().width();
    FIde->form->resize(std::max(FIde->form->minimumSizeHint().width(), 900), wide.height());
    QVERIFY(QTest::qWaitFor([&] { return bar->width() < oneRow; }, 5000));
    QCoreApplication::processEvents();
    for (QWidget *part : toolbar->Shown()) {
        QVERIFY2(part->isVisible(), qPrintable(part->objectName()));
        QVERIFY2(part->geometry().right() < bar->width(), qPrintable(part->objectName()));
    }
    QWidget *boldButton = toolbar->ButtonOf(toolbar->Action(QStringLiteral("BoldCommand")));
    QVERIFY(boldButton && boldButton->isVisible());
    GrabForReview(FIde->form, QStringLiteral("html-toolbar-narrow"));
    FIde->form->resize(wide);

    // A heading: typed, then made "Heading 1" through the style list.
    QVERIFY(control->PlaceCaretAtEnd());
    QVERIFY(Type(control, QStringLiteral("Welcome")));
    QVERIFY(control->RefreshCommandState());
    toolbar->UpdateActions();
    const int heading = toolbar->StyleList->findText(QStringLiteral("Heading 1"));
    QVERIFY(heading >= 0 && toolbar->StyleList->isEnabled());
    // The list opens and stays open while the bar follows the page (the
    // page loses the keyboard to the list meanwhile).
    toolbar->StyleList->showPopup();
    QVERIFY(QTest::qWaitFor([toolbar] { return toolbar->StyleList->view()->isVisible(); }, 5000));
    // The bar's idle updates while it is open.
    // The bar outlives this test: the count is shared with the handler, and
    // the handler is gone before the test ends.
    const auto updates = std::make_shared<int>(0);
    const QMetaObject::Connection counting = QObject::connect(
        toolbar->Action(QStringLiteral("BoldCommand")), &QAction::changed, toolbar, [updates] { ++*updates; });
    const bool followed = QTest::qWaitFor([updates] { return *updates >= 4; }, 10000);
    QObject::disconnect(counting);
    QVERIFY(followed);
    QVERIFY(toolbar->StyleList->view()->isVisible());
    QVERIFY(toolbar->StyleList->isEnabled() && bar->isVisible());
    toolbar->StyleList->hidePopup();
    emit toolbar->StyleList->activated(heading);
    QVERIFY(control->DocumentSource().value_or(QString()).contains(QLatin1String("<h1>Welcome</h1>")));

    // A paragraph after it, one of its words made bold.
    QVERIFY(control->PlaceCaretAtEnd());
    const QString beforeReturn = control->DocumentSource().value_or(QString());
    QTest::keyClick(control->PageWidget(), Qt::Key_Return);
    QVERIFY(QTest::qWaitFor([&] { return control->DocumentSource().value_or(beforeReturn) != beforeReturn; }, 10000));
    QVERIFY(control->SetBlockFormat(QStringLiteral("Normal")));
    QVERIFY(Type(control, QStringLiteral("Some bold words")));
    QVERIFY(control->SelectText(QStringLiteral("bold")));
    QVERIFY(control->RefreshCommandState());
    toolbar->UpdateActions();
    QAction *bold = toolbar->Action(QStringLiteral("BoldCommand"));
    QVERIFY(bold->isEnabled());
    QVERIFY(!bold->isChecked());
    bold->trigger();
    QVERIFY(bold->isChecked());

    // A table through the toolbar's command; its dialog makes it 2 x 2.
    QVERIFY(control->PlaceCaretAtEnd());
    const THTMLToolbar::TElementDialog tableDialog =
        THTMLToolbar::SetTableDialog([](THTMLEditControl *c, const QString &, THTMLElement table) {
            return c->ResizeTable(table, 2, 2);
        });
    toolbar->UpdateActions();
    QAction *insertTable = toolbar->Action(QStringLiteral("InsertTableCommand"));
    QVERIFY(insertTable->isEnabled());
    insertTable->trigger();
    THTMLToolbar::SetTableDialog(tableDialog);
    QVERIFY(QTest::qWaitFor([module] { return module->IsModified(); }, 10000));
    // Properties is there for a selected table, not for a selected word.
    QAction *properties = personality->EditPropertiesCommand();
    const QList<THTMLElement> tables = control->ElementsByTagName(QStringLiteral("TABLE"));
    QCOMPARE(tables.size(), 1);
    QVERIFY(control->SelectElement(tables.first()));
    module->DesignerFrame()->RestartSelectionTimer();
    QVERIFY(QTest::qWaitFor([properties] { return properties->isEnabled(); }, 10000));
    // The inspector lists the table's attributes, though no form page was
    // ever opened.
    TObjectInspectorFrm *inspector = ObjectInspectorFrame();
    QVERIFY(inspector);
    QVERIFY(QTest::qWaitFor(
        [inspector] {
            TInspectorList *list = inspector->GetList(0);
            const QList<QObject *> selection = list ? list->Selection() : QList<QObject *>{};
            return selection.size() == 1 && qobject_cast<THTMLTag *>(selection.first()) && list->FindItem(QStringLiteral("border"));
        },
        10000));
    QVERIFY(control->SelectText(QStringLiteral("Welcome")));
    // The designer follows the selection after the user's keys and clicks;
    // a selection made by a call is followed the same way.
    module->DesignerFrame()->RestartSelectionTimer();
    QVERIFY(QTest::qWaitFor([properties] { return !properties->isEnabled(); }, 10000));
    QVERIFY(control->PlaceCaretAtEnd());
    GrabForReview(FIde->form, QStringLiteral("html-design-view"));

    // The Code view holds what was designed.
    module->FNotebook->SetPageIndex(THTMLSourceModule::CodeView);
    const QString code = CodeText(module);
    QVERIFY2(HoldsDesign(code), qPrintable(code));
    QVERIFY(QTest::qWaitFor([bar] { return !bar->isVisible(); }, 5000));

    // Back in the Design view, a word typed over; saving from there
    // writes it.
    module->FNotebook->SetPageIndex(THTMLSourceModule::DesignView);
    QVERIFY(control->WaitReady());
    QVERIFY(control->SelectText(QStringLiteral("Some")));
    QVERIFY(control->InsertText(QStringLiteral("Many")));
    QVERIFY(RunDesignCommand(FIde->hub, "FileSaveCommand"));
    QVERIFY(!module->IsModified());
    const QString saved = ReadText(file);
    QVERIFY2(HoldsDesign(saved, QStringLiteral("Many")), qPrintable(saved));
    // The file keeps its own head and its final line break.
    QVERIFY2(saved.startsWith(QLatin1String("<!DOCTYPE html>\n<html><head><title>Site</title></head><body>"))
                 && saved.endsWith(QLatin1String("</body></html>\n")),
             qPrintable(saved));

    // Opened again: the same text, and the Design view gives it back.
    FIde->hub->CloseModule(module, true);
    module = Open(file);
    QVERIFY(module);
    QCOMPARE(CodeText(module).trimmed(), saved.trimmed());
    module->FNotebook->SetPageIndex(THTMLSourceModule::DesignView);
    control = module->DesignerFrame()->EditControl();
    QVERIFY(control->WaitReady());
    // (The engine moves the file's final line break into the body.)
    const QString shown = control->DocumentSource().value_or(QString());
    QVERIFY2(HoldsDesign(shown, QStringLiteral("Many")), qPrintable(shown));
    module->FNotebook->SetPageIndex(THTMLSourceModule::CodeView);
    QCOMPARE(CodeText(module).trimmed(), saved.trimmed());
    QVERIFY(!module->IsModified());
    FIde->hub->CloseModule(module, true);
}

void tst_htmlpagee2e::templatedFormKeepsItsTemplate()
{
    // File > New > Templated Form: the template is the page's view 2.
    TAction *newForm = FIde->php->Action(QStringLiteral("FileNewTemplatedFormCommand"));
    QVERIFY(newForm && newForm->Execute());
    auto *form = qobject_cast<TPHPTemplatedFormModule *>(FIde->hub->GetActiveModule());
    QVERIFY(form);
    QVERIFY(form->FTemplateModule);
    QVERIFY(!FIde->hub->Modules().contains(form->FTemplateModule.data()));
    QCOMPARE(form->FTemplateModule->HostModule(), form);
    QCOMPARE(form->FTemplateModule->HostCodeView(), TPHPTemplatedFormModule::TemplateView);
    form->FNotebook->SetPageIndex(TPHPTemplatedFormModule::TemplateView);
    TCodeEditor *editor = form->FTemplateModule->FEditor;
    QVERIFY(editor && editor->isVisible());
    editor->GetLines()->SetText(QStringLiteral("<html><body><p>{$Button1}</p></body></html>"));
    QVERIFY(form->IsModified());

    // Saved beside the unit under its name.
    const QString folder = testsupport::sandboxDir() + QStringLiteral("/home/work/templated");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(SaveNewFileAs(FIde->hub, folder + QStringLiteral("/page.php")));
    const QString templateFile = folder + QStringLiteral("/page.html");
    QCOMPARE(ReadText(templateFile).trimmed(), QStringLiteral("<html><body><p>{$Button1}</p></body></html>"));
    QVERIFY(!form->IsModified());
    FIde->hub->CloseModule(form, true);
}

TESSALY_TEST(tst_htmlpagee2e)

// The HTML elements are on the palette; the one chosen goes into the page
// in Design view; View > Tag Editor docks the window below that designer
// and is enabled again only once the window is closed.
void tst_htmlpagee2e::paletteElementAndTagEditor()
{
    const QString file = WorkFile(QStringLiteral("site/palette.html"),
                                  "<!DOCTYPE html>\n<html><head><title>P</title></head><body><p>x</p></body></html>\n");
    THTMLSourceModule *module = Open(file);
    THTMLEditControl *control = ShowDesign(module);
    QVERIFY(control);
    QVERIFY(THTMLPersonality::Instance()->IsDesignViewActive());

    QVERIFY(ComponentRegistry().Find(QStringLiteral("HTML ListBox")));
    DesignerManager().SetChosenClass(QStringLiteral("HTML ListBox"));
    QVERIFY(InsertChosenHTMLElement());
    QVERIFY(DesignerManager().ChosenClass().isEmpty());
    QVERIFY(QTest::qWaitFor(
        [&] { return control->DocumentSource().value_or(QString()).contains(QLatin1String("<select")); }, 10000));

    // A page that inserts nothing, and one that does not answer: the user
    // is told why, the choice stays for the next click.
    const QString button = QStringLiteral("HTML Button");
    QVERIFY(Evaluate(control, QStringLiteral("(function(){var call=tsEdit.call;window.restoreCall=function(){tsEdit.call=call;};"
                                             "tsEdit.call=function(n,a){return n==='insert'?0:call(n,a);};return true;})()"))
                .toBool());
    for (const bool answers : {true, false}) {
        if (!answers) {
            control->SetPatience(300);
            QVERIFY(DelayPageAnswer(control, 3000, QStringLiteral("insert")));
        }
        DesignerManager().SetChosenClass(button);
        TPromptScript prompts;
        prompts.Answer(mrOk);
        QVERIFY(!InsertChosenHTMLElement());
        QCOMPARE(prompts.Asked().size(), 1);
        const QString reason = answers ? QStringLiteral("the page has no place for it at the caret")
                                       : QStringLiteral("the editing page has not answered for 300 ms");
        QCOMPARE(prompts.Asked().first().text, InsertRefusedMessage(button, reason));
        QCOMPARE(DesignerManager().ChosenClass(), button);
        control->SetPatience(THTMLEditControl::AnswerPatience);
    }
    QVERIFY(Evaluate(control, QStringLiteral("(function(){restoreCall();return true;})()")).toBool());
    const QString refused = control->DocumentSource().value_or(QString());
    QVERIFY2(refused.contains(QLatin1String("<select")) && !refused.contains(QLatin1String("type=\"button\"")),
             qPrintable(refused));
    DesignerManager().ClearChosenClass();

    TAction *view = PHPPersonality()->Action(QStringLiteral("ViewTagEditorCommand"));
    QVERIFY(view);
    view->Update();
    QVERIFY(view->isEnabled());
    QVERIFY(view->Execute());
    TTagEditor *editor = TTagEditor::Existing();
    QVERIFY(editor && editor->Requested());
    QCOMPARE(editor->DockServer(), module->DesignerFrame()->htmldockserver);
    QVERIFY(QTest::qWaitFor([editor] { return editor->isVisible(); }, 5000));
    view->Update();
    QVERIFY(!view->isEnabled());
    editor->close();
    QVERIFY(!editor->Requested());
    view->Update();
    QVERIFY(view->isEnabled());
}

// IDE Insight lists the palette's HTML elements, with their palette page,
// while an HTML page is in its Design view; "html d" and Enter place a div
// at the caret. In the Code view they are not listed.
void tst_htmlpagee2e::insightPlacesAnElement()
{
    const QString file = WorkFile(QStringLiteral("site/insight.html"),
                                  "<!DOCTYPE html>\n<html><head><title>I</title></head><body><p>x</p></body></html>\n");
    THTMLSourceModule *module = Open(file);
    QVERIFY(module);
    TAction *search = FIde->base->Action(QStringLiteral("SearchIDEInsightCommand"));
    QVERIFY(search);
    // Types into the next IDE Insight window; its rows and whether OK can
    // choose are noted, then Enter chooses (or Escape closes it).
    auto choose = [this](const QString &text, QStringList *seen, bool enter) {
        AnswerNextModal(this, [text, seen, enter](QWidget *dialog) {
            auto *form = qobject_cast<TIDEInsightForm *>(dialog);
            if (!form) {
                dialog->close();
                return;
            }
            QTest::keyClicks(form->beSearch, text);
            form->tmFilterTimer();
            for (QTreeWidgetItem *row : form->VisibleRows())
                *seen << (row->parent() ? QStringLiteral("  ") : QString()) + row->text(0);
            QTest::keyClick(form->beSearch, enter ? Qt::Key_Return : Qt::Key_Escape);
        });
    };
    QStringList rows;
    choose(QStringLiteral("html d"), &rows, false);
    QVERIFY(search->Execute());
    QVERIFY2(!rows.contains(QStringLiteral("  HTML Div")), qPrintable(rows.join(QLatin1Char('|'))));

    THTMLEditControl *control = ShowDesign(module);
    QVERIFY(control);
    rows.clear();
    choose(QStringLiteral("html d"), &rows, true);
    QVERIFY(search->Execute());
    QCOMPARE(rows, (QStringList{"Component Palette", "  HTML Div", "  HTML DropDown"}));
    QVERIFY(QTest::qWaitFor(
        [&] { return control->DocumentSource().value_or(QString()).contains(QLatin1String("<div")); }, 10000));
    QVERIFY(DesignerManager().ChosenClass().isEmpty());
    TInsightCategory *palette = FIde->hub->FindInsightCategory(QStringLiteral("Component Palette"));
    QVERIFY(palette);
    QStringList details;
    for (TIDEInsightItem *item : palette->Items)
        if (item->Caption == QLatin1String("HTML Div"))
            details << item->Detail();
    QCOMPARE(details, QStringList{QStringLiteral("HTML Elements")});
    module->FNotebook->SetPageIndex(0);
}

// A double click on an HTML element of the Tool Palette inserts it into
// the view the user works in: the Design view at its caret, the Code view
// at its cursor; the palette then chooses nothing.
void tst_htmlpagee2e::paletteDoubleClickInsertsIntoTheView()
{
    const QString file = WorkFile(QStringLiteral("site/doubleclick.html"),
                                  "<!DOCTYPE html>\n<html><head><title>D</title></head><body><p>x</p></body></html>\n");
    THTMLSourceModule *module = Open(file);
    QVERIFY(module);
    TToolPalette *content = ToolPaletteContent();
    QVERIFY(content && content->Frame());
    TPaletteToolList *palette = content->Frame()->Palette;
    auto doubleClick = [palette](const QString &caption) {
        QTreeWidgetItem *item = palette->EntryItem(ComponentRegistry().Find(caption));
        if (!item)
            return false;
        palette->scrollToItem(item);
        const QPoint at = palette->visualItemRect(item).center();
        QTest::mouseClick(palette->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(palette->viewport(), Qt::LeftButton, {}, at);
        return true;
    };
    THTMLEditControl *control = ShowDesign(module);
    QVERIFY(control);
    QVERIFY(QTest::qWaitFor([palette] { return palette->ShowsContext(QStringLiteral("HTML")); }, 5000));
    QVERIFY(doubleClick(QStringLiteral("HTML ListBox")));
    QVERIFY(QTest::qWaitFor(
        [&] { return control->DocumentSource().value_or(QString()).contains(QLatin1String("<option>one</option>")); },
        10000));
    QVERIFY(DesignerManager().ChosenClass().isEmpty());

    module->FNotebook->SetPageIndex(THTMLSourceModule::CodeView);
    QVERIFY(QTest::qWaitFor([palette] { return palette->ShowsContext(QStringLiteral("HTML")); }, 5000));
    module->FEditor->SetCaretPos(QPoint(0, 0));
    QVERIFY(doubleClick(QStringLiteral("HTML Div")));
    QVERIFY2(CodeText(module).startsWith(QLatin1String("<div>Div</div>")), qPrintable(CodeText(module)));
    QVERIFY(DesignerManager().ChosenClass().isEmpty());
}

// Switching to the Design view and back without an edit leaves the code
// as the user wrote it, not modified, with its selection.
void tst_htmlpagee2e::lookingAtTheDesignKeepsTheCode()
{
    const QString text = QStringLiteral("<HTML><BODY>\n  <P>this is a test</P>\n</BODY></HTML>\n");
    const QString file = WorkFile(QStringLiteral("site/plain.html"), text.toUtf8());
    THTMLSourceModule *module = Open(file);
    QVERIFY(module && module->DesignerFrame());
    module->FEditor->SetCaretPos(QPoint(5, 1));
    module->FEditor->setSelection(1, 5, 1, 7);
    module->FNotebook->SetPageIndex(THTMLSourceModule::DesignView);
    QVERIFY(module->DesignerFrame()->EditControl()->WaitReady());
    module->FNotebook->SetPageIndex(THTMLSourceModule::CodeView);
    QCOMPARE(CodeText(module), text);
    QVERIFY(!module->IsModified());
    QCOMPARE(module->FEditor->selectedText(), QStringLiteral("th"));
}

// PHP blocks stay as they were written (never read as markup), and the
// text around the edited element keeps its own form.
void tst_htmlpagee2e::oneWordTypedChangesOneWord()
{
    const QByteArray text = "<?php $title = \"Caf\xC3\xA9 <b>\"; // a note ?>\n"
                            "<!DOCTYPE html>\n<HTML>\n<head>\n<meta charset=utf-8>\n"
                            "<title><?php echo $title; ?></title>\n</head>\n<BODY>\n"
                            "<P class=intro>Caf&eacute; &amp; cr&egrave;me &nbsp;&euro;</P>\n"
                            "<table><?php foreach ($rows as $r): ?><tr><td><?= $r ?></td></tr><?php endforeach; ?></table>\n"
                            "<p id=\"edit\">Hello world</p>\n"
                            "<a href=\"<?php echo $link ?>\">link</a>\n"
                            "</BODY>\n</HTML>\n";
    const QString file = WorkFile(QStringLiteral("site/handmade.html"), text);
    THTMLSourceModule *module = Open(file);
    THTMLEditControl *control = ShowDesign(module);
    QVERIFY(control);
    if (!control->HasEngine())
        QSKIP("the web engine could not be loaded");
    // The engine never read the PHP as markup: no comment made of it.
    const QString design = control->DocumentSource().value_or(QString());
    QVERIFY2(!design.contains(QLatin1String("<!--?")) && !design.contains(QLatin1String("?php")), qPrintable(design));
    // Each PHP block between elements shows its sign (in the body: the
    // table's three); the one inside the link's address and the title's do not.
    QCOMPARE(control->Call(QStringLiteral("phpSigns")).toInt(), 3);
    GrabForReview(FIde->form, QStringLiteral("html-php-signs"));

    // One word typed at the end of the paragraph "Hello world".
    THTMLElement paragraph = 0;
    for (THTMLElement e : control->ElementsByTagName(QStringLiteral("P")))
        if (control->Id(e) == QLatin1String("edit"))
            paragraph = e;
    QVERIFY(paragraph);
    QVERIFY(control->PlaceCaretAtEnd(paragraph));
    QVERIFY(Type(control, QStringLiteral(" again")));
    // (The page reports the change after it made it.)
    QVERIFY(QTest::qWaitFor([module] { return module->IsModified(); }, 10000));
    QVERIFY(RunDesignCommand(FIde->hub, "FileSaveCommand"));
    QVERIFY(!module->IsModified());
    QByteArray expected = text;
    expected.replace("Hello world", "Hello world again");
    QCOMPARE(ReadText(file).toUtf8(), expected);
    // The Code view holds the same.
    module->FNotebook->SetPageIndex(THTMLSourceModule::CodeView);
    QCOMPARE(CodeText(module).toUtf8(), expected);
    FIde->hub->CloseModule(module, true);
}

// New Form, F12; New HTML Page, Design, "Hello"; New Form, F12; the HTML
// page's tab, a click into the text, Ctrl+Alt+P: the inspector shows the
// element the caret is in.
void tst_htmlpagee2e::inspectorBesideTheHTMLDesigner()
{
    TIDEIntf *hub = FIde->hub;
    TAction *newForm = FIde->php->Action(QStringLiteral("FileNewFormCommand"));
    QVERIFY(newForm);
    QVERIFY(newForm->Execute());
    QVERIFY(RunDesignCommand(hub, "ViewToggleDesignCodeCommand"));

    TRepositoryItem *item = hub->FindRepositoryItem(QStringLiteral("HTML Page"));
    QVERIFY(item);
    item->Execute();
    QPointer<THTMLSourceModule> html = qobject_cast<THTMLSourceModule *>(hub->GetActiveModule());
    THTMLEditControl *control = ShowDesign(html);
    QVERIFY(control);
    if (!control->HasEngine())
        QSKIP("the web engine could not be loaded");
    QVERIFY(control->PlaceCaretAtEnd());
    QVERIFY(Type(control, QStringLiteral("Hello")));

    QVERIFY(newForm->Execute());
    QVERIFY(RunDesignCommand(hub, "ViewToggleDesignCodeCommand"));
    // The form page's component list names its page.
    TObjectInspectorFrm *frame = ObjectInspectorFrame();
    QVERIFY(frame);
    QVERIFY(QTest::qWaitFor([frame] { return frame->ComponnentCombo()->count() > 0; }, 5000));

    hub->ActivateModule(html);
    QVERIFY(QTest::qWaitFor([&] { return hub->GetActiveModule() == html.data(); }, 5000));
    html->FNotebook->SetPageIndex(THTMLSourceModule::DesignView);
    QVERIFY(control->WaitReady());
    QWidget *page = control->PageWidget();
    QVERIFY(page);
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(12, 12));
    QTest::keyClick(FIde->form, Qt::Key_P, Qt::ControlModifier | Qt::AltModifier);
    TObjectInspectorFrm *inspector = ObjectInspectorFrame();
    QVERIFY(inspector);
    // The inspector follows the designer: an element's rows.
    QVERIFY(QTest::qWaitFor(
        [inspector] {
            TInspectorList *list = inspector->GetList(0);
            const QList<QObject *> selection = list ? list->Selection() : QList<QObject *>{};
            return selection.size() == 1 && qobject_cast<THTMLTag *>(selection.first()) && list->topLevelItemCount() > 0;
        },
        10000));
    // The list names the page's elements; the form page's list does not
    // stay behind.
    QVERIFY(QTest::qWaitFor(
        [inspector] { return ComboEntries(inspector->ComponnentCombo()).contains(QStringLiteral("BODY")); }, 10000));
    for (const QString &entry : ComboEntries(inspector->ComponnentCombo()))
        QVERIFY2(!entry.contains(QLatin1Char(':')), qPrintable(entry));
    // More selections and changes while it shows them.
    for (int i = 0; i < 3; ++i) {
        QVERIFY(Type(control, QStringLiteral(" x%1").arg(i)));
        html->DesignerFrame()->RestartSelectionTimer();
        QTest::keyClick(FIde->form, Qt::Key_P, Qt::ControlModifier | Qt::AltModifier);
        QVERIFY(QTest::qWaitFor([inspector] { return inspector->GetList(0)->topLevelItemCount() > 0; }, 10000));
        inspector->GetList(0)->UpdateValues();
    }
    GrabForReview(FIde->form, QStringLiteral("html-inspector"));
    hub->CloseModule(html, true);
    // The form pages go too; the inspector is left with nothing freed.
    for (TModule *module : QList<TModule *>(hub->Modules()))
        if (TPHPPageModule::PageOf(module))
            hub->CloseModule(module, true);
    for (int i = 0; i < inspector->PageCount(); ++i)
        inspector->GetList(i)->UpdateValues();
}

// The load of an opened file's design falls due while a page call, made in
// an event's handler, waits for its answer: it replaces the page only once
// that wait has returned, so the call gets its answer from the page it
// asked (a load under it would end it without one).
void tst_htmlpagee2e::fileDesignLoadWaitsForTheCallUnderWay()
{
    const QString file = WorkFile(QStringLiteral("site/loaddue.html"),
                                  "<!DOCTYPE html>\n<html><head><title>L</title></head><body><p id=\"p\">Old</p>"
                                  "</body></html>\n");
    THTMLSourceModule *module = Open(file);
    const QPointer<THTMLEditControl> control = ShowDesign(module);
    QVERIFY(control);
    if (!control->HasEngine())
        QSKIP("the web engine could not be loaded");
    // The code the load will bring into the page.
    module->FEditor->GetLines()->SetText(QStringLiteral(
        "<!DOCTYPE html>\n<html><head><title>L</title></head><body><p id=\"n\">New</p></body></html>\n"));
    QVERIFY(DelayPageAnswer(control, 1500));
    bool answered = false, due = false, loadedInside = false;
    QString found;
    QTimer::singleShot(0, control, [&] {
        // The load falls due while the call below waits.
        QTimer::singleShot(100, module, [&] {
            module->LoadDesignerAfterFile();
            due = true;
        });
        const THTMLElement paragraph = control->ElementById(QStringLiteral("p"));
        found = paragraph ? control->Id(paragraph) : QString();
        loadedInside = !module->DesignLoadDue() && due;
        answered = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(answered, 20000);
    QVERIFY(due);
    QCOMPARE(found, QStringLiteral("p"));
    QVERIFY2(!loadedInside, "the design was loaded inside the call's wait");
    // Then the page follows the code.
    QTRY_VERIFY_WITH_TIMEOUT(!module->DesignLoadDue(), 20000);
    QVERIFY(control->WaitReady());
    const QString now = control->DocumentSource().value_or(QString());
    QVERIFY2(now.contains(QLatin1String("New</p>")), qPrintable(now));
    FIde->hub->CloseModule(module, true);
}

// The design goes into the file only as the page hands it over: a page
// slower than any short limit is waited for and the save writes the edit;
// one that has not answered for long refuses the save and the switch to
// the Code view (the Design view keeps its page, the edit is saved once
// the page answers again); one whose process ended refuses the save, and
// the Code view takes the code as it was, saying the page's changes are
// lost. The file never gets text older than the design shows.
void tst_htmlpagee2e::designOfASlowSilentOrStoppedPage()
{
    const QString file = WorkFile(QStringLiteral("site/slow.html"),
                                  "<!DOCTYPE html>\n<html><head><title>S</title></head><body><p id=\"p\">Hello</p>"
                                  "</body></html>\n");
    THTMLSourceModule *module = Open(file);
    THTMLEditControl *control = ShowDesign(module);
    QVERIFY(control);
    if (!control->HasEngine())
        QSKIP("the web engine could not be loaded");
    const auto typeAtEnd = [control](const QString &text) {
        const THTMLElement paragraph = control->ElementById(QStringLiteral("p"));
        return paragraph && control->PlaceCaretAtEnd(paragraph) && control->InsertText(text);
    };

    // Slower than the limit the save had before it waited while the page
    // lived.
    QVERIFY(typeAtEnd(QStringLiteral(" slow")));
    QVERIFY(DelayPageAnswer(control, 6000, QStringLiteral("originalSource")));
    QVERIFY(RunDesignCommand(FIde->hub, "FileSaveCommand"));
    const QString saved = ReadText(file);
    QVERIFY2(saved.contains(QLatin1String("<p id=\"p\">Hello slow</p>")), qPrintable(saved));

    // Busy far longer than the control waits.
    QVERIFY(typeAtEnd(QStringLiteral(" silent")));
    control->SetPatience(300);
    QVERIFY(DelayPageAnswer(control, 8000));
    {
        TPromptScript prompts;
        prompts.Answer(mrOk).Answer(mrOk);
        RunDesignCommand(FIde->hub, "FileSaveCommand");
        QCOMPARE(ReadText(file), saved);
        // The Code tab clicked: the page cannot hand its design over, so the
        // Design view stays, and the view tabs say so.
        FIde->hub->SetActiveViewIndex(THTMLSourceModule::CodeView);
        QCOMPARE(module->FNotebook->PageIndex(), THTMLSourceModule::DesignView);
        QCOMPARE(FIde->hub->GetActiveViewIndex(), THTMLSourceModule::DesignView);
        QCOMPARE(prompts.Asked().size(), 2);
        const QString silent = QStringLiteral("the editing page has not answered for 300 ms");
        QCOMPARE(prompts.Asked().at(0).text, THTMLSourceModule::SaveRefusedMessage(silent, false));
        QCOMPARE(prompts.Asked().at(1).text, THTMLSourceModule::CopyFailedMessage(silent, false));
    }
    QVERIFY(!CodeText(module).contains(QLatin1String("silent")));
    // The page answers again: its design still holds the edit.
    control->SetPatience(THTMLEditControl::AnswerPatience);
    const QString kept = control->DocumentSource().value_or(QString());
    QVERIFY2(kept.contains(QLatin1String("Hello slow silent")), qPrintable(kept));
    QVERIFY(RunDesignCommand(FIde->hub, "FileSaveCommand"));
    const QString resaved = ReadText(file);
    QVERIFY2(resaved.contains(QLatin1String("<p id=\"p\">Hello slow silent</p>")), qPrintable(resaved));

    // The page's process ends, as in a crash.
    QVERIFY(typeAtEnd(QStringLiteral(" gone")));
    QVERIFY(EndPageProcess(control));
    {
        TPromptScript prompts;
        prompts.Answer(mrOk).Answer(mrOk);
        RunDesignCommand(FIde->hub, "FileSaveCommand");
        QCOMPARE(ReadText(file), resaved);
        module->FNotebook->SetPageIndex(THTMLSourceModule::CodeView);
        QCOMPARE(module->FNotebook->PageIndex(), THTMLSourceModule::CodeView);
        QCOMPARE(prompts.Asked().size(), 2);
        const QString stopped =
            QStringLiteral("the editing page has stopped (the web engine's process that ran it ended)");
        QCOMPARE(prompts.Asked().at(0).text, THTMLSourceModule::SaveRefusedMessage(stopped, true));
        QCOMPARE(prompts.Asked().at(1).text, THTMLSourceModule::CopyFailedMessage(stopped, true));
    }
    QCOMPARE(CodeText(module).trimmed(), resaved.trimmed());
    // Shown again, the design is the code's, in a page that answers.
    module->FNotebook->SetPageIndex(THTMLSourceModule::DesignView);
    QVERIFY(control->WaitReady());
    const QString again = control->DocumentSource().value_or(QString());
    QVERIFY2(again.contains(QLatin1String("Hello slow silent</p>")), qPrintable(again));
    FIde->hub->CloseModule(module, true);
}

// Properties of a table whose values the page stops handing over while
// they are read: no dialog shows (its OK would write the values it lacks
// back as empty), a message says why, and the table keeps its attributes.
void tst_htmlpagee2e::propertiesThePageDoesNotHandOver()
{
    const QString file = WorkFile(QStringLiteral("site/table.html"),
                                  "<!DOCTYPE html>\n<html><head><title>T</title></head><body>"
                                  "<table id=\"t\" border=\"1\" summary=\"kept\"><tr><td>a</td></tr></table>"
                                  "</body></html>\n");
    THTMLSourceModule *module = Open(file);
    THTMLEditControl *control = ShowDesign(module);
    QVERIFY(control);
    if (!control->HasEngine())
        QSKIP("the web engine could not be loaded");
    QAction *properties = THTMLPersonality::Instance()->EditPropertiesCommand();
    QVERIFY(control->SelectElement(control->ElementById(QStringLiteral("t"))));
    module->DesignerFrame()->RestartSelectionTimer();
    QVERIFY(QTest::qWaitFor([properties] { return properties->isEnabled(); }, 10000));

    // The page is busy from the dialog's first attribute on, far longer
    // than the control waits.
    control->SetPatience(300);
    QVERIFY(DelayPageAnswer(control, 8000, QStringLiteral("attr")));
    QStringList shown;
    QTimer dialogs;
    connect(&dialogs, &QTimer::timeout, this, [&shown] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            shown << dialog->windowTitle();
            dialog->reject();
        }
    });
    dialogs.start(20);
    TPromptScript prompts;
    prompts.Answer(mrOk);
    properties->trigger();
    dialogs.stop();
    QCOMPARE(shown, QStringList());
    QCOMPARE(prompts.Asked().size(), 1);
    QCOMPARE(prompts.Asked().first().text, QStringLiteral("The element cannot be edited: its properties cannot be "
                                                          "read (the editing page has not answered for 300 ms)."));
    control->SetPatience(THTMLEditControl::AnswerPatience);
    const QString source = control->DocumentSource().value_or(QString());
    QVERIFY2(source.contains(QLatin1String("summary=\"kept\"")), qPrintable(source));
    FIde->hub->CloseModule(module, true);
}

// A page with a div named main, a div without an id and a named
// paragraph: the inspector's list names each element (its id, else its tag
// name) with "<tag>" as class for an element with an id, in document order.
void tst_htmlpagee2e::componentListNamesTheElements()
{
    const QString file = WorkFile(QStringLiteral("site/elements.html"),
                                  "<!DOCTYPE html>\n<html><head><title>Elements</title></head><body>"
                                  "<div id=\"main\">One</div><div>Two</div><p id=\"intro\">Three</p></body></html>\n");
    THTMLSourceModule *module = Open(file);
    THTMLEditControl *control = ShowDesign(module);
    QVERIFY(control);
    THTMLDesignerFrame *frame = module->DesignerFrame();
    if (!control->HasEngine())
        QSKIP("the web engine could not be loaded");
    TObjectInspectorFrm *inspector = ObjectInspectorFrame();
    QVERIFY(inspector);
    ShowToolWindow(TObjectInspector::Instance(), false);
    TComponentCombo *combo = inspector->ComponnentCombo();
    QWidget *page = control->PageWidget();
    QVERIFY(page);

    // A click on the first div: the list, with that div current.
    const QRect main = ElementRect(control, QStringLiteral("main"));
    QVERIFY(main.isValid());
    QTest::mouseClick(page, Qt::LeftButton, {}, main.center());
    const QStringList elements{"HTML", "HEAD", "TITLE", "BODY", "main: <DIV>", "DIV", "intro: <P>"};
    QVERIFY2(QTest::qWaitFor([&] { return ComboEntries(combo) == elements && combo->currentIndex() == 4; }, 10000),
             qPrintable(ComboEntries(combo).join(u'|') + QStringLiteral(" current %1").arg(combo->currentIndex())));
    QVERIFY(combo->isVisible());
    // The list names the elements; one element object, the selection's,
    // shows whichever is chosen (a page of many thousand elements would
    // otherwise hold as many objects).
    QCOMPARE(frame->findChildren<THTMLTag *>().size(), 1);

    // The paragraph chosen in the open list: selected in the page, its
    // attributes in the grid.
    QVERIFY(inspector->findChild<QToolButton *>(QStringLiteral("btnDropDown")));
    QTest::mouseClick(inspector->findChild<QToolButton *>(QStringLiteral("btnDropDown")), Qt::LeftButton);
    QAbstractItemView *view = combo->view();
    QVERIFY(QTest::qWaitFor([view] { return view->isVisible(); }, 5000));
    GrabForReview(inspector, QStringLiteral("html-component-combo"));
    GrabForReview(view->window(), QStringLiteral("html-component-combo-list"));
    const QRect intro = view->visualRect(view->model()->index(6, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, intro.center());
    const THTMLElement paragraph = control->ElementById(QStringLiteral("intro"));
    QVERIFY(paragraph);
    QVERIFY(QTest::qWaitFor(
        [&] {
            THTMLTag *tag = InspectedTag(inspector);
            QTreeWidgetItem *id = inspector->GetList(0)->FindItem(QStringLiteral("id"));
            return tag && THTMLEditControlAccess::HandleOf(tag->Element()) == paragraph && id
                   && id->text(1) == QLatin1String("intro") && combo->currentText() == QLatin1String("intro: <P>");
        },
        10000));
    QCOMPARE(control->SelectedElement(), paragraph);

    // A click on the div without an id moves the list to it.
    const QRect two = ElementRect(control, QStringLiteral("main")).translated(0, main.height());
    QTest::mouseClick(page, Qt::LeftButton, {}, two.center());
    QVERIFY2(QTest::qWaitFor([&] { return combo->currentIndex() == 5; }, 10000), qPrintable(combo->currentText()));
    QCOMPARE(combo->currentText(), QStringLiteral("DIV"));

    // That div given an id and a rule added after the paragraph in the
    // Design view; a span added in the Code view: each shows in the list
    // at the next selection.
    const THTMLElement unnamed = control->SelectedElement();
    QVERIFY(control->SetAttribute(unnamed, QStringLiteral("id"), QStringLiteral("second")));
    QVERIFY(control->PlaceCaretAtEnd(paragraph));
    QVERIFY(control->InsertElement(QStringLiteral("hr")));
    QTest::mouseClick(page, Qt::LeftButton, {}, main.center());
    const QStringList edited{"HTML", "HEAD", "TITLE", "BODY", "main: <DIV>", "second: <DIV>", "intro: <P>", "HR"};
    QVERIFY2(QTest::qWaitFor([&] { return ComboEntries(combo) == edited && combo->currentIndex() == 4; }, 10000),
             qPrintable(ComboEntries(combo).join(u'|')));
    module->FNotebook->SetPageIndex(THTMLSourceModule::CodeView);
    QString code = CodeText(module);
    QVERIFY2(code.contains(QLatin1String("</p>")), qPrintable(code));
    code.replace(QLatin1String("</p>"), QLatin1String("</p><span id=\"late\">Four</span>"));
    module->FEditor->GetLines()->SetText(code);
    module->FNotebook->SetPageIndex(THTMLSourceModule::DesignView);
    QVERIFY(control->WaitReady());
    // (The page loaded again may have a widget of its own.)
    page = control->PageWidget();
    QVERIFY(page);
    QTest::mouseClick(page, Qt::LeftButton, {}, ElementRect(control, QStringLiteral("main")).center());
    // (The loaded page shows its own selection first, then the click's.)
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     return ComboEntries(combo).contains(QStringLiteral("late: <SPAN>"))
                            && combo->currentText() == QLatin1String("main: <DIV>");
                 },
                 10000),
             qPrintable(ComboEntries(combo).join(u'|') + QStringLiteral(" current ") + combo->currentText()));
    QCOMPARE(ComboEntries(combo).indexOf(QStringLiteral("late: <SPAN>")),
             ComboEntries(combo).indexOf(QStringLiteral("intro: <P>")) + 1);

    // A page that gives no list of its elements: the list stays as it was
    // (the div renamed meanwhile keeps its old name there) while the
    // selection moves; the next list read shows the new name.
    const QStringList before = ComboEntries(combo);
    QVERIFY(Evaluate(control, QStringLiteral("(function(){var call=tsEdit.call;window.restoreCall=function(){tsEdit.call=call;};"
                                             "tsEdit.call=function(n,a){if(n==='namedElements')throw new Error('none');"
                                             "return call(n,a);};return true;})()"))
                .toBool());
    QVERIFY(control->SetAttribute(control->ElementById(QStringLiteral("main")), QStringLiteral("id"), QStringLiteral("first")));
    QTest::mouseClick(page, Qt::LeftButton, {}, ElementRect(control, QStringLiteral("intro")).center());
    const THTMLElement shownParagraph = control->ElementById(QStringLiteral("intro"));
    QVERIFY(QTest::qWaitFor(
        [&] {
            THTMLTag *tag = InspectedTag(inspector);
            return tag && THTMLEditControlAccess::HandleOf(tag->Element()) == shownParagraph;
        },
        10000));
    QCOMPARE(ComboEntries(combo), before);
    QCOMPARE(combo->currentText(), QStringLiteral("intro: <P>"));
    QVERIFY(Evaluate(control, QStringLiteral("(function(){restoreCall();return true;})()")).toBool());
    QTest::mouseClick(page, Qt::LeftButton, {}, ElementRect(control, QStringLiteral("first")).center());
    QVERIFY2(QTest::qWaitFor([&] { return combo->currentText() == QLatin1String("first: <DIV>"); }, 10000),
             qPrintable(ComboEntries(combo).join(u'|')));
    QVERIFY(!ComboEntries(combo).contains(QStringLiteral("main: <DIV>")));
    FIde->hub->CloseModule(module, true);
}

// Holds back the change reports of an editing control's page (they reach
// the control as queued calls) while it lives.
class THeldReports : public QObject
{
public:
    explicit THeldReports(THTMLEditControl *control) : FControl(control) { control->installEventFilter(this); }
    ~THeldReports() override
    {
        if (FControl)
            FControl->removeEventFilter(this);
    }
    int Held() const { return FHeld; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == FControl && event->type() == QEvent::MetaCall) {
            ++FHeld;
            return true;
        }
        return false;
    }

private:
    QPointer<THTMLEditControl> FControl;
    int FHeld = 0;
};

void tst_htmlpagee2e::saveRightAfterAnEditWhoseReportIsLate_data()
{
    QTest::addColumn<bool>("typed");
    QTest::newRow("typed") << true;
    QTest::newRow("by a call") << false;
}

// Ctrl+S right after typing in the Design view (or an edit made by a
// call), before the page's change report came in (held back here): the
// save writes what the page holds, and the module is not modified after
// it. A change after the save marks it again.
void tst_htmlpagee2e::saveRightAfterAnEditWhoseReportIsLate()
{
    QFETCH(bool, typed);
    const QString file = WorkFile(QStringLiteral("site/late.html"),
                                  "<!DOCTYPE html>\n<html><head><title>L</title></head><body><p id=\"p\">Hello</p>"
                                  "</body></html>\n");
    THTMLSourceModule *module = Open(file);
    THTMLEditControl *control = ShowDesign(module);
    QVERIFY(control);
    if (!control->HasEngine())
        QSKIP("the web engine could not be loaded");
    QVERIFY(control->PlaceCaretAtEnd(control->ElementById(QStringLiteral("p"))));
    {
        THeldReports held(control);
        if (typed) {
            control->PageWidget()->setFocus();
            QTest::keyClicks(control->PageWidget(), QStringLiteral(" late"));
            QVERIFY(QTest::qWaitFor(
                [&] { return control->DocumentSource().value_or(QString()).contains(QLatin1String("Hello late")); },
                10000));
        } else {
            QVERIFY(control->InsertText(QStringLiteral(" late")));
        }
        QVERIFY(!module->IsModified());
        QVERIFY(RunDesignCommand(FIde->hub, "FileSaveCommand"));
        const QString saved = ReadText(file);
        QVERIFY2(saved.contains(QLatin1String("<p id=\"p\">Hello late</p>")), qPrintable(saved));
        QVERIFY(!module->IsModified());
    }
    QVERIFY(control->SetAttribute(control->ElementById(QStringLiteral("p")), QStringLiteral("title"), QStringLiteral("t")));
    QVERIFY(QTest::qWaitFor([module] { return module->IsModified(); }, 10000));
}

#include "tst_htmlpagee2e.moc"
