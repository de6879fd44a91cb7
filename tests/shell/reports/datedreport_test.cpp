// Dated reports from any report template: a view's own tags beside the tags every report
// shares, the file of the minute kept when there is nothing new, and a missing template.

#include "QStringPrinter.h"
#include "TestFiles.h"

#include "data/qvDataModule.h"
#include "data/rprtr.h"
#include "reports/qvReportViewTools.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using qv::test::ReadBytes;

namespace {

// The ranking view's tags: its title and its table.
qv::TReportTags RankingTags(const QByteArray &table)
{
    return [table](const QString &tag, QByteArray &text) {
        if (tag == QLatin1String("TITLE"))
            text = "Ranking Report";
        else if (tag == QLatin1String("RANKINGCONTENT"))
            text = table;
        else
            return false;
        return true;
    };
}

// Writes twice within one minute (a minute that ends in between is tried once more).
std::pair<QString, QString> WriteTwice(const std::function<QString()> &first, const std::function<QString()> &second)
{
    for (int attempt = 0;; ++attempt) {
        const QString a = first(), b = second();
        if (a == b || attempt == 1)
            return {a, b};
    }
}

} // namespace

// Catches a view's tag that never reaches its template, shared tags the view would have to
// copy, a tag name compared with its letter case, and a placeholder left in the file.
TEST(DatedReport, FillsTheTemplateWithTheViewsAndTheSharedTags)
{
    qv::TDM dm{{}};
    qv::DM = &dm;
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Reports"));
    const QString file = qv::WriteDatedReport(folder, QStringLiteral("ranking_"), true, QStringLiteral("RANKING_REPORT"),
                                              RankingTags("<div id=\"report_content\">positions</div>"));
    qv::DM = nullptr;
    EXPECT_EQ(QFileInfo(file).absolutePath(), QDir(folder).absolutePath());
    EXPECT_TRUE(QFileInfo(file).fileName().startsWith(QStringLiteral("ranking_"))) << file.toStdString();
    const QByteArray html = ReadBytes(file);
    EXPECT_TRUE(html.contains("<title>Ranking Report</title>")) << html.toStdString();
    EXPECT_TRUE(html.contains("<div id=\"report_content\">positions</div>"));
    EXPECT_TRUE(html.contains(dm.GetCSSString().toUtf8())) << "the shared style sheet tag";
    EXPECT_TRUE(html.contains(dm.GetLogoString().toUtf8())) << "the shared logo tag";
    EXPECT_FALSE(html.contains("<#"));
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(dm.GetCSSString()))) << "support files beside the report";
}

// Catches a report of the minute overwritten by an empty one, and a fresh report not written.
TEST(DatedReport, KeepsTheReportOfTheMinuteOnlyWhenAskedTo)
{
    QTemporaryDir dir;
    const auto write = [&](const QByteArray &table, bool replace) {
        return [&dir, table, replace] {
            return qv::WriteDatedReport(dir.path(), QStringLiteral("backlinks_"), false, QStringLiteral("RANKING_REPORT"),
                                        RankingTags(table), replace);
        };
    };
    auto [first, kept] = WriteTwice(write("first", true), write("empty", false));
    ASSERT_EQ(first, kept);
    EXPECT_TRUE(ReadBytes(kept).contains("first"));
    auto [again, replaced] = WriteTwice(write("first", true), write("second", true));
    ASSERT_EQ(again, replaced);
    EXPECT_TRUE(ReadBytes(replaced).contains("second"));
}

// Catches a missing template that leaves an empty report behind or passes unnoticed.
TEST(DatedReport, MissingTemplateRaisesAndWritesNothing)
{
    QTemporaryDir dir;
    EXPECT_THROW(qv::WriteDatedReport(dir.path(), QStringLiteral("seo_"), false, QStringLiteral("NO_SUCH_REPORT"), qv::TReportTags()),
                 qv::EReportError);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}
