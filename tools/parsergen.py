#!/usr/bin/env python3
"""Parser table generator.

Reads a grammar file (yacc-like rules with C++ actions), lets GNU bison
build the LALR(1) automaton (bison --xml, precedence and associativity as
bison resolves them), and turns bison's XML report into the tables that
TTableParser (language/dyacclib.h) drives, plus the grammar's action
routine. Outputs:

  OUTPUT.inc   tables, yytables() and yyaction() of the parser class
  TOKENS.h     the token numbers (from 257) in a namespace

The notation, the table form and the order of the action lists are
described in language/README.md.

Usage: parsergen.py GRAMMAR -o OUTPUT.inc --tokens TOKENS.h [--bison PATH]
"""

import argparse
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

# The build runs the generators from the source tree: no bytecode cache there.
sys.dont_write_bytecode = True
from genutil import (GenError, c_array, c_pair_array, cpp_block_end, cpp_skip_end,
                     resolve_line_resets, write_if_changed)


IDENT = re.compile(r'[A-Za-z_][A-Za-z0-9_]*')
MID_PREFIX = 'yy_mid_'


# --------------------------------------------------------------------------
# Grammar file


class Token:
    def __init__(self, kind, text, line):
        self.kind = kind  # 'id', 'char', 'directive', 'code', 'action', 'mark', 'punct', 'number'
        self.text = text
        self.line = line

    def __repr__(self):
        return f"{self.kind}:{self.text!r}@{self.line}"


def char_literal_code(body, path, line):
    """Character code of the text between the quotes of 'c'."""
    if len(body) == 1 and body != '\\':
        value = ord(body)
    elif body.startswith('\\'):
        simple = {'n': 10, 't': 9, 'r': 13, 'f': 12, 'v': 11, 'a': 7, 'b': 8,
                  '\\': 92, "'": 39, '"': 34, '0': 0}
        rest = body[1:]
        if rest in simple:
            value = simple[rest]
        elif re.fullmatch(r'x[0-9a-fA-F]{1,2}', rest):
            value = int(rest[1:], 16)
        elif re.fullmatch(r'[0-7]{1,3}', rest):
            value = int(rest, 8)
        else:
            raise GenError(path, line, f"bad character literal '{body}'")
    else:
        raise GenError(path, line, f"bad character literal '{body}'")
    if not 1 <= value <= 255:
        raise GenError(path, line, f"character token '{body}' outside 1..255")
    return value


def tokenize(text, path):
    tokens = []
    i = 0
    line = 1
    n = len(text)
    section = 1
    while i < n:
        c = text[i]
        if c == '\n':
            line += 1
            i += 1
            continue
        if c in ' \t\r\f':
            i += 1
            continue
        if text.startswith('//', i):
            j = text.find('\n', i)
            i = n if j < 0 else j
            continue
        if text.startswith('/*', i):
            j = text.find('*/', i + 2)
            if j < 0:
                raise GenError(path, line, "unterminated comment")
            line += text.count('\n', i, j)
            i = j + 2
            continue
        if text.startswith('%%', i):
            tokens.append(Token('mark', '%%', line))
            i += 2
            section += 1
            if section == 3:
                # Everything after the second %% is C++ copied as it is.
                tokens.append(Token('code', text[i:], line))
                return tokens
            continue
        if text.startswith('%{', i):
            j = text.find('%}', i + 2)
            if j < 0:
                raise GenError(path, line, "'%{' without '%}'")
            tokens.append(Token('code', text[i + 2:j], line))
            line += text.count('\n', i, j)
            i = j + 2
            continue
        if c == '%':
            m = re.match(r'%[A-Za-z][A-Za-z0-9_-]*', text[i:])
            if not m:
                raise GenError(path, line, "stray '%'")
            tokens.append(Token('directive', m.group(0), line))
            i += m.end()
            continue
        if c == '{':
            j = cpp_block_end(text, i, path, line)
            tokens.append(Token('action', text[i:j], line))
            line += text.count('\n', i, j)
            i = j
            continue
        if c == "'":
            m = re.match(r"'(\\.[0-9a-fA-F]*|[^'\\\n])'", text[i:])
            if not m:
                raise GenError(path, line, "bad character literal")
            tokens.append(Token('char', m.group(1), line))
            i += m.end()
            continue
        m = IDENT.match(text, i)
        if m:
            tokens.append(Token('id', m.group(0), line))
            i = m.end()
            continue
        m = re.match(r'-?\d+', text[i:])
        if m:
            tokens.append(Token('number', m.group(0), line))
            i += m.end()
            continue
        if c in ':|;':
            tokens.append(Token('punct', c, line))
            i += 1
            continue
        raise GenError(path, line, f"unexpected {c!r}")
    return tokens


class Rule:
    def __init__(self, number, lhs, rhs, line):
        self.number = number
        self.lhs = lhs
        self.rhs = rhs  # symbol keys
        self.line = line
        self.prec = None
        self.action = None  # (code, line)
        self.mid_position = None  # for a mid-rule action: symbols before it


class Grammar:
    def __init__(self, path):
        self.path = path
        self.class_name = None
        self.prefix = None
        self.tokens_namespace = None
        self.named_tokens = []  # in number order, from 257
        self.precedence = []  # (directive, [symbol keys], line)
        self.start = None
        self.expect = None
        self.expect_rr = None
        self.yacc_conflicts = False
        self.code = []  # (line, text)
        self.tail_code = None
        self.rules = []
        self.nonterminals = []  # in number order, from -2
        with open(path, encoding='utf-8') as f:
            self.tokens = tokenize(f.read(), path)
        self.pos = 0
        self.parse()

    def fail(self, line, message):
        raise GenError(self.path, line, message)

    def peek(self):
        return self.tokens[self.pos] if self.pos < len(self.tokens) else None

    def take(self):
        t = self.peek()
        self.pos += 1
        return t

    # Symbol keys: named tokens and nonterminals by name, characters as "'c'"
    # with their code, the error token as "error".
    def symbol_key(self, tok):
        if tok.kind == 'char':
            return ('char', char_literal_code(tok.text, self.path, tok.line))
        return ('id', tok.text)

    def declare_token(self, name, line):
        if name == 'error':
            return
        if name.startswith(MID_PREFIX):
            self.fail(line, f"names starting with {MID_PREFIX} are reserved")
        if name not in self.named_tokens:
            self.named_tokens.append(name)

    def parse(self):
        while True:
            t = self.take()
            if t is None:
                self.fail(1, "missing '%%' before the rules")
            if t.kind == 'mark':
                break
            if t.kind == 'code':
                self.code.append((t.line, t.text))
                continue
            if t.kind != 'directive':
                self.fail(t.line, f"unexpected {t.text!r} in the declarations")
            d = t.text
            args = []
            while self.peek() is not None and self.peek().kind in ('id', 'char', 'number') \
                    and self.peek().line == t.line:
                args.append(self.take())
            if d in ('%class', '%prefix', '%namespace', '%start'):
                if len(args) != 1 or args[0].kind != 'id':
                    self.fail(t.line, f"{d} takes one name")
                value = args[0].text
                if d == '%class':
                    self.class_name = value
                elif d == '%prefix':
                    self.prefix = value
                elif d == '%namespace':
                    self.tokens_namespace = value
                else:
                    self.start = value
            elif d == '%yacc-conflicts':
                if args:
                    self.fail(t.line, f"{d} takes no arguments")
                self.yacc_conflicts = True
            elif d in ('%expect', '%expect-rr'):
                if len(args) != 1 or args[0].kind != 'number':
                    self.fail(t.line, f"{d} takes one number")
                if d == '%expect':
                    self.expect = int(args[0].text)
                else:
                    self.expect_rr = int(args[0].text)
            elif d == '%token':
                for a in args:
                    if a.kind != 'id':
                        self.fail(a.line, "%token takes names")
                    self.declare_token(a.text, a.line)
            elif d in ('%left', '%right', '%nonassoc'):
                keys = []
                for a in args:
                    if a.kind == 'number':
                        self.fail(a.line, "token numbers are given by the order of declaration")
                    if a.kind == 'id':
                        self.declare_token(a.text, a.line)
                    keys.append(self.symbol_key(a))
                self.precedence.append((d, keys, t.line))
            else:
                self.fail(t.line, f"unknown directive {d}")
        if not self.class_name:
            self.fail(1, "missing %class")
        self.parse_rules()
        self.check()

    def parse_rules(self):
        mid_count = 0
        while True:
            t = self.take()
            if t is None:
                break
            if t.kind == 'mark':
                rest = self.take()
                if rest is not None and rest.kind == 'code':
                    self.tail_code = (rest.line, rest.text)
                break
            if t.kind != 'id':
                self.fail(t.line, f"expected a rule's left-hand side, found {t.text!r}")
            lhs = t.text
            if lhs in self.named_tokens or lhs == 'error':
                self.fail(t.line, f"{lhs} is a token")
            if lhs.startswith(MID_PREFIX):
                self.fail(t.line, f"names starting with {MID_PREFIX} are reserved")
            colon = self.take()
            if colon is None or colon.text != ':':
                self.fail(t.line, f"expected ':' after {lhs}")
            if lhs not in self.nonterminals:
                self.nonterminals.append(lhs)
            # Alternatives.
            while True:
                line = self.peek().line if self.peek() else t.line
                items = []  # ('sym', key, line) | ('action', code, line)
                prec = None
                empty = False
                while True:
                    u = self.peek()
                    if u is None:
                        self.fail(line, f"rule for {lhs} is not ended with ';'")
                    if u.kind == 'punct' and u.text in '|;':
                        break
                    self.take()
                    if u.kind in ('id', 'char'):
                        items.append(('sym', self.symbol_key(u), u.line))
                    elif u.kind == 'action':
                        items.append(('action', u.text, u.line))
                    elif u.kind == 'directive' and u.text == '%prec':
                        v = self.take()
                        if v is None or v.kind not in ('id', 'char'):
                            self.fail(u.line, "%prec needs a token")
                        prec = self.symbol_key(v)
                    elif u.kind == 'directive' and u.text == '%empty':
                        empty = True
                    else:
                        self.fail(u.line, f"unexpected {u.text!r} in a rule")
                if empty and any(k == 'sym' for k, _, _ in items):
                    self.fail(line, "%empty in a rule with symbols")
                # Actions before the last item become rules of their own.
                rhs = []
                end_action = None
                for index, (kind, value, item_line) in enumerate(items):
                    if kind == 'sym':
                        rhs.append(value)
                    elif index == len(items) - 1:
                        end_action = (value, item_line)
                    else:
                        mid_count += 1
                        name = f"{MID_PREFIX}{mid_count}"
                        self.nonterminals.append(name)
                        mid = Rule(0, name, [], item_line)
                        mid.action = (value, item_line)
                        mid.mid_position = len(rhs)
                        self.rules.append(mid)
                        rhs.append(('id', name))
                rule = Rule(0, lhs, rhs, line)
                rule.prec = prec
                rule.action = end_action
                self.rules.append(rule)
                sep = self.take()
                if sep.text == ';':
                    break
        for number, rule in enumerate(self.rules, start=1):
            rule.number = number

    def check(self):
        if not self.rules:
            self.fail(1, "the grammar has no rules")
        defined = set(self.nonterminals)
        for rule in self.rules:
            for kind, value in rule.rhs:
                if kind == 'id' and value not in defined and value not in self.named_tokens \
                        and value != 'error':
                    self.fail(rule.line, f"{value} is neither a declared token nor a nonterminal")
            if rule.prec is not None:
                kind, value = rule.prec
                if kind == 'id' and value not in self.named_tokens:
                    self.fail(rule.line, f"%prec {value} is not a token")
        if self.yacc_conflicts and (self.expect is not None or self.expect_rr is not None):
            self.fail(1, "%yacc-conflicts and %expect exclude each other")
        if self.start is None:
            self.start = self.nonterminals[0]
        if self.start not in defined:
            self.fail(1, f"start symbol {self.start} has no rules")

    def display(self, name):
        if name.startswith(MID_PREFIX):
            return '$@' + name[len(MID_PREFIX):]
        return name


# --------------------------------------------------------------------------
# Bison


def bison_symbol(key):
    kind, value = key
    if kind == 'id':
        return value
    if value == 39:
        return "'\\''"
    if value == 92:
        return "'\\\\'"
    if 32 <= value < 127:
        return f"'{chr(value)}'"
    return f"'\\x{value:02x}'"


def write_bison_input(g, path):
    lines = []
    origin = {}  # bison input line -> grammar line

    def add(text, source_line=None):
        lines.append(text)
        if source_line is not None:
            origin[len(lines)] = source_line

    add("// Action-free copy of the grammar, for building the automaton only.")
    if g.named_tokens:
        add("%token " + ' '.join(g.named_tokens))
    for directive, keys, line in g.precedence:
        add(directive + ' ' + ' '.join(bison_symbol(k) for k in keys), line)
    add(f"%start {g.start}")
    if g.expect is not None:
        add(f"%expect {g.expect}")
    if g.expect_rr is not None:
        add(f"%expect-rr {g.expect_rr}")
    add("%%")
    for rule in g.rules:
        rhs = ' '.join(bison_symbol(k) for k in rule.rhs) or '%empty'
        prec = f" %prec {bison_symbol(rule.prec)}" if rule.prec else ''
        add(f"{rule.lhs}: {rhs}{prec};", rule.line)
    add("%%")
    with open(path, 'w', encoding='utf-8', newline='\n') as f:
        f.write('\n'.join(lines) + '\n')
    return origin


def run_bison(g, bison, base):
    y_path = base + '.bison.y'
    xml_path = base + '.bison.xml'
    c_path = base + '.bison.c'
    origin = write_bison_input(g, y_path)
    quiet = ['-Wno-conflicts-sr', '-Wno-conflicts-rr'] if g.yacc_conflicts else []
    proc = subprocess.run(
        [bison, '--feature=none', '-Dlr.default-reduction=consistent', *quiet,
         f'--xml={xml_path}', '-o', c_path, y_path],
        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if os.path.exists(c_path):
        os.remove(c_path)
    # Point bison's messages at the grammar file.
    pattern = re.compile(re.escape(y_path) + r':(\d+)(\.\d+(-\d+)?)?')

    def relocate(m):
        return f"{g.path}:{origin.get(int(m.group(1)), 1)}"

    messages = pattern.sub(relocate, proc.stderr).replace(y_path, g.path)
    if g.yacc_conflicts:
        # Rules that the default resolution leaves unused are part of the design.
        messages = ''.join(m for m in messages.splitlines(keepends=True)
                           if 'rule useless in parser due to conflicts' not in m)
    if messages:
        sys.stderr.write(messages)
    if proc.returncode != 0:
        raise GenError(g.path, 1, "bison failed")
    return xml_path


# --------------------------------------------------------------------------
# Tables


def build_tables(g, xml_path):
    root = ET.parse(xml_path).getroot()
    grammar = root.find('grammar')
    nonterminal_index = {'$accept': -1}
    for i, name in enumerate(g.nonterminals):
        nonterminal_index[name] = -2 - i

    terminal_number = {}
    for t in grammar.find('terminals'):
        name = t.get('name')
        if name == '$end':
            terminal_number[name] = 0
        elif name == 'error':
            terminal_number[name] = 256
        elif name in g.named_tokens:
            terminal_number[name] = 257 + g.named_tokens.index(name)
        elif name.startswith("'"):
            terminal_number[name] = int(t.get('token-number'))
        # else bison's own undefined-token symbol, never in the tables

    # Bison's rules must be ours, in our order.
    xml_rules = grammar.find('rules').findall('rule')
    if len(xml_rules) != len(g.rules) + 1:
        raise GenError(g.path, 1, "bison reports a different number of rules")
    for r in xml_rules:
        if r.get('usefulness') == 'useless-in-grammar':
            number = int(r.get('number'))
            raise GenError(g.path, g.rules[number - 1].line if number else 1,
                           "rule can never be used (useless in the grammar)")
    for rule in g.rules:
        r = xml_rules[rule.number]
        lhs = r.find('lhs').text
        rhs = [s.text for s in r.find('rhs').findall('symbol')]
        mine = [bison_symbol(k) for k in rule.rhs]
        if int(r.get('number')) != rule.number or lhs != rule.lhs or len(rhs) != len(mine):
            raise GenError(g.path, rule.line, f"bison numbered rule {rule.number} differently")

    def symbol_number(name):
        if name in nonterminal_index:
            return nonterminal_index[name]
        return terminal_number[name]

    states = root.find('automaton').findall('state')
    states.sort(key=lambda s: int(s.get('number')))
    yyd, actions, gotos = [], [], []
    for index, state in enumerate(states):
        if int(state.get('number')) != index:
            raise GenError(g.path, 1, "bison's states are not numbered densely")
        acts = state.find('actions')
        shifts, reductions, state_gotos = [], [], []
        for tr in acts.find('transitions'):
            sym = symbol_number(tr.get('symbol'))
            target = int(tr.get('state'))
            if tr.get('type') == 'goto':
                state_gotos.append((sym, target))
            elif sym == 0:
                shifts.append((0, 0))  # shifting the end of input accepts
            else:
                shifts.append((sym, target))
        default = 0
        for red in acts.find('reductions'):
            if red.get('enabled') != 'true':
                continue
            rule = red.get('rule')
            if rule == 'accept':
                continue  # the state after $end, never reached: $end accepts
            rule = int(rule)
            if red.get('symbol') == '$default':
                default = -rule
            else:
                reductions.append((symbol_number(red.get('symbol')), -rule))
        if default and (shifts or reductions):
            raise GenError(g.path, 1, f"state {index} has a default reduction beside other actions")
        yyd.append(default)
        # The order of a state's action list: shifts (and accept) by token
        # number, then reductions by token number. Error messages name the
        # last two entries as the expected symbols.
        actions.append(sorted(shifts) + sorted(reductions))
        gotos.append(sorted(state_gotos, key=lambda e: -e[0]))
    return yyd, actions, gotos


# --------------------------------------------------------------------------
# Actions


def translate_action(g, rule, code, line):
    """Rewrites $$ and $k of an action into the value stack."""
    if rule.mid_position is not None:
        length = rule.mid_position  # values below the mid-rule nonterminal
        limit = rule.mid_position
    else:
        length = len(rule.rhs)
        limit = length
    out = []
    i = 0
    n = len(code)
    while i < n:
        end = cpp_skip_end(code, i)
        if end is not None:
            end = n if end < 0 else end
            out.append(code[i:end])
            i = end
            continue
        c = code[i]
        if c == '$':
            if code.startswith('$$', i):
                out.append('yyval')
                i += 2
                continue
            m = re.match(r'\$(-?\d+)', code[i:])
            if not m:
                raise GenError(g.path, line + code.count('\n', 0, i),
                               "'$' must be followed by '$' or a symbol number")
            k = int(m.group(1))
            if k > limit:
                raise GenError(g.path, line + code.count('\n', 0, i),
                               f"${k} beyond the {limit} symbols before this action")
            offset = length - k
            out.append('yyv[yysp]' if offset == 0 else f'yyv[yysp - {offset}]')
            i += m.end()
            continue
        out.append(c)
        i += 1
    return ''.join(out)


# --------------------------------------------------------------------------
# Output


def c_string(s):
    return '"' + s.replace('\\', '\\\\').replace('"', '\\"') + '"'


def generate(g, yyd, actions, gotos, output, tokens_path):
    stem = os.path.splitext(os.path.basename(output))[0]
    prefix = g.prefix or re.sub(r'\W', '_', stem)
    namespace = g.tokens_namespace or re.sub(r'\W', '_', os.path.splitext(os.path.basename(tokens_path))[0])
    source = os.path.abspath(g.path).replace('\\', '/')
    out_path = os.path.abspath(output).replace('\\', '/')

    # The token header.
    tok = [f"#pragma once\n// Generated from {os.path.basename(g.path)} by the parser generator. Do not edit.\n",
           f"// Token numbers of the grammar; single characters are tokens with their code.\n\n",
           f"namespace {namespace} {{\n"]
    if g.named_tokens:
        tok.append("enum : int {\n")
        for i, name in enumerate(g.named_tokens):
            tok.append(f"    {name} = {257 + i},\n")
        tok.append("};\n")
    tok.append(f"constexpr int yymaxtoken = {256 + len(g.named_tokens)};\n")
    if g.named_tokens:
        tok.append("// The names of the tokens from 257, for messages and tests.\n")
        tok.append("inline constexpr const char *yytoknames[] = {\n")
        tok += [f"    {c_string(n)},\n" for n in g.named_tokens]
        tok.append("};\n")
    tok.append(f"}}  // namespace {namespace}\n")
    write_if_changed(tokens_path, ''.join(tok))

    out = [f"// Generated from {os.path.basename(g.path)} by the parser generator. Do not edit.\n",
           f"// {len(g.rules)} rules, {len(yyd)} states, {len(g.named_tokens)} named tokens.\n\n"]
    for line, code in g.code:
        out.append(f'#line {line} "{source}"\n{code}\n#line RESET\n')
    out.append("\nnamespace {\n\n")
    act_start, act_list = [0], []
    goto_start, goto_list = [0], []
    for entries in actions:
        act_list += entries
        act_start.append(len(act_list))
    for entries in gotos:
        goto_list += entries
        goto_start.append(len(goto_list))
    out.append(c_array('int', f"{prefix}_yyd", yyd))
    out.append(c_array('int', f"{prefix}_yyactstart", act_start))
    out.append(c_pair_array('TParserAction', f"{prefix}_yya", act_list))
    out.append(c_array('int', f"{prefix}_yygotostart", goto_start))
    out.append(c_pair_array('TParserAction', f"{prefix}_yyg", goto_list))
    rules = [(2, -1)]
    nonterminal_index = {name: -2 - i for i, name in enumerate(g.nonterminals)}
    for rule in g.rules:
        rules.append((len(rule.rhs), nonterminal_index[rule.lhs]))
    out.append(c_pair_array('TParserRule', f"{prefix}_yyr", rules))
    names = g.named_tokens or ['']
    out.append(f"const char *const {prefix}_yytoknames[] = {{\n")
    out += [f"    {c_string(n)},\n" for n in names]
    out.append("};\n")
    out.append(f"const char *const {prefix}_yynontermnames[] = {{\n")
    out += [f"    {c_string(g.display(n))},\n" for n in ['$accept'] + g.nonterminals]
    out.append("};\n\n")
    out.append(f"const TParserTables {prefix}_yytables = {{\n"
               f"    {len(yyd)}, {len(rules)},\n"
               f"    {prefix}_yyd,\n"
               f"    {prefix}_yyactstart, {prefix}_yya,\n"
               f"    {prefix}_yygotostart, {prefix}_yyg,\n"
               f"    {prefix}_yyr,\n"
               f"    {prefix}_yytoknames, {len(g.named_tokens)},\n"
               f"    {prefix}_yynontermnames, {len(g.nonterminals) + 1},\n"
               f"}};\n\n}}  // namespace\n\n")

    cls = g.class_name
    out.append(f"const TParserTables &{cls}::yytables() const\n{{\n    return {prefix}_yytables;\n}}\n\n")
    out.append(f"void {cls}::yyaction(int yyruleno)\n{{\n    switch (yyruleno) {{\n")
    for rule in g.rules:
        if rule.action is not None:
            code, line = rule.action
            body = translate_action(g, rule, code, line)
            out.append(f"    case {rule.number}:\n#line {line} \"{source}\"\n        {body}\n"
                       f"#line RESET\n        break;\n")
        elif rule.rhs:
            # Without an action a rule takes the value of its first symbol.
            out.append(f"    case {rule.number}:\n        yyval = "
                       f"{'yyv[yysp]' if len(rule.rhs) == 1 else f'yyv[yysp - {len(rule.rhs) - 1}]'};\n"
                       f"        break;\n")
    out.append("    default:\n        break;\n    }\n}\n")
    if g.tail_code and g.tail_code[1].strip():
        out.append(f'\n#line {g.tail_code[0]} "{source}"\n{g.tail_code[1].rstrip()}\n#line RESET\n')

    write_if_changed(output, resolve_line_resets(''.join(out), out_path))


def main(argv):
    parser = argparse.ArgumentParser(description="Builds parser tables from a grammar file.")
    parser.add_argument('grammar')
    parser.add_argument('-o', '--output', required=True)
    parser.add_argument('--tokens', required=True)
    parser.add_argument('--bison', default='bison')
    args = parser.parse_args(argv)
    try:
        g = Grammar(args.grammar)
        base = os.path.splitext(args.output)[0]
        xml_path = run_bison(g, args.bison, base)
        yyd, actions, gotos = build_tables(g, xml_path)
        generate(g, yyd, actions, gotos, args.output, args.tokens)
    except GenError as e:
        print(e, file=sys.stderr)
        return 1
    except (OSError, ET.ParseError) as e:
        print(f"{args.grammar}: error: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
