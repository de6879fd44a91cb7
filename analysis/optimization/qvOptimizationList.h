#pragma once
// What the optimisation list shows of an analysis, apart from the widgets: which groups,
// checks and findings the overall tree holds under the filter, which open problems the flat
// list holds, what each filter column reads of a finding or a competitor's page, the status
// counts, and how setting a status reaches the checks and the project's excluded list.

#include "qvFilterBlock.h"

#include "model/qvClassesTypes.h"

#include <QList>
#include <QStringList>

#include <functional>

class TQVProject;
class TSiteAnalysisItem;
class TsviValueItem;
class TTop10Item;

namespace qvOptimization {

// Columns of the overall tree, which are also the filter's columns.
enum TAnalysisColumn { colElement, colDescription, colImportance, colStatus, colValue, colAnalysisCount };

// The offered filter columns: the captions in order, the first four text, "Value" a number.
TFilterDataArray FilterColumns(const QStringList &captions);

QString ImportanceText(int importance);
QString StatusText(TOptimizationStatus status);

// One condition on a finding (title, description, importance text, status text, value).
std::optional<bool> TestFinding(const TsviValueItem &item, const TFilterElement &element);
// One condition on a competitor's page: title and description; importance and status read
// empty text; on the value column only "Containing" tests (the empty text), the rest holds.
std::optional<bool> TestTop10(const TTop10Item &item, const TFilterElement &element);

struct TListedCheck {
    TsviValueItem *Check = nullptr;
    QList<TsviValueItem *> SubItems;
};
struct TListedGroup {
    TsviValueItem *Group = nullptr;
    QList<TListedCheck> Checks;
};
struct TOptimizationLists {
    QList<TListedGroup> Groups;     // groups with at least one listed check
    QList<TsviValueItem *> Simple;  // the open problems, in tree order
    QList<TsviValueItem *> Checks() const;
};

using TItemFilter = std::function<bool(const TsviValueItem *item)>;     // true: hidden
using TItemInitializer = std::function<void(TsviValueItem *item)>;

// Walks the analysis: hidden checks go with their sub-items; a check without sub-items that is
// not optimized and selected is an open problem; so is a not-optimized finding of a check
// whose identifier has bit 8 (0x100) clear.
TOptimizationLists BuildLists(const TSiteAnalysisItem &analysis, const TItemInitializer &initialize,
                              const TItemFilter &isHidden);

struct TStatusCounts {
    int Unknown = 0, Optimized = 0, NotOptimized = 0, Excluded = 0;
};
TStatusCounts CountStatuses(const QList<TsviValueItem *> &checks);
// "Optimized: %d elements; Not optimized: ..." of the status bar.
QString StatusCountsText(const TStatusCounts &counts);

// Gives a finding a status and keeps the project's excluded list in step: excluded adds it,
// optimized and unknown remove it. A group passes the status to its checks, not to their
// findings.
void ApplyStatus(TQVProject &project, TsviValueItem &item, TOptimizationStatus status);

// The read-more address of a finding: ExtraData for the 0x08nn checks, else the help wiki's
// page of the identifier, on the German host for the German interface.
QString ReadMoreLink(const TsviValueItem &item, int language);

// The findings of the problems list's cells: columns 1, 2 and 3 stand for the checks 0x101,
// 0x102 and 0x103; the finding is that check's sub-item titled with the page's address
// (letter case ignored). nullptr for column 0 or when there is none.
TsviValueItem *CellFinding(const TSiteAnalysisItem &analysis, const QString &pageAddress, int column);

} // namespace qvOptimization
