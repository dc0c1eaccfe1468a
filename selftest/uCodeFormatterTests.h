#pragma once
// The PHP code formatter as Format Source runs it on a new unit: statement
// indents, array continuation lines, pre-increments, formatting a selected
// statement, a text with a syntax error left as it is, unary signs; the
// formatter's options one by one on reference files; whole folders of PHP
// code that must stay free of syntax errors once formatted.
// Differing lines are logged (never shown in a box); every formatted
// reference result must pass php -l.

#include "selftest/uAutoTest.h"

class TCodeFormatterOptions;

#include <QStringList>

class TCodeFormatterTests : public TBaseAutoTest
{
    Q_OBJECT
public:
    using TBaseAutoTest::TBaseAutoTest;
    static const TAutoTestClass &Class();
    const TAutoTestClass &SuiteClass() const override { return Class(); }

    void Test_CodeFormatter();
    void Test_ExitSemicolon();
    void Test_SimpleArray();
    void Test_SwitchAndInc();
    void Test_ArrayError1();
    void Test_DoWhileError();
    void Test_heredocError();
    void Test_BreakAfterCloseBracket();
    void Test_MegaArray();
    void Test_self();
    void Test_rare_if();
    void Test_array_const();
    void Test_class_constant_par();
    void Test_require_space();
    void Test_folders();
    void Test_var_space();
    void Test_implements_space();
    void Test_static_var_function_space();
    void Test_backquote();
    void Test_interface_extends();
    void Test_parameter_type_space();
    void Test_Bug_1103_add_termination();
    void Test_Qrep278635();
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

    // The syntax errors error insight finds in the lines.
    static int SyntaxErrorCount(const QStringList &lines, QString *firstError = nullptr);

private:
    // The formatter itself, with the options when given (else its own
    // defaults): the reference input formatted must give the expected file.
    void CheckFormatting(const QString &input, const QString &expected, const QString &message,
                         const TCodeFormatterOptions *options, const QString &caption);
    // A new unit with the lines, formatted by Format Source when error
    // insight finds no error in them; whether it was formatted.
    bool FormatIfNoErrors(const QStringList &lines);
    // Formats every PHP file below the reference folder; each result must
    // still be free of syntax errors.
    void CheckFolder(const QString &folder, const QString &name);
    // A line "Error en <text>" appended to the run's own error file.
    static void AppendToErrorFile(const QString &text);
    // Formats the reference input "CodeFormatter/<input>" in a new unit and
    // compares with "CodeFormatter/<expected>".
    void CheckFormatFiles(const QString &input, const QString &expected, const QString &message);
    // Formats the input in a new unit and compares with the expected lines.
    void FormatAndCompare(const QStringList &input, const QStringList &expected, const QString &message);
};
