#!/usr/bin/env python3
"""Guards the text box check: each way of making a bare box fails it, the guarded boxes, the
unit that defines them and mere mentions of the Qt classes pass."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'support'))
from line_check_cases import run_cases  # noqa: E402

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

sys.exit(run_cases(CHECKER, CASES))
