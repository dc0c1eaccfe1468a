// The full PHP grammar: the published PHP 5.2 language grammar, production
// for production and in its order (364 rules with the 17 actions in the
// middle of rules), and PHP 5.3's "static" as a class before "::" and
// after "new" or "instanceof" (class_scope, class_name_reference). Its
// actions compile nothing: they record declarations, includes, variables
// and inferred types into the file's model through the builder operations
// of TPHPParser (php_language_syntax.h). A rule without an action takes
// the value of its first symbol; an action that sets only part of the
// value leaves the rest as the previous shift or reduction left it.
%class TPHPParser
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
		top_statement_list top_statement
	|	%empty
;

top_statement:
		statement
	|	function_declaration_statement
	|	class_declaration_statement
	|	T_HALT_COMPILER '(' ')' ';'		{ yyflag = 1; /* the rest of the file is data */ }
;

inner_statement_list:
		inner_statement_list inner_statement
	|	%empty
;

inner_statement:
		statement
	|	function_declaration_statement
	|	class_declaration_statement
	|	T_HALT_COMPILER '(' ')' ';'
;

statement:
		unticked_statement
;

unticked_statement:
		'{' inner_statement_list '}'
	|	T_IF '(' expr ')' statement elseif_list else_single
	|	T_IF '(' expr ')' ':' inner_statement_list new_elseif_list new_else_single T_ENDIF ';'
	|	T_WHILE '(' expr ')' while_statement
	|	T_DO statement T_WHILE '(' expr ')' ';'
	|	T_FOR '(' for_expr ';' for_expr ';' for_expr ')' for_statement
	|	T_SWITCH '(' expr ')' switch_case_list
	|	T_BREAK ';'
	|	T_BREAK expr ';'
	|	T_CONTINUE ';'
	|	T_CONTINUE expr ';'
	|	T_RETURN ';'				{ NoteReturnType(nullptr); }
	|	T_RETURN expr_without_variable ';'	{ NoteReturnType(&$2); }
	|	T_RETURN variable ';'			{ NoteReturnType(&$2); }
	|	T_GLOBAL global_var_list ';'		{ AddGlobals($2.trad); }
	|	T_STATIC static_var_list ';'
	|	T_ECHO echo_expr_list ';'
	|	T_INLINE_HTML
	|	expr ';'
	|	T_USE use_filename ';'
	|	T_UNSET '(' unset_variables ')' ';'
	|	T_FOREACH '(' variable T_AS foreach_variable foreach_optional_arg ')' foreach_statement
	|	T_FOREACH '(' expr_without_variable T_AS variable foreach_optional_arg ')' foreach_statement
	|	T_DECLARE '(' declare_list ')' declare_statement
	|	';'
	|	T_TRY '{' inner_statement_list '}' T_CATCH '(' fully_qualified_class_name T_VARIABLE ')' '{' inner_statement_list '}' additional_catches
	|	T_THROW expr ';'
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
	|	'(' T_CONSTANT_ENCAPSED_STRING ')'
;

function_declaration_statement:
		unticked_function_declaration_statement
;

class_declaration_statement:
		unticked_class_declaration_statement
;

is_reference:
		%empty		{ $$.trad = QString(); }
	|	'&'		{ $$.trad = QStringLiteral("&"); }
;

unticked_function_declaration_statement:
		T_FUNCTION is_reference T_STRING
			{ MarkStartPos($3.trad, true, false); BeginFunction($2.trad, $3.trad); FTrackVariables = false; }
		'(' parameter_list ')' '{'
			{ SetOpenBracePos(FCurrentFunction); }
		inner_statement_list '}'
			{ EndFunction(); }
;

unticked_class_declaration_statement:
		class_entry_type T_STRING
			{ MarkStartPos($2.trad, true, false); }
		extends_from implements_list '{'
			{ BeginClass($2.trad, false, $5.trad, $4.trad); }
		class_statement_list '}'
			{ EndClass(); }
	|	interface_entry T_STRING
			{ MarkStartPos($2.trad, true, false); }
		interface_extends_list '{'
			{ BeginClass($2.trad, true, QString(), $4.trad); }
		class_statement_list '}'
			{ EndClass(); }
;

class_entry_type:
		T_CLASS
	|	T_ABSTRACT T_CLASS
	|	T_FINAL T_CLASS
;

extends_from:
		%empty						{ $$.trad = QString(); }
	|	T_EXTENDS fully_qualified_class_name		{ $$.trad = $2.trad; }
;

interface_entry:
	T_INTERFACE
;

interface_extends_list:
		%empty				{ $$.trad = QString(); }
	|	T_EXTENDS interface_list	{ $$.trad = $2.trad; }
;

implements_list:
		%empty				{ $$.trad = QString(); }
	|	T_IMPLEMENTS interface_list	{ $$.trad = $2.trad; }
;

interface_list:
		fully_qualified_class_name
	|	interface_list ',' fully_qualified_class_name	{ $$.trad = $1.trad + ListSeparator() + $3.trad; }
;

foreach_optional_arg:
		%empty
	|	T_DOUBLE_ARROW foreach_variable
;

foreach_variable:
		w_variable
	|	'&' w_variable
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
		non_empty_parameter_list	{ $$.trad = $1.trad; FTrackVariables = true; }
	|	%empty				{ $$.trad = QString(); FTrackVariables = true; }
;

non_empty_parameter_list:
		optional_class_type T_VARIABLE				{ AddParameter($1.trad, false, nullptr, $2.trad); }
	|	optional_class_type '&' T_VARIABLE			{ AddParameter($1.trad, true, nullptr, $3.trad); }
	|	optional_class_type '&' T_VARIABLE '=' static_scalar	{ AddParameter($1.trad, true, &$5.trad, $3.trad); }
	|	optional_class_type T_VARIABLE '=' static_scalar	{ AddParameter($1.trad, false, &$4.trad, $2.trad); }
	|	non_empty_parameter_list ',' optional_class_type T_VARIABLE
			{ AddParameter($3.trad, false, nullptr, $4.trad); }
	|	non_empty_parameter_list ',' optional_class_type '&' T_VARIABLE
			{ AddParameter($3.trad, true, nullptr, $5.trad); }
	|	non_empty_parameter_list ',' optional_class_type '&' T_VARIABLE '=' static_scalar
			{ AddParameter($3.trad, true, &$7.trad, $5.trad); }
	|	non_empty_parameter_list ',' optional_class_type T_VARIABLE '=' static_scalar
			{ AddParameter($3.trad, false, &$6.trad, $4.trad); }
;

optional_class_type:
		%empty		{ $$.trad = QString(); MarkStartPos(QString(), false, false); }
	|	T_STRING	{ MarkStartPos($1.trad, true, false); }
	|	T_ARRAY		{ $$.trad = QStringLiteral("array"); MarkStartPos($$.trad, true, false); }
;

function_call_parameter_list:
		non_empty_function_call_parameter_list
	|	%empty		{ $$.trad = QString(); }
;

non_empty_function_call_parameter_list:
		expr_without_variable
	|	variable
	|	'&' w_variable		{ $$.trad = u'&' + $2.trad; }
	|	non_empty_function_call_parameter_list ',' expr_without_variable
			{ $$.trad = $1.trad + ListSeparator() + $3.trad; }
	|	non_empty_function_call_parameter_list ',' variable
			{ $$.trad = $1.trad + ListSeparator() + $3.trad; }
	|	non_empty_function_call_parameter_list ',' '&' w_variable
			{ $$.trad = $1.trad + ListSeparator() + u'&' + $4.trad; }
;

global_var_list:
		global_var_list ',' global_var		{ $$.trad = $1.trad + ListSeparator() + $3.trad; }
	|	global_var
;

global_var:
		T_VARIABLE
	|	'$' r_variable		{ $$.trad = u'$' + $2.trad; }
	|	'$' '{' expr '}'	{ $$.trad = QStringLiteral("${") + $3.trad + u'}'; }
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
			{ FPendingModifiers = $1.constant; }
		class_variable_declaration ';'
			{ FPendingModifiers = 0; $1.constant = 0; }
	|	class_constant_declaration ';'
	|	method_modifiers T_FUNCTION is_reference T_STRING
			{
			  MarkStartPos($4.trad, true, false);
			  BeginMethod($1.constant, $3.trad, $4.trad);
			  FTrackVariables = false;
			  $1.constant = 0;
			}
		'(' parameter_list ')' method_body
			{ EndFunction(); }
;

method_body:
		';'
	|	'{'
			{ SetOpenBracePos(FCurrentFunction); }
		inner_statement_list '}'
;

variable_modifiers:
		non_empty_member_modifiers
	|	T_VAR		{ $$.constant = mmPublic; }
;

method_modifiers:
		%empty		{ $$.constant = mmPublic; }
	|	non_empty_member_modifiers
;

non_empty_member_modifiers:
		member_modifier
	|	non_empty_member_modifiers member_modifier	{ $$.constant = $1.constant | $2.constant; }
;

member_modifier:
		T_PUBLIC	{ $$.constant = mmPublic; }
	|	T_PROTECTED	{ $$.constant = mmProtected; }
	|	T_PRIVATE	{ $$.constant = mmPrivate; }
	|	T_STATIC	{ $$.constant = mmStatic; }
	|	T_ABSTRACT	{ $$.constant = mmAbstract; }
	|	T_FINAL		{ $$.constant = mmFinal; }
;

class_variable_declaration:
		class_variable_declaration ',' T_VARIABLE
			{ MarkStartPos($3.trad, true, true); AddClassField($3, nullptr); }
	|	class_variable_declaration ',' T_VARIABLE
			{ MarkStartPos($3.trad, true, true); }
		'=' static_scalar
			{ AddClassField($3, &$6); }
	|	T_VARIABLE
			{ MarkStartPos($1.trad, true, true); AddClassField($1, nullptr); }
	|	T_VARIABLE
			{ MarkStartPos($1.trad, true, true); }
		'=' static_scalar
			{ AddClassField($1, &$4); }
;

class_constant_declaration:
		class_constant_declaration ',' T_STRING
			{ MarkStartPos($3.trad, true, false); }
		'=' static_scalar
			{ AddClassConstant($3.trad, $6); }
	|	T_CONST T_STRING
			{ MarkStartPos($2.trad, true, false); }
		'=' static_scalar
			{ AddClassConstant($2.trad, $5); }
;

echo_expr_list:
		echo_expr_list ',' expr
	|	expr
;

for_expr:
		%empty
	|	non_empty_for_expr
;

non_empty_for_expr:
		non_empty_for_expr ',' expr
	|	expr
;

expr_without_variable:
		T_LIST '(' assignment_list ')' '=' expr
	|	variable '='
			{
			  // An object access on the left has resolved its chain already.
			  if ($1.parsedType != ptClassMember)
			      BeginVariableChain($1);
			  FChainStarted = true;
			}
		expr
			{ FChainStarted = false; NoteAssignment($1.trad, $4); }
	|	variable '=' '&' variable
	|	variable '=' '&' T_NEW class_name_reference ctor_arguments
	|	T_NEW class_name_reference ctor_arguments	{ $$.trad = $2.trad; $$.opType = otNew; }
	|	T_CLONE expr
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
	|	T_INC rw_variable
	|	rw_variable T_DEC
	|	T_DEC rw_variable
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
	|	'+' expr %prec T_INC
	|	'-' expr %prec T_INC
	|	'!' expr
	|	'~' expr
	|	expr T_IS_IDENTICAL expr
	|	expr T_IS_NOT_IDENTICAL expr
	|	expr T_IS_EQUAL expr
	|	expr T_IS_NOT_EQUAL expr
	|	expr '<' expr
	|	expr T_IS_SMALLER_OR_EQUAL expr
	|	expr '>' expr
	|	expr T_IS_GREATER_OR_EQUAL expr
	|	expr T_INSTANCEOF class_name_reference
	|	'(' expr ')'		{ $$ = $2; }
	|	expr '?' expr ':' expr
	|	internal_functions_in_yacc
	|	T_INT_CAST expr		{ $$.aType = stInteger; }
	|	T_DOUBLE_CAST expr	{ $$.aType = stDouble; }
	|	T_STRING_CAST expr	{ $$.aType = stString; }
	|	T_ARRAY_CAST expr	{ $$.aType = stArray; }
	|	T_OBJECT_CAST expr	{ $$.aType = stObject; }
	|	T_BOOL_CAST expr	{ $$.aType = stBoolean; }
	|	T_UNSET_CAST expr
	|	T_EXIT exit_expr
	|	'@' expr
	|	scalar
	|	T_ARRAY '(' array_pair_list ')'	{ $$ = $1; $$.trad = QStringLiteral("array"); $$.aType = stArray; }
	|	'`' encaps_list '`'
	|	T_PRINT expr
;

function_call:
		T_STRING '('
			{ MarkStartPos(QString(), false, false); }
		function_call_parameter_list ')'
			{
			  if ($1.trad.compare(QStringLiteral("define"), Qt::CaseInsensitive) == 0)
			      AddDefine($4.trad);
			  else if ($1.trad.compare(QStringLiteral("use_unit"), Qt::CaseInsensitive) == 0)
			      AddInclude($4.trad, ikUseUnit);
			  $$ = $1;
			  $$.trad = $1.trad + u'(' + $4.trad + u')';
			}
	|	class_scope T_PAAMAYIM_NEKUDOTAYIM T_STRING '(' function_call_parameter_list ')'
	|	class_scope T_PAAMAYIM_NEKUDOTAYIM variable_without_objects '(' function_call_parameter_list ')'
	|	variable_without_objects '(' function_call_parameter_list ')'
;

fully_qualified_class_name:
		T_STRING
;

// The class before "::". "static" (late static binding) names the class
// the call runs for; for the model it is the enclosing class, as "self".
class_scope:
		fully_qualified_class_name
	|	T_STATIC
;

class_name_reference:
		T_STRING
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
	|	T_STRING
	|	'+' static_scalar	{ $$ = $2; $$.trad = u'+' + $2.trad; }
	|	'-' static_scalar	{ $$ = $2; $$.trad = u'-' + $2.trad; }
	|	T_ARRAY '(' static_array_pair_list ')'	{ $$ = $1; $$.trad = QStringLiteral("array"); $$.aType = stArray; }
	|	static_class_constant
;

static_class_constant:
		T_STRING T_PAAMAYIM_NEKUDOTAYIM T_STRING	{ $$ = $1; $$.trad = $1.trad + QStringLiteral("::") + $3.trad; }
;

scalar:
		T_STRING
	|	T_STRING_VARNAME
	|	class_constant
	|	common_scalar
	|	'"' encaps_list '"'			{ $$.trad = u'"' + $2.trad + u'"'; $$.aType = stString; }
	|	T_START_HEREDOC encaps_list T_END_HEREDOC	{ $$.aType = stString; }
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
			{ BeginObjectChain($1); }
		object_property method_or_not
			{ ResolveChainMember($4, $5); }
		variable_properties
			{
			  $$.trad = $1.trad + QStringLiteral("->") + $4.trad + $5.trad + $7.trad;
			  $$.parsedType = ptClassMember;
			  EndObjectChain();
			}
	|	base_variable_with_function_calls
			{
			  $$ = $1;
			  if ($1.parsedType == ptVariable)
			      BeginVariableChain($1);
			}
;

variable_properties:
		variable_properties variable_property	{ $$.trad = $1.trad + $2.trad; }
	|	%empty					{ $$.trad = QString(); $$.parsedType = ptNone; }
;

variable_property:
		T_OBJECT_OPERATOR object_property method_or_not
			{
			  $$.trad = QStringLiteral("->") + $2.trad + $3.trad;
			  ResolveChainMember($2, $3);
			}
;

method_or_not:
		'(' function_call_parameter_list ')'	{ $$.trad = u'(' + $2.trad + u')'; }
	|	%empty					{ $$.trad = QString(); }
;

variable_without_objects:
		reference_variable
	|	simple_indirect_reference reference_variable
;

static_member:
		class_scope T_PAAMAYIM_NEKUDOTAYIM variable_without_objects
			{ $$.trad = $1.trad + QStringLiteral("::") + $3.trad; $$.parsedType = ptStaticMember; }
;

base_variable_with_function_calls:
		base_variable		{ $$ = $1; $$.parsedType = ptVariable; }
	|	function_call		{ $$ = $1; $$.parsedType = ptFunctionCall; }
;

base_variable:
		reference_variable
	|	simple_indirect_reference reference_variable
	|	static_member
;

reference_variable:
		reference_variable '[' dim_offset ']'	{ $$.trad = $1.trad + u'[' + $3.trad + u']'; }
	|	reference_variable '{' expr '}'		{ $$.trad = $1.trad + u'{' + $3.trad + u'}'; }
	|	compound_variable
;

compound_variable:
		T_VARIABLE		{ $$ = $1; $$.parsedType = ptVariable; }
	|	'$' '{' expr '}'	{ $$.trad = QStringLiteral("${") + $3.trad + u'}'; }
;

dim_offset:
		%empty		{ $$.trad = QString(); }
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
	|	'{' expr '}'
;

simple_indirect_reference:
		'$'
	|	simple_indirect_reference '$'
;

assignment_list:
		assignment_list ',' assignment_list_element
	|	assignment_list_element
;

assignment_list_element:
		variable
	|	T_LIST '(' assignment_list ')'
	|	%empty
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
		encaps_list encaps_var			{ $$.trad = $1.trad + $2.trad; }
	|	encaps_list T_ENCAPSED_AND_WHITESPACE	{ $$.trad = $1.trad + $2.trad; }
	|	%empty					{ $$.trad = QString(); }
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
	|	T_INCLUDE expr		{ AddInclude($2.trad, ikInclude); }
	|	T_INCLUDE_ONCE expr	{ AddInclude($2.trad, ikIncludeOnce); }
	|	T_EVAL '(' expr ')'
	|	T_REQUIRE expr		{ AddInclude($2.trad, ikRequire); }
	|	T_REQUIRE_ONCE expr	{ AddInclude($2.trad, ikRequireOnce); }
;

isset_variables:
		variable
	|	isset_variables ',' variable
;

class_constant:
		class_scope T_PAAMAYIM_NEKUDOTAYIM T_STRING
;
