// The analysis report of the optimisation list: its number and file with the chart picture,
// the history of report files, deleting from it, the filter reaching the report, and how the
// rating chart reads the lines of the rating history.

#include "QStringPrinter.h"
#include "optimization/qvOptimization.h"
#include "optimization/qvOptimizationReport.h"
#include "shared/qvAnalysisHistory.h"
#include "shared/qvAnalysisTree.h"

#include "app/qvInteraction.h"
#include "app/qvViewRegistry.h"
#include "data/qvClientDataSet.h"
#include "data/qvDataModule.h"
#include "data/qvSharedTexts.h"
#include "host/qvShellHost.h"
#include "model/qvClassesAnalysis.h"
#include "model/qvClassesProject.h"
#include "reports/qvReportPage.h"
#include "reports/qvSaveDialog.h"
#include "reports/qvReportViewTools.h"

#include <QAction>
#include <QBarCategoryAxis>
#include <QChart>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QListWidget>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qvOptimization;

namespace {

QByteArray ReadAll(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteText(const QString &fileName, const QByteArray &text)
{
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << fileName.toStdString();
    file.write(text);
}

class OptimizationReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qv::LoadSharedTexts();
        project.SetURL(QStringLiteral("https://shop.example/"));
        qvAnalysis::RebuildAnalysisTree(project);
        analysisDate = QDateTime(QDate(2026, 3, 4), QTime(10, 20, 30));
        project.AnalysisItem()->SetDate(qv::DateTimeToDayNumber(analysisDate));
        project.RatingHistory << qvAnalysis::RatingHistoryLine(project.AnalysisItem()->GetDate(), 72.5);
        SetCurrentProject(&project);
        qv::SetViewLookup([this](const QString &id) -> TQVCustomForm * {
            return id == QLatin1String(qv::kViewOptimization) ? &view : nullptr;
        });
        view.InitProject(&project);
        view.show(); // a hidden list builds nothing
        view.LoadTable();
        folder = view.ReportPage()->Folder(); // gives the project its data folder first
        project.SetModified(false);
    }
    void TearDown() override
    {
        qv::SetViewLookup({});
        qv::SetInteraction({});
        SetCurrentProject(nullptr);
        QDir(folder).removeRecursively();
    }

    TQVProject project;
    TfrmOptimization view;
    QDateTime analysisDate;
    QString folder;
};

// Catches a regenerated report of an unchanged analysis written under a new name, or an old
// report or picture left in place.
TEST_F(OptimizationReportTest, UnmodifiedProjectReplacesItsReportAndPicture)
{
    view.GenerateAnalysisReport();
    const QString expected = qv::PrefixedReportFile(folder, QStringLiteral("analysis_"), qv::ReportMinutes(analysisDate));
    ASSERT_EQ(view.ReportFileName(), expected);
    const QString picture = ChartPictureOf(expected);
    EXPECT_TRUE(picture.endsWith(QStringLiteral("analysis_%1.png").arg(qv::ReportMinutes(analysisDate))));
    EXPECT_EQ(QImage(picture).size(), QSize(800, 400));
    EXPECT_TRUE(ReadAll(expected).contains("id=\"report_content\""));
    EXPECT_TRUE(ReadAll(expected).contains("<img src=\"" + QFileInfo(picture).fileName().toUtf8() + '"'))
        << "the report shows its chart, by the name it has beside the report";

    WriteText(expected, "stale report");
    WriteText(picture, "stale picture");
    view.GenerateAnalysisReport();
    EXPECT_EQ(view.ReportFileName(), expected);
    EXPECT_FALSE(ReadAll(expected).contains("stale"));
    EXPECT_EQ(QImage(picture).size(), QSize(800, 400));
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("analysis_*")}, QDir::Files).size(), 2);
}

// Catches a modified project's report filed under the old analysis date.
TEST_F(OptimizationReportTest, ModifiedProjectGetsTheCurrentMinute)
{
    project.SetModified(true);
    const qint64 before = qv::ReportMinutes(QDateTime::currentDateTime());
    view.GenerateAnalysisReport();
    const qint64 after = qv::ReportMinutes(QDateTime::currentDateTime());
    const QString name = QFileInfo(view.ReportFileName()).completeBaseName();
    const qint64 number = name.mid(QStringLiteral("analysis_").size()).toLongLong();
    EXPECT_GE(number, before);
    EXPECT_LE(number, after);
}

// Catches report names listed whose number is 0 or no number, and capitals not matched.
TEST_F(OptimizationReportTest, HistoryListsOnlyNumberedReportsInAnyCase)
{
    QDir().mkpath(folder);
    for (const char *name : {"analysis_0.html", "analysis_x.html", "ANALYSIS_65000000.HTML", "analysis_65000001.html",
                             "seo_65000002.html", "analysis_65000003.png"})
        WriteText(QDir(folder).filePath(QString::fromLatin1(name)), "x");
    view.LoadHistory();
    QListWidget *history = view.ReportPage()->History();
    ASSERT_EQ(history->count(), 2);
    EXPECT_EQ(history->item(0)->data(Qt::UserRole).toLongLong(), 65000001);
    EXPECT_EQ(history->item(1)->data(Qt::UserRole).toLongLong(), 65000000);
    EXPECT_EQ(history->item(1)->text(), qv::ReportCaption(65000000));
}

// Catches a delete that removes only the first of several selected reports.
TEST_F(OptimizationReportTest, DeletingTwoEntriesDeletesBothFiles)
{
    QDir().mkpath(folder);
    for (int n : {65000001, 65000002, 65000003})
        WriteText(qv::PrefixedReportFile(folder, QStringLiteral("analysis_"), n), "x");
    view.LoadHistory();
    QListWidget *history = view.ReportPage()->History();
    ASSERT_EQ(history->count(), 3);
    history->item(0)->setSelected(true);
    history->item(2)->setSelected(true);
    qv::SetInteraction({[](qv::TAskKind, const QString &, const QString &) { return true; }, {}});
    view.ReportPage()->acDeleteHistory->trigger();
    EXPECT_EQ(history->count(), 1);
    EXPECT_FALSE(QFile::exists(qv::PrefixedReportFile(folder, QStringLiteral("analysis_"), 65000001)));
    EXPECT_TRUE(QFile::exists(qv::PrefixedReportFile(folder, QStringLiteral("analysis_"), 65000002)));
    EXPECT_FALSE(QFile::exists(qv::PrefixedReportFile(folder, QStringLiteral("analysis_"), 65000003)));
}

// Catches a report that ignores the list's filter.
TEST_F(OptimizationReportTest, FilteredListGivesAFilteredReport)
{
    TsviValueItem *keywords = project.AnalysisItem()->FindItem(0x204);
    TsviValueItem *links = project.AnalysisItem()->FindItem(0x102);
    const QByteArray keywordsAnchor = QStringLiteral("item%1\"").arg(keywords->GetID()).toUtf8();
    const QByteArray linksAnchor = QStringLiteral("item%1\"").arg(links->GetID()).toUtf8();
    view.GenerateAnalysisReport();
    ASSERT_TRUE(ReadAll(view.ReportFileName()).contains(linksAnchor));

    TFilterElement *element = view.FilterBlocks()->Add()->GetElements()->Add();
    element->SetColumnIndex(colElement);
    element->SetFilterOperator(foContaining);
    element->SetValue(keywords->GetTitle());
    view.RebuildFilterStrip();
    view.acApplyFilterExecute(); // regenerates the report
    const QByteArray report = ReadAll(view.ReportFileName());
    EXPECT_TRUE(report.contains(keywordsAnchor));
    EXPECT_FALSE(report.contains(linksAnchor));
}

// Catches exports that propose another name than the tab's, write another tree, or a PDF
// that is not portrait A4.
TEST_F(OptimizationReportTest, ExportsProposeTheTabsNameAndPortraitPDF)
{
    qv::TDM dm{{}};
    qv::DM = &dm;
    QTemporaryDir out;
    QStringList offered;
    qv::SetSaveDialogDelegate([&](qv::TSaveDialog &dialog) {
        offered << QFileInfo(dialog.FileName).fileName();
        dialog.FileName = QDir(out.path()).filePath(QFileInfo(dialog.FileName).fileName());
        return true;
    });
    view.PageControl->setCurrentIndex(1);
    view.acExportCSV->trigger();
    view.PageControl->setCurrentIndex(2);
    view.GenerateAnalysisReport();
    view.acExportPDF->trigger();
    qv::SetSaveDialogDelegate({});
    qv::DM = nullptr;

    EXPECT_EQ(offered, (QStringList{"Overall view.csv", "Analysis Report.pdf"}));
    const QString csv = QString::fromUtf8(ReadAll(QDir(out.path()).filePath(QStringLiteral("Overall view.csv"))));
    EXPECT_TRUE(csv.contains(project.AnalysisItem()->FindItem(0x204)->GetTitle())) << csv.left(300).toStdString();
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {QDir(out.path()).filePath(QStringLiteral("Analysis Report.pdf"))});
    ASSERT_TRUE(info.waitForFinished(60000));
    const QString facts = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(facts.contains(QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts"))))
        << facts.toStdString();
}

QStringList g_loggedLines; // what the rating chart logged while a test listened

void KeepRatingChartLog(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    if (QString::fromLatin1(context.category).startsWith(QStringLiteral("qv.analysis")))
        g_loggedLines << message;
}

// Catches rating lines misread in an interface of another language, and a line whose date
// no form reads drawn at the current time (a bar that never was) instead of being left out
// with a log line.
TEST(RatingChartTest, LinesBecomeBarsAtTheirDatesAndUnreadableOnesAreLeftOut)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QStringList lines = {qvAnalysis::RatingHistoryLine(qv::DateTimeToDayNumber(QDateTime(QDate(2026, 5, 6), QTime(7, 8, 9))), 99.75),
                               QStringLiteral("no date at all=40"), QStringLiteral("14.12.2025 10:00=80,5"),
                               QStringLiteral("31.02.2025=10")};
    g_loggedLines.clear();
    const QtMessageHandler before = qInstallMessageHandler(KeepRatingChartLog);
    const QList<TRatingBar> bars = RatingBars(lines);
    qInstallMessageHandler(before);
    QLocale::setDefault(previous);
    ASSERT_EQ(bars.size(), 2);
    EXPECT_EQ(bars[0].Date, QDateTime(QDate(2026, 5, 6), QTime(7, 8, 9)));
    EXPECT_DOUBLE_EQ(bars[0].Rating, 99.75);
    EXPECT_EQ(bars[1].Date, QDateTime(QDate(2025, 12, 14), QTime(10, 0)));
    EXPECT_DOUBLE_EQ(bars[1].Rating, 80.5);
    ASSERT_EQ(g_loggedLines.size(), 2) << g_loggedLines.join(u'\n').toStdString();
    EXPECT_TRUE(g_loggedLines[0].endsWith(QStringLiteral("no date at all=40"))) << g_loggedLines[0].toStdString();
    EXPECT_TRUE(g_loggedLines[1].endsWith(QStringLiteral("31.02.2025=10"))) << g_loggedLines[1].toStdString();
}

// The interface's locale for a test's lifetime.
struct TDefaultLocale {
    explicit TDefaultLocale(const QLocale &locale) { QLocale::setDefault(locale); }
    ~TDefaultLocale() { QLocale::setDefault(Previous); }
    const QLocale Previous;
};

// The heights in pixels of the bars drawn in color along the picture's row y, left to right.
QList<int> BarHeights(const QImage &picture, const QColor &color, int y)
{
    QList<int> heights;
    const auto isBar = [&](int x, int row) { return row >= 0 && picture.pixelColor(x, row) == color; };
    for (int x = 0; x < picture.width(); ++x) {
        if (!isBar(x, y) || (x > 0 && isBar(x - 1, y)))
            continue;
        int top = y;
        while (isBar(x + 2, top - 1))
            --top;
        heights << y - top + 1;
    }
    return heights;
}

// Catches bars that part from their captions when a date comes again (two analyses within one
// minute, an older snapshot analysed anew): the date axis keeps one of equal captions while
// the bar set keeps every value, so a bar was lost or drawn with another's value.
TEST(RatingChartTest, EveryBarKeepsItsValueUnderItsOwnDate)
{
    const QDateTime minute(QDate(2026, 12, 16), QTime(9, 41, 10));
    const QList<TRatingBar> bars = {{minute, 58.35}, {minute.addSecs(30), 65.63}, {minute.addDays(1), 85.42},
                                    {minute.addSecs(20), 82.11}};
    const TDefaultLocale english(QLocale(QLocale::English, QLocale::UnitedStates)); // dates to the minute
    QChart chart;
    FillRatingChart(&chart, bars, Qt::blue, QStringLiteral("Date"), QStringLiteral("Value"));
    auto *axis = qobject_cast<QBarCategoryAxis *>(chart.axes(Qt::Horizontal).value(0));
    ASSERT_NE(axis, nullptr);
    EXPECT_EQ(axis->count(), bars.size()) << axis->categories().join(u'|').toStdString();
    QFontMetrics metrics(axis->labelsFont());
    for (int i = 0; i < axis->count(); ++i) {
        const QString date = QLocale().toString(bars[i].Date, QLocale::ShortFormat);
        EXPECT_TRUE(axis->at(i).startsWith(date)) << i << ": " << axis->at(i).toStdString();
        EXPECT_EQ(metrics.horizontalAdvance(axis->at(i)), metrics.horizontalAdvance(date)) << "shown as the date alone";
    }

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("chart.png"));
    ASSERT_TRUE(SaveRatingChartPicture(bars, Qt::blue, QStringLiteral("Date"), QStringLiteral("Value"), file));
    const QImage picture = QImage(file).convertToFormat(QImage::Format_ARGB32);
    // Just above the value axis' 0, where every bar is drawn.
    int base = picture.height() - 1;
    while (base > 0 && BarHeights(picture, Qt::blue, base).isEmpty())
        --base;
    const QList<int> heights = BarHeights(picture, Qt::blue, base);
    ASSERT_EQ(heights.size(), bars.size());
    for (int i = 0; i < bars.size(); ++i)
        EXPECT_NEAR(heights[i] / double(heights[2]), bars[i].Rating / bars[2].Rating, 0.02) << "bar " << i;
}

} // namespace
