// Dated reports from any report template: a view's own tags beside the tags every report
// shares, the file of the minute kept when there is nothing new, and a missing template.

#include "OneMinute.h"
#include "QStringPrinter.h"
#include "TestFiles.h"

#include "data/qvDataModule.h"
#include "data/rprtr.h"
#include "reports/qvReportViewTools.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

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

// Writes twice within one minute (both again should the minute turn in between).
std::pair<QString, QString> WriteTwice(const std::function<QString()> &first, const std::function<QString()> &second)
{
    std::pair<QString, QString> files;
    EXPECT_TRUE(qv::test::InOneMinute([&] { files = {first(), second()}; })) << "every try saw the minute turn";
    return files;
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

// Catches a report cut short (a write that stopped, a damaged disk) kept as the report of its
// minute, and a whole one written again although there is nothing new to report.
TEST(DatedReport, OnlyAWholeReportOfTheMinuteIsKept)
{
    struct Case {
        const char *name;
        std::function<QByteArray(const QByteArray &whole)> stored;
        bool kept;
    };
    const Case cases[] = {
        {"whole", [](const QByteArray &whole) { return whole; }, true},
        {"whole, closing tag in capitals, blank lines after it",
         [](const QByteArray &whole) { return QByteArray(whole).replace("</html>", "</HTML>") + "\n\n"; }, true},
        {"cut in the middle", [](const QByteArray &whole) { return whole.left(whole.size() / 2); }, false},
        {"cut inside the closing tag", [](const QByteArray &whole) { return whole.chopped(3); }, false},
        {"empty", [](const QByteArray &) { return QByteArray(); }, false},
    };
    constexpr qint64 kMinute = 66240000;
    for (const Case &c : cases) {
        QTemporaryDir dir;
        const auto write = [&dir](const QByteArray &table, bool replace) {
            return qv::WriteReportOfMinute(dir.path(), QStringLiteral("ranking_"), kMinute, false,
                                           QStringLiteral("RANKING_REPORT"), RankingTags(table), replace);
        };
        const QString file = write("first", true);
        const QByteArray stored = c.stored(ReadBytes(file));
        ASSERT_TRUE(qv::test::WriteBytes(file, stored));
        EXPECT_EQ(write("later", false), file);
        const QByteArray after = ReadBytes(file);
        if (c.kept)
            EXPECT_EQ(after, stored) << c.name;
        else
            EXPECT_TRUE(after.contains("later") && after.trimmed().endsWith("</html>")) << c.name << ": " << after.toStdString();
    }
}

// Catches a missing template that leaves an empty report behind or passes unnoticed.
TEST(DatedReport, MissingTemplateRaisesAndWritesNothing)
{
    QTemporaryDir dir;
    EXPECT_THROW(qv::WriteDatedReport(dir.path(), QStringLiteral("seo_"), false, QStringLiteral("NO_SUCH_REPORT"), qv::TReportTags()),
                 qv::EReportError);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}
