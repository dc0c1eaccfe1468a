// The HTML designer's context menu on the real main window: a right click
// on an image offers the Edit menu's Cut, Copy, Paste, Delete and Select
// All, a separator and "P&roperties", which opens the Image Properties
// dialog of the image; its OK writes the changed value into the page. A
// right click on a table's border does the same with the Table Properties
// dialog.

#include "tests/common/TestSupport.h"
#include "tests/php_personality/IdeFixture.h"

#include "designer/uHTMLDesignerFrame.h"
#include "designer/uHTMLEditControl.h"
#include "designer/uHTMLImageDialog.h"
#include "designer/uHTMLParts.h"
#include "designer/uHTMLPersonality.h"
#include "designer/uHTMLSourceModule.h"
#include "designer/uHTMLTableDialog.h"
#include "designer/uObjectInspector.h"
#include "designer/uPageModules.h"
#include "designer/uPalettes.h"
#include "shell/browser/uWebBrowser.h"
#include "shell/hub/uIDEIntf.h"
#include "shell/menus/ActionBands.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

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
    const QVariantList r =
        Evaluate(control, QStringLiteral("(function(){var e=document.getElementById('%1');if(!e)return [];"
                                         "var r=e.getBoundingClientRect();return [r.left,r.top,r.width,r.height];})()")
                              .arg(id))
            .toList();
    if (r.size() != 4)
        return {};
    return QRect(qRound(r.at(0).toDouble()), qRound(r.at(1).toDouble()), qRound(r.at(2).toDouble()),
                 qRound(r.at(3).toDouble()));
}

// The entries of a menu as shown: texts, "-" for a separator.
QStringList Entries(const QMenu *menu)
{
    QStringList entries;
    for (QAction *action : menu->actions())
        entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return entries;
}

}  // namespace

class tst_htmlcontextmenue2e : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void propertiesThroughTheContextMenu_data();
    void propertiesThroughTheContextMenu();

private:
    TIdeFixture *FIde = nullptr;
};

void tst_htmlcontextmenue2e::initTestCase()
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

void tst_htmlcontextmenue2e::cleanupTestCase()
{
    FreeHTMLPersonality();
    delete FIde;
    FIde = nullptr;
}

void tst_htmlcontextmenue2e::propertiesThroughTheContextMenu_data()
{
    QTest::addColumn<QString>("id");
    // Where the right click falls, from the element's left edge (a table's
    // border, not one of its cells).
    QTest::addColumn<int>("clickX");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("written");
    QTest::newRow("image") << "logo" << -1 << "Image Properties" << "alt=\"A logo\"";
    QTest::newRow("table") << "prices" << 3 << "Table Properties" << "border=\"2\"";
}

void tst_htmlcontextmenue2e::propertiesThroughTheContextMenu()
{
    QFETCH(QString, id);
    QFETCH(int, clickX);
    QFETCH(QString, title);
    QFETCH(QString, written);
    const QString file = WorkFile(QStringLiteral("site/menu.html"),
                                  "<!DOCTYPE html>\n<html><head><title>Menu</title></head><body>"
                                  "<p>Some text</p><p><img id=\"logo\" src=\"logo.png\" width=\"60\" height=\"40\" "
                                  "alt=\"old\" /></p><table id=\"prices\" border=\"8\" style=\"margin: 20px\">"
                                  "<tr><td>cell</td></tr></table></body></html>\n");
    auto *module = qobject_cast<THTMLSourceModule *>(FIde->hub->OpenAndActivateFile(file));
    QVERIFY(module);
    QMenu *menu = THTMLPersonality::Instance()->htmlpopupmenu;
    const auto cleanup = qScopeGuard([this, module, menu] {
        menu->hide();
        FIde->hub->CloseModule(module, true);
    });
    QVERIFY(module->DesignerFrame());
    module->FNotebook->SetPageIndex(THTMLSourceModule::DesignView);
    THTMLEditControl *control = module->DesignerFrame()->EditControl();
    QVERIFY2(control->WaitReady(), qPrintable(control->LastFailure()));
    if (!control->HasEngine())
        QSKIP("the web engine could not be loaded");
    QCOMPARE(control->ContextMenu(), menu);

    // A right click on the element: the menu of the Edit menu's commands
    // and Properties.
    QWidget *page = control->PageWidget();
    QVERIFY(page);
    const QRect element = ElementRect(control, id);
    QVERIFY(!element.isEmpty());
    const QPoint at = clickX < 0 ? element.center() : QPoint(element.left() + clickX, element.center().y());
    QTest::mouseClick(page, Qt::RightButton, {}, at);
    QTRY_VERIFY_WITH_TIMEOUT(menu->isVisible(), 10000);
    QStringList expected;
    for (int helpContext : {2030, 2040, 2050, 2060, 2070}) {
        TActionClientItem *item = FIde->hub->FindMenuItem(helpContext);
        QVERIFY(item && item->Action());
        QVERIFY(menu->actions().contains(item->Action()));
        expected << item->Action()->text();
    }
    expected << QStringLiteral("-") << QStringLiteral("P&roperties");
    QCOMPARE(Entries(menu), expected);
    QVERIFY(expected.first().contains(QLatin1String("Cu")));

    // Properties follows the selection the click made; chosen, it shows the
    // element's dialog, whose OK writes the changed value.
    QAction *properties = THTMLPersonality::Instance()->EditPropertiesCommand();
    QCOMPARE(menu->actions().last(), properties);
    QTRY_VERIFY_WITH_TIMEOUT(properties->isEnabled(), 10000);
    QStringList shown;
    QTimer dialogs;
    connect(&dialogs, &QTimer::timeout, this, [&shown] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        shown << dialog->windowTitle();
        if (auto *image = qobject_cast<THTMLImageDialog *>(dialog))
            image->leAlternateText->setText(QStringLiteral("A logo"));
        else if (auto *table = qobject_cast<THTMLTableDialog *>(dialog))
            table->leBorderSize->setValue(2);
        else
            return dialog->reject();
        QDialogButtonBox *buttons = dialog->findChild<QDialogButtonBox *>();
        QPushButton *ok = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
        if (ok)
            ok->click();
        else
            dialog->reject();
    });
    dialogs.start(20);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(properties).center());
    dialogs.stop();
    QCOMPARE(shown, QStringList{title});
    QVERIFY(!menu->isVisible());
    QString source;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     source = control->DocumentSource().value_or(QString());
                     return source.contains(written);
                 },
                 10000),
             qPrintable(source));
}

TESSALY_TEST(tst_htmlcontextmenue2e)
#include "tst_htmlcontextmenue2e.moc"
