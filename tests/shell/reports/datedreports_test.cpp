// Dated report files: the minute a report is named by, a later report of the same minute named
// apart, and their captions in the history lists.

#include "QStringPrinter.h"

#include "reports/qvReportViewTools.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Catches a report named by the minute before its own: counted through a day number, every
// minute at which the report fell on the full minute lost one.
TEST(DatedReports, EveryMinuteOfADayNamesItsOwnFile)
{
    const QDate day(2024, 3, 7);
    const qint64 start = qint64(QDate(1899, 12, 30).daysTo(day)) * 1440;
    for (int minute = 0; minute < 1440; ++minute) {
        const QTime at(minute / 60, minute % 60);
        ASSERT_EQ(qv::ReportMinutes(QDateTime(day, at)), start + minute) << qPrintable(at.toString());
        ASSERT_EQ(qv::ReportMinutes(QDateTime(day, at.addMSecs(59999))), start + minute) << qPrintable(at.toString());
    }
    EXPECT_EQ(qv::ReportMinutes(QDateTime()), 0);
}

// Catches a history caption a minute off the file's minute, or not in the locale's short form.
TEST(DatedReports, CaptionShowsTheFilesMinute)
{
    const QDateTime at(QDate(2024, 3, 7), QTime(14, 5));
    EXPECT_EQ(qv::ReportCaption(qv::ReportMinutes(at.addSecs(42))), QLocale().toString(at, QLocale::ShortFormat));
}

// Catches a second report of a minute that takes the first one's name or is left out of the
// history, an entry whose file is not the one listed, files of other names taken for reports
// of the minute, and a history that does not list the later report of a minute first.
TEST(DatedReports, ALaterReportOfTheMinuteIsNamedApart)
{
    QTemporaryDir dir;
    struct Row {
        const char *file;
        qint64 minutes; // 0: not listed
        int nth;
    };
    const Row rows[] = {
        {"ranking_100.html", 100, 1},   {"ranking_100_2.html", 100, 2}, {"ranking_100_3.html", 100, 3},
        {"ranking_200.html", 200, 1},   {"ranking_100_1.html", 0, 0},   {"ranking_100_0.html", 0, 0},
        {"ranking_100_x.html", 0, 0},   {"ranking_0_2.html", 0, 0},     {"ranking_100_2.htm", 0, 0},
        {"other_100_2.html", 0, 0},
    };
    for (const Row &row : rows) {
        QFile file(dir.filePath(QString::fromLatin1(row.file)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        if (row.minutes > 0)
            EXPECT_EQ(qv::PrefixedReportFile(dir.path(), QStringLiteral("ranking_"), row.minutes, row.nth), file.fileName())
                << row.file;
    }
    QListWidget list;
    qv::FillReportHistory(&list, dir.path(), QStringLiteral("ranking_"));
    QStringList listed, captions;
    for (int i = 0; i < list.count(); ++i) {
        listed << QFileInfo(qv::HistoryEntryFile(list.item(i), dir.path(), QStringLiteral("ranking_"))).fileName();
        captions << list.item(i)->text();
    }
    EXPECT_EQ(listed, QStringList({"ranking_200.html", "ranking_100_3.html", "ranking_100_2.html", "ranking_100.html"}));
    EXPECT_EQ(captions.value(2), qv::ReportCaption(100) + " (2)");
    EXPECT_EQ(captions.value(3), qv::ReportCaption(100));
}
