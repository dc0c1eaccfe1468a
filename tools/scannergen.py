#!/usr/bin/env python3
"""Scanner generator.

Compiles a rule file (regular expressions with start conditions and C++
actions) into a C++ fragment holding the automaton tables, the yylex of the
scanner class and its action routine. The fragment is included by the .cpp
that defines the scanner class; the run time that walks the tables is
TLexerParserBase (language/dlib.h). The notation and the table form are
described in language/README.md.

Usage: scannergen.py RULEFILE -o OUTPUT.inc [--class NAME] [-D NAME]...

One rule file can serve several scanners: --class replaces the file's
%class, and -D NAME switches on the lines between "%ifdef NAME" (or
"%ifndef NAME") and the matching "%else"/"%endif". Conditional lines may
stand anywhere in the file; lines left out keep their line numbers.
"""

import argparse
import os
import re
import sys

# The build runs the generators from the source tree: no bytecode cache there.
sys.dont_write_bytecode = True
from genutil import (GenError, c_array, c_pair_array, cpp_block_end, resolve_line_resets,
                     write_if_changed)

FOLDED_AWAY = sum(1 << c for c in range(ord('A'), ord('Z') + 1))
UNIVERSE = ((1 << 256) - 1) & ~FOLDED_AWAY  # char 0 is a character like any other


def fold(mask):
    """Maps upper-case ASCII letters onto their lower-case twins."""
    upper = mask & FOLDED_AWAY
    return (mask & ~FOLDED_AWAY) | (upper << 32)


def lowest(mask):
    return (mask & -mask).bit_length() - 1


# --------------------------------------------------------------------------
# Regular expressions


class Regex:
    """Recursive-descent parser of one pattern.

    Nodes: ('set', mask) ('eps',) ('cat', [nodes]) ('alt', [nodes])
    ('star', n) ('plus', n) ('opt', n).
    """

    SPECIAL = set('.[]()|*+?{}"\\/^$')

    def __init__(self, text, definitions, path, line, stack=()):
        self.text = text
        self.i = 0
        self.defs = definitions
        self.path = path
        self.line = line
        self.stack = stack

    def fail(self, message):
        raise GenError(self.path, self.line, f"{message} in pattern {self.text!r}")

    def peek(self):
        return self.text[self.i] if self.i < len(self.text) else None

    def parse(self):
        node = self.alt()
        if self.i != len(self.text):
            self.fail(f"unexpected {self.text[self.i]!r}")
        return node

    def alt(self):
        items = [self.cat()]
        while self.peek() == '|':
            self.i += 1
            items.append(self.cat())
        return items[0] if len(items) == 1 else ('alt', items)

    def cat(self):
        items = []
        while self.peek() is not None and self.peek() not in '|)':
            items.append(self.repeat())
        if not items:
            return ('eps',)
        return items[0] if len(items) == 1 else ('cat', items)

    def repeat(self):
        node = self.atom()
        while True:
            c = self.peek()
            if c == '*':
                self.i += 1
                node = ('star', node)
            elif c == '+':
                self.i += 1
                node = ('plus', node)
            elif c == '?':
                self.i += 1
                node = ('opt', node)
            elif c == '{' and re.match(r'\{\d', self.text[self.i:]):
                m = re.match(r'\{(\d+)(,(\d*))?\}', self.text[self.i:])
                if not m:
                    self.fail("bad repetition")
                self.i += m.end()
                low = int(m.group(1))
                if m.group(2) is None:
                    high = low
                elif m.group(3) == '':
                    high = None
                else:
                    high = int(m.group(3))
                if high is not None and high < low:
                    self.fail("repetition with its maximum below its minimum")
                items = [node] * low
                if high is None:
                    items.append(('star', node))
                else:
                    items += [('opt', node)] * (high - low)
                node = ('cat', items) if items else ('eps',)
            else:
                return node

    def escape(self):
        """Reads the character after a backslash; returns its code."""
        c = self.peek()
        if c is None:
            self.fail("backslash at the end")
        simple = {'n': 10, 't': 9, 'r': 13, 'f': 12, 'v': 11, 'a': 7, 'b': 8}
        if c in simple:
            self.i += 1
            return simple[c]
        if c == 'x':
            m = re.match(r'x([0-9a-fA-F]{1,2})', self.text[self.i:])
            if not m:
                self.fail("bad \\x escape")
            self.i += m.end()
            return int(m.group(1), 16)
        if c in '01234567':
            m = re.match(r'[0-7]{1,3}', self.text[self.i:])
            self.i += m.end()
            value = int(m.group(0), 8)
            if value > 255:
                self.fail("octal escape above 255")
            return value
        self.i += 1
        return self.code(c)

    def code(self, c):
        value = ord(c)
        if value > 255:
            self.fail(f"character {c!r} above 255 (the automaton reads such characters as '_')")
        return value

    def char_set(self, mask, negated=False):
        mask = fold(mask)
        if negated:
            mask = ~mask & ((1 << 256) - 1)
        return ('set', mask & UNIVERSE)

    def atom(self):
        c = self.peek()
        if c is None:
            self.fail("pattern ends too early")
        if c == '(':
            self.i += 1
            node = self.alt()
            if self.peek() != ')':
                self.fail("missing ')'")
            self.i += 1
            return node
        if c == '.':
            self.i += 1
            return self.char_set(1 << 10, negated=True)
        if c == '"':
            self.i += 1
            items = []
            while True:
                d = self.peek()
                if d is None:
                    self.fail("unterminated string")
                self.i += 1
                if d == '"':
                    break
                value = self.escape() if d == '\\' else self.code(d)
                items.append(self.char_set(1 << value))
            if not items:
                return ('eps',)
            return items[0] if len(items) == 1 else ('cat', items)
        if c == '[':
            return self.bracket()
        if c == '{':
            m = re.match(r'\{([A-Za-z_][A-Za-z0-9_]*)\}', self.text[self.i:])
            if not m:
                self.fail("bad '{'")
            self.i += m.end()
            name = m.group(1)
            if name not in self.defs:
                self.fail(f"undefined name {{{name}}}")
            if name in self.stack:
                self.fail(f"name {{{name}}} refers to itself")
            text, line = self.defs[name]
            return Regex(text, self.defs, self.path, line, self.stack + (name,)).parse()
        if c == '\\':
            self.i += 1
            return self.char_set(1 << self.escape())
        if c in '*+?|)]}/^$':
            self.fail(f"unexpected {c!r}")
        self.i += 1
        return self.char_set(1 << self.code(c))

    def bracket(self):
        self.i += 1
        negated = False
        if self.peek() == '^':
            negated = True
            self.i += 1
        mask = 0
        first = True
        while True:
            c = self.peek()
            if c is None:
                self.fail("unterminated '['")
            if c == ']' and not first:
                self.i += 1
                break
            first = False
            self.i += 1
            low = self.escape() if c == '\\' else self.code(c)
            if self.peek() == '-' and self.i + 1 < len(self.text) and self.text[self.i + 1] != ']':
                self.i += 1
                d = self.peek()
                self.i += 1
                high = self.escape() if d == '\\' else self.code(d)
                if high < low:
                    self.fail("reversed range")
                for v in range(low, high + 1):
                    mask |= 1 << v
            else:
                mask |= 1 << low
        return self.char_set(mask, negated)


def top_level(text):
    """Indexes of the characters of a pattern that stand outside quoted
    strings and bracket classes and are not escaped."""
    result = []
    i = 0
    n = len(text)
    while i < n:
        c = text[i]
        if c == '\\':
            i += 2
            continue
        if c == '"':
            i += 1
            while i < n and text[i] != '"':
                i += 2 if text[i] == '\\' else 1
            i += 1
            continue
        if c == '[':
            i += 1
            if i < n and text[i] == '^':
                i += 1
            if i < n and text[i] == ']':
                i += 1
            while i < n and text[i] != ']':
                i += 2 if text[i] == '\\' else 1
            i += 1
            continue
        result.append(i)
        i += 1
    return result


def split_top_level(text, path, line):
    """Finds the leading '^', a top-level '/' and a trailing '$'."""
    line_start = text.startswith('^')
    if line_start:
        text = text[1:]
    plain = top_level(text)
    slashes = [i for i in plain if text[i] == '/']
    if len(slashes) > 1:
        raise GenError(path, line, "a pattern can have one '/' only")
    end_of_line = bool(text) and text.endswith('$') and (len(text) - 1) in plain
    if end_of_line:
        text = text[:-1]
    if slashes:
        head, tail = text[:slashes[0]], text[slashes[0] + 1:]
    else:
        head, tail = text, None
    if end_of_line:
        tail = (tail or '') + '\\n'
    return line_start, head, tail


# --------------------------------------------------------------------------
# Rule file


class Rule:
    def __init__(self, number, line, conditions, line_start, head, tail, action, action_line):
        self.number = number
        self.line = line
        self.conditions = conditions  # list of names, ['*'] or None
        self.line_start = line_start
        self.head = head
        self.tail = tail
        self.action = action  # code text, '|' or ''
        self.action_line = action_line


def select_lines(text, defines, path):
    """Blanks the lines that %ifdef/%ifndef/%else/%endif leave out."""
    out = []
    stack = []  # (active before, condition taken, in else)
    active = True
    for number, raw in enumerate(text.split('\n'), start=1):
        words = raw.split()
        directive = words[0] if words else ''
        if directive in ('%ifdef', '%ifndef'):
            if len(words) != 2 or not re.fullmatch(r'[A-Za-z_]\w*', words[1]):
                raise GenError(path, number, f"{directive} takes one name")
            taken = (words[1] in defines) == (directive == '%ifdef')
            stack.append((active, taken, False, number))
            active = active and taken
            out.append('')
            continue
        if directive == '%else':
            if not stack or stack[-1][2]:
                raise GenError(path, number, "%else without %ifdef")
            outer, taken, _, start = stack[-1]
            stack[-1] = (outer, taken, True, start)
            active = outer and not taken
            out.append('')
            continue
        if directive == '%endif':
            if not stack:
                raise GenError(path, number, "%endif without %ifdef")
            active = stack.pop()[0]
            out.append('')
            continue
        out.append(raw if active else '')
    if stack:
        raise GenError(path, stack[-1][3], "%ifdef without %endif")
    return '\n'.join(out)


class RuleFile:
    def __init__(self, path, class_name=None, defines=()):
        self.path = path
        self.class_override = class_name
        self.class_name = None
        self.prefix = None
        self.conditions = [('INITIAL', True)]  # name, inclusive
        self.skip = []
        self.code = []  # (line, text)
        self.definitions = {}
        self.rules = []
        self.tail_code = None  # (line, text)
        with open(path, encoding='utf-8') as f:
            self.text = select_lines(f.read(), set(defines), path)
        self.parse()
        if class_name:
            self.class_name = class_name

    def fail(self, line, message):
        raise GenError(self.path, line, message)

    def parse(self):
        lines = self.text.split('\n')
        i = 0
        while i < len(lines):
            raw = lines[i]
            lineno = i + 1
            stripped = raw.strip()
            i += 1
            if stripped == '%%':
                break
            if not stripped or stripped.startswith('//'):
                continue
            if stripped == '%{':
                start = i
                while i < len(lines) and lines[i].strip() != '%}':
                    i += 1
                if i >= len(lines):
                    self.fail(lineno, "'%{' without '%}'")
                self.code.append((start + 1, '\n'.join(lines[start:i])))
                i += 1
                continue
            if stripped.startswith('%'):
                words = stripped.split()
                directive, args = words[0], words[1:]
                if directive == '%class':
                    if len(args) != 1:
                        self.fail(lineno, "%class takes one name")
                    self.class_name = args[0]
                elif directive == '%prefix':
                    if len(args) != 1 or not re.fullmatch(r'[A-Za-z_]\w*', args[0]):
                        self.fail(lineno, "%prefix takes one identifier")
                    self.prefix = args[0]
                elif directive in ('%x', '%s'):
                    for name in args:
                        if not re.fullmatch(r'[A-Za-z_]\w*', name):
                            self.fail(lineno, f"bad condition name {name!r}")
                        if any(name == n for n, _ in self.conditions):
                            self.fail(lineno, f"condition {name} declared twice")
                        self.conditions.append((name, directive == '%s'))
                elif directive == '%skip':
                    self.skip += args
                else:
                    self.fail(lineno, f"unknown directive {directive}")
                continue
            m = re.match(r'([A-Za-z_]\w*)\s+(\S.*)$', stripped)
            if not m:
                self.fail(lineno, "expected a definition: NAME pattern")
            if m.group(1) in self.definitions:
                self.fail(lineno, f"{m.group(1)} defined twice")
            self.definitions[m.group(1)] = (m.group(2).strip(), lineno)
        else:
            self.fail(len(lines), "missing '%%' before the rules")
        if not self.class_name and not self.class_override:
            self.fail(1, "missing %class")
        self.parse_rules(lines, i)

    def parse_rules(self, lines, first):
        body = '\n'.join(lines[first:])
        pos = 0
        line = first + 1
        n = len(body)
        condition_names = {name for name, _ in self.conditions}

        while pos < n:
            # Blank lines, comment lines and the end of the section.
            if body[pos] in ' \t\r':
                pos += 1
                continue
            if body[pos] == '\n':
                pos += 1
                line += 1
                continue
            end = body.find('\n', pos)
            if end < 0:
                end = n
            current = body[pos:end].strip()
            if current.startswith('//'):
                pos = end
                continue
            if current == '%%':
                rest = body[end + 1:] if end < n else ''
                self.tail_code = (line + 1, rest)
                break
            rule_line = line
            conditions = None
            if body[pos] == '<':
                close = body.find('>', pos)
                if close < 0 or close > end:
                    self.fail(line, "unterminated '<'")
                names = [s.strip() for s in body[pos + 1:close].split(',')]
                if names == ['*']:
                    conditions = ['*']
                else:
                    for name in names:
                        if name not in condition_names:
                            self.fail(line, f"undeclared condition {name!r}")
                    conditions = names
                pos = close + 1
            # The pattern runs to the first blank outside quotes and classes.
            start = pos
            in_quote = False
            in_bracket = False
            bracket_start = -1
            while pos < end:
                c = body[pos]
                if c == '\\':
                    pos += 2
                    continue
                if in_quote:
                    in_quote = c != '"'
                elif in_bracket:
                    if c == ']' and pos > bracket_start:
                        in_bracket = False
                elif c == '"':
                    in_quote = True
                elif c == '[':
                    in_bracket = True
                    bracket_start = pos + 1
                    if body[pos + 1:pos + 2] == '^':
                        bracket_start += 1
                elif c in ' \t\r':
                    break
                pos += 1
            pattern = body[start:pos]
            if not pattern:
                self.fail(line, "missing pattern")
            if in_quote or in_bracket:
                self.fail(line, "unterminated string or class in pattern")
            while pos < end and body[pos] in ' \t\r':
                pos += 1
            action_line = line
            if pos >= end:
                action = ''
            elif body[pos] == '{':
                close = cpp_block_end(body, pos, self.path, line) - 1
                action = body[pos:close + 1]
                line += body.count('\n', pos, close)
                pos = close + 1
                rest_end = body.find('\n', pos)
                if rest_end < 0:
                    rest_end = n
                rest = body[pos:rest_end].strip()
                if rest and not rest.startswith('//'):
                    self.fail(line, "text after the action's closing brace")
                end = rest_end
            else:
                action = body[pos:end].strip()
                if action.startswith('//'):
                    action = ''
            pos = end
            line_start, head, tail = split_top_level(pattern, self.path, rule_line)
            self.rules.append(Rule(len(self.rules) + 1, rule_line, conditions, line_start,
                                   head, tail, action, action_line))
        if self.rules and self.rules[-1].action == '|':
            self.fail(self.rules[-1].line, "the last rule cannot share the next rule's action")


# --------------------------------------------------------------------------
# Automaton


class Positions:
    """Positions of the rule patterns and their follow sets."""

    def __init__(self):
        self.kind = []  # 'char', 'mark', 'end'
        self.data = []  # mask or rule number
        self.follow = []

    def leaf(self, kind, data):
        self.kind.append(kind)
        self.data.append(data)
        self.follow.append(set())
        return len(self.kind) - 1

    def visit(self, node):
        """Returns (nullable, firstpos, lastpos)."""
        tag = node[0]
        if tag == 'set':
            p = self.leaf('char', node[1])
            return False, {p}, {p}
        if tag in ('mark', 'end'):
            # Markers read no character: nullable leaves that a state holds
            # when the pattern has got that far.
            p = self.leaf(tag, node[1])
            return True, {p}, {p}
        if tag == 'eps':
            return True, set(), set()
        if tag == 'cat':
            nullable, first, last = True, set(), set()
            for item in node[1]:
                n2, f2, l2 = self.visit(item)
                for p in last:
                    self.follow[p] |= f2
                first = first | f2 if nullable else first
                last = l2 | last if n2 else l2
                nullable = nullable and n2
            return nullable, first, last
        if tag == 'alt':
            nullable, first, last = False, set(), set()
            for item in node[1]:
                n2, f2, l2 = self.visit(item)
                nullable = nullable or n2
                first |= f2
                last |= l2
            return nullable, first, last
        if tag in ('star', 'plus'):
            n2, f2, l2 = self.visit(node[1])
            for p in l2:
                self.follow[p] |= f2
            return (True if tag == 'star' else n2), f2, l2
        if tag == 'opt':
            n2, f2, l2 = self.visit(node[1])
            return True, f2, l2
        raise AssertionError(tag)


def nullable(node):
    tag = node[0]
    if tag == 'set':
        return False
    if tag == 'eps':
        return True
    if tag == 'cat':
        return all(nullable(x) for x in node[1])
    if tag == 'alt':
        return any(nullable(x) for x in node[1])
    if tag in ('star', 'opt'):
        return True
    if tag == 'plus':
        return nullable(node[1])
    raise AssertionError(tag)


def build_automaton(rf):
    positions = Positions()
    firsts = {}
    trailing = set()
    for rule in rf.rules:
        head = Regex(rule.head, rf.definitions, rf.path, rule.line).parse()
        if nullable(head):
            raise GenError(rf.path, rule.line, "the pattern matches the empty text")
        if rule.tail is not None:
            tail = Regex(rule.tail, rf.definitions, rf.path, rule.line).parse()
            tree = ('cat', [head, ('mark', rule.number), tail, ('end', rule.number)])
            trailing.add(rule.number)
        else:
            tree = ('cat', [head, ('end', rule.number)])
        _, first, _ = positions.visit(tree)
        firsts[rule.number] = first

    # Entry states: condition c (number 2c) has states 2c and 2c + 1 (at the
    # start of a line). Condition 0 has no rules.
    names = [name for name, _ in rf.conditions]
    inclusive = {name for name, inc in rf.conditions if inc}
    entries = [frozenset(), frozenset()]
    for name in names:
        for at_line_start in (False, True):
            s = set()
            for rule in rf.rules:
                if rule.conditions is None:
                    active = name in inclusive
                elif rule.conditions == ['*']:
                    active = True
                else:
                    active = name in rule.conditions
                if not active or (rule.line_start and not at_line_start):
                    continue
                s |= firsts[rule.number]
            entries.append(frozenset(s))

    # Character classes: the coarsest partition of the alphabet that every
    # character position respects.
    char_positions = [p for p, k in enumerate(positions.kind) if k == 'char']
    masks = sorted({positions.data[p] for p in char_positions})
    signature = {}
    for c in range(256):
        if not (UNIVERSE >> c) & 1:
            continue
        key = tuple(i for i, m in enumerate(masks) if (m >> c) & 1)
        signature.setdefault(key, 0)
        signature[key] |= 1 << c
    classes = sorted(signature.values(), key=lowest)
    classes_of = {}
    for p in char_positions:
        m = positions.data[p]
        classes_of[p] = [i for i, cm in enumerate(classes) if cm & m]

    # Subset construction.
    states = list(entries)
    index = {}
    for i, s in enumerate(states):
        index.setdefault(s, i)
    transitions = []
    k = 0
    while k < len(states):
        s = states[k]
        moves = {}
        for p in s:
            if positions.kind[p] != 'char':
                continue
            follow = positions.follow[p]
            for c in classes_of[p]:
                moves.setdefault(c, set()).update(follow)
        row = [-1] * len(classes)
        for c in sorted(moves):
            target = frozenset(moves[c])
            if target not in index:
                index[target] = len(states)
                states.append(target)
            row[c] = index[target]
        transitions.append(row)
        k += 1

    def accepting(s):
        marks, matches = set(), set()
        for p in s:
            kind = positions.kind[p]
            if kind == 'end':
                matches.add(positions.data[p])
                if positions.data[p] not in trailing:
                    marks.add(positions.data[p])
            elif kind == 'mark':
                marks.add(positions.data[p])
        return tuple(sorted(marks)), tuple(sorted(matches))

    info = [accepting(s) for s in states]
    return minimise(len(entries), info, transitions, classes)


def minimise(entry_count, info, transitions, classes):
    """Merges equivalent states; entry states keep their numbers."""
    count = len(info)
    keys = {}
    block = []
    for s in range(count):
        key = ('entry', s) if s < entry_count else ('state', info[s])
        block.append(keys.setdefault(key, len(keys)))
    while True:
        keys = {}
        new_block = []
        for s in range(count):
            key = (block[s], tuple(block[t] if t >= 0 else -1 for t in transitions[s]))
            new_block.append(keys.setdefault(key, len(keys)))
        if len(keys) == len(set(block)):
            block = new_block
            break
        block = new_block

    # Number the blocks: entry states first, the rest in breadth-first
    # order of their first appearance.
    number = {}
    representative = []
    queue = []
    for s in range(entry_count):
        number[block[s]] = s
        representative.append(s)
        queue.append(s)
    head = 0
    while head < len(queue):
        s = queue[head]
        head += 1
        for t in transitions[s]:
            if t >= 0 and block[t] not in number:
                number[block[t]] = len(representative)
                representative.append(t)
                queue.append(t)

    result = []
    for s in representative:
        grouped = {}
        for c, t in enumerate(transitions[s]):
            if t >= 0:
                target = number[block[t]]
                grouped[target] = grouped.get(target, 0) | classes[c]
        moves = sorted(((mask, target) for target, mask in grouped.items()),
                       key=lambda mt: lowest(mt[0]))
        marks, matches = info[s]
        result.append((marks, matches, moves))
    return result


# --------------------------------------------------------------------------
# Output


def line_directive(line, path):
    return f'#line {line} "{path}"\n'


def generate(rf, output):
    automaton = build_automaton(rf)
    prefix = rf.prefix or re.sub(r'\W', '_', os.path.splitext(os.path.basename(output))[0])
    source = os.path.abspath(rf.path).replace('\\', '/')
    out_path = os.path.abspath(output).replace('\\', '/')
    out = []
    out.append(f"// Generated from {os.path.basename(rf.path)} by the scanner generator. Do not edit.\n")
    out.append(f"// {len(rf.rules)} rules, {len(automaton)} states.\n\n")
    for line, code in rf.code:
        out.append(line_directive(line, source))
        out.append(code + '\n')
        out.append('#line RESET\n')
    names = ',\n'.join(f"    {name} = {2 * (i + 1)}" for i, (name, _) in enumerate(rf.conditions))
    out.append(f"\nnamespace {prefix}_conditions {{\nenum : int {{\n{names}\n}};\n}}\n")
    out.append(f"using namespace {prefix}_conditions;\n\n")
    out.append(f"namespace {prefix}_info {{\n"
               f"constexpr int yyrulecount = {len(rf.rules)};\n"
               f"constexpr int yystatecount = {len(automaton)};\n"
               f"constexpr int yyconditioncount = {len(rf.conditions)};\n}}\n\n")

    charsets = {}
    marks, matches, trans = [], [], []
    mark_start, match_start, trans_start = [0], [0], [0]
    for state_marks, state_matches, moves in automaton:
        marks += state_marks
        matches += state_matches
        for mask, target in moves:
            cs = charsets.setdefault(mask, len(charsets))
            trans.append((cs, target))
        mark_start.append(len(marks))
        match_start.append(len(matches))
        trans_start.append(len(trans))

    out.append("namespace {\n\n")
    out.append(f"const TScannerCharSet {prefix}_yycharsets[] = {{\n")
    for mask in sorted(charsets, key=charsets.get):
        words = ', '.join(f"0x{(mask >> (32 * w)) & 0xffffffff:08x}u" for w in range(8))
        out.append(f"    {{{{{words}}}}},\n")
    if not charsets:
        out.append("    {{0, 0, 0, 0, 0, 0, 0, 0}},\n")
    out.append("};\n\n")
    out.append(c_array('int', f'{prefix}_yymarkstart', mark_start))
    out.append(c_array('int', f'{prefix}_yymarks', marks))
    out.append(c_array('int', f'{prefix}_yymatchstart', match_start))
    out.append(c_array('int', f'{prefix}_yymatches', matches))
    out.append(c_array('int', f'{prefix}_yytransstart', trans_start))
    out.append(c_pair_array('TScannerTransition', f'{prefix}_yytrans', trans) + '\n')
    skip_values = rf.skip or ['0']
    out.append(f"const int {prefix}_yyskip[] = {{{', '.join(skip_values)}}};\n\n")
    out.append(f"const TScannerTables {prefix}_yytables = {{\n"
               f"    {len(automaton)},\n"
               f"    {prefix}_yymarkstart, {prefix}_yymarks,\n"
               f"    {prefix}_yymatchstart, {prefix}_yymatches,\n"
               f"    {prefix}_yytransstart, {prefix}_yytrans,\n"
               f"    {prefix}_yycharsets,\n"
               f"    {prefix}_yyskip, {len(rf.skip)},\n"
               f"}};\n\n")
    out.append("}  // namespace\n\n")

    cls = rf.class_name
    out.append(f"int {cls}::yylex()\n{{\n    return yydrive({prefix}_yytables);\n}}\n\n")
    out.append(f"void {cls}::yyaction(int yyruleno)\n{{\n    switch (yyruleno) {{\n")
    for rule in rf.rules:
        out.append(f"    case {rule.number}:\n")
        if rule.action == '|':
            continue
        code = rule.action
        if code and not code.startswith('{'):
            code = '{ ' + code + ' }'
        if code:
            out.append(line_directive(rule.action_line, source))
            out.append('        ' + code + '\n')
            out.append('#line RESET\n')
        out.append("        break;\n")
    out.append("    default:\n        break;\n    }\n}\n")
    if rf.tail_code and rf.tail_code[1].strip():
        out.append('\n' + line_directive(rf.tail_code[0], source))
        out.append(rf.tail_code[1].rstrip('\n') + '\n')
        out.append('#line RESET\n')

    write_if_changed(output, resolve_line_resets(''.join(out), out_path))


def main(argv):
    parser = argparse.ArgumentParser(description="Builds scanner tables from a rule file.")
    parser.add_argument('rulefile')
    parser.add_argument('-o', '--output', required=True)
    parser.add_argument('--class', dest='class_name', help="the scanner class (replaces %%class)")
    parser.add_argument('-D', dest='defines', action='append', default=[],
                        help="switches on the %%ifdef NAME sections")
    args = parser.parse_args(argv)
    try:
        rf = RuleFile(args.rulefile, args.class_name, args.defines)
        generate(rf, args.output)
    except GenError as e:
        print(e, file=sys.stderr)
        return 1
    except OSError as e:
        print(f"{args.rulefile}: error: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
