// The refactoring grammar: the PHP 5.2 language grammar, production for
// production (and PHP 5.3's "static" as a class before "::" and after
// "new" or "instanceof"), with actions that call the action interface of
// TPHPRefacParser (php_language_syntax_refac.h). Two parsers implement it:
// TPHPParserRefac finds places for the refactoring engine's modes, and
// TPHPParserRefacEvents reports declarations and uses as events.
//
// Values carry texts as the refactorings need them: a statement list's text
// is empty exactly when it holds no statement but ";", a method without a
// body has "Abstract!", lists of declared variables, member modifiers and
// call arguments are joined with "#$$#", and an expression without an
// action takes the value (and text) of its first symbol, so that a
// concatenation has the text of its first operand. Every token's value
// holds its own positions; "the current position" of an action is the one
// right after the last token the parser has shifted, whenever the rule is
// reduced. Actions in the middle of rules and the empty markers (mk_...)
// only run actions.
%class TPHPRefacParser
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
		top_statement_list top_statement	{ $$ = $1; $$.trad = $1.trad + $2.trad; }
	|	%empty					{ $$ = YYSType(); }
;

top_statement:
		statement
	|	function_declaration_statement		{ $$.trad = NoEmpty(); }
	|	class_declaration_statement		{ $$.trad = NoEmpty(); }
	|	T_HALT_COMPILER '(' ')' ';'		{ $$.trad = NoEmpty(); }
;

inner_statement_list:
		inner_statement_list inner_statement	{ $$ = $1; $$.trad = $1.trad + $2.trad; }
	|	%empty					{ $$ = YYSType(); }
;

inner_statement:
		statement
	|	function_declaration_statement		{ $$.trad = NoEmpty(); }
	|	class_declaration_statement		{ $$.trad = NoEmpty(); }
	|	T_HALT_COMPILER '(' ')' ';'		{ $$.trad = NoEmpty(); }
;

statement:
		unticked_statement
;

unticked_statement:
		'{' inner_statement_list '}'		{ $$.trad = NoEmpty(); }
	|	T_IF '(' expr ')' statement elseif_list else_single	{ $$.trad = NoEmpty(); }
	|	T_IF '(' expr ')' ':' inner_statement_list new_elseif_list new_else_single T_ENDIF ';'	{ $$.trad = NoEmpty(); }
	|	T_WHILE '(' expr ')' while_statement	{ $$.trad = NoEmpty(); }
	|	T_DO statement T_WHILE '(' expr ')' ';'	{ $$.trad = NoEmpty(); }
	|	T_FOR '(' for_expr ';' for_expr ';' for_expr ')' for_statement	{ $$.trad = NoEmpty(); }
	|	T_SWITCH '(' expr ')' switch_case_list	{ $$.trad = NoEmpty(); }
	|	T_BREAK ';'				{ $$.trad = NoEmpty(); }
	|	T_BREAK expr ';'			{ $$.trad = NoEmpty(); }
	|	T_CONTINUE ';'				{ $$.trad = NoEmpty(); }
	|	T_CONTINUE expr ';'			{ $$.trad = NoEmpty(); }
	|	T_RETURN ';'				{ Return($1); $$.trad = NoEmpty(); }
	|	T_RETURN expr_without_variable ';'	{ Return($1); $$.trad = NoEmpty(); }
	|	T_RETURN variable ';'			{ Return($1); $$.trad = NoEmpty(); }
	|	T_GLOBAL global_var_list ';'		{ $$.trad = NoEmpty(); }
	|	T_STATIC static_var_list ';'		{ $$.trad = NoEmpty(); }
	|	T_ECHO echo_expr_list ';'		{ $$.trad = NoEmpty(); }
	|	T_INLINE_HTML				{ $$.trad = NoEmpty(); }
	|	expr ';'				{ $$.trad = NoEmpty(); }
	|	T_USE use_filename ';'			{ $$.trad = NoEmpty(); }
	|	T_UNSET '(' unset_variables ')' ';'	{ $$.trad = NoEmpty(); }
	|	T_FOREACH '(' variable T_AS foreach_variable foreach_optional_arg ')' foreach_statement	{ $$.trad = NoEmpty(); }
	|	T_FOREACH '(' expr_without_variable T_AS variable foreach_optional_arg ')' foreach_statement	{ $$.trad = NoEmpty(); }
	|	T_DECLARE '(' declare_list ')' declare_statement	{ $$.trad = NoEmpty(); }
	|	';'					{ $$.trad = QString(); }
	|	T_TRY '{' inner_statement_list '}' T_CATCH '(' fully_qualified_class_name T_VARIABLE ')' '{' inner_statement_list '}' additional_catches	{ $$.trad = NoEmpty(); }
	|	T_THROW expr ';'			{ $$.trad = NoEmpty(); }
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
	T_CATCH '(' fully_qualified_class_name T_VARIABLE ')' '{' inner_statement_list '}'
;

unset_variables:
		unset_variable
	|	unset_variables ',' unset_variable
;

unset_variable:
		variable
;

use_filename:
		T_CONSTANT_ENCAPSED_STRING
	|	'(' T_CONSTANT_ENCAPSED_STRING ')'	{ $$ = $2; }
;

function_declaration_statement:
		unticked_function_declaration_statement
;

class_declaration_statement:
		unticked_class_declaration_statement
;

is_reference:
		%empty		{ $$ = YYSType(); }
	|	'&'
;

unticked_function_declaration_statement:
		T_FUNCTION is_reference T_STRING
			{ FunctionName($3); }
		'(' parameter_list ')'
			{ FunctionParams($3, $7); }
		'{' inner_statement_list '}'
			{ FunctionEnd($3); }
;

unticked_class_declaration_statement:
		class_entry_type T_STRING
			{ ClassName($1, $2); }
		extends_from implements_list '{'
			{ ClassOpen($1, $2, $6); }
		class_statement_list '}'
			{ ClassClose($2, $9); }
	|	interface_entry T_STRING interface_extends_list '{'
			{ InterfaceOpen($2, $4); }
		class_statement_list '}'
			{ InterfaceClose($2, $7); }
;

class_entry_type:
		T_CLASS
	|	T_ABSTRACT T_CLASS
	|	T_FINAL T_CLASS
;

extends_from:
		%empty					{ $$ = YYSType(); }
	|	T_EXTENDS fully_qualified_class_name	{ ExtendsClause($1, $2); $$ = $2; }
;

interface_entry:
	T_INTERFACE
;

interface_extends_list:
		%empty				{ $$ = YYSType(); }
	|	T_EXTENDS interface_list	{ $$ = $2; }
;

implements_list:
		%empty
			{ $$ = YYSType(); }
	|	T_IMPLEMENTS
			{ ImplementsClause($1); }
		interface_list
			{ $$ = $3; }
;

interface_list:
		fully_qualified_class_name
	|	interface_list ',' fully_qualified_class_name	{ $$ = $1; $$.trad = $1.trad + ListSeparator() + $3.trad; }
;

foreach_optional_arg:
		%empty
	|	T_DOUBLE_ARROW foreach_variable
;

foreach_variable:
		w_variable
	|	'&' w_variable		{ $$ = $2; }
;

for_statement:
		statement
	|	':' inner_statement_list T_ENDFOR ';'
;

foreach_statement:
		statement
	|	':' inner_statement_list T_ENDFOREACH ';'
;

declare_statement:
		statement
	|	':' inner_statement_list T_ENDDECLARE ';'
;

declare_list:
		T_STRING '=' static_scalar
	|	declare_list ',' T_STRING '=' static_scalar
;

switch_case_list:
		'{' case_list '}'
	|	'{' ';' case_list '}'
	|	':' case_list T_ENDSWITCH ';'
	|	':' ';' case_list T_ENDSWITCH ';'
;

case_list:
		%empty
	|	case_list T_CASE expr case_separator inner_statement_list
	|	case_list T_DEFAULT case_separator inner_statement_list
;

case_separator:
		':'
	|	';'
;

while_statement:
		statement
	|	':' inner_statement_list T_ENDWHILE ';'
;

elseif_list:
		%empty
	|	elseif_list T_ELSEIF '(' expr ')' statement
;

new_elseif_list:
		%empty
	|	new_elseif_list T_ELSEIF '(' expr ')' ':' inner_statement_list
;

else_single:
		%empty
	|	T_ELSE statement
;

new_else_single:
		%empty
	|	T_ELSE ':' inner_statement_list
;

parameter_list:
		non_empty_parameter_list
	|	%empty		{ $$ = YYSType(); }
;

non_empty_parameter_list:
		optional_class_type T_VARIABLE				{ Parameter($1, $2); }
	|	optional_class_type '&' T_VARIABLE			{ Parameter($1, $3); }
	|	optional_class_type '&' T_VARIABLE '=' static_scalar	{ Parameter($1, $3); }
	|	optional_class_type T_VARIABLE '=' static_scalar	{ Parameter($1, $2); }
	|	non_empty_parameter_list ',' optional_class_type T_VARIABLE
			{ Parameter($3, $4); }
	|	non_empty_parameter_list ',' optional_class_type '&' T_VARIABLE
			{ Parameter($3, $5); }
	|	non_empty_parameter_list ',' optional_class_type '&' T_VARIABLE '=' static_scalar
			{ Parameter($3, $5); }
	|	non_empty_parameter_list ',' optional_class_type T_VARIABLE '=' static_scalar
			{ Parameter($3, $4); }
;

optional_class_type:
		%empty		{ $$ = YYSType(); }
	|	T_STRING
	|	T_ARRAY
;

function_call_parameter_list:
		non_empty_function_call_parameter_list
	|	%empty		{ $$ = YYSType(); }
;

non_empty_function_call_parameter_list:
		expr_without_variable
	|	variable
	|	'&' w_variable		{ $$ = $2; $$.trad = u'&' + $2.trad; }
	|	non_empty_function_call_parameter_list ',' expr_without_variable
			{ $$ = $1; $$.trad = $1.trad + ListSeparator() + $3.trad; }
	|	non_empty_function_call_parameter_list ',' variable
			{ $$ = $1; $$.trad = $1.trad + ListSeparator() + $3.trad; }
	|	non_empty_function_call_parameter_list ',' '&' w_variable
			{ $$ = $1; $$.trad = $1.trad + ListSeparator() + u'&' + $4.trad; }
;

global_var_list:
		global_var_list ',' global_var		{ $$ = $1; $$.trad = $1.trad + ListSeparator() + $3.trad; }
	|	global_var
;

global_var:
		T_VARIABLE		{ ClassNameUse($1, ucGlobal); }
	|	'$' r_variable		{ $$ = $1; $$.trad = u'$' + $2.trad; }
	|	'$' '{' expr '}'	{ $$ = $1; $$.trad = QStringLiteral("${") + $3.trad + u'}'; }
;

static_var_list:
		static_var_list ',' T_VARIABLE
	|	static_var_list ',' T_VARIABLE '=' static_scalar
	|	T_VARIABLE
	|	T_VARIABLE '=' static_scalar
;

class_statement_list:
		class_statement_list class_statement
	|	%empty
;

class_statement:
		variable_modifiers
			{ FieldStatementStart($1); }
		class_variable_declaration ';'
			{ FieldStatementEnd($4); }
	|	class_constant_declaration ';'
	|	method_modifiers T_FUNCTION is_reference T_STRING
			{ MethodName($1, $2, $4); }
		'(' parameter_list ')'
			{ MethodParams($1, $2, $4, $8); }
		method_body
			{ MethodEnd($1, $2, $4, $10); }
;

method_body:
		';'
			{ $$ = $1; $$.trad = QStringLiteral("Abstract!"); }
	|	'{'
			{ $$ = $1; MethodBodyOpen($$); }
		inner_statement_list '}'
			{ $$ = $2; $$.trad = $3.trad; }
;

variable_modifiers:
		non_empty_member_modifiers
	|	T_VAR
;

method_modifiers:
		%empty		{ $$ = YYSType(); }
	|	non_empty_member_modifiers
;

non_empty_member_modifiers:
		member_modifier
	|	non_empty_member_modifiers member_modifier	{ $$ = $1; $$.trad = $1.trad + ListSeparator() + $2.trad; }
;

member_modifier:
		T_PUBLIC
	|	T_PROTECTED
	|	T_PRIVATE
	|	T_STATIC
	|	T_ABSTRACT
	|	T_FINAL
;

class_variable_declaration:
		class_variable_declaration ',' mk_field_comma T_VARIABLE
			{ FieldVariable($4); $$ = $1; $$.trad = $1.trad + ListSeparator() + $4.trad; }
	|	class_variable_declaration ',' mk_field_comma T_VARIABLE '=' static_scalar
			{ FieldVariable($4); $$ = $1; $$.trad = $1.trad + ListSeparator() + $4.trad; }
	|	T_VARIABLE
			{ FieldVariable($1); }
	|	T_VARIABLE '=' static_scalar
			{ FieldVariable($1); $$ = $1; }
;

// The comma before it separates two declared fields.
mk_field_comma:
	%empty		{ FieldSeparator($0, false); }
;

class_constant_declaration:
		class_constant_declaration ',' T_STRING '=' static_scalar	{ ClassConstant($3); }
	|	T_CONST T_STRING '=' static_scalar				{ ClassConstant($2); }
;

echo_expr_list:
		echo_expr_list ',' expr
	|	expr
;

for_expr:
		%empty		{ $$ = YYSType(); }
	|	non_empty_for_expr
;

non_empty_for_expr:
		non_empty_for_expr ',' expr
	|	expr
;

expr_without_variable:
		T_LIST '(' assignment_list ')' '=' expr
	|	variable '=' mk_assign expr			{ $$ = $1; }
	|	variable '=' mk_assign '&' variable		{ $$ = $1; }
	|	variable '=' mk_assign '&' T_NEW class_name_reference ctor_arguments	{ $$ = $1; }
	|	T_NEW class_name_reference ctor_arguments	{ $$ = $1; $$.trad = $2.trad; }
	|	T_CLONE expr					{ $$ = $2; }
	|	variable T_PLUS_EQUAL expr
	|	variable T_MINUS_EQUAL expr
	|	variable T_MUL_EQUAL expr
	|	variable T_DIV_EQUAL expr
	|	variable T_CONCAT_EQUAL expr
	|	variable T_MOD_EQUAL expr
	|	variable T_AND_EQUAL expr
	|	variable T_OR_EQUAL expr
	|	variable T_XOR_EQUAL expr
	|	variable T_SL_EQUAL expr
	|	variable T_SR_EQUAL expr
	|	rw_variable T_INC
	|	T_INC rw_variable		{ $$ = $2; }
	|	rw_variable T_DEC
	|	T_DEC rw_variable		{ $$ = $2; }
	|	expr T_BOOLEAN_OR expr
	|	expr T_BOOLEAN_AND expr
	|	expr T_LOGICAL_OR expr
	|	expr T_LOGICAL_AND expr
	|	expr T_LOGICAL_XOR expr
	|	expr '|' expr
	|	expr '&' expr
	|	expr '^' expr
	|	expr '.' expr
	|	expr '+' expr
	|	expr '-' expr
	|	expr '*' expr
	|	expr '/' expr
	|	expr '%' expr
	|	expr T_SL expr
	|	expr T_SR expr
	|	'+' expr %prec T_INC		{ $$ = $2; }
	|	'-' expr %prec T_INC		{ $$ = $2; }
	|	'!' expr			{ $$ = $2; }
	|	'~' expr			{ $$ = $2; }
	|	expr T_IS_IDENTICAL expr
	|	expr T_IS_NOT_IDENTICAL expr
	|	expr T_IS_EQUAL expr
	|	expr T_IS_NOT_EQUAL expr
	|	expr '<' expr
	|	expr T_IS_SMALLER_OR_EQUAL expr
	|	expr '>' expr
	|	expr T_IS_GREATER_OR_EQUAL expr
	|	expr T_INSTANCEOF class_name_reference
	|	'(' expr ')'			{ $$ = $2; }
	|	expr '?' expr ':' expr
	|	internal_functions_in_yacc
	|	T_INT_CAST expr			{ $$ = $2; }
	|	T_DOUBLE_CAST expr		{ $$ = $2; }
	|	T_STRING_CAST expr		{ $$ = $2; }
	|	T_ARRAY_CAST expr		{ $$ = $2; }
	|	T_OBJECT_CAST expr		{ $$ = $2; }
	|	T_BOOL_CAST expr		{ $$ = $2; }
	|	T_UNSET_CAST expr		{ $$ = $2; }
	|	T_EXIT exit_expr
	|	'@' expr			{ $$ = $2; }
	|	scalar
	|	T_ARRAY '(' array_pair_list ')'
	|	'`' encaps_list '`'		{ $$ = $1; $$.trad = u'`' + $2.trad + u'`'; }
	|	T_PRINT expr
;

// After the "=" of an assignment: the variable is two symbols below.
mk_assign:
	%empty		{ Assign($-1); }
;

function_call:
		T_STRING '('
			{ CallBegin($1); }
		function_call_parameter_list ')'
			{ Call($1, $4, $5); $$ = $1; $$.trad = $1.trad + u'(' + $4.trad + u')'; $$.kind = vkCall; }
	|	class_scope T_PAAMAYIM_NEKUDOTAYIM T_STRING '(' function_call_parameter_list ')'
			{ StaticCall($1, $3, $5, $6); $$ = $1; $$.trad = $1.trad + QStringLiteral("::") + $3.trad + u'(' + $5.trad + u')'; $$.kind = vkCall; }
	|	class_scope T_PAAMAYIM_NEKUDOTAYIM variable_without_objects '(' function_call_parameter_list ')'
			{ StaticCall($1, $3, $5, $6); $$ = $1; $$.trad = $1.trad + QStringLiteral("::") + $3.trad + u'(' + $5.trad + u')'; $$.kind = vkCall; }
	|	variable_without_objects '(' function_call_parameter_list ')'
			{ $$ = $1; $$.trad = $1.trad + u'(' + $3.trad + u')'; $$.kind = vkCall; }
;

fully_qualified_class_name:
		T_STRING		{ ClassNameUse($1, ucQualified); }
;

// The class before "::"; "static" is no class name of its own: its
// members are those of the enclosing class, as with "self".
class_scope:
		fully_qualified_class_name
	|	T_STATIC
;

class_name_reference:
		T_STRING		{ ClassNameUse($1, ucNew); }
	|	T_STATIC
	|	dynamic_class_name_reference
;

dynamic_class_name_reference:
		base_variable T_OBJECT_OPERATOR object_property dynamic_class_name_variable_properties
	|	base_variable
;

dynamic_class_name_variable_properties:
		dynamic_class_name_variable_properties dynamic_class_name_variable_property
	|	%empty
;

dynamic_class_name_variable_property:
		T_OBJECT_OPERATOR object_property
;

exit_expr:
		%empty
	|	'(' ')'
	|	'(' expr ')'
;

ctor_arguments:
		%empty
	|	'(' function_call_parameter_list ')'
;

common_scalar:
		T_LNUMBER
	|	T_DNUMBER
	|	T_CONSTANT_ENCAPSED_STRING
	|	T_LINE
	|	T_FILE
	|	T_CLASS_C
	|	T_METHOD_C
	|	T_FUNC_C
;

static_scalar:
		common_scalar
	|	T_STRING		{ Constant($1); }
	|	'+' static_scalar	{ $$ = $2; $$.trad = u'+' + $2.trad; }
	|	'-' static_scalar	{ $$ = $2; $$.trad = u'-' + $2.trad; }
	|	T_ARRAY '(' static_array_pair_list ')'
	|	static_class_constant
;

static_class_constant:
		T_STRING T_PAAMAYIM_NEKUDOTAYIM T_STRING
			{ StaticClass($1); Constant($3); $$ = $1; $$.trad = $1.trad + QStringLiteral("::") + $3.trad; }
;

scalar:
		T_STRING		{ Constant($1); }
	|	T_STRING_VARNAME
	|	class_constant
	|	common_scalar
	|	'"' encaps_list '"'	{ $$ = $1; $$.trad = u'"' + $2.trad + u'"'; }
	|	T_START_HEREDOC encaps_list T_END_HEREDOC
;

static_array_pair_list:
		%empty
	|	non_empty_static_array_pair_list possible_comma
;

possible_comma:
		%empty
	|	','
;

non_empty_static_array_pair_list:
		non_empty_static_array_pair_list ',' static_scalar T_DOUBLE_ARROW static_scalar
	|	non_empty_static_array_pair_list ',' static_scalar
	|	static_scalar T_DOUBLE_ARROW static_scalar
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
			{ ObjectBase($1); MemberStart($2); }
		object_property method_or_not
			{ Member($4, $5); }
		variable_properties
			{ VariableEnd($1); $$ = $1; $$.trad = $1.trad + QStringLiteral("->") + $4.trad + $5.trad + $7.trad; $$.kind = vkObject; }
	|	base_variable_with_function_calls
			{ PlainVariable($1); }
;

variable_properties:
		variable_properties variable_property	{ $$ = $1; $$.trad = $1.trad + $2.trad; }
	|	%empty					{ $$ = YYSType(); }
;

variable_property:
		T_OBJECT_OPERATOR
			{ MemberStart($1); }
		object_property method_or_not
			{ Member($3, $4); $$ = $3; $$.trad = QStringLiteral("->") + $3.trad + $4.trad; }
;

method_or_not:
		'(' function_call_parameter_list ')'
			{ $$ = $3; $$.trad = u'(' + $2.trad + u')'; $$.args = $2.trad; $$.endLine = $3.line; $$.endCol = $3.col; $$.kind = vkCall; }
	|	%empty
			{ $$ = YYSType(); }
;

variable_without_objects:
		reference_variable
	|	simple_indirect_reference reference_variable	{ $$ = $2; $$.trad = $1.trad + $2.trad; }
;

static_member:
		class_scope T_PAAMAYIM_NEKUDOTAYIM variable_without_objects
			{ StaticVariable($1, $3); $$ = $1; $$.trad = $1.trad + QStringLiteral("::") + $3.trad; }
;

base_variable_with_function_calls:
		base_variable		{ $$ = $1; $$.kind = vkVariable; }
	|	function_call
;

base_variable:
		reference_variable
	|	simple_indirect_reference reference_variable	{ $$ = $1; $$.trad = $1.trad + $2.trad; }
	|	static_member
;

reference_variable:
		reference_variable '[' dim_offset ']'	{ $$ = $1; $$.trad = $1.trad + u'[' + $3.trad + u']'; }
	|	reference_variable '{' expr '}'		{ $$ = $1; $$.trad = $1.trad + u'{' + $3.trad + u'}'; }
	|	compound_variable
;

compound_variable:
		T_VARIABLE		{ ClassNameUse($1, ucVariable); }
	|	'$' '{' expr '}'	{ $$ = $1; $$.trad = QStringLiteral("${") + $3.trad + u'}'; }
;

dim_offset:
		%empty		{ $$ = YYSType(); }
	|	expr
;

object_property:
		object_dim_list
	|	variable_without_objects
;

object_dim_list:
		object_dim_list '[' dim_offset ']'
	|	object_dim_list '{' expr '}'
	|	variable_name
;

variable_name:
		T_STRING
	|	'{' expr '}'		{ $$ = $2; }
;

simple_indirect_reference:
		'$'
	|	simple_indirect_reference '$'	{ $$ = $1; $$.trad = $1.trad + u'$'; }
;

assignment_list:
		assignment_list ',' assignment_list_element
	|	assignment_list_element
;

assignment_list_element:
		variable
	|	T_LIST '(' assignment_list ')'
	|	%empty		{ $$ = YYSType(); }
;

array_pair_list:
		%empty
	|	non_empty_array_pair_list possible_comma
;

non_empty_array_pair_list:
		non_empty_array_pair_list ',' expr T_DOUBLE_ARROW expr
	|	non_empty_array_pair_list ',' expr
	|	expr T_DOUBLE_ARROW expr
	|	expr
	|	non_empty_array_pair_list ',' expr T_DOUBLE_ARROW '&' w_variable
	|	non_empty_array_pair_list ',' '&' w_variable
	|	expr T_DOUBLE_ARROW '&' w_variable
	|	'&' w_variable
;

encaps_list:
		encaps_list encaps_var			{ $$ = $1; $$.trad = $1.trad + $2.trad; }
	|	encaps_list T_ENCAPSED_AND_WHITESPACE	{ $$ = $1; $$.trad = $1.trad + $2.trad; }
	|	%empty					{ $$ = YYSType(); }
;

encaps_var:
		T_VARIABLE
	|	T_VARIABLE '[' encaps_var_offset ']'
	|	T_VARIABLE T_OBJECT_OPERATOR T_STRING
	|	T_DOLLAR_OPEN_CURLY_BRACES expr '}'
	|	T_DOLLAR_OPEN_CURLY_BRACES T_STRING_VARNAME '[' expr ']' '}'
	|	T_CURLY_OPEN variable '}'
;

encaps_var_offset:
		T_STRING
	|	T_NUM_STRING
	|	T_VARIABLE
;

internal_functions_in_yacc:
		T_ISSET '(' isset_variables ')'
	|	T_EMPTY '(' variable ')'
	|	T_INCLUDE expr		{ Include($1, $2); }
	|	T_INCLUDE_ONCE expr	{ Include($1, $2); }
	|	T_EVAL '(' expr ')'
	|	T_REQUIRE expr		{ Include($1, $2); }
	|	T_REQUIRE_ONCE expr	{ Include($1, $2); }
;

isset_variables:
		variable
	|	isset_variables ',' variable
;

class_constant:
		class_scope T_PAAMAYIM_NEKUDOTAYIM T_STRING
			{ StaticClass($1); Constant($3); $$ = $1; $$.trad = $1.trad + QStringLiteral("::") + $3.trad; }
;
