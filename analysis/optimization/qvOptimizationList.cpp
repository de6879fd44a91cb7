/*
 * Walks an analysis, a tree of groups, checks and findings, and turns it into the nested and the
 * flat list that the trees are filled from. BuildLists does the walk with two callbacks, one that
 * prepares an item and one that hides it, so the filter and the project stay outside. The lists
 * hold plain pointers into the analysis and are valid only as long as its items live. The other
 * functions work on single items: they read a column for the filter, give a status, or find the
 * address or the cell's finding. ApplyStatus is the one that also changes the project.
 */
#include "qvOptimizationList.h"

#include "shared/qvAnalysisCatalogue.h"

#include "data/qvSharedTexts.h"
#include "data/qvTextTable.h"
#include "model/qvClassesAnalysis.h"
#include "model/qvClassesProject.h"
#include "model/qvRankThread.h"
#include "web/qvWebSettings.h"

namespace qvOptimization {

namespace {

// Checks of these identifiers keep their findings out of the open problems: bit 8 marks the
// site-wide crawl checks, whose findings are the pages the problems tree shows already.
constexpr int kCrawlCheckBit = 0x100;
// The 0x08nn checks carry their own read-more address.
constexpr int kOwnLinkBit = 0x800;
constexpr int kGermanLanguage = 2;

// Unknown and excluded items are not open problems, only those rated as not optimized.
bool IsOpenProblem(const TsviValueItem &item) { return item.GetOptimizationStatus() == osNotoptimized; }

} // namespace

TFilterDataArray FilterColumns(const QStringList &captions)
{
    TFilterDataArray columns;
    // The position of a caption is its column number, so the captions must come in the order of
    // TAnalysisColumn. With five captions, 0 to 3 become text columns and 4, colValue, the number
    // column.
    for (int i = 0; i < captions.size(); ++i)
        columns.append({captions[i], i == colValue ? fdInteger : fdString});
    return columns;
}

QString ImportanceText(int importance) { return qvAnalysis::ImportanceName(importance); }

QString StatusText(TOptimizationStatus status)
{
    switch (status) {
    case osUnknown:
        return strsUnknown;
    case osOptimized:
        return strsOptimized;
    case osNotoptimized:
        return strsNotoptimized;
    case osExcluded:
        return strsExcluded;
    }
    // Reached only by a value outside the four cases, which then shows as empty text.
    return {};
}

// Importance and status are compared by their shown words, not by their numbers, so a condition
// must use the text the user sees. An empty optional says that the column is none of ours; it is
// not a failed test.
std::optional<bool> TestFinding(const TsviValueItem &item, const TFilterElement &element)
{
    const TFilterOperator op = element.GetFilterOperator();
    switch (element.GetColumnIndex()) {
    case colElement:
        return qvFilterBlock::TestText(item.GetTitle(), op, element.GetValue());
    case colDescription:
        return qvFilterBlock::TestText(item.GetDescription(), op, element.GetValue());
    case colImportance:
        return qvFilterBlock::TestText(ImportanceText(item.GetImportance()), op, element.GetValue());
    case colStatus:
        return qvFilterBlock::TestText(StatusText(item.GetOptimizationStatus()), op, element.GetValue());
    case colValue:
        return qvFilterBlock::TestInteger(item.GetValue(), op, element.GetValue());
    default:
        return std::nullopt;
    }
}

std::optional<bool> TestTop10(const TTop10Item &item, const TFilterElement &element)
{
    const TFilterOperator op = element.GetFilterOperator();
    switch (element.GetColumnIndex()) {
    case colElement:
        return qvFilterBlock::TestText(item.GetTitle(), op, element.GetValue());
    case colDescription:
        return qvFilterBlock::TestText(item.GetDescription(), op, element.GetValue());
    case colImportance:
    case colStatus:
        return qvFilterBlock::TestText(QString(), op, element.GetValue());
    case colValue:
        if (op == foContaining)
            return qvFilterBlock::TestText(QString(), op, element.GetValue());
        return true;
    default:
        return std::nullopt;
    }
}

// Flattens the groups in tree order and leaves the findings out, in the form CountStatuses takes.
QList<TsviValueItem *> TOptimizationLists::Checks() const
{
    QList<TsviValueItem *> checks;
    for (const TListedGroup &group : Groups)
        for (const TListedCheck &check : group.Checks)
            checks.append(check.Check);
    return checks;
}

TOptimizationLists BuildLists(const TSiteAnalysisItem &analysis, const TItemInitializer &initialize,
                              const TItemFilter &isHidden)
{
    TOptimizationLists lists;
    for (TsviValueItem *group : *analysis.GetItems()) {
        initialize(group);
        TListedGroup listed{group, {}};
        for (TsviValueItem *check : *group->GetSubItems()) {
            // A hidden check is left before it is initialised, and its findings are not looked at,
            // so they reach neither list.
            if (isHidden(check))
                continue;
            initialize(check);
            TListedCheck listedCheck{check, {}};
            // Only a check that has no sub-items at all stands for itself here. One whose findings
            // are all hidden is not empty and so adds nothing to the flat list, though the tree
            // still shows it.
            if (check->GetSubItems()->IsEmpty() && IsOpenProblem(*check) && check->GetChecked())
                lists.Simple.append(check);
            for (TsviValueItem *finding : *check->GetSubItems()) {
                if (isHidden(finding))
                    continue;
                listedCheck.SubItems.append(finding);
                // A finding of check 0x101 stays out, as 0x101 & 0x100 is 0x100; one of check
                // 0x601 gives 0 and goes in if it is open. Both are in the tree, because SubItems
                // was filled before this test.
                if ((check->GetID() & kCrawlCheckBit) == 0 && IsOpenProblem(*finding))
                    lists.Simple.append(finding);
            }
            listed.Checks.append(listedCheck);
        }
        if (!listed.Checks.isEmpty())
            lists.Groups.append(listed);
    }
    return lists;
}

// The pointers must not be null. A status outside the four cases is counted nowhere, so the sum
// can be lower than the length of the list.
TStatusCounts CountStatuses(const QList<TsviValueItem *> &checks)
{
    TStatusCounts counts;
    for (const TsviValueItem *check : checks) {
        switch (check->GetOptimizationStatus()) {
        case osUnknown:
            ++counts.Unknown;
            break;
        case osOptimized:
            ++counts.Optimized;
            break;
        case osNotoptimized:
            ++counts.NotOptimized;
            break;
        case osExcluded:
            ++counts.Excluded;
            break;
        }
    }
    return counts;
}

QString StatusCountsText(const TStatusCounts &counts)
{
    // The text's placeholders rely on this order, which is not the order of the fields in
    // TStatusCounts.
    return qv::FormatText(qv::TextTable::Text(QStringLiteral("qvOptimization"), QStringLiteral("IDS_50")),
                          {QString::number(counts.Optimized), QString::number(counts.NotOptimized),
                           QString::number(counts.Excluded), QString::number(counts.Unknown)});
}

void ApplyStatus(TQVProject &project, TsviValueItem &item, TOptimizationStatus status)
{
    // A group takes no status itself. The recursion goes one step down, since a check's level is
    // not 0.
    if (item.Level() == 0) {
        for (TsviValueItem *check : *item.GetSubItems())
            ApplyStatus(project, *check, status);
        return;
    }
    item.SetOptimizationStatus(status);
    // The excluded list follows every change, so osNotoptimized takes an item off it too.
    if (status == osExcluded)
        project.AddExcludedItem(&item);
    else
        project.RemoveExcludedItem(&item);
}

QString ReadMoreLink(const TsviValueItem &item, int language)
{
    if (item.GetID() & kOwnLinkBit)
        return item.GetExtraData();
    // The identifier is written in decimal: check 0x101 gives "doku.php?id=257".
    const QString page = QStringLiteral("doku.php?id=%1").arg(item.GetID());
    return MakerSiteAddress(language == kGermanLanguage ? QStringLiteral("de/wiki/") + page : QStringLiteral("wiki/") + page);
}

TsviValueItem *CellFinding(const TSiteAnalysisItem &analysis, const QString &pageAddress, int column)
{
    static constexpr int kCellChecks[] = {0x101, 0x102, 0x103};
    // Guards the array index below: column 2 reads entry 1, which is 0x102, while 0 or 4 would
    // read outside the array.
    if (column < 1 || column > 3)
        return nullptr;
    const TsviValueItem *check = analysis.FindItem(kCellChecks[column - 1]);
    if (!check)
        return nullptr;
    // If two findings carry the same address, the first one is returned.
    for (TsviValueItem *finding : *check->GetSubItems())
        if (finding->GetTitle().compare(pageAddress, Qt::CaseInsensitive) == 0)
            return finding;
    return nullptr;
}

} // namespace qvOptimization
