#pragma once
// The start page checks of group 0x700 are rules over one page record: the analysed start page
// or one of the competitor pages of the project's top-ten list. A rule is a pure function of the
// page, the primary keyword with its words and the project address; the adapter here registers
// it in the check table, applies its preconditions and, for a rule that compares, adds one entry
// per competitor page below the check (same rule and kind of Data, no recommendation), while the
// check's own value stays the start page's.

#include "qvCheckFindings.h"

#include "shared/qvAnalysisChecks.h"

#include <QList>
#include <QString>
#include <QStringList>

class TTop10Item;

namespace qvAnalysis {

// What a rule reads besides the page.
struct TPageCheckInput {
    const TTop10Item &Page;
    QString Keyword;         // the project's primary keyword
    QStringList Words;       // its words (the project's AllKeywords)
    QString ProjectURL;
    bool Competitor = false; // scoring a competitor entry: a few rules score those differently
};

struct TPageCheckResult {
    int Value = 0;          // may leave 0..100; the item clamps it
    QString Data;
    QString Recommendation; // empty: the run's "No changes required." stays
    int RecCase = 0;
};

using TPageRule = TPageCheckResult (*)(const TPageCheckInput &);

enum TPageCheckMark : unsigned {
    pcNone = 0,
    pcNeedsSource = 1, // fails when the start page's source is empty
    pcNeedsLoaded = 2, // fails when the start page record was not loaded
    pcCompares = 4,    // adds the competitor entries
};

struct TPageCheck {
    int ID;
    unsigned Marks;
    TPageRule Rule;
};

// Registers every check of the list through the adapter.
void AddPageChecks(TAnalysisCheckTable &table, const QList<TPageCheck> &checks);
// The adapter: scores the run's start page into the item. A precondition that does not hold
// raises a silent abort, which the run marks as a failed check; so does a run without start page.
void ScorePageCheck(const TPageCheck &check, TAnalysisRun &run, TsviValueItem &item);
// The rule of the identifier among the list; nullptr when it has none.
const TPageCheck *FindPageCheck(const QList<TPageCheck> &checks, int id);

// Helpers of the rules (CheckText comes with the findings' helpers).
QString Num(qint64 value);
// Sets the recommendation with its case when the value is below the limit.
void RecommendBelow(TPageCheckResult &result, int limit, const char *key, int recCase = 1);
// The lines of a list as one text, joined by line breaks.
QString ListText(const QStringList &lines);
// The parts of a "[target] - text" entry of the page's link and image lists: the target is all
// before the first "] - " (the whole entry without one), the text all after it (else empty).
QString EntryTarget(const QString &entry);
QString EntryText(const QString &entry);

} // namespace qvAnalysis
