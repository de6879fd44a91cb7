/*
 * Runs page rules and writes their results into analysis items. AddPageChecks puts a closure per
 * rule into the check table; when run, it calls ScorePageCheck, which tests the preconditions,
 * scores the start page and, for a comparing rule, the competitor pages too. The remaining
 * functions help rules to build their texts and recommendations.
 */
#include "qvPageCheck.h"

#include "shared/qvAnalysisCatalogue.h"
#include "shared/qvAnalysisRun.h"

#include "app/qvInteraction.h"
#include "data/qvSharedTexts.h"
#include "model/qvClassesAnalysis.h"
#include "model/qvClassesProject.h"
#include "model/qvRankThread.h"

namespace qvAnalysis {

namespace {

void Apply(const TPageCheckResult &result, TsviValueItem &item, bool withRecommendation)
{
    item.SetValue(result.Value);
    item.SetData(result.Data);
    if (!withRecommendation)
        return;
    if (!result.Recommendation.isEmpty())
        item.SetRecommendation(result.Recommendation);
    item.SetRecCase(result.RecCase);
}

} // namespace

void AddPageChecks(TAnalysisCheckTable &table, const QList<TPageCheck> &checks)
{
    // The closure copies the check, so the table does not depend on the list living on.
    for (const TPageCheck &check : checks)
        table.Add(check.ID, [check](TAnalysisRun &run, TsviValueItem &item) { ScorePageCheck(check, run, item); });
}

void ScorePageCheck(const TPageCheck &check, TAnalysisRun &run, TsviValueItem &item)
{
    const TTop10Item *start = run.StartPage();
    if (!start)
        throw qv::EAbort();
    if ((check.Marks & pcNeedsLoaded) && !start->GetLoaded())
        throw qv::EAbort();
    if ((check.Marks & pcNeedsSource) && start->GetDocSource().isEmpty())
        throw qv::EAbort();

    // The preconditions above look at the start page only; competitor pages are scored without
    // them.
    const TQVProject &project = *run.Project();
    TPageCheckInput input{*start, project.GetPrimaryKeyword(), project.AllKeywords(), project.GetURL(), false};
    Apply(check.Rule(input), item, true);
    if (!(check.Marks & pcCompares))
        return;

    TsviValueItems *entries = item.GetTop10Items();
    // Emptied first, so a repeated run does not pile up entries.
    entries->Clear();
    const TTop10Items *pages = project.GetTop10Items();
    // Item 0 is the start page, already scored above.
    for (int i = 1; i < pages->Count(); ++i) {
        TPageCheckInput competitor{*pages->GetItem(i), input.Keyword, input.Words, input.ProjectURL, true};
        TsviValueItem *entry = entries->Add();
        entry->SetID(check.ID);
        Apply(check.Rule(competitor), *entry, false);
    }
}

const TPageCheck *FindPageCheck(const QList<TPageCheck> &checks, int id)
{
    for (const TPageCheck &check : checks)
        if (check.ID == id)
            return &check;
    return nullptr;
}

QString Num(qint64 value) { return QString::number(value); }

// The limit itself passes: with limit 75 a value of 74 gets the recommendation and 75 does not.
void RecommendBelow(TPageCheckResult &result, int limit, const char *key, int recCase)
{
    if (result.Value >= limit)
        return;
    result.Recommendation = AnalysisText(key);
    result.RecCase = recCase;
}

QString ListText(const QStringList &lines) { return lines.join(u'\n'); }

namespace {
const QLatin1String kEntrySeparator("] - ");
}

// "[logo.png] - Our logo" gives "[logo.png": the opening bracket stays on the target.
QString EntryTarget(const QString &entry)
{
    const qsizetype at = entry.indexOf(kEntrySeparator);
    return at < 0 ? entry : entry.left(at);
}

QString EntryText(const QString &entry)
{
    const qsizetype at = entry.indexOf(kEntrySeparator);
    return at < 0 ? QString() : entry.mid(at + kEntrySeparator.size());
}

} // namespace qvAnalysis
