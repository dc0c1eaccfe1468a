// Nested parentheses, without error rules: deep input and first-error stops.
%class TToyNestParser
%%
s : '(' s ')'
  | 'x'
  ;
