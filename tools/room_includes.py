#!/usr/bin/env python3
"""Keeps the games' rooms depending only downward: play is the ground
floor, render stands on it, flow and menus on top; and never sideways into
another game: what two games share lives in the shared rooms (engine/...)
and the common rooms, which every game may include (the second game's rooms
may still stand on the first game's play and render code they share, never
on its flow or menus; the shared renderer in src/engine/render names no
game's renderer).

    tools/room_includes.py [--check] [--write] [--allowed FILE] [--root DIR]

Lists every include line of a file under src/karn/play/ that names a header
of src/karn/render/, src/karn/flow/ or src/karn/menus/, of a file under
src/karn/render/ that names one of flow/ or menus/ (and alike for the other
games), and of a file of one game that names another game's header it may
not stand on, as "src/karn/play/x.cpp: karn/render/y.h".  Those that are
known and waiting to be moved sit in the allowlist
(tools/room_includes_allowed.txt, one such line each, '#' starts a comment).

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

GAMES = ('karn', 'velmora', 'sarvo')
ENGINE_ABOVE_PLAY = ('engine/render/', 'engine/flow/', 'engine/menus/')
ENGINE_ABOVE_RENDER = ('engine/flow/', 'engine/menus/')
FLOORS = ('play', 'render', 'flow', 'menus')


def rooms_above():
    """Room -> the headers it must not name: the rooms above it in its own
    game, and every room of another game but the first game's play and
    render, which the later games still share (never its flow or menus)."""
    rules = {}
    for game in GAMES:
        sideways = []
        for other in GAMES:
            if other == game:
                continue
            if other == 'karn' and game != 'karn':
                sideways += ['karn/flow/', 'karn/menus/']
            else:
                sideways.append(other + '/')
        rules['src/' + game] = tuple(sideways)
        rules['src/%s/play' % game] = tuple('%s/%s/' % (game, f) for f in FLOORS[1:])
        rules['src/%s/render' % game] = tuple('%s/%s/' % (game, f) for f in FLOORS[2:])
    # The second game's play stands on the first game's play, not on its
    # renderer.
    for game in GAMES[1:]:
        rules['src/%s/play' % game] += ('karn/render/',)
    # The shared rooms serve every game, so none stands on one game's flow
    # or menus. The shared play room is the ground floor of every game: it
    # names no game's folder at all (what it is compiled against comes from
    # the bindings headers of the program's own play/bindings/, named bare)
    # and no shared room above it; the games' play and render rooms stand on
    # the shared rooms of their own floor and below.
    rules['src/engine'] = tuple('%s/%s/' % (g, f) for g in GAMES for f in FLOORS[2:])
    rules['src/engine/play'] = ENGINE_ABOVE_PLAY + tuple(g + '/' for g in GAMES)
    # The shared renderer names no game's renderer either: what differs
    # reaches it through the program's own render_variant.h, named bare.
    rules['src/engine/render'] = ENGINE_ABOVE_RENDER + tuple(g + '/render/' for g in GAMES)
    for game in GAMES:
        rules['src/%s/play' % game] += ENGINE_ABOVE_PLAY
        rules['src/%s/render' % game] += ENGINE_ABOVE_RENDER
    return rules


# Room -> the headers it must not name.
ROOMS_ABOVE = rooms_above()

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
            f.write('# Upward and sideways includes of the games\' rooms still waiting\n'
                    '# to be moved; tools/room_includes.py fails on any not listed here and\n'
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
        print('%s: includes a room above it or another game\'s' % line)
    for line in stale:
        print('%s: no longer included; delete its allowlist line' % line)
    print('%d upward includes, %d allowed, %d new, %d stale'
          % (len(found), len(allowed), len(new), len(stale)))
    return 1 if new or stale else 0


if __name__ == '__main__':
    sys.exit(main())
