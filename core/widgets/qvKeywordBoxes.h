#pragma once
// Editable boxes in which the user types a keyword. Qt's editable combo box completes typed
// letters inline to the first listed entry they begin (ignoring case) once the box has had a
// real focus-in, and Return or leaving the box then takes that entry: "garden" typed beside a
// listed "garden tools" became "garden tools". A typed keyword is taken as typed; the list stays
// there to pick from.

class QComboBox;
class QString;

namespace qv {

// Makes box take typed text as typed: no inline completion, and a typed text matches an entry
// only by its exact letters.
void TakeTypedKeywordsAsTyped(QComboBox *box);

// Shows text in box with an entry current, so that Up and Down step on from the keyword shown:
// the entry given, or else the first of the same letters; none for a keyword not listed.
void ShowKeywordInBox(QComboBox *box, const QString &text, int entry = -1);

} // namespace qv
