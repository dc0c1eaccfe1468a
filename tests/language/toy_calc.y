// A toy calculator grammar that exercises each rule of the parse routine.
%class TToyCalcParser
%token NUM IDENT PRINT SHOW LIST
%left '+' '-'
%left '*' '/'
%right UMINUS

%%
program : stmts ;

stmts : %empty
      | stmts stmt
      ;

stmt : PRINT expr ';'                 { FTrace << QString::number($2.num); }
     | IDENT { FTrace << "assign " + $1.text; } '=' expr ';'
                                      { FVars[$1.text] = $4.num; }
     // carry has no action: its value is what the reduction of expr left.
     | SHOW expr carry ';'            { FTrace << QStringLiteral("%1:%2").arg($3.num).arg($3.text); }
     | LIST '(' items ')' ';'         { FTrace << $3.text; }
     | '.'                            { yyflag = 1; }
     | '!'                            { yyflag = 2; }
     | '?'                            { yyflag = 3; }
     | error ';'                      { FTrace << "recovered"; }
     ;

carry : %empty ;

items : IDENT
      | items ',' IDENT               { $$.text = $1.text + "," + $3.text; }
      ;

expr : expr '+' expr                  { $$.num = $1.num + $3.num; }
     | expr '-' expr                  { $$.num = $1.num - $3.num; }
     | expr '*' expr                  { $$.num = $1.num * $3.num; }
     | expr '/' expr                  { $$.num = $3.num ? $1.num / $3.num : 0; }
     // Sets only the number: the text stays what the operand left.
     | '-' expr %prec UMINUS          { $$.num = -$2.num; }
     | '(' expr ')'                   { $$ = $2; }
     | NUM
     | IDENT                          { $$.num = FVars.value($1.text); }
     ;
