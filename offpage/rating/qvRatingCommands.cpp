// The rating view's commands: rate a site, compare up to three, print, export, and the top
// list's browser commands.

#include "qvRating.h"

#include "qvRatingImages.h"
#include "qvRatingReport.h"
#include "qvSVIAnalyzer.h"
#include "qvSVIFactorTree.h"
#include "qvSVISettings.h"

#include "app/qvInteraction.h"
#include "app/qvUtilsFolders.h"
#include "browser/WebBrowser2.h"
#include "browser/qvBrowserChromium.h"
#include "browser/qvUtilsBrowser.h"
#include "data/qvDataModule.h"
#include "data/qvSharedTexts.h"
#include "model/qvClassesTypes.h"
#include "reports/qvReportViewTools.h"
#include "web/ThisAndThatHttp.h"
#include "web/ThisAndThatURL.h"
#include "web/qvVerifyURL.h"

#include <QApplication>
#include <QComboBox>
#include <QDebug>
#include <QFileInfo>
#include <QTabWidget>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>

namespace qvRating {

namespace {

// The box shows the address at the top of its recent list.
void ShowRecent(QComboBox *box, const QString &address)
{
    // The entries are copied out before clear() empties the box. The edit text goes in last,
    // because clear() and addItems() both change it.
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i);
    AddToRecentList(list, address, TfrmRating::kRecentCount);
    box->clear();
    box->addItems(list);
    box->setEditText(address);
}

} // namespace

// Each command body runs inside this wrapper as a lambda, so a return in the body leaves just that
// command. The silent abort has its own handler ahead of the general one and ends the command
// without a message. Exceptions not derived from std::exception pass through.
void TfrmRating::Guard(const std::function<void()> &command)
{
    try {
        command();
    } catch (const qv::EAbort &) {
    } catch (const std::exception &e) {
        Warn(QString::fromUtf8(e.what()));
    }
}

void TfrmRating::Warn(const QString &text)
{
    qv::AskUser(qv::TAskKind::Warning, QApplication::applicationDisplayName(), text);
}

void TfrmRating::WaitWhileLoading(QWebEngineView *browser)
{
    // Events are handled during the wait, so slots of this view can run before the caller goes on.
    while (browser->page()->isLoading() && !QCoreApplication::closingDown())
        PumpEventsFor(20);
}

void TfrmRating::LoadSiteFile(TsviProject &project, const QString &url) const
{
    project.SetURL(url);
    // An empty name means there is nothing to read, and the project then keeps its fresh state
    // with just the URL set.
    const QString file = SiteValueFileToRead(FSiteValueFolder, url);
    try {
        if (!file.isEmpty())
            project.LoadFromFile(file);
    } catch (const std::exception &e) {
        qWarning() << "A site value file could not be read:" << e.what();
    }
    // Loading can replace the URL, also when it breaks off halfway, so the requested address is
    // set again and wins over whatever the file held.
    project.SetURL(url);
}

void TfrmRating::SaveSiteFile(TsviProject &project) const
{
    // The file name is derived from the project's current URL, so the callers put the rated
    // address back after an analysis and before saving.
    const QString file = SiteValueFileName(FSiteValueFolder, project.GetURL());
    try {
        if (!file.isEmpty())
            project.SaveToFile(file);
    } catch (const std::exception &e) {
        qWarning() << "A site value file could not be written:" << e.what();
    }
}

void TfrmRating::GenerateReport(const QString &file, int tag)
{
    // The index picture shows the figure of FSiteValueProject for both tags: the rating report
    // displays svi_index.jpg, while the compare body has no such picture. The tag must be set
    // before Generate(), as the tag handler picks title and body by it.
    rptSVI.SetOutFileName(file);
    PrepareReportImages(QFileInfo(file).absolutePath(), FSiteValueProject->ValueIndex());
    FReportTag = tag;
    rptSVI.Generate();
}

void TfrmRating::WriteRatingReport()
{
    // The body has to be in FReport before the page is generated, because the tag handler reads it
    // from there.
    FReport = BuildRatingReport(*FSiteValueProject, TopListLinkURL());
    GenerateReport(FReportFileName, 0);
    if (!isVisible())
        return;
    const QString notice = ReanalysisNotice(*FSiteValueProject, NowAsDayNumber());
    if (!notice.isEmpty())
        qv::AskUser(qv::TAskKind::Information, QApplication::applicationDisplayName(), notice);
}

void TfrmRating::acEstimateExecute()
{
    Guard([this] {
        // The previous rating is dropped before the address is checked, so a rejected address
        // still leaves an empty project behind.
        NewSiteValueProject();
        QString address = edtSiteURL->currentText();
        if (!qv::VerifyURL(address, true))
            return;
        address = SiteRoot(address);
        int status = 0;
        QString statusText;
        if (!CheckURL(address, status, statusText)) {
            Warn(T("IDS_0") + statusText);
            return;
        }
        // The address is remembered once it answers the check, even if the analysis then fails.
        // The stored file is loaded first, so the analysis starts from the site's earlier state.
        ShowRecent(edtSiteURL, address);
        LoadSiteFile(*FSiteValueProject, address);
        QString error;
        if (!qvSVIAnalyzer::AnalyzeSiteValue(*FSiteValueProject, error)) {
            Warn(T("IDS_0") + error);
            return;
        }
        // The service's answer names the site in its own way (its host alone); the report and
        // the site's file are the rated address's.
        FSiteValueProject->SetURL(address);
        WriteRatingReport();
        // A load still running in the browser is left to finish before the new report is loaded. A
        // failed rating is shown too but not saved, so it does not overwrite an earlier good file.
        WaitWhileLoading(wbRating);
        if (!FSiteValueProject->GetFailed())
            SaveSiteFile(*FSiteValueProject);
        wbRating->load(QUrl::fromLocalFile(FReportFileName));
        ShowLastAnalyzed();
    });
}

// The slot gets a new project even when the box is then left out, so a result from an earlier
// comparison cannot linger in it.
bool TfrmRating::PrepareCompareSite(QComboBox *box, std::unique_ptr<TsviProject> &slot, QString &errors)
{
    slot = std::make_unique<TsviProject>();
    InitProject2(*slot);
    const QString text = box->currentText();
    QString address = SiteRoot(CanonicalizeURL(text.contains(QLatin1String("://")) ? text : QStringLiteral("http://") + text,
                                               ICU_NO_ENCODE));
    box->setEditText(address);
    int status = 0;
    QString statusText;
    if (!CheckURL(address, status, statusText)) {
        // The box now holds the canonical address. A blank one is skipped without a word, and any
        // other that fails the check adds one line to errors.
        if (!box->currentText().trimmed().isEmpty())
            errors += qv::FormatText(T("IDS_2"), {box->currentText()}) + QStringLiteral("\r\n");
        return false;
    }
    ShowRecent(box, address);
    LoadSiteFile(*slot, address);
    return true;
}

void TfrmRating::acCompareExecute()
{
    Guard([this] {
        FErrorDesc.clear();
        // The array holds plain pointers; the three member slots own the projects and keep them
        // alive until the next comparison replaces them.
        TsviProjectsArray projects;
        const std::pair<QComboBox *, std::unique_ptr<TsviProject> *> compareSlots[] = {
            {cbURL1, &FSiteValueProject1}, {cbURL2, &FSiteValueProject2}, {cbURL3, &FSiteValueProject3}};
        for (const auto &[box, slot] : compareSlots)
            if (PrepareCompareSite(box, *slot, FErrorDesc))
                projects << slot->get();
        // With one good and one unreachable address, the message lists the address error first and
        // then the note IDS_3.
        if (projects.size() < 2) {
            const QString errors = FErrorDesc.trimmed();
            Warn(errors.isEmpty() ? T("IDS_3") : errors + QStringLiteral("\r\n") + T("IDS_3"));
            return;
        }
        // The analysis can change the URLs, so they are kept here and put back by position. That
        // must happen before SortByRating reorders the array, or sites would get each other's
        // addresses and files.
        QStringList addresses;
        for (const TsviProject *project : projects)
            addresses << project->GetURL();
        QString error;
        qvSVIAnalyzer::AnalyzeSiteValues(projects, error); // a cancel ends the command with EAbort
        for (int i = 0; i < projects.size(); ++i)
            projects[i]->SetURL(addresses[i]);
        SortByRating(projects);
        FCompare = BuildCompareReport(projects);
        GenerateReport(FCompareFileName, 1);
        WaitWhileLoading(wbCompare);
        wbCompare->load(QUrl::fromLocalFile(FCompareFileName));
        for (TsviProject *project : projects)
            if (!project->GetFailed())
                SaveSiteFile(*project);
    });
}

void TfrmRating::acPrintExecute() { qv::PrintReportBrowser(CurrentTabBrowser(), false, this); }

void TfrmRating::acPrintPreviewExecute() { qv::PrintReportBrowser(CurrentTabBrowser(), true, this); }

void TfrmRating::acExportHTMLExecute()
{
    if (PageControl->currentIndex() == tabTop100) {
        // The page as the browser saves it, with its files.
        qv::RunReportSaveDialog(this, "SaveHTML", QStringLiteral("html"), wbTop100->title(), [this](const QString &file) {
            wbTop100->page()->save(file, QWebEngineDownloadRequest::CompleteHtmlSaveFormat);
        });
        return;
    }
    // The browser is fetched before the dialog opens, so a tab change in the meantime does not
    // alter what is saved.
    TWebBrowser2 *browser = CurrentTabBrowser();
    qv::RunReportSaveDialog(this, "SaveHTML", QStringLiteral("html"), T("IDS_6a"),
                            [browser](const QString &file) { SaveDocumentWithFiles(browser, file); });
}

void TfrmRating::acExportPDFExecute()
{
    const int tab = PageControl->currentIndex();
    // The PDF is made from the report file on disk, not from the displayed page. The top list has
    // no such file, so the command does nothing there.
    if (tab != tabRating && tab != tabCompare)
        return;
    const QString report = tab == tabCompare ? FCompareFileName : FReportFileName;
    qv::RunReportSaveDialog(this, "SavePDF", QStringLiteral("pdf"), T("IDS_6a"), [report](const QString &file) {
        if (qv::DM)
            qv::DM->HTML2PDF(report, file, false, -1);
    });
}

// The top list's browser commands report nothing.
void TfrmRating::acBackExecute() { wbTop100->back(); }
void TfrmRating::acForwardExecute() { wbTop100->forward(); }
void TfrmRating::acRefreshExecute() { wbTop100->reload(); }
void TfrmRating::acStopExecute() { wbTop100->stop(); }

} // namespace qvRating
