// The site rating view against the fake world: rating a site, comparing sites, the reports it
// writes and exports, the project closing under it, its keys, its link to the top list and its
// recent address lists.

#include "EventWait.h"
#include "FakeSiteValueWorld.h"
#include "FullRunAnswers.h"
#include "QStringPrinter.h"
#include "ShortWaits.h"

#include "rating/qvRating.h"
#include "rating/qvSVIFactorTree.h"

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "browser/WebBrowser2.h"
#include "browser/qvBrowserChromium.h"
#include "data/qvDataModule.h"
#include "host/qvShellHost.h"
#include "model/qvClassesTypes.h"
#include "reports/qvSaveDialog.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QWebEngineScript>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using qv::test::WaitFor;

namespace {

using qv::test::FakeSiteValueWorld;
using qvRating::TfrmRating;

struct ViewDeleter {
    void operator()(TfrmRating *view) const { TQVCustomForm::Free(view); }
};
using ViewPtr = std::unique_ptr<TfrmRating, ViewDeleter>;

QString ReadFile(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

class RatingView : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir(SiteValueFolder()).removeRecursively();
        qv::SetInteraction({[this](qv::TAskKind kind, const QString &, const QString &text) {
                                asked.push_back({kind, text});
                                return false;
                            },
                            {}});
        qv::SetStatusTextHandler([this](int panel, const QString &text) {
            if (panel == 1)
                status = text;
        });
        view.reset(TQVCustomForm::Create<TfrmRating>());
    }
    void TearDown() override
    {
        view.reset();
        qv::SetStatusTextHandler({});
        qv::SetInteraction({});
    }

    // A site determined an hour ago whose every factor reaches `percent` of its maximum; the
    // analyzer hands such a site back without asking anybody.
    void RatedSite(int n, int percent) { RatedSite(world.RootURL(n), percent); }
    void RatedSite(const QString &url, int percent)
    {
        TsviProject site;
        InitProject2(site);
        site.SetURL(url);
        for (TsviValueItemX *group : *site.GetValues())
            for (TsviValueItemX *factor : *group->GetSubItems()) {
                factor->SetMaxValue(100);
                factor->SetValue(percent);
            }
        site.SetLastUpdated(NowAsDayNumber() - 1.0 / 24);
        site.SaveToFile(SiteValueFileName(SiteValueFolder(), url));
    }
    QString DatFile(int n) const { return SiteValueFileName(SiteValueFolder(), world.RootURL(n)); }
    std::vector<std::string> Verbs()
    {
        std::lock_guard<std::mutex> lock(world.mutex);
        return world.serviceVerbs;
    }
    QStringList Warnings() const
    {
        QStringList texts;
        for (const auto &[kind, text] : asked)
            if (kind == qv::TAskKind::Warning)
                texts << text;
        return texts;
    }
    void Compare(const QString &url1, const QString &url2, const QString &url3)
    {
        view->cbURL1->setEditText(url1);
        view->cbURL2->setEditText(url2);
        view->cbURL3->setEditText(url3);
        view->acCompare->trigger();
    }

    // Site 2 rated, then compared with site 1 (both determined within the day).
    void RateThenCompare()
    {
        RatedSite(1, 40);
        RatedSite(2, 60);
        view->edtSiteURL->setEditText(world.RootURL(2));
        view->acEstimate->trigger();
        Compare(world.RootURL(1), world.RootURL(2), QString());
    }

    ShortWaits waits;
    FakeSiteValueWorld world;
    ViewPtr view;
    std::vector<std::pair<qv::TAskKind, QString>> asked;
    QString status;
};

// Catches a rating that writes no report or the wrong figures, no ".dat" file, a second rating
// within the day that asks the service again, and a missing note on when the site can be
// analysed again.
TEST_F(RatingView, RatingASiteWritesItsReportAndFileAndASecondOneAsksNobody)
{
    AnswerForAFullRun(world);
    view->show();
    view->edtSiteURL->setEditText(world.RootURL(1));
    view->acEstimate->trigger();

    const QString report = ReadFile(view->ReportFileName());
    EXPECT_TRUE(report.contains("Overall Site Rating: 43.75/100")) << (report).toStdString();
    EXPECT_TRUE(report.contains("Site Rank Position: 12/3456")) << (report).toStdString();
    EXPECT_TRUE(QFile::exists(DatFile(1)));
    EXPECT_EQ(Verbs(), (std::vector<std::string>{"checkurl", "geturldata", "posturldata"}));
    EXPECT_TRUE(Warnings().isEmpty()) << (Warnings().join("\n")).toStdString();
    EXPECT_EQ(view->edtSiteURL->itemText(0), view->SiteValueProject().GetURL());
    EXPECT_TRUE(status.startsWith("Last analyzed on: ") && !status.endsWith("N/A")) << (status).toStdString();
    EXPECT_TRUE(WaitFor([&] { return view->wbRating->url() == QUrl::fromLocalFile(view->ReportFileName()); }));

    asked.clear();
    view->acEstimate->trigger();
    EXPECT_EQ(Verbs().size(), 3u);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, qv::TAskKind::Information);
    EXPECT_TRUE(asked[0].second.startsWith("Please note the site " + view->SiteValueProject().GetURL()
                                           + " can be re-analyzed the next time in 23 hours "))
        << (asked[0].second).toStdString();
    EXPECT_TRUE(ReadFile(view->ReportFileName()).contains("Overall Site Rating: 43.75/100"));
}

// Catches two sites of one host on two ports sharing one rating: the second was shown the
// first one's figures without a request, and its rating was written over the first one's.
TEST_F(RatingView, SitesOfOneHostOnTwoPortsHaveTwoRatings)
{
    AnswerForAFullRun(world);
    QUrl otherPort(world.RootURL(1));
    otherPort.setPort(otherPort.port() + 1);
    RatedSite(otherPort.toString(), 60);
    view->show();
    view->edtSiteURL->setEditText(world.RootURL(1));
    view->acEstimate->trigger();
    EXPECT_EQ(Verbs(), (std::vector<std::string>{"checkurl", "geturldata", "posturldata"}));
    EXPECT_TRUE(ReadFile(view->ReportFileName()).contains("Overall Site Rating: 43.75/100"));

    TsviProject other;
    InitProject2(other);
    other.LoadFromFile(SiteValueFileName(SiteValueFolder(), otherPort.toString()));
    EXPECT_DOUBLE_EQ(other.ValueIndex(), 60);
    EXPECT_EQ(other.GetURL(), otherPort.toString());
    EXPECT_NE(SiteValueFileName(SiteValueFolder(), otherPort.toString()), DatFile(1));
}

// Catches a rating the service reported fresh that is kept under the site name the service
// gave (here another host): its report named that site, and the rated site's file was missing.
TEST_F(RatingView, AFreshRatingOfTheServiceIsKeptForTheRatedAddress)
{
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    world.checkReply = now.toStdString() + "\r\n500000\r\n7/70";
    world.dataReply = "<SVIDocument><SVIHeader><URL>elsewhere.example</URL><LastUpdated>" + now.toStdString()
                      + "</LastUpdated></SVIHeader></SVIDocument>";
    view->show();
    view->edtSiteURL->setEditText(world.RootURL(1));
    view->acEstimate->trigger();
    EXPECT_EQ(Verbs(), (std::vector<std::string>{"checkurl", "geturldata"})) << "no factor determined";
    EXPECT_EQ(view->SiteValueProject().GetURL(), world.RootURL(1));
    EXPECT_TRUE(ReadFile(view->ReportFileName()).contains("Quick Rating Index for " + world.RootURL(1)));
    EXPECT_TRUE(QFile::exists(DatFile(1)));
    EXPECT_FALSE(QFile::exists(SiteValueFileName(SiteValueFolder(), QStringLiteral("http://elsewhere.example/"))));
}

// Catches a view that shows 0.00 and "N/A" after a restart although the rating of the site in
// its box is stored.
TEST_F(RatingView, TheStoredRatingShowsAfterARestart)
{
    AnswerForAFullRun(world);
    view->show();
    view->edtSiteURL->setEditText(world.RootURL(1));
    view->acEstimate->trigger();
    ASSERT_TRUE(QFile::exists(DatFile(1)));

    view.reset(); // keeps the rated address at the top of the box's list
    status.clear();
    view.reset(TQVCustomForm::Create<TfrmRating>());
    view->show();
    EXPECT_TRUE(ReadFile(view->ReportFileName()).contains("Overall Site Rating: 43.75/100"));
    EXPECT_TRUE(status.startsWith("Last analyzed on: ") && !status.endsWith("N/A")) << status.toStdString();
    EXPECT_EQ(Verbs().size(), 3u) << "shown from the file, not determined again";
}

// Catches an unreachable address that is rated anyway or fails without the reason.
TEST_F(RatingView, UnreachableAddressStopsTheRating)
{
    view->edtSiteURL->setEditText(QStringLiteral("http://127.0.0.1:9/"));
    asked.clear();
    qv::SetInteraction({[this](qv::TAskKind kind, const QString &, const QString &text) {
                            asked.push_back({kind, text});
                            return kind == qv::TAskKind::Confirmation; // use the address anyway
                        },
                        {}});
    view->acEstimate->trigger();
    ASSERT_EQ(Warnings().size(), 1);
    EXPECT_TRUE(Warnings()[0].startsWith("Could not estimate website rating. Error: ")) << (Warnings()[0]).toStdString();
    EXPECT_GT(Warnings()[0].size(), QStringLiteral("Could not estimate website rating. Error: ").size());
    EXPECT_TRUE(Verbs().empty());
}

// Catches compared sites reported out of rating order, boxes that do not keep the addresses,
// and ".dat" files not written back.
TEST_F(RatingView, CompareReportsTheSitesByRating)
{
    RatedSite(1, 40);
    RatedSite(2, 60);
    RatedSite(3, 50);
    Compare(world.RootURL(1), world.RootURL(2), world.RootURL(3));

    EXPECT_TRUE(asked.empty()) << (Warnings().join("\n")).toStdString();
    const QString report = ReadFile(view->CompareFileName());
    const qsizetype first = report.indexOf("Overall Site Rating: 60.00/100"),
                    second = report.indexOf("Overall Site Rating: 50.00/100"),
                    third = report.indexOf("Overall Site Rating: 40.00/100");
    EXPECT_TRUE(first > 0 && first < second && second < third) << (report).toStdString();
    EXPECT_TRUE(report.indexOf(world.RootURL(2)) < report.indexOf(world.RootURL(3))
                && report.indexOf(world.RootURL(3)) < report.indexOf(world.RootURL(1)));
    EXPECT_TRUE(report.contains("<title>Compare Websites</title>"));
    EXPECT_TRUE(Verbs().empty());
    EXPECT_EQ(view->cbURL2->itemText(0), view->cbURL2->currentText());
    EXPECT_TRUE(WaitFor([&] { return view->wbCompare->url() == QUrl::fromLocalFile(view->CompareFileName()); }));
}

// Catches an empty box that is complained about, a failed site that makes every rank line
// unavailable, and a failed site's values written to its ".dat" file.
TEST_F(RatingView, EmptyBoxIsSkippedAndOnlyTheFailedSiteIsUnavailable)
{
    RatedSite(1, 50);
    AnswerForAFullRun(world);
    world.trafficRank.clear(); // site 3's traffic rank fails
    Compare(world.RootURL(1), QString(), world.RootURL(3));

    EXPECT_TRUE(asked.empty()) << (Warnings().join("\n")).toStdString();
    const QString report = ReadFile(view->CompareFileName());
    EXPECT_EQ(report.count("Unavailable"), 1) << (report).toStdString();
    const qsizetype failedSite = report.indexOf(world.RootURL(3));
    EXPECT_TRUE(failedSite > report.indexOf(world.RootURL(1)) && report.indexOf("Unavailable") > failedSite) << (report).toStdString();
    EXPECT_EQ(report.count("class=\"plz\""), 2);
    EXPECT_FALSE(QFile::exists(DatFile(3)));
    EXPECT_TRUE(QFile::exists(DatFile(1)));
}

// Catches a compare of fewer than two sites, and a message that does not say which box failed.
TEST_F(RatingView, OneValidAddressIsNotEnoughToCompare)
{
    RatedSite(1, 50);
    Compare(world.RootURL(1), QStringLiteral("http://127.0.0.1:9/"), QString());
    ASSERT_EQ(Warnings().size(), 1);
    EXPECT_EQ(Warnings()[0], "Could not open the entered URL \"http://127.0.0.1:9/\".\r\n"
                             "Please enter at least 2 valid URLs for comparing.");
    EXPECT_FALSE(QFile::exists(view->CompareFileName()));
}

// Catches the exports taking the compare report while the rating tab is shown.
TEST_F(RatingView, ExportsOfTheRatingTabAfterACompareTakeTheRatingReport)
{
    qv::TDM dm{{}};
    qv::DM = &dm;
    g_HTMLBrowser = QStringLiteral("true"); // the saved page is "opened" by a program that does nothing
    RateThenCompare();
    ASSERT_TRUE(QFile::exists(view->CompareFileName()));
    view->PageControl->setCurrentIndex(TfrmRating::tabRating);
    view->wbRating->load(QUrl::fromLocalFile(view->ReportFileName()));
    ASSERT_TRUE(WaitFor([&] { return !view->wbRating->page()->isLoading() && !view->wbRating->url().isEmpty(); }));

    QTemporaryDir out;
    QStringList offered;
    qv::SetSaveDialogDelegate([&](qv::TSaveDialog &dialog) {
        // The dialog offers the reports folder; the test saves into its own.
        offered << QFileInfo(dialog.FileName).fileName();
        dialog.FileName = QDir(out.path()).filePath(QFileInfo(dialog.FileName).fileName());
        return true;
    });
    view->acExportPDF->trigger();
    view->acExportHTML->trigger();
    qv::SetSaveDialogDelegate({});
    qv::DM = nullptr;

    EXPECT_EQ(offered, (QStringList{"Quick Rating Index.pdf", "Quick Rating Index.html"}));
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QDir(out.path()).filePath(QStringLiteral("Quick Rating Index.pdf")), "-"});
    text.waitForFinished(60000);
    const QString pdf = QString::fromUtf8(text.readAllStandardOutput()).simplified().remove(u' ');
    EXPECT_TRUE(pdf.contains("QuickRatingIndexfor" + world.RootURL(2))) << (pdf).toStdString();
    EXPECT_FALSE(pdf.contains("CompareWebsites")) << (pdf).toStdString();
    const QString html = ReadFile(QDir(out.path()).filePath(QStringLiteral("Quick Rating Index.html")));
    EXPECT_TRUE(html.contains("Quick Rating Index for")) << (html.left(400)).toStdString();
    EXPECT_TRUE(Warnings().isEmpty()) << (Warnings().join("\n")).toStdString();
}

// Catches a closed project whose rating stays shown, or whose compare report stays behind.
TEST_F(RatingView, ClosingTheProjectEmptiesTheReports)
{
    RateThenCompare();
    ASSERT_TRUE(QFile::exists(view->CompareFileName()));
    ASSERT_TRUE(WaitFor([&] { return view->wbCompare->url() == QUrl::fromLocalFile(view->CompareFileName()); }));

    view->CloseProject();
    const QString report = ReadFile(view->ReportFileName());
    EXPECT_TRUE(report.contains("<title>Quick Rating Index</title>")) << (report.left(600)).toStdString();
    EXPECT_TRUE(report.contains("Quick Rating Index for your Website")) << (report).toStdString();
    EXPECT_TRUE(report.contains("Overall Site Rating: 0.00/100")) << (report).toStdString();
    EXPECT_FALSE(QFile::exists(view->CompareFileName()));
    EXPECT_TRUE(WaitFor([&] { return view->wbCompare->url() == QUrl(QStringLiteral("about:blank")); }));
    EXPECT_TRUE(WaitFor([&] { return view->wbRating->url() == QUrl::fromLocalFile(view->ReportFileName()); }));
}

// Catches Enter in the first compare box doing nothing, or rating that box's address.
TEST_F(RatingView, EnterInTheFirstCompareBoxRatesTheRatingBox)
{
    RatedSite(2, 60);
    RatedSite(3, 50);
    view->show();
    view->edtSiteURL->setEditText(world.RootURL(2));
    view->cbURL1->setEditText(world.RootURL(3));
    QTest::keyClick(view->cbURL1->lineEdit(), Qt::Key_Return);
    const QString report = ReadFile(view->ReportFileName());
    EXPECT_TRUE(report.contains("Quick Rating Index for " + world.RootURL(2))) << (report.left(1500)).toStdString();
    EXPECT_TRUE(report.contains("Overall Site Rating: 60.00/100"));
}

// Catches a report title that loses its accents in a Spanish interface.
TEST_F(RatingView, SpanishTitleKeepsItsAccents)
{
    g_Language = 4;
    view->CloseProject();
    g_Language = 1;
    const QByteArray bytes = [&] {
        QFile file(view->ReportFileName());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    EXPECT_TRUE(bytes.contains(QStringLiteral("<title>Índice rápido de valoración</title>").toUtf8())) << bytes.left(600).toStdString();
    EXPECT_TRUE(bytes.contains("charset=utf-8"));
}

// Catches the report's link to the top list leaving the report, the top list loaded by it, and
// a caption that still names the rating tab.
TEST_F(RatingView, TopListLinkOfTheReportOpensTheTopListTab)
{
    view->show();
    view->Attach(2);
    ASSERT_EQ(view->PageControl->currentIndex(), TfrmRating::tabRating);
    const QUrl report = QUrl::fromLocalFile(view->ReportFileName());
    ASSERT_TRUE(WaitFor([&] { return view->wbRating->url() == report && !view->wbRating->page()->isLoading(); }));
    // The report runs no scripts of its own; the click comes from a world of the test's.
    QSignalSpy clickEnded(view->wbRating, &QWebEngineView::loadFinished);
    view->wbRating->page()->runJavaScript(QStringLiteral("document.querySelector('a').click();"),
                                          QWebEngineScript::ApplicationWorld);
    EXPECT_TRUE(WaitFor([&] { return view->PageControl->currentIndex() == TfrmRating::tabTop100; }));
    // The link's navigation ends as refused, or else with the page it led to.
    ASSERT_TRUE(WaitFor([&] { return clickEnded.count() > 0; }));
    EXPECT_EQ(view->wbRating->url(), report);
    EXPECT_TRUE(view->wbTop100->url().isEmpty()) << (view->wbTop100->url().toString()).toStdString();
    EXPECT_EQ(view->windowTitle(), "Analysis & Errors Recognition: Top 1000 Websites");
    EXPECT_TRUE(view->ToolBar3->isVisibleTo(view.get()) && !view->ToolBar1->isVisibleTo(view.get()));
    EXPECT_FALSE(view->acExportPDF->isEnabled());
}

// Catches address lists lost at a restart, addresses split at their commas, and a restored box
// that shows no address.
TEST_F(RatingView, RecentAddressListsSurviveARestart)
{
    const QStringList lists[] = {{"http://a.example/", "http://b.example/?x=1,2"},
                                 {"http://c.example/"},
                                 {},
                                 {"http://d.example/", "http://e example/"}};
    QComboBox *boxes[] = {view->edtSiteURL, view->cbURL1, view->cbURL2, view->cbURL3};
    for (int i = 0; i < 4; ++i) {
        boxes[i]->clear();
        boxes[i]->addItems(lists[i]);
    }
    view.reset(); // saves the lists
    view.reset(TQVCustomForm::Create<TfrmRating>());
    QComboBox *restored[] = {view->edtSiteURL, view->cbURL1, view->cbURL2, view->cbURL3};
    for (int i = 0; i < 4; ++i) {
        QStringList items;
        for (int j = 0; j < restored[i]->count(); ++j)
            items << restored[i]->itemText(j);
        EXPECT_EQ(items, lists[i]) << restored[i]->objectName().toStdString();
        EXPECT_EQ(restored[i]->currentText(), lists[i].value(0));
    }
}

} // namespace
