// The site checker's crawls: starting a tool, the crawl events, the tree updates, the source
// panes, the per-page commands (properties, open, copy, find, Edit HTML, "Open with...").

#include "qvSiteChecker.h"

#include "engines/qvCrawlProgress.h"
#include "engines/qvCustomScan.h"
#include "engines/qvLinkCheckManager.h"
#include "engines/qvSiteMapURLEditor.h"
#include "qvSiteCheckerReports.h"
#include "qvSiteCheckerTrees.h"

#include "app/qvInteraction.h"
#include "app/qvUtilsSystem.h"
#include "data/qvSharedTexts.h"
#include "editor/qvHTMLEditor.h"
#include "host/qvShellHost.h"
#include "model/qvClassesProject.h"
#include "projects/qvFetchURL.h"
#include "projects/qvRemoteFile.h"
#include "reports/qvOpenWithMenu.h"
#include "reports/qvSaveDialog.h"
#include "web/qvVerifyURL.h"
#include "web/ThisAndThatSystem.h"
#include "web/ThisAndThatText.h"
#include "web/ThisAndThatURL.h"

#include <Qsci/qsciscintilla.h>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QMenu>
#include <QProcess>
#include <QTabWidget>
#include <QTreeView>

namespace qvSiteChecker {

using namespace qvSiteMapTypes;

namespace {
// Indexed by TSiteTool, so the order must follow the enum: stLinkValidator is 0 and takes
// "IDS_Last1", stShrinker is 3 and takes "IDS_Last4". A new tool needs an entry here and a higher
// kToolCount.
const char *const kLastKeys[kToolCount] = {"IDS_Last1", "IDS_Last2", "IDS_Last3", "IDS_Last4"};

// Pending events run, so the progress window and the trees catch up.
void LetMessagesRun() { QCoreApplication::processEvents(); }
} // namespace

// Recomputes the enabled state of the commands from the active page, its first selected node and
// the scan state. Nothing is remembered between calls, so code that changes one of these calls it
// again. sbGoClick, EditHTML and OpenWith also test the enabled state as their own precondition.
void TfrmSiteChecker::UpdateActions()
{
    TSiteToolPage &page = ActivePage();
    TTreeNode *selected = FirstSelected(page);
    const TXMLUrlItem *record = selected ? selected->Record.data() : nullptr;
    const bool internal = record && record->IsLinkInternal;
    const bool noAccess = CurrentProject() && CurrentProject()->GetNoAccess();
    const bool scanning = page.Manager->Scanning;
    const bool hasNodes = page.Model->TopLevelCount() > 0;
    const bool reportShown = GetActiveWB() != nullptr;
    const bool child = selected && !IsTopLevel(selected);
    // In these two tools Edit HTML needs a child row: EditHTML reads the node's parent there, for
    // the broken link or for the position of the validation message. A selected page row therefore
    // leaves acLinkEdit off, while tbEditWith stays available for it.
    const bool needsChild = page.Tool == stLinkValidator || page.Tool == stHTMLValidator;
    acLinkEdit->setEnabled(selected && !noAccess && internal && (!needsChild || child));
    tbEditWith->setEnabled(selected && !noAccess && internal);
    const bool shrinker = page.Tool == stShrinker;
    for (QAction *a : {acShrinkerView, acShrinkerSave, acShrinkerUpload})
        a->setEnabled(shrinker && selected);
    for (QAction *a : {acShrinkerSaveAll, acShrinkerUploadAll})
        a->setEnabled(shrinker && hasNodes);
    acNewReport->setEnabled(!scanning && hasNodes);
    acStartScan->setEnabled(!qvCustomScan::ScanSettings().ScanURL.isEmpty() && !scanning);
    acStopCheck->setEnabled(scanning);
    acLinkFind->setEnabled(!reportShown && hasNodes);
    // These act on the selected rows of the tree, so they are off while a report covers it.
    for (QAction *a : {acLinkNavigate, acLinkCopy, acLinkProps})
        a->setEnabled(!reportShown && selected);
    // Relies on acNewReport having been set a few lines above, so the order matters. It brings in
    // two conditions: no scan is running and the tree has rows. The exports below need only the
    // rows, not a report on show.
    const bool printable = acNewReport->isEnabled() && reportShown && !page.ShownReport.isEmpty();
    for (QAction *a : {acPrintPreview, acPrint, acReportEdit, acReportOpen, acExportHTML})
        a->setEnabled(printable);
    for (QAction *a : {acExportPDF, acExportCSV, acExportExcel, acExportWord})
        a->setEnabled(hasNodes);
}

// Starts a crawl of the active tool, or leaves early when a scan already runs, the address fails
// VerifyURL or the user backs out of the question about the last results. The steps are ordered so
// that the manager's old address and list are replaced only after that question is settled.
void TfrmSiteChecker::sbGoClick()
{
    // The action may be stale, for instance after the scan address changed, so its state is
    // refreshed before it is used as the test for starting.
    UpdateActions();
    if (!acStartScan->isEnabled())
        return;
    TSiteToolPage &page = ActivePage();
    QString address = qvCustomScan::ScanSettings().ScanURL;
    if (!qv::VerifyURL(address, false)) {
        UpdateActions();
        return;
    }
    FProcessed = 0;
    page.Pages->setCurrentIndex(0);
    // Column -1 takes the sorting off, so the rows stand in the model's own order while the crawl
    // adds to them.
    if (page.Tool == stLinkValidator)
        page.Tree->sortByColumn(-1, Qt::AscendingOrder);
    if (page.Tool == stHTMLValidator)
        page.Model->Clear();
    // Asked before SetBaseURL and ClearList, because OfferLastResults builds the report from the
    // old list and takes the host in the suggested file name from the old base address.
    if (page.Unsaved && page.Manager->GetBaseURL() != address && page.Model->TopLevelCount() > 1 &&
        !OfferLastResults(page)) {
        UpdateActions();
        return;
    }
    // The remembered address goes together with the text. If it stayed, LoadSource would take the
    // same page as already shown and leave the pane empty.
    if (page.Source && page.Tool != stShrinker) {
        page.Source->clear();
        page.SourceURL.clear();
    }
    page.Manager->SetBaseURL(CanonicalizeURL(address, ICU_NO_ENCODE));
    ApplyCrawlSettings(page);
    // The nodes go before the records they point to. Unsaved stays false from here until
    // ScanCompleted sees a crawl that ran to its end.
    page.Model->Clear();
    page.Manager->ClearList();
    page.Unsaved = false;
    page.Manager->Start();
    if (page.Source && page.Tool == stShrinker) {
        page.Source->clear();
        page.SourceURL.clear();
    }
    UpdateActions();
}

// Yes with a file: the report is kept there; No: the results go; Cancel or no file: false.
bool TfrmSiteChecker::OfferLastResults(TSiteToolPage &page)
{
    // No drops the claim on the old results and lets the new crawl go ahead. Only Yes leads on to
    // the save dialog.
    if (!qv::AskUser(qv::TAskKind::Confirmation, QString(), Text(kLastKeys[page.Tool]))) {
        page.Unsaved = false;
        return true; // without a way to answer Cancel, No is the user's answer
    }
    qv::TSaveDialog dialog;
    dialog.Title = Text("SaveDialog1");
    dialog.Filter = Text("HTMLFilter");
    dialog.DefaultExt = QStringLiteral("htm");
    // Named after the tool and the site the results are of, not the template behind it.
    const QString host = ExtractHost(page.Manager->GetBaseURL());
    dialog.FileName = GetReportTitle(page.Tool) + (host.isEmpty() ? QString() : QStringLiteral(" - ") + host)
                      + QStringLiteral(".htm");
    dialog.Parent = this;
    if (!dialog.Execute())
        return false;
    // FTab selects the tool a report is made for, so it is pointed at this page while
    // GenerateReport runs. It is put back on the error path as well as on success; otherwise the
    // window would go on working with a tab that is not the one on screen.
    const int shown = FTab;
    FTab = page.Tool;
    QString report;
    try {
        report = GenerateReport();
    } catch (const std::exception &e) {
        FTab = shown;
        qv::AskUser(qv::TAskKind::Error, QString(), QString::fromUtf8(e.what()));
        return false; // the results stay, and so does the question
    }
    FTab = shown;
    // QFile::copy refuses to overwrite, so an existing file of that name has to go first. Its
    // replacement was already agreed in the save dialog, and the report itself has been generated
    // by now.
    QFile::remove(dialog.FileName);
    if (!QFile::copy(report, dialog.FileName)) {
        qv::AskUser(qv::TAskKind::Warning, QString(), qv::FormatText(Text("ID_SaveFailed"), {dialog.FileName}));
        return false;
    }
    page.Unsaved = false;
    return true;
}

// The buttons are switched to the scanning state and painted before the progress window opens over
// them.
void TfrmSiteChecker::ScanStarted(QObject *)
{
    UpdateActions();
    LetMessagesRun();
    qv::ShowFetchProgress(this, Text("IDS_Scanning"), QString());
}

// Counts the page and passes the running number to the progress display. The count restarts at 0
// in sbGoClick. The status line is refreshed even if the sender is not a link check manager.
void TfrmSiteChecker::URLProcessed(QObject *sender, const QString &url)
{
    ++FProcessed;
    if (auto *m = qobject_cast<TLinkCheckManager *>(sender))
        qvCrawler::ShowPageDone(*m, url, FProcessed);
    RefreshStatus();
}

// Closes a crawl, whether it ran out or was stopped; EditHTML also calls it directly after a
// rescan. The page is null when the sender belongs to none of the tools. Even then the window is
// enabled again and the progress window hidden, and only the work on results is left out.
void TfrmSiteChecker::ScanCompleted(QObject *sender)
{
    TSiteToolPage *page = PageOf(sender);
    // Weighing every page with its embedded objects is the load time's last pass, seconds on a
    // large site: the progress window stays until it ends, or the list shows page-only sizes
    // under a Stop button that still looks live.
    if (page && page->Tool == stLoadTime)
        AddEmbeddedObjects(*page->Manager);
    setEnabled(true);
    qv::PlayEventSound(qv::seAnalysisComplete);
    qv::HideFetchProgress();
    LetMessagesRun();
    UpdateActions();
    if (!page)
        return;
    TLinkCheckManager &m = *page->Manager;
    // A stopped crawl is not marked, so the next start does not offer to save its partial results.
    if (!m.Stopped)
        page->Unsaved = true;
    TQVProject *project = CurrentProject();
    // The project's summary takes these totals only if they describe its own site in full: the
    // base address equals the project's, the crawl was not stopped and external links were
    // included. A crawl of another address leaves the project untouched and unmodified.
    if (page->Tool == stLinkValidator && project && project->GetURL() == m.GetBaseURL() && !m.Stopped &&
        m.ShowExternalLinks) {
        // Runs ahead of the three counts read below, so they are taken from prepared statistics.
        m.PrepareStatistics();
        TSummary *summary = project->GetSummary();
        summary->TotalLinks = m.LinksCount();
        summary->ExternalLinks = m.ExternalLinksCount();
        summary->ExternalDomains = m.ExternalDomains().Count();
        project->SetModified(true);
    }
    RefreshStatus();
    qvCrawler::TellUnreachableStart(m);
}

// Brings one row up to date after its record changed. Each tool first refreshes what hangs on the
// record, then the source pane is reloaded if it shows this page, and last the view is told to
// repaint the row. A node without a record is left alone.
void TfrmSiteChecker::UpdateTreeNode(TSiteToolPage &page, TTreeNode *node)
{
    try {
        TXMLUrlItem *record = node ? node->Record.data() : nullptr;
        if (!record)
            return;
        switch (page.Tool) {
        case stLinkValidator:
            RebuildInLinkChildren(*page.Model, node);
            break;
        case stHTMLValidator:
            RebuildValidationChildren(*page.Model, node);
            break;
        // The load time cells are worked out from the record when drawn, so RowChanged below is
        // enough.
        case stLoadTime:
            break;
        case stShrinker:
            // Comes before the reload below, since LoadSource reads the compressed file's name for
            // this tool.
            SetLocalCompressedFileName(*record);
            break;
        }
        // Forced, because the address is the one already on show and LoadSource would otherwise
        // return without reading the new content. Addresses are compared without regard to case,
        // as in LoadSource.
        if (page.Source && page.Source->isVisible() && page.SourceURL.compare(record->Loc, Qt::CaseInsensitive) == 0)
            LoadSource(page, node, true);
        page.Model->RowChanged(node);
    } catch (...) {
        // a row that cannot be refreshed keeps its old state
    }
}

// Fills the source pane with the page's file: the compressed one for the shrinker, the cached one
// for the other tools. SourceURL remembers what is shown, so selecting the same page again costs
// no reading unless force is set. A page without a file gives an empty pane.
void TfrmSiteChecker::LoadSource(TSiteToolPage &page, TTreeNode *node, bool force)
{
    const TXMLUrlItem *record = node ? node->Record.data() : nullptr;
    if (!page.Source || !record)
        return;
    if (!force && page.SourceURL.compare(record->Loc, Qt::CaseInsensitive) == 0)
        return;
    page.SourceURL = record->Loc;
    const QString file = page.Tool == stShrinker ? record->GetCompressedFileName() : record->GetCachedFile();
    QStringList lines;
    try {
        if (!file.isEmpty() && QFile::exists(file))
            LoadTextFile(lines, file, record->GetContentType().toLatin1());
    } catch (...) {
        // Forgetting the address lets the next selection of this page try the file again, where a
        // kept one would count as loaded.
        page.SourceURL.clear();
    }
    page.Source->setText(lines.join(QLatin1Char('\n')));
}

TTreeNode *TfrmSiteChecker::FirstSelected(TSiteToolPage &page)
{
    const QList<TTreeNode *> nodes = SelectedNodes(page);
    return nodes.isEmpty() ? nullptr : nodes.first();
}

// Maps the selection to nodes through the sorter, since the rows of the view are sorted rows and
// not positions in the model. selectedRows() gives one index per row, so a node is listed once
// however many columns it has. The list is empty when the page has no tree yet.
QList<TTreeNode *> TfrmSiteChecker::SelectedNodes(TSiteToolPage &page)
{
    QList<TTreeNode *> nodes;
    if (!page.Tree || !page.Tree->selectionModel())
        return nodes;
    for (const QModelIndex &index : page.Tree->selectionModel()->selectedRows())
        if (TTreeNode *node = page.Sorter->NodeAt(index))
            nodes << node;
    return nodes;
}

// Rows whose record is gone are skipped, and the rest are edited together in one dialog. With
// nothing left no dialog opens.
void TfrmSiteChecker::acLinkPropsExecute()
{
    QList<TXMLUrlItem *> records;
    for (TTreeNode *node : SelectedNodes(ActivePage()))
        if (node->Record)
            records << node->Record.data();
    if (!records.isEmpty())
        qvSiteMapURLEditor::EditURLProperties(records, false, false);
}

void TfrmSiteChecker::ValidatorDoubleClick(const QModelIndex &index)
{
    TSiteToolPage &page = FPages[stHTMLValidator];
    TTreeNode *node = page.Sorter->NodeAt(index);
    if (!node)
        return;
    // A top-level row is a page and opens its properties; a row below it is a message and leads to
    // its place in the source.
    if (IsTopLevel(node)) {
        acLinkPropsExecute();
        return;
    }
    const auto *info = node->Record ? qobject_cast<const TValidationInfo *>(node->Record->GetExtraData()) : nullptr;
    const TValidationDetail *detail = info ? info->Details()->GetItems(index.row()) : nullptr;
    if (!detail || !page.Source)
        return;
    acViewHTML->setChecked(true);
    page.Source->setCursorPosition(qMax(0, detail->LineNum - 1), qMax(0, detail->ColNum - 1));
    page.Source->setFirstVisibleLine(qMax(0, detail->LineNum - 3));
    page.Source->setFocus();
}

void TfrmSiteChecker::acLinkFindExecute()
{
    QDialog dialog(this);
    dialog.setWindowTitle(Text("acLinkFind"));
    auto *text = new QLineEdit(FFindText, &dialog);
    auto *matchCase = new QCheckBox(Text("FindMatchCase"), &dialog);
    auto *up = new QRadioButton(Text("FindUp"), &dialog);
    auto *down = new QRadioButton(Text("FindDown"), &dialog);
    down->setChecked(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto *layout = new QVBoxLayout(&dialog);
    for (QWidget *w : std::initializer_list<QWidget *>{text, matchCase, up, down, buttons})
        layout->addWidget(w);
    // The search text is kept only after OK with something typed, so Cancel leaves the last one to
    // be offered next time.
    if (dialog.exec() != QDialog::Accepted || text->text().isEmpty())
        return;
    FFindText = text->text();
    FindURL(FFindText, matchCase->isChecked(), down->isChecked());
}

// Lists the rows depth first through the sorter, then walks that list from the selected row,
// comparing the address of each record. Going through the sorter makes "down" mean down on the
// screen, whatever column is sorted. Rows under collapsed parents are searched too.
void TfrmSiteChecker::FindURL(const QString &text, bool matchCase, bool down)
{
    TSiteToolPage &page = ActivePage();
    // Every node in display order, all levels.
    QList<QModelIndex> order;
    std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
        for (int r = 0; r < page.Sorter->rowCount(parent); ++r) {
            const QModelIndex index = page.Sorter->index(r, 0, parent);
            order << index;
            walk(index);
        }
    };
    walk({});
    if (order.isEmpty())
        return;
    const QModelIndexList selected = page.Tree->selectionModel()->selectedRows();
    const qsizetype start = selected.isEmpty() ? 0 : qMax<qsizetype>(0, order.indexOf(selected.first()));
    const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // The search does not wrap around. With position 5 selected out of 10, down tries 6 to 9 and
    // up tries 4 to 0, and after the last one the message below appears. The selected row itself
    // is passed over, so repeating a search moves on to the next match.
    for (qsizetype i = start; i >= 0 && i < order.size(); i += down ? 1 : -1) {
        const TTreeNode *node = page.Sorter->NodeAt(order[i]);
        if (i == start || !node || !node->Record || !node->Record->Loc.contains(text, cs))
            continue;
        page.Tree->selectionModel()->select(order[i], QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        page.Tree->setCurrentIndex(order[i]);
        page.Tree->scrollTo(order[i]);
        return;
    }
    qv::AskUser(qv::TAskKind::Information, QCoreApplication::applicationName(),
                qv::FormatText(Text("IDS_TextNotFound"), {text}));
}

QString TfrmSiteChecker::FetchForEditing(const TXMLUrlItem &record)
{
    // The copy goes where the analyses keep theirs, by the rule that keeps a page's name off
    // their own files ("analysis.dat", snapshots) and inside the folder; a refusal is told.
    TQVProject *project = CurrentProject();
    // An empty result means there is no project or no copy was made; both callers then stop
    // without opening anything.
    return project ? qv::FetchPageCopy(project, record.Loc).Local : QString();
}

// Fetches a copy of the selected page, opens it in the editor at the place the tool complains
// about, and checks the page again when the editor returns true. The early returns come before the
// tree is touched, so a failed fetch or a false result leaves the results as they were.
void TfrmSiteChecker::EditHTML()
{
    TSiteToolPage &page = ActivePage();
    TTreeNode *node = FirstSelected(page);
    TXMLUrlItem *record = node ? node->Record.data() : nullptr;
    // Refreshed here because the test below relies on acLinkEdit: the page must be internal, the
    // project must allow access, and the two validators need a child row. That last rule is what
    // makes node->Parent usable further down.
    UpdateActions();
    if (!record || !acLinkEdit->isEnabled() || !IsWebURL(record->Loc))
        return;
    const QString local = FetchForEditing(*record);
    if (local.isEmpty())
        return;
    TQVProject *project = CurrentProject();
    const QString remote = qv::RemoteFileOfPage(*project, record->Loc);
    QString base, extra;
    int line = 0, col = 0, mode = 0;
    if (page.Tool == stLinkValidator) {
        base = record->Loc;
        // The selected child is a page that holds the link, and its parent is the link's target.
        // The editor gets both addresses, the page as base and the target as extra.
        const TXMLUrlItem *broken = node->Parent ? node->Parent->Record.data() : nullptr;
        extra = broken ? broken->Loc : QString();
        mode = 16;
    } else if (page.Tool == stHTMLValidator) {
        const auto *info = qobject_cast<const TValidationInfo *>(record->GetExtraData());
        // The place of the node among its parent's children serves as the index of its detail: the
        // third child reads item 2. The model's own order is used, not the sorted one. Without a
        // detail, line and column stay 0.
        const int row = int(std::find_if(node->Parent->Children.begin(), node->Parent->Children.end(),
                                         [node](const TTreeNode *c) { return c == node; }) -
                            node->Parent->Children.begin());
        if (const TValidationDetail *detail = info ? info->Details()->GetItems(row) : nullptr) {
            line = detail->LineNum;
            col = detail->ColNum;
        }
        mode = 9;
    }
    if (!qv::EditHTMLFile(local, remote, nullptr, base, extra, line, col, mode, true))
        return;
    qv::ShowFetchProgress(this, Text("IDS_Scanning"), record->Loc);
    TTreeNode *rescanned = node;
    // The message rows are about to be deleted, the selected one among them. The work moves to the
    // page's row first, and the selection with it, so that neither is left on a removed node.
    if (page.Tool == stHTMLValidator && !IsTopLevel(node)) {
        rescanned = node->Parent;
        page.Tree->setCurrentIndex(page.Sorter->IndexOf(rescanned));
    }
    // The old children describe the page before the edit. They are taken from the back until none
    // is left, since each DeleteNode shortens the list.
    while (!rescanned->Children.empty())
        page.Model->DeleteNode(rescanned->Children.back());
    try {
        page.Manager->RescanItem(record);
    } catch (...) {
        // the progress window closes and the status line shows the state either way
    }
    ScanCompleted(FPages[stLinkValidator].Manager.get());
}

// The actions are brought up to date first, so the entries match the row under the menu. The point
// is in the coordinates of the tree's viewport, not of the window, hence the mapping through it.
void TfrmSiteChecker::ShowLinkMenu(const QPoint &at)
{
    UpdateActions();
    QMenu menu(this);
    menu.addActions({acLinkProps, acLinkNavigate, acLinkEdit});
    menu.addMenu(tbEditWith);
    menu.addActions({acLinkCopy, acLinkFind});
    menu.exec(GetActiveTree()->viewport()->mapToGlobal(at));
}

// Rebuilds the "Open with" menu for the selected page. It is emptied before the tests, so a row
// without a record, project or web address leaves an empty menu instead of the programs of the
// page before.
void TfrmSiteChecker::FillOpenWith()
{
    tbEditWith->clear();
    TTreeNode *node = FirstSelected(ActivePage());
    const TXMLUrlItem *record = node ? node->Record.data() : nullptr;
    TQVProject *project = CurrentProject();
    if (!record || !project || !IsWebURL(record->Loc))
        return;
    QString extension = QFileInfo(SiteFileName(QString(), record->Loc, project->GetDefaultPage())).suffix();
    // The programs are looked up by file type: a name ending in "php" gives ".php", and a name
    // without an extension is treated as ".htm".
    extension = extension.isEmpty() ? QStringLiteral(".htm") : QLatin1Char('.') + extension;
    QStringList programs;
    GetOpenWithPrograms(extension, programs);
    for (const QString &line : programs) {
        // A line has the form program=caption and is split at the first equals sign. Without one
        // eq is -1, left(-1) returns the whole line, and the program doubles as its own caption.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString program = line.left(eq);
        QAction *item = tbEditWith->addAction(eq >= 0 ? line.mid(eq + 1) : program);
        item->setToolTip(program);
        connect(item, &QAction::triggered, this, [this, program] { OpenWith(program); });
    }
}

void TfrmSiteChecker::OpenWith(const QString &program)
{
    TTreeNode *node = FirstSelected(ActivePage());
    const TXMLUrlItem *record = node ? node->Record.data() : nullptr;
    TQVProject *project = CurrentProject();
    // The conditions are tested again here, because the selection or the project may have changed
    // since the menu was filled.
    if (!record || !project || !tbEditWith->isEnabled() || !IsWebURL(record->Loc))
        return;
    // A local project opens the page's own file, so changes land in the site itself. For other
    // locations the program gets a fetched copy.
    const QString file =
        project->GetLocationType() == tlLocal ? qv::OwnFileOfPage(*project, record->Loc) : FetchForEditing(*record);
    if (!file.isEmpty())
        QProcess::startDetached(program, {file});
}

} // namespace qvSiteChecker
