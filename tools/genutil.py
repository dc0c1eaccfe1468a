"""What the scanner and parser generators share: their error, the scanning
of the C++ actions in their input files, the C++ arrays they write and the
way they write their output files."""

import os


class GenError(Exception):
    def __init__(self, path, line, message):
        super().__init__(f"{path}:{line}: error: {message}")


# --------------------------------------------------------------------------
# C++ text in the input files


def cpp_skip_end(text, i):
    """The index after the C++ string or character literal or comment that
    starts at text[i], or None where none starts there. A literal ends at
    its closing quote or at an unescaped line end; a line comment before
    its line end; an unclosed block comment gives -1."""
    c = text[i]
    n = len(text)
    if c in '"\'':
        j = i + 1
        while j < n and text[j] != c:
            if text[j] == '\\':
                j += 1
            elif text[j] == '\n':
                break
            j += 1
        return j + 1
    if text.startswith('//', i):
        j = text.find('\n', i)
        return n if j < 0 else j
    if text.startswith('/*', i):
        j = text.find('*/', i + 2)
        return -1 if j < 0 else j + 2
    return None


def cpp_block_end(text, i, path, line):
    """The index after the C++ block in braces that starts at text[i]."""
    depth = 0
    n = len(text)
    while i < n:
        end = cpp_skip_end(text, i)
        if end is not None:
            if end < 0:
                raise GenError(path, line, "unterminated comment in action")
            i = end
            continue
        c = text[i]
        if c == '{':
            depth += 1
        elif c == '}':
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1
    raise GenError(path, line, "unterminated action (missing '}')")


# --------------------------------------------------------------------------
# Output


def c_array(type_name, name, values, per_line=16):
    values = list(values) or [0]  # C++ has no arrays of length 0; never read
    body = '\n'.join('    ' + ', '.join(str(v) for v in values[i:i + per_line]) + ','
                     for i in range(0, len(values), per_line))
    return f"const {type_name} {name}[] = {{\n{body}\n}};\n"


def c_pair_array(type_name, name, pairs, per_line=8):
    pairs = list(pairs) or [(0, 0)]
    body = '\n'.join('    ' + ' '.join(f"{{{a}, {b}}}," for a, b in pairs[i:i + per_line])
                     for i in range(0, len(pairs), per_line))
    return f"const {type_name} {name}[] = {{\n{body}\n}};\n"


def resolve_line_resets(text, out_path):
    """Points the compiler back at the generated file after each block of
    the input file: every line '#line RESET' becomes a #line directive
    naming the output's own next line."""
    result = []
    for line in text.split('\n'):
        if line == '#line RESET':
            line = f'#line {len(result) + 2} "{out_path}"'
        result.append(line)
    return '\n'.join(result)


def write_if_changed(path, text):
    """Leaves a file that already holds the text untouched, so that what
    depends on it is not built again; otherwise replaces it whole."""
    try:
        with open(path, encoding='utf-8') as f:
            if f.read() == text:
                return
    except OSError:
        pass
    tmp = path + '.tmp'
    with open(tmp, 'w', encoding='utf-8', newline='\n') as f:
        f.write(text)
    os.replace(tmp, path)
