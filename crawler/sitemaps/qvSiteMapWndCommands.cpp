// The sitemap generator's list commands: adding pages by hand, from files and from an XML
// sitemap or a text list, deleting them, their check boxes and the two settings dialogs.

#include "qvSiteMapWnd.h"

#include "dialogs/qvInputQueryDlg.h"
#include "qvSiteMapCustomize.h"
#include "qvSiteMapDefSettings.h"
#include "qvSiteMapURLSet.h"
#include "qvSiteMapWndTexts.h"
#include "reports/qvSaveDialog.h"

#include "app/qvInteraction.h"
#include "model/qvClassesProject.h"
#include "web/ThisAndThatURL.h"
#include "widgets/qvClipboardText.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QTreeView>
#include <QUrl>

#include <algorithm>

namespace qvSiteMapWnd {

using namespace qvSiteMapTypes;

namespace {

// Pages added by hand or imported are fetched alone: their links are not followed.
constexpr int kAddedPageLevel = 65535;
const QString kRecentURLs = QStringLiteral("SiteMapAddURL");

// The dialog object is never shown; it serves only to convert the translated filter text into the
// form QFileDialog takes.
QString QtFilter(const char *key)
{
    qv::TSaveDialog dialog;
    dialog.Filter = T(key);
    return dialog.QtFilter();
}

} // namespace

// Adds a ticked row and a pending record but starts no fetch and does not mark the project
// modified; AddURLs does both once for the whole batch. A caller using this alone must see to them
// itself.
bool TfrmSiteMap::AddURL(const QString &address)
{
    if (!IsWebURL(address))
        return false;
    const QString canonical = TLinkCheckManager::CanonicalBaseURL(address.trimmed());
    // The canonical form is looked up, so two spellings that come out the same are held once. The
    // test precedes AddChild, so a duplicate leaves no empty row behind.
    if (FManager->IndexOfURL(canonical) >= 0)
        return false;
    TTreeNode *node = FTree->AddChild(nullptr, true);
    node->Check = Qt::Checked;
    TXMLUrlItem *record = FManager->NewNode(canonical, node);
    record->Level = kAddedPageLevel;
    record->Status = tsPending;
    FTree->Flush();
    return true;
}

// AddURL's result counts as 0 or 1: three addresses of which one is already listed give 2, and a
// single FetchAdded covers both. When nothing is added the project stays unmodified.
int TfrmSiteMap::AddURLs(const QStringList &addresses)
{
    int added = 0;
    for (const QString &address : addresses)
        added += AddURL(address);
    if (added > 0) {
        FetchAdded();
        MarkProjectModified();
    }
    ShowStatus();
    UpdateActions();
    return added;
}

// The flag stays on after the fetch, until StartScan switches it off for the next crawl.
void TfrmSiteMap::FetchAdded()
{
    // Added pages may lie outside the crawled site.
    FManager->CheckExternalLinks = true;
    FManager->CheckPendingTask();
}

// A file with no new addresses is still a success: the result is true, but nothing is fetched and
// the project is not marked. An exception from the import is shown to the user and gives false.
bool TfrmSiteMap::ImportXMLFile(const QString &fileName)
{
    try {
        if (qvSiteMapURLSet::ImportSitemap(*FManager, fileName) > 0) {
            FTree->Flush();
            FetchAdded();
            MarkProjectModified();
        }
    } catch (const std::exception &e) {
        qv::AskUser(qv::TAskKind::Warning, T("IDS_38"), QString::fromUtf8(e.what()));
        return false;
    }
    ShowStatus();
    UpdateActions();
    return true;
}

// Expects UTF-8 text with one address per line. Blank lines are skipped, and lines that AddURL
// turns down are dropped without a message, so true means only that the file could be read.
bool TfrmSiteMap::ImportTXTFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qv::AskUser(qv::TAskKind::Warning, windowTitle(), file.errorString());
        return false;
    }
    QStringList lines;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    AddURLs(lines);
    return true;
}

void TfrmSiteMap::DeleteSelected()
{
    const QModelIndexList rows = vtTransfer->selectionModel()->selectedRows();
    if (rows.isEmpty() || !qv::AskUser(qv::TAskKind::Confirmation, windowTitle(), T("IDS_37")))
        return;
    // The nodes are gathered before any is deleted, because removing a row shifts the ones below
    // it and the indexes in rows would no longer match.
    QList<TTreeNode *> nodes;
    for (const QModelIndex &index : rows)
        if (TTreeNode *node = FTree->NodeAt(index))
            nodes << node;
    for (TTreeNode *node : nodes) {
        // The record goes while its node can still lead to it. Its index is looked up anew each
        // time, since every deletion may move the later ones.
        if (node->Record)
            if (const int index = FManager->IndexOfURL(node->Record->Loc); index >= 0)
                FManager->DeleteURL(index);
        FTree->DeleteNode(node);
    }
    MarkProjectModified();
    ShowStatus();
    UpdateActions();
}

// Each row is announced for repainting, but the status line is counted once after the loop.
void TfrmSiteMap::SetAllChecks(Qt::CheckState state)
{
    for (int i = 0; i < FTree->TopLevelCount(); ++i) {
        TTreeNode *node = FTree->TopLevel(i);
        node->Check = state;
        FTree->NodeChanged(node);
    }
    ShowStatus();
}

void TfrmSiteMap::InvertChecks()
{
    for (int i = 0; i < FTree->TopLevelCount(); ++i) {
        TTreeNode *node = FTree->TopLevel(i);
        // Any state other than checked becomes checked.
        node->Check = node->Check == Qt::Checked ? Qt::Unchecked : Qt::Checked;
        FTree->NodeChanged(node);
    }
    ShowStatus();
}

// An address on the clipboard is offered as the starting text, otherwise just the scheme.
// Cancelling the prompt adds nothing.
void TfrmSiteMap::AskAddURL()
{
    const QString clip = qv::ClipboardPlainText().trimmed();
    QString address = IsWebURL(clip) ? CanonicalizeURL(clip, ICU_NO_ENCODE) : QStringLiteral("http://");
    if (qv::InputQueryMRU(T("IDS_17"), T("IDS_18"), address, kRecentURLs))
        AddURLs({address});
}

// A cancelled dialog yields an empty list, for which AddURLs merely refreshes the status line and
// the actions.
void TfrmSiteMap::AskAddFiles()
{
    const QStringList files = QFileDialog::getOpenFileNames(this, acAddFiles->text(), QString(), QtFilter("FilterPages"));
    QStringList addresses;
    for (const QString &file : files)
        addresses << CanonicalizeURL(QUrl::fromLocalFile(file).toString(), ICU_NO_ENCODE);
    AddURLs(addresses);
}

void TfrmSiteMap::AskImport(bool xml)
{
    const QString file = QFileDialog::getOpenFileName(this, xml ? acImportXML->text() : acImportTXT->text(), QString(),
                                                      QtFilter(xml ? "FilterXML" : "FilterTXT"));
    if (file.isEmpty())
        return;
    if (xml)
        ImportXMLFile(file);
    else
        ImportTXTFile(file);
}

// The output is rebuilt only after the dialog was accepted and while acGenerateSitemap is enabled,
// which UpdateActions allows only with a filled list and no crawl running.
void TfrmSiteMap::Customize()
{
    if (qvSiteMapCustomize::ShowSiteMapSettings(this) && acGenerateSitemap->isEnabled())
        Generate();
}

void TfrmSiteMap::DefaultSettings()
{
    if (!qvSiteMapDefSettings::ShowDefSiteMapSettings(*FManager, this))
        return;
    // The cells take their text from the records through CellData, so a repaint is enough to show
    // new values.
    vtTransfer->viewport()->update();
    MarkProjectModified();
}

} // namespace qvSiteMapWnd
