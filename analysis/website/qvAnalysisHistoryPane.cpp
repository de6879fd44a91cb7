// The history pane of the website analysis view: the snapshots of the open project, opened as
// the current analysis or deleted.

#include "qvAnalysis.h"

#include "shared/qvAnalysisCatalogue.h"
#include "shared/qvAnalysisRun.h"

#include "app/qvInteraction.h"
#include "host/qvShellHost.h"
#include "host/qvStatusImages.h"
#include "model/qvClassesAnalysis.h"
#include "model/qvClassesProject.h"

#include <QAction>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLocale>
#include <QMenu>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>

namespace qvAnalysis {

// Builds the pane without a parent; the constructor hands it to the splitter. It starts hidden,
// until LoadSettings or acHistoryExecute shows it.
void TfrmAnalysis::CreateHistoryPane()
{
    pnlHistory = new QTabWidget;
    lvHistory = new QTreeWidget;
    lvHistory->setHeaderHidden(true);
    lvHistory->setRootIsDecorated(false);
    // Several rows can be selected for deleting; opening looks at the current row only.
    lvHistory->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvHistory->setContextMenuPolicy(Qt::CustomContextMenu);
    pnlHistory->addTab(lvHistory, AnalysisText("tsHistory"));
    pnlHistory->hide();
    pmHistory = new QMenu(this);
    pmHistory->addAction(acOpenHistory);
    pmHistory->addSeparator();
    pmHistory->addAction(acDeleteHistory);
    connect(lvHistory, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pmHistory->popup(lvHistory->viewport()->mapToGlobal(at)); });
    connect(lvHistory, &QTreeWidget::itemDoubleClicked, this, [this] { acOpenHistoryExecute(); });
}

// Fills the rows and FHistory in the same order. Opening and deleting find an entry by its row's
// position, so the list must not be sorted or changed on its own.
void TfrmAnalysis::LoadHistory()
{
    lvHistory->clear();
    FHistory.clear();
    if (!FProject)
        return;
    const TsviValueItemStatus status = FProject->AnalysisItem()->GetStatus();
    UpdateTreeView(status != visActive);
    // The qualifier picks the free function; the plain name would mean this method.
    FHistory = qvAnalysis::LoadHistory(FProject, FRun->GetDataFolder());
    const QIcon picture = qv::StatusIcon(qv::kImgCompleted);
    for (const TSnapshotEntry &entry : FHistory) {
        // The name holds minutes, no seconds.
        const QString caption = QLocale().toString(entry.Date.date(), QLocale::ShortFormat) + u' '
            + entry.Date.time().toString(QStringLiteral("hh:mm"));
        auto *row = new QTreeWidgetItem(lvHistory, {caption});
        row->setIcon(0, picture);
        row->setToolTip(0, entry.FileName);
    }
    qv::RefreshCaption();
    UpdateStatusBar();
}

// Without a current row the index is -1 and nothing happens, nor does it while the run is busy.
void TfrmAnalysis::acOpenHistoryExecute()
{
    QTreeWidgetItem *current = lvHistory->currentItem();
    const int index = current ? lvHistory->indexOfTopLevelItem(current) : -1;
    if (!FProject || index < 0 || index >= FHistory.size() || FRun->IsBusy())
        return;
    // A copy, because loading the project again empties FHistory while the command is still at
    // work.
    const QString fileName = FHistory.at(index).FileName;
    RunCommand([this, fileName] {
        // The nodes refer to the analysis the snapshot replaces.
        ReleaseTree();
        try {
            OpenSnapshot(*FProject, fileName);
        } catch (...) {
            // The tree was already freed, so it is built again from the project before the
            // exception goes on to RunCommand, which tells the user.
            BuildTree();
            throw;
        }
        qv::InitializeProject();
        if (FProject && FNodes.isEmpty()) // no main window handed the project round
            InitProject(FProject);
        LoadHistory();
    });
}

void TfrmAnalysis::acDeleteHistoryExecute()
{
    QList<int> selected;
    for (QTreeWidgetItem *row : lvHistory->selectedItems())
        selected << lvHistory->indexOfTopLevelItem(row);
    if (selected.isEmpty()
        || !qv::AskUser(qv::TAskKind::Confirmation, QCoreApplication::applicationName(), AnalysisText("IDS_1")))
        return;
    // selectedItems() promises no order.
    std::sort(selected.begin(), selected.end());
    // The former entries still match the rows by position, which FHistory no longer does after the
    // deletion.
    const QList<TSnapshotEntry> before = FHistory;
    QString error;
    const bool deleted = DeleteSnapshots(FHistory, selected, error);
    // The rows follow the entries that are left.
    for (int i = int(before.size()) - 1; i >= 0; --i) {
        bool kept = false;
        for (const TSnapshotEntry &entry : FHistory)
            kept = kept || entry.FileName == before.at(i).FileName;
        if (!kept)
            delete lvHistory->takeTopLevelItem(i);
    }
    if (!deleted)
        qv::AskUser(qv::TAskKind::Warning, QCoreApplication::applicationName(), error);
}

void TfrmAnalysis::acHistoryExecute()
{
    const bool shown = acHistory->isChecked();
    pnlHistory->setVisible(shown);
    if (shown) {
        // The splitter sits at the pane's left edge.
        const int paneWidth = qMax(pnlHistory->sizeHint().width(), 220);
        // The pane gets its preferred width, at least 220, and the tree the rest: a splitter of
        // 1000 gives 780 and 220.
        Splitter->setSizes({qMax(200, Splitter->width() - paneWidth), paneWidth});
    }
}

} // namespace qvAnalysis
