#include "selftest/uHTMLFrameTests.h"

#include "editor/MemoLines.h"
#include "platform/ColorText.h"
#include "editor/uCodeEditor.h"
#include "selftest/uIDETestPrimitives.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/hub/uPageDesignLinks.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>

#include <memory>

namespace {

// How long the page may take to answer what a step of the user did.
constexpr int DesignTimeout = 15000;

// The markup between <body> and </body>, with the blanks between tags and
// at both ends taken out.
QString BodyOf(const QString &html)
{
    static const QRegularExpression body(QStringLiteral("<body[^>]*>(.*)</body>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression between(QStringLiteral(">\\s+<"));
    const QRegularExpressionMatch match = body.match(html);
    QString inner = match.hasMatch() ? match.captured(1) : QString();
    return inner.replace(between, QStringLiteral("><")).trimmed();
}

// Answers the Insert Input box once it is up: its name field takes the
// name (typed as the user types, or set as pasted text), then Enter.
void AnswerInputDialog(TBaseAutoTest *suite, const QString &name, bool typed, int timerindex)
{
    auto left = std::make_shared<int>(200);
    auto look = std::make_shared<TDelayedProc>();
    *look = [suite, name, typed, timerindex, left, look](void *) {
        QWidget *box = QApplication::activeModalWidget();
        auto *field = box ? box->findChild<QLineEdit *>(QStringLiteral("leName")) : nullptr;
        if (field) {
            field->setFocus();
            Wait(100);
            if (typed)
                SendKeys(name);
            else
                field->setText(name);
            Wait(100);
            SendKeys(QStringLiteral("{ENTER}"));
            *look = nullptr;
            return;
        }
        if (--*left <= 0) {
            LogError(QStringLiteral("The Insert Input box did not come up"));
            *look = nullptr;
            return;
        }
        suite->DelayedExecute(100, *look, nullptr, timerindex);
    };
    suite->DelayedExecute(100, *look, nullptr, timerindex);
}

}  // namespace

const TAutoTestClass &THTMLFrameTests::Class()
{
    using T = THTMLFrameTests;
    static const TAutoTestClass suiteClass =
        MakeSuiteClass<T>("THTMLFrameTests", {{"Test_HTMLFrameNew", &T::Test_HTMLFrameNew},
                                              {"Test_HTMLDesignPalette", &T::Test_HTMLDesignPalette},
                                              {"Test_HTMLFormatPalette", &T::Test_HTMLFormatPalette},
                                              {"Test_HTMLWebColorPicker", &T::Test_HTMLWebColorPicker},
                                              {"Test_Qrep_280022", &T::Test_Qrep_280022},
                                              {"Test_Qrep279696", &T::Test_Qrep279696},
                                              {"Test_Qrep279053", &T::Test_Qrep279053},
                                              {"Test_Qrep278794", &T::Test_Qrep278794},
                                              {"Test_Qrep277887", &T::Test_Qrep277887}});
    return suiteClass;
}

// ---- Steps

TModule *THTMLFrameTests::NewHTMLPage()
{
    DeleteTempFiles();
    NewRepositoryItem(QStringLiteral("HTML Page"));
    TModule *page = IDEIntf()->GetActiveModule();
    THTMLDesignProbe *probe = HTMLDesignProbe();
    Check(probe != nullptr, QStringLiteral("The HTML designer offers no probe"));
    const bool ready = probe && page && probe->ShowDesign(page, 30000);
    Check(ready, QStringLiteral("The new HTML page shows no editable Design view"));
    return ready ? page : nullptr;
}

void THTMLFrameTests::ClickInPage(TModule *page, int x, int y)
{
    QWidget *control = HTMLDesignProbe()->EditControl(page);
    if (!control)
        return;
    MoveMouseToControl(control, x, y);
    Wait(500);
    MouseClick();
    // The window system gives the clicked page the keyboard focus.
    if (QApplication::focusWidget() != control)
        control->setFocus(Qt::MouseFocusReason);
    Wait(500);
}

QString THTMLFrameTests::DesignBody(TModule *page)
{
    THTMLDesignProbe *probe = HTMLDesignProbe();
    const std::optional<QString> html = probe ? probe->DesignHTML(page) : std::nullopt;
    return html ? BodyOf(*html) : QString();
}

bool THTMLFrameTests::WaitForDesign(TModule *page, const QString &text)
{
    return WaitFor([&] { return DesignBody(page).contains(text); }, DesignTimeout);
}

void THTMLFrameTests::CheckDesignBody(TModule *page, const QString &expected, const QString &step)
{
    QString body;
    const bool same = WaitFor(
        [&] {
            body = DesignBody(page);
            return body == expected;
        },
        DesignTimeout);
    Check(same, QStringLiteral("%1: the design holds\n%2\ninstead of\n%3").arg(step, body, expected));
}

void THTMLFrameTests::RunCommand(const QString &name)
{
    // The toolbar follows the page's last report in the idle update.
    WaitFor([&] { return IDEActionEnabled(name); }, 5000);
    Check(ExecuteIDEAction(name), QStringLiteral("The command %1 is disabled").arg(name));
}

void THTMLFrameTests::RunCommandAnswering(const QString &name, const QString &keys)
{
    TypeIntoNextModal(this, keys, 1);
    RunCommand(name);
    Check(WaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 5000),
          QStringLiteral("The box of %1 stays open").arg(name));
}

QString THTMLFrameTests::SaveAndReadFile(TModule *page)
{
    TypeIntoNextModal(this, QStringLiteral("{ENTER}"), 2);
    try {
        page->Save();
    } catch (const std::exception &e) {
        LogError(QStringLiteral("Saving the page failed: ") + QString::fromUtf8(e.what()));
    }
    const QString fileName = page->GetFileName();
    QFile file(fileName);
    if (!QFileInfo(fileName).isAbsolute() || !file.open(QIODevice::ReadOnly)) {
        LogError(QStringLiteral("The page was not saved: ") + fileName);
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

QString THTMLFrameTests::InsertInputNamed(TModule *page, const QString &name)
{
    AnswerInputDialog(this, name, name.toLatin1() == name.toUtf8(), 3);
    RunCommand(QStringLiteral("InsertInputCommand"));
    Check(WaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 25000),
          QStringLiteral("The Insert Input box stays open"));
    WaitForDesign(page, name);
    return SaveAndReadFile(page);
}

// ---- Tests

void THTMLFrameTests::Test_HTMLFrameNew()
{
    TModule *page = NewHTMLPage();
    if (!page)
        return;
    THTMLDesignProbe *probe = HTMLDesignProbe();
    QWidget *frame = probe->DesignerFrame(page);
    Check(frame && frame->isVisible() && frame->width() >= 200 && frame->height() >= 100,
          QStringLiteral("The designer frame is not shown"));
    // The new page's template, its caret mark taken out: an empty body.
    const QString html = probe->DesignHTML(page).value_or(QString());
    Check(html.contains(QLatin1String("<title>New Page</title>")),
          QStringLiteral("The design does not hold the new page's template:\n") + html);
    Check(BodyOf(html).isEmpty(), QStringLiteral("The new page's body is not empty:\n") + html);
    Check(WaitFor([] { return IDEActionEnabled(QStringLiteral("ShowTagGlyphsCommand")); }, 5000),
          QStringLiteral("The HTML toolbar does not work on the new page's design"));
    CloseActiveAnsweringNo(this);
}

void THTMLFrameTests::Test_HTMLDesignPalette()
{
    TModule *page = NewHTMLPage();
    if (!page)
        return;
    // The picker opens at the first square of the web palette: #FF00FF. It
    // is left there (the arrow key finds no square selected and takes the
    // first) for the background colour.
    RunCommandAnswering(QStringLiteral("FontForegroundColorCommand"), QStringLiteral("{ENTER}"));
    ClickInPage(page, 20, 20);
    SendKeys(QStringLiteral("this is test in pink"));
    CheckDesignBody(page, QStringLiteral("<font color=\"#ff00ff\">this is test in pink</font>"),
                    QStringLiteral("Foreground colour"));

    RunCommandAnswering(QStringLiteral("FontBackgroundColorCommand"), QStringLiteral("{DOWN}{TAB}{DOWN}{ENTER}"));
    SendKeys(QStringLiteral("{ENTER}backgroundcolortest"));
    // Enter starts a new block that keeps the colour typed with.
    const QString pink = QStringLiteral("<font color=\"#ff00ff\">this is test in pink</font>");
    const QString marked = QStringLiteral("<font color=\"#ff00ff\" style=\"background-color: %1;\">")
                               .arg(QStringLiteral("rgb(255, 0, 255)"));
    const QString background = QStringLiteral("<div>%1backgroundcolortest</font></div>").arg(marked);
    CheckDesignBody(page, pink + background, QStringLiteral("Background colour"));

    // The page takes typed keys and commands on separate ways: each text
    // is in the page before the toggle after it is given.
    RunCommand(QStringLiteral("SubscriptCommand"));
    SendKeys(QStringLiteral("{ENTER}this is subscript"));
    WaitForDesign(page, QStringLiteral("this is subscript"));
    RunCommand(QStringLiteral("SubscriptCommand"));
    RunCommand(QStringLiteral("SuperScriptCommand"));
    SendKeys(QStringLiteral("{ENTER}this is superscript"));
    WaitForDesign(page, QStringLiteral("this is superscript"));
    RunCommand(QStringLiteral("SuperScriptCommand"));
    // A toggle at the caret waits for the next typed text, across the Enter
    // typed first; the new line keeps the colours.
    const QString sub = QStringLiteral("<div>%1<sub>this is subscript</sub></font></div>").arg(marked);
    const QString sup = QStringLiteral("<div>%1<sup>this is superscript%2</sup></font></div>").arg(marked);
    CheckDesignBody(page, pink + background + sub + sup.arg(QString()),
                    QStringLiteral("Subscript and superscript"));

    // The tag glyphs are shown in the page and never part of its document.
    const QString before = DesignBody(page);
    RunCommand(QStringLiteral("ShowTagGlyphsCommand"));
    QAction *glyphs = FindIDEAction(QStringLiteral("ShowTagGlyphsCommand"));
    Check(HTMLDesignProbe()->TagGlyphsShown(page) && glyphs && glyphs->isChecked(),
          QStringLiteral("The tag glyphs are not shown"));
    CheckDesignBody(page, before, QStringLiteral("Tag glyphs"));

    RunCommandAnswering(QStringLiteral("CreateLinkCommand"), QStringLiteral("https://www.example.com/{ENTER}"));
    // Without a selection the link is inserted at the caret, the address
    // its text.
    const QString link = QStringLiteral("<a href=\"https://www.example.com/\">https://www.example.com/</a>");
    CheckDesignBody(page, pink + background + sub + sup.arg(link), QStringLiteral("Link"));
    CloseActiveAnsweringNo(this);
}

void THTMLFrameTests::Test_HTMLFormatPalette()
{
    TModule *page = NewHTMLPage();
    if (!page)
        return;
    ClickInPage(page, 20, 20);
    SendKeys(QStringLiteral("HTML Format test"));
    WaitForDesign(page, QStringLiteral("HTML Format test"));

    // Each toggle applies to what is typed next, inside the ones before.
    const QString typed = QStringLiteral("HTML Format test<b>this is bold%1</b>");
    RunCommand(QStringLiteral("BoldCommand"));
    Wait(100);
    SendKeys(QStringLiteral("this is bold"));
    CheckDesignBody(page, typed.arg(QString()), QStringLiteral("Bold"));
    RunCommand(QStringLiteral("ItalicCommand"));
    SendKeys(QStringLiteral("this is italic"));
    CheckDesignBody(page, typed.arg(QStringLiteral("<i>this is italic</i>")), QStringLiteral("Italic"));
    RunCommand(QStringLiteral("UnderlineCommand"));
    SendKeys(QStringLiteral("this is underline"));
    const QString text = typed.arg(QStringLiteral("<i>this is italic<u>this is underline</u></i>"));
    CheckDesignBody(page, text, QStringLiteral("Underline"));

    // The paragraph commands work on the block of the caret.
    const QString aligned = QStringLiteral("<div style=\"text-align: %1;\">%2</div>");
    const QList<std::pair<QString, QString>> steps = {
        {QStringLiteral("AlignLeftCommand"), text},
        {QStringLiteral("CenterCommand"), aligned.arg(QStringLiteral("center"), text)},
        {QStringLiteral("AlignRightCommand"), aligned.arg(QStringLiteral("right"), text)},
        {QStringLiteral("JustifyCommand"), aligned.arg(QStringLiteral("justify"), text)},
        {QStringLiteral("NumberedListCommand"),
         aligned.arg(QStringLiteral("justify"), QStringLiteral("<ol><li>%1</li></ol>").arg(text))},
        {QStringLiteral("BulletedListCommand"),
         aligned.arg(QStringLiteral("justify"), QStringLiteral("<ul><li>%1</li></ul>").arg(text))},
        {QStringLiteral("DecreaseIndent"), aligned.arg(QStringLiteral("justify"), text + QStringLiteral("<br />"))},
    };
    for (const auto &[command, expected] : steps) {
        RunCommand(command);
        CheckDesignBody(page, expected, command);
    }
    RunCommand(QStringLiteral("IncreaseIndent"));
    RunCommand(QStringLiteral("IncreaseIndent"));
    const QString quote = QStringLiteral("<blockquote style=\"margin: 0 0 0 40px; border: none; padding: 0px;\">%1</blockquote>");
    CheckDesignBody(page, quote.arg(quote.arg(aligned.arg(QStringLiteral("justify"), text))),
                    QStringLiteral("IncreaseIndent"));
    CloseActiveAnsweringNo(this);
}

void THTMLFrameTests::Test_HTMLWebColorPicker()
{
    TModule *page = NewHTMLPage();
    if (!page)
        return;
    // The second page of the picker: the first named colour, black, which
    // the text has anyway.
    RunCommandAnswering(QStringLiteral("FontForegroundColorCommand"), QStringLiteral("{RIGHT}{TAB}{DOWN}{ENTER}"));
    ClickInPage(page, 20, 20);
    SendKeys(QStringLiteral("this is test with a named color{ENTER}"));
    const QString named = QStringLiteral("this is test with a named color");
    CheckDesignBody(page, named + QStringLiteral("<div><br /></div>"), QStringLiteral("Named colour"));
    // The picker opens at the page it was left on; the next is the system
    // colours, whose fourth is the inactive caption's colour.
    RunCommandAnswering(QStringLiteral("FontForegroundColorCommand"), QStringLiteral("{RIGHT}{TAB}{DOWN 3}{ENTER}"));
    SendKeys(QStringLiteral("this is test with a system color{ENTER}"));
    const QString font = QStringLiteral("<font color=\"%1\">").arg(ColorToQColor(clInactiveCaption).name());
    CheckDesignBody(page,
                    named + QStringLiteral("<div>%1this is test with a system color</font></div><div>%1<br /></font></div>")
                                .arg(font),
                    QStringLiteral("System colour"));
    CloseActiveAnsweringNo(this);
}

void THTMLFrameTests::Test_Qrep_280022()
{
    LogMessage(QStringLiteral("Qrep 280022"));
    TModule *page = NewHTMLPage();
    if (!page)
        return;
    const QString text = InsertInputNamed(page, QStringLiteral("input1234"));
    Check(text.contains(QLatin1String("name=\"input1234\"")), QStringLiteral("ERROR Qrep280022"));
    CloseActiveAnsweringNo(this);
}

// A templated form's Design view is the HTML designer over its template: a
// Button chosen on the palette and dropped into the page with a click goes
// in as its tag; a double click on the tag writes its click handler.
void THTMLFrameTests::Test_Qrep279696()
{
    LogMessage(QStringLiteral("Qrep 279696"));
    DeleteTempFiles();
    NewRepositoryItem(QStringLiteral("Templated Form"));
    Wait(1000);
    TModule *page = IDEIntf()->GetActiveModule();
    THTMLDesignProbe *probe = HTMLDesignProbe();
    const bool shown = probe && page && probe->ShowDesign(page, 30000);
    Check(shown, QStringLiteral("The templated form shows no designed template"));
    QWidget *control = shown ? probe->EditControl(page) : nullptr;
    TPageDesignProbe *design = PageDesign();
    if (!control || !design) {
        CloseAllAnsweringNo(this);
        return;
    }
    // The palette's Button, picked on the Tool Palette and dropped with a
    // click into the page.
    if (!PickFromPalette(QStringLiteral("Button"))) {
        CloseAllAnsweringNo(this);
        return;
    }
    MoveMouseToControl(control, 25, 18);
    Wait(100);
    MouseClick();
    const bool dropped = WaitFor(
        [&] {
            return design->ComponentNames(page).contains(QStringLiteral("Button1"))
                   && DesignBody(page).contains(QLatin1String("<button:php id=\"Button1\""));
        },
        DesignTimeout);
    Check(dropped, QStringLiteral("The Button was not dropped into the template:\n") + DesignBody(page));
    // A double click on its tag makes its click handler.
    Wait(600);
    MoveMouseToControl(control, 30, 21);
    Wait(100);
    MouseDoubleClick();
    const bool found = WaitFor(
        [] {
            TCodeEditor *editor = ActiveEditor();
            return editor && editor->GetLines()->Text().contains(QLatin1String("function Button1Click"));
        },
        DesignTimeout);
    Check(found, QStringLiteral("ERROR Qrep 279696"));
    CloseAllAnsweringNo(this);
}

// A word selected with a double click, copied, and pasted after itself.
void THTMLFrameTests::Test_Qrep279053()
{
    LogMessage(QStringLiteral("Qrep 279053"));
    TModule *page = NewHTMLPage();
    if (!page)
        return;
    ClickInPage(page, 25, 18);
    SendKeys(QStringLiteral("testtext"));
    bool done = WaitForDesign(page, QStringLiteral("testtext"));
    QWidget *control = HTMLDesignProbe()->EditControl(page);
    if (done && control) {
        // The page reports its selection in its own time: Copy is enabled
        // once the word is selected.
        MoveMouseToControl(control, 25, 18);
        Wait(100);
        MouseDoubleClick();
        done = WaitFor([] { return IDEActionEnabled(QStringLiteral("EditCopyCommand")); }, DesignTimeout);
        Check(done, QStringLiteral("ERROR Qrep 279053: the double click selects nothing"));
    }
    QString text;
    if (done) {
        try {
            QApplication::clipboard()->clear();
            ExecuteIDEAction(QStringLiteral("EditCopyCommand"));
            done = WaitFor([] { return QApplication::clipboard()->text() == QStringLiteral("testtext"); },
                           DesignTimeout);
            Check(done, QStringLiteral("ERROR Qrep 279053: Copy put \"%1\" on the clipboard")
                            .arg(QApplication::clipboard()->text()));
            if (done) {
                ClickInPage(page, 180, 18);
                // The click after the word ends its selection.
                WaitFor([] { return !IDEActionEnabled(QStringLiteral("EditCopyCommand")); }, DesignTimeout);
                WaitFor([] { return IDEActionEnabled(QStringLiteral("EditPasteCommand")); }, DesignTimeout);
                ExecuteIDEAction(QStringLiteral("EditPasteCommand"));
                WaitForDesign(page, QStringLiteral("testtexttesttext"));
                text = SaveAndReadFile(page);
            }
        } catch (const std::exception &e) {
            LogError(QStringLiteral("ERROR Qrep 279053: ") + QString::fromUtf8(e.what()));
        }
    }
    Check(text.contains(QLatin1String("testtexttesttext")), QStringLiteral("ERROR Qrep 279053"));
    CloseAllAnsweringNo(this);
}

void THTMLFrameTests::Test_Qrep278794()
{
    LogMessage(QStringLiteral("Qrep 278794"));
    TModule *page = NewHTMLPage();
    if (!page)
        return;
    const QString text = InsertInputNamed(page, QStringLiteral("Citt\u00e1\u00e0"));
    Check(text.contains(QStringLiteral("name=\"Citt\u00e1\u00e0\"")), QStringLiteral("ERROR Qrep278794"));
    CloseActiveAnsweringNo(this);
}

void THTMLFrameTests::Test_Qrep277887()
{
    LogMessage(QStringLiteral("Qrep 277887"));
    TModule *page = NewHTMLPage();
    if (!page)
        return;
    ClickInPage(page, 20, 20);
    SendKeys(QStringLiteral("Hello World"));
    WaitForDesign(page, QStringLiteral("Hello World"));
    const QString text = SaveAndReadFile(page);
    Check(text.contains(QLatin1String("Hello World")), QStringLiteral("ERROR Qrep277887"));
    CloseAllAnsweringNo(this);
}
