#pragma once
// The rules of the analyzer's checks, each a pure function of one page record's facts and its
// primary keyword. AnalyzeItem (qvAnalyzer2Checks.h) runs them; tests call them directly.

#include <QString>
#include <QStringList>

namespace qvSiteCheckerTypes {
class TXMLUrlItem;
}

namespace qvAnalyzer {

struct TRuleInput {
    const qvSiteCheckerTypes::TXMLUrlItem &Page;
    const QString &Keyword;   // the page's primary keyword
    const QStringList &Words; // its words; empty: "no keywords"
};

struct TRuleResult {
    int Value = 0;          // may leave 0..100: the item clamps it
    QString Data;
    QString Recommendation; // empty: "No changes required." stays
    bool KeepData = false;  // the rule ended before it had a finding: Data stays as it was
};

using TRule = TRuleResult (*)(const TRuleInput &);

struct TRuleEntry {
    int ID;
    bool NeedsCopy; // reads the page's local copy: without one the check does not run
    TRule Rule;
};

// The rule of a check identifier; nullptr for an identifier without one.
const TRuleEntry *FindRule(int id);
// The identifiers of the checks whose rule needs the page's local copy, in catalogue order.
QList<int> CopyGuardedChecks();

} // namespace qvAnalyzer
