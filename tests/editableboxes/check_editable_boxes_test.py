#!/usr/bin/env python3
"""Guards the editable box check: each way of making a box editable or giving it a completion of
its own fails it; boxes made by core/widgets, boxes left uneditable, a model's editable cells,
the unit that makes the boxes and mere mentions pass."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'support'))
from line_check_cases import run_cases  # noqa: E402

SOURCE_DIR = sys.argv[1]
CHECKER = os.path.join(SOURCE_DIR, 'tools', 'check_editable_boxes.py')

# (case, file, text, expected to fail)
CASES = [
    ('box made editable fails', 'lib/a.cpp', 'box->setEditable(true);', True),
    ('box made editable by a flag fails', 'lib/a.cpp', 'combo->setEditable(editable);', True),
    ('box by value made editable fails', 'lib/a.cpp', 'box.setEditable( true );', True),
    ('completer of its own fails', 'lib/a.cpp', 'auto *c = new QCompleter(list, this);', True),
    ('completer set fails', 'lib/a.cpp', 'edit->setCompleter(c);', True),
    ('completer removed fails', 'lib/a.cpp', 'box->setCompleter(nullptr);', True),
    ('line edit of its own fails', 'lib/a.cpp', 'box->setLineEdit(new QLineEdit);', True),
    ('input dialog with a box fails', 'lib/a.cpp', 'QInputDialog::getItem(this, t, l, items);', True),
    ('editable input dialog fails', 'lib/a.cpp', 'dialog.setComboBoxEditable(true);', True),
    ('box made by core/widgets passes', 'lib/a.cpp', 'qv::MakeEditable(box);', False),
    ('box left uneditable passes', 'lib/a.cpp', 'box->setEditable(false);', False),
    ('editable model cell passes', 'lib/a.cpp', 'QStandardItem *name = cell(text);\nname->setEditable(true);', False),
    ('comment passes', 'lib/a.cpp', 'int x; // never box->setEditable(true) here', False),
    ('the unit that makes the boxes passes', 'core/widgets/qvEditableBoxes.cpp',
     'box->setEditable(true);\nbox->setCompleter(new QCompleter(box->model(), box));', False),
]

sys.exit(run_cases(CHECKER, CASES))
