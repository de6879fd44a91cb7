#pragma once
// Editable boxes: combo boxes the user types in. Qt's editable combo box completes typed letters
// inline to the first entry they begin, ignoring case, once the box has had a real focus-in,
// and Return or leaving the box takes that entry; Return, Tab and OK also take an entry that
// differs from the typed text only in case. So "http://site/" beside a recent "http://site/gt"
// became that other page, "home" became "home.htm" and "Index.HTML" became "index.html" (a
// server's file names are case-sensitive). Here a box holds what was typed, in its letters; the
// entries that begin with it are offered in a popup, and one picked there (by a click on it, or
// by the arrow keys and Return) is taken. An entry the arrow keys only highlight is shown in the
// box until the popup closes without a pick. The popup never takes the user's next step:
// Return without a pick, Tab and a click elsewhere close it and then act as if no popup had
// shown (the window and its default button get Return, the focus moves, the button clicked is
// pressed, a window a modal dialog blocks gets nothing), with the typed letters in the box;
// Escape closes it and brings them back.
//
// Make every editable combo box with MakeEditable, never with setEditable(true) or a completer of
// its own (tools/check_editable_boxes.py guards the sources).

class QComboBox;
class QString;

namespace qv {

void MakeEditable(QComboBox *box);

// Puts text at the top of box's recent entries, taking away an entry of the same letters ("…/GT"
// and "…/gt" are two pages, both kept); at most max entries stay (0: no limit).
void PutOnTopOfRecent(QComboBox *box, const QString &text, int max = 0);

// Shows text in box with an entry current, so that Up and Down step on from the keyword shown:
// the entry given, or else the first of the same letters; none for a keyword not listed.
void ShowKeywordInBox(QComboBox *box, const QString &text, int entry = -1);

} // namespace qv
