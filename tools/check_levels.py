#!/usr/bin/env python3
"""Checks that no library includes a header of a library of its own level or above, and that no
tool folder of a feature library includes another tool folder.

Usage: check_levels.py --root DIR [--tools FOLDER=SHARED]... FOLDER=LEVEL...

Each FOLDER (relative to DIR) is a library and its include root; a source file belongs to the
library with the longest folder that holds it. A quoted include is resolved as the compiler
would: beside the including file first, then below every library folder. Includes that resolve
to nothing in the tree (system, Qt, generated headers) are not ours and are passed over.
With --tools, the library FOLDER keeps one folder per tool or view beside its shared folder
SHARED: a file of a tool folder may include its own folder, SHARED and lower levels, never another
tool folder nor the library's root (the registration entry); a file of SHARED includes no tool
folder. Files at the library's root may include all of them.
Prints one line per offending include and exits 1 when there is any.
"""
import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
SOURCE_SUFFIXES = ('.h', '.hpp', '.cpp', '.cc', '.c')


def parse_levels(pairs):
    levels = {}
    for pair in pairs:
        folder, _, level = pair.partition('=')
        if not folder or not level.isdigit():
            raise SystemExit(f'check_levels: expected FOLDER=LEVEL, got "{pair}"')
        levels[os.path.normpath(folder)] = int(level)
    return levels


def owner_of(path, folders):
    """The library folder that holds path: the longest matching one, or None."""
    best = None
    for folder in folders:
        if path == folder or path.startswith(folder + os.sep):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def resolve(root, including_file, name, folders):
    """Relative paths of the tree's files that the include can name, in the compiler's order."""
    beside = os.path.normpath(os.path.join(os.path.dirname(including_file), name))
    if os.path.isfile(os.path.join(root, beside)):
        return [beside]
    found = []
    for folder in sorted(folders):
        candidate = os.path.normpath(os.path.join(folder, name))
        if os.path.isfile(os.path.join(root, candidate)) and candidate not in found:
            found.append(candidate)
    return found


def sources_of(root, folders):
    for folder in folders:
        for dirpath, _, files in os.walk(os.path.join(root, folder)):
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(dirpath, name), root)


def parse_tools(pairs):
    tools = {}
    for pair in pairs or []:
        folder, _, shared = pair.partition('=')
        if not folder or not shared:
            raise SystemExit(f'check_levels: expected FOLDER=SHARED, got "{pair}"')
        tools[os.path.normpath(folder)] = shared
    return tools


def folder_in_library(path, library):
    """The first folder below the library that holds path, or '' for a file at its root."""
    parts = os.path.relpath(path, library).split(os.sep)
    return parts[0] if len(parts) > 1 else ''


def sibling_problem(source, target, library, shared):
    """Why source (a file of the tool library) may not include target (a file of the same), or None."""
    own = folder_in_library(source, library)
    other = folder_in_library(target, library)
    if own == '' or own == other or other == shared:
        return None
    if own == shared:
        return f'the shared folder {shared} includes the tool folder {other}'
    if other == '':
        return f'the tool folder {own} includes the library\'s root'
    return f'the tool folder {own} includes the tool folder {other}'


def check(root, levels, tools=None):
    tools = tools or {}
    problems = []
    folders = list(levels)
    seen = set()
    for source in sources_of(root, folders):
        if source in seen:
            continue
        seen.add(source)
        own = owner_of(source, folders)
        with open(os.path.join(root, source), encoding='utf-8', errors='replace') as f:
            text = f.read()
        for match in INCLUDE.finditer(text):
            line = text.count('\n', 0, match.start()) + 1
            name = match.group(1)
            targets = resolve(root, source, name, folders)
            if len(targets) > 1:
                problems.append(f'{source}:{line}: "{name}" is ambiguous: {", ".join(targets)}')
                continue
            if not targets:
                continue
            other = owner_of(targets[0], folders)
            if other is not None and other == own and own in tools:
                why = sibling_problem(source, targets[0], own, tools[own])
                if why:
                    problems.append(f'{source}:{line}: includes "{name}": {why}')
                continue
            if other is not None and other != own and levels[other] >= levels[own]:
                problems.append(f'{source}:{line}: includes "{name}" of {other} (level {levels[other]}) '
                                f'from {own} (level {levels[own]})')
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--root', required=True)
    parser.add_argument('--tools', action='append', metavar='FOLDER=SHARED')
    parser.add_argument('levels', nargs='+', metavar='FOLDER=LEVEL')
    args = parser.parse_args()
    problems = check(args.root, parse_levels(args.levels), parse_tools(args.tools))
    for problem in problems:
        print(problem)
    if problems:
        print(f'check_levels: {len(problems)} include(s) reach a library of the same level or above, '
              'or a sibling tool folder')
        return 1
    print('check_levels: every include reaches a lower level or its own tool\'s folders')
    return 0


if __name__ == '__main__':
    sys.exit(main())
