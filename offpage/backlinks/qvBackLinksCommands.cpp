// The back-link window's commands: retrieving, adding, checking and deleting back links, and
// what the window does with the engine's events.

#include "qvBackLinks.h"

#include "qvBackLinkColumns.h"
#include "qvBackLinkImport.h"
#include "qvBackLinkRetrieval.h"
#include "qvFixedColumns.h"
#include "qvGoogleWebTools.h"
#include "qvImportBacklinks.h"

#include "engines/qvSiteMapURLEditor.h"

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "app/qvUtilsSystem.h"
#include "data/qvDataModule.h"
#include "data/qvSharedTexts.h"
#include "dialogs/qvInputQueryDlg.h"
#include "host/qvShellHost.h"
#include "model/qvClassesProject.h"
#include "projects/qvFetchURL.h"
#include "web/qvIP2Country.h"
#include "web/ThisAndThatURL.h"
#include "widgets/qvClipboardText.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QTreeView>

#include <algorithm>

namespace qvBackLinks {

using namespace qvSiteMapTypes;

namespace {

// Fills the back-link list and runs the checks over it. Entries come from the link-metrics
// service, a typed address or an import. Checks go two ways: pending and aborted entries are reset
// by QueueForCheck and handed to the engine together through CheckPendingTask, while selected or
// newly typed ones go straight to RescanItem between ManagerScanStarted and ManagerScanCompleted.
// FCheckRunning, FCurrentURL and FURLsCount hold the state of the running check and feed the
// progress window. Deletion removes the engine's entry and its grid node as a pair, so that list
// and tree stay in step.
constexpr int kRetrievedStep = 10; // of 100: the service has answered

QString AppTitle() { return QCoreApplication::applicationName(); }

// A failure of a check command leaves nothing disabled behind it.
void EnableMainWindow()
{
    if (QWidget *main = qv::MainWindow())
        main->setEnabled(true);
}

} // namespace

void TfrmBackLinks::acGetLinksExecute()
{
    TQVProject *project = CurrentProject();
    if (!project)
        return;
    qv::ShowFetchProgress(this, windowTitle(), QString());
    vtTransfer->setUpdatesEnabled(false);
    bool checkRunning = false;
    // Runs on every way out, also when ProcessPendingMessages ends the command early; without it
    // the grid would stay frozen. The progress window is left open if an automatic check has taken
    // it over, since ManagerScanCompleted hides it then.
    const auto done = qScopeGuard([&] {
        vtTransfer->setUpdatesEnabled(true);
        if (!checkRunning)
            qv::HideFetchProgress();
    });
    const QString url = project->GetURL();
    if (qv::DM)
        qv::DM->CheckLocalURL(url);
    FAborted = false;
    qv::UpdateFetchProgress(BackLinksText("IDS_120"), 0, 100);
    QString detail;
    const int rows = g_UseSEOmoz ? RetrieveLinks(url, detail) : 0;
    qv::UpdateFetchProgress(BackLinksText("IDS_120"), kRetrievedStep, 100);
    ProcessPendingMessages();
    if (rows == 0)
        qv::AskUser(qv::TAskKind::Information, AppTitle(), BackLinksText("IDS_12") + QLatin1Char('\n') + detail);
    ProcessPendingMessages();
    if (g_BacklinksAuto && !FAborted) {
        StartAutomaticCheck(url);
        // Read only after the start: if nothing was queued or the run has already ended,
        // FCheckRunning is false and the guard closes the progress window itself.
        checkRunning = FCheckRunning;
    }
}

int TfrmBackLinks::RetrieveLinks(const QString &url, QString &detail)
{
    // The namespace must be written out, because inside this method the plain name finds the
    // member. The first lambda lets the retrieval see a cancel, the second keeps the window alive
    // meanwhile.
    const TRetrieval retrieval = qvBackLinks::RetrieveLinks(
        *LinkCheckManager, url, g_BacklinksOmitInternal, BacklinksMaxCount, [this] { return FAborted; },
        [this] { ProcessPendingMessages(); });
    detail = retrieval.Detail;
    if (retrieval.Rows > 0)
        UpdateStatusBar();
    return retrieval.Rows;
}

// Prepares one entry for CheckPendingTask. Status and IsLinkInternal are set after ReinitItem, so
// they hold whatever that call resets.
void TfrmBackLinks::QueueForCheck(TXMLUrlItem *item)
{
    LinkCheckManager->ReinitItem(item);
    RankCaches.InitAlexaRank(*item);
    RankCaches.InitPageRank(*item);
    item->Status = tsPending;
    item->IsLinkInternal = true; // the engine parses only such pages for their links
}

void TfrmBackLinks::StartAutomaticCheck(const QString &url)
{
    try {
        TLinkCheckManager &m = *LinkCheckManager;
        // Becomes the total of the progress display: it counts the queued entries, not the list.
        // With ten entries, three pending and one aborted, it ends at 4.
        FURLsCount = 0;
        m.Stopped = false;
        m.SetBaseURL(CanonicalizeURL(url, ICU_NO_ENCODE));
        m.MaxThreadsCount = g_MaxThreads;
        if (TQVProject *project = CurrentProject())
            m.DefaultPageName = project->GetDefaultPage();
        for (TXMLUrlItem *item : *m.GetXMLUrlItems())
            if (item->Status == tsPending || item->Status == tsAborted) {
                QueueForCheck(item);
                ++FURLsCount;
            }
        ProcessPendingMessages();
        m.CheckPendingTask();
    } catch (...) {
        EnableMainWindow();
    }
}

void TfrmBackLinks::acAnalyzeAllExecute()
{
    TLinkCheckManager &m = *LinkCheckManager;
    if (TQVProject *project = CurrentProject())
        m.SetBaseURL(project->GetURL());
    m.Stopped = false;
    // An empty list is reported and left here, before anything is queued or counted.
    if (m.GetXMLUrlItems()->IsEmpty()) {
        qv::AskUser(qv::TAskKind::Warning, AppTitle(), BackLinksText("IDS_1"));
        return;
    }
    try {
        FURLsCount = 0;
        // Entries already checked (fetched, broken, no-follow) are not checked again.
        for (TXMLUrlItem *item : *m.GetXMLUrlItems())
            if (item->Status == tsPending || item->Status == tsAborted) {
                QueueForCheck(item);
                ++FURLsCount;
            }
        m.CheckPendingTask();
    } catch (...) {
        EnableMainWindow();
    }
}

void TfrmBackLinks::acAnalyzeSelectedExecute()
{
    const QList<TXMLUrlItem *> items = SelectedItems();
    if (items.isEmpty())
        return;
    TLinkCheckManager &m = *LinkCheckManager;
    FURLsCount = int(items.size());
    FCurrentURL = 0;
    if (TQVProject *project = CurrentProject())
        m.SetBaseURL(project->GetURL());
    // Must be cleared before the loop, as CheckOneByOne breaks off after an entry when it finds
    // Stopped set.
    m.Stopped = false;
    CheckOneByOne(items);
}

void TfrmBackLinks::CheckOneByOne(const QList<TXMLUrlItem *> &items)
{
    TLinkCheckManager &m = *LinkCheckManager;
    ManagerScanStarted();
    // Closes the run after the last entry, after a break and after an exception alike; otherwise
    // FCheckRunning would stay true and the progress window open.
    const auto done = qScopeGuard([this] { ManagerScanCompleted(); });
    if (qv::TfrmFetchURL *progress = qv::SharedFetchWindow())
        progress->setWindowTitle(BackLinksText("IDS_Scanning"));
    int position = 0;
    for (const QPointer<TXMLUrlItem> item : items) {
        if (!item)
            continue;
        // Shown before and after each entry: three entries start at 0 of 3 and end at 3 of 3.
        qv::UpdateFetchProgress(item->Loc, position, FURLsCount);
        RankCaches.InitAlexaRank(*item);
        RankCaches.InitPageRank(*item);
        item->IsLinkInternal = true;
        // No pending status is set, unlike in QueueForCheck: the entry goes directly to RescanItem
        // and does not wait for CheckPendingTask.
        m.RescanItem(item);
        QCoreApplication::processEvents();
        if (m.Stopped)
            break;
        ++position;
        // The entry may have been deleted while RescanItem and processEvents ran; the QPointer is
        // null then and Loc must not be read.
        if (item)
            qv::UpdateFetchProgress(item->Loc, position, FURLsCount);
    }
}

void TfrmBackLinks::acAddURLExecute()
{
    QString value = QStringLiteral("http://");
    const QString clipboard = qv::ClipboardPlainText().trimmed();
    if (IsWellFormedWebURL(clipboard))
        value = CanonicalizeURL(clipboard, ICU_NO_ENCODE);
    if (!qv::InputQueryMRU(BackLinksText("IDS_3"), BackLinksText("IDS_4"), value, QString())) {
        UpdateStatusBar();
        return;
    }
    // Said, not passed over: the user sees why nothing was added, rather than a failed check.
    if (!IsWellFormedWebURL(value)) {
        qv::AskUser(qv::TAskKind::Warning, AppTitle(), BackLinksText("IDS_114"));
        UpdateStatusBar();
        return;
    }
    AddBackLink(value);
}

void TfrmBackLinks::AddBackLink(const QString &url)
{
    TLinkCheckManager &m = *LinkCheckManager;
    // Canonical form first, so that a different spelling of a listed address is found by
    // IndexOfURL instead of being added again.
    const QString address = CanonicalizeURL(url, ICU_NO_ENCODE);
    if (m.IndexOfURL(address) >= 0)
        return;
    ManagerScanStarted();
    // UpdateStatusBar is called here as well, because ManagerScanCompleted returns at once when
    // the run has already been closed.
    const auto done = qScopeGuard([this] {
        ManagerScanCompleted();
        UpdateStatusBar();
    });
    qv::ShowFetchProgress(this, BackLinksText("IDS_Scanning"), address);
    TXMLUrlItem *item = m.NewNode(address, Model->AddChild(nullptr));
    item->SetSource(bsManual);
    FURLsCount = 1;
    m.RescanItem(item);
}

void TfrmBackLinks::acImportLinksExecute()
{
    if (!ShowImportWizard(*LinkCheckManager))
        return;
    // The wizard is given the engine and not the grid's model, so the rows are built anew from the
    // list.
    LoadTable();
    UpdateStatusBar();
    SetProjectModified();
}

void TfrmBackLinks::acImportGoogleExecute()
{
    QStringList lines;
    bool analyze = false;
    if (ShowGoogleWebToolsImport(lines, analyze))
        ImportWebmasterToolsLines(lines, analyze);
}

void TfrmBackLinks::ImportWebmasterToolsLines(const QStringList &lines, bool analyze)
{
    TLinkCheckManager &m = *LinkCheckManager;
    vtTransfer->setUpdatesEnabled(false);
    // The list is searched again for each address, so one that occurs twice in the import is added
    // once: the second time it is already listed.
    for (const QString &address : WebmasterToolsAddresses(lines))
        if (m.IndexOfURL(address) < 0)
            m.NewNode(address, Model->AddChild(nullptr))->SetSource(bsWebmasterTools);
    vtTransfer->setUpdatesEnabled(true);
    SetProjectModified();
    UpdateStatusBar();
    // Takes every pending or aborted entry of the list, not just the imported ones.
    if (analyze)
        acAnalyzeAllExecute();
}

void TfrmBackLinks::acEditURLExecute()
{
    const QList<TTreeNode *> nodes = SelectedNodes();
    // Only the topmost selected row is edited, in whichever view shows the address column, the
    // grid or the fixed-column overlay.
    if (!nodes.isEmpty())
        FFixedColumns->ViewOf(bcBacklink)->edit(Model->IndexOf(nodes.first()));
}

bool TfrmBackLinks::EditAddress(TTreeNode *node, const QString &text)
{
    if (!IsWellFormedWebURL(text)) {
        qv::AskUser(qv::TAskKind::Warning, AppTitle(), BackLinksText("IDS_114"));
        return false;
    }
    node->Record->SetLoc(text);
    SetProjectModified();
    return true;
}

// The entry goes before its node, because the node's Record is the way to it. Its position is
// looked up anew each time, as earlier deletions shift it. A node without an entry loses only its
// row.
void TfrmBackLinks::DeleteNodes(const QList<TTreeNode *> &nodes)
{
    TXMLUrlItems &items = *LinkCheckManager->GetXMLUrlItems();
    for (TTreeNode *node : nodes) {
        if (TXMLUrlItem *item = node->Record.data())
            LinkCheckManager->DeleteURL(items.PositionOf(item));
        Model->DeleteNode(node);
    }
}

void TfrmBackLinks::acDeleteURLExecute()
{
    QList<TTreeNode *> nodes = SelectedNodes();
    if (nodes.isEmpty() || !qv::AskUser(qv::TAskKind::Confirmation, AppTitle(), BackLinksText("IDS_7")))
        return;
    // Last row first: the rows before keep their places.
    std::reverse(nodes.begin(), nodes.end());
    vtTransfer->setUpdatesEnabled(false);
    DeleteNodes(nodes);
    vtTransfer->setUpdatesEnabled(true);
    RefreshProject();
    SetProjectModified();
    UpdateStatusBar();
}

void TfrmBackLinks::acDeleteInvalidExecute()
{
    if (!qv::AskUser(qv::TAskKind::Confirmation, AppTitle(), BackLinksText("IDS_14")))
        return;
    vtTransfer->setUpdatesEnabled(false);
    QList<TTreeNode *> invalid;
    // Walks the grid's rows, so entries hidden by an applied filter are not deleted. Nodes are
    // collected first, last row first, and deleted after the walk.
    for (int row = Model->TopLevelCount() - 1; row >= 0; --row) {
        TTreeNode *node = Model->TopLevel(row);
        if (node->Record && IsInvalidBackLink(*node->Record))
            invalid << node;
    }
    DeleteNodes(invalid);
    vtTransfer->setUpdatesEnabled(true);
    RefreshProject();
    SetProjectModified();
    UpdateStatusBar();
}

void TfrmBackLinks::acLinkPropsExecute()
{
    const QList<TXMLUrlItem *> items = SelectedItems();
    if (!items.isEmpty() && qvSiteMapURLEditor::EditURLProperties(items, false, true))
        SetProjectModified();
}

void TfrmBackLinks::ManagerScanStarted()
{
    FCurrentURL = 0;
    // Set before events are pumped, so that a handler running there already sees the check as
    // running.
    FCheckRunning = true;
    UpdateActions();
    QCoreApplication::processEvents();
    qv::ShowFetchProgress(this, windowTitle(), QString());
}

void TfrmBackLinks::ManagerURLProcessed(const QString &url)
{
    ++FCurrentURL;
    qv::UpdateFetchProgress(url, FCurrentURL, FURLsCount);
}

void TfrmBackLinks::ManagerScanCompleted()
{
    // The engine may report the end of a run the window has already closed.
    if (!FCheckRunning)
        return;
    // Cleared before the rest, so a second report of the same end stops at the test above and the
    // sound plays once.
    FCheckRunning = false;
    qv::PlayEventSound(qv::seAnalysisComplete);
    qv::HideFetchProgress();
    // The check may have changed values the conditions test, so the choice of rows is made again.
    if (FFiltered)
        LoadTable();
    UpdateStatusBar();
    SetProjectModified();
    UpdateActions();
}

void TfrmBackLinks::ManagerUpdateTreeNode(TTreeNode *node)
{
    try {
        TXMLUrlItem *item = node ? node->Record.data() : nullptr;
        if (item && item->Status == tsCompleted) {
            // Stored before the country lookup further down, which reads it back through
            // GetIPAddress.
            item->SetIPAddress(item->GetResolvedAddress());
            RankCaches.UpdatePageRank(*item);
            RankCaches.UpdateAlexaRank(*item);
            // Done after the rank updates. The entry is no longer tsCompleted then, so a further
            // call for this node skips the block and only repaints the row.
            if (IsNoFollow(item->Robots))
                item->Status = tsSkipNOINDEX;
            const QString address = item->GetIPAddress();
            item->SetCountryCode(address.isEmpty() ? QString() : IPToCountry(address));
        }
        if (node)
            Model->RowChanged(node);
    } catch (...) {
        // the row keeps what it showed
    }
}

} // namespace qvBackLinks
