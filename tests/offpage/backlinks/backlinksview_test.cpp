// The back-link window against loopback stand-ins: the link-metrics service, pages that link
// to the project's site, and the toolbar and traffic rank services. Retrieval, adding,
// checking, deleting, finding, saving with the project, and the grid's layout.

#include "FakeHttpServer.h"
#include "FakeLinkMetricsService.h"
#include "ModalDriver.h"
#include "QStringPrinter.h"

#include "backlinks/qvBackLinkColumns.h"
#include "backlinks/qvBackLinks.h"
#include "backlinks/qvFilterCondition.h"
#include "backlinks/qvGoogleWebTools.h"

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "app/qvUtilsFolders.h"
#include "data/qvClientDataSet.h"
#include "data/qvDataModule.h"
#include "data/qvSharedTexts.h"
#include "data/qvUtilsExport.h"
#include "dialogs/qvInputQueryDlg.h"
#include "engines/qvPageEngine.h"
#include "host/qvShellHost.h"
#include "model/qvClassesAnalysis.h"
#include "model/qvClassesProject.h"
#include "platform/qvRegistry.h"
#include "reports/qvReportViewTools.h"
#include "reports/qvSaveDialog.h"
#include "web/qvWebSettings.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QHeaderView>
#include <QListWidget>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTreeView>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

using namespace qvBackLinks;
using namespace qvSiteMapTypes;
using qv::test::FakeHttpServer;
using qv::test::FakeLinkMetricsService;

namespace {

struct Asked {
    qv::TAskKind kind;
    QString text;
};

class BackLinksView : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_Language = 1;
        ResetProgramSettings();
        InitSharedFolders();
        qv::LoadSharedTexts();
        QFile::remove(GetUserDataFolder() + QStringLiteral("pageranks.cds"));
        QFile::remove(GetUserDataFolder() + QStringLiteral("alexaranks.cds"));
        TPageEngine::Default()->SetSlotHoldMs(0);
        service.Start();
        ServeSite();
        ranks.server().Get("/tbr", [this](const httplib::Request &, httplib::Response &res) {
            ++rankQueries;
            res.set_content("Rank_1:1:4", "text/plain");
        });
        ranks.server().Get(R"(/siteinfo/.+)", [](const httplib::Request &, httplib::Response &res) {
            res.set_content("<div class=\"metrics-data align-vmiddle\">1,234</div>", "text/html");
        });
        ranks.Start();
        g_PageRankServer = ranks.url().chopped(1);
        g_TrafficRankServer = g_PageRankServer;
        qv::SetInteraction({[this](qv::TAskKind kind, const QString &, const QString &text) {
                                asked.push_back({kind, text});
                                return answer;
                            },
                            {}});
        qv::SetStatusTextHandler([this](int panel, const QString &text) {
            if (panel == 1)
                statusText = text;
        });
        project.SetURL(QStringLiteral("http://target.test")); // written without its final "/"
        SetCurrentProject(&project);
        form = TQVCustomForm::Create<TfrmBackLinks>();
        form->InitProject(&project);
        ASSERT_TRUE(form->Attach(1));
    }
    void TearDown() override
    {
        TQVCustomForm::Free(form);
        SetCurrentProject(nullptr);
        qv::SetInteraction({});
        qv::SetStatusTextHandler({});
        ResetWebSettings();
        TPageEngine::Default()->SetSlotHoldMs(1000);
    }

    void ServeSite()
    {
        const auto page = [this](const char *path, std::string html) {
            site.server().Get(path, [this, path, html](const httplib::Request &, httplib::Response &res) {
                std::lock_guard<std::mutex> lock(mutex);
                ++fetches[path];
                res.set_content(html, "text/html; charset=utf-8");
            });
        };
        page("/two.html", "<html><body><a href=\"http://target.test/\">Caf\xC3\xA9 &amp; more + 100%25</a>"
                          "<a href=\"http://www.target.test/shop.html\">\n  Shop&nbsp;now\r\n\t and <b>later</b></a><a href=\"http://other.test/\">x</a></body></html>");
        page("/nofollow.html", "<html><body><a href=\"http://target.test/\" rel=\"NoFollow\">Home</a></body></html>");
        page("/none.html", "<html><body><a href=\"http://other.test/\">elsewhere</a></body></html>");
        page("/pending.html", "<html><body><a href=\"http://target.test/\">later</a></body></html>");
        site.Start();
    }
    QString SiteURL(const char *path) const { return site.url(QString::fromLatin1(path)); }
    int Fetches(const std::string &path)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return fetches[path];
    }
    // A row of the service for a page of the fake site.
    std::string Row(const char *path, const char *title) const
    {
        return "{\"uu\":\"127.0.0.1:" + std::to_string(site.port()) + path + "\",\"ut\":\"" + title +
               "\",\"umrp\":3.5,\"fmrp\":2.5,\"upa\":41.5,\"pda\":57.25}";
    }
    TXMLUrlItem *Add(const char *path, TThreadStatus status = tsPending)
    {
        TLinkCheckManager &m = *form->LinkCheckManager;
        TXMLUrlItem *item = m.NewNode(SiteURL(path), form->Model->AddChild(nullptr));
        item->Status = status;
        // Fresh metrics: the check asks the service nothing (its queries are ten seconds apart).
        item->SetseoMOZChecked(qv::DateTimeToDayNumber(QDateTime::currentDateTime()));
        form->Model->Flush();
        return item;
    }
    void Select(const QList<TXMLUrlItem *> &items)
    {
        form->vtTransfer->clearSelection();
        for (TXMLUrlItem *item : items)
            form->vtTransfer->selectionModel()->select(form->Model->IndexOf(form->LinkCheckManager->NodeOf(item)),
                                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Runs events until no check of the window is running.
    bool WaitForChecks()
    {
        const QDeadlineTimer deadline(60000);
        const auto busy = [this] {
            for (const TXMLUrlItem *item : *form->LinkCheckManager->GetXMLUrlItems())
                if (item->Status == tsActive)
                    return true;
            return form->LinkCheckManager->Scanning;
        };
        while (busy() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::processEvents();
        return !busy();
    }
    TXMLUrlItem *Item(const QString &url) const { return form->LinkCheckManager->FindItemByURL(url); }

    // The last request to the link-metrics service.
    std::string LastServiceRequest() const
    {
        const std::vector<std::string> targets = service.Targets();
        return targets.empty() ? std::string() : targets.back();
    }

    FakeLinkMetricsService service;
    FakeHttpServer site, ranks;
    std::mutex mutex;
    std::map<std::string, int> fetches;
    std::atomic<int> rankQueries{0};
    std::vector<Asked> asked;
    bool answer = true;
    QString statusText;
    TQVProject project;
    TfrmBackLinks *form = nullptr;
};

} // namespace

// Catches rows of the service that do not reach the list with their metrics and source, a
// request that ignores the scope, columns, limit and "External only", a second retrieval that
// adds duplicates or tells the user about them, and an automatic check that does not run.
TEST_F(BackLinksView, RetrievalAddsTheServiceRowsAndChecksThem)
{
    service.SetLinksAnswer("[" + Row("/two.html", "Two") + "," + Row("/none.html", "None") + "]");
    g_BacklinksOmitInternal = true;
    BacklinksMaxCount = 5000;
    form->acGetLinksExecute();
    ASSERT_TRUE(WaitForChecks());
    EXPECT_EQ(LastServiceRequest(), "/linkscape/links/target.test?AccessID=member-c7e2d19a46&Scope=page_to_domain"
                                     "&Sort=page_authority&TargetCols=4&SourceCols=103079264261&Filter=external"
                                     "&Limit=1000&Offset=0");
    EXPECT_TRUE(asked.empty());
    ASSERT_EQ(form->Model->TopLevelCount(), 2);
    TXMLUrlItem *two = Item(SiteURL("/two.html"));
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->Title, "Two");
    EXPECT_EQ(two->GetSource(), bsScanned);
    EXPECT_EQ(ColumnText(*two, bcSource), "Scanned");
    EXPECT_DOUBLE_EQ(two->GetmozRank(), 3.5);
    EXPECT_DOUBLE_EQ(two->GetSubDomainMozRank(), 2.5);
    EXPECT_DOUBLE_EQ(two->GetPageAuthority(), 41.5);
    EXPECT_DOUBLE_EQ(two->GetDomainAuthority(), 57.25);
    EXPECT_EQ(two->Status, tsCompleted) << two->StatusDesc->toStdString();
    EXPECT_EQ(Item(SiteURL("/none.html"))->Status, tsCompleted);
    EXPECT_EQ(statusText, "Total links: 2; Missing backlinks: 1; NoFollow: 0; Broken URLs: 0; Not analyzed: 0");

    g_BacklinksOmitInternal = false;
    QString detail;
    EXPECT_EQ(form->RetrieveLinks(project.GetURL(), detail), 2);
    EXPECT_EQ(form->Model->TopLevelCount(), 2);
    EXPECT_EQ(LastServiceRequest().find("Filter="), std::string::npos);
    EXPECT_TRUE(asked.empty());
}

// Catches a refused request that is not explained with the service's text and code, an empty
// answer without its message, and a switched-off service that skips the pending checks.
TEST_F(BackLinksView, ServiceFailuresAreToldAndPendingEntriesStillChecked)
{
    g_BacklinksAuto = false;
    service.RequireAuthorization("Bearer someone-else");
    form->acGetLinksExecute();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].kind, qv::TAskKind::Information);
    EXPECT_TRUE(asked[0].text.startsWith("No new back links were found.\nThe backlinks webservice returned an error: \""))
        << asked[0].text.toStdString();
    EXPECT_TRUE(asked[0].text.endsWith(" (Code 401)\".")) << asked[0].text.toStdString();

    service.RequireAuthorization({});
    form->acGetLinksExecute();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].text, "No new back links were found.\nNo new back links were found.");

    g_UseSEOmoz = false;
    g_BacklinksAuto = true;
    const size_t requests = service.Targets().size();
    TXMLUrlItem *pending = Add("/pending.html");
    form->acGetLinksExecute();
    ASSERT_TRUE(WaitForChecks());
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[2].text, "No new back links were found.\n");
    EXPECT_EQ(service.Targets().size(), requests);
    EXPECT_EQ(pending->Status, tsCompleted);
    EXPECT_EQ(pending->GetTarget(), "http://target.test/");
}

// Catches wrong outcomes of a check: the links into the site with their anchors read as a
// browser shows them (in the page's character set, references decoded, "+" and "%" kept, tags
// left out, a text over several lines on one, a no-break space kept), a rel "NoFollow" link, a page without links, a broken address and an entry left
// unchecked, each counted in the status bar; the server's address and the rank services reach
// the entries.
TEST_F(BackLinksView, CheckedPagesGiveTheirOutcomeAndCounts)
{
    TXMLUrlItem *two = Add("/two.html");
    TXMLUrlItem *noFollow = Add("/nofollow.html");
    TXMLUrlItem *none = Add("/none.html");
    TXMLUrlItem *broken = Add("/missing.html");
    TXMLUrlItem *pending = Add("/pending.html");
    Select({two, noFollow, none, broken});
    form->acAnalyzeSelectedExecute();
    ASSERT_TRUE(WaitForChecks());
    EXPECT_EQ(statusText, "Total links: 5; Missing backlinks: 1; NoFollow: 1; Broken URLs: 1; Not analyzed: 1");

    EXPECT_EQ(two->Status, tsCompleted);
    EXPECT_EQ(ColumnText(*two, bcTargets), "http://target.test/, http://www.target.test/shop.html");
    EXPECT_EQ(ColumnText(*two, bcAnchorTexts), QStringLiteral("Caf\u00e9 & more + 100%25, Shop\u00A0now and later"));
    EXPECT_EQ(ColumnText(*two, bcAmount), "2");
    EXPECT_EQ(two->GetIPAddress(), "127.0.0.1");
    EXPECT_DOUBLE_EQ(two->PageRank, 4);
    EXPECT_EQ(two->GetAlexaRank(), 1234);
    EXPECT_EQ(noFollow->Status, tsSkipNOINDEX);
    EXPECT_EQ(ColumnText(*noFollow, bcAttributes), "NoFollow");
    EXPECT_EQ(ColumnText(*none, bcTargets), "<Missing backlinks>");
    EXPECT_EQ(broken->Status, tsFailed);
    EXPECT_TRUE(broken->GetIPAddress().isEmpty());
    EXPECT_EQ(pending->Status, tsPending);
    EXPECT_EQ(rankQueries.load(), 1) << "one host: its rank is asked for once, then cached";
    EXPECT_TRUE(project.GetModified());
}

// Catches "Analyze All" checking entries again that were checked already, "Analyze Selected"
// leaving them out, an address added twice in another letter case, and "Delete invalid URLs"
// removing entries never checked.
TEST_F(BackLinksView, ChecksDeletesAndAddsKeepTheirRules)
{
    TXMLUrlItem *done = Add("/two.html", tsCompleted);
    Add("/none.html", tsFailed);
    Add("/nofollow.html", tsSkipNOINDEX);
    Add("/pending.html");
    form->acAnalyzeAllExecute();
    ASSERT_TRUE(WaitForChecks());
    EXPECT_EQ(Fetches("/pending.html"), 1);
    EXPECT_EQ(Fetches("/two.html") + Fetches("/none.html") + Fetches("/nofollow.html"), 0);

    Select({done});
    form->acAnalyzeSelectedExecute();
    ASSERT_TRUE(WaitForChecks());
    EXPECT_EQ(Fetches("/two.html"), 1);
    EXPECT_EQ(done->Status, tsCompleted);

    form->AddBackLink(SiteURL("/pending.html").toUpper());
    EXPECT_EQ(form->Model->TopLevelCount(), 4);
    form->AddBackLink(SiteURL("/added.html"));
    ASSERT_TRUE(WaitForChecks());
    ASSERT_EQ(form->Model->TopLevelCount(), 5);
    EXPECT_EQ(Item(SiteURL("/added.html"))->GetSource(), bsManual);
    EXPECT_EQ(Item(SiteURL("/added.html"))->Status, tsFailed);

    Add("/never.html");
    form->acDeleteInvalidExecute();
    QStringList left;
    for (const TXMLUrlItem *item : *form->LinkCheckManager->GetXMLUrlItems())
        left << item->Loc.mid(item->Loc.lastIndexOf(u'/'));
    EXPECT_EQ(left, QStringList({"/two.html", "/pending.html", "/never.html"}));
    EXPECT_EQ(form->Model->TopLevelCount(), 3);

    answer = false;
    Select({done});
    form->acDeleteURLExecute();
    EXPECT_EQ(form->Model->TopLevelCount(), 3);
    answer = true;
    form->acDeleteURLExecute();
    EXPECT_EQ(form->Model->TopLevelCount(), 2);
    EXPECT_EQ(Item(SiteURL("/two.html")), nullptr);
}

// Catches "Add Backlink" not asking, or taking a text that is no web address (also one whose
// host could never be asked for) without a word.
TEST_F(BackLinksView, AddAsksForTheAddress)
{
    for (const char *text : {"no address", "blog99.htmlhttp://", "http://not an address", "http://shop..test/",
                             "https://shop<1>.test/", "http://[::1/page", "http://.test/"}) {
        qv::test::WhenShown<qv::TfrmInputQuery>([text](qv::TfrmInputQuery *dialog) {
            dialog->edtInput->setCurrentText(QString::fromLatin1(text));
            static_cast<QDialog *>(dialog)->accept();
        });
        asked.clear();
        form->acAddURLExecute();
        EXPECT_EQ(form->Model->TopLevelCount(), 0) << text;
        ASSERT_EQ(asked.size(), 1u) << text;
        EXPECT_EQ(asked.front().kind, qv::TAskKind::Warning);
        EXPECT_EQ(asked.front().text, "Error: Invalid URL");
    }
    const QString url = SiteURL("/two.html");
    qv::test::WhenShown<qv::TfrmInputQuery>([url](qv::TfrmInputQuery *dialog) {
        dialog->edtInput->setCurrentText(url);
        static_cast<QDialog *>(dialog)->accept();
    });
    form->acAddURLExecute();
    ASSERT_TRUE(WaitForChecks());
    ASSERT_EQ(form->Model->TopLevelCount(), 1);
    EXPECT_EQ(Item(url)->Status, tsCompleted);
}

// Catches the list lost at close when the project's address is written without its final "/"
// (the engine keeps the canonical form), and a list checked for another address written over
// the project's file.
TEST_F(BackLinksView, SavedWithTheProjectOnlyForItsOwnAddress)
{
    service.SetLinksAnswer("[" + Row("/two.html", "Two") + "]");
    g_BacklinksAuto = false;
    form->acGetLinksExecute();
    ASSERT_EQ(form->Model->TopLevelCount(), 1);
    form->SaveProject();
    ASSERT_TRUE(QFile::exists(form->FileName()));

    TfrmBackLinks *again = TQVCustomForm::Create<TfrmBackLinks>();
    again->InitProject(&project);
    EXPECT_EQ(again->Model->TopLevelCount(), 1);
    EXPECT_DOUBLE_EQ(again->LinkCheckManager->GetXMLUrlItems()->GetItem(0)->GetPageAuthority(), 41.5);
    TQVCustomForm::Free(again);

    QFile file(form->FileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    Add("/none.html");
    project.SetURL(QStringLiteral("http://elsewhere.test/"));
    form->SaveProject();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

// Catches a find that stays on its matching start row, and a failed one without its message.
TEST_F(BackLinksView, FindMovesToTheNextMatch)
{
    Add("/shop-a.html");
    Add("/other.html");
    TXMLUrlItem *second = Add("/shop-b.html");
    Select({Item(SiteURL("/shop-a.html"))});
    ASSERT_TRUE(form->FindBackLink(QStringLiteral("shop"), true, false));
    EXPECT_EQ(form->SelectedItems(), QList<TXMLUrlItem *>{second});
    EXPECT_FALSE(form->FindBackLink(QStringLiteral("shop"), true, false));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, "Could not find \"shop\".");
    EXPECT_EQ(form->SelectedItems(), QList<TXMLUrlItem *>{second});
}

// Catches an in-place edit that takes a text that is no web address, or loses a good one.
TEST_F(BackLinksView, InPlaceEditTakesOnlyWebAddresses)
{
    TXMLUrlItem *item = Add("/two.html");
    const QModelIndex cell = form->Model->IndexOf(form->LinkCheckManager->NodeOf(item));
    for (const char *text : {"two.html", "http://not an address"}) {
        asked.clear();
        EXPECT_FALSE(form->Model->setData(cell, QString::fromLatin1(text), Qt::EditRole)) << text;
        ASSERT_EQ(asked.size(), 1u) << text;
        EXPECT_EQ(asked[0].kind, qv::TAskKind::Warning);
        EXPECT_EQ(asked[0].text, "Error: Invalid URL");
        EXPECT_EQ(item->Loc, SiteURL("/two.html"));
    }
    EXPECT_FALSE(form->Model->setData(cell.siblingAtColumn(bcStatus), QStringLiteral("http://x.test/"), Qt::EditRole));
    EXPECT_TRUE(form->Model->setData(cell, QStringLiteral("http://moved.test/page.html"), Qt::EditRole));
    EXPECT_EQ(item->Loc, "http://moved.test/page.html");
    EXPECT_TRUE(project.GetModified());
}

// Catches header clicks that do not sort by the column's value or do not turn the order round.
TEST_F(BackLinksView, HeaderClicksSortAndReverse)
{
    Add("/b.html")->SetPageAuthority(10);
    Add("/a.html")->SetPageAuthority(30);
    Add("/c.html")->SetPageAuthority(20);
    const auto order = [this] {
        QStringList rows;
        for (int row = 0; row < form->Model->TopLevelCount(); ++row)
            rows << ColumnText(*form->Model->TopLevel(row)->Record, bcPageAuthority);
        return rows;
    };
    form->vtTransfer->header()->sectionClicked(bcPageAuthority);
    EXPECT_EQ(order(), QStringList({"10.00", "20.00", "30.00"}));
    form->vtTransfer->header()->sectionClicked(bcPageAuthority);
    EXPECT_EQ(order(), QStringList({"30.00", "20.00", "10.00"}));
}

// Catches a layout that is not kept (widths, hidden and fixed columns, the two check marks),
// fixed columns that do not stand first in column order, and an unfixed column that stays
// among them.
TEST_F(BackLinksView, ColumnLayoutAndMarksSurviveARestart)
{
    QHeaderView *header = form->vtTransfer->header();
    form->SetColumnFixed(bcSource, true);
    form->SetColumnFixed(bcStatus, true);
    EXPECT_EQ(header->visualIndex(bcStatus), 0);
    EXPECT_EQ(header->visualIndex(bcSource), 1);
    form->SetColumnFixed(bcStatus, false);
    EXPECT_EQ(header->visualIndex(bcStatus), bcStatus);
    EXPECT_EQ(header->visualIndex(bcSource), 0);
    form->SetColumnFixed(bcBacklink, true);
    const int backlinkWidth = form->vtTransfer->columnWidth(bcBacklink);
    form->vtTransfer->setColumnWidth(bcTargets, 222);
    form->SetColumnVisible(bcOutbound, false);
    const bool autoMark = form->Action("acAutoAnalyze")->isChecked();
    form->Action("acAutoAnalyze")->trigger();
    EXPECT_EQ(g_BacklinksAuto, !autoMark);

    TQVCustomForm::Free(form);
    form = TQVCustomForm::Create<TfrmBackLinks>();
    form->InitProject(&project);
    EXPECT_EQ(form->vtTransfer->columnWidth(bcTargets), 222);
    EXPECT_TRUE(form->vtTransfer->isColumnHidden(bcOutbound));
    EXPECT_TRUE(form->IsColumnFixed(bcSource));
    EXPECT_FALSE(form->IsColumnFixed(bcStatus));
    EXPECT_EQ(form->vtTransfer->header()->visualIndex(bcBacklink), 0);
    EXPECT_EQ(form->vtTransfer->header()->visualIndex(bcSource), 1);
    EXPECT_EQ(form->vtTransfer->columnWidth(bcBacklink), backlinkWidth) << "narrowed again at every start";
    EXPECT_EQ(form->Action("acAutoAnalyze")->isChecked(), !autoMark);

    // Fixed columns wider than the shown grid give up a quarter of their width.
    form->resize(400, 300);
    form->show();
    form->SetColumnFixed(bcTargets, true);
    EXPECT_EQ(form->vtTransfer->columnWidth(bcTargets), 222 * 3 / 4);
    EXPECT_EQ(form->vtTransfer->columnWidth(bcBacklink), backlinkWidth * 3 / 4);
}

// Catches a window that docks without a project, a caption or help topic of the wrong page,
// and a window that can be left while its checks run.
TEST_F(BackLinksView, DockingFollowsTheProjectAndThePage)
{
    EXPECT_EQ(form->windowTitle(), "Backlinks: Backlinks List");
    EXPECT_EQ(form->HelpContext(), 63);
    ASSERT_TRUE(form->Attach(0));
    EXPECT_EQ(form->windowTitle(), "Backlinks: Summary");
    EXPECT_EQ(form->HelpContext(), 91);
    EXPECT_EQ(form->GetActiveView(), 0);

    form->LinkCheckManager->Scanning = true;
    EXPECT_FALSE(form->Deattach());
    form->LinkCheckManager->Scanning = false;
    EXPECT_TRUE(form->Deattach());

    SetCurrentProject(nullptr);
    EXPECT_FALSE(form->Attach(1));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, "No project loaded. Please open an existing or create a new project.");
}

// Catches a cancel from the progress window that does not stop the checks: what had not
// started counts as not analysed.
TEST_F(BackLinksView, CancelStopsTheChecks)
{
    site.server().Get("/slow.html", [](const httplib::Request &, httplib::Response &res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        res.set_content("<html></html>", "text/html");
    });
    g_MaxThreads = 1;
    form->InitProject(&project);
    Add("/slow.html");
    Add("/two.html");
    Add("/none.html");
    form->acAnalyzeAllExecute();
    qv::PostJobMessage(form, qv::WM_JOB_CANCEL, 0);
    ASSERT_TRUE(WaitForChecks());
    EXPECT_TRUE(form->FAborted);
    EXPECT_EQ(Fetches("/two.html") + Fetches("/none.html"), 0);
    EXPECT_TRUE(statusText.endsWith("Not analyzed: 3")) << statusText.toStdString();
}

// Catches a summary page left empty, figures copied into another address's project summary or
// marking the project modified, a geography list that does not follow its column clicks, and
// panels that their actions do not hide.
TEST_F(BackLinksView, SummaryPageShowsTheListsFigures)
{
    TXMLUrlItem *de = Add("/two.html", tsCompleted);
    de->SetTarget(QStringLiteral("http://target.test/"));
    de->SetIPAddress(QStringLiteral("192.0.2.1"));
    de->SetCountryCode(QStringLiteral("ZZ"));
    de->SetDomainAuthority(45);
    Add("/nofollow.html", tsSkipNOINDEX)->SetCountryCode(QStringLiteral("ZZ"));
    Add("/none.html", tsCompleted);
    project.SetModified(false);
    ASSERT_TRUE(form->Attach(0));

    ASSERT_EQ(form->lvStatistics->topLevelItemCount(), 10);
    EXPECT_EQ(form->lvStatistics->topLevelItem(0)->text(1), "3");
    EXPECT_EQ(form->lvStatistics->topLevelItem(1)->text(1), "1");
    EXPECT_EQ(form->lvStatistics->topLevelItem(6)->text(1), "1"); // missing
    EXPECT_EQ(form->lvStatistics->topLevelItem(7)->text(1), "1"); // no-follow
    ASSERT_EQ(form->lvGeo->topLevelItemCount(), 2);
    // Ascending by name at first: the code stands for the unnamed country.
    EXPECT_EQ(form->lvGeo->topLevelItem(0)->text(0), "Unknown");
    EXPECT_EQ(form->lvGeo->topLevelItem(1)->text(2), "66.7 %");
    form->SortGeo(1); // the last column clicked at start: reverses to the largest count first
    EXPECT_EQ(form->lvGeo->topLevelItem(0)->text(1), "2");
    form->SortGeo(0);
    EXPECT_EQ(form->lvGeo->topLevelItem(0)->text(0), "Unknown");

    const TSummary *summary = project.GetSummary();
    EXPECT_EQ(summary->Backlinks, 3);
    EXPECT_EQ(summary->UniqueIPs, 1);
    EXPECT_EQ(summary->UniqueDomains, 1);
    EXPECT_EQ(summary->NoFollowLinks, 1);
    EXPECT_DOUBLE_EQ(summary->AverageDomainAuthority, 45);
    EXPECT_FALSE(project.GetModified());

    project.SetURL(QStringLiteral("http://elsewhere.test/"));
    Add("/pending.html");
    form->RefreshProject();
    EXPECT_EQ(form->lvStatistics->topLevelItem(0)->text(1), "4");
    EXPECT_EQ(summary->Backlinks, 3);

    form->show();
    QAction *geo = form->Action(QStringLiteral("acViewGeo"));
    ASSERT_TRUE(geo->isChecked());
    EXPECT_TRUE(form->dockGeo->isVisible());
    geo->trigger();
    EXPECT_FALSE(geo->isChecked());
    EXPECT_FALSE(form->dockGeo->isVisible());
}

// Catches a report whose table ignores the filter or whose summary follows it, page markup
// reaching the report raw, a report outside the project's folder, a second report of one
// minute listed twice, and a delete of several history rows that leaves files behind.
TEST_F(BackLinksView, ReportListsTheShownRowsAndKeepsItsHistory)
{
    Add("/two.html", tsCompleted)->SetAncorText(QStringLiteral("<b>bold</b>"));
    Add("/nofollow.html", tsSkipNOINDEX);
    Add("/none.html", tsCompleted);
    const QString hidden = SiteURL("/none.html");
    form->LinkCheckManager->OnFilter = [hidden](QObject *, TXMLUrlItem *item, bool &filter) { filter = item->Loc == hidden; };
    form->LoadTable();
    ASSERT_EQ(form->Model->rowCount(), 2);

    const QString file = form->GenerateBacklinksReport2();
    EXPECT_TRUE(file.startsWith(GetProjectDataFolder(&project) + QStringLiteral("Reports/backlinks_"))) << file.toStdString();
    QFile report(file);
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(report.readAll());
    EXPECT_TRUE(page.contains("Total URLs available:</td><td>3</td>"));
    EXPECT_TRUE(page.contains(SiteURL("/two.html")));
    EXPECT_FALSE(page.contains(hidden));
    EXPECT_TRUE(page.contains("&lt;b&gt;bold&lt;/b&gt;"));
    EXPECT_FALSE(page.contains("<b>bold"));

    form->GenerateBacklinksReport2();
    form->LoadHistory();
    QListWidget *history = form->Report()->History();
    EXPECT_LE(history->count(), 2) << "one minute, one report (two should the minute turn)";

    const QString folder = form->Report()->Folder();
    for (qint64 minutes : {1000, 2000})
        QFile(qv::PrefixedReportFile(folder, "backlinks_", minutes)).open(QIODevice::WriteOnly);
    form->LoadHistory();
    ASSERT_GE(history->count(), 3);
    history->selectAll();
    answer = true;
    form->Report()->acDeleteHistory->trigger();
    EXPECT_EQ(history->count(), 0);
    EXPECT_TRUE(qv::ReportHistory(folder, "backlinks_").isEmpty());
}

// Catches "Generate" and the exports enabled on an empty grid, a visit to the report page of an
// empty grid that files an empty report in the history, and an HTML export reachable
// from the summary page or the grid, where it saved the report last shown (written from rows
// deleted since) without a word; and a history list that "History" leaves 0 pixels wide.
TEST_F(BackLinksView, ReportCommandsFollowTheGridAndTheReportPage)
{
    qv::TReportPage *report = form->Report();
    const auto command = [report](const char *name) {
        QAction *action = report->findChild<QAction *>(QString::fromLatin1(name));
        EXPECT_NE(action, nullptr) << name;
        return action ? action->isEnabled() : false;
    };
    const char *const rowCommands[] = {"acNewReport", "acExportPDF", "acExportCSV", "acExportExcel", "acExportWord",
                                       "acExportText"};
    form->resize(1100, 700);
    form->show();
    for (const char *name : rowCommands)
        EXPECT_FALSE(command(name)) << name << " on an empty grid";
    EXPECT_FALSE(command("acExportHTML"));
    form->PageControl->setCurrentIndex(1);
    EXPECT_TRUE(qv::ReportHistory(report->Folder(), "backlinks_").isEmpty()) << "a visit to the report page of an empty grid";
    form->PageControl->setCurrentIndex(0);

    Add("/two.html", tsCompleted);
    Add("/none.html", tsCompleted);
    for (const char *name : rowCommands)
        EXPECT_TRUE(command(name)) << name;
    EXPECT_FALSE(command("acExportHTML")) << "the grid is shown, not the report";
    form->PageControl->setCurrentIndex(1);
    EXPECT_TRUE(command("acExportHTML"));

    report->acViewHistory->trigger();
    QCoreApplication::processEvents();
    EXPECT_GE(report->History()->width(), 120);

    form->PageControl->setCurrentIndex(0);
    EXPECT_FALSE(command("acExportHTML"));
    Select({Item(SiteURL("/none.html"))});
    answer = true;
    form->Action(QStringLiteral("acDeleteURL"))->trigger();
    ASSERT_EQ(form->Model->rowCount(), 1);
    form->PageControl->setCurrentIndex(1);
    ASSERT_TRUE(form->Attach(0));
    EXPECT_FALSE(command("acExportHTML")) << "the summary page's Export menu";

    ASSERT_TRUE(form->Attach(1));
    form->PageControl->setCurrentIndex(1);
    ASSERT_TRUE(command("acExportHTML"));
    QTemporaryDir dir;
    qv::SetSaveDialogDelegate([&dir](qv::TSaveDialog &dialog) {
        dialog.FileName = dir.filePath(QStringLiteral("saved.html"));
        return true;
    });
    const auto noDialog = qScopeGuard([] { qv::SetSaveDialogDelegate({}); });
    report->findChild<QAction *>(QStringLiteral("acExportHTML"))->trigger();
    QFile saved(dir.filePath(QStringLiteral("saved.html")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(saved.readAll()).contains("Total URLs available:</td><td>1</td>"));
}

// Catches a PDF without the report's title or table, and a CSV export that loses columns.
TEST_F(BackLinksView, ReportAndGridExportsReadBack)
{
    qv::TDM dm{{}};
    qv::DM = &dm;
    const auto noDataModule = qScopeGuard([] { qv::DM = nullptr; });
    QStringList opened;
    qv::SetInteraction({[](qv::TAskKind, const QString &, const QString &) { return true; },
                        [&opened](const QString &file) { opened << file; }});
    Add("/two.html", tsCompleted)->SetTarget(QStringLiteral("http://target.test/"));
    Add("/none.html", tsCompleted);
    QTemporaryDir dir;

    const QString pdf = dir.filePath(QStringLiteral("Backlinks Report.pdf"));
    form->GeneratePDF(pdf);
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString words = QString::fromUtf8(text.readAllStandardOutput()).simplified();
    EXPECT_TRUE(words.contains("Backlinks Report")) << words.toStdString();
    EXPECT_TRUE(words.contains("Backlinks analyzed")) << words.toStdString();
    EXPECT_TRUE(words.contains("Backlink") && words.contains("Anchor")) << words.toStdString();

    const QString csv = dir.filePath(QStringLiteral("Backlinks Report.csv"));
    qv::ExportTreeToCSV(*form->Model, csv, -1);
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    for (const QString &line : lines)
        EXPECT_EQ(line.split(QLatin1Char(';')).size(), kColumnCount) << line.toStdString();
}

namespace {

QStringList ShownAddresses(const TBackLinkTreeModel &model)
{
    QStringList urls;
    for (int r = 0; r < model.rowCount(); ++r)
        urls << model.data(model.index(r, bcBacklink), Qt::DisplayRole).toString();
    return urls;
}

} // namespace

// Catches a "Remove" that frees the only row, a new row without the captions or its column's
// operators, a column change that keeps the old operators, an applied filter that leaves the
// grid or the status bar's filter mark as they were, and a Cancel that drops the rows.
TEST_F(BackLinksView, FilterPanelRowsApplyAndCancel)
{
    bool filteredMark = false;
    qv::SetViewHostHandlers({.filtered = [&filteredMark](bool filtered) { filteredMark = filtered; }});
    const auto noHost = qScopeGuard([] { qv::SetViewHostHandlers({}); });
    Add("/two.html")->SetCountryCode(QStringLiteral("DE"));
    Add("/none.html")->SetCountryCode(QStringLiteral("FR"));
    ASSERT_EQ(form->Filters().size(), 1);
    TFilterCondition *first = form->Filters().first();
    first->SetValue(QStringLiteral("x"));
    first->FFilterDelete->click();
    ASSERT_EQ(form->Filters().size(), 1);
    EXPECT_TRUE(first->Value().isEmpty());

    form->btnAddFilter->click();
    ASSERT_EQ(form->Filters().size(), 2);
    TFilterCondition *second = form->Filters().last();
    EXPECT_EQ(second->FFilterName->count(), kColumnCount);
    EXPECT_EQ(second->FFilterName->itemText(9), "Server Location");
    EXPECT_EQ(second->Column(), 0);
    EXPECT_EQ(second->FFilterCondition->count(), 4);
    second->SetColumn(bcAlexaRank);
    EXPECT_EQ(second->FFilterCondition->itemText(0), "Equal");
    EXPECT_EQ(second->Condition(), foEqual);
    second->SetColumn(bcServerLocation);
    second->SetCondition(foEqual);
    second->SetValue(QStringLiteral("de"));

    form->Action(QStringLiteral("acApplyFilter"))->trigger();
    EXPECT_TRUE(form->Filtered());
    EXPECT_TRUE(filteredMark);
    EXPECT_EQ(ShownAddresses(*form->Model), QStringList({SiteURL("/two.html")}));

    form->cbLogic->setCurrentIndex(1);
    EXPECT_TRUE(form->FilterLogicOR());
    form->Action(QStringLiteral("acApplyFilter"))->trigger();
    EXPECT_EQ(form->Model->rowCount(), 2) << "OR with an empty row lets every entry pass";

    form->Action(QStringLiteral("acCancelFilter"))->trigger();
    EXPECT_FALSE(form->Filtered());
    EXPECT_FALSE(filteredMark);
    EXPECT_EQ(form->Model->rowCount(), 2);
    EXPECT_EQ(form->Filters().size(), 2);

    second->FFilterDelete->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(form->Filters(), QList<TFilterCondition *>({first}));
}

// Catches a load that keeps the old rows or logic, a file without rows that leaves a row
// behind (with OR nothing must pass then), dialogs that do not start in the documents folder
// and then in the last one used, and a failed load that is not reported.
TEST_F(BackLinksView, FilterFilesSaveAndLoadThroughThePanel)
{
    Add("/two.html")->SetCountryCode(QStringLiteral("DE"));
    Add("/none.html")->SetCountryCode(QStringLiteral("FR"));
    form->Filters().first()->SetColumn(bcServerLocation);
    form->Filters().first()->SetValue(QStringLiteral("FR"));
    form->cbLogic->setCurrentIndex(1);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("country.filter"));
    QString startFolder;
    qv::test::WhenShown<QFileDialog>([&startFolder, file](QFileDialog *dialog) {
        startFolder = dialog->directory().absolutePath();
        dialog->selectFile(file);
        static_cast<QDialog *>(dialog)->accept();
    });
    form->Action(QStringLiteral("acSaveFilter"))->trigger();
    EXPECT_EQ(startFolder, QDir(g_DocumentsPath).absolutePath());
    ASSERT_TRUE(QFile::exists(file));

    form->cbLogic->setCurrentIndex(0);
    form->btnAddFilter->click();
    form->Action(QStringLiteral("acApplyFilter"))->trigger();
    qv::test::WhenShown<QFileDialog>([&startFolder, file](QFileDialog *dialog) {
        startFolder = dialog->directory().absolutePath();
        dialog->selectFile(file);
        static_cast<QDialog *>(dialog)->accept();
    });
    form->Action(QStringLiteral("acLoadFilter"))->trigger();
    EXPECT_EQ(startFolder, QDir(dir.path()).absolutePath());
    ASSERT_EQ(form->Filters().size(), 1);
    EXPECT_EQ(form->Filters().first()->Row(), (TFilterRow{bcServerLocation, foContaining, QStringLiteral("FR")}));
    EXPECT_EQ(form->cbLogic->currentIndex(), 1);
    EXPECT_EQ(ShownAddresses(*form->Model), QStringList({SiteURL("/none.html")}));

    const QString empty = dir.filePath(QStringLiteral("empty.filter"));
    QFile(empty).open(QIODevice::WriteOnly);
    form->LoadFilter(empty);
    EXPECT_TRUE(form->Filters().isEmpty());
    EXPECT_EQ(form->Model->rowCount(), 0) << "OR without rows lets nothing pass";
    form->cbLogic->setCurrentIndex(0);
    form->Action(QStringLiteral("acApplyFilter"))->trigger();
    EXPECT_EQ(form->Model->rowCount(), 2) << "AND without rows lets every entry pass";

    asked.clear();
    QFile::remove(empty);
    qv::test::WhenShown<QFileDialog>([](QFileDialog *dialog) {
        // The file goes away between the choice and the load.
        const QString gone = dialog->directory().filePath(QStringLiteral("gone.filter"));
        QFile(gone).open(QIODevice::WriteOnly);
        dialog->selectFile(gone);
        static_cast<QDialog *>(dialog)->accept();
        QFile::remove(gone);
    });
    form->Action(QStringLiteral("acLoadFilter"))->trigger();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].kind, qv::TAskKind::Warning);
}

// Catches webmaster-tools lines that do not become "Google Webmaster Tools" entries, a header
// line taken as an address, and "Start backlinks analysis automatically." that checks nothing.
TEST_F(BackLinksView, WebmasterToolsImportAddsAndChecksTheLinks)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("links.csv"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(("Links,First discovered\r\n" + SiteURL("/two.html").toStdString() + ",\"Mar 3, 2012\"\r\n\"" +
               SiteURL("/none.html").toStdString() + "\",\"Mar 4, 2012\"\r\n")
                  .c_str());
    out.close();
    qv::test::WhenShown<TfrmGoogleWebToolsImport>([file](TfrmGoogleWebToolsImport *wizard) {
        wizard->lblFile->setText(file);
        wizard->UpdateActions();
        wizard->btnNext->click();
        wizard->btnNext->click();
    });
    form->Action(QStringLiteral("acImportGoogle"))->trigger();
    ASSERT_TRUE(WaitForChecks());
    ASSERT_EQ(form->LinkCheckManager->GetXMLUrlItems()->Count(), 2);
    for (const char *path : {"/two.html", "/none.html"}) {
        const TXMLUrlItem *item = Item(SiteURL(path));
        ASSERT_NE(item, nullptr) << path;
        EXPECT_EQ(item->GetSource(), bsWebmasterTools);
        EXPECT_EQ(item->Status, tsCompleted) << path;
        EXPECT_EQ(Fetches(path), 1) << path;
    }
    EXPECT_EQ(Item(SiteURL("/two.html"))->GetTarget().isEmpty(), false);
    EXPECT_TRUE(project.GetModified());
}
