// The submission results as CSV, workbook (read back by openpyxl) and RTF, and the Report page:
// the dated report files with their history, deleting them, and the PDF.

#include "OneMinute.h"
#include "QStringPrinter.h"
#include "submission/qvSubmission.h"
#include "submission/qvSubmissionExport.h"

#include "reports/qvReportPage.h"
#include "reports/qvReportViewTools.h"

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "data/qvClientDataSet.h"
#include "data/qvDataModule.h"
#include "data/qvSharedTexts.h"
#include "model/qvClassesCollections.h"
#include "model/qvClassesProject.h"
#include "model/qvClassesTypes.h"
#include "web/qvGlobalLists.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

using namespace qvSubmission;

namespace {

QByteArray ReadAll(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Run by Debian's interpreter, where python3-openpyxl is installed.
const char *const kReadBack = R"(
import json, sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
cells = {}
for row in ws.iter_rows():
    for c in row:
        if c.value is not None:
            cells[c.coordinate] = {"value": c.value, "bold": bool(c.font.b), "size": c.font.sz}
print(json.dumps({"title": ws.title, "cells": cells, "lastRow": ws.max_row,
                  "widths": {k: v.width for k, v in ws.column_dimensions.items()}}))
)";

QJsonObject ReadBack(const QString &file)
{
    QProcess python;
    python.start("/usr/bin/python3", {"-c", kReadBack, file});
    python.waitForFinished(60000);
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().constData();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

class SubmissionExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_Language = 1;
        qv::LoadSharedTexts();
    }
    TEngineSubmissionItem *Add(const QString &name, double lastSubmitted, TThreadStatus status, int code)
    {
        TEngineSubmissionItem *item = items.Add();
        item->Name = name;
        item->CountryName = "Germany";
        item->SetLastSubmitted(lastSubmitted);
        item->SetStatus(status);
        item->SetStatusCode(code);
        return item;
    }
    qv::TExportTable Table() { return SubmissionResultTable(items, TSubmissionTexts::FromReports()); }
    QStringList CsvLines()
    {
        const QString file = dir.filePath("Submission Report.csv");
        ExportSubmissionCSV(file, Table());
        return QString::fromUtf8(ReadAll(file)).split('\n', Qt::SkipEmptyParts);
    }

    TEngineSubmissionItems items;
    QTemporaryDir dir;
};

} // namespace

// Catches a CSV that lists engines never submitted or loses its title line.
TEST_F(SubmissionExportTest, CsvWithNothingSubmittedHoldsTheTitlesOnly)
{
    Add("Never", 0, tsPending, 0);
    Add("Day One", 1, tsCompleted, 200); // 1899-12-31 is not after itself
    EXPECT_EQ(CsvLines(), QStringList({"Success;\"Search service\";Country;Date;Code"}));
}

// Catches "No" for anything but a failure, a pending engine with an old date left out, a
// failed first attempt (no date) left out, an engine name with a blank unquoted, and non-ASCII
// text not written as UTF-8.
TEST_F(SubmissionExportTest, CsvSaysNoOnlyForFailuresAndQuotesBlanks)
{
    Add("Good Engine", 45000.5, tsCompleted, 200);
    Add("Bad", 45001, tsFailed, 404);
    Add("Later", 44000, tsPending, 0);
    Add("Refused", 0, tsFailed, 500);
    Add(QString::fromUtf8("Müller"), 45002, tsCompleted, 302);
    const QStringList lines = CsvLines();
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[4], "No;Refused;Germany;;500");
    const QString date = qv::DayNumberToDateTime(45000.5).toString(DateTimeDisplayFormat);
    const QString quotedDate = date.contains(' ') ? '"' + date + '"' : date;
    EXPECT_EQ(lines[1], "Yes;\"Good Engine\";Germany;" + quotedDate + ";200");
    EXPECT_TRUE(lines[2].startsWith("No;Bad;Germany;")) << lines[2].toStdString();
    EXPECT_TRUE(lines[2].endsWith(";404"));
    EXPECT_TRUE(lines[3].startsWith("Yes;Later;")) << "pending with an old date counts";
    EXPECT_TRUE(lines[5].startsWith(QString::fromUtf8("Yes;Müller;")));
}

// Catches titles, rows or footer out of their rows, the code written as text, and columns wider
// than 20.
TEST_F(SubmissionExportTest, WorkbookOfThreeEnginesHasItsRowsInPlace)
{
    Add("One", 45000, tsCompleted, 200);
    Add("Two", 45001, tsFailed, 404);
    Add("A very long engine name that needs a wide column", 45002, tsPending, 0);
    const QString file = dir.filePath("Submission Report.xlsx");
    BuildSubmissionWorkbook(file, "Submission Report", Table(), {QString(), "<b>Acme</b> &amp; Co", "<p>The footer</p>"});
    const QJsonObject book = ReadBack(file);
    ASSERT_FALSE(book.isEmpty());
    const QJsonObject cells = book["cells"].toObject();
    const auto value = [&](const char *ref) { return cells[ref].toObject()["value"].toVariant(); };
    EXPECT_EQ(book["title"].toString(), "Submission Report");
    EXPECT_EQ(value("D1").toString(), "Acme & Co");
    EXPECT_EQ(value("B3").toString(), "Submission Report");
    EXPECT_TRUE(cells["B3"].toObject()["bold"].toBool());
    EXPECT_EQ(cells["B3"].toObject()["size"].toDouble(), 10);
    const QStringList titles = {"Success", "Search service", "Country", "Date", "Code"};
    for (int c = 0; c < titles.size(); ++c) {
        const QByteArray ref = CellName(5, 2 + c).toLatin1();
        EXPECT_EQ(value(ref.constData()).toString(), titles[c]) << ref.constData();
        EXPECT_TRUE(cells[ref.constData()].toObject()["bold"].toBool()) << ref.constData();
    }
    EXPECT_EQ(value("C6").toString(), "One");
    EXPECT_EQ(value("B7").toString(), "No");
    EXPECT_EQ(value("C8").toString(), "A very long engine name that needs a wide column");
    EXPECT_EQ(cells["F7"].toObject()["value"].toDouble(), 404) << "the code as a number";
    EXPECT_TRUE(cells["F7"].toObject()["value"].isDouble());
    EXPECT_EQ(cells["C6"].toObject()["size"].toDouble(), 8);
    EXPECT_FALSE(cells.contains("B9"));
    EXPECT_EQ(value("B10").toString(), "The footer");
    EXPECT_EQ(book["lastRow"].toInt(), 10);
    EXPECT_NEAR(book["widths"].toObject()["C"].toDouble(), 20.7, 0.1) << "capped at 20";
}

// Catches an engine name or a report header longer than a workbook cell holds written empty (the
// library refuses the cell, and merges the header's cells without its text) and not named.
TEST_F(SubmissionExportTest, WorkbookCutsTextsLongerThanACellHolds)
{
    Add(QString(40000, u'n'), 45000, tsCompleted, 200);
    const QString file = dir.filePath("Submission Report.xlsx");
    const QStringList cut = BuildSubmissionWorkbook(file, "Submission Report", Table(), {QString(), QString(40000, u'h'), QString()});
    EXPECT_EQ(cut, QStringList({"D1", "C6"}));
    const QJsonObject cells = ReadBack(file)["cells"].toObject();
    EXPECT_TRUE(cells["D1"].toObject()["value"].toString() == QString(32767, u'h'));
    EXPECT_TRUE(cells["C6"].toObject()["value"].toString() == QString(32767, u'n'));
}

// Catches an RTF export that leaves out titles or rows.
TEST_F(SubmissionExportTest, RtfHoldsTheSameTitlesAndRows)
{
    Add("One Engine", 45000, tsCompleted, 200);
    Add("Two", 45001, tsFailed, 404);
    const QString file = dir.filePath("Submission Report.rtf");
    ExportSubmissionRTF(file, "Submission Report", Table(), {});
    // As text: the cells between the table's control words.
    const QString text = QString::fromLatin1(ReadAll(file));
    for (const char *expected : {"Submission Report", "Success\\cell", "Search service\\cell", "Country\\cell",
                                 "Date\\cell", "Code\\cell", "Yes\\cell", "One Engine\\cell", "200\\cell", "No\\cell",
                                 "404\\cell"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected;
    EXPECT_EQ(text.count("\\row"), 3);
}

TEST(SubmissionCellName, LetterAndRow)
{
    EXPECT_EQ(CellName(1, 2), "B1");
    EXPECT_EQ(CellName(10, 6), "F10");
}

namespace {

class SubmissionReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_Language = 1;
        qv::LoadSharedTexts();
        qv::SetInteraction({[this](qv::TAskKind, const QString &, const QString &text) {
                                asked << text;
                                return true;
                            },
                            {}});
        project.GetEngineSubmissionItems()->Loaded = true;
        TEngineSubmissionItem *item = project.GetEngineSubmissionItems()->Add();
        item->Name = "Reported Engine";
        item->IsAutomatic = true;
        item->SetLastSubmitted(45000);
        item->SetStatus(tsCompleted);
        item->SetStatusCode(200);
        view = TQVCustomForm::Create<TfrmSubmission>();
        view->InitProject(&project);
        folder = view->ReportPage()->Folder();
        QDir(folder).removeRecursively();
    }
    void TearDown() override
    {
        TQVCustomForm::Free(view);
        QDir(folder).removeRecursively();
        qv::SetInteraction({});
    }
    QStringList ReportFiles() { return QDir(folder).entryList({"submission_*.html"}, QDir::Files); }

    TQVProject project;
    TfrmSubmission *view = nullptr;
    QString folder;
    QStringList asked;
};

} // namespace

// Catches a second report of the same minute kept beside the first, and files whose number
// is not a minute listed.
TEST_F(SubmissionReportTest, ReportsOfOneMinuteLeaveOneFileAndOneEntry)
{
    const std::optional<QDateTime> began = qv::test::InOneMinute([&] {
        QDir(folder).removeRecursively();
        view->GenerateSubmissionReport();
        view->GenerateSubmissionReport();
    });
    ASSERT_TRUE(began) << "every try saw the minute turn";
    EXPECT_EQ(ReportFiles(), QStringList({QStringLiteral("submission_%1.html").arg(qv::ReportMinutes(*began))}));
    const QByteArray html = ReadAll(QDir(folder).filePath(ReportFiles().value(0)));
    EXPECT_TRUE(html.contains("Reported Engine"));
    EXPECT_TRUE(html.contains("<title>Submission Report</title>"));

    for (const char *name : {"submission_abc.html", "submission_0.html", "other_100.html"})
        QFile(QDir(folder).filePath(name)).open(QIODevice::WriteOnly);
    view->LoadHistory();
    EXPECT_EQ(view->ReportPage()->History()->count(), 1);
}

// Catches an entry removed although its file could not be deleted.
TEST_F(SubmissionReportTest, AReportThatCannotBeDeletedKeepsItsEntry)
{
    QDir().mkpath(folder);
    for (qint64 minutes : {1000, 2000})
        QFile(qv::PrefixedReportFile(folder, "submission_", minutes)).open(QIODevice::WriteOnly);
    view->LoadHistory();
    QListWidget *history = view->ReportPage()->History();
    ASSERT_EQ(history->count(), 2);
    // The older report turns into a folder with a file in it: no plain delete removes it.
    const QString stuck = qv::PrefixedReportFile(folder, "submission_", 1000);
    QFile::remove(stuck);
    QDir().mkpath(stuck + "/inside");
    history->selectAll();
    view->ReportPage()->acDeleteHistory->trigger();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], "Are you sure you want to delete the selected report(s)?");
    ASSERT_EQ(history->count(), 1);
    EXPECT_EQ(history->item(0)->data(Qt::UserRole).toLongLong(), 1000);
    EXPECT_FALSE(QFile::exists(qv::PrefixedReportFile(folder, "submission_", 2000)));
}

// Catches a PDF export that writes no readable document.
TEST_F(SubmissionReportTest, PdfExportOpensWithPdfinfo)
{
    qv::TDM dm{{}};
    qv::DM = &dm;
    const auto noDataModule = qScopeGuard([] { qv::DM = nullptr; });
    QTemporaryDir out;
    const QString pdf = out.filePath("Submission Report.pdf");
    view->GeneratePDF(pdf);
    EXPECT_TRUE(asked.isEmpty()) << asked.join("; ").toStdString();
    QProcess info;
    info.start("pdfinfo", {pdf});
    ASSERT_TRUE(info.waitForFinished(60000));
    EXPECT_EQ(info.exitCode(), 0) << info.readAllStandardError().constData();
    EXPECT_TRUE(info.readAllStandardOutput().contains("Pages:"));
}
