#!/usr/bin/env python3
"""Guards the level rules: an upward or same-level include, or link, fails the check."""
import os
import subprocess
import sys
import tempfile
import textwrap

SOURCE_DIR = sys.argv[1]
CHECKER = os.path.join(SOURCE_DIR, 'tools', 'check_levels.py')
failures = []
checked = []


def write(root, path, text=''):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, 'w') as f:
        f.write(textwrap.dedent(text))


def run_checker(root):
    return subprocess.run([sys.executable, CHECKER, '--root', root, '--tools', 'feat=shared',
                           'low=0', 'mid=1', 'mid/top=3', 'side=1', 'feat=2'],
                          capture_output=True, text=True)


def expect(name, condition, detail):
    checked.append(name)
    print(('ok   ' if condition else 'FAIL ') + name)
    if not condition:
        failures.append(name)
        print(detail)


def include_cases():
    # (case, file, include line, header the include reaches, expected to fail)
    cases = [
        ('downward include passes', 'mid/a.cpp', '#include "web/low.h"', 'low/web/low.h', False),
        ('sub-library reaches its parent library', 'mid/top/a.cpp', '#include "mid.h"', 'mid/mid.h', False),
        ('upward include fails', 'low/web/a.cpp', '#include "mid.h"', 'mid/mid.h', True),
        ('parent reaching its sub-library fails', 'mid/a.cpp', '#include "top.h"', 'mid/top/top.h', True),
        ('same-level include fails', 'side/a.cpp', '#include "mid.h"', 'mid/mid.h', True),
        ('own header beside the file passes', 'low/web/a.cpp', '#include "own.h"', 'low/web/own.h', False),
        # A feature library: tool folders beside its shared folder.
        ('tool reaches its own folder', 'feat/one/a.cpp', '#include "one/b.h"', 'feat/one/b.h', False),
        ('tool reaches the shared folder', 'feat/one/a.cpp', '#include "shared/s.h"', 'feat/shared/s.h', False),
        ('tool including a sibling tool fails', 'feat/one/a.cpp', '#include "two/b.h"', 'feat/two/b.h', True),
        ('tool including the registration entry fails', 'feat/one/a.cpp', '#include "reg.h"', 'feat/reg.h', True),
        ('shared folder including a tool fails', 'feat/shared/a.cpp', '#include "one/b.h"', 'feat/one/b.h', True),
        ('registration entry reaches every tool', 'feat/reg.cpp', '#include "two/b.h"', 'feat/two/b.h', False),
        ('tool reaches a lower level', 'feat/one/a.cpp', '#include "mid.h"', 'mid/mid.h', False),
    ]
    for case, source, line, header, should_fail in cases:
        with tempfile.TemporaryDirectory() as root:
            write(root, header, '#pragma once\n')
            write(root, source, line + '\n')
            result = run_checker(root)
            failed = result.returncode != 0
            expect(case, failed == should_fail and (not should_fail or source in result.stdout),
                   f'exit {result.returncode}\n{result.stdout}{result.stderr}')


def link_case():
    """A fixture project whose level-0 library links a level-1 library must not configure."""
    with tempfile.TemporaryDirectory() as root:
        write(root, 'CMakeLists.txt', f'''\
            cmake_minimum_required(VERSION 3.25)
            project(levels LANGUAGES CXX)
            list(APPEND CMAKE_MODULE_PATH "{SOURCE_DIR}/cmake")
            set(CMAKE_AUTOMOC OFF)
            include(QvTargets)
            add_subdirectory(high)
            add_subdirectory(low)
            qv_check_levels()
            ''')
        write(root, 'high/CMakeLists.txt', 'qv_add_library(high LEVEL 1)\n')
        write(root, 'high/high.cpp', 'int high() { return 1; }\n')
        write(root, 'low/CMakeLists.txt', 'qv_add_library(low LEVEL 0 DEPS high)\n')
        write(root, 'low/low.cpp', 'int low() { return 0; }\n')
        result = subprocess.run(['cmake', '-S', root, '-B', os.path.join(root, 'build')],
                                capture_output=True, text=True)
        expect('upward link fails the configuration',
               result.returncode != 0 and 'low (level 0) links high (level 1)' in result.stderr,
               f'exit {result.returncode}\n{result.stderr[-2000:]}')


include_cases()
link_case()
print(f'{len(checked) - len(failures)} passed, {len(failures)} failed')
sys.exit(1 if failures else 0)
