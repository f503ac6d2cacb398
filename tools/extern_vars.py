#!/usr/bin/env python3
"""List every variable declared `extern` under src/ with the files that write
it and the files that only read it, outside the tests.

It is for finding one value held in two variables: a variable that is written
but never read (or read but never written after its start value) is a sign
that its writer and its reader look at different copies.

    tools/extern_vars.py            every variable
    tools/extern_vars.py --suspect  only those written and unread, or read and
                                    never written (constants and variables
                                    whose address is passed on left out)

Writes are recognised by the usual forms (assignment, compound assignment,
++/--, memset/memcpy/strcpy/snprintf/M_StringCopy into the variable); an
address passed on is listed apart; everything else counts as a read. It is a heuristic and
its output is a list of places to look at, not a verdict.
"""
import os
import re
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
SRC = os.path.join(ROOT, 'src')

DECL = re.compile(r'^\s*extern\s+(?!"C")([^;(]*?)\b([A-Za-z_]\w*)\s*(\[[^\]]*\])*\s*;', re.M)
DECL_MULTI = re.compile(r'^\s*extern\s+(?!"C")[^;(]*;', re.M)
COMMENT = re.compile(r'//[^\n]*|/\*.*?\*/', re.S)
STRING = re.compile(r'"(?:\\.|[^"\\])*"')


def sources():
    for base, _, files in os.walk(SRC):
        for f in files:
            if f.endswith(('.cpp', '.h', '.inc')):
                yield os.path.join(base, f)


def strip(text):
    return STRING.sub('""', COMMENT.sub(' ', text))


def declared_names(texts):
    # name -> (declaring files, declared as a constant)
    names = {}
    for path, text in texts.items():
        for m in DECL_MULTI.finditer(text):
            decl = m.group(0)
            body = decl.strip()[len('extern'):].rstrip(';')
            # "extern int a, b[4], c;" declares a, b and c.
            for part in body.split(','):
                part = re.sub(r'\[[^\]]*\]', '', part).strip()
                nm = re.search(r'([A-Za-z_]\w*)\s*$', part)
                if nm and nm.group(1) not in ('const', 'struct'):
                    entry = names.setdefault(nm.group(1), [set(), False])
                    entry[0].add(os.path.relpath(path, ROOT))
                    if re.match(r'\s*const\b', body) and '*' not in part:
                        entry[1] = True
    return names


def uses(name, texts):
    word = re.compile(r'(?<![\w.>:])' + re.escape(name) + r'\b')
    # What may follow the name in the target of an assignment: subscripts,
    # members.
    tail = re.compile(r'(?:\s*\[[^\]]*\]|\s*\.\s*\w+|\s*->\s*\w+)*')
    assign = re.compile(r'\s*(?:(?:[-+*/%&|^]|<<|>>)?=(?!=)|\+\+|--)')
    address = re.compile(r'(?<![&\w)\]])&\s*$')
    before = re.compile(r'(?:\+\+|--)\s*$|\b(?:memset|memcpy|memmove|strcpy|strncpy|strcat|snprintf|'
                        r'M_StringCopy|M_StringConcat|M_snprintf|std::fill|std::copy|fgets|fread|'
                        r'sscanf)\s*\(\s*(?:[\w:]+\s*,\s*)?&?\s*$')
    definition = re.compile(r'^\s*(?:static\s+)?(?:const\s+)?(?:struct\s+)?[\w:<>]+[\s*&]+(?:const\s+)?' +
                            re.escape(name) + r'\b\s*(\[[^\]]*\])*\s*(=|;|\{)')
    writers, readers, pointed = set(), set(), set()
    for path, text in texts.items():
        if not word.search(text):
            continue
        rel = os.path.relpath(path, ROOT)
        for line in text.splitlines():
            if re.match(r'\s*extern\b', line) or definition.match(line):
                continue
            for m in word.finditer(line):
                t = tail.match(line, m.end())
                if assign.match(line, t.end()) or before.search(line[:m.start()]):
                    writers.add(rel)
                elif address.search(line[:m.start()]):
                    pointed.add(rel)
                else:
                    readers.add(rel)
    return writers, readers, pointed


def main():
    suspect_only = '--suspect' in sys.argv[1:]
    texts = {}
    for p in sources():
        with open(p, encoding='utf-8', errors='replace') as f:
            texts[p] = strip(f.read())
    for name, (decls, constant) in sorted(declared_names(texts).items()):
        writers, readers, pointed = uses(name, texts)
        if suspect_only and (constant or pointed or writers and readers):
            continue
        print(f'{name}  (declared in {", ".join(sorted(decls))}{", constant" if constant else ""})')
        print(f'    writers: {", ".join(sorted(writers)) or "-"}')
        print(f'    readers: {", ".join(sorted(readers)) or "-"}')
        if pointed:
            print(f'    address taken: {", ".join(sorted(pointed))}')


if __name__ == '__main__':
    main()
