#pragma once
// The SEO check list's catalogue: twelve steps of search engine optimisation with their
// explanations and 75 tasks, each with its check type (what the project stores), its text and,
// where a tool of the program helps, the main window's action that runs it. Texts come from
// the window text table "qvSEOCheckList" in the current language.

#include "model/qvProjectTasks.h"

#include <QString>

class TSEOComponents;

namespace qvCheckList {

inline constexpr char kCheckListTexts[] = "qvSEOCheckList";
QString CheckListText(const char *key);

// Empties the catalogue and builds it again with every task pending; actions are the main
// window's, looked up by name (none without a main window).
void BuildCatalogue(TSEOComponents &components);

// "Step %d: %s" with the position from 1.
QString StepCaption(int position, const QString &title);
// The share of done tasks as "#0.00 % Ready".
QString ReadyText(double percent);

} // namespace qvCheckList
