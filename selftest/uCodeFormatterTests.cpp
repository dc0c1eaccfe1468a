/*
 * Runs PHP source through the code formatter and compares the result with expected lines, either
 * written in the test or read from reference files. One route goes through the IDE: a new Unit is
 * filled or typed into, the format command runs, and the editor's lines are read back before the
 * unit is closed. The other, CheckFormatting, drives TCodeFormatter directly, so options can be
 * set for each case. The folder test has no expected text: it takes sources Error Insight accepts,
 * formats them and checks that they still parse. Tests on the IDE route share the active editor,
 * so each closes what it opened.
 */
#include "selftest/uCodeFormatterTests.h"

#include "editor/MemoLines.h"
#include "editor/uCodeEditor.h"
#include "editor/uCodeFormatter.h"
#include "editor/uCodeFormatterOptions.h"
#include "language/uErrorInsight.h"
#include "selftest/uIDETestPrimitives.h"
#include "selftest/uRefactoringTests.h"
#include "selftest/uTestLog.h"
#include "shell/gallery/uRepositoryItems.h"
#include "shell/hub/uIDEIntf.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <functional>

// The table pairs each reported name with a member pointer. The name is a plain string, so the
// compiler does not notice when it and the method drift apart; a renamed test needs both halves
// changed. The function-local static is built on the first call, and later calls return the same
// object, which SuiteClass-style callers can hold by reference.
const TAutoTestClass &TCodeFormatterTests::Class()
{
    using T = TCodeFormatterTests;
    static const TAutoTestClass suiteClass = MakeSuiteClass<T>(
        "TCodeFormatterTests", {
                                   {"Test_CodeFormatter", &T::Test_CodeFormatter},
                                   {"Test_ExitSemicolon", &T::Test_ExitSemicolon},
                                   {"Test_SimpleArray", &T::Test_SimpleArray},
                                   {"Test_SwitchAndInc", &T::Test_SwitchAndInc},
                                   {"Test_ArrayError1", &T::Test_ArrayError1},
                                   {"Test_DoWhileError", &T::Test_DoWhileError},
                                   {"Test_heredocError", &T::Test_heredocError},
                                   {"Test_BreakAfterCloseBracket", &T::Test_BreakAfterCloseBracket},
                                   {"Test_MegaArray", &T::Test_MegaArray},
                                   {"Test_self", &T::Test_self},
                                   {"Test_rare_if", &T::Test_rare_if},
                                   {"Test_array_const", &T::Test_array_const},
                                   {"Test_class_constant_par", &T::Test_class_constant_par},
                                   {"Test_require_space", &T::Test_require_space},
                                   {"Test_folders", &T::Test_folders},
                                   {"Test_var_space", &T::Test_var_space},
                                   {"Test_implements_space", &T::Test_implements_space},
                                   {"Test_static_var_function_space", &T::Test_static_var_function_space},
                                   {"Test_backquote", &T::Test_backquote},
                                   {"Test_interface_extends", &T::Test_interface_extends},
                                   {"Test_parameter_type_space", &T::Test_parameter_type_space},
                                   {"Test_Bug_1103_add_termination", &T::Test_Bug_1103_add_termination},
                                   {"Test_Qrep278635", &T::Test_Qrep278635},
                                   {"Test_Qrep277902", &T::Test_Qrep277902},
                                   {"Test_Qrep280992", &T::Test_Qrep280992},
                               });
    return suiteClass;
}

namespace {

// Formats the active editor's text; the warning the formatter shows when it
// refuses the text is closed with Escape once it is up. Only a box that
// comes while the command runs gets the Escape: typed at a fixed time, it
// reached the question of the close that follows on a slow machine, which
// cancelled it and left the unit open.
void formatAnsweringWarning(TBaseAutoTest *suite, int timerindex)
{
    RunAnsweringBoxes(suite, QStringLiteral("{ESCAPE}"), 1, timerindex,
                      [] { ExecuteIDEAction(QStringLiteral("EditFormatSourceCommand")); });
}

}  // namespace

// Opens a Unit from the repository and replaces its text with the given lines. False means that no
// editor was filled: a missing repository item is also reported through Check, a missing active
// editor only by the result. Callers stop on false, before the format command could reach some
// other editor.
bool TCodeFormatterTests::NewUnitWithLines(const QStringList &lines)
{
    TRepositoryItem *item = IDEIntf()->FindRepositoryItem(QStringLiteral("Unit"));
    Check(item != nullptr, QStringLiteral("Cannot find repository item for Unit files"));
    if (!item)
        return false;
    item->Execute();
    Wait(100);
    TCodeEditor *editor = IDEIntf()->GetActiveEditor();
    if (!editor)
        return false;
    // Clearing first makes the given lines the whole text, whatever the new unit opened with; the
    // comparisons count lines, so one left over would shift them all.
    editor->GetLines()->Clear();
    for (const QString &line : lines)
        editor->GetLines()->Add(line);
    Wait(200);
    return true;
}

// A different line count ends the comparison at once with the whole actual text in the log, since
// line by line nearly everything after an inserted line would differ. With equal counts the loop
// goes on past the first difference, so one run logs every differing line. The logged index starts
// at 0, so 3 is the fourth line.
bool TCodeFormatterTests::CompareLines(const QStringList &actual, const QStringList &expected)
{
    if (actual.size() != expected.size()) {
        LogMessage(QStringLiteral("%1 <-> %2 lines").arg(actual.size()).arg(expected.size()));
        LogMultiline(QStringLiteral("formatted"), actual.join(QStringLiteral("\r\n")));
        return false;
    }
    bool same = true;
    for (int i = 0; i < actual.size(); ++i)
        if (actual.at(i) != expected.at(i)) {
            // The two texts go in through one arg() call, which replaces both places in a single
            // pass. With chained calls, a "%3" inside the actual line would be taken for a
            // placeholder.
            LogMessage(QStringLiteral("%1 ->%2<-\r\n->%3<-").arg(i).arg(actual.at(i), expected.at(i)));
            same = false;
        }
    return same;
}

// A case-sensitive substring test within single lines: text that the formatter has split over two
// lines is not found.
bool TCodeFormatterTests::LinesContain(const QStringList &lines, const QString &text)
{
    for (const QString &line : lines)
        if (line.contains(text))
            return true;
    return false;
}

// Reads whichever editor is active at the moment of the call, so it has to run before the unit is
// closed. Without an active editor the list is empty, and a comparison with a non-empty
// expectation then fails on the line count.
QStringList TCodeFormatterTests::EditorLines()
{
    QStringList lines;
    if (TCodeEditor *editor = IDEIntf()->GetActiveEditor())
        for (int i = 0; i < editor->GetLines()->Count(); ++i)
            lines << editor->GetLines()->Strings(i);
    return lines;
}

// For short texts the formatter is expected to accept: the command runs directly, with no box
// answered, unlike CheckFormatFiles. The unit is closed after the comparison because EditorLines
// reads from the active editor.
void TCodeFormatterTests::FormatAndCompare(const QStringList &input, const QStringList &expected, const QString &message)
{
    if (!NewUnitWithLines(input))
        return;
    Wait(200);
    ExecuteIDEAction(QStringLiteral("EditFormatSourceCommand"));
    Wait(200);
    Check(CompareLines(EditorLines(), expected), message);
    CloseActiveAnsweringNo(this);
}

// The statement in the function body gains an indent of three spaces, and the semicolon has to
// stay attached to exit.
void TCodeFormatterTests::Test_ExitSemicolon()
{
    FormatAndCompare({QStringLiteral("<?php"), QStringLiteral("function sito()"), QStringLiteral("{"), QStringLiteral("exit;"),
                      QStringLiteral("}"), QStringLiteral("?>")},
                     {QStringLiteral("<?php"), QStringLiteral("function sito()"), QStringLiteral("{"),
                      QStringLiteral("   exit;"), QStringLiteral("}"), QStringLiteral("?>")},
                     QStringLiteral("Error in exit semicolon"));
}

// Entries on the lines after "array(" are aligned behind its parenthesis: "array(" has 6
// characters, so each entry gets 6 spaces. The closing ");" stays on the last entry's line.
void TCodeFormatterTests::Test_SimpleArray()
{
    FormatAndCompare({QStringLiteral("<?php"), QStringLiteral("array("), QStringLiteral("'config_name'=>$config_name,"),
                      QStringLiteral("'config_value'=>$config_value,"), QStringLiteral("'is_dynamic'=>$is_dynamic);"),
                      QStringLiteral("?>")},
                     {QStringLiteral("<?php"), QStringLiteral("array("), QStringLiteral("      'config_name'=>$config_name,"),
                      QStringLiteral("      'config_value'=>$config_value,"),
                      QStringLiteral("      'is_dynamic'=>$is_dynamic);"), QStringLiteral("?>")},
                     QStringLiteral("Error in simple array"));
}

void TCodeFormatterTests::Test_SwitchAndInc()
{
    // The brace form of a string offset, as older scripts write it: the
    // formatter leaves it as it stands.
    const QStringList head{QStringLiteral("<?php"), QStringLiteral("switch($value{$i})"), QStringLiteral("{"),
                           QStringLiteral("   case '\\\\':")};
    // The head is part of both input and expectation, so those four lines must come back
    // unchanged. In the rest, "++ $i" loses the space between operator and variable, and its
    // indent goes from 7 spaces to 6, level with the break below it.
    FormatAndCompare(head + QStringList{QStringLiteral("       ++ $i;"), QStringLiteral("      break;"),
                                        QStringLiteral("   case '(':"), QStringLiteral("       ++ $depth;"),
                                        QStringLiteral("      break;"), QStringLiteral("   case ')':"),
                                        QStringLiteral("       -- $depth;"), QStringLiteral("      break;"),
                                        QStringLiteral("   default:"), QStringLiteral("      break;"), QStringLiteral("}"),
                                        QStringLiteral("?>")},
                     head + QStringList{QStringLiteral("      ++$i;"), QStringLiteral("      break;"),
                                        QStringLiteral("   case '(':"), QStringLiteral("      ++$depth;"),
                                        QStringLiteral("      break;"), QStringLiteral("   case ')':"),
                                        QStringLiteral("      --$depth;"), QStringLiteral("      break;"),
                                        QStringLiteral("   default:"), QStringLiteral("      break;"), QStringLiteral("}"),
                                        QStringLiteral("?>")},
                     QStringLiteral("Error in switch-inc"));
}

// The entry's double-quoted string holds two opening braces and three closing ones, with single
// quotes between them. The formatter has to treat all of that as string content: the entry must
// come back character for character, with only the indent added.
void TCodeFormatterTests::Test_ArrayError1()
{
    const QString comment = QStringLiteral(
        "// The following assigns all _common_ variables that may be used at any point in a template.");
    const QString entry = QStringLiteral("'T_SMILIES_PATH'=>\"{$phpbb_root_path}{$config['smilies_path']}}/\"");
    // 29 is the length of "$template->assign_vars(array(": 9 for the variable, 2 for the arrow, 11
    // for the method name, 1 for its parenthesis and 6 for "array(". The entry and the closing
    // "));" both line up behind the inner parenthesis.
    const QString indent(29, QLatin1Char(' '));
    FormatAndCompare({QStringLiteral("<?php"), comment, QStringLiteral("$template->assign_vars(array("), entry,
                      QStringLiteral("));"), QStringLiteral("?>")},
                     {QStringLiteral("<?php"), comment, QStringLiteral("$template->assign_vars(array("), indent + entry,
                      indent + QStringLiteral("));"), QStringLiteral("?>")},
                     QStringLiteral("Error in arrayError1"));
}

// Formats a selection by keyboard in a text that is already well laid out, so input and
// expectation are the same list. An added closing tag or line shows up as a difference. Without an
// active editor the edits are skipped and the comparison fails, 0 lines against 3.
void TCodeFormatterTests::Test_Bug_1103_add_termination()
{
    const QStringList lines{QStringLiteral("<?php"), QStringLiteral("echo \"hi\";"), QStringLiteral("?>")};
    NewUnitItem();
    TCodeEditor *editor = IDEIntf()->GetActiveEditor();
    if (editor) {
        editor->GetLines()->Clear();
        for (const QString &line : lines)
            editor->GetLines()->Add(line);
    }
    Wait(600);
    if (editor) {
        editor->SetCaretPos(QPoint(0, 1));
        Wait(100);
        editor->setSelection(1, 0, 1, int(editor->LineText(1).size()));
    }
    Wait(1000);
    // Ctrl+D goes through the keyboard rather than ExecuteIDEAction, so the editor needs the focus
    // at this point.
    SendKeys(QStringLiteral("^d"));
    Wait(2000);
    Check(CompareLines(EditorLines(), lines), QStringLiteral("Error in format source, bug #1103"));
    CloseActiveAnsweringNo(this);
}

// Formats a single line inside an event handler of a designed page. The page is built first, then
// a button is dropped on it, its click handler opened and the statement typed; each step needs the
// one before. The rest of the page's text serves as the control, since it must be identical before
// and after.
void TCodeFormatterTests::Test_Qrep278635()
{
    LogMessage(QStringLiteral("Qrep 278635"));
    const QString message = QStringLiteral("ERROR Qrep 278635");
    TModule *page = NewDesignedPage(true, message);
    if (!page)
        return;
    DropComponentOnPage(page, QStringLiteral("Button"), 10, 10);
    if (!OpenClickHandler(page, QStringLiteral("Button1Click"), 15, 12, message)) {
        CloseAllAnsweringNo(this);
        return;
    }
    SendKeys(QStringLiteral("echo hello;"));
    Check(WaitFor([] { return FocusedEditorHas(QStringLiteral("echo hello;")); }, 5000),
          message + QStringLiteral(": the statement was not typed into the handler"));
    TCodeEditor *editor = IDEIntf()->GetActiveEditor();
    // Taken after the typing, so the new statement is part of the text before formatting and the
    // format command accounts for whatever differs later.
    const QStringList before = EditorLines();
    // Without an editor the line is -1; the range test further down then skips the single-line
    // check, and the two lists are compared whole.
    const int line = editor ? editor->CaretPos().y() : -1;
    // Formatting a selection wraps it in PHP tags for the formatter, which
    // must take them off again.
    if (editor)
        editor->setSelection(line, 0, line, int(editor->LineText(line).size()));
    Wait(300);
    ExecuteIDEAction(QStringLiteral("EditFormatSourceCommand"));
    Wait(300);
    const QStringList after = EditorLines();
    const QString text = after.join(QLatin1Char('\n'));
    Check(!text.contains(QStringLiteral("?>?>")) && !text.contains(QStringLiteral("?> ?>")),
          message + QStringLiteral(": stray closing tags"));
    // Only the selected line may change, and it keeps its statement.
    QStringList others = after;
    QStringList othersBefore = before;
    if (line >= 0 && line < others.size() && line < othersBefore.size()) {
        // Trimmed because the formatter may change the indent; the statement itself may not
        // change.
        Check(others.at(line).trimmed() == QStringLiteral("echo hello;"),
              message + QStringLiteral(": the formatted line is \"%1\"").arg(others.at(line)));
        // The same index is taken out of both lists, which leaves the lines outside the selection.
        // If formatting had added or dropped a line, the remaining lists would differ in length
        // and the comparison below would fail.
        others.removeAt(line);
        othersBefore.removeAt(line);
    }
    Check(others == othersBefore, message + QStringLiteral(": lines outside the selection changed"));
    CloseAllAnsweringNo(this);
}

// The third statement typed, "echo $a", has no semicolon, so the echo on the next line makes the
// text a syntax error. The test is about what a refused format leaves behind: the typed statements
// have to survive it.
void TCodeFormatterTests::Test_Qrep277902()
{
    LogMessage(QStringLiteral("Qrep 277902"));
    NewUnitItem();
    Wait(400);
    for (const char *keys : {"$a = 1;{ENTER}", "echo $a;{ENTER}", "echo $a{ENTER}", "echo $sito;{ENTER}"}) {
        SendKeys(QString::fromLatin1(keys));
        Wait(100);
    }
    // The formatter refuses the text and says so; Escape closes its
    // warning once it is up.
    formatAnsweringWarning(this, 0);
    Wait(300);
    Check(LinesContain(EditorLines(), QStringLiteral("echo $sito;")) && LinesContain(EditorLines(), QStringLiteral("echo $a")),
          QStringLiteral("ERROR Qrep 277902"));
    CloseAllAnsweringNo(this);
}

// A sign in front of a number is unary here and must stay attached to it: "$a = - 1" would fail.
// Substrings are checked instead of whole lines, so other layout changes do not matter, and the
// failure message carries the complete text.
void TCodeFormatterTests::Test_Qrep280992()
{
    LogMessage(QStringLiteral("Qrep 280992"));
    NewUnitItem();
    Wait(400);
    if (TCodeEditor *editor = IDEIntf()->GetActiveEditor()) {
        editor->GetLines()->Clear();
        for (const char *line : {"<?php", "$a = -1;", "$b = +2;", "?>"})
            editor->GetLines()->Add(QString::fromLatin1(line));
    }
    Wait(1000);
    ExecuteIDEAction(QStringLiteral("EditFormatSourceCommand"));
    Wait(1000);
    const QStringList lines = EditorLines();
    Check(LinesContain(lines, QStringLiteral("$a = -1")) && LinesContain(lines, QStringLiteral("$b = +2")),
          QStringLiteral("ERROR Qrep 280992: ") + lines.join(QStringLiteral(" | ")));
    CloseAllAnsweringNo(this);
}

namespace {

// The lines of a reference file; false when it cannot be read.
bool readLines(const QString &name, QStringList &lines)
{
    QFile file(GetTestResourcePath(QStringLiteral("CodeFormatter/") + name));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QString text = QString::fromUtf8(file.readAll());
    text.remove(QLatin1Char('\r'));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    lines = text.split(QLatin1Char('\n'));
    return true;
}

}  // namespace

// The IDE route for a pair of reference files. The input is required, while a missing expected
// file is an error that still lets the formatting run. The result must also pass php -l, which is
// a separate check: a wrong reference file could match a formatted text that PHP itself rejects.
void TCodeFormatterTests::CheckFormatFiles(const QString &input, const QString &expected, const QString &message)
{
    QStringList source;
    QStringList result;
    if (!readLines(input, source)) {
        LogError(QStringLiteral("Reference file not found: ") + input);
        return;
    }
    // Read before the unit is opened but judged only after formatting, so that with no reference
    // the log can show the text the formatter produced.
    const bool haveExpected = readLines(expected, result);
    if (!NewUnitWithLines(source))
        return;
    Wait(200);
    // A text the formatter refuses leaves a warning open: closed here, the
    // comparison then tells.
    formatAnsweringWarning(this, 3);
    Wait(200);
    if (!haveExpected) {
        LogError(QStringLiteral("Reference file not found: ") + expected);
        LogMultiline(QStringLiteral("formatted"), EditorLines().join(QLatin1Char('\n')));
    } else {
        Check(CompareLines(EditorLines(), result), message);
    }
    QString lint;
    Check(TRefactoringTests::PassesPhpLint(EditorLines(), &lint),
          message + QStringLiteral(": the formatted text does not pass php -l: ") + lint);
    CloseActiveAnsweringNo(this);
}

// From here to Test_parameter_type_space the tests differ only in their pair of files and their
// message; the whole procedure is in CheckFormatFiles. The first file is the text to format, the
// second the exact result. A further test of this kind needs both files as well as an entry in
// Class().
void TCodeFormatterTests::Test_DoWhileError()
{
    CheckFormatFiles(QStringLiteral("unformatted_do_while_error.php"), QStringLiteral("formatted_do_while_error.php"),
                     QStringLiteral("Error in DoEhileError"));
}

void TCodeFormatterTests::Test_heredocError()
{
    CheckFormatFiles(QStringLiteral("unformatted_heredoc_error.php"), QStringLiteral("formatted_heredoc_error.php"),
                     QStringLiteral("Error in heredocError"));
}

void TCodeFormatterTests::Test_require_space()
{
    CheckFormatFiles(QStringLiteral("unformatted_require_space.php"), QStringLiteral("formatted_require_space.php"),
                     QStringLiteral("Error in require_space"));
}

void TCodeFormatterTests::Test_var_space()
{
    CheckFormatFiles(QStringLiteral("unformatted_var_space.php"), QStringLiteral("formatted_var_space.php"),
                     QStringLiteral("Error in var_space"));
}

void TCodeFormatterTests::Test_implements_space()
{
    CheckFormatFiles(QStringLiteral("unformatted_implements_space.php"), QStringLiteral("formatted_implements_space.php"),
                     QStringLiteral("Error in implements_space"));
}

void TCodeFormatterTests::Test_backquote()
{
    CheckFormatFiles(QStringLiteral("unformatted_backquote.php"), QStringLiteral("formatted_backquote.php"),
                     QStringLiteral("Error in backquote"));
}

void TCodeFormatterTests::Test_interface_extends()
{
    CheckFormatFiles(QStringLiteral("unformatted_interface_extends.php"), QStringLiteral("formatted_interface_extends.php"),
                     QStringLiteral("Error in interface extends"));
}

void TCodeFormatterTests::Test_BreakAfterCloseBracket()
{
    CheckFormatFiles(QStringLiteral("unformatted_break_after_close_bracket.php"),
                     QStringLiteral("formatted_break_after_close_bracket.php"),
                     QStringLiteral("Error in BreakAfterCloseBracket"));
}

void TCodeFormatterTests::Test_MegaArray()
{
    CheckFormatFiles(QStringLiteral("unformatted_mega_array.php"), QStringLiteral("formatted_mega_array.php"),
                     QStringLiteral("Error in megaArray"));
}

void TCodeFormatterTests::Test_self()
{
    CheckFormatFiles(QStringLiteral("unformatted_self.php"), QStringLiteral("formatted_self.php"),
                     QStringLiteral("Error in self"));
}

void TCodeFormatterTests::Test_rare_if()
{
    CheckFormatFiles(QStringLiteral("unformatted_rare_if.php"), QStringLiteral("formatted_rare_if.php"),
                     QStringLiteral("Error in rare_if"));
}

void TCodeFormatterTests::Test_array_const()
{
    CheckFormatFiles(QStringLiteral("unformatted_array_const.php"), QStringLiteral("formatted_array_const.php"),
                     QStringLiteral("Error in array_const"));
}

void TCodeFormatterTests::Test_class_constant_par()
{
    CheckFormatFiles(QStringLiteral("unformatted_class_constant_error.php"),
                     QStringLiteral("formatted_class_constant_error.php"), QStringLiteral("Error in class_constan_par"));
}

void TCodeFormatterTests::Test_static_var_function_space()
{
    CheckFormatFiles(QStringLiteral("unformatted_static_var_function_error.php"),
                     QStringLiteral("formatted_static_var_function_error.php"),
                     QStringLiteral("Error in static_var_function_error"));
}

void TCodeFormatterTests::Test_parameter_type_space()
{
    CheckFormatFiles(QStringLiteral("unformatted_parameter_type_space.php"),
                     QStringLiteral("formatted_parameter_type_space.php"),
                     QStringLiteral("Error in parameters type space"));
}

// ---- The formatter's options ---------------------------------------------------

void TCodeFormatterTests::CheckFormatting(const QString &input, const QString &expected, const QString &message,
                                          const TCodeFormatterOptions *options, const QString &caption)
{
    QStringList source;
    QStringList result;
    if (!readLines(input, source) || !readLines(expected, result)) {
        LogError(message + QStringLiteral(": reference file not found"));
        return;
    }
    TCodeFormatter formatter;
    // Errors come back through the status instead, which is reported with the failure below.
    formatter.ShowErrors = false;
    // Without options the formatter's own defaults, never the user's.
    formatter.Options() = options ? *options : TCodeFormatterOptions();
    // The expected lines are joined with a plain line feed further down, so the formatter has to
    // use the same line break for the two strings to be equal.
    formatter.SetLineBreak(QStringLiteral("\n"));
    formatter.SetSourceLines(source);
    const int status = formatter.Format();
    // readLines dropped the last line feed of the expected file; the formatted text loses its own
    // here, so a final line break does not count as a difference.
    QString formatted = formatter.FFormattedText;
    if (formatted.endsWith(QLatin1Char('\n')))
        formatted.chop(1);
    const QString wanted = result.join(QLatin1Char('\n'));
    // A status other than 0 is a failure even when the text happens to match. The comparison is
    // logged in both cases, with the expected file's name.
    if (status != 0 || formatted != wanted) {
        LogError(message + (status != 0 ? QStringLiteral(" (not formatted: %1)").arg(status) : QString()));
        LogFileComparison(caption, wanted, formatted, expected);
    }
    QString lint;
    Check(TRefactoringTests::PassesPhpLint(formatted.split(QLatin1Char('\n')), &lint),
          message + QStringLiteral(": the formatted text does not pass php -l: ") + lint);
}

// Formats one sample with the defaults, then runs a table in which each row names an input, the
// expected file and a function that changes the options. A new option is tested by adding a row
// and its reference file; the loop at the end stays as it is.
void TCodeFormatterTests::Test_CodeFormatter()
{
    CheckFormatting(QStringLiteral("unformatted.php"), QStringLiteral("formatted.php"),
                    QStringLiteral("Error formatting file with default properties"), nullptr,
                    QStringLiteral("formatting with default properties"));
    struct TCase {
        const char *input;
        const char *expected;
        std::function<void(TCodeFormatterOptions &)> set;
        const char *message;
    };
    // Builds an option setter that gives all the listed spacing fields one mode. The mode is
    // captured by value because the returned function is called later, from the table, when this
    // call's parameter is gone. A spacing option that is not in the list keeps its default in the
    // four spacing rows.
    auto allSpacing = [](TAddSpaces mode) {
        return [mode](TCodeFormatterOptions &o) {
            for (TAddSpaces *spacing :
                 {&o.AssignmentSpacing, &o.ComparisonSpacing, &o.LogicalSpacing, &o.BitwiseSpacing, &o.MathOpSpacing,
                  &o.ColonSpacing, &o.SemicolonSpacing, &o.CommaSpacing, &o.OpenparSpacing, &o.CloseparSpacing,
                  &o.OpenBraSpacing, &o.CloseBraSpacing, &o.AutoIncSpacing})
                *spacing = mode;
        };
    };
    // Rows may share files: the first two reach the same expected file through different options,
    // so an edit to that file affects both.
    const TCase cases[] = {
        {"unformatted.php", "formatted_obSameLine.php", [](TCodeFormatterOptions &o) { o.OpenBraceMode = obSameLine; },
         "Error formatting file with OpenBraceMode set to obSameLine"},
        {"unformatted.php", "formatted_obSameLine.php", [](TCodeFormatterOptions &o) { o.ExtraOnOpenBrace = true; },
         "Error formatting file with extraOnOpenBrace set to true"},
        {"unformatted2.php", "formatted_commentpos.php",
         [](TCodeFormatterOptions &o) {
             o.CommentsPos = 90;
             o.IndentComments = true;
         },
         "Error formatting file with commentpos set to 90 and indentcomments set to true"},
        {"unformatted.php", "formatted_indentbrace.php", [](TCodeFormatterOptions &o) { o.IndentBrace = true; },
         "Error formatting file with indentbrace set to true"},
        {"unformatted_single.php", "formatted_single.php",
         [](TCodeFormatterOptions &o) { o.BreakSingleLineFuncs = true; },
         "Error formatting file with breakSingleLineFuncs set to true"},
        {"unformatted_singleifelse.php", "formatted_singleifelse.php",
         [](TCodeFormatterOptions &o) { o.BreakSingleIfElse = true; },
         "Error formatting file with breakSingleIfElse set to true"},
        {"unformatted_spacing.php", "formatted_spacing_asNone.php", allSpacing(asNone),
         "Error formatting file with all spacing settings set to asNone"},
        {"unformatted_spacing.php", "formatted_spacing_asBefore.php", allSpacing(asBefore),
         "Error formatting file with all spacing settings set to asBefore"},
        {"unformatted_spacing.php", "formatted_spacing_asAfter.php", allSpacing(asAfter),
         "Error formatting file with all spacing settings set to asAfter"},
        {"unformatted_spacing.php", "formatted_spacing_asBoth.php", allSpacing(asBoth),
         "Error formatting file with all spacing settings set to asBoth"},
    };
    for (const TCase &c : cases) {
        // A fresh object for each row keeps the changes of one case out of the next: IndentBrace
        // from one row, for example, is back at its default in the row after it.
        TCodeFormatterOptions options;
        c.set(options);
        CheckFormatting(QString::fromLatin1(c.input), QString::fromLatin1(c.expected), QString::fromLatin1(c.message),
                        &options, QStringLiteral("Formatting changing some properties"));
    }
}

// ---- Whole folders -------------------------------------------------------------

int TCodeFormatterTests::SyntaxErrorCount(const QStringList &lines, QString *firstError)
{
    TErrorInsight check;
    check.SetSource(lines);
    int count = 0;
    check.OnError = [&](TErrorInsight *sender, const QString &message, int) {
        // The pre-increment makes the count 1 on the first error, so later ones, often
        // consequences of the first, do not overwrite its text. The line number is read from the
        // sender inside the callback, while it still belongs to this error.
        if (++count == 1 && firstError)
            *firstError = QStringLiteral("%1 (line %2)").arg(message).arg(sender->ErrorLine());
    };
    check.Execute();
    return count;
}

void TCodeFormatterTests::AppendToErrorFile(const QString &text)
{
    // The run's own log folder: nothing is written outside it.
    QFile file(QDir(LogOutputFolder()).filePath(QStringLiteral("formatter-errors.txt")));
    if (!file.open(QIODevice::Append | QIODevice::Text))
        return;
    // The temporary stream flushes when it is destroyed at the end of this statement, before the
    // file declared above it closes. Append mode keeps the earlier entries, one per line.
    QTextStream(&file) << QStringLiteral("Error en ") << text << QLatin1Char('\n');
}

// True means that the format command was run, not that its result is good; the caller has to check
// that. False covers both a unit that could not be opened and a source with errors before
// formatting, in which case the text is left as it was.
bool TCodeFormatterTests::FormatIfNoErrors(const QStringList &lines)
{
    if (!NewUnitWithLines(lines))
        return false;
    // Error insight runs on the new text after the IDE's delayed update.
    Wait(700);
    // Sources that already have errors are left out, so an error found after formatting can be put
    // down to the formatter.
    if (SyntaxErrorCount(EditorLines()) != 0)
        return false;
    ExecuteIDEAction(QStringLiteral("EditFormatSourceCommand"));
    Wait(200);
    return true;
}

// Formats every PHP file below the folder and checks each result twice, with Error Insight and
// with php -l. Files rejected before formatting are noted in the error file but do not fail the
// test. The fixed waits for one formatted file add up to 1900 (100 + 200 + 700 + 200 + 700), so
// the run time grows with the number of files.
void TCodeFormatterTests::CheckFolder(const QString &folder, const QString &name)
{
    QStringList files;
    QDirIterator it(folder, {QStringLiteral("*.php")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    // The directory iterator promises no order; sorting makes the logs of two runs comparable.
    files.sort();
    LogMessage(QStringLiteral("Checking code formatter syntax for %1, it contains %2 php files").arg(name).arg(files.size()));
    // Without this check a missing or empty folder would skip the loop and look like a success.
    Check(!files.isEmpty(), QStringLiteral("No PHP files in ") + folder);
    QElapsedTimer timer;
    timer.start();
    for (const QString &path : files) {
        QStringList source;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            // The same normalising as in readLines, so carriage returns do not reach the editor's
            // lines.
            QString text = QString::fromUtf8(file.readAll());
            text.remove(QLatin1Char('\r'));
            if (text.endsWith(QLatin1Char('\n')))
                text.chop(1);
            source = text.split(QLatin1Char('\n'));
        }
        if (FormatIfNoErrors(source)) {
            Wait(700);
            QString error;
            const int count = SyntaxErrorCount(EditorLines(), &error);
            QString lint;
            const bool lints = TRefactoringTests::PassesPhpLint(EditorLines(), &lint);
            // Either checker alone is enough for a failure, since one may accept what the other
            // rejects.
            if (count != 0 || !lints) {
                AppendToErrorFile(path);
                LogMessage(path);
                LogMultiline(QStringLiteral("Source file"), source.join(QLatin1Char('\n')));
                // The count can be 0 here, when only php -l objected; the line logged next then
                // carries the lint text instead of Error Insight's first error.
                Check(false, QStringLiteral("Source file must not contain any error, but Error Insight reports %1")
                                 .arg(count));
                LogMessage(QStringLiteral("Error:") + (count != 0 ? error : lint));
            }
        } else {
            AppendToErrorFile(QStringLiteral("Con errores antes de formatear: ") + path);
        }
        // Runs for each file, formatted or skipped, so that units do not pile up and the next file
        // starts with its own.
        CloseActiveAnsweringNo(this);
    }
    LogMessage(QStringLiteral("Took %1 ms").arg(timer.elapsed()));
    LogMessage(QString(44, QLatin1Char('-')));
}

void TCodeFormatterTests::Test_folders()
{
    CheckFolder(GetTestResourcePath(QStringLiteral("ErrorInsight/magento/")), QStringLiteral("magento"));
    CheckFolder(GetTestResourcePath(QStringLiteral("ErrorInsight/flow/")), QStringLiteral("flow"));
    CheckFolder(GetTestResourcePath(QStringLiteral("ErrorInsight/gallery/")), QStringLiteral("gallery"));
}
