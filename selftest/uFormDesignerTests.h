#pragma once
// The form designer suite: components of the library dropped on new pages,
// edited, copied and pasted, aligned and dragged, and what the page and its
// code hold afterwards. The suite observes the pages through the page
// designers' probe (their design forms, components by name, selection).

#include "selftest/uAutoTest.h"

#include <QStringList>

#include <functional>
#include <memory>

class TModule;

class TFormDesignerTests : public TBaseAutoTest
{
    Q_OBJECT
public:
    using TBaseAutoTest::TBaseAutoTest;
    static const TAutoTestClass &Class();
    const TAutoTestClass &SuiteClass() const override { return Class(); }

    void Test_ComponentCreation();
    void Test_Qrep277715();
    void Test_Qrep277729();
    void Test_Qrep277739();
    void Test_Qrep249484();
    void Test_Qrep266705();
    void Test_Qrep277789();
    void Test_Qrep279694();
    void Test_Qrep279548();
    void Test_Qrep278695();
    void Test_Qrep278694();
    void Test_Qrep278689();
    void Test_Qrep278553();
    void Test_Qrep278472();
    void Test_Qrep278007();
    void Test_Qrep277955();
    void Test_Qrep277939();
    void Test_Qrep277926();

    // True when some line contains the text.
    static bool FindLineContaining(const QString &text, const QStringList &lines);

private:
    // The active module when it is a page with a design form; else null
    // and a failed check with the message.
    static TModule *ActivePage(const QString &message);
    static int ComponentCount(TModule *page);
    // Runs the step; an exception it raises is logged and gives false.
    static bool Guarded(const std::function<void()> &step, const QString &message);
    // Edits the text in the HTML Editor box and closes it with OK (timer
    // slot 1); answered is set once the closing keys are played or the
    // answer failed.
    void AnswerHTMLEditor(QWidget *box, const std::shared_ptr<bool> &answered, const QString &message);
};
