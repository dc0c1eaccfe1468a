// Size and shape of the two PHP grammars: rule, state and token counts, and
// every nonterminal with its number of rules in the order of the rule list,
// as the published PHP 5.2 (full) and PHP 5.3 (syntax check) grammars have
// them, the syntax check with return types added. Both grammars must accept the corpus of valid PHP files.

#include "language/php_language_syntax.h"
#include "language/php_language_syntax_error_insight.h"
#include "language/php_language_syntax_error_insight_tokens.h"
#include "language/php_language_syntax_tokens.h"
#include "language/uElementInfo.h"
#include "language/uErrorInsight.h"
#include "language/uUnitList.h"
#include "tests/common/TestSupport.h"
#include "tests/language/PHPTestLexer.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// Pins the two parser tables to known figures, so that a change to a grammar shows up as a
// difference in a name or a count. shape() turns a rule table into one string of "name:count "
// entries, which fullGrammar() and checkGrammar() compare with the two constants, while
// checkTokens() derives the second token list from the first. corpus() then runs each PHP file of
// the corpus through the full parser and, if that passes, through the syntax check. The strings
// are compared whole, so the constants must keep the order of the rule list and the trailing
// blank.
const char *const kFullNonterminals =
    "start:1 top_statement_list:2 top_statement:4 inner_statement_list:2 inner_statement:4 "
    "statement:1 unticked_statement:27 additional_catches:2 non_empty_additional_catches:2 "
    "additional_catch:1 unset_variables:2 unset_variable:1 use_filename:2 "
    "function_declaration_statement:1 class_declaration_statement:1 is_reference:2 "
    "unticked_function_declaration_statement:1 unticked_class_declaration_statement:2 "
    "class_entry_type:3 extends_from:2 interface_entry:1 interface_extends_list:2 "
    "implements_list:2 interface_list:2 foreach_optional_arg:2 foreach_variable:2 "
    "for_statement:2 foreach_statement:2 declare_statement:2 declare_list:2 switch_case_list:4 "
    "case_list:3 case_separator:2 while_statement:2 elseif_list:2 new_elseif_list:2 "
    "else_single:2 new_else_single:2 parameter_list:2 non_empty_parameter_list:8 "
    "optional_class_type:3 function_call_parameter_list:2 "
    "non_empty_function_call_parameter_list:6 global_var_list:2 global_var:3 static_var_list:4 "
    "class_statement_list:2 class_statement:3 method_body:2 variable_modifiers:2 "
    "method_modifiers:2 non_empty_member_modifiers:2 member_modifier:6 "
    "class_variable_declaration:4 class_constant_declaration:2 echo_expr_list:2 for_expr:2 "
    "non_empty_for_expr:2 expr_without_variable:66 function_call:4 fully_qualified_class_name:1 "
    "class_scope:2 class_name_reference:3 dynamic_class_name_reference:2 "
    "dynamic_class_name_variable_properties:2 dynamic_class_name_variable_property:1 "
    "exit_expr:3 ctor_arguments:2 common_scalar:8 static_scalar:6 static_class_constant:1 "
    "scalar:6 static_array_pair_list:2 possible_comma:2 non_empty_static_array_pair_list:4 "
    "expr:2 r_variable:1 w_variable:1 rw_variable:1 variable:2 variable_properties:2 "
    "variable_property:1 method_or_not:2 variable_without_objects:2 static_member:1 "
    "base_variable_with_function_calls:2 base_variable:3 reference_variable:3 "
    "compound_variable:2 dim_offset:2 object_property:2 object_dim_list:3 variable_name:2 "
    "simple_indirect_reference:2 assignment_list:2 assignment_list_element:3 array_pair_list:2 "
    "non_empty_array_pair_list:8 encaps_list:3 encaps_var:6 encaps_var_offset:3 "
    "internal_functions_in_yacc:7 isset_variables:2 class_constant:1 ";

// The counts here add up to 404, the rule total checkGrammar() expects, because that grammar has
// no rules for actions in the middle of rules. Compared with the full list, use_filename and
// class_scope are gone, while entries such as use_declaration, return_type and lexical_vars are
// new. Adding a rule to the grammar means changing both this string and that total.
const char *const kCheckNonterminals =
    "start:1 top_statement_list:2 namespace_name:2 top_statement:9 use_declarations:2 "
    "use_declaration:4 constant_declaration:2 inner_statement_list:2 inner_statement:4 "
    "statement:2 unticked_statement:27 additional_catches:2 non_empty_additional_catches:2 "
    "additional_catch:1 unset_variables:2 unset_variable:1 function_declaration_statement:1 "
    "class_declaration_statement:1 is_reference:2 unticked_function_declaration_statement:1 "
    "return_type:2 return_type_list:2 return_type_name:2 return_type_atom:3 "
    "unticked_class_declaration_statement:2 class_entry_type:3 extends_from:2 interface_entry:1 "
    "interface_extends_list:2 implements_list:2 interface_list:2 foreach_optional_arg:2 "
    "foreach_variable:2 for_statement:2 foreach_statement:2 declare_statement:2 declare_list:2 "
    "switch_case_list:4 case_list:3 case_separator:2 while_statement:2 elseif_list:2 "
    "new_elseif_list:2 else_single:2 new_else_single:2 parameter_list:2 "
    "non_empty_parameter_list:8 optional_class_type:3 function_call_parameter_list:2 "
    "non_empty_function_call_parameter_list:6 global_var_list:2 global_var:3 static_var_list:4 "
    "class_statement_list:2 class_statement:3 method_body:2 variable_modifiers:2 "
    "method_modifiers:2 non_empty_member_modifiers:2 member_modifier:6 "
    "class_variable_declaration:4 class_constant_declaration:2 echo_expr_list:2 for_expr:2 "
    "non_empty_for_expr:2 expr_without_variable:68 function:1 lexical_vars:2 lexical_var_list:4 "
    "function_call:8 class_name:4 fully_qualified_class_name:3 class_name_reference:2 "
    "dynamic_class_name_reference:2 dynamic_class_name_variable_properties:2 "
    "dynamic_class_name_variable_property:1 exit_expr:3 backticks_expr:3 ctor_arguments:2 "
    "common_scalar:12 static_scalar:8 static_class_constant:1 scalar:8 static_array_pair_list:2 "
    "possible_comma:2 non_empty_static_array_pair_list:4 expr:2 r_variable:1 w_variable:1 "
    "rw_variable:1 variable:2 variable_properties:2 variable_property:1 method_or_not:2 "
    "variable_without_objects:2 static_member:2 variable_class_name:1 "
    "base_variable_with_function_calls:2 base_variable:3 reference_variable:3 "
    "compound_variable:2 dim_offset:2 object_property:2 object_dim_list:3 variable_name:2 "
    "simple_indirect_reference:2 assignment_list:2 assignment_list_element:3 array_pair_list:2 "
    "non_empty_array_pair_list:8 encaps_list:4 encaps_var:6 encaps_var_offset:3 "
    "internal_functions_in_yacc:7 isset_variables:2 class_constant:2 ";

// "name:count" of every nonterminal in the order of the rule list, and the
// number of rules of actions in the middle of rules.
QString shape(const TParserTables &t, int *midRules)
{
    // The two lists run in parallel: counts[i] belongs to names[i], so both must grow together.
    QStringList names;
    QList<int> counts;
    *midRules = 0;
    // Starts at 1 to leave out rule 0, the $accept rule, which the expected strings do not list.
    for (int r = 1; r < t.ruleCount; ++r) {
        // Left-hand symbols are stored as negative numbers counted from -1, so -1 - sym gives the
        // index of the name: -1 becomes 0 and -5 becomes 4.
        const QString name = QString::fromLatin1(t.nonterminalNames[-1 - t.rules[r].sym]);
        // Bison names the empty rules it makes for such actions "$@1", "$@2" and so on. They are
        // counted apart, so that the list holds just the nonterminals written in the grammar.
        if (name.startsWith(QStringLiteral("$@"))) {
            ++*midRules;
            continue;
        }
        // The first rule of a nonterminal fixes its place in the output. Later rules of the same
        // name add to that entry, even when others stand between them.
        const qsizetype at = names.indexOf(name);
        if (at < 0) {
            names << name;
            counts << 1;
        } else {
            ++counts[at];
        }
    }
    // Each entry ends in a blank, the last one too, which is why the constants end in one.
    QString out;
    for (qsizetype i = 0; i < names.size(); ++i)
        out += QStringLiteral("%1:%2 ").arg(names.at(i)).arg(counts.at(i));
    return out;
}

// Copies count names into a list that checkTokens() can edit and compare. The array must hold at
// least count entries, as nothing here looks for an end mark.
QStringList tokenNames(const char *const *names, int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << QString::fromLatin1(names[i]);
    return out;
}

// A file that cannot be opened gives an empty string, which corpus() rejects before parsing.
// Otherwise a missing file would be parsed as empty input.
QString corpusText(const QString &name)
{
    QFile f(QStringLiteral(TESSALY_LANGUAGE_TEST_DIR "/php_corpus/") + name);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

}  // namespace

class tst_grammar_sizes : public QObject {
    Q_OBJECT

private slots:
    void fullGrammar();
    void checkGrammar();
    void checkTokens();
    void corpus_data();
    void corpus();
};

void tst_grammar_sizes::fullGrammar()
{
    // The tables can be read from a parser that has no scanner or input, so nothing is wired up
    // here.
    TPHPParser parser;
    const TParserTables &t = parser.yytables();
    // Rule 0 is $accept; PHP 5.2's 364 and three for "static" as a class.
    QCOMPARE(t.ruleCount - 1, 367);
    // The automaton's final state after $end is listed but never entered.
    QCOMPARE(t.stateCount - 1, 728);
    QCOMPARE(t.tokenCount, 118);
    // shape() fills this in, so it can be checked only after the comparison that calls shape().
    // The named rules add up to 350, and with the 17 mid-rule actions that makes the 367 above.
    int midRules = 0;
    QCOMPARE(shape(t, &midRules), QString::fromLatin1(kFullNonterminals));
    QCOMPARE(midRules, 17);
}

void tst_grammar_sizes::checkGrammar()
{
    TPHPParserErrorInsight parser;
    const TParserTables &t = parser.yytables();
    QCOMPARE(t.ruleCount - 1, 404);
    QCOMPARE(t.stateCount - 1, 839);
    // The full grammar's 118 tokens, T_GOTO, and the four names that checkTokens() appends: 118 +
    // 1 + 4 = 123.
    QCOMPARE(t.tokenCount, 123);
    int midRules = 0;
    QCOMPARE(shape(t, &midRules), QString::fromLatin1(kCheckNonterminals));
    QCOMPARE(midRules, 0);
    // Both scanners must have the same number of rules, although the two grammars differ in their
    // tokens.
    QCOMPARE(TPHPLexerErrorInsight::RuleCount(), TPHPLexer::RuleCount());
}

void tst_grammar_sizes::checkTokens()
{
    // The check grammar's tokens: the full grammar's with T_GOTO after
    // T_CONTINUE and the namespace tokens appended.
    QStringList expected = tokenNames(php_language_syntax_tokens::yytoknames, 118);
    // The place is looked up by name, not by number. If T_CONTINUE were absent, indexOf() would
    // give -1, T_GOTO would land at the front and the comparison below would fail.
    expected.insert(expected.indexOf(QStringLiteral("T_CONTINUE")) + 1, QStringLiteral("T_GOTO"));
    expected << QStringLiteral("T_NAMESPACE") << QStringLiteral("T_NS_C") << QStringLiteral("T_DIR")
             << QStringLiteral("T_NS_SEPARATOR");
    QCOMPARE(tokenNames(php_language_syntax_error_insight_tokens::yytoknames, 123), expected);
    // The last of 123 tokens numbered upwards from 257: 256 + 123 = 379.
    QCOMPARE(int(php_language_syntax_error_insight_tokens::T_NS_SEPARATOR), 379);
    TPHPParserErrorInsight parser;
    QCOMPARE(parser.yytokname(php_language_syntax_error_insight_tokens::T_GOTO), QStringLiteral("T_GOTO"));
    // One past the last token, so the lookup must give its fallback text and not read beyond the
    // names.
    QCOMPARE(parser.yytokname(380), QStringLiteral("unknown token"));
}

void tst_grammar_sizes::corpus_data()
{
    QTest::addColumn<QString>("file");
    // Sorted by name so that the rows come in the same order on each run, with the file name as
    // the row's tag.
    for (const QString &f : QDir(QStringLiteral(TESSALY_LANGUAGE_TEST_DIR "/php_corpus"))
                               .entryList({QStringLiteral("*.php")}, QDir::Files, QDir::Name))
        QTest::newRow(qPrintable(f)) << f;
}

void tst_grammar_sizes::corpus()
{
    QFETCH(QString, file);
    const QString text = corpusText(file);
    QVERIFY(!text.isEmpty());
    // Shared by both passes. It is known to be empty when the second one starts, because the check
    // after the first pass leaves the function on any message.
    QStringList errors;
    // The parser is given plain pointers to the list and the lexer, so both are declared before it
    // and outlive it.
    TUnitList list;
    TPHPLexer lexer;
    TPHPParser parser;
    parser.FScanner = &lexer;
    parser.FUnitList = &list;
    parser.FFileName = QStringLiteral("/corpus/") + file;
    // The line is taken from the scanner at the moment of the error, so it is the line reached by
    // then; the callback's own number is not used.
    parser.OnError = [&errors, &lexer](const QString &message, int) {
        errors << QStringLiteral("%1 (line %2)").arg(message).arg(lexer.yylineno);
    };
    phptest::reset(lexer, text);
    QCOMPARE(parser.yyparse(), 0);
    // Checked apart from the return value, because a yacc parser that recovers from a syntax error
    // can still finish with 0.
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));

    TErrorInsight check;
    check.OnError = [&errors](TErrorInsight *, const QString &message, int) { errors << message; };
    // The syntax check takes its source as a list of lines, not as one text like the scanner
    // above.
    check.SetSource(dlibSplitLines(text));
    QCOMPARE(check.Execute(), 0);
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
}

TESSALY_TEST(tst_grammar_sizes)
#include "tst_grammar_sizes.moc"
