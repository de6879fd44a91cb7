// The analysis history: which snapshot files are listed and with what date, the rating history
// they feed, opening one as the current analysis, and deleting them.

#include "OneMinute.h"
#include "QStringPrinter.h"
#include "TestFiles.h"
#include "shared/qvAnalysisHistory.h"

#include "data/qvClientDataSet.h"
#include "model/qvClassesAnalysis.h"
#include "model/qvClassesProject.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qvAnalysis;

namespace {

// A snapshot with the given date and rating under a file name of the test's choice; one of
// its checks ran, or it would have no rating.
void WriteSnapshot(const QString &fileName, const QDateTime &date, double rating, bool checksRan = true)
{
    TSiteAnalysisItem analysis;
    analysis.Initialize();
    analysis.FindItem(0x101)->SetStatus(checksRan ? visCompleted : visAborted);
    analysis.SetDate(qv::DateTimeToDayNumber(date));
    analysis.SetRating(rating);
    analysis.SaveToFile(fileName);
}

struct NameCase {
    const char *name;
    const char *expected; // "yyyy-MM-dd hh:mm", nullptr when not a snapshot
};

} // namespace

// Catches a file name read in the wrong order of its parts, an impossible date listed, and a
// name part that is no number refusing the whole name instead of counting 0.
TEST(AnalysisHistory, SnapshotNamesGiveTheirDateAndTime)
{
    const NameCase cases[] = {
        {"202401021530.adb", "2024-01-02 15:30"},
        {"  202401021530.ADB", "2024-01-02 15:30"},
        {"/some/folder/199912312359.adb", "1999-12-31 23:59"},
        {"20240102.adb", nullptr},
        {"20241302.adb", nullptr},
        {"202402301200.adb", nullptr},
        {"202401022460.adb", nullptr},
        {"2024010215xx.adb", "2024-01-02 15:00"},
        {"analysis.adb", nullptr},
        {"", nullptr},
    };
    for (const NameCase &c : cases) {
        const QDateTime date = SnapshotDateOf(QString::fromLatin1(c.name));
        if (c.expected)
            EXPECT_EQ(date.toString(QStringLiteral("yyyy-MM-dd hh:mm")), QString::fromLatin1(c.expected)) << c.name;
        else
            EXPECT_FALSE(date.isValid()) << c.name;
    }
}

// Catches a rating history written in the user's number format (a German "," breaks the
// chart), a listed file that is no snapshot, and an unreadable snapshot that drops the list.
TEST(AnalysisHistory, ListsSnapshotsAndTheirRatings)
{
    QTemporaryDir dir;
    QLocale::setDefault(QLocale(QLocale::German));
    WriteSnapshot(dir.filePath("202401021530.adb"), QDateTime({2024, 1, 2}, {15, 30, 10}), 72.25);
    WriteSnapshot(dir.filePath("202312241200.adb"), QDateTime({2023, 12, 24}, {12, 0}), 40);
    qv::test::WriteBytes(dir.filePath("202402011000.adb"), "not an analysis");
    WriteSnapshot(dir.filePath("notes.adb"), QDateTime({2024, 3, 1}, {9, 0}), 99);
    qv::test::WriteBytes(dir.filePath("202401021530.txt"), "x");

    TQVProject project;
    project.RatingHistory = {QStringLiteral("stale=1")};
    const QList<TSnapshotEntry> entries = LoadHistory(&project, dir.path());
    QLocale::setDefault(QLocale::c());

    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].Date, QDateTime({2023, 12, 24}, {12, 0}));
    EXPECT_EQ(entries[1].Date, QDateTime({2024, 1, 2}, {15, 30}));
    EXPECT_EQ(entries[1].FileName, dir.filePath("202401021530.adb"));
    EXPECT_EQ(entries[2].FileName, dir.filePath("202402011000.adb"));
    EXPECT_EQ(project.RatingHistory,
              QStringList({QStringLiteral("2023-12-24 12:00:00=40"), QStringLiteral("2024-01-02 15:30:10=72.25")}));

    QDateTime date;
    double rating = 0;
    ASSERT_TRUE(ParseRatingHistoryLine(project.RatingHistory[1], date, rating));
    EXPECT_EQ(date, QDateTime({2024, 1, 2}, {15, 30, 10}));
    EXPECT_DOUBLE_EQ(rating, 72.25);
    EXPECT_FALSE(ParseRatingHistoryLine(QStringLiteral("2024-01-02 15:30:10"), date, rating));
    EXPECT_TRUE(LoadHistory(nullptr, dir.path()).isEmpty());
}

// Catches a rating history line of an earlier version or another interface language misread
// or not read at all: each form the history was written in must give the same date whatever
// the interface's language is now; a line that reads in two forms ("12/11/2026") must be read
// in the interface's own (month first under US settings, day first under British or others).
TEST(AnalysisHistory, RatingLinesOfEveryWrittenFormReadInEveryLanguage)
{
    const QDateTime minute({2024, 1, 2}, {15, 30}), second({2024, 1, 2}, {15, 30, 10});
    const struct {
        const char *form;
        QString line;
        QDateTime date;
        double rating;
        QDateTime monthFirstDate = {}; // when an interface that writes the month first reads otherwise
    } cases[] = {
        {"own", QStringLiteral("2024-01-02 15:30:10=72.25"), second, 72.25},
        {"ISO, no seconds", QStringLiteral("2024-01-02T15:30=72.25"), minute, 72.25},
        {"day number", QStringLiteral("45293.645949074=72.25"), second, 72.25},
        {"day number with comma", QStringLiteral("45293,645949074=72,25"), second, 72.25},
        {"English", QStringLiteral("1/2/24 3:30 PM=72.25"), minute, 72.25},
        {"English, narrow blank", QStringLiteral("1/2/24, 3:30\u202FPM=72.25"), minute, 72.25},
        {"English, long year", QStringLiteral("1/2/2024 3:30:10 pm=72.25"), second, 72.25},
        {"English, morning", QStringLiteral("1/2/2024 12:05 AM=72.25"), QDateTime({2024, 1, 2}, {0, 5}), 72.25},
        {"English, day above 12", QStringLiteral("12/13/2026 10:00=40"), QDateTime({2026, 12, 13}, {10, 0}), 40},
        {"German", QStringLiteral("02.01.24 15:30=72,25"), minute, 72.25},
        {"German, long", QStringLiteral("02.01.2024 15:30:10=72,25"), second, 72.25},
        {"French", QStringLiteral("02/01/2024 15:30=72,25"), minute, 72.25},
        {"Spanish", QStringLiteral("2/1/24 15:30=72,25"), minute, 72.25},
        {"word before a date", QStringLiteral("Week 02.01.2024=80.5"), QDateTime({2024, 1, 2}, {0, 0}), 80.5},
        // A date alone with slashes reads as English and as French or Spanish: the interface's form decides.
        {"date alone, slashes", QStringLiteral("12/11/2026=40"), QDateTime({2026, 11, 12}, {0, 0}), 40,
         QDateTime({2026, 12, 11}, {0, 0})},
        {"date alone, short year", QStringLiteral("2/1/24=40"), QDateTime({2024, 1, 2}, {0, 0}), 40,
         QDateTime({2024, 2, 1}, {0, 0})},
    };
    const QLocale previous;
    for (const QLocale &interface : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::English, QLocale::UnitedKingdom),
                                     QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::French, QLocale::France),
                                     QLocale(QLocale::Spanish, QLocale::Spain)}) {
        QLocale::setDefault(interface);
        const bool monthFirst = interface.country() == QLocale::UnitedStates;
        for (const auto &c : cases) {
            SCOPED_TRACE(interface.name().toStdString() + ", " + c.form);
            QDateTime date;
            double rating = 0;
            ASSERT_TRUE(ParseRatingHistoryLine(c.line, date, rating)) << c.line.toStdString();
            const QDateTime expected = monthFirst && c.monthFirstDate.isValid() ? c.monthFirstDate : c.date;
            EXPECT_LT(qAbs(date.msecsTo(expected)), 1000) << date.toString(Qt::ISODateWithMs).toStdString();
            EXPECT_DOUBLE_EQ(rating, c.rating);
        }
    }
    QLocale::setDefault(previous);
}

// Catches a text that no form reads taken for some date (the chart would place it anywhere).
TEST(AnalysisHistory, RatingLinesNoFormReadsAreRefused)
{
    for (const char *line : {"no date at all=40", "31.02.2025=10", "2024-01-02 15:30:10", "02.01.2024=high",
                             "13/13/2024=5", "1/2/24 13:30 PM=5", "02.01.2024 15:30 and more=5", "0=5", "=5"}) {
        QDateTime date;
        double rating = 0;
        EXPECT_FALSE(ParseRatingHistoryLine(QString::fromLatin1(line), date, rating)) << line;
    }
}

// Catches the snapshot of an analysis stopped before its first check (saved by "New Analysis")
// drawn in the rating chart with the rating it never had (a rebuild's value, or 0).
TEST(AnalysisHistory, SnapshotThatRatedNothingIsListedWithoutARating)
{
    QTemporaryDir dir;
    WriteSnapshot(dir.filePath("202401021530.adb"), QDateTime({2024, 1, 2}, {15, 30}), 72.25);
    WriteSnapshot(dir.filePath("202401031530.adb"), QDateTime({2024, 1, 3}, {15, 30}), 1.08, false);
    TQVProject project;
    EXPECT_EQ(LoadHistory(&project, dir.path()).size(), 2);
    ASSERT_EQ(project.RatingHistory.size(), 1);
    EXPECT_TRUE(project.RatingHistory[0].endsWith(QStringLiteral("=72.25"))) << project.RatingHistory[0].toStdString();
}

// Catches a second snapshot of the same minute kept beside the first (the history would show
// the minute twice).
TEST(AnalysisHistory, TwoSnapshotsInOneMinuteLeaveOneFile)
{
    QTemporaryDir dir;
    TQVProject project;
    project.AnalysisItem()->FindItem(0x101)->SetStatus(visCompleted);
    // Both saves fall in one minute: should the minute turn between them, they are made again
    // in an empty folder.
    ASSERT_TRUE(qv::test::InOneMinute([&] {
        EXPECT_TRUE(qv::test::RemoveFiles(dir.path(), QStringLiteral("*")));
        project.AnalysisItem()->SetRating(10);
        project.SaveCurrentAnalysis(dir.path());
        project.AnalysisItem()->SetRating(20);
        project.SaveCurrentAnalysis(dir.path());
    })) << "every try saw the minute turn";
    const QList<TSnapshotEntry> entries = LoadHistory(&project, dir.path());
    ASSERT_EQ(entries.size(), 1);
    ASSERT_EQ(project.RatingHistory.size(), 1);
    EXPECT_TRUE(project.RatingHistory[0].endsWith(QStringLiteral("=20")));
}

// Catches an opened snapshot that keeps checks the catalogue dropped, and a damaged snapshot
// that wipes the current analysis.
TEST(AnalysisHistory, OpenReplacesTheAnalysisAndRefusesADamagedFile)
{
    QTemporaryDir dir;
    TSiteAnalysisItem saved;
    saved.Initialize();
    saved.FindItem(0x102)->SetValue(64);
    saved.FindItem(0x100)->GetSubItems()->Add()->SetID(0x1FF); // a check of an older version
    saved.SetRating(33.5);
    saved.SaveToFile(dir.filePath("202401021530.adb"));

    TQVProject project;
    project.AnalysisItem()->FindItem(0x102)->SetValue(5);
    OpenSnapshot(project, dir.filePath("202401021530.adb"));
    EXPECT_EQ(project.AnalysisItem()->FindItem(0x102)->GetValue(), 64);
    EXPECT_DOUBLE_EQ(project.AnalysisItem()->GetRating(), 33.5);
    project.AnalysisItem()->Initialize();
    EXPECT_EQ(project.AnalysisItem()->FindItem(0x1FF), nullptr);

    const QByteArray whole = qv::test::ReadBytes(dir.filePath("202401021530.adb"));
    qv::test::WriteBytes(dir.filePath("202401021531.adb"), whole.left(whole.size() / 2));
    EXPECT_THROW(OpenSnapshot(project, dir.filePath("202401021531.adb")), std::exception);
    EXPECT_THROW(OpenSnapshot(project, dir.filePath("202401021532.adb")), std::exception);
    EXPECT_EQ(project.AnalysisItem()->FindItem(0x102)->GetValue(), 64);
}

// Catches deleting by index from the first selected on (later indices then name other files)
// and an entry removed for a file that could not be deleted.
TEST(AnalysisHistory, DeleteGoesFromTheLastSelectedToTheFirst)
{
    QTemporaryDir dir;
    QList<TSnapshotEntry> entries;
    for (const char *name : {"202401010000.adb", "202401020000.adb", "202401030000.adb", "202401040000.adb"}) {
        qv::test::WriteBytes(dir.filePath(name), "x");
        entries.append({SnapshotDateOf(name), dir.filePath(name)});
    }
    entries[2].FileName = dir.filePath("gone/202401030000.adb"); // cannot be deleted
    QString error;
    EXPECT_FALSE(DeleteSnapshots(entries, {0, 3, 2}, error));
    EXPECT_FALSE(error.isEmpty());
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].FileName, dir.filePath("202401020000.adb"));
    EXPECT_EQ(entries[1].FileName, dir.filePath("gone/202401030000.adb"));
    EXPECT_EQ(QDir(dir.path()).entryList({"*.adb"}, QDir::Files), QStringList({"202401020000.adb", "202401030000.adb"}));
}
