// PHP components of a real page on the real main window, rendered by the
// embedded engine and the off-screen renderers: a Button of the library
// shows its caption; a fatal error, an exception or a script that never
// ends in show() gives the marked placeholder and a red Event Log line,
// and the next good change renders again; renaming a component renames
// the handlers named after it; the component editor's verbs come from PHP;
// a picture stored relative to the page shows as the running page shows it.

#include "tests/common/TestSupport.h"
#include "platform/Waiting.h"
#include "tests/php_personality/IdeFixture.h"

#include "designer/uDesignForm.h"
#include "designer/uDesignSurface.h"
#include "designer/uFormFile.h"
#include "designer/uFormDesigner.h"
#include "designer/uOffscreenRenderer.h"
#include "designer/uPHPComponent.h"
#include "designer/uPHPPageModule.h"
#include "designer/uPageModules.h"
#include "editor/MemoLines.h"
#include "editor/uCodeEditor.h"
#include "designer/uPHPRender.h"
#include "platform/Prompts.h"
#include "php_personality/uPHPPageLinks.h"
#include "php_personality/uPHPPersonalityElements.h"
#include "plugins/ostratools/Ostraintf.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/mainwindow/uCreateToolWindows.h"
#include "shell/toolwindows/uEventLog.h"

#include <QRegularExpression>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QScreen>
#include <QTest>

namespace {

QString EditorText(TPHPPageModule *page)
{
    return page->FEditor->GetLines()->ToStringList().join(u'\n');
}

// Pixels of the picture, inside the rectangle, far from the colour at the
// reference point.
int PixelsDifferentFrom(const QImage &picture, const QRect &area, QPoint reference)
{
    const QColor background = picture.pixelColor(reference);
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (qAbs(c.red() - background.red()) + qAbs(c.green() - background.green())
                    + qAbs(c.blue() - background.blue())
                > 120)
                ++count;
        }
    return count;
}

bool WaitForPicture(TPHPComponent *component)
{
    return WaitUntil([component] { return !component->RenderPending(); }, 30000);
}

}  // namespace

class tst_phprender : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void buttonShowsItsCaption();
    void onlyDrawnPicturesAreCached();
    void failingShowGivesPlaceholder_data();
    void failingShowGivesPlaceholder();
    void renameRenamesHandlers();
    void pageServicesForEditors();
    void editorVerbsFromPHP();
    void childOfPlaceholderDrawn_data();
    void childOfPlaceholderDrawn();
    void relativePictureShows();

private:
    TPHPPageModule *NewPage();
    TIdeFixture *FIde = nullptr;
    QString FUnit;
};

void tst_phprender::initTestCase()
{
    FIde = new TIdeFixture();
    RegisterPageModules(FIde->hub);
    RegisterOffscreenRenderers(FIde->hub);
    QVERIFY(FIde->Show());
    QVERIFY2(FIde->php->FCreationFailures.isEmpty(), qPrintable(FIde->php->FCreationFailures.join(u'\n')));
    // A component class whose show() fails on demand.
    FUnit = testsupport::writeFile(testsupport::sandboxDir() + QStringLiteral("/home/work/faulty.inc.php"), R"(<?php
require_once 'vorn/stdctrls.inc.php';
class Faulty extends Button
{
    public function dumpContents(): void
    {
        switch ($this->_caption) {
            case 'fatal': undefined_function_of_nobody(); break;
            case 'throw': throw new Exception('no picture today');
            case 'endless': while (true) { } break;
        }
        parent::dumpContents();
    }
}
)");
}

void tst_phprender::cleanupTestCase()
{
    delete FIde;
    FIde = nullptr;
}

TPHPPageModule *tst_phprender::NewPage()
{
    return ::NewPage(FIde->hub, PHPPageModuleClasses().PageModule);
}

// A save while a component's picture is still being drawn caches nothing
// for its values (the picture shown is of the values before); once drawn,
// the picture is cached.
void tst_phprender::onlyDrawnPicturesAreCached()
{
    TPHPPageModule *page = NewPage();
    QVERIFY(page && page->FDesignForm);
    auto *button = qobject_cast<TPHPComponent *>(page->PlaceComponent(QStringLiteral("Button")));
    QVERIFY(button);
    button->SetBounds(8, 8, 120, 30);
    button->SetPropertyValue(QStringLiteral("Caption"), QStringLiteral("Before"));
    button->Render();
    QVERIFY(WaitForPicture(button));
    QVERIFY2(!button->RenderFailed(), qPrintable(button->RenderError()));
    const QImage before = button->Bitmap();

    button->SetPropertyValue(QStringLiteral("Caption"), QStringLiteral("After"));
    button->Render();
    QVERIFY(button->RenderPending());
    const QString language = QStringLiteral("(default)");
    const QString cache = RenderCacheFileName(page->FDesignForm.get(), button, language);
    QFile::remove(cache);
    TFormFile::SaveRenderCache(page->FDesignForm.get(), language);
    QVERIFY(!QFile::exists(cache));

    QVERIFY(WaitForPicture(button));
    QVERIFY2(!button->RenderFailed(), qPrintable(button->RenderError()));
    QVERIFY(button->Bitmap() != before);
    TFormFile::SaveRenderCache(page->FDesignForm.get(), language);
    QVERIFY(QFile::exists(cache));
    QFile::remove(cache);
}

void tst_phprender::buttonShowsItsCaption()
{
    TPHPPageModule *page = NewPage();
    QVERIFY(page && page->FDesignForm);
    auto *button = qobject_cast<TPHPComponent *>(page->PlaceComponent(QStringLiteral("Button")));
    QVERIFY(button);
    button->SetBounds(8, 8, 120, 30);
    button->SetPropertyValue(QStringLiteral("Caption"), QStringLiteral("WWWWWWWW"));
    button->Render();
    QVERIFY(WaitForPicture(button));
    QVERIFY2(!button->RenderFailed(), qPrintable(button->RenderError()));
    QVERIFY(button->LastHTML().contains(QStringLiteral("value=\"WWWWWWWW\"")));
    const QImage picture = button->Bitmap();
    QCOMPARE(picture.size(), QSize(120, 30));
    GrabForReview(page->FDesignForm.get(), QStringLiteral("renderedbutton"));
    // The renderer that drew it keeps its window off every screen and out
    // of the window manager's and the user's hands.
    int renderers = 0;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        auto *renderer = qobject_cast<TOffscreenRenderer *>(window);
        if (!renderer || !renderer->isVisible())
            continue;
        ++renderers;
        for (QScreen *screen : QGuiApplication::screens())
            QVERIFY(!renderer->frameGeometry().intersects(screen->virtualGeometry()));
        for (Qt::WindowType flag : {Qt::X11BypassWindowManagerHint, Qt::FramelessWindowHint, Qt::WindowDoesNotAcceptFocus,
                                    Qt::WindowTransparentForInput})
            QVERIFY(renderer->windowFlags().testFlag(flag));
    }
    QVERIFY(renderers > 0);
    // The caption's letters stand out from the button's face.
    const QRect caption(30, 10, 60, 10);
    QVERIFY2(PixelsDifferentFrom(picture, caption, QPoint(10, 15)) > 20, "no caption drawn");
    // The properties came back from PHP.
    QCOMPARE(button->PropertyValue(QStringLiteral("Width")), QStringLiteral("120"));
    // The same HTML is not drawn again; another caption is.
    const qint64 before = button->LastRenderTime();
    QVERIFY(before >= 0);
    button->Render();
    QVERIFY(!button->RenderPending());
    button->SetPropertyValue(QStringLiteral("Caption"), QStringLiteral("i"));
    button->Render();
    QVERIFY(button->RenderPending());
    QVERIFY(WaitForPicture(button));
    QVERIFY(button->Bitmap() != picture);
    FIde->hub->CloseModule(page, true);
}

void tst_phprender::failingShowGivesPlaceholder_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("error");
    QTest::newRow("fatal error") << "fatal" << "undefined_function_of_nobody";
    QTest::newRow("exception") << "throw" << "no picture today";
    QTest::newRow("endless") << "endless" << "Maximum execution time";
}

void tst_phprender::failingShowGivesPlaceholder()
{
    QFETCH(QString, caption);
    QFETCH(QString, error);
    TPHPPageModule *page = NewPage();
    QVERIFY(page);
    auto *faulty = qobject_cast<TPHPComponent *>(page->PlaceComponent(QStringLiteral("Button")));
    QVERIFY(faulty);
    faulty->SetDesignClassName(QStringLiteral("Faulty"));
    faulty->SetRequires(FUnit);
    faulty->SetBounds(8, 8, 100, 40);
    faulty->SetPropertyValue(QStringLiteral("Caption"), QStringLiteral("good"));
    faulty->Render();
    QVERIFY(WaitForPicture(faulty));
    QVERIFY2(!faulty->RenderFailed(), qPrintable(faulty->RenderError()));
    const QImage good = faulty->Bitmap();

    TEventLog *log = ToolWindows().EventLog;
    QVERIFY(log);
    const int logLines = log->RowCount();
    faulty->SetPropertyValue(QStringLiteral("Caption"), caption);
    faulty->Render();
    QVERIFY(WaitForPicture(faulty));
    QVERIFY(faulty->RenderFailed());
    QVERIFY2(faulty->RenderError().contains(error), qPrintable(faulty->RenderError()));
    // The placeholder is marked in red.
    const QImage placeholder = faulty->Bitmap();
    QCOMPARE(placeholder.size(), QSize(100, 40));
    QCOMPARE(placeholder.pixelColor(1, 20), QColor(0xC0, 0x00, 0x00));
    QVERIFY(log->RowCount() > logLines);
    const int last = log->RowCount() - 1;
    QVERIFY2(log->Line(last).contains(error), qPrintable(log->Line(last)));
    QCOMPARE(log->RowColor(last), TColor(clRed));
    // The values the failed run had are kept.
    QCOMPARE(faulty->PropertyValue(QStringLiteral("Caption")), caption);

    // The designer goes on: the next good change draws again.
    faulty->SetPropertyValue(QStringLiteral("Caption"), QStringLiteral("good"));
    faulty->Render();
    QVERIFY(WaitForPicture(faulty));
    QVERIFY2(!faulty->RenderFailed(), qPrintable(faulty->RenderError()));
    QCOMPARE(faulty->Bitmap(), good);
    FIde->hub->CloseModule(page, true);
}

void tst_phprender::renameRenamesHandlers()
{
    TPHPPageModule *page = NewPage();
    QVERIFY(page);
    TPHPPersonality *php = FIde->php;
    auto *button = qobject_cast<TPHPComponent *>(page->PlaceComponent(QStringLiteral("Button")));
    QVERIFY(button);
    QCOMPARE(button->Name(), QStringLiteral("Button1"));
    auto *other = qobject_cast<TPHPComponent *>(page->PlaceComponent(QStringLiteral("Button")));
    int line = 0, col = 0;
    for (const char *handler : {"Button1Click", "Button1JSClick", "MyClick"})
        php->AddEventHandler(page->GetFileName(), page->FEditor, QString::fromLatin1(handler), QString(),
                             page->PageName(), line, col);
    SetDesignComponentEvent(button, QStringLiteral("OnClick"), QStringLiteral("Button1Click"));
    SetDesignComponentJSEvent(button, QStringLiteral("jsOnClick"), QStringLiteral("Button1JSClick"));
    SetDesignComponentEvent(other, QStringLiteral("OnClick"), QStringLiteral("MyClick"));

    button->SetPropertyValue(QStringLiteral("Name"), QStringLiteral("OK"));
    QCOMPARE(button->Events().Values(QStringLiteral("OnClick")), QStringLiteral("OKClick"));
    QCOMPARE(button->JSEvents().Values(QStringLiteral("jsOnClick")), QStringLiteral("OKJSClick"));
    QCOMPARE(other->Events().Values(QStringLiteral("OnClick")), QStringLiteral("MyClick"));
    const QString code = EditorText(page);
    QVERIFY2(code.contains(QStringLiteral("function OKClick($sender, $params)")), qPrintable(code));
    QVERIFY2(code.contains(QStringLiteral("function OKJSClick($sender, $params)")), qPrintable(code));
    QVERIFY(code.contains(QStringLiteral("function MyClick($sender, $params)")));
    QVERIFY(!code.contains(QStringLiteral("Button1Click")));
    QVERIFY2(code.contains(QStringLiteral("public $OK = null;")), qPrintable(code));

    // A handler named otherwise stays when its component is renamed.
    other->SetPropertyValue(QStringLiteral("Name"), QStringLiteral("Cancel"));
    QCOMPARE(other->Events().Values(QStringLiteral("OnClick")), QStringLiteral("MyClick"));

    // Deleting a component removes its field.
    delete other;
    QVERIFY(!EditorText(page).contains(QStringLiteral("$Cancel")));
    FIde->hub->CloseModule(page, true);
}

// What the property editors of the plug-ins ask of the page being
// designed: its components (all, or those of a class, added to the list),
// a component's property, and a handler for the selected component.
void tst_phprender::pageServicesForEditors()
{
    FIde->php->LoadPlugins();
    TPHPPageModule *page = NewPage();
    QVERIFY(page && page->FDesignSurface);
    auto *button = qobject_cast<TPHPComponent *>(page->PlaceComponent(QStringLiteral("Button")));
    QVERIFY(button);
    QVERIFY(page->PlaceComponent(QStringLiteral("Label")));
    button->SetPropertyValue(QStringLiteral("Caption"), QStringLiteral("Press"));
    FIde->hub->ActivateModule(page);

    QStringList names{QStringLiteral("kept")};
    GetComponents(QStringLiteral("*"), names);
    QCOMPARE(names, QStringList({"kept", "Button1", "Label1"}));
    names.clear();
    GetComponents(QStringLiteral("button"), names);
    QCOMPARE(names, QStringList({"Button1"}));
    QString value;
    QVERIFY(GetComponentProperty(QStringLiteral("Button1"), QStringLiteral("Caption"), value));
    QCOMPARE(value, QStringLiteral("Press"));
    QVERIFY(GetComponentProperty(page->PageName(), QStringLiteral("Name"), value));
    QCOMPARE(value, page->PageName());
    QVERIFY(!GetComponentProperty(QStringLiteral("Missing1"), QStringLiteral("Caption"), value));

    // Nothing selected: no handler, the position untouched.
    page->FNotebook->SetPageIndex(1);
    TFormDesigner *designer = page->FDesignSurface->FormDesigner();
    designer->ClearSelection();
    int column = -7, line = -7;
    addEvent(QString(), QStringLiteral("Button1Click"), column, line);
    QCOMPARE(QPoint(column, line), QPoint(-7, -7));
    QVERIFY(!EditorText(page).contains(QLatin1String("Button1Click")));
    QCOMPARE(page->FNotebook->PageIndex(), 1);

    // The selected component's handler is made; the code view shows it with
    // the caret where the body's text starts (one step deeper than the
    // head), and the answer is that place: an editor that moves the caret
    // to the answer (an items editor's handler) leaves it there.
    designer->Select(button);
    addEvent(QString(), QStringLiteral("Button1Click"), column, line);
    QVERIFY2(EditorText(page).contains(QLatin1String("function Button1Click($sender, $params)")),
             qPrintable(EditorText(page)));
    QCOMPARE(page->FNotebook->PageIndex(), 0);
    QVERIFY(line > 0);
    QCOMPARE(page->FEditor->CaretPos(), QPoint(column, line));
    int headLine = line;
    while (headLine > 0 && !page->FEditor->LineText(headLine).contains(QLatin1String("function Button1Click(")))
        --headLine;
    const QString head = page->FEditor->LineText(headLine);
    QVERIFY2(head.contains(QLatin1String("function Button1Click(")), qPrintable(head));
    QCOMPARE(column, int(head.indexOf(QRegularExpression(QStringLiteral("\\S")))) + 4);
    // Asked again, the existing handler is found, not added twice.
    int againColumn = 0, againLine = 0;
    addEvent(QString(), QStringLiteral("Button1Click"), againColumn, againLine);
    QCOMPARE(EditorText(page).count(QLatin1String("function Button1Click(")), 1);
    FIde->hub->CloseModule(page, true);
}

void tst_phprender::editorVerbsFromPHP()
{
    TPHPPageModule *page = NewPage();
    QVERIFY(page);
    auto *list = qobject_cast<TPHPComponent *>(page->PlaceComponent(QStringLiteral("ListBox")));
    QVERIFY(list);
    TPHPComponentEditor editor(list);
    QCOMPARE(editor.GetVerbCount(), 2);
    QCOMPARE(editor.GetVerb(0), QStringLiteral("Sort Items"));
    QCOMPARE(editor.GetVerb(1), QStringLiteral("Clear Items"));
    auto *button = qobject_cast<TPHPComponent *>(page->PlaceComponent(QStringLiteral("Button")));
    QCOMPARE(TPHPComponentEditor(button).GetVerbCount(), 0);
    FIde->hub->CloseModule(page, true);
}

// A Button inside a component of a class the library does not have (a
// placeholder), whose property names are damaged: one would run as PHP
// code if it reached a script as it stands, the other (a backslash) would
// stop the script from parsing. The Button is drawn when the page opens
// (all its components in one run) and alone, and no name runs.
void tst_phprender::childOfPlaceholderDrawn_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("render-placeholder-parent-propname-payload") << "render-placeholder-parent-propname-payload.xml.php";
    QTest::newRow("render-placeholder-parent-propname-parse-error")
        << "render-placeholder-parent-propname-parse-error.xml.php";
}

void tst_phprender::childOfPlaceholderDrawn()
{
    QFETCH(QString, file);
    const QString folder = testsupport::sandboxDir() + QStringLiteral("/home/work/placeholderparent/") + file;
    QFile fixture(QStringLiteral(DESIGNER_FIXTURES "/damaged/") + file);
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    testsupport::writeFile(folder + QStringLiteral("/unit1.xml.php"), fixture.readAll());
    const QString unit = testsupport::writeFile(folder + QStringLiteral("/unit1.php"), R"(<?php
require_once("vorn/vorn.inc.php");
use_unit("forms.inc.php");
use_unit("stdctrls.inc.php");

class Unit1 extends Page
{
    public $Zork1 = null;
    public $Button1 = null;
}

global $application;
global $Unit1;
$Unit1=new Unit1($application);
$Unit1->loadResource(__FILE__);
$Unit1->show();
?>
)");
    // Every place a script's relative path could reach: the process's
    // folder, the page's, the render folder, the sandbox's home.
    const QStringList places{QDir::currentPath(), folder, RenderTempFolder(),
                             testsupport::sandboxDir() + QStringLiteral("/home")};
    auto touched = [&places] {
        QStringList found;
        for (const QString &place : places)
            for (QDirIterator it(place, {QStringLiteral("X")}, QDir::Files, QDirIterator::Subdirectories);
                 it.hasNext();)
                found << it.next();
        return found;
    };
    QCOMPARE(touched(), QStringList());

    TPHPPageModule *page = nullptr;
    {
        // The placeholder is named once, as the page opens.
        TPromptScript prompts;
        prompts.Answer(mrOk);
        page = TPHPPageModule::PageOf(FIde->hub->OpenAndActivateFile(unit));
        QVERIFY(page && page->FDesignForm);
        QCOMPARE(prompts.Asked().size(), 1);
        QVERIFY2(prompts.Asked().first().text.contains(QStringLiteral("Zork1 (class Zork)")),
                 qPrintable(prompts.Asked().first().text));
    }
    page->FNotebook->SetPageIndex(1);
    TDesignComponent *zork = page->FDesignForm->FindComponent(QStringLiteral("Zork1"));
    QVERIFY(zork && zork->IsPlaceholder());
    auto *button = qobject_cast<TPHPComponent *>(page->FDesignForm->FindComponent(QStringLiteral("Button1")));
    QVERIFY(button);
    QCOMPARE(button->parentWidget(), zork);
    // Drawn with the page's other components in one run...
    QVERIFY(WaitUntil([button] { return !button->LastHTML().isEmpty() && !button->RenderPending(); }, 30000));
    QVERIFY2(!button->RenderFailed(), qPrintable(button->RenderError()));
    QVERIFY2(button->LastHTML().contains(QStringLiteral("value=\"Go\"")), qPrintable(button->LastHTML()));
    // ... and alone, after a change.
    button->SetPropertyValue(QStringLiteral("Caption"), QStringLiteral("Went"));
    button->Render();
    QVERIFY(WaitForPicture(button));
    QVERIFY2(!button->RenderFailed(), qPrintable(button->RenderError()));
    QVERIFY2(button->LastHTML().contains(QStringLiteral("value=\"Went\"")), qPrintable(button->LastHTML()));
    QVERIFY(!button->Bitmap().isNull());
    GrabForReview(page->FDesignSurface, QStringLiteral("placeholderparent_") + QFileInfo(file).baseName());
    QCOMPARE(touched(), QStringList());
    FIde->hub->CloseModule(page, true);
}

// A picture stored relative to the page ("logo.png", as the Picture Editor
// stores one) is found beside the page on the design surface, as the
// running page finds it.
void tst_phprender::relativePictureShows()
{
    const QString folder = testsupport::sandboxDir() + QStringLiteral("/home/work/relativepicture");
    QVERIFY(QDir().mkpath(folder));
    QImage logo(40, 40, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QVERIFY(logo.save(folder + QStringLiteral("/logo.png")));
    TPHPPageModule *page =
        ::NewPage(FIde->hub, PHPPageModuleClasses().PageModule, folder + QStringLiteral("/unit1.php"));
    QVERIFY(page && page->FDesignForm);
    auto *image = qobject_cast<TPHPComponent *>(page->PlaceComponent(QStringLiteral("Image")));
    QVERIFY(image);
    image->SetBounds(8, 8, 40, 40);
    image->SetPropertyValue(QStringLiteral("ImageSource"), QStringLiteral("logo.png"));
    image->Render();
    QVERIFY(WaitForPicture(image));
    QVERIFY2(!image->RenderFailed(), qPrintable(image->RenderError()));
    QVERIFY2(image->LastHTML().contains(QStringLiteral("src=\"logo.png\"")), qPrintable(image->LastHTML()));
    const QImage picture = image->Bitmap();
    GrabForReview(page->FDesignForm.get(), QStringLiteral("relativepicture"));
    QCOMPARE(picture.size(), QSize(40, 40));
    const QColor middle = picture.pixelColor(20, 20);
    QVERIFY2(middle.red() > 200 && middle.green() < 60 && middle.blue() < 60, qPrintable(middle.name()));
    FIde->hub->CloseModule(page, true);
}

TESSALY_TEST(tst_phprender)
#include "tst_phprender.moc"
