#!/usr/bin/env python3
"""Writes a generated PHP project for the code-insight benchmark.

The project is written in the PHP 5 style that the IDE's full grammar reads
(classes, interfaces, includes, doc comments; no namespaces or closures), so
that every file parses without a syntax error. It is shaped like a real
application: modules of classes that extend classes of other files and
include them with require_once, fields typed by the objects assigned to
them, methods documented with @param and @return, static factories, plain
functions, defines and globals, and page scripts that use the classes.
The output depends only on the arguments (a fixed random seed).

Usage: make_php_project.py FOLDER [FILES]   (1200 files by default)
"""

import os
import random
import sys


def words(rng, n):
    pool = ["order", "item", "user", "cart", "price", "stock", "report", "mail", "queue", "cache",
            "token", "grid", "panel", "field", "value", "store", "event", "log", "rule", "page",
            "form", "table", "record", "filter", "sort", "view", "model", "entry", "batch", "node"]
    return [rng.choice(pool) for _ in range(n)]


def camel(parts):
    return parts[0] + ''.join(p.title() for p in parts[1:])


class Klass:
    def __init__(self, index, module, name, parent):
        self.index = index
        self.module = module
        self.name = name
        self.parent = parent
        self.path = f"lib/{module}/{name}.php"
        self.fields = []   # (visibility, static, name, type or None)
        self.methods = []  # (visibility, static, name, params, return class or None)


def plan(rng, count):
    modules = [f"module{m:02d}" for m in range(max(1, count // 40))]
    classes = []
    for i in range(count):
        module = modules[i % len(modules)]
        name = ''.join(w.title() for w in words(rng, 2)) + f"{i:04d}"
        # Roughly one class in four starts a hierarchy; the others extend a
        # class written earlier, which keeps the chains a few levels deep.
        parent = None
        if classes and rng.random() > 0.25:
            parent = rng.choice(classes[-60:])
        classes.append(Klass(i, module, name, parent))
    for k in classes:
        for f in range(rng.randint(4, 10)):
            vis = rng.choice(["public", "public", "protected", "private"])
            typed = rng.choice(classes[max(0, k.index - 80):k.index + 1]) if rng.random() < 0.5 else None
            k.fields.append((vis, rng.random() < 0.1, camel(words(rng, 2)) + str(f), typed))
        for m in range(rng.randint(5, 14)):
            vis = rng.choice(["public", "public", "public", "protected", "private"])
            params = [f"${w}{p}" for p, w in enumerate(words(rng, rng.randint(0, 4)))]
            ret = rng.choice(classes[max(0, k.index - 80):k.index + 1]) if rng.random() < 0.6 else None
            k.methods.append((vis, rng.random() < 0.1, camel(["get"] + words(rng, 2)) + str(m), params, ret))
    return classes


def relative(from_path, to_path):
    return os.path.relpath(to_path, os.path.dirname(from_path))


def class_file(rng, k, classes):
    uses = {k.parent} if k.parent else set()
    uses |= {t for _, _, _, t in k.fields if t}
    uses |= {r for _, _, _, _, r in k.methods if r}
    uses.discard(k)
    out = ["<?php"]
    for u in sorted(uses, key=lambda c: c.index):
        out.append(f"require_once '{relative(k.path, u.path)}';")
    out.append(f"define('{k.name.upper()}_VERSION', {k.index});")
    out.append("")
    out.append("/**")
    out.append(f" * The {k.name} part of {k.module}.")
    out.append(" */")
    extends = f" extends {k.parent.name}" if k.parent else ""
    out.append(f"class {k.name}{extends} {{")
    for vis, static, name, typed in k.fields:
        if typed:
            out.append("    /**")
            out.append(f"     * @var {typed.name}")
            out.append("     */")
        out.append(f"    {vis}{' static' if static else ''} ${name};")
    out.append("    const LIMIT = 10;")
    out.append("")
    out.append("    function __construct() {")
    for vis, static, name, typed in k.fields:
        if typed and not static:
            out.append(f"        $this->{name} = new {typed.name}();")
    out.append("    }")
    for vis, static, name, params, ret in k.methods:
        out.append("")
        out.append("    /**")
        out.append(f"     * {' '.join(words(rng, 6)).capitalize()}.")
        for p in params:
            out.append(f"     * @param mixed {p}")
        if ret:
            out.append(f"     * @return {ret.name}")
        out.append("     */")
        out.append(f"    {vis}{' static' if static else ''} function {name}({', '.join(params)}) {{")
        if static:
            target = ret or k
            out.append(f"        $result = new {target.name}();")
        else:
            object_fields = [f for f in k.fields if f[3] and not f[1]]
            out.append("        $count = 0;")
            if object_fields:
                vis2, _, field, typed = rng.choice(object_fields)
                if typed.methods:
                    callee = rng.choice([m for m in typed.methods if not m[1]] or typed.methods)
                    args = ', '.join(str(n) for n in range(len(callee[3])))
                    out.append(f"        $value = $this->{field}->{callee[2]}({args});")
            if k.parent and k.parent.methods:
                inherited = rng.choice(k.parent.methods)
                args = ', '.join('null' for _ in inherited[3])
                call = f"parent::{inherited[2]}" if not inherited[1] else f"{k.parent.name}::{inherited[2]}"
                out.append(f"        $base = {call}({args});")
            other = rng.choice(classes[max(0, k.index - 80):k.index + 1])
            out.append(f"        $helper = new {other.name}();")
            if other.methods:
                m = rng.choice(other.methods)
                args = ', '.join('$count' for _ in m[3])
                out.append(f"        $count = $count + count($helper->{m[2]}({args}));")
            out.append(f"        $text = strtolower('{name}') . str_repeat('-', $count);")
            if ret:
                out.append(f"        $result = new {ret.name}();")
            else:
                out.append("        $result = $text;")
        out.append("        return $result;")
        out.append("    }")
    out.append("}")
    out.append("")
    fname = f"{k.name[0].lower()}{k.name[1:]}_helper"
    out.append(f"function {fname}($input, $limit = 10) {{")
    out.append(f"    $object = new {k.name}();")
    out.append("    $GLOBALS['last'] = $object;")
    out.append("    return $object;")
    out.append("}")
    out.append("")
    return '\n'.join(out) + '\n'


def page_file(rng, index, classes):
    path = f"pages/page{index:04d}.php"
    used = rng.sample(classes, min(len(classes), 6))
    out = ["<?php"]
    for u in used:
        out.append(f"require_once '{relative(path, u.path)}';")
    out.append("")
    out.append("$counter = 0;")
    out.append("$settings = array('title' => 'Page', 'rows' => 20);")
    for n, u in enumerate(used):
        out.append(f"$object{n} = new {u.name}();")
        plain = [m for m in u.methods if m[0] == "public" and not m[1]]
        if plain:
            m = rng.choice(plain)
            args = ', '.join('$counter' for _ in m[3])
            out.append(f"$result{n} = $object{n}->{m[2]}({args});")
            if m[4] and m[4].methods:
                m2 = rng.choice(m[4].methods)
                args2 = ', '.join("'x'" for _ in m2[3])
                out.append(f"$object{n}->{m[2]}({args})->{m2[2]}({args2});")
        statics = [m for m in u.methods if m[1] and m[0] == "public"]
        if statics:
            out.append(f"$made{n} = {u.name}::{statics[0][2]}({', '.join('1' for _ in statics[0][3])});")
    out.append("")
    out.append("function render_page($title) {")
    out.append("    global $counter, $settings;")
    out.append("    $counter++;")
    out.append("    echo htmlspecialchars($title) . ' ' . $settings['rows'];")
    out.append("}")
    out.append("render_page('Page');")
    return path, '\n'.join(out) + '\n'


def main(argv):
    if len(argv) < 1:
        print(__doc__, file=sys.stderr)
        return 2
    root = argv[0]
    total = int(argv[1]) if len(argv) > 1 else 1200
    rng = random.Random(20)
    class_count = total * 5 // 6
    classes = plan(rng, class_count)
    files = {}
    for k in classes:
        files[k.path] = class_file(rng, k, classes)
    for i in range(total - class_count):
        path, text = page_file(rng, i, classes)
        files[path] = text
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, 'w', encoding='utf-8', newline='\n') as f:
            f.write(text)
    print(f"{len(files)} files written below {root}")
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
