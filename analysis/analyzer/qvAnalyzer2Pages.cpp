// The Website page's page tree, its commands, the keyword panel and the details pane; the
// address boxes of the Compare and Top 10 Compare pages and the top-10 grid.

#include "qvAnalyzer2.h"

#include "qvAnalyzer2Browser.h"
#include "qvAnalyzer2Checks.h"

#include "shared/qvAnalysisCatalogue.h"

#include "app/qvInteraction.h"
#include "app/qvSharedStores.h"
#include "app/qvUtilsSystem.h"
#include "app/qvUtilsWorkTimer.h"
#include "browser/qvInternetProgress.h"
#include "data/qvDataModule.h"
#include "data/qvSharedTexts.h"
#include "data/qvTextTable.h"
#include "editor/qvHTMLEditor.h"
#include "engines/qvSiteMapWorker.h"
#include "host/qvShellHost.h"
#include "model/qvClassesAnalysis.h"
#include "model/qvClassesProject.h"
#include "model/qvClassesTemplates.h"
#include "model/qvRankEngines_v7.h"
#include "reports/qvOpenWithMenu.h"
#include "templates/qvSelectTemplate.h"
#include "web/ThisAndThatText.h"
#include "web/ThisAndThatURL.h"
#include "web/qvUtilsText.h"
#include "widgets/qvEditableBoxes.h"
#include "widgets/qvTextBoxes.h"

#include <Qsci/qsciscintilla.h>

#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeView>
#include <QTreeWidget>
#include <QWidget>

#include <exception>

namespace qvAnalyzer {

namespace {

QString Analyzer2PagesText(const char *key) { return WindowText(key); }

TXMLUrlItem *RecordOf(TTreeNode *node) { return node ? node->Record.As<TXMLUrlItem>() : nullptr; }

// The keywords of the lines, without the blanks at their ends (a no-break space is a character
// of the keyword).
QStringList TrimmedLines(const QStringList &lines)
{
    // Lines that are empty after trimming are dropped: " a ", "", "b" gives "a", "b".
    QStringList kept;
    for (const QString &line : lines)
        if (QString keyword = TrimmedASCIIWhiteSpace(line); !keyword.isEmpty())
            kept << keyword;
    return kept;
}

} // namespace

TTreeNode *TfrmAnalyzer2::SelectedNode() const
{
    const QModelIndex current = vtLinkChecker->currentIndex();
    return current.isValid() ? Sorter->NodeAt(current) : nullptr;
}

// Makes the node's row current and scrolls to it. A null node gives an invalid index, which leaves
// the tree without a current row.
void TfrmAnalyzer2::SelectNode(TTreeNode *node)
{
    // Flushed before the sorter is asked for an index, as in SortTree and FindURL, which work on
    // the sorter too.
    FRun->vtLinkChecker->Flush();
    const QModelIndex index = node ? Sorter->IndexOf(node) : QModelIndex();
    vtLinkChecker->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (index.isValid())
        vtLinkChecker->scrollTo(index);
}

// What is remembered is the record, not the node, so the node is looked up anew on each call and
// is null once nothing is remembered.
TTreeNode *TfrmAnalyzer2::LastSelectedNode() const
{
    return FLastSelected ? FRun->SiteCheckManager->NodeOf(qobject_cast<TCollectionItem *>(FLastSelected.data())) : nullptr;
}

void TfrmAnalyzer2::vtLinkCheckerHeaderClick(int column)
{
    FSort.Click(column);
    SortTree();
}

void TfrmAnalyzer2::SortTree()
{
    // A negative column means that no sort column is chosen, and the tree keeps its order.
    if (FSort.Column < 0)
        return;
    FRun->vtLinkChecker->Flush();
    Sorter->sort(FSort.Column, FSort.Order);
    vtLinkChecker->header()->setSortIndicatorShown(true);
    vtLinkChecker->header()->setSortIndicator(FSort.Column, FSort.Order);
}

void TfrmAnalyzer2::FocusChanged(const QModelIndex &current, const QModelIndex &previous)
{
    TTreeNode *node = current.isValid() ? Sorter->NodeAt(current) : nullptr;
    TTreeNode *old = previous.isValid() ? Sorter->NodeAt(previous) : nullptr;
    RunCommand([&] {
        // Has to run before the panel is filled for the new node: StorePageKeywords reads the edit
        // boxes, which still hold the old page's text here.
        if (old && old != node && FKeywordsEdited)
            StorePageKeywords(old);
        // Coming back to the node already shown reloads nothing. No node at all goes through
        // regardless, which empties the panel and the details pane.
        if (node != LastSelectedNode() || !node) {
            ShowPageKeywords(node);
            LoadNodeData(node);
            FLastSelected = node ? node->Record.Item() : nullptr;
        }
    });
}

// --- tree commands ---------------------------------------------------------------------

void TfrmAnalyzer2::acOpenURLExecute()
{
    if (TXMLUrlItem *record = RecordOf(SelectedNode()); record && IsWebURL(record->Loc))
        qv::OpenURL(record->Loc);
}

void TfrmAnalyzer2::acCopyURLExecute()
{
    if (TXMLUrlItem *record = RecordOf(SelectedNode()); record && IsWebURL(record->Loc))
        QGuiApplication::clipboard()->setText(record->Loc);
}

// Searches from the selected row towards the end or the start of the tree without wrapping round.
// With rows A, B, C and B selected, a search down looks at C and a search up at A. The start row
// itself is passed over even if it matches, so repeating the search moves on to the next hit.
void TfrmAnalyzer2::FindURL(const QString &text, bool matchCase, bool down)
{
    QList<TTreeNode *> nodes;
    // The walk follows the tree as shown (sorted), depth first.
    std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
        // Goes by the model's rows, so children of collapsed nodes are found as well.
        for (int row = 0; row < Sorter->rowCount(parent); ++row) {
            const QModelIndex index = Sorter->index(row, 0, parent);
            nodes << Sorter->NodeAt(index);
            walk(index);
        }
    };
    FRun->vtLinkChecker->Flush();
    walk({});
    if (nodes.isEmpty())
        return;
    TTreeNode *start = SelectedNode() ? SelectedNode() : nodes.first();
    const qsizetype from = nodes.indexOf(start);
    const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (qsizetype i = from; i >= 0 && i < nodes.size(); i += down ? 1 : -1) {
        TTreeNode *node = nodes[i];
        const TXMLUrlItem *record = RecordOf(node);
        // A node without a page record is matched by its caption instead.
        const QString address = record ? record->Loc : node->Caption.Text();
        if (address.contains(text, cs) && node != start) {
            SelectNode(node);
            return;
        }
    }
    qv::AskUser(qv::TAskKind::Information, QCoreApplication::applicationName(),
                qv::FormatText(Analyzer2PagesText("IDS_TextNotFound"), {text}));
}

void TfrmAnalyzer2::FindDialogClose()
{
    ScheduleWork(
        [](bool &) {
            if (QWidget *main = qv::MainWindow()) {
                main->raise();
                main->activateWindow();
            }
        },
        50);
}

void TfrmAnalyzer2::acEditExecute()
{
    TQVProject *project = CurrentProject();
    TXMLUrlItem *record = RecordOf(SelectedNode());
    if (!project || !record || !IsWebURL(record->Loc))
        return;
    // The copy's name comes from the site: it stays inside the analyzer's folder and off its own
    // files, and a refusal is told.
    const qv::TPageCopy copy = qv::FetchPageCopy(project, record->Loc);
    if (copy.Local.isEmpty())
        return;
    // The project counts as changed only when the editor reports success.
    if (qv::EditHTMLFile(copy.Local, copy.Remote, nullptr, record->Loc, {}, 0, 0, 0, true))
        project->SetModified(true);
}

void TfrmAnalyzer2::FillOpenWithMenu()
{
    TQVProject *project = CurrentProject();
    TXMLUrlItem *record = RecordOf(SelectedNode());
    // The menu is offered only for pages on the project's own host, and only if the project has
    // access. The null tests come first because the later terms use both pointers.
    const bool enabled = project && record && !project->GetNoAccess() && SameHost(record->Loc, project->GetURL());
    miOpenWith->setEnabled(enabled);
    // Emptied even when disabled, so that entries of the page selected before do not stay or pile
    // up.
    miOpenWith->clear();
    if (enabled)
        qv::FillOpenWithMenu(miOpenWith, project, record->Loc);
}

// --- keyword panel ---------------------------------------------------------------------

void TfrmAnalyzer2::ShowPageKeywords(TTreeNode *node)
{
    // Marks the following changes of the boxes as the program's own filling, not the user's
    // typing.
    FLoadingKeywords = true;
    TXMLUrlItem *record = RecordOf(node);
    cbPrimaryKeyword->clear();
    if (record) {
        memKeywords->setPlainText(record->OptimKeywords.join(u'\n'));
        cbPrimaryKeyword->addItems(record->OptimKeywords);
        qv::ShowKeywordInBox(cbPrimaryKeyword, record->PrimaryKeyword);
    } else {
        memKeywords->clear();
        cbPrimaryKeyword->setEditText(QString());
    }
    for (QPushButton *button : {btnReset, btnLOadKeyword, btnSaveKeywords})
        button->setEnabled(record);
    // The boxes now match the record, so FocusChanged has nothing to store when the selection
    // leaves this page.
    FKeywordsEdited = false;
    FLoadingKeywords = false;
}

// Writes the panel back to the node's record, and for the root page of the project's own site to
// the project as well. A node without a record is ignored, and the edited mark then stays.
void TfrmAnalyzer2::StorePageKeywords(TTreeNode *node)
{
    TXMLUrlItem *record = RecordOf(node);
    if (!record)
        return;
    // The text is read only after cleaning, so the record receives trimmed keywords without blank
    // lines.
    CleanKeywordLines();
    const QStringList keywords = qv::HeldText(memKeywords).split(u'\n', Qt::SkipEmptyParts);
    record->OptimKeywords = keywords;
    TQVProject *project = CurrentProject();
    // Both tests are needed: the node must be the first top-level one, and the crawled site must
    // be the project's. Otherwise a crawl of some other site would overwrite the project's
    // keywords.
    const bool rootOfOwnSite = FRun->vtLinkChecker->TopLevelCount() > 0 && node == FRun->vtLinkChecker->TopLevel(0)
                               && project && FRun->SiteCheckManager->IsBaseURL(project->GetURL());
    if (rootOfOwnSite)
        project->SetKeywords(keywords);
    record->PrimaryKeyword = cbPrimaryKeyword->currentText();
    FKeywordsEdited = false;
}

void TfrmAnalyzer2::CleanKeywordLines()
{
    const QStringList lines = TrimmedLines(qv::HeldText(memKeywords).split(u'\n'));
    // The flag is saved and put back, not simply cleared, so a caller that is itself filling the
    // panel keeps its own mark.
    const bool loading = FLoadingKeywords;
    FLoadingKeywords = true;
    // Replacing the text resets the cursor and the undo history, so it is done only if cleaning
    // changed something.
    if (qv::HeldText(memKeywords) != lines.join(u'\n'))
        memKeywords->setPlainText(lines.join(u'\n'));
    FLoadingKeywords = loading;
}

void TfrmAnalyzer2::btnResetClick()
{
    TXMLUrlItem *record = RecordOf(SelectedNode());
    if (!record || !qv::AskUser(qv::TAskKind::Confirmation, QCoreApplication::applicationName(), Analyzer2PagesText("IDS_452")))
        return;
    // The page's own keywords are separated by commas; each becomes a line, and cleaning then
    // trims them: "a, b,,c" gives the lines a, b and c.
    memKeywords->setPlainText(record->Keywords.split(u',').join(u'\n'));
    CleanKeywordLines();
    // Only the panel has changed so far. The mark makes FocusChanged store the keywords in the
    // record when the selection moves on.
    FKeywordsEdited = true;
}

// Gives each page record its own keywords back, straight in the records and not through the panel.
// The primary keywords of the records are left as they are.
void TfrmAnalyzer2::acResetKeywordsExecute()
{
    if (!qv::AskUser(qv::TAskKind::Confirmation, QCoreApplication::applicationName(), Analyzer2PagesText("IDS_453")))
        return;
    try {
        for (TXMLUrlItem *record : *FRun->SiteCheckManager->GetXMLUrlItems())
            record->OptimKeywords = TrimmedLines(record->Keywords.split(u','));
    } catch (const std::exception &) {
        // Pages that could not be reset keep their keywords.
    }
    // Drops edits still waiting in the panel; otherwise the next change of selection would write
    // them over the keywords just reset.
    FKeywordsEdited = false;
    FLastSelected = nullptr;
    // Shows the reset keywords at once, and the page is then remembered as the one shown, so that
    // focusing it again does not reload it.
    ShowPageKeywords(SelectedNode());
    FLastSelected = SelectedNode() ? SelectedNode()->Record.Item() : nullptr;
}

void TfrmAnalyzer2::btnLoadKeywordClick()
{
    qv::TSharedStores *stores = qv::SharedStores();
    if (!stores || !stores->Keywords)
        return;
    auto *chosen = qobject_cast<TKeywordsTemplateItem *>(qv::SelectDataTemplate(stores->Keywords->GetTemplates()));
    // Null if nothing was chosen or the choice is not a keyword template; the panel then stays as
    // it was.
    if (!chosen)
        return;
    QStringList keywords;
    chosen->KeywordsToStrings(keywords);
    memKeywords->setPlainText(keywords.join(u'\n'));
    CleanKeywordLines();
    // As after a reset, the loaded keywords reach the record only through the edited mark.
    FKeywordsEdited = true;
}

void TfrmAnalyzer2::btnSaveKeywordsClick()
{
    // Cleaned first, so that lines of mere blanks count as empty in the test below and do not get
    // into the template.
    CleanKeywordLines();
    if (TrimmedASCIIWhiteSpace(qv::HeldText(memKeywords)).isEmpty()) {
        qv::AskUser(qv::TAskKind::Information, QCoreApplication::applicationName(), Analyzer2PagesText("IDS_88"));
        return;
    }
    qv::TSharedStores *stores = qv::SharedStores();
    if (!stores || !stores->Keywords)
        return;
    // Saving works on the panel's text, so a record is not required; it only supplies its address
    // to the template choice, which is empty without one.
    TXMLUrlItem *record = RecordOf(SelectedNode());
    auto *chosen = qobject_cast<TKeywordsTemplateItem *>(
        qv::SelectOrAddDataTemplate(stores->Keywords->GetTemplates(), record ? record->Loc : QString()));
    if (!chosen)
        return;
    chosen->StringsToKeywordItems(qv::HeldText(memKeywords).split(u'\n', Qt::SkipEmptyParts));
    // Written to disk at once. The page record is not touched here, and a pending edited mark
    // stays set.
    stores->Keywords->SaveToFile();
}

// --- details pane ------------------------------------------------------------------------

void TfrmAnalyzer2::LoadNodeData(TTreeNode *node)
{
    TXMLUrlItem *record = RecordOf(node);
    if (!record) {
        for (TReportBrowser *browser : {WebBrowser, WebBrowserTOC, WebBrowserPreview})
            browser->Blank();
        meFile->clear();
        // Cleared together with the views, so that no page counts as the analyzed one while they
        // are blank.
        FXMLItem = nullptr;
        return;
    }
    switch (pnlDetails->currentIndex()) {
    case 0: LoadAnalysisData(record); break;
    case 1: LoadPageSource(record); break;
    case 2: WebBrowserPreview->Navigate(QUrl(record->Loc)); break;
    default: break;
    }
}

void TfrmAnalyzer2::LoadAnalysisData(TXMLUrlItem *record)
{
    // Set before the two generators run, since neither is passed the record.
    FXMLItem = record;
    // Takes the previous page's report off the screen before the new one is generated.
    WebBrowser->Blank();
    WebBrowserTOC->Navigate(QUrl::fromLocalFile(GeneratePageTOC()));
    WebBrowser->Navigate(QUrl::fromLocalFile(GeneratePageReport()));
}

// Shows the local copy of the page and downloads one first if the record names none or the file is
// gone.
void TfrmAnalyzer2::LoadPageSource(TXMLUrlItem *record)
{
    meFile->clear();
    if (record->CachedFile.isEmpty() || !QFile::exists(record->CachedFile)) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        // Restores the cursor on each way out of the block, the early return after a failed
        // download included.
        const auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
        // The file is named after the CRC-32 of the address, as eight hexadecimal digits padded
        // with zeros: a checksum of 1a2b gives 00001A2B. Only this name is turned to upper case,
        // not the folder before it.
        const QString file = qvSiteMapTypes::PageCacheFolder()
                             + QStringLiteral("%1").arg(StrCRC32(record->Loc), 8, 16, QLatin1Char('0')).toUpper();
        QDir().mkpath(QFileInfo(file).path());
        QString error;
        // After a failure the editor stays empty and the record keeps its old file name, so the
        // next call tries the download again.
        if (!DownloadURL(this, record->Loc, file, error, true))
            return;
        // Kept in the record, so later calls reuse the file, and checks that need a local copy no
        // longer give up on an empty name.
        record->CachedFile = file;
    }
    QStringList lines;
    // Read as the crawl read it, with the Content-Type its server sent.
    LoadTextFile(lines, record->CachedFile, record->ContentType.toLatin1());
    meFile->setText(lines.join(u'\n'));
}

// --- Compare and Top 10 Compare ----------------------------------------------------------

void TfrmAnalyzer2::PopulateURLs()
{
    // Read before the boxes are cleared, to bring the choices back afterwards. The second address
    // of the comparison is not kept and ends up empty.
    const QString url1 = cbURL1->currentText();
    const QString url = cbURL->currentText();
    for (QComboBox *box : {cbURL1, cbURL2, cbURL})
        box->clear();
    TXMLUrlItems *records = FRun->SiteCheckManager->GetXMLUrlItems();
    for (TXMLUrlItem *record : *records)
        for (QComboBox *box : {cbURL1, cbURL2, cbURL})
            box->addItem(record->Loc, QVariant::fromValue<QObject *>(record));
    // With a single page the two boxes get one more entry, with a text from the window's table,
    // that stands for the same record.
    if (records->Count() == 1)
        for (QComboBox *box : {cbURL, cbURL1})
            box->addItem(Analyzer2PagesText("IDS_297"), QVariant::fromValue<QObject *>(records->GetItem(0)));
    // Restored by text, because the entries are new; an address that is no longer listed gives -1
    // and falls through to the first entry below.
    if (!url1.isEmpty() && cbURL1->findText(url1) >= 0)
        cbURL1->setCurrentIndex(cbURL1->findText(url1));
    if (!url.isEmpty() && cbURL->findText(url) >= 0)
        cbURL->setCurrentIndex(cbURL->findText(url));
    for (QComboBox *box : {cbURL1, cbURL})
        if (box->currentIndex() < 0 && box->count() > 0)
            box->setCurrentIndex(0);
    cbURL2->setEditText(QString());
    UpdateActions();
}

void TfrmAnalyzer2::PopulateEngines()
{
    QString kept = cbEngines->currentText();
    // The choice in the box goes before the project's primary engines, which are used only while
    // the box is empty.
    if (kept.isEmpty() && CurrentProject())
        kept = CurrentProject()->GetPrimaryEngines();
    cbEngines->clear();
    if (qv::DM && qv::DM->RankEngines)
        for (TEngineInfo *engine : *qv::DM->RankEngines->GetEngines())
            cbEngines->addItem(engine->GetText(), QVariant::fromValue<QObject *>(engine));
    // A text that matches no engine gives -1 and leaves the box without a choice; acSERPExecute
    // then passes a null engine.
    cbEngines->setCurrentIndex(cbEngines->findText(kept));
}

void TfrmAnalyzer2::acCompareDocsExecute()
{
    QString second = cbURL2->currentText();
    // The run may have corrected the address, so the box takes it over; after a refusal it keeps
    // what the user typed.
    if (FRun->acCompareDocsExecute(cbURL1->currentText(), second, edtKeywords->currentText()))
        cbURL2->setEditText(second);
}

void TfrmAnalyzer2::acSERPExecute()
{
    auto *engine = qobject_cast<TEngineInfo *>(cbEngines->currentData().value<QObject *>());
    FRun->AnalyseTop10(false, cbURL->currentText(), cbKeyword->currentText(), engine);
}

void TfrmAnalyzer2::acCompetitorsExecute() { FRun->AnalyseTop10(true, cbURL->currentText(), cbKeyword->currentText()); }

// Builds one row for each check of the first page, up to the given count. Column 0 holds category
// and title, and column c belongs to record c - 1, so column 3 shows the third page. Checks are
// paired across pages by their position in the group, so their order must be the same on each
// page.
void TfrmAnalyzer2::FillTop10Rows(int rows)
{
    vtTop10->clear();
    TXMLUrlItems *records = FRun->SiteCheckManagerTop10->GetXMLUrlItems();
    TsviValueItem *first = records->Count() > 0 ? PageChecks(records->GetItem(0)) : nullptr;
    for (int row = 0; row < rows && first && row < first->GetSubItems()->Count(); ++row) {
        TsviValueItem *check = first->GetSubItems()->GetItem(row);
        auto *item = new QTreeWidgetItem(vtTop10);
        item->setText(0, qvAnalysis::GroupIndexToCategory(check->GetGroupIndex()) + QStringLiteral(": ") + check->GetTitle());
        for (int c = 1; c < vtTop10->columnCount() && c - 1 < records->Count(); ++c) {
            TsviValueItem *checks = PageChecks(records->GetItem(c - 1));
            // A page with fewer checks, or without any, leaves its cell empty.
            if (checks && row < checks->GetSubItems()->Count())
                item->setText(c, Top10CellText(*records->GetItem(c - 1), *checks->GetSubItems()->GetItem(row)));
        }
    }
}

// Copies the grid as plain text. The headers of the page columns are the addresses from
// Top10Address, not the captions on screen.
TTop10Grid TfrmAnalyzer2::Top10Grid() const
{
    TTop10Grid grid;
    grid.Headers << vtTop10->headerItem()->text(0);
    for (int c = 1; c < vtTop10->columnCount(); ++c)
        grid.Headers << Top10Address(c);
    for (int row = 0; row < vtTop10->topLevelItemCount(); ++row) {
        QStringList cells;
        for (int c = 0; c < vtTop10->columnCount(); ++c)
            cells << vtTop10->topLevelItem(row)->text(c);
        grid.Rows << cells;
    }
    return grid;
}

QString TfrmAnalyzer2::Top10Address(int column) const
{
    // The address is kept as user data of the header item, apart from its caption; a column
    // without it gives an empty string.
    return vtTop10->headerItem()->data(column, Qt::UserRole).toString();
}

void TfrmAnalyzer2::ShowTop10HeaderMenu(const QPoint &at)
{
    const int column = vtTop10->header()->logicalIndexAt(at);
    // Column 0 holds the titles, and a click beside the columns gives -1; neither stands for a
    // page.
    if (column < 1)
        return;
    // Stored before the menu opens: popup returns at once, so a command chosen later needs the
    // column from here.
    FTop10Column = column;
    pmTop10->popup(vtTop10->header()->mapToGlobal(at));
}

void TfrmAnalyzer2::ClearViews()
{
    for (TReportBrowser *browser : {WebBrowser, WebBrowserTOC, WebBrowserPreview, wbAnalysis, wbCompare, wbTop10Compare})
        browser->Blank();
    meFile->clear();
    for (QComboBox *box : {cbURL1, cbURL2, cbURL, cbKeyword, edtKeywords})
        box->clear();
    vtTop10->clear();
    // Clearing a tree widget removes its rows but not its columns; this drops the page columns and
    // keeps the one with the titles.
    vtTop10->setColumnCount(1);
    // Besides emptying the panel, this disables its buttons and clears the edited mark, so nothing
    // is left to be stored in a page that is gone.
    ShowPageKeywords(nullptr);
}

} // namespace qvAnalyzer
