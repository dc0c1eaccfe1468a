// The code formatter's grammar: the PHP 5.2 language grammar with
// formatting actions (see uCodeFormatter.h and php_language_syntax_codef.h).
//
// The productions are those of the PHP 5.2 grammar, with these changes:
// do_begin_if ("if" "(" expr ")"), do_begin_foreach ("foreach" "("),
// do_left_brace (the "{" of function, method, class, interface, try and
// catch bodies), do_comma ("," between parameters, between property
// declarations, in constant arrays and as the trailing comma of arrays) and
// do_double_arrow ("=>") stand for their tokens; switch_case_list,
// switch_case_list_cont, switch_case_list_cont_2, non_empty_array_pair_list,
// non_empty_array_cont and non_empty_array_cont2 are shaped so that each
// token can be written as soon as it is read; functions and methods may
// declare a return type (return_type). Actions in the middle of
// rules and the empty marker productions (mk_...) only run actions.
//
// Actions write every token once, in source order, through the parser's
// output operations; the whitespace, comments, tags and text outside PHP
// code before a token are written by the lexer when the token is written
// (Touch), so the output never depends on when a rule is reduced against
// the lookahead. A rule whose action does not set $$ keeps the value the
// previous step left; statement values set their Flag explicitly.
%class TPHPParserCodef
%expect 2

%left T_INCLUDE T_INCLUDE_ONCE T_EVAL T_REQUIRE T_REQUIRE_ONCE
%left ','
%left T_LOGICAL_OR
%left T_LOGICAL_XOR
%left T_LOGICAL_AND
%right T_PRINT
%left '=' T_PLUS_EQUAL T_MINUS_EQUAL T_MUL_EQUAL T_DIV_EQUAL T_CONCAT_EQUAL T_MOD_EQUAL T_AND_EQUAL T_OR_EQUAL T_XOR_EQUAL T_SL_EQUAL T_SR_EQUAL
%left '?' ':'
%left T_BOOLEAN_OR
%left T_BOOLEAN_AND
%left '|'
%left '^'
%left '&'
%nonassoc T_IS_EQUAL T_IS_NOT_EQUAL T_IS_IDENTICAL T_IS_NOT_IDENTICAL
%nonassoc '<' T_IS_SMALLER_OR_EQUAL '>' T_IS_GREATER_OR_EQUAL
%left T_SL T_SR
%left '+' '-' '.'
%left '*' '/' '%'
%right '!'
%nonassoc T_INSTANCEOF
%right '~' T_INC T_DEC T_INT_CAST T_DOUBLE_CAST T_STRING_CAST T_ARRAY_CAST T_OBJECT_CAST T_BOOL_CAST T_UNSET_CAST '@'
%right '['
%nonassoc T_NEW T_CLONE
%token T_EXIT
%token T_IF
%left T_ELSEIF
%left T_ELSE
%left T_ENDIF
%token T_LNUMBER
%token T_DNUMBER
%token T_STRING
%token T_STRING_VARNAME
%token T_VARIABLE
%token T_NUM_STRING
%token T_INLINE_HTML
%token T_CHARACTER
%token T_BAD_CHARACTER
%token T_ENCAPSED_AND_WHITESPACE
%token T_CONSTANT_ENCAPSED_STRING
%token T_ECHO
%token T_DO
%token T_WHILE
%token T_ENDWHILE
%token T_FOR
%token T_ENDFOR
%token T_FOREACH
%token T_ENDFOREACH
%token T_DECLARE
%token T_ENDDECLARE
%token T_AS
%token T_SWITCH
%token T_ENDSWITCH
%token T_CASE
%token T_DEFAULT
%token T_BREAK
%token T_CONTINUE
%token T_FUNCTION
%token T_CONST
%token T_RETURN
%token T_TRY
%token T_CATCH
%token T_THROW
%token T_USE
%token T_GLOBAL
%right T_STATIC T_ABSTRACT T_FINAL T_PRIVATE T_PROTECTED T_PUBLIC
%token T_VAR
%token T_UNSET
%token T_ISSET
%token T_EMPTY
%token T_HALT_COMPILER
%token T_CLASS
%token T_INTERFACE
%token T_EXTENDS
%token T_IMPLEMENTS
%token T_OBJECT_OPERATOR
%token T_DOUBLE_ARROW
%token T_LIST
%token T_ARRAY
%token T_CLASS_C
%token T_METHOD_C
%token T_FUNC_C
%token T_LINE
%token T_FILE
%token T_COMMENT
%token T_DOC_COMMENT
%token T_OPEN_TAG
%token T_OPEN_TAG_WITH_ECHO
%token T_CLOSE_TAG
%token T_WHITESPACE
%token T_START_HEREDOC
%token T_END_HEREDOC
%token T_DOLLAR_OPEN_CURLY_BRACES
%token T_CURLY_OPEN
%token T_PAAMAYIM_NEKUDOTAYIM


%%

start:
	top_statement_list
;

top_statement_list:
		top_statement_list top_statement	{ $$ = $1; $$.Flag = 0; }
	|	%empty					{ $$ = YYSType(); }
;

top_statement:
		statement
	|	function_declaration_statement		{ $$ = Stmt(); }
	|	class_declaration_statement		{ $$ = Stmt(); }
	|	T_HALT_COMPILER '(' ')' ';'		{ $$ = Stmt(); }
;

inner_statement_list:
		inner_statement_list inner_statement	{ $$ = $1; $$.Flag = 0; }
	|	%empty					{ $$ = YYSType(); }
;

inner_statement:
		statement
	|	function_declaration_statement		{ $$ = Stmt(); }
	|	class_declaration_statement		{ $$ = Stmt(); }
	|	T_HALT_COMPILER '(' ')' ';'		{ $$ = Stmt(); }
;

statement:
		unticked_statement
;

unticked_statement:
		'{'
			{ $$ = $1; BlockOpen($$, $0); }
		inner_statement_list '}'
			{ BlockClose($2, $4, $0); $$ = Stmt(); $$.Flag = 2; }
	|	do_begin_if statement
			{ IfBodyEnd($1, $2); }
		elseif_list else_single
			{ $$ = Stmt(); }
	|	do_begin_if ':'
			{ AltColon($2); }
		inner_statement_list new_elseif_list new_else_single T_ENDIF ';'
			{ AltKeyword($7); PopIndent(); K($8); $$ = Stmt(); }
	|	T_WHILE '('
			{ K($1); KC($2); }
		expr ')'
			{ KC($5); Sep(); $$ = $5; BodyMarks($$); }
		while_statement
			{ EndBody(); $$ = Stmt(); }
	|	T_DO
			{ KB($1); $$ = $1; BodyMarks($$); }
		statement
			{ EndBody(); }
		T_WHILE '('
			{ K($5); KC($6); }
		expr ')' ';'
			{ KC($9); K($10); $$ = Stmt(); }
	|	T_FOR '('
			{ K($1); KC($2); }
		for_expr ';'
			{ K($5); Sep(); }
		for_expr ';'
			{ K($8); Sep(); }
		for_expr ')'
			{ KC($11); $$ = $11; BodyMarks($$); }
		for_statement
			{ EndBody(); $$ = Stmt(); }
	|	T_SWITCH '('
			{ K($1); KC($2); }
		expr ')'
			{ KC($5); }
		switch_case_list
			{ $$ = Stmt(); }
	|	T_BREAK ';'				{ K($1); K($2); $$ = Stmt(); }
	|	T_BREAK mk_kb expr ';'			{ K($4); $$ = Stmt(); }
	|	T_CONTINUE ';'				{ K($1); K($2); $$ = Stmt(); }
	|	T_CONTINUE mk_kb expr ';'		{ K($4); $$ = Stmt(); }
	|	T_RETURN ';'				{ K($1); K($2); $$ = Stmt(); }
	|	T_RETURN mk_kb expr_without_variable ';'	{ K($4); $$ = Stmt(); }
	|	T_RETURN mk_kb variable ';'		{ K($4); $$ = Stmt(); }
	|	T_GLOBAL mk_kb global_var_list ';'	{ K($4); $$ = Stmt(); }
	|	T_STATIC mk_kb static_var_list ';'	{ K($4); $$ = Stmt(); }
	|	T_ECHO mk_kb echo_expr_list ';'		{ K($4); $$ = Stmt(); }
	|	T_INLINE_HTML				{ Raw($1); $$ = Stmt(); }
	|	expr ';'				{ K($2); $$ = Stmt(); }
	|	T_USE mk_kb use_filename ';'		{ K($4); $$ = Stmt(); }
	|	T_UNSET '('
			{ K($1); KC($2); }
		unset_variables ')' ';'
			{ KC($5); K($6); $$ = Stmt(); }
	|	do_begin_foreach variable T_AS
			{ ForeachAs($3); }
		foreach_variable foreach_optional_arg ')'
			{ KC($7); $$ = $7; BodyMarks($$); }
		foreach_statement
			{ EndBody(); $$ = Stmt(); }
	|	do_begin_foreach expr_without_variable T_AS
			{ ForeachAs($3); }
		variable foreach_optional_arg ')'
			{ KC($7); $$ = $7; BodyMarks($$); }
		foreach_statement
			{ EndBody(); $$ = Stmt(); }
	|	T_DECLARE '('
			{ K($1); KC($2); }
		declare_list ')'
			{ KC($5); }
		declare_statement
			{ $$ = Stmt(); }
	|	';'					{ K($1); $$ = Stmt(); }
	|	T_TRY
			{ K($1); BraceIndent(); }
		do_left_brace inner_statement_list '}'
			{ CloseBody($3, $5); }
		T_CATCH '('
			{ K($7); KC($8); }
		fully_qualified_class_name T_VARIABLE ')'
			{ CatchVariable($11, $12); }
		do_left_brace inner_statement_list '}'
			{ CloseBody($14, $16); }
		additional_catches
			{ $$ = Stmt(); }
	|	T_THROW mk_kb expr ';'			{ K($4); $$ = Stmt(); }
;

// Writes the keyword before it and a blank.
mk_kb:
	%empty		{ KB($0); }
;

additional_catches:
		non_empty_additional_catches
	|	%empty
;

non_empty_additional_catches:
		additional_catch
	|	non_empty_additional_catches additional_catch
;

additional_catch:
	T_CATCH '('
		{ K($1); KC($2); }
	fully_qualified_class_name T_VARIABLE ')'
		{ CatchVariable($5, $6); }
	do_left_brace inner_statement_list '}'
		{ CloseBody($8, $10); }
;

unset_variables:
		unset_variable
	|	unset_variables ','
			{ KC($2); }
		unset_variable
;

unset_variable:
		variable
;

use_filename:
		T_CONSTANT_ENCAPSED_STRING		{ K($1); }
	|	'(' T_CONSTANT_ENCAPSED_STRING ')'	{ KC($1); K($2); KC($3); }
;

function_declaration_statement:
		unticked_function_declaration_statement
;

class_declaration_statement:
		unticked_class_declaration_statement
;

is_reference:
		%empty
	|	'&'		{ K($1); }
;

unticked_function_declaration_statement:
		T_FUNCTION
			{ KB($1); }
		is_reference T_STRING '('
			{ K($4); KC($5); }
		parameter_list ')'
			{ KC($8); }
		return_type
			{ BraceIndent(); }
		do_left_brace inner_statement_list '}'
			{ CloseBody($12, $14); }
;

// ": type" after a parameter list: one blank after the colon, none before.
return_type:
		%empty
	|	':'
			{ KS($1, asAfter); }
		type_list
;

type_list:
		type_name
	|	type_list '|'
			{ K($2); }
		type_name
;

type_name:
		type_atom
	|	'?'
			{ K($1); }
		type_atom
;

type_atom:
		T_STRING	{ K($1); }
	|	T_ARRAY		{ K($1); }
	|	T_STATIC	{ K($1); }
;

unticked_class_declaration_statement:
		class_entry_type T_STRING
			{ K($2); BraceIndent(); }
		extends_from implements_list do_left_brace class_statement_list '}'
			{ CloseBody($6, $8); }
	|	interface_entry T_STRING
			{ InterfaceName($2); }
		interface_extends_list do_left_brace class_statement_list '}'
			{ CloseBody($5, $7); }
;

class_entry_type:
		T_CLASS			{ KB($1); }
	|	T_ABSTRACT T_CLASS	{ KB($1); KB($2); }
	|	T_FINAL T_CLASS		{ KB($1); KB($2); }
;

extends_from:
		%empty
	|	T_EXTENDS
			{ KS($1, asBoth); }
		fully_qualified_class_name
;

interface_entry:
	T_INTERFACE		{ K($1); }
;

interface_extends_list:
		%empty
	|	T_EXTENDS
			{ KS($1, asBoth); }
		interface_list
;

implements_list:
		%empty
	|	T_IMPLEMENTS
			{ KS($1, asBoth); }
		interface_list
;

interface_list:
		fully_qualified_class_name
	|	interface_list ','
			{ KC($2); }
		fully_qualified_class_name
;

foreach_optional_arg:
		%empty
	|	do_double_arrow foreach_variable
;

foreach_variable:
		w_variable
	|	'&'
			{ K($1); }
		w_variable
;

for_statement:
		statement
	|	':'
			{ AltColon($1); }
		inner_statement_list T_ENDFOR ';'
			{ AltKeyword($4); K($5); }
;

foreach_statement:
		statement
	|	':'
			{ AltColon($1); }
		inner_statement_list T_ENDFOREACH ';'
			{ AltKeyword($4); K($5); }
;

declare_statement:
		statement
	|	':'
			{ AltColon($1); }
		inner_statement_list T_ENDDECLARE ';'
			{ AltKeyword($4); K($5); }
;

declare_list:
		T_STRING '='
			{ K($1); KC($2); }
		static_scalar
	|	declare_list ',' T_STRING '='
			{ KC($2); K($3); KC($4); }
		static_scalar
;

switch_case_list:
		'{'
			{ BraceIndent(); OpenBrace($1, false); }
		switch_case_list_cont
	|	':'
			{ KC($1); }
		switch_case_list_cont_2
;

switch_case_list_cont:
		case_list '}'			{ CloseBrace($2); }
	|	';'
			{ KS($1, Opt().SemicolonSpacing); }
		case_list '}'
			{ CloseBrace($4); }
;

switch_case_list_cont_2:
		case_list T_ENDSWITCH ';'	{ K($2); KS($3, Opt().SemicolonSpacing); }
	|	';'
			{ KS($1, Opt().SemicolonSpacing); }
		case_list T_ENDSWITCH ';'
			{ K($4); KS($5, Opt().SemicolonSpacing); }
;

case_list:
		%empty
	|	case_list T_CASE
			{ KB($2); }
		expr case_separator
			{ $$ = $5; BodyMarks($$); }
		inner_statement_list
			{ EndBody(); }
	|	case_list T_DEFAULT
			{ K($2); }
		case_separator
			{ $$ = $4; BodyMarks($$); }
		inner_statement_list
			{ EndBody(); }
;

case_separator:
		':'		{ KS($1, Opt().ColonSpacing); }
	|	';'		{ KS($1, Opt().SemicolonSpacing); }
;

while_statement:
		statement
	|	':'
			{ AltColon($1); }
		inner_statement_list T_ENDWHILE ';'
			{ AltKeyword($4); K($5); }
;

elseif_list:
		%empty
	|	elseif_list T_ELSEIF '('
			{ ElseKeyword($2); KC($3); }
		expr ')'
			{ KC($6); Sep(); $$ = $6; BodyMarks($$); $$.Position = Len(); BreakSingleStatement($6); }
		statement
			{ EndBody(); }
;

new_elseif_list:
		%empty
	|	new_elseif_list T_ELSEIF '('
			{ AltKeyword($2); KC($3); }
		expr ')' ':'
			{ KC($6); AltColon($7); }
		inner_statement_list
;

else_single:
		%empty
	|	T_ELSE
			{ $$ = $1; ElseBody($$); }
		statement
			{ ElseBodyEnd($2, $3); }
;

new_else_single:
		%empty
	|	T_ELSE
			{ AltKeyword($1); }
		':'
			{ AltColon($3); }
		inner_statement_list
;

parameter_list:
		non_empty_parameter_list
	|	%empty
;

non_empty_parameter_list:
		optional_class_type T_VARIABLE			{ K($2); }
	|	optional_class_type '&' T_VARIABLE		{ K($2); K($3); }
	|	optional_class_type '&' T_VARIABLE '='
			{ K($2); K($3); KS($4, Opt().AssignmentSpacing); }
		static_scalar
	|	optional_class_type T_VARIABLE '='
			{ K($2); KS($3, Opt().AssignmentSpacing); }
		static_scalar
	|	non_empty_parameter_list do_comma optional_class_type T_VARIABLE
			{ K($4); }
	|	non_empty_parameter_list do_comma optional_class_type '&' T_VARIABLE
			{ K($4); K($5); }
	|	non_empty_parameter_list do_comma optional_class_type '&' T_VARIABLE '='
			{ K($4); K($5); KS($6, Opt().AssignmentSpacing); }
		static_scalar
	|	non_empty_parameter_list do_comma optional_class_type T_VARIABLE '='
			{ K($4); KS($5, Opt().AssignmentSpacing); }
		static_scalar
;

optional_class_type:
		%empty
	|	T_STRING	{ KB($1); }
	|	T_ARRAY		{ KB($1); }
;

// "," between parameters, property declarations and constant array
// elements, and the trailing comma of arrays.
do_comma:
	','		{ KC($1); }
;

function_call_parameter_list:
		non_empty_function_call_parameter_list
	|	%empty
;

non_empty_function_call_parameter_list:
		expr_without_variable
	|	variable
	|	'&'
			{ K($1); }
		w_variable
	|	non_empty_function_call_parameter_list ',' mk_comma expr_without_variable
	|	non_empty_function_call_parameter_list ',' mk_comma variable
	|	non_empty_function_call_parameter_list ',' mk_comma '&'
			{ K($4); }
		w_variable
;

// Writes the "," before it.
mk_comma:
	%empty		{ KC($0); }
;

global_var_list:
		global_var_list ','
			{ KC($2); }
		global_var
	|	global_var
;

global_var:
		T_VARIABLE		{ K($1); }
	|	'$'
			{ K($1); }
		r_variable
	|	'$' '{'
			{ K($1); K($2); }
		expr '}'
			{ K($5); }
;

static_var_list:
		static_var_list ',' T_VARIABLE			{ KC($2); K($3); }
	|	static_var_list ',' T_VARIABLE '='
			{ KC($2); K($3); KS($4, Opt().AssignmentSpacing); }
		static_scalar
	|	T_VARIABLE					{ K($1); }
	|	T_VARIABLE '='
			{ K($1); KS($2, Opt().AssignmentSpacing); }
		static_scalar
;

class_statement_list:
		class_statement_list class_statement
	|	%empty
;

class_statement:
		variable_modifiers class_variable_declaration ';'
			{ KS($3, Opt().SemicolonSpacing); }
	|	class_constant_declaration ';'
			{ KS($2, Opt().SemicolonSpacing); }
	|	method_modifiers T_FUNCTION
			{ KB($2); }
		is_reference T_STRING '('
			{ K($5); KC($6); }
		parameter_list ')'
			{ KC($9); }
		return_type
			{ BraceIndent(); }
		method_body
;

method_body:
		';'
			{ KS($1, Opt().SemicolonSpacing); if (Opt().IndentBrace) PopIndent(); }
	|	do_left_brace inner_statement_list '}'
			{ CloseBody($1, $3); }
;

variable_modifiers:
		non_empty_member_modifiers
	|	T_VAR		{ KB($1); }
;

method_modifiers:
		%empty
	|	non_empty_member_modifiers
;

non_empty_member_modifiers:
		member_modifier
	|	non_empty_member_modifiers member_modifier
;

member_modifier:
		T_PUBLIC	{ KB($1); }
	|	T_PROTECTED	{ KB($1); }
	|	T_PRIVATE	{ KB($1); }
	|	T_STATIC	{ KB($1); }
	|	T_ABSTRACT	{ KB($1); }
	|	T_FINAL		{ KB($1); }
;

class_variable_declaration:
		class_variable_declaration do_comma T_VARIABLE	{ K($3); }
	|	class_variable_declaration do_comma T_VARIABLE '='
			{ K($3); KS($4, Opt().AssignmentSpacing); }
		static_scalar
	|	T_VARIABLE					{ K($1); }
	|	T_VARIABLE '='
			{ K($1); KS($2, Opt().AssignmentSpacing); }
		static_scalar
;

class_constant_declaration:
		class_constant_declaration ',' T_STRING '='
			{ KC($2); K($3); KS($4, Opt().AssignmentSpacing); }
		static_scalar
	|	T_CONST T_STRING '='
			{ KB($1); K($2); KS($3, Opt().AssignmentSpacing); }
		static_scalar
;

echo_expr_list:
		echo_expr_list ','
			{ KC($2); }
		expr
	|	expr
;

for_expr:
		%empty
	|	non_empty_for_expr
;

non_empty_for_expr:
		non_empty_for_expr ','
			{ KC($2); }
		expr
	|	expr
;

expr_without_variable:
		T_LIST '('
			{ K($1); KC($2); }
		assignment_list ')' '='
			{ KC($5); KS($6, Opt().AssignmentSpacing); }
		expr
	|	variable '='
			{ KS($2, Opt().AssignmentSpacing); }
		expr
	|	variable '=' '&'
			{ KS($2, Opt().AssignmentSpacing); K($3); }
		variable
	|	variable '=' '&' T_NEW
			{ KS($2, Opt().AssignmentSpacing); K($3); KB($4); }
		class_name_reference ctor_arguments
	|	T_NEW
			{ KB($1); }
		class_name_reference ctor_arguments
	|	T_CLONE
			{ KB($1); }
		expr
	|	variable T_PLUS_EQUAL mk_math expr
	|	variable T_MINUS_EQUAL mk_math expr
	|	variable T_MUL_EQUAL mk_math expr
	|	variable T_DIV_EQUAL mk_math expr
	|	variable T_CONCAT_EQUAL mk_math expr
	|	variable T_MOD_EQUAL mk_math expr
	|	variable T_AND_EQUAL mk_bitwise expr
	|	variable T_OR_EQUAL mk_bitwise expr
	|	variable T_XOR_EQUAL mk_bitwise expr
	|	variable T_SL_EQUAL mk_bitwise expr
	|	variable T_SR_EQUAL mk_bitwise expr
	|	rw_variable T_INC		{ K($2); }
	|	T_INC
			{ K($1); }
		rw_variable
	|	rw_variable T_DEC		{ K($2); }
	|	T_DEC
			{ K($1); }
		rw_variable
	|	expr T_BOOLEAN_OR mk_logical expr
	|	expr T_BOOLEAN_AND mk_logical expr
	|	expr T_LOGICAL_OR mk_logical expr
	|	expr T_LOGICAL_AND mk_logical expr
	|	expr T_LOGICAL_XOR mk_logical expr
	|	expr '|' mk_bitwise expr
	|	expr '&' mk_bitwise expr
	|	expr '^' mk_bitwise expr
	|	expr '.' mk_math expr
	|	expr '+' mk_math expr
	|	expr '-' mk_math expr
	|	expr '*' mk_math expr
	|	expr '/' mk_math expr
	|	expr '%' mk_math expr
	|	expr T_SL mk_bitwise expr
	|	expr T_SR mk_bitwise expr
	|	'+' mk_k expr %prec T_INC
	|	'-' mk_k expr %prec T_INC
	|	'!' mk_bitwise expr
	|	'~' mk_bitwise expr
	|	expr T_IS_IDENTICAL mk_comparison expr
	|	expr T_IS_NOT_IDENTICAL mk_comparison expr
	|	expr T_IS_EQUAL mk_comparison expr
	|	expr T_IS_NOT_EQUAL mk_comparison expr
	|	expr '<' mk_comparison expr
	|	expr T_IS_SMALLER_OR_EQUAL mk_comparison expr
	|	expr '>' mk_comparison expr
	|	expr T_IS_GREATER_OR_EQUAL mk_comparison expr
	|	expr T_INSTANCEOF
			{ KS($2, asBoth); }
		class_name_reference
	|	'('
			{ KC($1); }
		expr ')'
			{ KC($4); }
	|	expr '?'
			{ Touch($2); Out(QStringLiteral("? ")); }
		expr ':'
			{ Touch($5); Out(QStringLiteral(": ")); }
		expr
	|	internal_functions_in_yacc
	|	T_INT_CAST mk_k expr
	|	T_DOUBLE_CAST mk_k expr
	|	T_STRING_CAST mk_k expr
	|	T_ARRAY_CAST mk_k expr
	|	T_OBJECT_CAST mk_k expr
	|	T_BOOL_CAST mk_k expr
	|	T_UNSET_CAST mk_k expr
	|	T_EXIT
			{ K($1); }
		exit_expr
	|	'@' mk_k expr
	|	scalar
	|	T_ARRAY '('
			{ K($1); KC($2); EnterArray(); }
		array_pair_list ')'
			{ KC($5); LeaveArray(); }
	|	'`'
			{ Raw($1); }
		encaps_list '`'
			{ Raw($4); }
	|	T_PRINT
			{ KB($1); }
		expr
;

// Write the operator before them as it stands, or with the blanks of its
// option.
mk_k:
	%empty		{ K($0); }
;

mk_math:
	%empty		{ KS($0, Opt().MathOpSpacing); }
;

mk_bitwise:
	%empty		{ KS($0, Opt().BitwiseSpacing); }
;

mk_logical:
	%empty		{ KS($0, Opt().LogicalSpacing); }
;

mk_comparison:
	%empty		{ KS($0, Opt().ComparisonSpacing); }
;

// Writes the "::" before it.
mk_colons:
	%empty		{ K($0); }
;

function_call:
		T_STRING '('
			{ K($1); KC($2); }
		function_call_parameter_list ')'
			{ KC($5); }
	|	fully_qualified_class_name T_PAAMAYIM_NEKUDOTAYIM mk_colons T_STRING '('
			{ K($4); KC($5); }
		function_call_parameter_list ')'
			{ KC($8); }
	|	fully_qualified_class_name T_PAAMAYIM_NEKUDOTAYIM mk_colons variable_without_objects '('
			{ KC($5); }
		function_call_parameter_list ')'
			{ KC($8); }
	|	variable_without_objects '('
			{ KC($2); }
		function_call_parameter_list ')'
			{ KC($5); }
;

fully_qualified_class_name:
		T_STRING		{ K($1); }
;

class_name_reference:
		T_STRING		{ K($1); }
	|	dynamic_class_name_reference
;

dynamic_class_name_reference:
		base_variable T_OBJECT_OPERATOR
			{ K($2); }
		object_property dynamic_class_name_variable_properties
	|	base_variable
;

dynamic_class_name_variable_properties:
		dynamic_class_name_variable_properties dynamic_class_name_variable_property
	|	%empty
;

dynamic_class_name_variable_property:
		T_OBJECT_OPERATOR
			{ K($1); }
		object_property
;

exit_expr:
		%empty
	|	'(' ')'			{ K($1); K($2); }
	|	'('
			{ KC($1); }
		expr ')'
			{ KC($4); }
;

ctor_arguments:
		%empty
	|	'('
			{ KC($1); }
		function_call_parameter_list ')'
			{ KC($4); }
;

common_scalar:
		T_LNUMBER		{ K($1); }
	|	T_DNUMBER		{ K($1); }
	|	T_CONSTANT_ENCAPSED_STRING	{ K($1); }
	|	T_LINE			{ K($1); }
	|	T_FILE			{ K($1); }
	|	T_CLASS_C		{ K($1); }
	|	T_METHOD_C		{ K($1); }
	|	T_FUNC_C		{ K($1); }
;

static_scalar:
		common_scalar
	|	T_STRING		{ K($1); }
	|	'+' mk_math static_scalar
	|	'-' mk_math static_scalar
	|	T_ARRAY '('
			{ K($1); KC($2); EnterArray(); }
		static_array_pair_list ')'
			{ KC($5); LeaveArray(); }
	|	static_class_constant
;

static_class_constant:
		T_STRING T_PAAMAYIM_NEKUDOTAYIM T_STRING	{ K($1); K($2); K($3); }
;

scalar:
		T_STRING		{ K($1); }
	|	T_STRING_VARNAME	{ K($1); }
	|	class_constant
	|	common_scalar
	|	'"'
			{ Raw($1); }
		encaps_list '"'
			{ Raw($4); }
	|	T_START_HEREDOC
			{ Raw($1); }
		encaps_list T_END_HEREDOC
			{ Raw($4); }
;

static_array_pair_list:
		%empty
	|	non_empty_static_array_pair_list possible_comma
;

possible_comma:
		%empty
	|	do_comma
;

non_empty_static_array_pair_list:
		non_empty_static_array_pair_list do_comma static_scalar do_double_arrow static_scalar
	|	non_empty_static_array_pair_list do_comma static_scalar
	|	static_scalar do_double_arrow static_scalar
	|	static_scalar
;

expr:
		r_variable
	|	expr_without_variable
;

r_variable:
	variable
;

w_variable:
	variable
;

rw_variable:
	variable
;

variable:
		base_variable_with_function_calls T_OBJECT_OPERATOR
			{ K($2); }
		object_property method_or_not variable_properties
	|	base_variable_with_function_calls
;

variable_properties:
		variable_properties variable_property
	|	%empty
;

variable_property:
		T_OBJECT_OPERATOR
			{ K($1); }
		object_property method_or_not
;

method_or_not:
		'('
			{ KC($1); }
		function_call_parameter_list ')'
			{ KC($4); }
	|	%empty
;

variable_without_objects:
		reference_variable
	|	simple_indirect_reference reference_variable
;

static_member:
		fully_qualified_class_name T_PAAMAYIM_NEKUDOTAYIM mk_colons variable_without_objects
;

base_variable_with_function_calls:
		base_variable
	|	function_call
;

base_variable:
		reference_variable
	|	simple_indirect_reference reference_variable
	|	static_member
;

reference_variable:
		reference_variable '['
			{ KC($2); }
		dim_offset ']'
			{ KC($5); }
	|	reference_variable '{'
			{ K($2); }
		expr '}'
			{ K($5); }
	|	compound_variable
;

compound_variable:
		T_VARIABLE		{ K($1); }
	|	'$' '{'
			{ K($1); K($2); }
		expr '}'
			{ K($5); }
;

dim_offset:
		%empty
	|	expr
;

object_property:
		object_dim_list
	|	variable_without_objects
;

object_dim_list:
		object_dim_list '['
			{ KC($2); }
		dim_offset ']'
			{ KC($5); }
	|	object_dim_list '{'
			{ K($2); }
		expr '}'
			{ K($5); }
	|	variable_name
;

variable_name:
		T_STRING		{ K($1); }
	|	'{'
			{ K($1); }
		expr '}'
			{ K($4); }
;

simple_indirect_reference:
		'$'					{ K($1); }
	|	simple_indirect_reference '$'		{ K($2); }
;

assignment_list:
		assignment_list ','
			{ KC($2); }
		assignment_list_element
	|	assignment_list_element
;

assignment_list_element:
		variable
	|	T_LIST '('
			{ K($1); KC($2); }
		assignment_list ')'
			{ KC($5); }
	|	%empty
;

array_pair_list:
		%empty
	|	non_empty_array_pair_list possible_comma
;

non_empty_array_pair_list:
		non_empty_array_pair_list do_comma non_empty_array_cont
	|	expr do_double_arrow expr
	|	expr
	|	expr do_double_arrow '&'
			{ K($3); }
		w_variable
	|	'&'
			{ K($1); }
		w_variable
;

non_empty_array_cont:
		expr non_empty_array_cont2
	|	expr do_double_arrow '&'
			{ K($3); }
		w_variable
	|	'&'
			{ K($1); }
		w_variable
;

non_empty_array_cont2:
		%empty
	|	do_double_arrow expr
;

// "=>" stands where it was, without blanks.
do_double_arrow:
	T_DOUBLE_ARROW		{ K($1); }
;

encaps_list:
		encaps_list encaps_var
	|	encaps_list T_ENCAPSED_AND_WHITESPACE	{ Raw($2); }
	|	%empty
;

// Inside a string every character counts: the simple forms are written as
// they stand, whatever the spacing options say.
encaps_var:
		T_VARIABLE				{ Raw($1); }
	|	T_VARIABLE '[' encaps_var_offset ']'	{ Raw($1); Raw($2); Raw($3); Raw($4); }
	|	T_VARIABLE T_OBJECT_OPERATOR T_STRING	{ Raw($1); Raw($2); Raw($3); }
	|	T_DOLLAR_OPEN_CURLY_BRACES mk_raw expr '}'
			{ Raw($4); }
	|	T_DOLLAR_OPEN_CURLY_BRACES mk_raw T_STRING_VARNAME '['
			{ Raw($3); Raw($4); }
		expr ']' '}'
			{ Raw($7); Raw($8); }
	|	T_CURLY_OPEN
			{ Raw($1); }
		variable '}'
			{ Raw($4); }
;

// Writes the token before it as it stands.
mk_raw:
	%empty		{ Raw($0); }
;

encaps_var_offset:
		T_STRING
	|	T_NUM_STRING
	|	T_VARIABLE
;

internal_functions_in_yacc:
		T_ISSET '('
			{ K($1); KC($2); }
		isset_variables ')'
			{ KC($5); }
	|	T_EMPTY '('
			{ K($1); KC($2); }
		variable ')'
			{ KC($5); }
	|	T_INCLUDE mk_include expr
	|	T_INCLUDE_ONCE mk_include expr
	|	T_EVAL '('
			{ K($1); KC($2); }
		expr ')'
			{ KC($5); }
	|	T_REQUIRE mk_include expr
	|	T_REQUIRE_ONCE mk_include expr
;

// Writes the include keyword before it; a blank follows unless the
// expression begins with "(".
mk_include:
	%empty		{ K($0); $$ = $0; $$.Position = Len(); BlankAfterKeyword($0); }
;

isset_variables:
		variable
	|	isset_variables ','
			{ KC($2); }
		variable
;

class_constant:
		fully_qualified_class_name T_PAAMAYIM_NEKUDOTAYIM mk_colons T_STRING	{ K($4); }
;

// Helper rules of the grammar's shape.
do_begin_if:
	T_IF '('
		{ K($1); K($2); }
	expr ')'
		{ KC($5); Sep(); $$ = $5; BodyMarks($$); $$.Position = Len(); BreakSingleStatement($5); }
;

do_begin_foreach:
	T_FOREACH '('		{ K($1); K($2); }
;

do_left_brace:
	'{'			{ $$ = $1; BodyBrace($$); }
;
