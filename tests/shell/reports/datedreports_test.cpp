// Dated report files: the minute a report is named by, and its caption in the history lists.

#include "QStringPrinter.h"

#include "reports/qvReportViewTools.h"

#include <QDateTime>
#include <QLocale>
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
