#!/usr/bin/env python3
"""Lists the C and C++ functions longer than a limit, so that none grows past
what a reader takes in at once.

    tools/long_functions.py [--max LINES] [--check] [DIR_OR_FILE...]

Prints "file:line: name: N lines" for each function longer than LINES
(default 150), longest first.  A function's length runs from the line of its
name to the line of its closing brace.  Without paths it reports src/karn/,
then the rest of src/ for information.  With --check the exit status is 1
when any is found in the paths (or in src/karn/ without paths); the test
suite runs it so on src/karn/ as LongFunctions.Karn.

The scan is a light one, not a compiler: it drops comments, string and
character literals and preprocessor lines, then treats a brace block at file,
namespace or class level whose head ends in a parameter list (with its
qualifiers, trailing return type or constructor initialisers) as a function.
Lambdas and nested blocks count as part of the function around them.
"""
import argparse
import os
import re
import sys

SOURCE_SUFFIXES = ('.c', '.cc', '.cpp', '.cxx', '.h', '.hh', '.hpp')


def strip_source(text):
    """Returns text with comments, literals and preprocessor lines blanked to
    spaces, newlines kept so that offsets map to the same lines."""
    out = []
    i, n = 0, len(text)
    line_start = True
    while i < n:
        c = text[i]
        if line_start and c == '#':
            # A directive runs to the end of the line, with its continuations.
            while i < n and text[i] != '\n':
                if text[i] == '\\' and i + 1 < n and text[i + 1] == '\n':
                    out.append(' \n')
                    i += 2
                    continue
                out.append(' ')
                i += 1
            continue
        if c == '/' and text.startswith('//', i):
            while i < n and text[i] != '\n':
                out.append(' ')
                i += 1
            continue
        if c == '/' and text.startswith('/*', i):
            end = text.find('*/', i + 2)
            end = n if end < 0 else end + 2
            out.append(re.sub(r'[^\n]', ' ', text[i:end]))
            i = end
            continue
        if c == 'R' and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == '_')):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if m:
                close = ')' + m.group(1) + '"'
                end = text.find(close, i + m.end())
                end = n if end < 0 else end + len(close)
                out.append(re.sub(r'[^\n]', ' ', text[i:end]))
                i = end
                continue
        if c in '"\'':
            # A digit separator (1'000) is not a character literal.
            if c == "'" and i > 0 and text[i - 1].isalnum() and i + 1 < n and text[i + 1].isalnum():
                out.append(' ')
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != '\n':
                j += 2 if text[j] == '\\' else 1
            j = min(j + 1, n)
            out.append(re.sub(r'[^\n]', ' ', text[i:j]))
            i = j
            continue
        out.append(c)
        if c == '\n':
            line_start = True
        elif not c.isspace():
            line_start = False
        i += 1
    return ''.join(out)


# The head of a block that is a function body: a parameter list, then
# qualifiers, a trailing return type or constructor initialisers.
QUALIFIERS = re.compile(
    r'\)\s*(?:(?:const|volatile|noexcept(?:\s*\([^()]*\))?|override|final|&&|&|throw\s*\([^()]*\))\s*)*'
    r'(?:->[^{};]*|:[^;]*)?$', re.S)
SCOPE_HEAD = re.compile(r'\b(namespace|class|struct|union|enum)\b|\bextern\s*$')
NAME_BEFORE_PAREN = re.compile(r'(operator\s*(?:\(\)|[^\s(]+)|~?[A-Za-z_]\w*(?:\s*::\s*~?[A-Za-z_]\w*)*)\s*$')
# A constructor's initialiser list up to a member initialised with braces.
BRACE_INITIALISER = re.compile(r'\)\s*:\s*(?:[^;]*[,:])?\s*[A-Za-z_][\w:]*\s*(?:<[^{};]*>)?\s*$', re.S)
KEYWORDS = {'if', 'for', 'while', 'switch', 'catch', 'return', 'sizeof', 'decltype', 'alignas',
            'static_assert', 'requires'}


def function_name(head):
    """(name, its offset in head) before the head's parameter list, or None
    when the head is not a function's."""
    # The parameter list is the first parenthesis outside any other whose
    # close is followed only by qualifiers; scan from the left.
    depth = 0
    for i, c in enumerate(head):
        if c == '(' and depth == 0:
            m = NAME_BEFORE_PAREN.search(head[:i])
            if m and m.group(1).split('::')[-1].strip() not in KEYWORDS:
                close = matching_paren(head, i)
                if close is not None and QUALIFIERS.match(head[close:]):
                    return re.sub(r'\s+', '', m.group(1)), m.start(1)
        if c in '([':
            depth += 1
        elif c in ')]':
            depth -= 1
    return None


def matching_paren(s, i):
    depth = 0
    for j in range(i, len(s)):
        if s[j] == '(':
            depth += 1
        elif s[j] == ')':
            depth -= 1
            if depth == 0:
                return j
    return None


def functions(path):
    """Yields (name, first line, last line) for each function in the file."""
    with open(path, encoding='utf-8', errors='replace') as f:
        text = strip_source(f.read())
    line_of = []
    line = 1
    for c in text:
        line_of.append(line)
        if c == '\n':
            line += 1
    # Stack of open blocks: 'scope' (file, namespace, class: functions may
    # open inside) or 'other' (initialisers, enum bodies); a function body is
    # followed to its end without the stack.
    stack = []
    head_start = 0
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if c == ';' or c == '}':
            if c == '}' and stack:
                stack.pop()
            head_start = i + 1
        elif c == '{':
            head = text[head_start:i]
            inside_scope = all(kind == 'scope' for kind in stack)
            if inside_scope and BRACE_INITIALISER.search(head):
                # A member's braced initialiser in a constructor's list.
                i = block_end(text, i) + 1
                continue
            found = function_name(head) if inside_scope else None
            if found:
                name, name_at = found
                end = block_end(text, i)
                # From the name's line, not that of a template head above it.
                yield name, line_of[head_start + name_at], line_of[end]
                i = end + 1
                head_start = i
                continue
            m = SCOPE_HEAD.search(head)
            is_scope = inside_scope and m and m.group(1) != 'enum' and '=' not in head
            stack.append('scope' if is_scope else 'other')
            head_start = i + 1
        i += 1


def block_end(text, i):
    depth = 0
    for j in range(i, len(text)):
        if text[j] == '{':
            depth += 1
        elif text[j] == '}':
            depth -= 1
            if depth == 0:
                return j
    return len(text) - 1


def source_files(paths):
    for p in paths:
        if os.path.isfile(p):
            yield p
            continue
        for root, dirs, files in os.walk(p):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.join(root, name)


def long_functions(paths, limit):
    """(length, path, line, name) of each function longer than limit, longest
    first."""
    found = []
    for path in source_files(paths):
        for name, first, last in functions(path):
            length = last - first + 1
            if length > limit:
                found.append((length, path, first, name))
    found.sort(key=lambda f: (-f[0], f[1], f[2]))
    return found


def print_found(found):
    for length, path, first, name in found:
        print(f'{path}:{first}: {name}: {length} lines')


def main():
    parser = argparse.ArgumentParser(description='List functions longer than a limit.')
    parser.add_argument('--max', type=int, default=150, help='longest allowed function, in lines')
    parser.add_argument('--check', action='store_true', help='exit 1 when any function is longer')
    parser.add_argument('paths', nargs='*', help='files or folders (default: src/karn/, then the rest of src/)')
    args = parser.parse_args()

    if not args.paths:
        # The tree's own report: the first game's program, which is held to
        # the limit, then the rest of src/ for information.
        src = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'src')
        src = os.path.normpath(src)
        if not os.path.relpath(src).startswith('..'):
            src = os.path.relpath(src)
        karn = os.path.join(src, 'karn')
        held = long_functions([karn], args.max)
        print(f'== {karn}: {len(held)} function(s) longer than {args.max} lines')
        print_found(held)
        rest = [f for f in long_functions([src], args.max) if not f[1].startswith(karn + os.sep)]
        print(f'== the rest of {src}, for information: {len(rest)}')
        print_found(rest)
        return 1 if args.check and held else 0

    missing = [p for p in args.paths if not os.path.exists(p)]
    for p in missing:
        print(f'{p}: no such file or folder', file=sys.stderr)
    found = long_functions([p for p in args.paths if p not in missing], args.max)
    print_found(found)
    if args.check and found:
        print(f'{len(found)} function(s) longer than {args.max} lines', file=sys.stderr)
    return 1 if missing or (args.check and found) else 0


if __name__ == '__main__':
    sys.exit(main())
