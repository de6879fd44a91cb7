#!/usr/bin/env python3
"""Checks that the sources make every multi-line text box as one of the boxes of core/widgets
(qvTextBoxes.h), never as a bare QPlainTextEdit or QTextEdit: Qt 6.4 ends the program on a
paste from an X11 clipboard nobody owns, and only those boxes refuse it.

Usage: check_text_boxes.py --root DIR FOLDER...

Below each FOLDER (relative to DIR) a line fails that makes a bare box: "new QPlainTextEdit",
"make_unique<QTextEdit>", a box declared by value, a class derived from one, or a multi-line
input dialog (QInputDialog::getMultiLineText, which makes a bare box of its own). The unit that
defines the guarded boxes is passed over. Line comments are ignored. Read-only views made as
QTextBrowser cannot paste and pass. Prints one line per offending line and exits 1 when there
is any.
"""
import os
import re
import sys

from source_line_check import main

GUARDED_UNIT = os.path.join('core', 'widgets', 'qvTextBoxes')
BOX = r'(?:QPlainTextEdit|QTextEdit)\b'
BARE_BOX = re.compile(r'\bnew\s+' + BOX + r'|make_unique<\s*' + BOX + r'\s*>|\bpublic\s+' + BOX
                      + r'|^\s*' + BOX + r'\s+\w+\s*[;({]|\bgetMultiLineText\b')


def offending_lines(text):
    for number, line in enumerate(text.splitlines(), 1):
        code = line.split('//', 1)[0]
        if BARE_BOX.search(code):
            yield number, line.strip()


if __name__ == '__main__':
    sys.exit(main(__doc__, GUARDED_UNIT, offending_lines, 'a bare text box',
                  'check_text_boxes: {count} line(s) make a bare QPlainTextEdit or QTextEdit; '
                  'make a qv::TQVPlainTextEdit or qv::TQVTextEdit (widgets/qvTextBoxes.h) instead',
                  'check_text_boxes: every multi-line text box is one of core/widgets'))
