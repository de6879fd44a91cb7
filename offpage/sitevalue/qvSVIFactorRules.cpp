/*
 * Turns page sources and counted figures into factor values and scores. The readers search the
 * text for fixed marks and report a missing or malformed value as false or 0, while the score
 * functions are plain arithmetic on numbers. No state is kept, so the functions can be called in
 * any order.
 */
#include "qvSVIFactorRules.h"

#include "web/ThisAndThatURL.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace qvSVIRules {

namespace {

// Halves to the even neighbour (the default rounding mode).
int Round(double value)
{
    // 2.5 becomes 2 and 3.5 becomes 4.
    return int(std::nearbyint(value));
}

} // namespace

bool ReadPageRank(const QString &lowerSource, int &rank)
{
    const qsizetype attribute = lowerSource.indexOf(QLatin1String("aria-valuenow"));
    if (attribute < 0)
        return false;
    const qsizetype open = lowerSource.indexOf(u'"', attribute);
    const qsizetype close = open < 0 ? -1 : lowerSource.indexOf(u'"', open + 1);
    if (close < 0)
        return false;
    bool ok = false;
    // The rank is written even when the result is false, so the caller must test the result first.
    rank = lowerSource.mid(open + 1, close - open - 1).toInt(&ok);
    return ok && rank >= 0 && rank <= 10;
}

int CountDirectoryEntries(const QString &source, const QString &siteURL)
{
    if (source.contains(QLatin1String("<p class=\"msg zrpmsg\">")))
        return 0;
    const QString address = EncodeURLSpaces(siteURL);
    const QString needle = address.mid(address.indexOf(u':') + 1).replace(u'/', QLatin1String("%2f"));
    if (needle.isEmpty())
        return 0;
    int count = 0;
    for (qsizetype at = source.indexOf(needle, 1, Qt::CaseInsensitive); at >= 0;
         at = source.indexOf(needle, at + 1, Qt::CaseInsensitive))
        ++count;
    return count;
}

bool ReadRegistrationDate(const QString &lowerSource, QDate &date)
{
    const qsizetype label = lowerSource.indexOf(QLatin1String("date registered"));
    const qsizetype open = label < 0 ? -1 : lowerSource.indexOf(QLatin1String("<strong>"), label);
    const qsizetype close = open < 0 ? -1 : lowerSource.indexOf(QLatin1String("</strong>"), open);
    if (close < 0)
        return false;
    const qsizetype from = open + qsizetype(qstrlen("<strong>"));
    const QStringList parts = lowerSource.mid(from, close - from).trimmed().split(u'-');
    if (parts.size() != 3)
        return false;
    bool yearOk = false, monthOk = false, dayOk = false;
    // An impossible day such as 2023-02-30 gives an invalid QDate and so false; the date is
    // overwritten all the same.
    date = QDate(parts[0].toInt(&yearOk), parts[1].toInt(&monthOk), parts[2].toInt(&dayOk));
    return yearOk && monthOk && dayOk && date.isValid();
}

int TrafficRankScore(qint64 rank)
{
    // Rank 1 needs its own case because its logarithm is 0 and would be divided by. Rank 10000
    // gives 100 / sqrt(4) = 50; rank 2 gives 182, which the caller has to cut.
    if (rank == 1)
        return 100;
    return rank >= 2 ? Round(100.0 / std::sqrt(std::log10(double(rank)))) : 0;
}

int LogScore(qint64 count, double factor, qint64 from)
{
    // `from` should be at least 1, as zero has no logarithm. A count of 1000 with factor 5 scores
    // 15.
    return count >= from ? Round(std::log10(double(count)) * factor) : 0;
}

int SiteAgeScore(qint64 days, int maximum)
{
    return days > 0 ? int(std::min<qint64>(maximum, days / 100)) : 0;
}

int HTMLCheckScore(int count)
{
    return std::max(0, 100 - 3 * count);
}

int EmbeddedScore(int embedded)
{
    return embedded == 0 ? 5 : std::max(0, 5 - embedded);
}

int ImagesToTextScore(qint64 bodyLength, qint64 imagesArea)
{
    if (imagesArea == 0)
        return 10;
    // Multiplying first keeps the integer division useful: 300 x 200 / 12000 is 5, while 300 /
    // 12000 would already be 0.
    return int(std::min<qint64>(10, bodyLength * 200 / imagesArea));
}

QString ScriptString(const QString &text)
{
    // The text is wrapped in an array because a JSON document needs an array or object at its top;
    // ["a"] then loses its first and last byte.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2)); // without the brackets
}

bool IsEmptyDocument(const QString &source)
{
    QString bare = source.toLower();
    bare.remove(QRegularExpression(QStringLiteral("\\s")));
    return bare.isEmpty() || bare == QLatin1String("<html><head></head><body></body></html>");
}

} // namespace qvSVIRules
