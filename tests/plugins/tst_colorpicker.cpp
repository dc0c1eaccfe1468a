// The colour picker: the first opening, preselection (web palette first,
// then named colours, then system colours), typed components beyond 255,
// the remembered state after Cancel, and a look at the dialog. The test
// functions run in order: the dialog remembers its state between openings.

#include "plugins/dunmark/uWebColorFrm.h"
#include "tests/common/TestSupport.h"
#include "tests/php_personality/IdeFixture.h"
#include "tests/plugins/PluginTestSupport.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <memory>

using namespace dunmark;

namespace {

TColor rgb(int red, int green, int blue)
{
    return TColor(red | (green << 8) | (blue << 16));
}

// Shows the dialog modally, runs the check while it is open and ends it.
int Run(TWebColorFrm &dialog, const std::function<void(TWebColorFrm &)> &whileOpen, bool ok)
{
    // Armed before exec(), which returns only once the dialog has ended. For the same reason the
    // lambda may hold the dialog by reference.
    OnNextModal([&dialog, whileOpen, ok](QWidget *) {
        whileOpen(dialog);
        // The check runs first, so what it reads or types is the state just before the dialog
        // closes.
        if (ok)
            dialog.btnOK->click();
        else
            dialog.btnCancel->click();
    });
    return dialog.exec();
}

}  // namespace

class tst_colorpicker : public QObject
{
    Q_OBJECT

private slots:
    void firstOpening();
    void preselectBlackOpensWebPalette();
    void preselectNamedAndSystemColors();
    void typedComponentsKeepLowBits();
    void cancelStillRemembers();
    void arrowKeysInAListChooseItsColour();
};

void tst_colorpicker::firstOpening()
{
    TWebColorFrm dialog;
    // isHidden() is true only for a widget that was itself hidden; isVisible() would be false for
    // every child of a dialog not yet shown.
    QVERIFY(dialog.cbUseNamedColors->isHidden());
    QVERIFY(dialog.btnHelp->isHidden());
    int page = -1;
    int square = -1;
    QString colorText, red, name;
    const int result = Run(
        dialog,
        [&](TWebColorFrm &d) {
            // Values are copied out and compared after the dialog has closed, because a failing
            // QCOMPARE returns from the function it stands in: inside the lambda it would leave
            // only the lambda, and the test would go on.
            page = d.pcPages->currentIndex();
            square = d.cgWebPalette->ForegroundIndex();
            colorText = d.FPages[0].Color->text();
            red = d.FPages[0].Red->text();
            name = d.FPages[0].Name->text();
            GrabForReview(&d, QStringLiteral("color-picker"));
            d.pcPages->setCurrentIndex(1);
            GrabForReview(&d, QStringLiteral("color-picker-named"));
            d.pcPages->setCurrentIndex(2);
            GrabForReview(&d, QStringLiteral("color-picker-other"));
            // Back to the web page before OK, as the colour checked below is that page's magenta.
            d.pcPages->setCurrentIndex(0);
        },
        true);
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(page, 0);
    QCOMPARE(square, 0);
    QCOMPARE(colorText, QStringLiteral("#FF00FF"));
    QCOMPARE(red, QStringLiteral("255"));
    QCOMPARE(name, QStringLiteral("Magenta"));
    QCOMPARE(dialog.GetColor(), rgb(255, 0, 255));
}

void tst_colorpicker::preselectBlackOpensWebPalette()
{
    TWebColorFrm dialog;
    // Set before the dialog is run, so that the opening picks the page and square. Black is in
    // both the web and the named palette, which makes it a test of which one wins.
    dialog.FSetToColor = clBlack;
    int page = -1;
    int square = -1;
    Run(dialog, [&](TWebColorFrm &d) {
        page = d.pcPages->currentIndex();
        square = d.cgWebPalette->ForegroundIndex();
    }, true);
    QCOMPARE(page, 0);
    QCOMPARE(square, 215);
    QCOMPARE(dialog.GetColor(), clBlack);
}

void tst_colorpicker::preselectNamedAndSystemColors()
{
    // Amethyst is not web-safe but named.
    TWebColorFrm named;
    named.FSetToColor = rgb(0x99, 0x66, 0xCC);
    int page = -1;
    Run(named, [&](TWebColorFrm &d) { page = d.pcPages->currentIndex(); }, true);
    QCOMPARE(page, 0);  // #9966CC is web-safe too: the web palette comes first
    TWebColorFrm crimson;
    // Web-safe components are multiples of 0x33 (51). 0xDC is 220, which is not one, so the web
    // palette cannot match and the named page must open.
    crimson.FSetToColor = rgb(0xDC, 0x14, 0x3C);
    QString name;
    Run(crimson, [&](TWebColorFrm &d) {
        page = d.pcPages->currentIndex();
        name = d.FPages[1].Name->text();
    }, true);
    QCOMPARE(page, 1);
    QCOMPARE(name, QStringLiteral("Crimson"));
    QCOMPARE(crimson.cgNamedPalette->SquareColor(crimson.cgNamedPalette->ForegroundIndex()), rgb(0xDC, 0x14, 0x3C));

    // A colour that is neither web-safe nor named but a system colour's
    // current value: the other page with that entry selected.
    const TColor buttonFace = ColorToRGB(clBtnFace);
    // This dialog is never shown; it only lends its palettes for the lookup.
    TWebColorFrm probe;
    const bool onOtherPages = probe.cgWebPalette->GetColorToIndex(buttonFace) >= 0
        || probe.cgNamedPalette->GetColorToIndex(buttonFace) >= 0;
    // The button face depends on the platform style, so the last part cannot run everywhere. QSKIP
    // leaves the function here, after the checks above have been made.
    if (onOtherPages)
        QSKIP("the style's button face is a web or named colour");
    TWebColorFrm system;
    system.FSetToColor = buttonFace;
    int row = -1;
    QString entry;
    Run(system, [&](TWebColorFrm &d) {
        page = d.pcPages->currentIndex();
        row = d.clbSystemColors->currentRow();
        entry = d.clbSystemColors->currentItem() ? d.clbSystemColors->currentItem()->text() : QString();
    }, true);
    QCOMPARE(page, 2);
    QVERIFY(row >= 0);
    // A list entry may hold a symbolic system colour, so it is resolved with ColorToRGB() before
    // the comparison. The row itself is not fixed, since several system colours can share one
    // value.
    QCOMPARE(ColorToRGB(TWebColorFrm::ListColor(system.clbSystemColors, row)), buttonFace);
    QCOMPARE(system.GetColor(), buttonFace);
}

void tst_colorpicker::typedComponentsKeepLowBits()
{
    TWebColorFrm dialog;
    QString colorText;
    Run(dialog, [&](TWebColorFrm &d) {
        d.pcPages->setCurrentIndex(0);
        // Green and blue are cleared first, so that only red shows in the result. 300 is 0x12C:
        // the text keeps all three digits, giving #12C0000, while the colour keeps the low byte,
        // 0x2C = 44.
        d.FPages[0].Green->setText(QStringLiteral("0"));
        d.FPages[0].Blue->setText(QStringLiteral("0"));
        d.FPages[0].Red->setText(QStringLiteral("300"));
        colorText = d.FPages[0].Color->text();
    }, true);
    QCOMPARE(dialog.GetColor(), rgb(44, 0, 0));
    QCOMPARE(colorText, QStringLiteral("#12C0000"));
    // Text that is no number reads as 0.
    TWebColorFrm letters;
    Run(letters, [&](TWebColorFrm &d) {
        d.pcPages->setCurrentIndex(0);
        d.FPages[0].Red->setText(QStringLiteral("x"));
    }, true);
    // The mask picks out red, the low byte; green and blue may hold anything remembered from
    // earlier openings.
    QCOMPARE(letters.GetColor() & 0xFF, 0);
}

void tst_colorpicker::cancelStillRemembers()
{
    TWebColorFrm dialog;
    const int result = Run(dialog, [](TWebColorFrm &d) {
        d.pcPages->setCurrentIndex(1);
        d.cgNamedPalette->SetForegroundIndex(47);  // Red
        // click() toggles the box even though it is hidden, as a button only has to be enabled for
        // it. No earlier test touches the box, so this is its first change.
        d.cbUseNamedColors->click();
    }, false);
    QCOMPARE(result, int(QDialog::Rejected));
    // A new object with no FSetToColor, so the page, square and check mark it shows must have
    // outlived the cancelled dialog.
    TWebColorFrm again;
    int page = -1;
    int square = -1;
    bool named = false;
    Run(again, [&](TWebColorFrm &d) {
        page = d.pcPages->currentIndex();
        square = d.cgNamedPalette->ForegroundIndex();
        named = d.cbUseNamedColors->isChecked();
    }, true);
    QCOMPARE(page, 1);
    QCOMPARE(square, 47);
    QCOMPARE(again.GetColor(), rgb(255, 0, 0));
    QVERIFY(named);
}

void tst_colorpicker::arrowKeysInAListChooseItsColour()
{
    TWebColorFrm dialog;
    TColor chosen = clNone, expected = clNone;
    int row = -1;
    Run(dialog, [&](TWebColorFrm &d) {
        d.pcPages->setCurrentIndex(2);
        // Starting from row 0, three Down keys must end on row 3. The keys go through the list's
        // own handling, so this covers a choice made without the mouse.
        d.clbSystemColors->setCurrentRow(0);
        d.clbSystemColors->setFocus();
        QTest::keyClick(d.clbSystemColors, Qt::Key_Down);
        QTest::keyClick(d.clbSystemColors, Qt::Key_Down);
        QTest::keyClick(d.clbSystemColors, Qt::Key_Down);
        row = d.clbSystemColors->currentRow();
        expected = ColorToRGB(TWebColorFrm::ListColor(d.clbSystemColors, row));
        // Read while the dialog is still open, to show that the keys alone chose the colour; the
        // last check below shows that OK keeps it.
        chosen = d.GetColor();
    }, true);
    QCOMPARE(row, 3);
    QCOMPARE(chosen, expected);
    QCOMPARE(dialog.GetColor(), expected);
}

TESSALY_TEST(tst_colorpicker)
#include "tst_colorpicker.moc"
