#include "qvAnalysisHistory.h"

#include "data/qvClientDataSet.h"
#include "model/qvClassesAnalysis.h"
#include "model/qvClassesProject.h"
#include "persist/zbStorageError.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace qvAnalysis {

namespace {

const QString kRatingDateFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// The rating line a snapshot gave, by its path: a snapshot is written once and then only read
// or deleted, and each of a large analysis takes a good part of a second to read, so the
// history reads a file again only when its size or time changed. Main thread only.
struct TSnapshotRating {
    qint64 Size = -1;
    QDateTime Modified;
    QString Line; // empty: the file could not be read
};

QHash<QString, TSnapshotRating> &AnalysisHistoryRatings()
{
    static QHash<QString, TSnapshotRating> ratings;
    return ratings;
}

QString SnapshotRatingLine(const QString &path)
{
    const QFileInfo info(path);
    TSnapshotRating &known = AnalysisHistoryRatings()[path];
    if (known.Size == info.size() && known.Modified == info.lastModified())
        return known.Line;
    known = {info.size(), info.lastModified(), {}};
    try {
        TSiteAnalysisItem snapshot;
        snapshot.LoadFromFile(path);
        // One whose run was stopped before any check is listed without a rating, as it rated nothing.
        if (snapshot.LastLoad().outcome == TBaseComponentStorage::TLoadOutcome::Complete && snapshot.HasRating())
            known.Line = RatingHistoryLine(snapshot.GetDate(), snapshot.GetRating());
    } catch (const std::exception &) {
        // Listed, but without a rating.
    }
    return known.Line;
}

// "yyyy-MM-dd", with "hh:mm" or "hh:mm:ss" behind a blank or "T".
QDateTime ReadIsoRatingDate(const QString &text)
{
    static const QRegularExpression kIso(
        QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[ T](\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
    const QRegularExpressionMatch m = kIso.match(text);
    if (!m.hasMatch())
        return {};
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    return date.isValid() && time.isValid() ? QDateTime(date, time) : QDateTime();
}

// A day number (days since 1899-12-30, the time as fraction), with "." or "," before the fraction.
QDateTime ReadDayNumberRatingDate(const QString &text)
{
    static const QRegularExpression kDayNumber(QStringLiteral("^\\d+(?:[.,]\\d+)?$"));
    if (!kDayNumber.match(text).hasMatch())
        return {};
    const double days = QLocale::c().toDouble(QString(text).replace(u',', u'.'));
    return days >= 1 ? qv::DayNumberToDateTime(days) : QDateTime();
}

// Two-digit years: 00-49 are this century, 50-99 the last.
int FullRatingYear(int year) { return year >= 100 ? year : (year < 50 ? 2000 + year : 1900 + year); }

// Whether the interface's own short date puts the month before the day ("M/d/yy").
bool InterfaceDateIsMonthFirst()
{
    const QString format = QLocale().dateFormat(QLocale::ShortFormat);
    const qsizetype month = format.indexOf(u'M'), day = format.indexOf(u'd');
    return month >= 0 && day >= 0 && month < day;
}

// The short date and time forms of the interface languages: "1/2/24 3:30 PM" or "1/2/2024
// 3:30:10 PM" (English, month first), "02.01.24 15:30" (German), "02/01/2024 15:30" (French),
// "2/1/24 15:30" (Spanish). Points, and a first number above 12, mean day first; slashes mean
// month first with a morning or afternoon mark (only English wrote one) or with a second number
// above 12, and day first with a time but no mark. A date alone with slashes and two numbers up
// to 12 ("12/11/2026") reads as English and as French or Spanish: the interface's own form
// decides, as it is the form that line was most likely written in.
QDateTime ReadShortRatingDate(const QString &text)
{
    static const QRegularExpression kShort(
        QStringLiteral("^(\\d{1,2})([./])(\\d{1,2})\\2(\\d{2}|\\d{4})"
                       "(?:,?\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?(?:\\s*([ap])\\.?\\s*m\\.?)?)?$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch m = kShort.match(text);
    if (!m.hasMatch())
        return {};
    const int first = m.captured(1).toInt(), second = m.captured(3).toInt();
    const QString mark = m.captured(8).toLower();
    const bool dateAlone = m.captured(5).isEmpty();
    const bool monthFirst = m.captured(2) == QStringLiteral("/") && first <= 12
                            && (second > 12 || !mark.isEmpty() || (dateAlone && InterfaceDateIsMonthFirst()));
    const QDate date(FullRatingYear(m.captured(4).toInt()), monthFirst ? first : second, monthFirst ? second : first);
    int hour = m.captured(5).toInt();
    if (!mark.isEmpty()) {
        if (hour < 1 || hour > 12)
            return {};
        hour = hour % 12 + (mark == QStringLiteral("p") ? 12 : 0);
    }
    const QTime time(hour, m.captured(6).toInt(), m.captured(7).toInt());
    return date.isValid() && time.isValid() ? QDateTime(date, time) : QDateTime();
}

// The rating as a plain number, "." or (in older lines of German, French and Spanish
// interfaces) "," before its fraction.
bool ReadRatingNumber(const QString &text, double &rating)
{
    bool ok = false;
    rating = QLocale::c().toDouble(QString(text.trimmed()).replace(u',', u'.'), &ok);
    return ok;
}

int NumberAt(const QString &text, int from, int length)
{
    bool ok = false;
    const int value = text.mid(from, length).toInt(&ok);
    return ok ? value : 0;
}

} // namespace

QDateTime SnapshotDateOf(const QString &fileName)
{
    QString name = QFileInfo(fileName).fileName();
    if (name.endsWith(QLatin1String(".adb"), Qt::CaseInsensitive))
        name.chop(4);
    name = name.trimmed();
    if (name.size() != 12)
        return {};
    const QDate date(NumberAt(name, 0, 4), NumberAt(name, 4, 2), NumberAt(name, 6, 2));
    const QTime time(NumberAt(name, 8, 2), NumberAt(name, 10, 2));
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

QString RatingHistoryLine(double analysisDate, double rating)
{
    return qv::DayNumberToDateTime(analysisDate).toString(kRatingDateFormat) + u'='
           + QLocale::c().toString(rating, 'g', 15);
}

QDateTime ReadRatingHistoryDate(const QString &text)
{
    // Any word before the date ("Week 14.12.2025") is no part of it.
    qsizetype digit = 0;
    while (digit < text.size() && !(text[digit] >= u'0' && text[digit] <= u'9'))
        ++digit;
    const QString date = text.mid(digit).trimmed();
    if (const QDateTime iso = ReadIsoRatingDate(date); iso.isValid())
        return iso;
    if (const QDateTime days = ReadDayNumberRatingDate(date); days.isValid())
        return days;
    return ReadShortRatingDate(date);
}

bool ParseRatingHistoryLine(const QString &line, QDateTime &date, double &rating)
{
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        return false;
    date = ReadRatingHistoryDate(line.left(equals));
    return date.isValid() && ReadRatingNumber(line.mid(equals + 1), rating);
}

QList<TSnapshotEntry> LoadHistory(TQVProject *project, const QString &analysisFolder)
{
    QList<TSnapshotEntry> entries;
    if (!project)
        return entries;
    project->RatingHistory.clear();
    const QDir folder(analysisFolder);
    // Name filters ignore letter case unless told otherwise.
    const QStringList names = folder.entryList({QStringLiteral("*.adb")}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        const QDateTime date = SnapshotDateOf(name);
        if (!date.isValid())
            continue;
        const QString path = folder.filePath(name);
        entries.append({date, path});
        if (const QString line = SnapshotRatingLine(path); !line.isEmpty())
            project->RatingHistory << line;
    }
    return entries;
}

void OpenSnapshot(TQVProject &project, const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EStorageError(QStringLiteral("Cannot open \"%1\": %2").arg(fileName, file.errorString()));
    const QByteArray bytes = file.readAll();
    {
        // Read once on the side, so a damaged file leaves the current analysis as it is.
        QBuffer probe;
        probe.setData(bytes);
        probe.open(QIODevice::ReadOnly);
        TSiteAnalysisItem check;
        check.LoadFromStream(probe);
        if (check.LastLoad().outcome != TBaseComponentStorage::TLoadOutcome::Complete)
            throw EStorageError(QStringLiteral("The analysis \"%1\" is damaged and cannot be opened.").arg(fileName));
    }
    project.StartNewAnalysis();
    QBuffer stream;
    stream.setData(bytes);
    stream.open(QIODevice::ReadOnly);
    project.AnalysisItem()->LoadFromStream(stream);
}

bool DeleteSnapshots(QList<TSnapshotEntry> &entries, QList<int> selected, QString &errorText)
{
    std::sort(selected.begin(), selected.end());
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    bool all = true;
    for (auto it = selected.crbegin(); it != selected.crend(); ++it) {
        const int index = *it;
        if (index < 0 || index >= entries.size())
            continue;
        QFile file(entries[index].FileName);
        if (file.remove()) {
            entries.removeAt(index);
        } else {
            all = false;
            errorText = file.errorString();
        }
    }
    return all;
}

} // namespace qvAnalysis
