// The ranking view's "Rank Status" page (queries of the shown check, checks history, position
// table and chart of one site, engine and keyword) and its report.

#include "qvRanking.h"

#include "ranking/qvRankChart.h"
#include "ranking/qvRankStatus.h"
#include "ranking/qvRankingEntries.h"
#include "ranking/qvRankingReport.h"

#include "host/qvShellHost.h"
#include "reports/qvOpenWithMenu.h"
#include "reports/qvReportViewTools.h"

#include "app/qvInteraction.h"
#include "app/qvUtilsSystem.h"
#include "data/qvClientDataSet.h"
#include "data/qvDataModule.h"
#include "data/qvRankingTable.h"
#include "data/qvSharedTexts.h"
#include "data/qvTextTable.h"
#include "data/qvUtilsExport.h"
#include "model/qvClassesCollections.h"
#include "model/qvClassesProject.h"
#include "web/ThisAndThatURL.h"
#include "web/qvGlobalLists.h"
#include "web/qvUtilsText.h"

#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QHBoxLayout>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace qvRanking {

namespace {

const QString kRankingStatusPageUnit = QStringLiteral("qvRanking");
// Takes the place of a top position of 0 in comparisons, so that queries without a match sort
// behind the ranked ones.
constexpr int kUnrankedLast = 65535;

QString RankingStatusPageText(const char *key) { return qv::qvText(kRankingStatusPageUnit, QString::fromLatin1(key)); }

QString StatusName(TThreadStatus status)
{
    switch (status) {
    case tsPending: return strsPending;
    case tsActive: return strsActive;
    case tsCompleted: return strsCompleted;
    case tsAborted: return strsAborted;
    case tsFailed: return strsFailed;
    default: return {};
    }
}

// The row keeps a plain pointer to a query that the project owns. Rows must therefore be cleared
// before their queries are deleted, as DeleteSelectedHistory does.
TEngineQueryItem *ItemOf(const QTreeWidgetItem *node)
{
    return node ? static_cast<TEngineQueryItem *>(node->data(0, Qt::UserRole).value<void *>()) : nullptr;
}

// Query rows: "#" by index, "State" by status, "Top Rank" unranked last, "URLs" by matches;
// match rows keep their order.
class TQueryRow : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem &other) const override
    {
        const TEngineQueryItem *a = ItemOf(this), *b = ItemOf(&other);
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        // Match rows are the ones with a parent. They compare by the running number stored when
        // they were added, whatever column is chosen, though a descending sort still turns them
        // round.
        if (parent() || !a || !b)
            return data(0, Qt::UserRole + 1).toInt() < other.data(0, Qt::UserRole + 1).toInt();
        // Top positions 3, 0 and 12 compare as 3, 65535 and 12, which gives the ascending order 3,
        // 12, unranked.
        const auto top = [](const TEngineQueryItem *i) { return i->GetTopPosition() > 0 ? i->GetTopPosition() : kUnrankedLast; };
        switch (column) {
        case 0: return a->Index() < b->Index();
        case 3: return a->GetStatus() < b->GetStatus();
        case 4: return top(a) < top(b);
        case 5: return a->GetURLs().size() < b->GetURLs().size();
        default: return text(column).localeAwareCompare(other.text(column)) < 0;
        }
    }
};

// Position rows: the URL as text, the rest by number.
class TPositionRow : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem &other) const override
    {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        if (column == 0)
            return text(0).localeAwareCompare(other.text(0)) < 0;
        // Compares the numbers that UpdateMainView stores beside the text; compared as text, 10
        // would come before 9.
        return data(column, Qt::UserRole).toInt() < other.data(column, Qt::UserRole).toInt();
    }
};

QComboBox *FilterBox(const QString &hint)
{
    auto *box = new QComboBox;
    box->setPlaceholderText(hint);
    // The box keeps its own width, however long the project's addresses and keywords are.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(20);
    return box;
}

// Fills a filter list and keeps the previous choice, else the preferred entry, else the first.
void FillFilter(QComboBox *box, const QStringList &entries, const QString &preferred)
{
    // Has to be read before the box is cleared, as the choice is gone afterwards.
    const QString previous = CurrentEntryText(box);
    // Each index change would otherwise run UpdateMainView while the other filters still hold old
    // entries. The caller refreshes once when all of them are filled.
    const QSignalBlocker quiet(box);
    box->clear();
    AddBoxEntries(box, entries);
    // A place in the entries is used as a row of the box, so AddBoxEntries has to add one row per
    // entry in the same order. If the previous choice is gone from the entries a, b, c and c is
    // preferred, the index becomes 2.
    int index = previous.isEmpty() ? -1 : int(entries.indexOf(previous));
    if (index < 0)
        index = preferred.isEmpty() ? -1 : int(entries.indexOf(preferred));
    // With no entries the index stays -1 and the box shows its hint.
    if (index < 0 && !entries.isEmpty())
        index = 0;
    box->setCurrentIndex(index);
}

// One set of texts serves both the HTML report and the CSV export. The two header lists are
// positional, so their order has to follow the columns written under them.
TRankingReportTexts ReportTexts()
{
    TRankingReportTexts texts;
    texts.Title = RankingStatusPageText("IDS_45");
    texts.Summary = RankingStatusPageText("IDS_32");
    texts.Created = RankingStatusPageText("IDS_35");
    texts.UserURLs = RankingStatusPageText("IDS_38");
    texts.Results = RankingStatusPageText("IDS_41");
    texts.SearchTerm = RankingStatusPageText("IDS_44");
    texts.SearchEngine = RankingStatusPageText("IDS_10");
    texts.PositionHeaders = {RankingStatusPageText("colURL"), RankingStatusPageText("colPosition"), RankingStatusPageText("colPrevious"), RankingStatusPageText("colChange"), RankingStatusPageText("colHighest"), RankingStatusPageText("colLowest")};
    texts.CSVHeaders = {RankingStatusPageText("IDS_8"), RankingStatusPageText("IDS_9"), RankingStatusPageText("IDS_10"), RankingStatusPageText("IDS_11"), RankingStatusPageText("IDS_12"), RankingStatusPageText("IDS_13")};
    return texts;
}

} // namespace

// Builds the widgets from the inside out, then the splitters that hold them, and connects the
// lists last. The history list takes acDisplay and acDelete, which are not made here, so they have
// to exist before this call.
void TfrmRanking::BuildStatusPage(QWidget *page)
{
    const auto action = [this](const char *key, auto slot) { return qv::MakeCommand(this, RankingStatusPageText(key), slot); };
    // Column 5 holds an address only in match rows; in a query row it holds the match count. Rows
    // without a parent therefore give an empty string, and both actions then do nothing.
    const auto matchURL = [this] {
        const QTreeWidgetItem *node = vtQuery->currentItem();
        return node && node->parent() ? node->text(5) : QString();
    };
    acOpenURLQueryDetails = action("acOpenURLQueryDetails", [matchURL] {
        if (!matchURL().isEmpty())
            qv::OpenURL(matchURL());
    });
    acCopyURLQueryDetails = action("acCopyURLQueryDetails", [matchURL] {
        if (!matchURL().isEmpty())
            QApplication::clipboard()->setText(matchURL());
    });
    acOpenURLTable = action("acOpenURLTable", [this] {
        if (vtTransfer->currentItem())
            qv::OpenURL(vtTransfer->currentItem()->text(0));
    });
    acCopyURLTable = action("acCopyURLTable", [this] {
        if (vtTransfer->currentItem())
            QApplication::clipboard()->setText(vtTransfer->currentItem()->text(0));
    });
    acFindURL = action("acFindURL", [this] {
        qv::RunFindDialog(this, {RankingStatusPageText("acFindURL"), RankingStatusPageText("chkMatchCase"), RankingStatusPageText("chkUp")},
                          [this](const QString &text, bool forward, bool matchCase) {
                              // The search does not wrap round, so this message can also mean that
                              // the text occurs only on the other side of the current row.
                              if (!FindURL(text, forward, matchCase))
                                  Say(qv::FormatText(RankingStatusPageText("IDS_TextNotFound"), {text}));
                          });
    });

    vtQuery = new QTreeWidget;
    vtQuery->setHeaderLabels({RankingStatusPageText("colNumber"), RankingStatusPageText("colKeyword"), RankingStatusPageText("colEngine"), RankingStatusPageText("colState"), RankingStatusPageText("colTopRank"), RankingStatusPageText("colURLs")});
    vtQuery->setSortingEnabled(true);
    vtQuery->sortByColumn(0, Qt::AscendingOrder);
    vtQuery->setContextMenuPolicy(Qt::ActionsContextMenu);
    vtQuery->addActions({acOpenURLQueryDetails, acCopyURLQueryDetails});
    lvRankHistory = new QListWidget;
    lvRankHistory->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvRankHistory->setContextMenuPolicy(Qt::ActionsContextMenu);
    lvRankHistory->addActions({acDisplay, acDelete});
    FHistorySplit = new QSplitter(Qt::Horizontal);
    FHistorySplit->addWidget(vtQuery);
    FHistorySplit->addWidget(lvRankHistory);
    FHistorySplit->setStretchFactor(0, 3);

    cbWebDomain = FilterBox(RankingStatusPageText("hintWebsite"));
    cbKeywordQuery = FilterBox(RankingStatusPageText("hintKeyword"));
    cbEngine = FilterBox(RankingStatusPageText("hintEngine"));
    auto *filters = new QWidget;
    auto *filterRow = new QHBoxLayout(filters);
    filterRow->setContentsMargins(0, 0, 0, 0);
    for (QComboBox *box : {cbWebDomain, cbKeywordQuery, cbEngine}) {
        filterRow->addWidget(box, 1);
        // The boxes are still empty at this point, so no change arrives before vtTransfer and
        // Chart exist. Filling them earlier would run UpdateMainView without a chart.
        connect(box, &QComboBox::currentIndexChanged, this, [this] { UpdateMainView(); });
    }

    vtTransfer = new QTreeWidget;
    vtTransfer->setRootIsDecorated(false);
    vtTransfer->setHeaderLabels(
        {RankingStatusPageText("colURL"), RankingStatusPageText("colPosition"), RankingStatusPageText("colPrevious"), RankingStatusPageText("colChange"), RankingStatusPageText("colHighest"), RankingStatusPageText("colLowest")});
    vtTransfer->setSortingEnabled(true);
    vtTransfer->setColumnWidth(0, 350);
    FOpenWith = new QMenu(RankingStatusPageText("tbEditWith"), this);
    tbEditWith = FOpenWith->menuAction();
    // The entries depend on the current row, so the menu is filled anew each time it opens.
    connect(FOpenWith, &QMenu::aboutToShow, this, [this] { FillOpenWith(); });
    vtTransfer->setContextMenuPolicy(Qt::ActionsContextMenu);
    vtTransfer->addActions({acOpenURLTable, acCopyURLTable, acFindURL, tbEditWith});

    auto *chart = new QChart;
    chart->legend()->setAlignment(Qt::AlignBottom);
    Chart = new QChartView(chart);
    Chart->setRenderHint(QPainter::Antialiasing);
    Chart->setMinimumHeight(200);

    auto *positions = new QWidget;
    auto *positionsLayout = new QVBoxLayout(positions);
    positionsLayout->setContentsMargins(0, 0, 0, 0);
    positionsLayout->addWidget(filters);
    auto *tableAndChart = new QSplitter(Qt::Horizontal);
    tableAndChart->addWidget(vtTransfer);
    tableAndChart->addWidget(Chart);
    tableAndChart->setStretchFactor(0, 1);
    tableAndChart->setStretchFactor(1, 1);
    Chart->setMinimumWidth(360);
    positionsLayout->addWidget(tableAndChart, 1);

    FStatusSplit = new QSplitter(Qt::Vertical);
    FStatusSplit->addWidget(FHistorySplit);
    FStatusSplit->addWidget(positions);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FStatusSplit);

    connect(vtQuery, &QTreeWidget::currentItemChanged, this, [this] { QueryRowChosen(); });
    connect(vtTransfer, &QTreeWidget::currentItemChanged, this, [this] { UpdateActions(); });
    connect(lvRankHistory, &QListWidget::itemSelectionChanged, this, [this] { UpdateActions(); });
    connect(lvRankHistory, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { ShowHistoryEntry(lvRankHistory->row(item)); });
}

// List rows and history entries share the same index, which ShowHistoryEntry and
// DeleteSelectedHistory rely on. Sorting or filtering this list would make them act on the wrong
// entry.
void TfrmRanking::LoadRankHistory()
{
    lvRankHistory->clear();
    if (!FProject)
        return;
    const TRankHistoryItems *history = FProject->GetRankHistoryItems();
    for (int i = 0; i < history->Count(); ++i)
        lvRankHistory->addItem(
            qv::DayNumberToDateTime(history->GetItem(i)->GetQueryDate()).toString(DateTimeDisplayFormat));
    // With no check on display the last entry is shown; a check already on display stays and only
    // has its row selected below.
    if (FQueryItems == nullptr && history->Count() > 0)
        ShowHistoryEntry(int(history->Count()) - 1);
    for (int i = 0; i < history->Count(); ++i)
        if (history->GetItem(i)->GetQueries() == FQueryItems)
            lvRankHistory->setCurrentRow(i);
}

void TfrmRanking::ShowHistoryEntry(int row)
{
    // The row can be -1 when it comes from a list lookup, and the history may be shorter than the
    // caller expects.
    if (!FProject || row < 0 || row >= FProject->GetRankHistoryItems()->Count())
        return;
    ShowQueries(FProject->GetRankHistoryItems()->GetItem(row)->GetQueries());
    UpdateMainView();
    GenerateRankingReport(false);
}

void TfrmRanking::DeleteSelectedHistory()
{
    // A run in progress works on queries that belong to a history entry, so deleting that entry
    // would leave it with a dangling pointer.
    if (!FProject || FRun.IsRunning())
        return;
    TRankHistoryItems *history = FProject->GetRankHistoryItems();
    QList<int> rows;
    for (const QListWidgetItem *item : lvRankHistory->selectedItems())
        rows << lvRankHistory->row(item);
    // Sorting over the reverse iterators puts the highest row first. With rows 1 and 3 selected,
    // deleting 1 first would move the other entry to row 2 and the second deletion would miss it.
    std::sort(rows.rbegin(), rows.rend());
    for (int row : rows) {
        // The tree rows point into the queries about to go, so the tree is emptied first.
        // LoadRankHistory then finds nothing shown and displays the last entry that is left.
        if (history->GetItem(row)->GetQueries() == FQueryItems)
            ShowQueries(nullptr);
        history->Delete(row);
    }
    // The report files stay until the project is saved (FollowSavedHistory).
    FProject->SetModified(true);
    LoadRankHistory();
    UpdateActions();
}

double TfrmRanking::QueryDate() const { return FQueryDate; }

// The dates come in history order, so a place in this list is also a row of the history.
// FiledRunsNow and its callers build on that.
QList<double> TfrmRanking::RunDates() const
{
    QList<double> dates;
    if (FProject)
        for (const TRankHistoryItem *run : *FProject->GetRankHistoryItems())
            dates << run->GetQueryDate();
    return dates;
}

TFiledRuns TfrmRanking::FiledRunsNow() const { return FiledRuns(FSavedRuns, RunDates()); }

int TfrmRanking::ShownRunOfMinute() const
{
    const TRankHistoryItems *history = FProject ? FProject->GetRankHistoryItems() : nullptr;
    for (int i = 0; history && i < history->Count(); ++i)
        if (history->GetItem(i)->GetQueries() == FQueryItems) {
            const TFiledRuns filed = FiledRunsNow();
            return RunOfMinute(filed.Dates, filed.Index[i]);
        }
    return 1;
}

void TfrmRanking::FollowSavedHistory()
{
    const QList<double> history = RunDates();
    // FiledRunsNow works from FSavedRuns, so it has to be asked before the next line replaces that
    // list with the current history.
    FollowRunReports(FReport->Folder(), FiledRunsNow().Dates, history);
    FSavedRuns = history;
}

// Makes the given check the shown one and rebuilds the query tree from it; null empties the tree.
// FQueryDate stays 0 when the queries belong to no history entry.
void TfrmRanking::ShowQueries(TEngineQueryItems *items)
{
    FQueryItems = items;
    FQueryDate = 0;
    if (FProject && items) {
        const TRankHistoryItems *history = FProject->GetRankHistoryItems();
        for (int i = 0; i < history->Count(); ++i)
            if (history->GetItem(i)->GetQueries() == items)
                FQueryDate = history->GetItem(i)->GetQueryDate();
    }
    // With sorting on, rows would move while they are being filled. Switching it back on below
    // sorts once by the column the user had chosen.
    vtQuery->setSortingEnabled(false);
    vtQuery->clear();
    for (int i = 0; items && i < items->Count(); ++i) {
        TEngineQueryItem *item = items->GetItem(i);
        auto *node = new TQueryRow(vtQuery);
        node->setData(0, Qt::UserRole, QVariant::fromValue<void *>(item));
        for (const TQueryMatch &match : QueryMatches(*item)) {
            auto *child = new TQueryRow(node);
            child->setData(0, Qt::UserRole, QVariant::fromValue<void *>(item));
            // The constructor has already attached the row to its parent, so the first match gets
            // 1 and the second 2.
            child->setData(0, Qt::UserRole + 1, node->childCount());
            child->setText(4, QString::number(match.Position));
            child->setText(5, match.URL);
        }
        PaintQueryNode(node);
    }
    vtQuery->setSortingEnabled(true);
    qv::SetStatusText(1, StatusText());
    UpdateActions();
}

// Searches by query pointer because sorting moves the rows, so an item's index says nothing about
// its place in the tree. Null means that the query belongs to a check that is not on display.
QTreeWidgetItem *TfrmRanking::QueryNode(TEngineQueryItem *item) const
{
    for (int i = 0; i < vtQuery->topLevelItemCount(); ++i)
        if (ItemOf(vtQuery->topLevelItem(i)) == item)
            return vtQuery->topLevelItem(i);
    return nullptr;
}

void TfrmRanking::PaintQueryNode(QTreeWidgetItem *node)
{
    const TEngineQueryItem *item = ItemOf(node);
    if (!item)
        return;
    // Index counts from 0 and the column from 1.
    node->setText(0, QString::number(item->Index() + 1));
    node->setText(1, CutForDisplay(item->GetKeyword()));
    node->setText(2, item->GetEngine());
    node->setText(3, StatusName(item->GetStatus()));
    // The text may be there on a completed query too, left by a first load attempt that failed
    // before the second one worked.
    node->setToolTip(3, item->GetErrorText());
    // A top position of 0 means no match and leaves the cell blank.
    node->setText(4, item->GetTopPosition() > 0 ? QString::number(item->GetTopPosition()) : QString());
    const qsizetype matches = item->GetURLs().size();
    // Only completed queries show counts. A failed one leaves this cell blank even when matches
    // from its earlier pages hang below it as child rows.
    node->setText(5, item->GetStatus() == tsCompleted
                         ? qv::FormatText(RankingStatusPageText(matches == 1 ? "IDS_5One" : "IDS_5"),
                                          {QString::number(matches), QString::number(item->GetTotalFound())})
                         : QString());
}

void TfrmRanking::AddMatchNode(TEngineQueryItem *item, int position, const QString &url)
{
    QTreeWidgetItem *node = QueryNode(item);
    // Happens when another check is on display. Nothing is lost, as ShowQueries builds the match
    // rows from the stored query when its check is shown again.
    if (!node)
        return;
    auto *child = new TQueryRow(node);
    child->setData(0, Qt::UserRole, QVariant::fromValue<void *>(item));
    // Numbered the same way as in ShowQueries, so matches that arrive one by one keep the order in
    // which they came.
    child->setData(0, Qt::UserRole + 1, node->childCount());
    child->setText(4, QString::number(position));
    child->setText(5, url);
    node->setExpanded(true);
    PaintQueryNode(node);
}

void TfrmRanking::QueryRowChosen()
{
    // Match rows carry the query of their parent, so choosing either kind of row sets the filters.
    if (const TEngineQueryItem *item = ItemOf(vtQuery->currentItem())) {
        const int keyword = cbKeywordQuery->findData(item->GetKeyword());
        const int engine = cbEngine->findData(item->GetEngine());
        // Two changed filters would otherwise rebuild the table and the chart twice, the first
        // time with a mixed pair of keyword and engine.
        const QSignalBlocker a(cbKeywordQuery), b(cbEngine);
        // A keyword or engine of an older check may no longer be in the project's selection; the
        // filter then keeps what it had.
        if (keyword >= 0)
            cbKeywordQuery->setCurrentIndex(keyword);
        if (engine >= 0)
            cbEngine->setCurrentIndex(engine);
        UpdateMainView();
    }
    UpdateActions();
}

void TfrmRanking::FillFilterLists()
{
    if (!FProject)
        return;
    FillFilter(cbWebDomain, FProject->GetUserURLs(), FProject->GetURL());
    FillFilter(cbKeywordQuery, FProject->GetSelectedKeywords(), FProject->GetPrimaryKeyword());
    FillFilter(cbEngine, FProject->GetSelectedEngines(), FProject->GetPrimaryEngines());
    // The boxes were filled with their signals blocked, so this single refresh stands in for
    // theirs.
    UpdateMainView();
}

// Rebuilds the position table and the chart from the stored rankings for the three filter choices.
// The data is read before any widget is cleared, so an exception while reading leaves the old rows
// in place.
void TfrmRanking::UpdateMainView()
{
    QChart *chart = Chart->chart();
    try {
        TURLRankingItems summary;
        QList<TRankSeries> series;
        if (FProject) {
            qv::TRankingTable table;
            table.BeginUpdateRankingData(GetProjectDataFolder(FProject));
            BuildRankStatus(table.DataSet(), CurrentEntryText(cbWebDomain), CurrentEntryText(cbEngine),
                            CurrentEntryText(cbKeywordQuery), summary, series);
            // The table is opened for this one reading and closed before the widgets are filled.
            table.Close();
        }
        vtTransfer->setSortingEnabled(false);
        vtTransfer->clear();
        const QString engine = CurrentEntryText(cbEngine), keyword = CurrentEntryText(cbKeywordQuery);
        // The chart gets a title only when site, engine and keyword are all chosen; otherwise an
        // earlier title is removed.
        const bool filtered = !CurrentEntryText(cbWebDomain).isEmpty() && !engine.isEmpty() && !keyword.isEmpty();
        chart->setTitle(filtered ? RankChartTitle(RankingStatusPageText("IDS_17"), engine, CutForDisplay(keyword))
                                 : QString());
        for (int i = 0; i < summary.Count(); ++i) {
            const TURLRankingItem *item = summary.GetItem(i);
            auto *row = new TPositionRow(vtTransfer);
            row->setText(0, item->GetURL());
            // The order has to match columns 1 to 5 of the header, as the loop takes value c - 1
            // for column c.
            const int values[] = {item->GetPosition(), item->GetPrevious(), item->GetChange(), item->GetBest(),
                                  item->GetWorst()};
            for (int c = 1; c <= 5; ++c) {
                const int value = values[c - 1];
                row->setText(c, c == 3 ? RankChangeText(value) : QString::number(value));
                // The plain number is stored for TPositionRow to sort by, since the text of column
                // 3 is a formatted change.
                row->setData(c, Qt::UserRole, value);
                row->setTextAlignment(c, Qt::AlignCenter);
            }
        }
        vtTransfer->setSortingEnabled(true);
        ShowRankSeries(chart, series, RankingStatusPageText("IDS_29"), RankingStatusPageText("IDS_28"));
    } catch (const std::exception &) {
        // The page stays as it was.
    }
    UpdateActions();
}

// Searches from the row next to the current one to the end of the list in the given direction, and
// makes the hit the current row so that a repeated search moves on from there.
bool TfrmRanking::FindURL(const QString &text, bool forward, bool matchCase)
{
    const int count = vtTransfer->topLevelItemCount();
    if (count == 0 || text.isEmpty())
        return false;
    const int start = vtTransfer->currentItem() ? vtTransfer->indexOfTopLevelItem(vtTransfer->currentItem()) : -1;
    for (int step = 1; step <= count; ++step) {
        // With 5 rows and row 2 current, forward visits 3 and 4 and backward 1 and 0. With no
        // current row, start is -1: forward begins at 0, and backward takes 5 in its place and
        // begins at 4.
        const int row = forward ? start + step : (start < 0 ? count : start) - step;
        if (row < 0 || row >= count)
            break;
        QTreeWidgetItem *item = vtTransfer->topLevelItem(row);
        if (item->text(0).contains(text, matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive)) {
            vtTransfer->setCurrentItem(item);
            vtTransfer->scrollToItem(item);
            return true;
        }
    }
    return false;
}

// A page of the project's own site whose files the program may reach.
bool TfrmRanking::CanOpenWith() const
{
    const QTreeWidgetItem *row = vtTransfer->currentItem();
    return row && FProject && !FProject->GetNoAccess() && SameHost(row->text(0), FProject->GetURL());
}

void TfrmRanking::FillOpenWith()
{
    // Entries from the last opening belong to another row perhaps, so they go even when nothing
    // new is added.
    FOpenWith->clear();
    if (CanOpenWith())
        qv::FillOpenWithMenu(FOpenWith, FProject, vtTransfer->currentItem()->text(0));
}

QString TfrmRanking::GenerateRankingReport2(bool rewrite)
{
    return WriteRunReport(FQueryItems, FQueryDate, ShownRunOfMinute(), rewrite);
}

// Passes WriteRankingReport a function that builds the HTML, along with the folder, date and
// number that say which run it is for. The function captures the query pointer and not a copy, so
// the queries have to outlive the call.
QString TfrmRanking::WriteRunReport(const TEngineQueryItems *items, double queryDate, int nth, bool rewrite)
{
    return WriteRankingReport(FReport->Folder(), queryDate, nth, rewrite, RankingStatusPageText("IDS_45"), [=, this] {
        try {
            qv::TRankingTable table;
            table.BeginUpdateRankingData(GetProjectDataFolder(FProject));
            // Stands in when no check is shown, so that the report is built with an empty list of
            // queries.
            const TEngineQueryItems none;
            const QString html = BuildRankingTable(items ? *items : none,
                                                   FProject ? FProject->GetUserURLs() : QStringList(), table.DataSet(),
                                                   ReportTexts(), QDateTime::currentDateTime().toString(DateTimeDisplayFormat),
                                                   queryDate);
            table.Close();
            return html;
        } catch (const std::exception &e) {
            // The message becomes the text of the report, so a failure to read the table does not
            // reach the callers' own handlers.
            return QString::fromUtf8(e.what());
        }
    });
}

// Works back from a report file to the history row of its run and sets nth along the way. The
// answer is -1 when there is no project, when the file fits no filed run, or when that run has
// left the history.
int TfrmRanking::RunOfStoredReport(const QString &file, int &nth) const
{
    if (!FProject)
        return -1;
    const TFiledRuns filed = FiledRunsNow();
    const int at = RunOfReportFile(FReport->Folder(), filed.Dates, file);
    if (at < 0)
        return -1;
    nth = RunOfMinute(filed.Dates, at);
    // Turns a place among the filed dates into a history row. If Index holds 0 and 2, place 2
    // gives row 1, while place 1 belongs to no present run and gives -1.
    return int(filed.Index.indexOf(at));
}

void TfrmRanking::ShowStoredReport(const QString &file)
{
    int nth = 1;
    const int run = RunOfStoredReport(file, nth);
    if (run < 0) {
        FReport->ShowReport(file); // no run left to write it from (one deleted, not yet saved)
        return;
    }
    const TRankHistoryItem *entry = FProject->GetRankHistoryItems()->GetItem(run);
    // The function captures the local variables by reference, so it has to be called before this
    // method returns.
    FReport->GenerateWith([&] { return WriteRunReport(entry->GetQueries(), entry->GetQueryDate(), nth, false); });
}

void TfrmRanking::MakeRunReportOwn(const QString &file)
{
    int nth = 1;
    const int run = RunOfStoredReport(file, nth);
    // Without a run in the history there is nothing to write the report from, so the file is left
    // as it is.
    if (run < 0)
        return;
    const TRankHistoryItem *entry = FProject->GetRankHistoryItems()->GetItem(run);
    try {
        WriteRunReport(entry->GetQueries(), entry->GetQueryDate(), nth, false);
    } catch (const std::exception &) {
        // The reader tells that it cannot read the file; it never reads another run's report
        // in its place, as writing removed that first.
    }
}

void TfrmRanking::GenerateRankingReport(bool rewrite)
{
    // The report is written only while its page is in front, so choosing another check on the
    // status page does not cost a report each time.
    if (PageControl->currentIndex() != pgReport)
        return;
    try {
        FReport->ShowReport(GenerateRankingReport2(rewrite));
    } catch (const std::exception &e) {
        FReport->ShowError(QString::fromUtf8(e.what()));
    }
}

void TfrmRanking::GeneratePDF(const QString &fileName)
{
    QString report;
    try {
        // The report is needed as the source of the PDF, so it is written whichever page is open;
        // only showing it depends on the page.
        report = GenerateRankingReport2(false);
        if (PageControl->currentIndex() == pgReport)
            FReport->ShowReport(report);
    } catch (const std::exception &e) {
        qv::AskUser(qv::TAskKind::Warning, QCoreApplication::applicationName(), QString::fromUtf8(e.what()));
        // Without a report there is nothing to convert, so the user gets the message and no PDF is
        // made.
        return;
    }
    if (qv::DM)
        qv::DM->HTML2PDF(report, fileName, false, -1.0);
}

void TfrmRanking::ExportQueryCSV(const QString &fileName)
{
    // With no check shown the lines are built from an empty list, so the export needs no case of
    // its own.
    const TEngineQueryItems none;
    // The column holds the day of the check, as the short date of the display format.
    const QString date = qv::DayNumberToDateTime(FQueryDate).date().toString(QLocale::system().dateFormat(QLocale::ShortFormat));
    qv::WriteTextListFile(fileName, QueryCSVLines(FQueryItems ? *FQueryItems : none, date, ReportTexts()));
}

} // namespace qvRanking
