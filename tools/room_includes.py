#!/usr/bin/env python3
"""Keeps the games' rooms depending only downward: play is the ground
floor, render stands on it, flow and menus on top (the second game's rooms
may stand on the first game's play code they share, not on its upper rooms;
the shared renderer in src/engine/render names no game's renderer and no
room above it).

    tools/room_includes.py [--check] [--write] [--allowed FILE] [--root DIR]

Lists every include line of a file under src/karn/play/ that names a header
of src/karn/render/, src/karn/flow/ or src/karn/menus/ (or of the shared
rooms above play), of a file under src/karn/render/ that names one of flow/
or menus/, and so on for the rooms in ROOMS_ABOVE, as
"src/karn/play/x.cpp: karn/render/y.h".  Those that are known and waiting to
be moved sit in the allowlist (tools/room_includes_allowed.txt, one such line
each, '#' starts a comment).

With --check the exit status is 1 when an upward include is not in the
allowlist, or when an allowlist line no longer matches one, so that the list
only ever shrinks: delete the line once its include is gone.  The test suite
runs it so as RoomIncludes.Karn.  With --write the allowlist is rewritten
from the tree as it stands.  Without either it prints the upward includes.
"""
import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')

# Room -> the rooms above it, which it must not name.
# The second game's rooms stand on the first game's play code that they
# share, never on the first game's upper rooms.
ROOMS_ABOVE = {
    'src/karn/play': ('karn/render/', 'karn/flow/', 'karn/menus/', 'engine/render/',
                      'engine/flow/', 'engine/menus/'),
    'src/karn/render': ('karn/flow/', 'karn/menus/', 'engine/flow/', 'engine/menus/'),
    'src/velmora/play': ('velmora/render/', 'velmora/flow/', 'velmora/menus/',
                         'karn/render/', 'karn/flow/', 'karn/menus/', 'engine/render/',
                         'engine/flow/', 'engine/menus/'),
    'src/velmora/render': ('velmora/flow/', 'velmora/menus/', 'karn/flow/', 'karn/menus/',
                           'engine/flow/', 'engine/menus/'),
    # The shared renderer is compiled into every game's program: it names no
    # game's renderer (what differs reaches it through render_variant.h) and
    # no room above render, shared or a game's own.
    'src/engine/render': ('engine/flow/', 'engine/menus/', 'karn/render/', 'karn/flow/',
                          'karn/menus/', 'velmora/render/', 'velmora/flow/', 'velmora/menus/'),
}

SOURCE_SUFFIXES = ('.c', '.cc', '.cpp', '.cxx', '.h', '.hh', '.hpp', '.inc')


def upward_includes(root):
    """Returns the sorted "file: header" lines of every upward include."""
    found = set()
    for room, above in ROOMS_ABOVE.items():
        base = os.path.join(root, room)
        for folder, _, files in os.walk(base):
            for name in files:
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.join(folder, name)
                rel = os.path.relpath(path, root).replace(os.sep, '/')
                with open(path, encoding='utf-8', errors='replace') as f:
                    for line in f:
                        m = INCLUDE.match(line)
                        if m and m.group(1).startswith(above):
                            found.add('%s: %s' % (rel, m.group(1)))
    return sorted(found)


def read_allowed(path):
    allowed = set()
    if not os.path.exists(path):
        return allowed
    with open(path, encoding='utf-8') as f:
        for line in f:
            line = line.split('#', 1)[0].strip()
            if line:
                allowed.add(' '.join(line.split()))
    return allowed


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('--root', default=os.path.dirname(here))
    parser.add_argument('--allowed',
                        default=os.path.join(here, 'room_includes_allowed.txt'))
    parser.add_argument('--check', action='store_true')
    parser.add_argument('--write', action='store_true')
    args = parser.parse_args()

    found = upward_includes(args.root)
    if args.write:
        with open(args.allowed, 'w', encoding='utf-8') as f:
            f.write('# Upward includes of the first game\'s rooms still waiting to be\n'
                    '# moved; tools/room_includes.py fails on any not listed here and\n'
                    '# on any line here no longer needed.  Only ever delete lines.\n')
            for line in found:
                f.write(line + '\n')
        print('%d upward includes written to %s' % (len(found), args.allowed))
        return 0
    if not args.check:
        for line in found:
            print(line)
        return 0

    allowed = read_allowed(args.allowed)
    new = [line for line in found if line not in allowed]
    stale = sorted(allowed - set(found))
    for line in new:
        print('%s: includes a room above it' % line)
    for line in stale:
        print('%s: no longer included; delete its allowlist line' % line)
    print('%d upward includes, %d allowed, %d new, %d stale'
          % (len(found), len(allowed), len(new), len(stale)))
    return 1 if new or stale else 0


if __name__ == '__main__':
    sys.exit(main())
