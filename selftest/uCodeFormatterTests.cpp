#include "selftest/uCodeFormatterTests.h"

#include "editor/MemoLines.h"
#include "editor/uCodeEditor.h"
#include "selftest/uIDETestPrimitives.h"
#include "shell/gallery/uRepositoryItems.h"
#include "shell/hub/uIDEIntf.h"

#include <QFile>

const TAutoTestClass &TCodeFormatterTests::Class()
{
    using T = TCodeFormatterTests;
    static const TAutoTestClass suiteClass = MakeSuiteClass<T>(
        "TCodeFormatterTests", {
                                   {"Test_ExitSemicolon", &T::Test_ExitSemicolon},
                                   {"Test_SimpleArray", &T::Test_SimpleArray},
                                   {"Test_SwitchAndInc", &T::Test_SwitchAndInc},
                                   {"Test_ArrayError1", &T::Test_ArrayError1},
                                   {"Test_DoWhileError", &T::Test_DoWhileError},
                                   {"Test_heredocError", &T::Test_heredocError},
                                   {"Test_require_space", &T::Test_require_space},
                                   {"Test_var_space", &T::Test_var_space},
                                   {"Test_implements_space", &T::Test_implements_space},
                                   {"Test_backquote", &T::Test_backquote},
                                   {"Test_interface_extends", &T::Test_interface_extends},
                                   {"Test_Bug_1103_add_termination", &T::Test_Bug_1103_add_termination},
                                   {"Test_Qrep277902", &T::Test_Qrep277902},
                                   {"Test_Qrep280992", &T::Test_Qrep280992},
                               });
    return suiteClass;
}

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
    editor->GetLines()->Clear();
    for (const QString &line : lines)
        editor->GetLines()->Add(line);
    Wait(200);
    return true;
}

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
            LogMessage(QStringLiteral("%1 ->%2<-\r\n->%3<-").arg(i).arg(actual.at(i), expected.at(i)));
            same = false;
        }
    return same;
}

bool TCodeFormatterTests::LinesContain(const QStringList &lines, const QString &text)
{
    for (const QString &line : lines)
        if (line.contains(text))
            return true;
    return false;
}

QStringList TCodeFormatterTests::EditorLines()
{
    QStringList lines;
    if (TCodeEditor *editor = IDEIntf()->GetActiveEditor())
        for (int i = 0; i < editor->GetLines()->Count(); ++i)
            lines << editor->GetLines()->Strings(i);
    return lines;
}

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

void TCodeFormatterTests::Test_ExitSemicolon()
{
    FormatAndCompare({QStringLiteral("<?php"), QStringLiteral("function sito()"), QStringLiteral("{"), QStringLiteral("exit;"),
                      QStringLiteral("}"), QStringLiteral("?>")},
                     {QStringLiteral("<?php"), QStringLiteral("function sito()"), QStringLiteral("{"),
                      QStringLiteral("   exit;"), QStringLiteral("}"), QStringLiteral("?>")},
                     QStringLiteral("Error in exit semicolon"));
}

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
    // "$value[$i]": the brace form of a string offset is no PHP 8 any more.
    const QStringList head{QStringLiteral("<?php"), QStringLiteral("switch($value[$i])"), QStringLiteral("{"),
                           QStringLiteral("   case '\\\\':")};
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

void TCodeFormatterTests::Test_ArrayError1()
{
    const QString comment = QStringLiteral(
        "// The following assigns all _common_ variables that may be used at any point in a template.");
    const QString entry = QStringLiteral("'T_SMILIES_PATH'=>\"{$phpbb_root_path}{$config['smilies_path']}}/\"");
    const QString indent(29, QLatin1Char(' '));
    FormatAndCompare({QStringLiteral("<?php"), comment, QStringLiteral("$template->assign_vars(array("), entry,
                      QStringLiteral("));"), QStringLiteral("?>")},
                     {QStringLiteral("<?php"), comment, QStringLiteral("$template->assign_vars(array("), indent + entry,
                      indent + QStringLiteral("));"), QStringLiteral("?>")},
                     QStringLiteral("Error in arrayError1"));
}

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
    SendKeys(QStringLiteral("^d"));
    Wait(2000);
    Check(CompareLines(EditorLines(), lines), QStringLiteral("Error in format source, bug #1103"));
    CloseActiveAnsweringNo(this);
}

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
    // warning.
    DelayedType(1000, QStringLiteral("{ESCAPE}"), 1, 0);
    ExecuteIDEAction(QStringLiteral("EditFormatSourceCommand"));
    Wait(300);
    Check(LinesContain(EditorLines(), QStringLiteral("echo $sito;")) && LinesContain(EditorLines(), QStringLiteral("echo $a")),
          QStringLiteral("ERROR Qrep 277902"));
    CloseAllAnsweringNo(this);
}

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

void TCodeFormatterTests::CheckFormatFiles(const QString &input, const QString &expected, const QString &message)
{
    QStringList source;
    QStringList result;
    if (!readLines(input, source)) {
        LogError(QStringLiteral("Reference file not found: ") + input);
        return;
    }
    const bool haveExpected = readLines(expected, result);
    if (!NewUnitWithLines(source))
        return;
    Wait(200);
    // A text the formatter refuses leaves a warning open: closed here, the
    // comparison then tells.
    DelayedType(1500, QStringLiteral("{ESCAPE}"), 1, 3);
    ExecuteIDEAction(QStringLiteral("EditFormatSourceCommand"));
    Wait(200);
    if (!haveExpected) {
        LogError(QStringLiteral("Reference file not found: ") + expected);
        LogMultiline(QStringLiteral("formatted"), EditorLines().join(QLatin1Char('\n')));
    } else {
        Check(CompareLines(EditorLines(), result), message);
    }
    CloseActiveAnsweringNo(this);
}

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
