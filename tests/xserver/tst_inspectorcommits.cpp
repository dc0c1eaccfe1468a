// The Object Inspector's in-place editors on a real X server, with keys and
// clicks through the server, on an HTML page's element and on a PHP form's
// component: a value committed with Enter, with Tab, by a click elsewhere,
// and chosen from a drop-down list, each with the page answering at once
// and with the page (the engine, for a form) made slow on purpose; an
// editor opened while the HTML designer's selection timer is due; Enter
// followed at once by a click on the form and by Ctrl+F4; a page stopped
// altogether, whose wait the user stops. Setting a value waits for the page
// or renders the component in the engine, and events run meanwhile: the
// IDE lives through each, and the value is where the user put it.
// Freed memory is filled (mallopt M_PERTURB) so that a use of it fails at
// once rather than by chance.
// What the user does to components through the inspector and the keys on
// the main window: a place or size out of range is refused with a message
// and the component stays; a rename follows into a validation rule's
// Control and Equals; a link chosen in the inspector (a menu's Images)
// and the drawing and creation order come back when a Delete is undone.

#include "tests/common/TestSupport.h"
#include "tests/designer/DesignFixture.h"
#include "tests/xserver/XIde.h"
#include "tests/xserver/XInput.h"
#include "tests/xserver/XWindows.h"

#include "editor/uCodeEditor.h"
#include "editor/MemoLines.h"
#include "designer/uDesignComponent.h"
#include "designer/uDesignForm.h"
#include "designer/uDesignSurface.h"
#include "designer/uFormDesigner.h"
#include "designer/uHTMLDesignerFrame.h"
#include "designer/uHTMLEditControl.h"
#include "designer/uHTMLParts.h"
#include "designer/uHTMLSourceModule.h"
#include "designer/uHTMLTag.h"
#include "designer/uInspectorList.h"
#include "designer/uObjectInspector.h"
#include "designer/uObjectInspectorFrm.h"
#include "designer/uPHPPageModule.h"
#include "designer/uPageWaitNotice.h"
#include "php_personality/PHPEmbed.h"
#include "platform/Prompts.h"
#include "platform/Waiting.h"
#include "shell/browser/uWebBrowser.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/mainwindow/uMainForm.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QDialog>
#include <QTableWidget>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QKeyEvent>
#include <QTreeWidgetItem>

#include <atomic>
#include <functional>
#include <csignal>
#include <malloc.h>
#include <memory>
#include <thread>

namespace {

// How the user leaves the value.
enum class TCommit { Enter, Tab, ClickElsewhere, ListChoice };

QString readText(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The open cell editor of the grid's current row (null without one).
QWidget *openEditor(TInspectorList *grid)
{
    return grid ? grid->OpenEditor() : nullptr;
}

// The text of the open editor's text box.
QString editorText(TInspectorList *grid)
{
    QWidget *editor = openEditor(grid);
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        return line->text();
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        return combo->currentText();
    return QString();
}

// The name of the element the inspector shows (empty for none).
QString inspectedElement()
{
    TInspectorList *grid = TXIde::InspectorGrid(0);
    const QList<QObject *> selection = grid ? grid->Selection() : QList<QObject *>{};
    auto *tag = selection.size() == 1 ? qobject_cast<THTMLTag *>(selection.first()) : nullptr;
    return tag ? tag->NamePath() : QString();
}

// The row made current, then a click on its value through the X server
// opens its editor (a click on the current row's value does).
bool clickValueOfRow(TInspectorList *grid, const QString &row, QString *why)
{
    QTreeWidgetItem *item = grid->FindItem(row);
    if (!item) {
        *why = QStringLiteral("no row %1").arg(row);
        return false;
    }
    grid->setCurrentItem(item, 0);
    grid->scrollToItem(item);
    QRect cell = grid->visualRect(grid->indexFromItem(item, 1));
    // Left of a "..." button, right of a picture.
    cell.setRight(cell.right() - TInspectorList::EllipsisWidth - 4);
    xserver::click(grid->viewport(), QPoint(cell.left() + cell.width() / 2, cell.center().y()));
    return true;
}

bool waitForEditor(TInspectorList *grid, QString *why)
{
    if (QTest::qWaitFor([grid] { return openEditor(grid) && openEditor(grid)->hasFocus(); }, 20000))
        return true;
    *why = QStringLiteral("no editor took the keys");
    return false;
}

// A click on the row's value opens its editor; a text given (not null) is
// typed into it, all of its text replaced, until the editor shows it.
bool editRow(TInspectorList *grid, const QString &row, const QString &text, QString *why)
{
    if (!clickValueOfRow(grid, row, why) || !waitForEditor(grid, why))
        return false;
    if (text.isNull())
        return true;
    xserver::keys("Ctrl+A");
    xserver::typeText(text);
    if (QTest::qWaitFor([grid, &text] { return editorText(grid) == text; }, 10000))
        return true;
    *why = QStringLiteral("the editor shows \"%1\", not the typed \"%2\"").arg(editorText(grid), text);
    return false;
}

// Chooses the entry of the open drop-down editor with a click on it in its
// list. A refresh of the rows (a late reading of the same element) closes
// the editor and opens a new one on the same row: the list is opened
// again on that one, and nothing of a closed editor is held.
bool chooseFromList(TInspectorList *grid, const QString &entry, QString *why)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        const QPointer<QComboBox> combo = qobject_cast<QComboBox *>(openEditor(grid));
        if (!combo) {
            *why = QStringLiteral("the row's editor is no list");
            return false;
        }
        const int index = combo->findText(entry);
        if (index < 0) {
            *why = QStringLiteral("the list has no %1").arg(entry);
            return false;
        }
        xserver::keys("Alt+Down");
        if (!QTest::qWaitFor([&combo] { return !combo || combo->view()->isVisible(); }, 10000)) {
            *why = QStringLiteral("the list did not open");
            return false;
        }
        if (!combo) {
            // Replaced by the editor of the refreshed rows.
            if (!QTest::qWaitFor([grid] { return openEditor(grid) && openEditor(grid)->hasFocus(); }, 10000))
                break;
            continue;
        }
        QAbstractItemView *view = combo->view();
        const QModelIndex at = view->model()->index(index, combo->modelColumn(), combo->rootModelIndex());
        view->scrollTo(at);
        xserver::click(view->viewport(), view->visualRect(at).center());
        return true;
    }
    *why = QStringLiteral("the list's editor did not stay open");
    return false;
}

// Keeps the embedded PHP engine busy from a thread of its own, as a long
// script does, until the test releases it (a minute at most): a render
// asked for meanwhile waits behind it, and its wait runs the event loop all
// that time. The test releases it from inside that wait, once the wait
// holds the user's input and the row has given what it gives meanwhile;
// whatever the machine's load, that input then came while the render
// waited.
class TBusyEngine
{
public:
    TBusyEngine()
    {
        const QString folder = testsupport::sandboxDir() + QStringLiteral("/busy");
        QDir().mkpath(folder);
        FStarted = folder + QStringLiteral("/started");
        FReleaseFile = folder + QStringLiteral("/release");
        QFile::remove(FStarted);
        QFile::remove(FReleaseFile);
        const QString script = folder + QStringLiteral("/busy.php");
        testsupport::writeFile(script, QStringLiteral("<?php file_put_contents('%1', '1');\n"
                                                      "$until = microtime(true) + 60;\n"
                                                      "while (!file_exists('%2') && microtime(true) < $until) {\n"
                                                      "    usleep(5000);\n"
                                                      "    clearstatcache();\n"
                                                      "}\n")
                                           .arg(FStarted, FReleaseFile)
                                           .toUtf8());
        FThread = std::thread([script] {
            TPHPEngine engine;
            engine.RunFile(script, {});
        });
    }
    ~TBusyEngine()
    {
        FPoll.reset();
        Release();
        FThread.join();
    }
    // Whether the script runs now.
    bool Started() const { return QFile::exists(FStarted); }
    // From now on, the engine is released by a timer that fires inside a
    // wait holding the user's input (the render's), once given() holds too.
    void ReleaseInsideAHold(const std::function<bool()> &given = {})
    {
        FPoll = std::make_unique<QTimer>();
        FPoll->setInterval(10);
        QObject::connect(FPoll.get(), &QTimer::timeout, [this, given] {
            if (WaitsHoldingInput() == 0 || !InsideNestedWait() || (given && !given()))
                return;
            FPoll->stop();
            FReleasedInsideAHold = true;
            Release();
        });
        FPoll->start();
    }
    bool ReleasedInsideAHold() const { return FReleasedInsideAHold; }

private:
    void Release() { testsupport::writeFile(FReleaseFile, "1"); }
    QString FStarted;
    QString FReleaseFile;
    std::unique_ptr<QTimer> FPoll;
    bool FReleasedInsideAHold = false;
    std::thread FThread;
};

// Notes whether the first event of a kind that reaches a widget came after
// the engine was released.
class TFirstArrival : public QObject
{
public:
    TFirstArrival(std::function<bool(QEvent *)> matches, const TBusyEngine &busy)
        : FMatches(std::move(matches)), FBusy(busy)
    {
        qApp->installEventFilter(this);
    }
    ~TFirstArrival() override { qApp->removeEventFilter(this); }
    bool Arrived() const { return FArrived; }
    bool ArrivedAfterRelease() const { return FAfterRelease; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!FArrived && watched->isWidgetType() && FMatches(event)) {
            FArrived = true;
            FAfterRelease = FBusy.ReleasedInsideAHold();
        }
        return false;
    }

private:
    std::function<bool(QEvent *)> FMatches;
    const TBusyEngine &FBusy;
    bool FArrived = false;
    bool FAfterRelease = false;
};

// Leaves the open editor the way of the commit: Enter, Tab, the click
// elsewhere given, or the value chosen from its list.
bool leaveEditor(TInspectorList *grid, TCommit commit, const QString &value, const std::function<void()> &clickElsewhere,
                 QString *why)
{
    switch (commit) {
    case TCommit::Enter:
        xserver::keys("Return");
        return true;
    case TCommit::Tab:
        xserver::keys("Tab");
        return true;
    case TCommit::ClickElsewhere:
        clickElsewhere();
        return true;
    case TCommit::ListChoice:
        return chooseFromList(grid, value, why);
    }
    *why = QStringLiteral("no such way to leave the editor");
    return false;
}

}  // namespace

Q_DECLARE_METATYPE(TCommit)

class tst_inspectorcommits : public TXIdeTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void valueOfAnElement_data();
    void valueOfAnElement();
    void valueOfAComponent_data();
    void valueOfAComponent();
    void editorOpenedWhileTheSelectionIsDue();
    void enterThenAtOnceAClickOnTheForm();
    void enterThenAtOnceCtrlF4();
    void pageThatStoppedAndTheUserStopsWaiting();
    void placeOrSizeOutOfRangeIsRefused_data();
    void placeOrSizeOutOfRangeIsRefused();
    void renameFollowsIntoValidationRules();
    void undoneDeleteBringsBackLinksAndOrder();
    void actionHandlerShownFromTheLeftEdge();

private:
    // An HTML page in its Design view with its paragraph selected and shown
    // in the inspector; the control, or null with why.
    THTMLEditControl *openPage(const QString &name, QString *why);
    // A new form page with a Button selected and shown in the inspector.
    TDesignComponent *openForm(QString *why);
    // A click through the X server on the component selects it alone.
    static bool selectWithClick(TPHPPageModule *page, TDesignComponent *component, QString *why);
    // The grid of the inspector's first page.
    static TInspectorList *grid() { return TXIde::InspectorGrid(0); }
    QPointer<THTMLSourceModule> FHtml;
    QPointer<TPHPPageModule> FForm;
};

void tst_inspectorcommits::initTestCase()
{
    // A use of freed memory reads the fill pattern and fails at once.
    mallopt(M_PERTURB, 165);
    QVERIFY(StartIde());
    RegisterHTMLParts();
}

void tst_inspectorcommits::init()
{
    FIde->form->activateWindow();
    QTRY_VERIFY(FIde->form->isActiveWindow());
}

void tst_inspectorcommits::cleanup()
{
    xserver::shotIfFailed();
    if (QWidget *editor = openEditor(grid()))
        QTest::keyClick(editor, Qt::Key_Escape);
    FIde->CloseAll();
    QTRY_VERIFY(!FHtml && !FForm);
}

THTMLEditControl *tst_inspectorcommits::openPage(const QString &name, QString *why)
{
    const QString file = WorkFile(QStringLiteral("site/%1.html").arg(name),
                                  "<html><head><title>Commits</title></head>\n"
                                  "<body><p id=\"p\">A paragraph</p><p id=\"q\">Another one</p></body></html>\n");
    FHtml = qobject_cast<THTMLSourceModule *>(FIde->hub->OpenAndActivateFile(file));
    if (!FHtml || !FHtml->DesignerFrame()) {
        *why = QStringLiteral("the page did not open");
        return nullptr;
    }
    // As a click on the Design tab shows it.
    FIde->hub->SetActiveViewIndex(THTMLSourceModule::DesignView);
    THTMLEditControl *control = FHtml->DesignerFrame()->EditControl();
    if (!control->WaitReady() || !control->HasEngine()) {
        *why = QStringLiteral("the Design view's page did not load: %1").arg(control->LastFailure());
        return nullptr;
    }
    const THTMLElement paragraph = control->ElementById(QStringLiteral("p"));
    if (!paragraph || !control->SelectElement(paragraph)) {
        *why = QStringLiteral("the paragraph could not be selected");
        return nullptr;
    }
    FHtml->DesignerFrame()->RestartSelectionTimer();
    const bool shown = QTest::qWaitFor(
        [] { return inspectedElement() == QLatin1String("p") && grid()->FindItem(QStringLiteral("title")); }, 20000);
    if (!shown) {
        *why = QStringLiteral("the inspector did not show the paragraph");
        return nullptr;
    }
    return control;
}

TDesignComponent *tst_inspectorcommits::openForm(QString *why)
{
    return FIde->NewPageWithButton(FForm, QPoint(24, 24), why);
}

void tst_inspectorcommits::valueOfAnElement_data()
{
    QTest::addColumn<TCommit>("commit");
    QTest::addColumn<bool>("slow");
    const std::pair<const char *, TCommit> ways[] = {{"Enter", TCommit::Enter},
                                                     {"Tab", TCommit::Tab},
                                                     {"click elsewhere", TCommit::ClickElsewhere},
                                                     {"chosen from the list", TCommit::ListChoice}};
    for (const auto &[name, way] : ways) {
        QTest::addRow("%s, answered at once", name) << way << false;
        QTest::addRow("%s, slow page", name) << way << true;
    }
}

void tst_inspectorcommits::valueOfAnElement()
{
    QFETCH(TCommit, commit);
    QFETCH(bool, slow);
    QString why;
    THTMLEditControl *control = openPage(QStringLiteral("element"), &why);
    QVERIFY2(control, qPrintable(why));
    const QPointer<THTMLEditControl> alive(control);
    const bool list = commit == TCommit::ListChoice;
    const QString row = list ? QStringLiteral("dir") : QStringLiteral("title");
    const QString value = list ? QStringLiteral("rtl") : QStringLiteral("Typed title");
    QVERIFY2(editRow(grid(), row, list ? QString() : value, &why), qPrintable(why));
    // The page busy for a while on its next call: the one that sets the
    // value.
    if (slow)
        QVERIFY(DelayPageAnswer(control, 1500));
    const auto clickTheOtherParagraph = [control] {
        QWidget *page = control->PageWidget();
        xserver::click(page, QPoint(page->width() / 2, page->height() - 20));
    };
    QVERIFY2(leaveEditor(grid(), commit, value, clickTheOtherParagraph, &why), qPrintable(why));
    const THTMLElement paragraph = control->ElementById(QStringLiteral("p"));
    QTRY_COMPARE_WITH_TIMEOUT(alive ? control->Attribute(paragraph, row).value_or(QString()) : QString(), value, 20000);
    if (commit == TCommit::ClickElsewhere) {
        // The click put the caret into the other paragraph: the inspector
        // follows it once the value is set.
        QTRY_VERIFY_WITH_TIMEOUT(inspectedElement() == QLatin1String("q"), 20000);
    } else {
        // The inspector shows the value it took.
        QTRY_VERIFY_WITH_TIMEOUT(grid()->FindItem(row) && grid()->FindItem(row)->text(1) == value, 20000);
    }
    QVERIFY(alive && control->WaitReady());
}

void tst_inspectorcommits::valueOfAComponent_data()
{
    valueOfAnElement_data();
}

void tst_inspectorcommits::valueOfAComponent()
{
    QFETCH(TCommit, commit);
    QFETCH(bool, slow);
    QString why;
    const QPointer<TDesignComponent> button = openForm(&why);
    QVERIFY2(button, qPrintable(why));
    const bool list = commit == TCommit::ListChoice;
    const QString row = list ? QStringLiteral("ButtonType") : QStringLiteral("Caption");
    const QString value = list ? QStringLiteral("btReset") : QStringLiteral("Typed caption");
    QVERIFY2(editRow(grid(), row, list ? QString() : value, &why), qPrintable(why));
    // The engine busy with another script: the render the value asks for
    // waits behind it, and the event loop runs all that time.
    std::unique_ptr<TBusyEngine> busy;
    if (slow) {
        busy = std::make_unique<TBusyEngine>();
        QTRY_VERIFY_WITH_TIMEOUT(busy->Started(), 10000);
        // Released inside the render's wait that the commit started (the
        // editor has closed): it holds the rest of the key or click that
        // committed (the key's or button's release).
        busy->ReleaseInsideAHold([] { return !openEditor(grid()); });
    }
    // A click elsewhere: on an empty place of the form, which is selected
    // then.
    TDesignForm *form = FForm->FDesignForm.get();
    const auto clickTheForm = [form] { xserver::click(form, QPoint(300, 300)); };
    QVERIFY2(leaveEditor(grid(), commit, value, clickTheForm, &why), qPrintable(why));
    QTRY_COMPARE_WITH_TIMEOUT(button ? button->PropertyText(row) : QString(), value, 20000);
    if (busy)
        QVERIFY2(busy->ReleasedInsideAHold(), "the value was set without a render waiting for the engine");
    busy.reset();
    QVERIFY(button);
    if (commit == TCommit::ClickElsewhere) {
        // The inspector shows the form now.
        QTRY_VERIFY_WITH_TIMEOUT(!grid()->Selection().contains(button.data()), 20000);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(grid()->FindItem(row) && grid()->FindItem(row)->text(1) == value, 20000);
    }
}

void tst_inspectorcommits::editorOpenedWhileTheSelectionIsDue()
{
    QString why;
    THTMLEditControl *control = openPage(QStringLiteral("due"), &why);
    QVERIFY2(control, qPrintable(why));
    THTMLDesignerFrame *frame = FHtml->DesignerFrame();
    QTreeWidgetItem *item = grid()->FindItem(QStringLiteral("title"));
    QVERIFY(item);
    grid()->setCurrentItem(item, 0);
    // Opening the editor asks the page about the row; the page is slow, and
    // the selection pass falls due while it answers.
    QVERIFY(DelayPageAnswer(control, 1500));
    frame->RestartSelectionTimer();
    // The pass runs after the editor opened; the editor still edits the
    // paragraph's title, and takes a value.
    QVERIFY2(editRow(grid(), QStringLiteral("title"), QStringLiteral("After the pass"), &why), qPrintable(why));
    xserver::keys("Return");
    const THTMLElement paragraph = control->ElementById(QStringLiteral("p"));
    QTRY_COMPARE_WITH_TIMEOUT(control->Attribute(paragraph, QStringLiteral("title")).value_or(QString()),
                              QStringLiteral("After the pass"), 20000);
}

void tst_inspectorcommits::enterThenAtOnceAClickOnTheForm()
{
    QString why;
    const QPointer<TDesignComponent> button = openForm(&why);
    QVERIFY2(button, qPrintable(why));
    QVERIFY2(editRow(grid(), QStringLiteral("Caption"), QStringLiteral("Clicked away"), &why), qPrintable(why));
    TBusyEngine busy;
    QTRY_VERIFY_WITH_TIMEOUT(busy.Started(), 10000);
    // The click comes while the component renders: the render's wait holds
    // it, and the engine goes on only once it has been given.
    bool clicked = false;
    busy.ReleaseInsideAHold([&clicked] { return clicked && !openEditor(grid()); });
    const TFirstArrival press([](QEvent *event) { return event->type() == QEvent::MouseButtonPress; }, busy);
    xserver::keys("Return");
    xserver::click(FForm->FDesignForm.get(), QPoint(300, 300));
    clicked = true;
    QTRY_COMPARE_WITH_TIMEOUT(button ? button->PropertyText(QStringLiteral("Caption")) : QString(),
                              QStringLiteral("Clicked away"), 20000);
    QVERIFY2(busy.ReleasedInsideAHold(), "the value was set without a render waiting for the engine");
    QTRY_VERIFY_WITH_TIMEOUT(press.Arrived(), 20000);
    QVERIFY2(press.ArrivedAfterRelease(), "the click reached the form before the render was over");
    // The click selected the form after the value was set.
    TFormDesigner *designer = FForm->FDesignSurface->FormDesigner();
    QTRY_VERIFY_WITH_TIMEOUT(designer->Selection().isEmpty() && !grid()->Selection().contains(button.data()), 20000);
}

void tst_inspectorcommits::enterThenAtOnceCtrlF4()
{
    QString why;
    const QPointer<TDesignComponent> button = openForm(&why);
    QVERIFY2(button, qPrintable(why));
    QVERIFY2(editRow(grid(), QStringLiteral("Caption"), QStringLiteral("Then closed"), &why), qPrintable(why));
    // The page is closed without saving when it asks.
    TPromptScript prompts;
    prompts.Answer(mrNo);
    TBusyEngine busy;
    QTRY_VERIFY_WITH_TIMEOUT(busy.Started(), 10000);
    // Ctrl+F4 comes while the component renders: the render's wait holds
    // it, and the engine goes on only once it has been given.
    const QPointer<TPHPPageModule> page = FForm;
    bool closing = false;
    busy.ReleaseInsideAHold([&closing] { return closing && !openEditor(grid()); });
    const TFirstArrival ctrlF4(
        [](QEvent *event) {
            // A shortcut is offered to the focus widget before it acts.
            const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
            const auto *press = key ? static_cast<QKeyEvent *>(event) : nullptr;
            return press && press->key() == Qt::Key_F4 && (press->modifiers() & Qt::ControlModifier);
        },
        busy);
    xserver::keys("Return");
    xserver::keys("Ctrl+F4");
    closing = true;
    QTRY_VERIFY_WITH_TIMEOUT(!page, 20000);
    QVERIFY2(busy.ReleasedInsideAHold(), "the value was set without a render waiting for the engine");
    QVERIFY(ctrlF4.Arrived());
    QVERIFY2(ctrlF4.ArrivedAfterRelease(), "Ctrl+F4 reached the window before the render was over");
    QCOMPARE(prompts.Asked().size(), 1);
    QVERIFY(!button);
    // The IDE goes on: the inspector shows no page's rows.
    QTRY_VERIFY_WITH_TIMEOUT(grid()->Selection().isEmpty(), 10000);
}

void tst_inspectorcommits::pageThatStoppedAndTheUserStopsWaiting()
{
    QString why;
    THTMLEditControl *control = openPage(QStringLiteral("stopped"), &why);
    QVERIFY2(control, qPrintable(why));
    const QString file = FHtml->GetFileName();
    const QString before = readText(file);
    // An edit, so the save has something to write.
    QVERIFY2(editRow(grid(), QStringLiteral("title"), QStringLiteral("Never saved"), &why), qPrintable(why));
    xserver::keys("Return");
    const THTMLElement paragraph = control->ElementById(QStringLiteral("p"));
    QTRY_COMPARE_WITH_TIMEOUT(control->Attribute(paragraph, QStringLiteral("title")).value_or(QString()),
                              QStringLiteral("Never saved"), 20000);
    // The page's process stops (as a hung page does) until the test ends.
    const qint64 process = control->Browser()->RenderProcessId();
    QVERIFY(process > 0);
    QVERIFY(::kill(pid_t(process), SIGSTOP) == 0);
    struct TGoOn
    {
        pid_t Process;
        ~TGoOn() { ::kill(Process, SIGCONT); }
    } goOn{pid_t(process)};
    TPromptScript prompts;
    prompts.Answer(mrOk);
    FIde->form->activateWindow();
    // The save waits for the page (its event loop runs inside the key that
    // asked for it): after a second or two the IDE says it waits for the
    // page, and the user stops waiting with a click.
    QPointer<TPageWaitNotice> notice;
    bool framed = false;
    // What the test met, told if no message came.
    QStringList met;
    AnswerNextModal(FIde->form, [&](QWidget *dialog) {
        met << QStringLiteral("modal %1").arg(QString::fromLatin1(dialog->metaObject()->className()));
        notice = qobject_cast<TPageWaitNotice *>(dialog);
        if (!notice)
            return;
        framed = WaitUntil([&] { return !notice || xserver::isFramed(notice); }, 10000);
        if (auto *stop = notice ? notice->findChild<QPushButton *>(QStringLiteral("StopWaitingButton")) : nullptr) {
            xserver::click(stop);
            met << QStringLiteral("clicked Stop at %1,%2")
                       .arg(stop->mapToGlobal(stop->rect().center()).x())
                       .arg(stop->mapToGlobal(stop->rect().center()).y());
        }
    });
    const xserver::TMouseLog mouse;
    xserver::keys("Ctrl+S");
    const bool told = QTest::qWaitFor([&] { return !prompts.Asked().isEmpty(); }, 30000);
    if (!told)
        met << QStringLiteral("view %1, modal %2, nested %3, holding %4, put off %5; %6")
                   .arg(FHtml ? FHtml->FNotebook->PageIndex() : -1)
                   .arg(xserver::describeWidget(QApplication::activeModalWidget()))
                   .arg(InsideNestedWait())
                   .arg(WaitsHoldingInput())
                   .arg(PutOffWorkCount())
                   .arg(mouse.Text());
    if (!told && notice) {
        const QPoint stop = notice->findChild<QPushButton *>(QStringLiteral("StopWaitingButton"))->mapToGlobal(QPoint());
        met << QStringLiteral("the notice still up, its Stop at %1,%2, stopped %3")
                   .arg(stop.x())
                   .arg(stop.y())
                   .arg(notice->StoppedWaiting());
    }
    QVERIFY2(told, qPrintable(met.join(QStringLiteral("; "))));
    QVERIFY(framed);
    QVERIFY(!notice);
    // Stopping is the answer of a page that stopped answering: the message,
    // the file untouched.
    QCOMPARE(prompts.Asked().size(), 1);
    QVERIFY2(prompts.Asked().at(0).text.contains(QLatin1String("has not answered")),
             qPrintable(prompts.Asked().at(0).text));
    QCOMPARE(readText(file), before);
    QVERIFY(FHtml && FHtml->IsModified());
}

bool tst_inspectorcommits::selectWithClick(TPHPPageModule *page, TDesignComponent *component, QString *why)
{
    TFormDesigner *designer = page->FDesignSurface->FormDesigner();
    // The click that placed the component was at this very spot, maybe a
    // moment ago: a second press there would be a double click, which
    // opens the component's default event in the code. As a user clicking
    // once more after a while, the pointer first leaves the component
    // (the program has seen it go), and the click is one of its own.
    xserver::movePointer(component->mapToGlobal(QPoint(component->width() + 24, component->height() + 24)));
    if (!QTest::qWaitFor([component] { return !component->underMouse(); }, 10000)) {
        *why = QStringLiteral("the program did not see the pointer leave %1").arg(component->Name());
        return false;
    }
    // Nothing selected first, so that the selection seen is the click's;
    // the click is over once the program has its release too (the next
    // click is a user's next, not part of this one).
    designer->ClearSelection();
    xserver::click(component, QPoint(4, 4));
    const bool selected = QTest::qWaitFor(
        [designer, component] {
            return designer->Selection() == QList<TDesignComponent *>{component} && grid()
                   && grid()->Selection().contains(component) && QGuiApplication::mouseButtons() == Qt::NoButton;
        },
        10000);
    if (!selected)
        *why = QStringLiteral("%1 was not selected by the click").arg(component->Name());
    return selected;
}

void tst_inspectorcommits::placeOrSizeOutOfRangeIsRefused_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("said");
    const QString place = QStringLiteral("it must be from -32767 to 32767");
    const QString size = QStringLiteral("it must be from 0 to 32767");
    QTest::newRow("Left past the surface") << "Left" << "40000" << "'40000' is not a valid integer value for Left: " + place;
    QTest::newRow("Top below it") << "Top" << "-40000" << "'-40000' is not a valid integer value for Top: " + place;
    QTest::newRow("Width of 2^31") << "Width" << "2147483648"
                                   << "'2147483648' is not a valid integer value for Width: " + size;
    QTest::newRow("Width past 32 bits") << "Width" << "99999999999"
                                        << "'99999999999' is not a valid integer value for Width: " + size;
    QTest::newRow("negative Height") << "Height" << "-5" << "'-5' is not a valid integer value for Height: " + size;
}

// A number the page cannot hold as a place or size is refused with a
// message, as a word is; the component stays where it was, as it was.
void tst_inspectorcommits::placeOrSizeOutOfRangeIsRefused()
{
    QFETCH(QString, row);
    QFETCH(QString, typed);
    QFETCH(QString, said);
    QString why;
    const QPointer<TDesignComponent> button = openForm(&why);
    QVERIFY2(button, qPrintable(why));
    const QString before = button->PropertyValue(row);
    const QRect geometry = button->geometry();
    TPromptScript prompts;
    prompts.Answer(mrOk);
    QVERIFY2(editRow(grid(), row, typed, &why), qPrintable(why));
    xserver::keys("Return");
    QTRY_COMPARE_WITH_TIMEOUT(prompts.Asked().size(), 1, 20000);
    QCOMPARE(prompts.Asked().at(0).text, said);
    QVERIFY(button);
    QCOMPARE(button->PropertyValue(row), before);
    QCOMPARE(button->geometry(), geometry);
    QVERIFY(button->isVisible());
}

// The name typed into the inspector follows into the validation rules
// that name the component, as their Control and as their Equals; a rule's
// own Name, which only reads like it, stays.
void tst_inspectorcommits::renameFollowsIntoValidationRules()
{
    QString why;
    FForm = FIde->NewFormPage();
    QVERIFY(FForm);
    const QPointer<TDesignComponent> validator =
        FIde->PlaceAndSelect(FForm, QStringLiteral("FormValidator"), QPoint(300, 24));
    const QPointer<TDesignComponent> edit = FIde->PlaceAndSelect(FForm, QStringLiteral("Edit"), QPoint(24, 80));
    QVERIFY(validator && edit);
    QCOMPARE(edit->Name(), QStringLiteral("Edit1"));
    validator->Properties().SetValues(
        QStringLiteral("Rules"),
        QStringLiteral("a:2:{i:0;a:3:{s:4:\"Name\";s:5:\"Edit1\";s:7:\"Control\";s:5:\"Edit1\";"
                       "s:6:\"Equals\";s:5:\"Edit2\";}i:1;a:2:{s:7:\"Control\";s:5:\"Edit2\";"
                       "s:6:\"Equals\";s:5:\"Edit1\";}}"));
    const xserver::TMouseLog mouse;
    QVERIFY2(selectWithClick(FForm, edit, &why), qPrintable(why + QStringLiteral(": ") + mouse.Text()));
    const bool edited = editRow(grid(), QStringLiteral("Name"), QStringLiteral("NameEdit"), &why);
    QVERIFY2(edited, qPrintable(QStringLiteral("%1: %2; Edit1 at %3,%4").arg(why, mouse.Text()).arg(edit->x()).arg(edit->y())));
    xserver::keys("Return");
    QTRY_COMPARE_WITH_TIMEOUT(edit ? edit->Name() : QString(), QStringLiteral("NameEdit"), 20000);
    QVERIFY(validator);
    QCOMPARE(validator->PropertyValue(QStringLiteral("Rules")),
             QStringLiteral("a:2:{i:0;a:3:{s:4:\"Name\";s:5:\"Edit1\";s:7:\"Control\";s:8:\"NameEdit\";"
                            "s:6:\"Equals\";s:5:\"Edit2\";}i:1;a:2:{s:7:\"Control\";s:5:\"Edit2\";"
                            "s:6:\"Equals\";s:8:\"NameEdit\";}}"));
}

// A menu's Images chosen in the inspector; a Button and then the image
// list deleted with the Delete key and brought back with Ctrl+Z: each is
// again where it stood (drawn under the later ones, made before them),
// and the menu names the image list again, in the inspector too.
void tst_inspectorcommits::undoneDeleteBringsBackLinksAndOrder()
{
    QString why;
    FForm = FIde->NewFormPage();
    QVERIFY(FForm);
    TDesignForm *form = FForm->FDesignForm.get();
    QVERIFY(FIde->PlaceAndSelect(FForm, QStringLiteral("ImageList"), QPoint(24, 24)));
    for (int x : {24, 160, 296})
        QVERIFY(FIde->PlaceAndSelect(FForm, QStringLiteral("Button"), QPoint(x, 120)));
    const QPointer<TDesignComponent> menu = FIde->PlaceAndSelect(FForm, QStringLiteral("MainMenu"), QPoint(140, 24));
    QVERIFY(menu);
    QTRY_VERIFY_WITH_TIMEOUT(grid()->Selection().contains(menu.data()) && grid()->FindItem(QStringLiteral("Images")),
                             20000);
    QVERIFY2(editRow(grid(), QStringLiteral("Images"), QString(), &why), qPrintable(why));
    QVERIFY2(chooseFromList(grid(), QStringLiteral("ImageList1"), &why), qPrintable(why));
    QTRY_COMPARE_WITH_TIMEOUT(menu->PropertyValue(QStringLiteral("Images")), QStringLiteral("ImageList1"), 20000);
    const auto names = [](const QList<TDesignComponent *> &components) {
        QStringList list;
        for (const TDesignComponent *c : components)
            list << c->Name();
        return list;
    };
    const QStringList drawn = names(form->ChildComponents());
    const QStringList created = names(form->Components());
    QCOMPARE(created, (QStringList{"ImageList1", "Button1", "Button2", "Button3", "MainMenu1"}));
    for (const QString &deleted : {QStringLiteral("Button2"), QStringLiteral("ImageList1")}) {
        QVERIFY2(selectWithClick(FForm, form->FindComponent(deleted), &why), qPrintable(why));
        xserver::keys("Delete");
        QTRY_VERIFY_WITH_TIMEOUT(!form->FindComponent(deleted), 20000);
        if (deleted == QLatin1String("ImageList1"))
            QCOMPARE(menu->PropertyValue(QStringLiteral("Images")), QString());
        xserver::keys("Ctrl+Z");
        QTRY_VERIFY_WITH_TIMEOUT(form->FindComponent(deleted), 20000);
        QCOMPARE(names(form->ChildComponents()), drawn);
        QCOMPARE(names(form->Components()), created);
        QVERIFY(menu);
        QCOMPARE(menu->PropertyValue(QStringLiteral("Images")), QStringLiteral("ImageList1"));
    }
    // The inspector shows the menu's link that came back.
    QVERIFY2(selectWithClick(FForm, menu, &why), qPrintable(why));
    QTRY_VERIFY_WITH_TIMEOUT(grid()->FindItem(QStringLiteral("Images"))
                                 && grid()->FindItem(QStringLiteral("Images"))->text(1) == QLatin1String("ImageList1"),
                             20000);
}

TESSALY_TEST(tst_inspectorcommits)
// An action's OnExecute double-clicked in the Actions editor makes its
// handler: the Code view shows it with the caret in its body, and the view
// is not scrolled sideways (its lines start at the left edge).
void tst_inspectorcommits::actionHandlerShownFromTheLeftEdge()
{
    FForm = FIde->NewFormPage();
    QVERIFY(FForm);
    const QPointer<TDesignComponent> actions =
        FIde->PlaceAndSelect(FForm, QStringLiteral("ActionList"), QPoint(300, 24));
    QVERIFY(actions);
    TInspectorList *list = grid();
    QTreeWidgetItem *row = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (row = list->FindItem(QStringLiteral("Actions"))) != nullptr; }, 5000));
    list->scrollToItem(row);
    const QPoint value(list->columnViewportPosition(1) + 10, list->visualItemRect(row).center().y());
    QString failure = QStringLiteral("no editor opened");
    AnswerNextModal(list, [&](QWidget *dialog) {
        QPushButton *newItem = nullptr;
        for (QPushButton *button : dialog->findChildren<QPushButton *>())
            if (button->text().remove(u'&') == QLatin1String("New Item"))
                newItem = button;
        auto *items = dialog->findChild<QTableWidget *>(QStringLiteral("veProperties"));
        if (!newItem || !items) {
            failure = QStringLiteral("not the items editor: ") + dialog->windowTitle();
            dialog->close();
            return;
        }
        newItem->click();
        int onExecute = -1;
        for (int i = 0; i < items->rowCount(); ++i)
            if (items->item(i, 0) && items->item(i, 0)->text() == QLatin1String("OnExecute"))
                onExecute = i;
        if (onExecute < 0 || !items->item(onExecute, 1)) {
            failure = QStringLiteral("the new action has no OnExecute");
            dialog->close();
            return;
        }
        items->setCurrentCell(onExecute, 1);
        items->scrollToItem(items->item(onExecute, 1));
        const QRect cell = items->visualItemRect(items->item(onExecute, 1));
        QTest::mouseClick(items->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(items->viewport(), Qt::LeftButton, {}, cell.center());
        failure = items->item(onExecute, 1)->text() == QLatin1String("Action1Execute")
                      ? QString()
                      : QStringLiteral("OnExecute reads ") + items->item(onExecute, 1)->text();
        static_cast<QDialog *>(dialog)->accept();
    });
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, value);
    QTRY_VERIFY_WITH_TIMEOUT(failure != QLatin1String("no editor opened") && !QApplication::activeModalWidget(),
                             20000);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    TCodeEditor *editor = FForm->FEditor;
    QVERIFY(editor);
    QTRY_VERIFY_WITH_TIMEOUT(editor->isVisible(), 10000);
    const int head = editor->GetLines()->ToStringList().indexOf(
        QRegularExpression(QStringLiteral("\\s*function Action1Execute\\(.*")));
    QVERIFY(head > 0);
    QCOMPARE(editor->CaretPos().y(), head + 2);
    xserver::saveShot(QStringLiteral("action-handler-inserted"));
    QCOMPARE(editor->ScrollPosX(), 0);
}

#include "tst_inspectorcommits.moc"
