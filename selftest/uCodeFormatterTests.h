#pragma once
// The PHP code formatter as Format Source runs it on a new unit: statement
// indents, array continuation lines, pre-increments, formatting a selected
// statement, a text with a syntax error left as it is, unary signs.
// Differing lines are logged (never shown in a box).

#include "selftest/uAutoTest.h"

#include <QStringList>

class TCodeFormatterTests : public TBaseAutoTest
{
    Q_OBJECT
public:
    using TBaseAutoTest::TBaseAutoTest;
    static const TAutoTestClass &Class();
    const TAutoTestClass &SuiteClass() const override { return Class(); }

    void Test_ExitSemicolon();
    void Test_SimpleArray();
    void Test_SwitchAndInc();
    void Test_ArrayError1();
    void Test_DoWhileError();
    void Test_heredocError();
    void Test_require_space();
    void Test_var_space();
    void Test_implements_space();
    void Test_backquote();
    void Test_interface_extends();
    void Test_Bug_1103_add_termination();
    void Test_Qrep277902();
    void Test_Qrep280992();

    // A new unit from the New gallery holding the lines; false when the
    // gallery has no "Unit".
    static bool NewUnitWithLines(const QStringList &lines);
    // True when both lists are equal; every difference (the counts, or
    // each differing line) is logged.
    static bool CompareLines(const QStringList &actual, const QStringList &expected);
    static bool LinesContain(const QStringList &lines, const QString &text);
    static QStringList EditorLines();

private:
    // Formats the reference input "CodeFormatter/<input>" in a new unit and
    // compares with "CodeFormatter/<expected>".
    void CheckFormatFiles(const QString &input, const QString &expected, const QString &message);
    // Formats the input in a new unit and compares with the expected lines.
    void FormatAndCompare(const QStringList &input, const QStringList &expected, const QString &message);
};
