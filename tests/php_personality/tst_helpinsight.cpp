// Help Insight and context help: the XML of a method, a field, a define and
// a getter shown as a property, over a fixture parsed by code insight (a
// doc comment holding "a < b && c" stays text, "@link" becomes a link
// element); the page the style sheet makes of it (the comment's text
// escaped, the declaration link); the page file belonging to this IDE;
// "helpinsight:" links read back into file and position; the PHP manual
// page chosen for a word, and the status-bar message when no manual is
// installed; in the IDE, the hint over a word shows its page, and the
// page's "helpinsight:" link moves the caret to the declaration, and the
// hint goes when a dialog opens over it.

#include "tests/common/TestSupport.h"
#include "tests/php_personality/IdeFixture.h"

#include "editor/uCodeEditor.h"
#include "language/uCodeInsight.h"
#include "language/uElementInfo.h"
#include "language/uPHPFileIncluder.h"
#include "language/uUnitInfo.h"
#include "php_personality/uCodeInsightLink.h"
#include "php_personality/uHelpInsightXML.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "php_personality/uPHPSourceModule.h"
#include "services/uCommon.h"
#include "shell/commands/uBasePersonality.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/browser/uIEHintWindow.h"
#include "shell/mainwindow/uEditWindow.h"
#include "shell/mainwindow/uMainForm.h"
#include "shell/browser/uWebBrowser.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QStatusBar>
#include <QTest>

namespace {

const char *const kSource = "<?php\n"
                            "define('LIMIT', 10);\n"
                            "class Widget {\n"
                            "    public $width;\n"
                            "    /**\n"
                            "     * Resizes the widget, see @link Frame for more.\n"
                            "     * @param int $w the new width\n"
                            "     * @param $h\n"
                            "     * @return bool true when it fitted\n"
                            "     */\n"
                            "    function resize($w, $h = 0) {}\n"
                            "    /**\n"
                            "     * The caption, when a < b && c \"holds\". More text.\n"
                            "     * @return string\n"
                            "     */\n"
                            "    function getCaption() {}\n"
                            "}\n";

// Stands in for the program's message lookup: HelpInsightXML gets this function as an argument and
// asks it for patterns by number. The tests therefore fix the English wording themselves. With 52,
// "Widget", "resize" and "($w [, $h = 0])" become "method Widget::resize($w [, $h = 0])".
QString texts(int n)
{
    // Built once, at the first call. Pattern 47 has no blank after "property", so the blanks in
    // "property string Widget::Caption" have to come with the values put in.
    static const QHash<int, QString> english = {
        {47, "property%s%s::%s"}, {52, "method %s::%s%s"}, {58, "function %s%s"}, {65, "class %s extends %s"},
        {66, "class %s"},         {74, "constant %s"},     {84, "global %s"},     {89, "var %s"},
        {95, "param %s"},         {101, "field %s"},
    };
    // A number that is not in the table gives an empty string, so a changed number shows up as an
    // empty DisplayName in the comparison and not as a crash.
    return english.value(n);
}

}  // namespace

// Two things are shared between the tests. The parse made in initTestCase() serves the XML tests
// through Find(), and one IDE fixture serves the tests that need a window. Qt Test runs the slots
// in the order declared here: pageFromTheStyleSheet() makes the fixture without looking for an
// existing one, so it must stay ahead of the later tests, which make it only when it is missing
// and can therefore also run alone.
class tst_helpinsight : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void xml_data();
    void xml();
    void nothingWithoutNameOrElement();
    void pageFromTheStyleSheet();
    void helpInsightLinks_data();
    void helpInsightLinks();
    void manualPages_data();
    void manualPages();
    void contextHelpWithoutManual();
    void hoverHintLinkMovesTheCaret();
    void helpInsightCommandAtTheCaret();
    void hintClosesWhenADialogOpens();

private:
    TElementInfo *Find(const QString &path) const;
    // Path of the written fixture. It goes to the engine as the file name and comes back in
    // declaredIn and in the declaration link, so the tests compare against this same string.
    QString FFile;
    // The engine gets a pointer to this object, so it has to exist before SetFileIncluder() is
    // called.
    TPHPFileIncluder FIncluder;
    TCodeInsight *FEngine = nullptr;
    // Null until a test needs the main window; then it is kept for the following tests, with the
    // files they opened.
    TIdeFixture *FIde = nullptr;
};

// Parses the fixture once for the whole class. The elements Find() returns come from the engine's
// current unit, so the engine must not be given another source while the XML tests run.
void tst_helpinsight::initTestCase()
{
    FFile = WorkFile(QStringLiteral("widget.php"), kSource);
    FEngine = new TCodeInsight(this);
    FEngine->SetFileIncluder(&FIncluder);
    FEngine->SetFileName(FFile);
    // The engine takes the source as lines. The text ends in a line break, so the split gives 17
    // lines and an empty one after them, which shifts no position.
    FEngine->SetSource(QString::fromUtf8(kSource).split(u'\n'));
    FEngine->StartParse();
    // StartParse() does not wait for the result. The check is repeated with the event loop
    // running, and asking for the unit before the engine is idle could find none.
    QTRY_VERIFY_WITH_TIMEOUT(!FEngine->IsBusy(), 20000);
    QVERIFY(FEngine->CurrentUnit());
}

// Qt Test calls this after the last test, also when tests have failed. If no test made the
// fixture, deleting the null pointer does nothing.
void tst_helpinsight::cleanupTestCase()
{
    delete FIde;
    FIde = nullptr;
}

// Looks up "Name" or "Name::member" in the parsed unit. For "Widget::$width" the part after "::"
// begins with a dollar sign, so findMember() is told to look for a variable; for "Widget::resize"
// it is not. If the first part is no element that can hold members, the member part is ignored and
// the first element itself is returned.
TElementInfo *tst_helpinsight::Find(const QString &path) const
{
    const QStringList parts = path.split(QStringLiteral("::"));
    TElementInfo *element = FEngine->CurrentUnit()->findId(parts.first());
    if (parts.size() > 1)
        if (auto *c = dynamic_cast<TClassFuncElementInfo *>(element))
            element = c->findMember(parts.at(1), parts.at(1).startsWith(u'$'));
    return element;
}

// "name" is the word as it stands in the code, "element" the path for Find(), and "lines" the XML
// between the header and the closing tag, which xml() adds. The two are separate because the same
// element can be shown differently depending on the word used for it.
void tst_helpinsight::xml_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("element");
    QTest::addColumn<QStringList>("lines");

    // Both values go in with one arg() call. The file stays the marker %FILE% here, and xml()
    // replaces it with the escaped path.
    const QString source = QStringLiteral("<source declaredIn=\"%1\" declaredOn=\"%2\" declaredInShort=\"widget.php\"/>");
    // A default value makes a parameter optional, hence the brackets round $h. Of the text after
    // "@link" just the next word, Frame, becomes the link. A parameter without a description still
    // gets its element, and the six blanks between "bool" and its text are compared exactly.
    QTest::newRow("method") << "resize" << "Widget::resize"
                            << QStringList{
                                   "<member DisplayName=\"method Widget::resize($w [, $h = 0])\">",
                                   source.arg("%FILE%", "11,14"),
                                   "<summary>Resizes the widget, see <link cref=\"Frame\" DisplayName=\"Frame\"/> for "
                                   "more.</summary>",
                                   "<param name=\"int $w\">the new width</param>",
                                   "<param name=\"$h\"></param>",
                                   "<returns>bool      true when it fitted</returns>",
                               };
    // The same lines as for the bare word: what stands before "->" must not reach the display
    // name.
    QTest::newRow("method called on an object")
        << "$w->resize" << "Widget::resize"
        << QStringList{
               "<member DisplayName=\"method Widget::resize($w [, $h = 0])\">",
               source.arg("%FILE%", "11,14"),
               "<summary>Resizes the widget, see <link cref=\"Frame\" DisplayName=\"Frame\"/> for "
               "more.</summary>",
               "<param name=\"int $w\">the new width</param>",
               "<param name=\"$h\"></param>",
               "<returns>bool      true when it fitted</returns>",
           };
    // The word is Caption while the element is getCaption, so a property is shown, with the type
    // taken from "@return" and no returns element. The summary ends with the first sentence: "More
    // text." is left out.
    QTest::newRow("getter on an object") << "$w->Caption" << "Widget::getCaption"
                                         << QStringList{
                                                "<member DisplayName=\"property string Widget::Caption\">",
                                                source.arg("%FILE%", "16,14"),
                                                "<summary>The caption, when a &lt; b &amp;&amp; c "
                                                "&quot;holds&quot;.</summary>",
                                            };
    // The word has no dollar sign, but the display name has one, and column 12 is where the dollar
    // sign stands.
    QTest::newRow("field") << "width" << "Widget::$width"
                           << QStringList{
                                  "<member DisplayName=\"field $width\">",
                                  source.arg("%FILE%", "4,12"),
                                  // Fields take no doc comment.
                                  "<summary> </summary>",
                              };
    // A constant has two summaries: its value first, then the one for the doc comment, a single
    // blank here. Column 8 is the opening quote of the name, right after "define(".
    QTest::newRow("define") << "LIMIT" << "LIMIT"
                            << QStringList{
                                   "<member DisplayName=\"constant LIMIT\">",
                                   source.arg("%FILE%", "2,8"),
                                   "<summary>LIMIT = 10</summary>",
                                   "<summary> </summary>",
                               };
    // The bare word must give the same property as "$w->Caption" above, so the choice depends on
    // the word differing from the method's name and not on the object before it.
    QTest::newRow("getter as property") << "Caption" << "Widget::getCaption"
                                        << QStringList{
                                               "<member DisplayName=\"property string Widget::Caption\">",
                                               source.arg("%FILE%", "16,14"),
                                               "<summary>The caption, when a &lt; b &amp;&amp; c "
                                               "&quot;holds&quot;.</summary>",
                                           };
}

void tst_helpinsight::xml()
{
    QFETCH(QString, name);
    QFETCH(QString, element);
    QFETCH(QStringList, lines);
    TElementInfo *e = Find(element);
    // HelpInsightXML answers a null element with an empty string. Stopping here names the path
    // that was not found instead of showing a puzzling difference in the XML.
    QVERIFY2(e, qPrintable(element));
    const QString xml = HelpInsightXML(name, e, texts);
    QStringList expected{QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>")};
    // The loop works on a copy of the line because replace() changes the string in place. The path
    // is escaped since it stands inside an attribute.
    for (QString line : lines)
        expected << line.replace(QStringLiteral("%FILE%"), FFile.toHtmlEscaped());
    expected << QStringLiteral("</member>");
    // Compared as a list, so a failure names the first line that differs. Order and count matter
    // too: a line break after the closing tag would add an empty entry and fail.
    QCOMPARE(xml.split(u'\n'), expected);
}

void tst_helpinsight::nothingWithoutNameOrElement()
{
    QCOMPARE(HelpInsightXML(QString(), Find(QStringLiteral("LIMIT")), texts), QString());
    QCOMPARE(HelpInsightXML(QStringLiteral("x"), nullptr, texts), QString());
}

// Follows one element from its XML through the style sheet to the file on disk. BasePersonality,
// which does the transformation, is checked after the fixture has been built, as the fixture sets
// up the IDE it belongs to.
void tst_helpinsight::pageFromTheStyleSheet()
{
    FIde = new TIdeFixture();
    QVERIFY(BasePersonality);
    const QString xml = HelpInsightXML(QStringLiteral("Caption"), Find(QStringLiteral("Widget::getCaption")), texts);
    const QString page = BasePersonality->TransformHelpInsight(xml);
    // A page of this IDE only: in the user's own temporary folder, not a
    // file another IDE writes too.
    QVERIFY(page.startsWith(GetTempDirectory()));
    QVERIFY(!page.startsWith(GetUserDataDir()));
    QFile file(page);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    QVERIFY2(html.contains(QStringLiteral("property string Widget::Caption")), qPrintable(html));
    // The comment's text is text on the page, never markup.
    QVERIFY2(html.contains(QStringLiteral("a &lt; b &amp;&amp; c")), qPrintable(html));
    QVERIFY(!html.contains(QStringLiteral("a < b")));
    // The link joins declaredIn and declaredOn with a question mark, so getCaption ends in
    // "?16,14". This is the form ParseHelpInsightLink() takes apart below.
    QVERIFY(html.contains(QStringLiteral("href=\"helpinsight://declare/") + FFile + QStringLiteral("?16,14\"")));
    // The same file serves the next page.
    QCOMPARE(BasePersonality->TransformHelpInsight(xml), page);
}

// The double slash after "declare" is no slip: one slash ends the prefix and the next begins the
// absolute path, so "declare//srv/x.php" means "/srv/x.php". Line and column count from 1, and 1
// is also what a missing or unreadable number becomes: "?7" gives 7 and 1, "?a,b" gives 1 and 1.
void tst_helpinsight::helpInsightLinks_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::newRow("whole") << "helpinsight://declare//srv/a b.php?12,5" << "/srv/a b.php" << 12 << 5;
    QTest::newRow("encoded") << "helpinsight://declare//srv/a%20b.php?3,1" << "/srv/a b.php" << 3 << 1;
    QTest::newRow("no position") << "helpinsight://declare//srv/x.php" << "/srv/x.php" << 1 << 1;
    QTest::newRow("no column") << "helpinsight://declare//srv/x.php?7" << "/srv/x.php" << 7 << 1;
    QTest::newRow("not numbers") << "helpinsight://declare//srv/x.php?a,b" << "/srv/x.php" << 1 << 1;
}

void tst_helpinsight::helpInsightLinks()
{
    QFETCH(QString, url);
    QFETCH(QString, file);
    QFETCH(int, line);
    QFETCH(int, column);
    // Tests the reading of the text alone; the test creates none of the files named in the rows.
    const THelpInsightLink link = ParseHelpInsightLink(url);
    QCOMPARE(link.FileName, file);
    QCOMPARE(link.Line, line);
    QCOMPARE(link.Column, column);
}

// "pages" are the files put into the manual folder, "word" is the word asked for, and "found" is
// the page expected, empty when there should be none.
void tst_helpinsight::manualPages_data()
{
    QTest::addColumn<QStringList>("pages");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("found");
    // The underscore of the PHP name becomes a dash in the page name, after the prefix
    // "function.".
    QTest::newRow("function with dashes") << QStringList{"function.str-replace.html"} << "str_replace"
                                          << "function.str-replace.html";
    // Both pages exist here, so this row fixes the order of the search: the name without a prefix
    // comes before "function.".
    QTest::newRow("plain page first") << QStringList{"strlen.html", "function.strlen.html"} << "strlen"
                                      << "strlen.html";
    // No page carries the word's name, so it has to be mapped to one, and the capital letter must
    // not prevent that.
    QTest::newRow("keyword table") << QStringList{"language.oop5.visibility.html"} << "Public"
                                   << "language.oop5.visibility.html";
    QTest::newRow("control structure") << QStringList{"control-structures.foreach.html"} << "foreach"
                                       << "control-structures.foreach.html";
    QTest::newRow("class page") << QStringList{"class.arrayobject.html"} << "ArrayObject"
                                << "class.arrayobject.html";
    QTest::newRow("nothing") << QStringList{"index.html"} << "nosuchword" << "";
    // The folder does hold index.html, but a word with path parts in it must get the empty answer.
    QTest::newRow("no paths") << QStringList{"index.html"} << "../index" << "";
}

void tst_helpinsight::manualPages()
{
    QFETCH(QStringList, pages);
    QFETCH(QString, word);
    QFETCH(QString, found);
    static int run = 0;
    // A fresh folder for each row: the counter gives manual1, manual2 and so on, so a page left by
    // an earlier row cannot be found by a later one. The slash at the end is needed because page
    // names are appended directly.
    const QString folder = testsupport::sandboxDir() + QStringLiteral("/manual%1/").arg(++run);
    for (const QString &page : pages)
        testsupport::writeFile(folder + page, "<html></html>");
    const QString page = TPHPPersonality::FindPHPManualFile(folder, word);
    QCOMPARE(page, found.isEmpty() ? QString() : folder + found);
}

void tst_helpinsight::contextHelpWithoutManual()
{
    if (!FIde)
        FIde = new TIdeFixture();
    QVERIFY(FIde->Show());
    auto *module = qobject_cast<TPHPSourceModule *>(
        FIde->hub->OpenAndActivateFile(WorkFile(QStringLiteral("help.php"), "<?php\nstr_replace('a', 'b', 'c');\n")));
    QVERIFY(module);
    // Caret positions are column and line, both from 0, so this is inside str_replace in the
    // second line.
    module->FEditor->SetCaretPos(QPoint(3, 1));
    // No manual is installed below the build's installation root: the
    // status bar says where it goes, and no browser opens.
    QVERIFY(!QFileInfo::exists(GetInstallRoot() + QStringLiteral("/help/php/English/index.html")));
    FIde->php->ShowContextHelp(module->FEditor);
    QStatusBar *bar = FIde->hub->GetStatusBar();
    QVERIFY(bar);
    QVERIFY2(bar->currentMessage().contains(QStringLiteral("help/php/English")), qPrintable(bar->currentMessage()));
    // The message stands clear of the macro buttons and view tabs on the bar.
    TEditWindow *edit = nullptr;
    // Climbs from the status bar through its parents until the edit window is found, and ends with
    // null if there is none.
    for (QWidget *w = bar; w && !edit; w = w->parentWidget())
        edit = qobject_cast<TEditWindow *>(w);
    QVERIFY(edit);
    const QRect message = edit->StatusMessageRect();
    QVERIFY(!message.isEmpty());
    int onBar = 0;
    for (QWidget *child : bar->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        // Hidden children take no room, and labels are left out of the comparison; what remains
        // are the controls the message must not touch.
        if (!child->isVisibleTo(bar) || qobject_cast<QLabel *>(child))
            continue;
        ++onBar;
        QVERIFY2(!message.intersects(child->geometry()), qPrintable(child->objectName()));
    }
    // Without this count the loop would also pass on a bar with nothing to compare.
    QVERIFY(onBar > 0);
    GrabForReview(bar, QStringLiteral("statusbar-manual-message"));
}

void tst_helpinsight::hoverHintLinkMovesTheCaret()
{
    if (!FIde)
        FIde = new TIdeFixture();
    QVERIFY(FIde->Show());
    const QByteArray text = "<?php\n"
                            "$frame = makeFrame();\n"
                            "\n"
                            "/**\n"
                            " * A frame around a widget, when a < b && c.\n"
                            " */\n"
                            "function makeFrame() {\n"
                            "}\n";
    auto *module = qobject_cast<TPHPSourceModule *>(
        FIde->hub->OpenAndActivateFile(WorkFile(QStringLiteral("hover.php"), text)));
    QVERIFY(module);
    TCodeEditor *editor = module->FEditor;
    // Three conditions together: the last parse was of this file, the engine is idle, and the
    // parse covers the text as it is now. An idle engine alone could still hold the result for a
    // file opened by an earlier test.
    QTRY_VERIFY_WITH_TIMEOUT(FIde->php->FLastParsedFile == module->FFileName && !FIde->php->FCodeInsight->IsBusy()
                                 && module->FParsedChangeTime == module->ChangeStamp(),
                             20000);
    // On the empty line, away from both the call and the declaration, so the caret position
    // checked at the end can only come from the link.
    editor->SetCaretPos(QPoint(0, 2));

    // The mouse rests on "makeFrame" in line 2.
    const int at = editor->StrPosToPos(int(QString::fromUtf8(text).indexOf(QLatin1String("makeFrame"))) + 2);
    // Scintilla gives the corner of the character cell; the two and four pixels move the pointer
    // inside the letter. Character 2 of the word is aimed at, well away from the word's edges.
    const QPoint point(int(editor->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, long(at))) + 2,
                       int(editor->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, long(at))) + 4);
    QTest::mouseMove(editor->viewport(), point);
    QTRY_VERIFY_WITH_TIMEOUT(editor->HintWindow() && editor->HintWindow()->isVisible(), 20000);
    auto *hint = qobject_cast<TIEHintWindow *>(editor->HintWindow());
    QVERIFY(hint);
    // The page is measured by the hidden browser, then the hint takes its size.
    QTRY_VERIFY_WITH_TIMEOUT(hint->PageWidth() >= 200 && hint->PageHeight() > 10, 30000);
    QCOMPARE(hint->size(), QSize(hint->PageWidth(), hint->PageHeight()));
    // The HTML is read only once the browser has an address and reports the page complete.
    QTRY_VERIFY_WITH_TIMEOUT(!hint->Browser()->LocationURL().isEmpty()
                                 && hint->Browser()->ReadyState() == TWebBrowser::READYSTATE_COMPLETE,
                             30000);
    QString html;
    bool read = false;
    // The text arrives through a callback, possibly after the call has returned. The flag tells an
    // answer that has come from one still awaited, which an empty string could not.
    hint->Browser()->ToHtml([&](const QString &page) {
        html = page;
        read = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(read, 30000);
    QVERIFY2(html.contains(QStringLiteral("function makeFrame()")), qPrintable(html));
    QVERIFY(html.contains(QStringLiteral("a &lt; b &amp;&amp; c.")));
    // The hint shows the page: its text is drawn (dark pixels on the
    // light background).
    const auto textDrawn = [hint] {
        // Grabbed anew on each try, as a loaded page may not be painted yet. A pixel counts as
        // dark below gray 96 of 255, and more than 50 are asked for, so a few stray ones are not
        // taken for text.
        const QImage image = hint->grab().toImage();
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 96 ? 1 : 0;
        return dark > 50;
    };
    QTRY_VERIFY_WITH_TIMEOUT(textDrawn(), 30000);
    GrabForReview(hint, QStringLiteral("help-insight-hint"));

    // The page's link is followed in the hint's own browser: the hint goes
    // and the caret stands on the declaration.
    // (The pages run no scripts: the link is reached with Tab and followed
    // with Enter, as from the keyboard.)
    QWidget *page = hint->Browser()->PageWidget();
    QVERIFY(page);
    // The keys have to go to the widget that draws the page, not to the hint window round it. Tab
    // must land on the declaration link for Return to follow it.
    page->setFocus();
    QTest::keyClick(page, Qt::Key_Tab);
    QTest::keyClick(page, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(editor->CaretPos(), QPoint(9, 6), 30000);
    QVERIFY(!hint->isVisible());
    // The cast gives both sides the same pointer type, which QCOMPARE needs.
    QCOMPARE(FIde->hub->GetActiveModule(), static_cast<TModule *>(module));
}

void tst_helpinsight::helpInsightCommandAtTheCaret()
{
    // View > Help Insight (Shift+Ctrl+H) shows the hint of the word at the
    // caret.
    if (!FIde)
        FIde = new TIdeFixture();
    QVERIFY(FIde->Show());
    const QByteArray text = "<?php\n"
                            "/** Pads a line. */\n"
                            "function padLine($s) {\n"
                            "}\n"
                            "padLine('a');\n";
    auto *module = qobject_cast<TPHPSourceModule *>(
        FIde->hub->OpenAndActivateFile(WorkFile(QStringLiteral("insight.php"), text)));
    QVERIFY(module);
    TCodeEditor *editor = module->FEditor;
    QTRY_VERIFY_WITH_TIMEOUT(FIde->php->FLastParsedFile == module->FFileName && !FIde->php->FCodeInsight->IsBusy()
                                 && module->FParsedChangeTime == module->ChangeStamp(),
                             20000);
    // A hint left over from before would satisfy the wait after the key press, so it is taken away
    // first.
    if (editor->HintWindow())
        editor->HideHint();
    // The shortcut needs an active window and the focus in the editor; the focus is waited for
    // because it can arrive late.
    FIde->form->activateWindow();
    QApplication::setActiveWindow(FIde->form);
    editor->setFocus();
    QTRY_VERIFY(editor->hasFocus());
    // Column 3 of the fifth line, inside the call of padLine and not at its declaration.
    editor->SetCaretPos(QPoint(3, 4));
    QTest::keyClick(editor, Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_VERIFY_WITH_TIMEOUT(editor->HintWindow() && editor->HintWindow()->isVisible(), 20000);
    // The editor's hint window must be the one that shows pages, not some other kind of hint.
    QVERIFY(qobject_cast<TIEHintWindow *>(editor->HintWindow()));
    editor->HideHint();
    module->FCloseQuietly = true;
}

// The hint stays above every window: when the Rename dialog opens from its
// key while the hint shows, the hint goes, so it never hides the dialog.
void tst_helpinsight::hintClosesWhenADialogOpens()
{
    if (!FIde)
        FIde = new TIdeFixture();
    QVERIFY(FIde->Show());
    const QByteArray text = "<?php\n"
                            "/** Trims a line. */\n"
                            "function trimLine($s) {\n"
                            "}\n"
                            "trimLine('a');\n";
    auto *module = qobject_cast<TPHPSourceModule *>(
        FIde->hub->OpenAndActivateFile(WorkFile(QStringLiteral("dialog.php"), text)));
    QVERIFY(module);
    TCodeEditor *editor = module->FEditor;
    QTRY_VERIFY_WITH_TIMEOUT(FIde->php->FLastParsedFile == module->FFileName && !FIde->php->FCodeInsight->IsBusy()
                                 && module->FParsedChangeTime == module->ChangeStamp(),
                             20000);
    FIde->form->activateWindow();
    QApplication::setActiveWindow(FIde->form);
    editor->setFocus();
    QTRY_VERIFY(editor->hasFocus());
    editor->SetCaretPos(QPoint(3, 4));
    TAction *rename = FIde->php->Action(QStringLiteral("RefactorRenameCommand"));
    // The comma refreshes the command before each look at its state. The wait is needed because a
    // disabled command would not open the dialog when its key is pressed.
    QTRY_VERIFY_WITH_TIMEOUT((rename->Update(), rename->isEnabled()), 20000);
    QTest::keyClick(editor, Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_VERIFY_WITH_TIMEOUT(editor->HintWindow() && editor->HintWindow()->isVisible(), 20000);
    // A QPointer turns null when the window is deleted, so the handler below can ask about the
    // hint whether it was hidden or destroyed.
    QPointer<QWidget> hint = editor->HintWindow();

    bool asked = false;
    // Starts as true, so the test passes only if the handler has run and seen the hint gone.
    bool hintShown = true;
    // Set up before the key is sent: a modal dialog can hold up keyClick() until it is closed, too
    // late to answer it. The hint is looked at while the dialog is open, and reject() then leaves
    // it without renaming.
    AnswerNextModal(this, [&](QWidget *dialog) {
        asked = true;
        hintShown = hint && hint->isVisible();
        static_cast<QDialog *>(dialog)->reject();
    });
    QTest::keyClick(editor, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_VERIFY_WITH_TIMEOUT(asked, 20000);
    QVERIFY(!hintShown);
    module->FCloseQuietly = true;
}

TESSALY_TEST(tst_helpinsight)
#include "tst_helpinsight.moc"
