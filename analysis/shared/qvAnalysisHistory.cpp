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

bool ParseRatingHistoryLine(const QString &line, QDateTime &date, double &rating)
{
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        return false;
    date = QDateTime::fromString(line.left(equals), kRatingDateFormat);
    bool ok = false;
    rating = QLocale::c().toDouble(line.mid(equals + 1), &ok);
    return date.isValid() && ok;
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
