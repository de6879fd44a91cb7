#!/usr/bin/env python3
"""Checks that the sources make every editable combo box with qv::MakeEditable (core/widgets/
qvEditableBoxes.h): Qt's own editable box completes typed letters inline to an entry they begin
and takes an entry that differs from the typed text only in case, so the box would not hold
what the user typed.

Usage: check_editable_boxes.py --root DIR FOLDER...

Below each FOLDER (relative to DIR) a line fails that makes a box editable by setEditable with
anything but false (an item model's QStandardItem declared in the same file passes), gives a box
or a field a completer or a line edit of its own (QCompleter, setCompleter, setLineEdit), or
asks through an input dialog that makes Qt's editable box (QInputDialog::getItem,
setComboBoxEditable). The unit that makes the boxes is passed over. Line comments are ignored.
Prints one line per offending line and exits 1 when there is any.
"""
import os
import re
import sys

from source_line_check import main

GUARDED_UNIT = os.path.join('core', 'widgets', 'qvEditableBoxes')
SET_EDITABLE = re.compile(r'\b(\w+)\s*(?:->|\.)\s*setEditable\s*\(\s*(?!false\s*\))')
OWN_COMPLETION = re.compile(r'\bQCompleter\b|\bsetCompleter\s*\(|\bsetLineEdit\s*\(|\bgetItem\s*\(|'
                            r'\bsetComboBoxEditable\s*\(')


def standard_items(text):
    """The names the file declares as QStandardItem, whose setEditable edits a model's cell."""
    return set(re.findall(r'\bQStandardItem\s*\*?\s*(\w+)\s*[=;(,)]', text))


def offending_lines(text):
    items = standard_items(text)
    for number, line in enumerate(text.splitlines(), 1):
        code = line.split('//', 1)[0]
        editable = SET_EDITABLE.search(code)
        if (editable and editable.group(1) not in items) or OWN_COMPLETION.search(code):
            yield number, line.strip()


if __name__ == '__main__':
    sys.exit(main(__doc__, GUARDED_UNIT, offending_lines, 'an editable box of its own',
                  'check_editable_boxes: {count} line(s) make an editable box or a completion of their own; '
                  'make the box with qv::MakeEditable (widgets/qvEditableBoxes.h) instead',
                  'check_editable_boxes: every editable box is made by core/widgets'))
