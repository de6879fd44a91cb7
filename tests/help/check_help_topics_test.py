#!/usr/bin/env python3
"""Guards the help topic check: every way a window sets a help context is found, a context
without its topic in one language fails, and numbers that are no help context are not asked for."""
import os
import subprocess
import sys
import tempfile
import textwrap

SOURCE_DIR = sys.argv[1]
CHECKER = os.path.join(SOURCE_DIR, 'tools', 'check_help_topics.py')
PAGES = ('Help', 'Hilfe', 'Aide', 'Ayuda')
failures = []

WINDOWS = {
    'lib/view/a.cpp': '''\
        namespace {
        constexpr int kHelpContexts[] = {7, 44, 0};
        constexpr int kWidth = 380;
        }
        void A::Attach() { SetHelpContext(PageControl->currentIndex() == pgManual ? 61 : 60); }
        void A::Help() { qv::ShowHelpContext(kHelpContexts[qBound(0, page, 2)]); }
        void A::Other() { SetHelpContext(FAttached->HelpContext()); }
        ''',
    'lib/view/a.h': 'inline constexpr int kTopic = 12;\n',
    'lib/view/b.cpp': '''\
        void B::Create() { SetHelpContext(kTopic); HelpContext = 5; setProperty("HelpContext", 3); }
        const Task tasks[] = {{1, seoContent, {"IDS_9"}, "acReadHelp", 68}};
        ''',
}
CONTEXTS = {3, 5, 7, 12, 44, 60, 61, 68}


def write(root, path, text):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, 'w') as f:
        f.write(textwrap.dedent(text))


def run(root):
    return subprocess.run([sys.executable, CHECKER, '--root', root, '--pages', 'pages', 'lib'],
                          capture_output=True, text=True)


def expect(name, condition, detail):
    print(('ok   ' if condition else 'FAIL ') + name)
    if not condition:
        failures.append(name)
        print(detail)


def fixture(root, topics_of):
    for path, text in WINDOWS.items():
        write(root, path, text)
    for page in PAGES:
        body = ''.join(f'<h2 id="topic-{n}">{n}</h2>' for n in sorted(topics_of(page)))
        write(root, f'pages/{page}.html', f'<html><body>{body}</body></html>')


with tempfile.TemporaryDirectory() as root:
    fixture(root, lambda page: CONTEXTS)
    result = run(root)
    expect('every context with its topic passes', result.returncode == 0, result.stdout + result.stderr)
    expect('every kind of setting is found', '8 help contexts' in result.stdout, result.stdout)

for missing in sorted(CONTEXTS):
    with tempfile.TemporaryDirectory() as root:
        fixture(root, lambda page: CONTEXTS - {missing} if page == 'Aide' else CONTEXTS)
        result = run(root)
        expect(f'context {missing} missing in French fails', result.returncode == 1
               and f'Aide.html has no topic {missing} ' in result.stdout
               and 'Help.html has no topic' not in result.stdout, result.stdout + result.stderr)

if failures:
    print(f'{len(failures)} case(s) failed')
    sys.exit(1)
