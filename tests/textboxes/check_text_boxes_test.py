#!/usr/bin/env python3
"""Guards the text box check: each way of making a bare box fails it, the guarded boxes, the
unit that defines them and mere mentions of the Qt classes pass."""
import os
import subprocess
import sys
import tempfile

SOURCE_DIR = sys.argv[1]
CHECKER = os.path.join(SOURCE_DIR, 'tools', 'check_text_boxes.py')

# (case, file, line, expected to fail)
CASES = [
    ('new plain box fails', 'lib/a.cpp', 'memo = new QPlainTextEdit(this);', True),
    ('new rich box fails', 'lib/a.cpp', 'auto *edit = new QTextEdit;', True),
    ('made unique fails', 'lib/a.cpp', 'auto box = std::make_unique<QPlainTextEdit>();', True),
    ('box by value fails', 'lib/a.h', '    QTextEdit notes;', True),
    ('derived box fails', 'lib/a.h', 'class TNotes : public QPlainTextEdit {', True),
    ('multi-line input dialog fails', 'lib/a.cpp', 'QInputDialog::getMultiLineText(this, t, l);', True),
    ('guarded box passes', 'lib/a.cpp', 'memo = new qv::TQVPlainTextEdit(this);', False),
    ('pointer member passes', 'lib/a.h', '    QPlainTextEdit *memo = nullptr;', False),
    ('enum of the class passes', 'lib/a.cpp', 'memo->setLineWrapMode(QPlainTextEdit::NoWrap);', False),
    ('read-only browser passes', 'lib/a.cpp', 'view = new QTextBrowser(this);', False),
    ('comment passes', 'lib/a.cpp', 'int x; // never a new QPlainTextEdit here', False),
    ('the guarded unit passes', 'core/widgets/qvTextBoxes.h', 'class TQVTextEdit : public QTextEdit {', False),
]

failures = []
for name, path, line, should_fail in CASES:
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, os.path.dirname(path)))
        with open(os.path.join(root, path), 'w') as f:
            f.write(line + '\n')
        run = subprocess.run([sys.executable, CHECKER, '--root', root, 'lib', 'core'], capture_output=True, text=True)
        ok = (run.returncode == 1) == should_fail
        print(('ok   ' if ok else 'FAIL ') + name)
        if not ok:
            failures.append(name)
            print(run.stdout + run.stderr)
print(f'{len(CASES) - len(failures)} of {len(CASES)} cases pass')
sys.exit(1 if failures else 0)
