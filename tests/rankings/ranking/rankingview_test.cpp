// The ranking view headless: docking rules, the address and keyword lists with their limits,
// the engine tree, the status texts, the Rank Status filter and the unattended check against a
// fake search engine that Chromium reaches as "search.test".

#include "FakeSearchEngine.h"
#include "QStringPrinter.h"
#include "RankingFixtures.h"
#include "TestFiles.h"

#include "ranking/qvRanking.h"
#include "ranking/qvRankingLists.h"
#include "ranking/qvRankingReport.h"
#include "reports/qvReportPage.h"
#include "reports/qvReportViewTools.h"
#include "search/qvEnginePauses.h"

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "app/qvRunMode.h"
#include "browser/qvBrowserChromium.h"
#include "data/qvDataModule.h"
#include "data/qvRankingTable.h"
#include "data/qvTextTable.h"
#include "model/qvClassesCollections.h"
#include "model/qvClassesProject.h"
#include "model/qvRankEngines_v7.h"
#include "platform/qvRegistry.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QListWidget>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>

using namespace qvRanking;
using qv::test::FakeSearchEngine;
using qv::test::ReadBytes;

namespace {

const QString kSite = QStringLiteral("http://www.mysite.test/");

QString T(const char *key) { return qv::qvText(QStringLiteral("qvRanking"), QString::fromLatin1(key)); }

class RankingViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MakeRankingRunsFast();
        engine.SetResults([](const QString &term, int position) -> QString {
            return term == "alpha" && position == 4 ? QStringLiteral("http://mysite.test/alpha") : QString();
        });
        engine.Start();
        engine.WriteEngineTable(database.path());
        ASSERT_TRUE(qv::CreateDataModule({QStringLiteral(QV_PROGRAM_DIR), data.path(), database.path()}));
        // Two more engines of the fake's country and one of another.
        TEnginesCollection *engines = qv::DM->RankEngines->GetEngines();
        fake = engines->GetItem(0);
        for (const auto &[name, country] : {std::pair{"Second", 840}, {"Third", 840}, {"Elsewhere", 276}}) {
            TEngineInfo *added = engines->Add();
            added->SetText(QString::fromLatin1(name));
            added->SetCountryID(country);
        }
        qv::TInteraction interaction;
        interaction.Ask = [this](qv::TAskKind, const QString &, const QString &text) {
            told << text;
            return true;
        };
        interaction.OpenDocument = [this](const QString &file) { opened << file; };
        qv::SetInteraction(interaction);
        project.SetURL(kSite);
        project.SetUserURLs({kSite});
        project.SetKeywords({"alpha", "beta"});
        project.SetSelectedKeywords({"alpha"});
        project.SetSelectedEngines({"FakeEngine", "Second"});
        project.SetFileName(data.filePath("Site.sit"));
        view.reset(TQVCustomForm::Create<TfrmRanking>());
        view->InitProject(&project);
    }
    void TearDown() override
    {
        if (view)
            view->CloseProject();
        view.reset();
        qv::SetInteraction({});
        qv::FreeDataModule();
        UndoFastRankingRuns();
        qv::SetUnattended(false);
        ResetProgramSettings();
    }

    QTreeWidgetItem *Country(const QString &engineName) const
    {
        for (int c = 0; c < view->vtEngines->topLevelItemCount(); ++c) {
            QTreeWidgetItem *country = view->vtEngines->topLevelItem(c);
            for (int e = 0; e < country->childCount(); ++e)
                if (country->child(e)->text(0) == engineName)
                    return country;
        }
        return nullptr;
    }

    // The fake engine puts the site's alpha page at the position alphaAt holds when asked; the
    // view, shown on its Rank Status page with the fake engine alone, has made its first run.
    void FirstRunWithAlphaAt(const std::atomic<int> &alphaAt)
    {
        engine.SetResults([&alphaAt](const QString &term, int position) -> QString {
            return term == "alpha" && position == alphaAt ? QStringLiteral("http://mysite.test/alpha") : QString();
        });
        project.SetSelectedEngines({"FakeEngine"});
        ASSERT_TRUE(view->Attach(1));
        view->show();
        view->acStartQueryExecute();
    }

    // File > Close without saving, and the project opened again from its file (reopened): the
    // view docked on its Report page.
    void Reopen()
    {
        view->CloseProject();
        reopened = std::make_unique<TQVProject>();
        reopened->LoadFromFile(project.GetFileName());
        view->InitProject(reopened.get());
        ASSERT_TRUE(view->Attach(1));
        view->ShowPage(TfrmRanking::pgReport);
    }

    QTemporaryDir data, database;
    FakeSearchEngine engine;
    TEngineInfo *fake = nullptr;
    TQVProject project;
    std::unique_ptr<TQVProject> reopened; // project's file opened again, the view's project then
    std::unique_ptr<TfrmRanking> view;
    QStringList told, opened;
};

QString RunTool(const QString &program, const QStringList &args)
{
    QProcess tool;
    tool.start(program, args);
    tool.waitForFinished(60000);
    return QString::fromUtf8(tool.readAllStandardOutput());
}

} // namespace

// Catches a view that docks without a project (and then works on none) or on a local site,
// which no search engine can rank.
TEST_F(RankingViewTest, AttachNeedsAProjectOnTheWeb)
{
    view->InitProject(nullptr);
    SetCurrentProject(nullptr);
    EXPECT_FALSE(view->Attach(0));
    EXPECT_EQ(told, QStringList{T("IDS_1")});

    TQVProject local;
    local.SetURL("file:///home/me/site/index.html");
    view->InitProject(&local);
    EXPECT_FALSE(view->Attach(0));
    view->CloseProject();

    view->InitProject(&project);
    EXPECT_TRUE(view->Attach(0));
}

// Catches an address added in other letters ("…/GT") taking the place of the older "…/gt" among
// the recent addresses of the box: they are two pages, and both stay.
TEST_F(RankingViewTest, RecentAddressesInOtherLettersAreBothKept)
{
    ASSERT_TRUE(view->Attach(0));
    ASSERT_TRUE(view->AddURL("http://mysite.test/gt"));
    view->lvURLs->item(1)->setSelected(true);
    view->DeleteSelectedURLs();
    ASSERT_TRUE(view->AddURL("http://mysite.test/GT"));
    QStringList recent;
    for (int i = 0; i < view->cbURL->count(); ++i)
        recent << view->cbURL->itemText(i);
    EXPECT_EQ(recent, QStringList({"http://mysite.test/GT", "http://mysite.test/gt"}));
}

// Catches lists that grow past their limits, take a keyword twice in another letter case, or
// lose the project's own address; each refusal that the user must hear of is told once.
TEST_F(RankingViewTest, AddressAndKeywordListsKeepTheirLimits)
{
    ASSERT_TRUE(view->Attach(0));
    EXPECT_EQ(view->lvURLs->count(), 1);
    for (int i = 1; i < kMaxRankingURLs; ++i)
        EXPECT_TRUE(view->AddURL(QStringLiteral("http://site%1.test/").arg(i)));
    EXPECT_FALSE(view->AddURL("http://eleventh.test/"));
    EXPECT_EQ(view->lvURLs->count(), kMaxRankingURLs);
    EXPECT_EQ(project.GetUserURLs().size(), kMaxRankingURLs) << "the list goes into the project";

    // The own address among others: the others go, the own address stays and is told once.
    view->lvURLs->item(0)->setSelected(true);
    view->lvURLs->item(1)->setSelected(true);
    view->lvURLs->item(2)->setSelected(true);
    told.clear();
    view->DeleteSelectedURLs();
    EXPECT_EQ(view->lvURLs->count(), kMaxRankingURLs - 2);
    EXPECT_TRUE(project.GetUserURLs().contains(kSite));
    EXPECT_EQ(told, QStringList{T("IDS_16").replace("%s", kSite)});

    told.clear();
    EXPECT_TRUE(view->AddKeyword("Alpha"));
    EXPECT_EQ(view->lvKeywords->count(), 2) << "a keyword differing only in case is not added";
    QStringList lines;
    for (int i = 1; i <= kMaxRankingKeywords + 1; ++i)
        lines << QStringLiteral("keyword %1").arg(i);
    view->LoadKeywordLines(lines);
    EXPECT_EQ(view->lvKeywords->count(), kMaxRankingKeywords);
    EXPECT_EQ(told, QStringList{T("IDS_23").replace("%d", QString::number(kMaxRankingKeywords))});
    EXPECT_EQ(project.GetKeywords().size(), kMaxRankingKeywords);
    told.clear();
    EXPECT_FALSE(view->AddKeyword("one more"));
    EXPECT_EQ(told.size(), 1);
}

// Catches country rows that do not follow their engines, and engine checks that are not stored
// in the project or not queried.
TEST_F(RankingViewTest, EngineTreeChecksFollowTheProjectAndGoBackIntoIt)
{
    ASSERT_TRUE(view->Attach(0));
    QTreeWidgetItem *us = Country("FakeEngine");
    QTreeWidgetItem *other = Country("Elsewhere");
    ASSERT_TRUE(us && other);
    ASSERT_NE(us, other);
    EXPECT_EQ(us->childCount(), 3);
    EXPECT_EQ(us->checkState(0), Qt::PartiallyChecked) << "two of three engines chosen";
    EXPECT_EQ(other->checkState(0), Qt::Unchecked);
    EXPECT_EQ(view->CheckedEngines().size(), 2);

    view->SetEngineChecks(2); // invert
    EXPECT_EQ(us->checkState(0), Qt::PartiallyChecked);
    EXPECT_EQ(other->checkState(0), Qt::Checked);
    EXPECT_EQ(project.GetSelectedEngines(), QStringList({"Third", "Elsewhere"}));

    view->SetEngineChecks(0);
    EXPECT_EQ(us->checkState(0), Qt::Checked);
    EXPECT_EQ(project.GetSelectedEngines().size(), 4);
    view->SetEngineChecks(1);
    EXPECT_EQ(us->checkState(0), Qt::Unchecked);
    EXPECT_TRUE(project.GetSelectedEngines().isEmpty());
    EXPECT_FALSE(view->acStartQuery->isEnabled()) << "nothing to query without an engine";
}

// Catches status texts left with their markers or with numbers of something else, and a Rank
// Status page that shows rows although a filter is empty.
TEST_F(RankingViewTest, StatusTextsAndTheRankStatusFilter)
{
    project.SetMaxRankPages(30);
    {
        qv::TRankingTable table;
        table.BeginUpdateRankingData(GetProjectDataFolder(&project));
        table.UpdateRankingData(4, "http://mysite.test/alpha", "alpha", "FakeEngine", "mysite.test");
        table.UpdateRankingData(9, "http://www.mysite.test/", "alpha", "FakeEngine", "mysite.test");
        table.EndUpdateRankingData();
    }
    TEngineQueryItems *items = project.QueryItems();
    AddQuery(*items, "alpha", "FakeEngine", tsCompleted, 4, {"4=http://mysite.test/alpha ", "9=http://www.mysite.test/ "}, 20);
    AddQuery(*items, "beta", "FakeEngine", tsCompleted, 0, {}, 30);
    ASSERT_TRUE(view->Attach(0));
    EXPECT_EQ(view->StatusText(), "Selected URLs: 1; Search engines: 2; Keywords: 1; Max. ranking results: 30");

    view->ShowHistoryEntry(0);
    view->ShowPage(TfrmRanking::pgRankStatus);
    EXPECT_EQ(view->StatusText(), "2 URLs with 1 keywords in the Top-30 search results found");
    EXPECT_EQ(view->cbKeywordQuery->currentText(), "alpha");
    EXPECT_EQ(view->cbEngine->currentText(), "FakeEngine");
    EXPECT_EQ(view->vtTransfer->topLevelItemCount(), 2);
    EXPECT_EQ(view->Chart->chart()->series().size(), 4) << "a line and its diamonds per address";

    view->cbKeywordQuery->setCurrentIndex(-1);
    EXPECT_EQ(view->vtTransfer->topLevelItemCount(), 0);
    EXPECT_TRUE(view->Chart->chart()->series().isEmpty());
    EXPECT_TRUE(view->Chart->chart()->title().isEmpty());
}

// Catches "Open with..." offered for a page of another host, without a chosen row, or while the
// project's files may not be reached (it then fetched the web address instead).
TEST_F(RankingViewTest, OpenWithOnlyForReachablePagesOfTheProjectsHost)
{
    {
        qv::TRankingTable table;
        table.BeginUpdateRankingData(GetProjectDataFolder(&project));
        table.UpdateRankingData(4, "http://mysite.test/alpha", "alpha", "FakeEngine", "mysite.test");
        table.UpdateRankingData(6, "http://other.test/alpha", "alpha", "FakeEngine", "mysite.test");
        table.EndUpdateRankingData();
    }
    AddQuery(*project.QueryItems(), "alpha", "FakeEngine", tsCompleted, 4, {"4=http://mysite.test/alpha "}, 20);
    ASSERT_TRUE(view->Attach(1));
    view->ShowHistoryEntry(0);
    ASSERT_EQ(view->vtTransfer->topLevelItemCount(), 2);
    EXPECT_FALSE(view->tbEditWith->isEnabled()) << "no row chosen";
    const auto choose = [this](const QString &url) {
        for (int i = 0; i < view->vtTransfer->topLevelItemCount(); ++i)
            if (view->vtTransfer->topLevelItem(i)->text(0) == url)
                view->vtTransfer->setCurrentItem(view->vtTransfer->topLevelItem(i));
    };
    choose("http://mysite.test/alpha");
    EXPECT_TRUE(view->tbEditWith->isEnabled());
    choose("http://other.test/alpha");
    EXPECT_FALSE(view->tbEditWith->isEnabled()) << "another host";
    choose("http://mysite.test/alpha");
    project.SetNoAccess(true);
    view->UpdateActions();
    EXPECT_FALSE(view->tbEditWith->isEnabled()) << "no access to the files";
}

// Catches an unattended check that ends as a success although no query got through (the log
// would end "0" with nothing checked), and one that fails although a query completed.
TEST_F(RankingViewTest, UnattendedCheckFailsOnlyWhenEveryQueryFailed)
{
    qv::SetUnattended(true);
    engine.SetInterceptor([](const QString &, const QString &term, int) {
        return term == "beta" ? FakeSearchEngine::Reply{503, "<html><body>busy</body></html>"} : FakeSearchEngine::Reply{};
    });
    project.SetSelectedEngines({"FakeEngine"});
    project.SetSelectedKeywords({"beta"});
    ASSERT_TRUE(view->Attach(0));
    try {
        view->acStartQueryExecute();
        ADD_FAILURE() << "a check whose queries all failed passed";
    } catch (const std::exception &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith("\"beta\" FakeEngine: ")) << e.what();
    }

    view->lvKeywords->item(0)->setCheckState(Qt::Checked); // alpha as well
    EXPECT_NO_THROW(view->acStartQueryExecute());
    ASSERT_EQ(view->QueryItems()->Count(), 2);
    EXPECT_EQ(view->QueryItems()->GetItem(0)->GetTopPosition(), 4);
    EXPECT_EQ(project.GetRankHistoryItems()->Count(), 2);
    EXPECT_EQ(view->vtQuery->topLevelItemCount(), 2);
    EXPECT_EQ(view->vtQuery->topLevelItem(0)->childCount(), 1) << "the match under its query";
}

// Catches a PDF without the report in it and a workbook that a reading library cannot open or
// that lacks a query's positions.
TEST_F(RankingViewTest, ReportGoesToPDFAndTheQueriesToAWorkbook)
{
    {
        qv::TRankingTable table;
        table.BeginUpdateRankingData(GetProjectDataFolder(&project));
        table.UpdateRankingData(4, "http://mysite.test/alpha", "alpha", "FakeEngine", "mysite.test");
        table.EndUpdateRankingData();
    }
    AddQuery(*project.QueryItems(), "alpha", "FakeEngine", tsCompleted, 4, {"4=http://mysite.test/alpha "}, 20);
    ASSERT_TRUE(view->Attach(1));
    view->ShowHistoryEntry(0);
    EXPECT_EQ(view->vtQuery->topLevelItem(0)->text(5), "1 URL found in the first 20 results.");

    const QString pdf = data.filePath("ranking.pdf");
    view->GeneratePDF(pdf);
    ASSERT_EQ(opened.value(0), pdf) << told.join('|').toStdString();
    const QString text = RunTool("pdftotext", {pdf, "-"}).simplified();
    EXPECT_TRUE(text.contains("Ranking Report")) << text.toStdString();
    EXPECT_TRUE(text.contains("http://mysite.test/alpha")) << text.toStdString();
    for (const char *title : {"Position", "Previous", "Change", "Highest", "Lowest"})
        EXPECT_TRUE(text.contains(title)) << title << " broken inside the word: " << text.toStdString();

    const QString csv = data.filePath("ranking.csv");
    view->ExportQueryCSV(csv);
    const QStringList lines = RunTool("/bin/cat", {csv}).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << lines.join('|').toStdString();
    const QDate day = qv::DayNumberToDateTime(view->QueryDate()).date();
    EXPECT_EQ(lines[1].section(';', 0, 0).remove('"'), day.toString(QLocale::system().dateFormat(QLocale::ShortFormat)))
        << "the date without its time: " << lines[1].toStdString();

    const QString workbook = data.filePath("ranking.xlsx");
    view->ExportWorkbook(workbook);
    const QString cells = RunTool("/usr/bin/python3", {"-c", R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
print("|".join(str(c) for ws in wb.worksheets for row in ws.iter_rows(values_only=True) for c in row if c is not None))
)", workbook});
    EXPECT_TRUE(cells.contains("alpha|FakeEngine")) << cells.toStdString();
    EXPECT_TRUE(cells.contains("http://mysite.test/alpha")) << cells.toStdString();
}

// Catches an earlier run's stored report written again with a later run's positions when the
// history displays it on the Report page (the table keeps one row a day per address, which the
// later run of the day rewrote), and "Generate" building it from the later run's rows.
TEST_F(RankingViewTest, AnEarlierRunsReportIsShownAsItWasWritten)
{
    std::atomic<int> alphaAt{4};
    ASSERT_NO_FATAL_FAILURE(FirstRunWithAlphaAt(alphaAt));
    ASSERT_EQ(view->QueryItems()->GetItem(0)->GetTopPosition(), 4) << view->QueryItems()->GetItem(0)->GetErrorText().toStdString();
    // The first run two minutes away from the second, on the same day: a report file each.
    TRankHistoryItem *first = project.GetRankHistoryItems()->GetItem(0);
    const double date = first->GetQueryDate();
    const double twoMinutes = 2.0 / 1440;
    first->SetQueryDate(date - std::floor(date) > 1.5 * twoMinutes ? date - twoMinutes : date + twoMinutes);
    view->ShowHistoryEntry(0);
    view->ShowPage(TfrmRanking::pgReport);
    const QString firstReport = view->ReportPage()->ShownFile();
    ASSERT_EQ(firstReport, RankingReportFile(view->ReportPage()->Folder(), first->GetQueryDate()));
    const QByteArray fourth = "<td align=\"center\">4</td>", second = "<td align=\"center\">2</td>";
    ASSERT_TRUE(ReadBytes(firstReport).contains(fourth)) << ReadBytes(firstReport).toStdString();
    // Marked, so that a report written again shows even within the second of "Report Created".
    const QByteArray written = "<!-- as stored -->\n" + ReadBytes(firstReport);
    ASSERT_TRUE(qv::test::WriteBytes(firstReport, written));

    alphaAt = 2;
    view->acStartQueryExecute();
    ASSERT_EQ(project.GetRankHistoryItems()->Count(), 2);
    ASSERT_EQ(view->QueryItems()->GetItem(0)->GetTopPosition(), 2) << view->QueryItems()->GetItem(0)->GetErrorText().toStdString();
    view->ShowPage(TfrmRanking::pgReport);
    EXPECT_NE(view->ReportPage()->ShownFile(), firstReport);
    EXPECT_TRUE(ReadBytes(view->ReportPage()->ShownFile()).contains(second)) << "the second run's own report";

    view->ShowHistoryEntry(0);
    EXPECT_EQ(view->ReportPage()->ShownFile(), firstReport);
    EXPECT_EQ(ReadBytes(firstReport), written);

    view->ReportPage()->acNewReport->trigger();
    const QByteArray generated = ReadBytes(firstReport);
    EXPECT_TRUE(generated.contains(fourth) && !generated.contains(second)) << generated.toStdString();
}

// Catches two runs within one minute that share one report (the earlier run's shown for the
// later one, or the later one written over it), a report cut short that the Report page's
// history shows cut while the Rank Status history writes it again, and a run shown the report
// of an earlier run of its minute once that run is deleted.
TEST_F(RankingViewTest, RunsOfOneMinuteKeepAReportEach)
{
    std::atomic<int> alphaAt{4};
    ASSERT_NO_FATAL_FAILURE(FirstRunWithAlphaAt(alphaAt));
    TRankHistoryItem *first = project.GetRankHistoryItems()->GetItem(0);
    const double minute = std::floor(first->GetQueryDate() * 1440) / 1440, second = 1.0 / 86400;
    // Never later than the run really was: the second run's own date, taken before it is moved
    // into this minute, must stay behind the first's, as the dates of real runs do.
    first->SetQueryDate(std::min(first->GetQueryDate(), minute + 10 * second));
    view->ShowHistoryEntry(0);
    view->ShowPage(TfrmRanking::pgReport);
    const QString firstReport = view->ReportPage()->ShownFile();
    alphaAt = 2;
    view->ShowPage(TfrmRanking::pgRankStatus);
    view->acStartQueryExecute();
    ASSERT_EQ(project.GetRankHistoryItems()->Count(), 2);
    ASSERT_EQ(view->QueryItems()->GetItem(0)->GetTopPosition(), 2) << view->QueryItems()->GetItem(0)->GetErrorText().toStdString();
    project.GetRankHistoryItems()->GetItem(1)->SetQueryDate(minute + 20 * second);
    view->ShowHistoryEntry(1);
    view->ShowPage(TfrmRanking::pgReport);
    const QString secondReport = view->ReportPage()->ShownFile();
    const QByteArray fourth = "<td align=\"center\">4</td>", twice = "<td align=\"center\">2</td>";
    EXPECT_NE(secondReport, firstReport);
    EXPECT_TRUE(ReadBytes(secondReport).contains(twice)) << ReadBytes(secondReport).toStdString();
    EXPECT_TRUE(ReadBytes(firstReport).contains(fourth) && !ReadBytes(firstReport).contains(twice))
        << ReadBytes(firstReport).toStdString();

    // Cut short on disk, then displayed from the Report page's history.
    const QByteArray whole = ReadBytes(firstReport);
    ASSERT_TRUE(qv::test::WriteBytes(firstReport, whole.left(whole.size() / 2)));
    QListWidget *reports = view->ReportPage()->History();
    view->ReportPage()->LoadHistory();
    ASSERT_EQ(reports->count(), 2);
    for (int i = 0; i < reports->count(); ++i)
        if (qv::HistoryEntryFile(reports->item(i), view->ReportPage()->Folder(), "ranking_") == firstReport)
            reports->setCurrentRow(i);
    view->ReportPage()->acOpenHistory->trigger();
    EXPECT_EQ(view->ReportPage()->ShownFile(), firstReport);
    const QByteArray rewritten = ReadBytes(firstReport);
    EXPECT_TRUE(rewritten.contains(fourth) && rewritten.trimmed().endsWith("</html>")) << rewritten.toStdString();

    view->lvRankHistory->setCurrentRow(0);
    view->DeleteSelectedHistory();
    ASSERT_EQ(project.GetRankHistoryItems()->Count(), 1);
    view->ShowHistoryEntry(0);
    const QByteArray shown = ReadBytes(view->ReportPage()->ShownFile());
    EXPECT_TRUE(shown.contains(twice) && !shown.contains(fourth)) << shown.toStdString();
}

// Catches a deleted run that comes back with another run's report: the delete moved the report
// of the later run of its minute into the deleted run's place at once, while the history
// forgets the run only when the project is saved, so a project closed without saving listed
// the run again with the later run's positions in its report (which the general report reads
// too).
TEST_F(RankingViewTest, ADeletedRunKeepsItsReportUntilTheProjectIsSaved)
{
    std::atomic<int> alphaAt{4};
    ASSERT_NO_FATAL_FAILURE(FirstRunWithAlphaAt(alphaAt));
    alphaAt = 2;
    view->acStartQueryExecute();
    TRankHistoryItems *history = project.GetRankHistoryItems();
    ASSERT_EQ(history->Count(), 2);
    ASSERT_EQ(view->QueryItems()->GetItem(0)->GetTopPosition(), 2) << view->QueryItems()->GetItem(0)->GetErrorText().toStdString();
    const double minute = std::floor(history->GetItem(0)->GetQueryDate() * 1440) / 1440, second = 1.0 / 86400;
    history->GetItem(0)->SetQueryDate(minute + 10 * second);
    history->GetItem(1)->SetQueryDate(minute + 20 * second);
    project.SaveToFile(project.GetFileName());
    ASSERT_NO_FATAL_FAILURE(Reopen());
    view->ShowHistoryEntry(0);
    const QString firstReport = view->ReportPage()->ShownFile();
    view->ShowHistoryEntry(1);
    const QString secondReport = view->ReportPage()->ShownFile();
    ASSERT_NE(firstReport, secondReport);
    const QByteArray fourth = "<td align=\"center\">4</td>", twice = "<td align=\"center\">2</td>";
    const auto holds = [&](const QString &file, const QByteArray &own, const QByteArray &other) {
        const QByteArray report = ReadBytes(file);
        return report.contains(own) && !report.contains(other);
    };
    ASSERT_TRUE(holds(firstReport, fourth, twice)) << ReadBytes(firstReport).toStdString();
    ASSERT_TRUE(holds(secondReport, twice, fourth)) << ReadBytes(secondReport).toStdString();

    view->lvRankHistory->setCurrentRow(0);
    view->DeleteSelectedHistory();
    view->ShowHistoryEntry(0);
    EXPECT_EQ(view->ReportPage()->ShownFile(), secondReport) << "the later run's report where it was";
    ASSERT_NO_FATAL_FAILURE(Reopen());
    ASSERT_EQ(reopened->GetRankHistoryItems()->Count(), 2);
    view->ShowHistoryEntry(0);
    EXPECT_EQ(view->ReportPage()->ShownFile(), firstReport);
    EXPECT_TRUE(holds(firstReport, fourth, twice)) << ReadBytes(firstReport).toStdString();
    view->ShowHistoryEntry(1);
    EXPECT_EQ(view->ReportPage()->ShownFile(), secondReport);
    EXPECT_TRUE(holds(secondReport, twice, fourth)) << ReadBytes(secondReport).toStdString();

    // Deleted and saved: the later run takes the first name of its minute.
    view->lvRankHistory->setCurrentRow(0);
    view->DeleteSelectedHistory();
    reopened->SaveToFile(reopened->GetFileName());
    view->ShowHistoryEntry(0);
    EXPECT_EQ(view->ReportPage()->ShownFile(), firstReport);
    EXPECT_TRUE(holds(firstReport, twice, fourth)) << ReadBytes(firstReport).toStdString();
    EXPECT_FALSE(QFile::exists(secondReport));
}

// Catches a workbook of an earlier run whose position rows are the day's last ones: the table
// keeps one row a day per address, which the later run of the day rewrote (its position, an
// address only it found under a query of the earlier run that found none).
TEST_F(RankingViewTest, AnEarlierRunsWorkbookHoldsItsOwnPositions)
{
    std::atomic<int> alphaAt{4}, betaAt{0};
    engine.SetResults([&](const QString &term, int position) -> QString {
        if (term == "alpha" && position == alphaAt)
            return QStringLiteral("http://mysite.test/alpha");
        return term == "beta" && position == betaAt ? QStringLiteral("http://mysite.test/beta") : QString();
    });
    project.SetSelectedEngines({"FakeEngine"});
    project.SetSelectedKeywords({"alpha", "beta"});
    ASSERT_TRUE(view->Attach(1));
    view->acStartQueryExecute();
    alphaAt = 2;
    betaAt = 5;
    view->acStartQueryExecute();
    ASSERT_EQ(project.GetRankHistoryItems()->Count(), 2);
    ASSERT_EQ(view->QueryItems()->GetItem(1)->GetTopPosition(), 5) << view->QueryItems()->GetItem(1)->GetErrorText().toStdString();

    view->ShowHistoryEntry(0);
    ASSERT_EQ(view->QueryItems()->GetItem(0)->GetTopPosition(), 4);
    const QString workbook = data.filePath("first.xlsx");
    view->ExportWorkbook(workbook);
    const QString rows = RunTool("/usr/bin/python3", {"-c", R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
for ws in wb.worksheets:
    for row in ws.iter_rows(values_only=True):
        print("|".join(str(c) for c in row if c is not None))
)", workbook});
    EXPECT_TRUE(rows.contains("\nhttp://mysite.test/alpha|4|4|0|4|4\n")) << rows.toStdString();
    EXPECT_FALSE(rows.contains("|2|")) << "the later run's position: " << rows.toStdString();
    EXPECT_FALSE(rows.contains("mysite.test/beta")) << "found by the later run alone: " << rows.toStdString();
}

// Catches a stored column width that hides a column or runs off the window.
TEST_F(RankingViewTest, StoredColumnWidthsOutsideTheirRangeFallBack)
{
    {
        TRegistryIniFile settings;
        settings.WriteInteger("Ranking", "Col_1_0", 5);
        settings.WriteInteger("Ranking", "Col_1_1", 150);
        settings.WriteInteger("Ranking", "Col_2_1", 5000);
        settings.UpdateFile();
    }
    view->LoadSettings();
    EXPECT_EQ(view->vtEngines->columnWidth(0), 200);
    EXPECT_EQ(view->vtEngines->columnWidth(1), 150);
    EXPECT_EQ(view->vtQuery->columnWidth(1), 200);
}
