#!/usr/bin/env python3
"""Checks that every help context the program's windows set has its topic in each language's
help page.

Usage: check_help_topics.py --root DIR [--pages PAGES] FOLDER...

The contexts are read from the sources below the given FOLDERs (relative to DIR) where a window
sets or opens one: SetHelpContext(...), ShowHelpContext(...), "HelpContext = ...",
setProperty("HelpContext", ...), and a check-list task's "acReadHelp" row. An argument counts
when it is a number, a choice between numbers (c ? 61 : 60) or a constant (kHelpContexts[page]:
every value of the constant's declaration); other arguments pass on a context set elsewhere.
Every value of a constant whose name holds "Help" counts as well. Context 0 is "no topic".

A topic is an element with id="topic-N" in PAGES/<page>.html (PAGES: resources/help below DIR)
for each of the pages Help (English), Hilfe (German), Aide (French) and Ayuda (Spanish).
Prints one line per missing topic and exits 1 when there is any.
"""
import argparse
import os
import re
import sys

PAGES = ('Help', 'Hilfe', 'Aide', 'Ayuda')
SOURCE_SUFFIXES = ('.h', '.cpp')

# constexpr int kName = 5;  constexpr int kNames[] = {7, 44, 49};  (also "inline constexpr")
CONSTANT = re.compile(r'constexpr\s+int\s+(\w+)\s*(?:\[\s*\w*\s*\])?\s*=\s*(\{[^}]*\}|[^;]+);')
CALL = re.compile(r'\b(?:Set|Show)HelpContext\s*\(')
ASSIGNMENT = re.compile(r'\bHelpContext\s*=\s*([^;=][^;]*);')
PROPERTY = re.compile(r'setProperty\(\s*"HelpContext"\s*,\s*([^;]*)\)\s*;')
CHECK_LIST_ROW = re.compile(r'"acReadHelp"\s*,\s*(\d+)')
NUMBER = re.compile(r'^\s*(\d+)\s*$')
CHOICE = re.compile(r'\?\s*(\d+)\s*:\s*(\d+)\s*$')
CONSTANT_USE = re.compile(r'^\s*(?:\w+::)*(k\w+)\s*(?:\[.*\])?\s*$')


def sources_of(root, folders):
    for folder in folders:
        for directory, _, files in os.walk(os.path.join(root, folder)):
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(directory, name), root)


def call_argument(text, start):
    """The text between the parenthesis at start and its match."""
    depth = 0
    for i in range(start, len(text)):
        if text[i] == '(':
            depth += 1
        elif text[i] == ')':
            depth -= 1
            if depth == 0:
                return text[start + 1:i]
    return ''


def line_of(text, position):
    return text.count('\n', 0, position) + 1


def resolve(name, path, constants):
    """The values of the constant name as path sees it: its own declaration, else one of its
    folder's, else any."""
    folder = os.path.dirname(path)
    for near in (lambda p: p == path, lambda p: os.path.dirname(p) == folder, lambda p: True):
        values = set()
        for where, value in constants.get(name, []):
            if near(where):
                values |= value
        if values:
            return values
    return None


def values_of(argument, path, constants):
    """The contexts an argument stands for, or None when it passes one on."""
    if m := NUMBER.match(argument):
        return {int(m.group(1))}
    if m := CHOICE.search(argument):
        return {int(m.group(1)), int(m.group(2))}
    if m := CONSTANT_USE.match(argument):
        return resolve(m.group(1), path, constants)
    return None


def collect_contexts(root, folders):
    """Every help context set in the sources: {context: [where, ...]}."""
    texts = {path: open(os.path.join(root, path), encoding='utf-8', errors='replace').read()
             for path in sources_of(root, folders)}
    constants = {}
    contexts = {}

    def add(values, where):
        for value in values:
            if value > 0:
                contexts.setdefault(value, []).append(where)

    for path, text in texts.items():
        for m in CONSTANT.finditer(text):
            values = {int(n) for n in re.findall(r'\b\d+\b', m.group(2))}
            constants.setdefault(m.group(1), []).append((path, values))
            if 'Help' in m.group(1):
                add(values, f'{path}:{line_of(text, m.start())}')
    for path, text in texts.items():
        arguments = [(call_argument(text, m.end() - 1), m.start()) for m in CALL.finditer(text)]
        arguments += [(m.group(1), m.start()) for m in ASSIGNMENT.finditer(text)]
        arguments += [(m.group(1), m.start()) for m in PROPERTY.finditer(text)]
        for argument, position in arguments:
            values = values_of(argument, path, constants)
            if values is not None:
                add(values, f'{path}:{line_of(text, position)}')
        for m in CHECK_LIST_ROW.finditer(text):
            add({int(m.group(1))}, f'{path}:{line_of(text, m.start())}')
    return contexts


def topics_of(page):
    with open(page, encoding='utf-8') as f:
        return {int(n) for n in re.findall(r'id="topic-(\d+)"', f.read())}


def check(root, folders, pages_folder):
    contexts = collect_contexts(root, folders)
    problems = []
    for name in PAGES:
        page = os.path.join(root, pages_folder, name + '.html')
        if not os.path.exists(page):
            problems.append(f'{page}: the help page is missing')
            continue
        topics = topics_of(page)
        for context in sorted(set(contexts) - topics):
            problems.append(f'{name}.html has no topic {context} (set at {", ".join(contexts[context])})')
    return contexts, problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--root', required=True)
    parser.add_argument('--pages', default=os.path.join('resources', 'help'))
    parser.add_argument('folders', nargs='+', metavar='FOLDER')
    args = parser.parse_args()
    contexts, problems = check(args.root, args.folders, args.pages)
    for problem in problems:
        print(problem)
    if problems:
        print(f'check_help_topics: {len(problems)} help topic(s) missing')
        return 1
    print(f'check_help_topics: each of the {len(contexts)} help contexts of the windows has its topic '
          f'in {len(PAGES)} languages')
    return 0


if __name__ == '__main__':
    sys.exit(main())
