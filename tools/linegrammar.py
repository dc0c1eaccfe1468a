#!/usr/bin/env python3
"""Derives the two line grammars of code insight from the full PHP grammar.

The line grammars read the one expression that ends at the caret. They are
the full grammar's productions, in the full grammar's order, with the full
grammar's actions taken out and a small set of edits applied:

  line       (php_line_language_syntax): cuts the expression into the links
             of its access chain; calls may be left open, so the grammar
             gains a few empty alternatives and two helper nonterminals.
  resolving  (php_line_language_syntax_ex): resolves each link against the
             code model; the productions stay as they are, four actions are
             put in the middle of rules.

Each edit names the production it changes. When the full grammar no longer
has that production (exactly once), the derivation stops with a message
naming it, so a change of the full grammar either reaches the line grammars
by itself or fails the build where the edit no longer fits.

Usage: linegrammar.py FULL.y --variant line|resolving -o OUTPUT.y
"""

import argparse
import os
import sys

# The build runs the generators from the source tree: no bytecode cache there.
sys.dont_write_bytecode = True
from genutil import GenError, write_if_changed
from parsergen import tokenize


# --------------------------------------------------------------------------
# The full grammar as a list of rule blocks


class Alt:
    """One alternative: its symbols as written ("T_NEW", "'('"), the
    %prec token, and actions keyed by the number of symbols before them
    (the end action has the key len(symbols))."""

    def __init__(self, symbols, prec=None):
        self.symbols = list(symbols)
        self.prec = prec
        self.actions = {}

    def signature(self, lhs):
        return f"{lhs} : {' '.join(self.symbols)}".rstrip()


class Block:
    def __init__(self, lhs, alts):
        self.lhs = lhs
        self.alts = alts


def symbol_text(tok):
    return f"'{tok.text}'" if tok.kind == 'char' else tok.text


class FullGrammar:
    def __init__(self, path):
        self.path = path
        with open(path, encoding='utf-8') as f:
            tokens = tokenize(f.read(), path)
        self.declarations = []  # (directive, [argument texts])
        self.blocks = []
        pos = self.read_declarations(tokens)
        self.read_rules(tokens, pos)

    def fail(self, message):
        raise GenError(self.path, 1, message)

    def read_declarations(self, tokens):
        pos = 0
        while pos < len(tokens):
            t = tokens[pos]
            pos += 1
            if t.kind == 'mark':
                return pos
            if t.kind == 'code':
                continue  # the full parser's own C++; not the line parsers'
            if t.kind != 'directive':
                raise GenError(self.path, t.line, f"unexpected {t.text!r} in the declarations")
            args = []
            while pos < len(tokens) and tokens[pos].kind in ('id', 'char', 'number') \
                    and tokens[pos].line == t.line:
                args.append(symbol_text(tokens[pos]))
                pos += 1
            self.declarations.append((t.text, args))
        self.fail("missing '%%' before the rules")

    def read_rules(self, tokens, pos):
        while pos < len(tokens):
            t = tokens[pos]
            pos += 1
            if t.kind in ('mark', 'code'):
                break  # the C++ after the rules belongs to the full parser
            if t.kind != 'id' or pos >= len(tokens) or tokens[pos].text != ':':
                raise GenError(self.path, t.line, f"expected a rule's left-hand side, found {t.text!r}")
            pos += 1
            alts = []
            while True:
                symbols, prec = [], None
                while True:
                    if pos >= len(tokens):
                        raise GenError(self.path, t.line, f"rule for {t.text} is not ended with ';'")
                    u = tokens[pos]
                    if u.kind == 'punct' and u.text in '|;':
                        pos += 1
                        break
                    pos += 1
                    if u.kind in ('id', 'char'):
                        symbols.append(symbol_text(u))
                    elif u.kind == 'directive' and u.text == '%prec':
                        prec = symbol_text(tokens[pos])
                        pos += 1
                    elif u.kind == 'directive' and u.text == '%empty':
                        pass
                    elif u.kind == 'action':
                        pass  # the full grammar's actions are not taken over
                    else:
                        raise GenError(self.path, u.line, f"unexpected {u.text!r} in a rule")
                alts.append(Alt(symbols, prec))
                if u.text == ';':
                    break
            self.blocks.append(Block(t.text, alts))
        if not self.blocks:
            self.fail("the grammar has no rules")

    # --- lookups and edits

    def find(self, signature):
        """(block, index) of the one alternative with that signature."""
        found = [(b, i) for b in self.blocks for i, a in enumerate(b.alts)
                 if a.signature(b.lhs) == signature]
        if len(found) != 1:
            how = "no" if not found else f"{len(found)} copies of the"
            self.fail(f"the full grammar has {how} production '{signature}' "
                      f"that the line grammar edits")
        return found[0]

    def alt(self, signature):
        block, index = self.find(signature)
        return block.alts[index]

    def block_of(self, lhs):
        found = [b for b in self.blocks if b.lhs == lhs]
        if len(found) != 1:
            self.fail(f"the full grammar has {len(found)} rule blocks for {lhs}")
        return found[0]

    def has_block(self, lhs):
        return any(b.lhs == lhs for b in self.blocks)

    def replace(self, signature, symbols):
        block, index = self.find(signature)
        block.alts[index] = Alt(symbols, block.alts[index].prec)
        return block.alts[index]

    def insert_after(self, signature, symbols):
        block, index = self.find(signature)
        block.alts.insert(index + 1, Alt(symbols))
        return block.alts[index + 1]

    def insert_first(self, lhs, symbols):
        block = self.block_of(lhs)
        block.alts.insert(0, Alt(symbols))
        return block.alts[0]

    def append(self, lhs, symbols):
        block = self.block_of(lhs)
        block.alts.append(Alt(symbols))
        return block.alts[-1]

    def new_block_after(self, lhs, new_lhs, alternatives):
        if self.has_block(new_lhs):
            self.fail(f"the full grammar already has a nonterminal {new_lhs}")
        at = self.blocks.index(self.block_of(lhs))
        block = Block(new_lhs, [Alt(s) for s in alternatives])
        self.blocks.insert(at + 1, block)
        return block

    def act(self, signature, code, at=None):
        """Gives the production an action: at the end, or after `at`
        symbols (an action in the middle of the rule)."""
        a = self.alt(signature)
        position = len(a.symbols) if at is None else at
        if position in a.actions:
            self.fail(f"two actions at one place of '{signature}'")
        a.actions[position] = code

    # --- output

    def write(self, class_name, conflicts, comment):
        """The grammar file; conflicts is the %expect line or
        %yacc-conflicts."""
        out = [f"// {line}\n" if line else "//\n" for line in comment]
        out.append(f"%class {class_name}\n")
        out.append(conflicts + "\n")
        for directive, args in self.declarations:
            if directive in ('%class', '%expect', '%expect-rr', '%prefix', '%namespace'):
                continue
            out.append(' '.join([directive] + args) + '\n')
        out.append("\n%%\n\n")
        for block in self.blocks:
            out.append(f"{block.lhs}:\n")
            for i, a in enumerate(block.alts):
                items = []
                for k in range(len(a.symbols) + 1):
                    if k in a.actions and k < len(a.symbols):
                        items.append(f"{{ {a.actions[k]} }}")
                    if k < len(a.symbols):
                        items.append(a.symbols[k])
                if not a.symbols:
                    items.append('%empty')
                if a.prec:
                    items.append(f"%prec {a.prec}")
                if len(a.symbols) in a.actions:
                    items.append(f"{{ {a.actions[len(a.symbols)]} }}")
                out.append(("\t\t" if i == 0 else "\t|\t") + ' '.join(items) + '\n')
            out.append(";\n\n")
        return ''.join(out)


# --------------------------------------------------------------------------
# The edits

VARIABLE_CHAIN = ("variable : base_variable_with_function_calls T_OBJECT_OPERATOR "
                  "object_property method_or_not variable_properties")
CASTS = [("T_INT_CAST", "stInteger"), ("T_DOUBLE_CAST", "stDouble"), ("T_STRING_CAST", "stString"),
         ("T_ARRAY_CAST", "stArray"), ("T_OBJECT_CAST", "stObject"), ("T_BOOL_CAST", "stBoolean")]


def common_values(g):
    """Values both line grammars compute alike."""
    g.act("expr_without_variable : '(' expr ')'", "$$ = $2;")
    for token, sem in CASTS:
        g.act(f"expr_without_variable : {token} expr", f"$$ = $1; $$.aType = {sem};")
    g.act("is_reference : '&'", '$$ = $1; $$.trad = QStringLiteral("&");')
    g.act("non_empty_function_call_parameter_list : '&' w_variable",
          "$$ = $2; $$.trad = u'&' + $2.trad;")
    for tail, k in (("expr_without_variable", 3), ("variable", 3), ("'&' w_variable", 4)):
        sig = f"non_empty_function_call_parameter_list : non_empty_function_call_parameter_list ',' {tail}"
        amp = "u'&' + " if tail.startswith("'&'") else ""
        g.act(sig, f"$$ = $1; $$.trad = $1.trad + ListSeparator() + {amp}${k}.trad;")
    g.act("interface_list : interface_list ',' fully_qualified_class_name",
          "$$ = $1; $$.trad = $1.trad + ListSeparator() + $3.trad;")
    g.act("global_var_list : global_var_list ',' global_var",
          "$$ = $1; $$.trad = $1.trad + ListSeparator() + $3.trad;")
    g.act("variable_properties :", "$$.trad = QString(); $$.parsedType = ptNone;")
    g.act("compound_variable : T_VARIABLE", "$$ = $1; $$.parsedType = ptVariable;")
    g.act("base_variable_with_function_calls : function_call", "$$ = $1; $$.parsedType = ptFunctionCall;")


def derive_line(g):
    """The splitting grammar: calls and class constants may be left open."""
    # Calls may stop after "(": the argument list and its ")" become optional.
    g.replace("method_or_not : '(' function_call_parameter_list ')'",
              ["'('", "function_call_parameter_list_or_not"])
    g.new_block_after("method_or_not", "function_call_parameter_list_or_not",
                      [[], ["function_call_parameter_list", "')'"]])
    g.replace("function_call : T_STRING '(' function_call_parameter_list ')'",
              ["T_STRING", "'('", "function_call_parameter_list_or_not"])
    g.replace("function_call : class_scope T_PAAMAYIM_NEKUDOTAYIM T_STRING '(' "
              "function_call_parameter_list ')'",
              ["class_scope", "T_PAAMAYIM_NEKUDOTAYIM", "function_call_scope_op_1"])
    g.replace("function_call : class_scope T_PAAMAYIM_NEKUDOTAYIM variable_without_objects "
              "'(' function_call_parameter_list ')'",
              ["class_scope", "T_PAAMAYIM_NEKUDOTAYIM", "function_call_scope_op_2"])
    g.new_block_after("function_call", "function_call_scope_op_1",
                      [[], ["T_STRING", "'('", "function_call_parameter_list_or_not"]])
    g.new_block_after("function_call_scope_op_1", "function_call_scope_op_2",
                      [[], ["variable_without_objects", "'('", "function_call_parameter_list_or_not"]])
    g.insert_after("expr_without_variable : T_NEW class_name_reference ctor_arguments", ["T_NEW"])
    g.insert_first("variable", [])
    g.append("variable_without_objects", [])
    g.insert_first("object_property", [])
    g.replace("class_constant : class_scope T_PAAMAYIM_NEKUDOTAYIM T_STRING",
              ["class_scope", "T_PAAMAYIM_NEKUDOTAYIM", "class_constant_string_or_not"])
    g.new_block_after("class_constant", "class_constant_string_or_not", [[], ["T_STRING"]])

    common_values(g)
    # The part lists: one per chain, in the order the chains open.
    chain = VARIABLE_CHAIN
    # $1 base, $2 "->", $3 first action, $4 property, $5 call, $6 second action, $7 properties.
    g.act(chain, "if ($1.parsedType != ptStaticMember) { PushLevel(); AddPart($1); } "
                 'FOperator = QStringLiteral("->");', at=2)
    g.act(chain, "AddPart($4, $5, true);", at=4)
    g.act(chain, "PopLevel(); $$ = $1; $$.parsedType = ptClassMember;")
    g.act("variable : base_variable_with_function_calls", "PushLevel(); AddPart($1); PopLevel(); $$ = $1;")
    g.act("variable_property : T_OBJECT_OPERATOR object_property method_or_not",
          "AddPart($2, $3, true); $$ = $1; $$.trad = $1.trad + $2.trad + $3.trad; "
          'FOperator = QStringLiteral("->");')
    g.act("variable_properties : variable_properties variable_property",
          "$$ = $1; $$.trad = $1.trad + $2.trad;")
    g.act("static_member : class_scope T_PAAMAYIM_NEKUDOTAYIM variable_without_objects",
          "PushLevel(); AddPart($1); AddPart($3); $$ = $1; $$.trad = $1.trad + $2.trad + $3.trad; "
          '$$.parsedType = ptStaticMember; FOperator = QStringLiteral("::");')
    scoped = "PushLevel(); AddPart($1); if (!$3.trad.isEmpty()) AddPart($3); PopLevel(); " \
             'FOperator = QStringLiteral("::"); $$ = $3;'
    g.act("function_call : class_scope T_PAAMAYIM_NEKUDOTAYIM function_call_scope_op_1", scoped)
    g.act("function_call : class_scope T_PAAMAYIM_NEKUDOTAYIM function_call_scope_op_2", scoped)
    g.act("class_constant : class_scope T_PAAMAYIM_NEKUDOTAYIM class_constant_string_or_not",
          scoped)
    g.act("static_class_constant : T_STRING T_PAAMAYIM_NEKUDOTAYIM T_STRING",
          'PushLevel(); AddPart($1); AddPart($3); PopLevel(); FOperator = QStringLiteral("::"); $$ = $1;')
    g.act("expr_without_variable : T_NEW", 'FOperator = QStringLiteral("NEW"); $$ = $1;')
    g.act("expr_without_variable : T_NEW class_name_reference ctor_arguments", "$$ = $2; $$.opType = otNew;")
    g.act("base_variable : reference_variable", "$$ = $1; $$.parsedType = ptVariable;")
    g.act("base_variable : simple_indirect_reference reference_variable",
          "$$ = $2; $$.trad = $1.trad + $2.trad; $$.parsedType = ptVariable;")
    g.act("base_variable : static_member", "$$ = $1; $$.parsedType = ptStaticMember;")

    # Texts of the parts.
    g.act("function_call : T_STRING '(' function_call_parameter_list_or_not",
          "$$ = $1; $$.trad = $1.trad + u'(' + $3.trad;")
    g.act("function_call_parameter_list_or_not :", "$$.trad = QString();")
    g.act("function_call_parameter_list_or_not : function_call_parameter_list ')'",
          "$$ = $1; $$.trad = $1.trad + u')';")
    g.act("function_call_parameter_list : non_empty_function_call_parameter_list",
          "$$ = $1; $$.trad = QString();")
    g.act("function_call_parameter_list :", "$$.trad = QString();")
    g.act("method_or_not : '(' function_call_parameter_list_or_not", "$$ = $1; $$.trad = u'(' + $2.trad;")
    g.act("method_or_not :", "$$.trad = QString();")
    g.act("function_call_scope_op_1 : T_STRING '(' function_call_parameter_list_or_not", "$$ = $1;")
    g.act("function_call_scope_op_1 :", "$$.trad = QString();")
    g.act("function_call_scope_op_2 : variable_without_objects '(' function_call_parameter_list_or_not",
          "$$ = $1;")
    g.act("function_call_scope_op_2 :", "$$.trad = QString();")
    g.act("class_constant_string_or_not :", "$$.trad = QString();")
    g.act("variable_without_objects :", "$$.trad = QString();")
    g.act("reference_variable : reference_variable '[' dim_offset ']'",
          "$$ = $1; $$.trad = $1.trad + u'[' + $3.trad + u']';")
    g.act("reference_variable : reference_variable '{' expr '}'",
          "$$ = $1; $$.trad = $1.trad + u'{' + $3.trad + u'}';")
    g.act("compound_variable : '$' '{' expr '}'", '$$ = $3; $$.trad = QStringLiteral("${") + $3.trad + u\'}\';')
    g.act("object_dim_list : object_dim_list '[' dim_offset ']'", "$$ = $1;")
    g.act("object_dim_list : object_dim_list '{' expr '}'", "$$ = $1;")
    # The empty alternatives bring many conflicts; they are resolved as yacc
    # does by default (shift before reduce; of two reductions the rule that
    # comes first), which is what the splitting relies on.
    return "%yacc-conflicts"


def derive_resolving(g):
    """The resolving grammar: the full grammar's productions as they are."""
    common_values(g)
    g.act("unticked_statement : T_GLOBAL global_var_list ';'", 'FContext = QStringLiteral("GLOBAL");', at=1)
    g.act("expr_without_variable : T_NEW class_name_reference ctor_arguments",
          'FContext = QStringLiteral("NEW");', at=1)
    # With the action after T_NEW counted, the class reference is $3.
    g.act("expr_without_variable : T_NEW class_name_reference ctor_arguments", "$$ = $3; $$.opType = otNew;")
    chain = VARIABLE_CHAIN
    g.act(chain, "ResolveMember($3.trad);", at=3)
    g.act(chain, "$$ = $1; $$.trad = QString(); $$.parsedType = ptClassMember;")
    g.act("variable_property : T_OBJECT_OPERATOR object_property method_or_not",
          "ResolveMember($2.trad); $$ = $1; $$.trad = QString();")
    g.act("method_or_not : '(' function_call_parameter_list ')'", "BeginArguments();", at=1)
    g.act("method_or_not : '(' function_call_parameter_list ')'", "EndArguments(); $$ = $1; $$.trad = QString();")
    g.act("base_variable : reference_variable", "ResolveFirst($1.trad); $$ = $1;")
    g.act("base_variable : simple_indirect_reference reference_variable",
          "$$ = $2; $$.trad = $1.trad + $2.trad;")
    g.act("base_variable_with_function_calls : base_variable", "$$ = $1; $$.parsedType = ptVariable;")
    g.act("function_call : T_STRING '(' function_call_parameter_list ')'", "ResolveFirst($1.trad); $$ = $1;")
    g.act("scalar : T_STRING", "ResolveFirst($1.trad); $$ = $1; $$.trad = QString();")
    g.act("static_scalar : T_STRING", "ResolveFirst($1.trad); $$ = $1; $$.trad = QString();")
    g.act("static_member : class_scope T_PAAMAYIM_NEKUDOTAYIM variable_without_objects",
          "ResolveStaticMember($1.trad, $3.trad); $$ = $1; $$.trad = $1.trad + $2.trad + $3.trad; "
          "$$.parsedType = ptStaticMember;")
    g.act("function_call : class_scope T_PAAMAYIM_NEKUDOTAYIM T_STRING '(' "
          "function_call_parameter_list ')'", "ResolveStaticMember($1.trad, $3.trad); $$ = $1;")
    g.act("function_call : class_scope T_PAAMAYIM_NEKUDOTAYIM variable_without_objects '(' "
          "function_call_parameter_list ')'", "ResolveStaticMember($1.trad, $3.trad); $$ = $1;")
    g.act("class_constant : class_scope T_PAAMAYIM_NEKUDOTAYIM T_STRING",
          "ResolveStaticMember($1.trad, $3.trad); $$ = $1; $$.trad = QString();")
    g.act("static_class_constant : T_STRING T_PAAMAYIM_NEKUDOTAYIM T_STRING",
          "ResolveStaticMember($1.trad, $3.trad); $$ = $1; $$.trad = QString();")
    # Texts that reach the resolution steps.
    g.act("reference_variable : reference_variable '[' dim_offset ']'", "$$ = $1;")
    g.act("reference_variable : reference_variable '{' expr '}'", "$$ = $1; $$.trad = QString();")
    g.act("compound_variable : '$' '{' expr '}'", "$$ = $3; $$.trad = QString();")
    g.act("variable_without_objects : simple_indirect_reference reference_variable",
          "$$ = $2; $$.trad = QString();")
    g.act("variable_name : '{' expr '}'", "$$ = $2; $$.trad = QString();")
    g.act("object_dim_list : object_dim_list '[' dim_offset ']'", "$$ = $1;")
    g.act("object_dim_list : object_dim_list '{' expr '}'", "$$ = $1;")
    # The actions in the middle of rules add no conflict to the full grammar's.
    return '\n'.join(' '.join([d] + v) for d, v in g.declarations if d in ('%expect', '%expect-rr'))


VARIANTS = {
    'line': ("TPHPLineParser", derive_line, [
        "The line grammar: the full PHP grammar's productions in their order,",
        "with calls and class constants that may be left open at the caret.",
        "Generated by tools/linegrammar.py from the full grammar. Do not edit.",
    ]),
    'resolving': ("TPHPLineParserEx", derive_resolving, [
        "The resolving line grammar: the full PHP grammar's productions in their",
        "order, whose actions look each link of an access chain up in the model.",
        "Generated by tools/linegrammar.py from the full grammar. Do not edit.",
    ]),
}

def main(argv):
    parser = argparse.ArgumentParser(description="Derives a line grammar from the full PHP grammar.")
    parser.add_argument('grammar')
    parser.add_argument('--variant', choices=sorted(VARIANTS), required=True)
    parser.add_argument('-o', '--output', required=True)
    args = parser.parse_args(argv)
    try:
        g = FullGrammar(args.grammar)
        class_name, derive, comment = VARIANTS[args.variant]
        conflicts = derive(g)
        write_if_changed(args.output, g.write(class_name, conflicts, comment))
    except GenError as e:
        print(e, file=sys.stderr)
        return 1
    except OSError as e:
        print(f"{args.grammar}: error: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
