// The sitemap generator's list: columns, sorting, icons, the project's list file, the crawl
// and the status line.

#include "qvSiteMapWnd.h"

#include "engines/qvCrawlViewTools.h"
#include "engines/qvCustomScan.h"
#include "host/qvShellHost.h"
#include "projects/qvFetchURL.h"
#include "qvSiteMapWndTexts.h"

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "browser/WebBrowser2.h"
#include "data/qvClientDataSet.h"
#include "model/qvClassesProject.h"
#include "web/qvUtilsText.h"
#include "web/ThisAndThatURL.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTreeView>

#include <cmath>

namespace qvSiteMapWnd {

using namespace qvSiteMapTypes;

namespace {

constexpr int kStatusPanel = 1;

// The argument is a day number, which DayNumberToDateTime turns into a date and time; the short
// format follows the user's locale.
QString LocalDateTime(double day)
{
    return QLocale().toString(qv::DayNumberToDateTime(day), QLocale::ShortFormat);
}

// The tests go from the highest range down, because a value of 2 or more would also pass the test
// for 0. From 2 up the priority is automatic and the cell shows what AutoPriority works out; from
// 0 to below 2 the stored number is shown, so 0.8 reads "0.80" with the locale's decimal
// separator; a negative value gets a fixed text.
QString PriorityText(const TXMLUrlItem &record)
{
    if (record.Priority >= 2)
        return T("PriorityAuto").arg(QLocale().toString(record.AutoPriority(), 'f', 2));
    if (record.Priority >= 0)
        return QLocale().toString(record.Priority, 'f', 2);
    return T("IDS_3");
}

// A negative mode gets the same fixed text as a negative priority, mode 2 the date set for the
// record, and every other mode the page's own date. A Lastmod of 1.0 or less counts as no date and
// leaves the cell empty, so an unset 0 is not shown as a day.
QString ModifiedText(const TXMLUrlItem &record)
{
    if (record.LastmodMode < 0)
        return T("IDS_3");
    if (record.LastmodMode == 2)
        return LocalDateTime(record.LastmodCustom);
    return record.Lastmod > 1.0 ? LocalDateTime(record.Lastmod) : QString();
}

} // namespace

// FTree calls this for its cells through the function given to SetColumns in the constructor. The
// column numbers must stay in step with the titles given there, with kColumnWidths and with
// CompareRecords. Tool tips repeat the displayed text, which helps where a column is too narrow
// for it.
QVariant TfrmSiteMap::CellData(const TTreeNode *node, int column, int role) const
{
    // A node without a record has only its caption, in the first column; everything below relies
    // on the record being there.
    const TXMLUrlItem *record = node->Record;
    if (!record)
        return role == Qt::DisplayRole && column == 0 ? QVariant(node->Caption) : QVariant();
    if (role == Qt::DecorationRole)
        return column == 0 ? QVariant(qvCrawler::PageIcon(*record)) : QVariant();
    if (role == Qt::TextAlignmentRole)
        return column == 7 ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (column) {
    case 0: return record->Loc;
    case 1: return PriorityText(*record);
    case 2: return record->Changefreq == cfNone ? QString() : ChangeFreqToStr(record->Changefreq);
    case 3: return ModifiedText(*record);
    case 4: return record->ShownTitle();
    case 5: return record->Description.toString();
    case 6: return LinkStatusText(record->Status, record->StatusCode, record->StatusDesc);
    case 7: return record->DocSize > 0 ? QString::number(record->DocSize) : QString();
    case 8: return record->ContentType.Text();
    default: return {};
    }
}

// Only the sign of the result counts: negative puts a before b, 0 makes them equal. The address
// column has no case of its own and falls to the default.
qint64 TfrmSiteMap::CompareRecords(int column, TXMLUrlItem *a, TXMLUrlItem *b)
{
    switch (column) {
    // Priorities differ by fractions, which a plain conversion to an integer would turn into 0.
    // Scaled by 1000, 0.8 against 0.5 gives about 300; differences under 0.001 count as equal.
    case 1: return qint64(std::trunc((a->Priority - b->Priority) * 1000));
    case 2: return int(a->Changefreq) - int(b->Changefreq);
    case 3: return a->Lastmod < b->Lastmod ? -1 : (a->Lastmod > b->Lastmod ? 1 : 0);
    case 4: return a->ShownTitle().localeAwareCompare(b->ShownTitle());
    case 5: return a->Description.toString().localeAwareCompare(b->Description.toString());
    case 6: return int(a->Status) - int(b->Status);
    case 7: return a->DocSize - b->DocSize;
    case 8: return a->ContentType->localeAwareCompare(b->ContentType);
    default: return a->Loc.localeAwareCompare(b->Loc);
    }
}

void TfrmSiteMap::SortByColumn(int column)
{
    vtTransfer->SortBy(column);
}

void TfrmSiteMap::LoadSettings()
{
    // The window keeps no settings of its own.
}

void TfrmSiteMap::SaveSettings() {}

bool TfrmSiteMap::Attach(int AView)
{
    if (!FProject) {
        qv::AskUser(qv::TAskKind::Warning, QCoreApplication::applicationName(), T("IDS_NoProject"));
        return false;
    }
    // After the main window has filled its status line for the newly docked view.
    QMetaObject::invokeMethod(this, [this] { ShowStatus(); }, Qt::QueuedConnection);
    return TQVCustomForm::Attach(AView);
}

// Gives false for as long as a crawl runs.
bool TfrmSiteMap::Deattach()
{
    return !FManager->Scanning;
}

// The crawl has to end first, as it could still add records and nodes to the lists being emptied.
// The empty file name then keeps SaveProject from writing until InitProject sets a new one.
void TfrmSiteMap::CloseProject()
{
    qvCrawler::StopCrawlAndWait(*FManager);
    // Nodes point at records, so the tree is emptied before the list that holds them.
    FTree->Clear();
    FManager->ClearList();
    wbHtml->setUrl(QUrl(QStringLiteral("about:blank")));
    wbXml->setUrl(QUrl(QStringLiteral("about:blank")));
    FProject = nullptr;
    FFileName.clear();
    UpdateActions();
}

// Replaces the list with the one stored for the project and hands the project's address and
// options to the manager. With a null project only FProject changes. A project without a list file
// starts with an empty list.
void TfrmSiteMap::InitProject(TQVProject *AProject)
{
    FProject = AProject;
    if (!AProject)
        return;
    qvCrawler::StopCrawlAndWait(*FManager); // the list is about to be replaced
    // While this is set, the dataChanged handler from the constructor ignores check changes; the
    // status line is written once at the end instead.
    FLoading = true;
    FTree->Clear();
    FManager->ClearList();
    FFileName = GetProjectDataFolder(AProject) + QLatin1String(kListFile);
    if (QFileInfo::exists(FFileName)) {
        // An unreadable list is reported but does not stop the project from opening; the steps
        // below run with whatever was loaded.
        try {
            FManager->LoadFromFile(FFileName);
        } catch (const std::exception &e) {
            qv::AskUser(qv::TAskKind::Warning, windowTitle(), QString::fromUtf8(e.what()));
        }
    }
    FManager->LoadTree(FTree);
    for (int i = 0; i < FTree->TopLevelCount(); ++i) {
        TTreeNode *node = FTree->TopLevel(i);
        if (node->Record && qvSiteMapList::AnsweredOtherThanOK(*node->Record))
            node->Check = Qt::Unchecked;
    }
    FManager->SetBaseURL(AProject->GetURL());
    FManager->MaxThreadsCount = g_MaxThreads;
    FManager->DefaultPageName = AProject->GetDefaultPage();
    FManager->ReportLinks = qvCrawler::LinkTagsOfNames(g_LinksToScan);
    FLoading = false;
    // Must come before UpdateActions, which enables acStart only when this address is not empty.
    qvCustomScan::ScanSettings().ScanURL = AProject->GetURL();
    ShowStatus();
    UpdateActions();
}

// Leaves the stored file as it is when no project is open or when the list does not belong to the
// project's address.
void TfrmSiteMap::SaveProject()
{
    if (FFileName.isEmpty() || !FProject || !qvSiteMapList::BelongsToProject(*FManager, FProject->GetURL()))
        return;
    QDir().mkpath(QFileInfo(FFileName).absolutePath());
    FManager->SaveToFile(FFileName);
}

// Both refusals come before anything is cleared, so a scan that cannot start keeps the present
// list.
void TfrmSiteMap::StartScan(bool fromCustomScan)
{
    if (!qvCrawler::BeginScan(FProject, *FManager, fromCustomScan, T("IDS_NoProject")))
        return;
    if (qvCustomScan::ScanSettings().ScanURL.startsWith(QLatin1String("file://"), Qt::CaseInsensitive)) {
        qv::AskUser(qv::TAskKind::Warning, QCoreApplication::applicationName(),
                    qv::qvText(QStringLiteral("qvDataModule"), QStringLiteral("IDS_LocalProject")));
        return;
    }
    vtTransfer->ResetSort();
    qvCrawler::ApplyScanSettings(*FManager);
    // Set after ApplyScanSettings so that these values win over the general ones. This also takes
    // back the CheckExternalLinks that FetchAdded switched on.
    FManager->CheckExternalLinks = false;
    FManager->ShowExternalLinks = false;
    FManager->ReportLinks = qvCrawler::LinkTagsOfNames(g_LinksToScan);
    FTree->Clear();
    FManager->ClearList();
    FManager->Start();
    UpdateActions();
}

// The manager calls this through OnUpdateTreeNode. It only ever ticks a box, never clears one.
// During a crawl the count is not rewritten for each page; ScanCompleted does that at the end.
void TfrmSiteMap::NodeUpdated(TTreeNode *node)
{
    if (node->Record && qvSiteMapList::ShouldCheck(*FManager, *node->Record) && node->Check != Qt::Checked) {
        node->Check = Qt::Checked;
        if (!FManager->Scanning)
            ShowStatus();
    }
    FTree->NodeChanged(node);
}

void TfrmSiteMap::ScanCompleted()
{
    vtTransfer->viewport()->update();
    UpdateActions();
    ShowStatus();
}

// An event that StopOnJobCancel handles ends here; the others go on to the base class.
bool TfrmSiteMap::event(QEvent *e)
{
    return qvCrawler::StopOnJobCancel(e, [this] { return FManager; }) || TQVCustomForm::event(e);
}

// Only top-level nodes count. Each comparison adds 0 or 1, so ten pages with seven ticked pass 10
// and 7 to the text.
QString TfrmSiteMap::StatusText() const
{
    int checked = 0;
    for (int i = 0; i < FTree->TopLevelCount(); ++i)
        checked += FTree->TopLevel(i)->Check == Qt::Checked;
    return Formatted(T("IDS_53"), {FTree->TopLevelCount(), checked});
}

void TfrmSiteMap::ShowStatus()
{
    qv::SetStatusText(kStatusPanel, StatusText());
}

void TfrmSiteMap::MarkProjectModified()
{
    if (FProject)
        FProject->SetModified(true);
}

} // namespace qvSiteMapWnd
