#pragma once
// The HTML designer suite: a new HTML page's Design view, the formatting
// commands of the HTML toolbar, the web colour picker, links, the Insert
// Input dialog, and the HTML text the page saves. What the designer shows is checked as the document its page
// holds (and, after a save, as the file written), never as a picture.

#include "selftest/uAutoTest.h"

#include <QString>

class TModule;

class THTMLFrameTests : public TBaseAutoTest
{
    Q_OBJECT
public:
    using TBaseAutoTest::TBaseAutoTest;
    static const TAutoTestClass &Class();
    const TAutoTestClass &SuiteClass() const override { return Class(); }

    void Test_HTMLFrameNew();
    void Test_HTMLDesignPalette();
    void Test_HTMLFormatPalette();
    void Test_HTMLWebColorPicker();
    void Test_Qrep_280022();
    void Test_Qrep279696();
    void Test_Qrep279053();
    void Test_Qrep278794();
    void Test_Qrep277887();

private:
    // A new "HTML Page" from the New gallery, its Design view shown and its
    // page ready for editing; null (and a failed check) otherwise.
    TModule *NewHTMLPage();
    // Moves to (x, y) of the page's editing control and clicks there.
    void ClickInPage(TModule *page, int x, int y);
    // The body of the document the design holds, its blanks between tags
    // taken out ("" when the page did not answer).
    QString DesignBody(TModule *page);
    // Waits until the design's body contains the text; whether it did.
    bool WaitForDesign(TModule *page, const QString &text);
    // Waits until the design's body equals the expected markup, and logs a
    // failed check naming the step and showing both when it does not.
    void CheckDesignBody(TModule *page, const QString &expected, const QString &step);
    // Runs a command of the HTML toolbar (or the IDE), failing the check
    // when it is missing or disabled.
    void RunCommand(const QString &name);
    // Runs a toolbar command that opens a modal box, typing the keys into
    // that box once it is up.
    void RunCommandAnswering(const QString &name, const QString &keys);
    // Saves the page (its Save As box answered with Enter) and answers the
    // text of the file written ("" when none was written).
    QString SaveAndReadFile(TModule *page);
    // The Insert Input command with the name typed into the dialog's name
    // field; the page is saved and the file's text answered.
    QString InsertInputNamed(TModule *page, const QString &name);
};
