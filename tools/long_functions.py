#!/usr/bin/env python3
"""Lists the C and C++ functions longer than a limit, so that none grows past
what a reader takes in at once.

    tools/long_functions.py [--max LINES] [--check] DIR_OR_FILE...

Prints "file:line: name: N lines" for each function body longer than LINES
(default 150), longest first.  A function's length runs from the line of its
name to the line of its closing brace.  With --check the exit status is 1 when
any is found (the test suite runs it so on src/karn/); without, it only
reports.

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
    r'(?:->[^{};]*|:[^{};]*)?$', re.S)
SCOPE_HEAD = re.compile(r'\b(namespace|class|struct|union|enum)\b|\bextern\s*$')
NAME_BEFORE_PAREN = re.compile(r'(operator\s*(?:\(\)|[^\s(]+)|~?[A-Za-z_]\w*(?:\s*::\s*~?[A-Za-z_]\w*)*)\s*$')
KEYWORDS = {'if', 'for', 'while', 'switch', 'catch', 'return', 'sizeof', 'decltype', 'alignas',
            'static_assert', 'requires'}


def function_name(head):
    """The name before the head's parameter list, or None when the head is not
    a function's."""
    depth = 0
    # The parameter list is the first parenthesis at depth 0 whose matching
    # close is followed only by qualifiers; scan from the left.
    for i, c in enumerate(head):
        if c == '(' and depth == 0:
            m = NAME_BEFORE_PAREN.search(head[:i])
            if m and m.group(1).split('::')[-1].strip() not in KEYWORDS:
                close = matching_paren(head, i)
                if close is not None and QUALIFIERS.match(head[close:]):
                    return re.sub(r'\s+', '', m.group(1))
        if c in '(<[':
            depth += 1 if c != '<' else 0
        if c in ')]':
            depth -= 1
        if c == '(':
            pass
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
            name = function_name(head.strip()) if inside_scope else None
            if name:
                end = block_end(text, i)
                first = head_start + (len(head) - len(head.lstrip()))
                # The name's line, not that of a template head or attribute above it.
                name_at = head.rfind(name.split('::')[0].split('operator')[0] or name)
                if name_at >= 0:
                    first = head_start + name_at
                yield name, line_of[first], line_of[min(end, n - 1)]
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


def main():
    parser = argparse.ArgumentParser(description='List functions longer than a limit.')
    parser.add_argument('--max', type=int, default=150, help='longest allowed function, in lines')
    parser.add_argument('--check', action='store_true', help='exit 1 when any function is longer')
    parser.add_argument('paths', nargs='+')
    args = parser.parse_args()
    found = []
    for path in source_files(args.paths):
        if not os.path.isfile(path):
            continue
        for name, first, last in functions(path):
            length = last - first + 1
            if length > args.max:
                found.append((length, path, first, name))
    missing = [p for p in args.paths if not os.path.exists(p)]
    for p in missing:
        print(f'{p}: no such file or folder', file=sys.stderr)
    found.sort(key=lambda f: (-f[0], f[1], f[2]))
    for length, path, first, name in found:
        print(f'{path}:{first}: {name}: {length} lines')
    if args.check and found:
        print(f'{len(found)} function(s) longer than {args.max} lines', file=sys.stderr)
    return 1 if missing or (args.check and found) else 0


if __name__ == '__main__':
    sys.exit(main())
