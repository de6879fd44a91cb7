// Helpers of the page worker: error texts, the validator run, address filters and the pacing
// of link-metrics queries.

#include "qvSiteMapWorker.h"

#include "app/qvUtilsSystem.h"
#include "web/ThisAndThatHttp.h"
#include "web/ThisAndThatURL.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <limits>

namespace qvSiteMapTypes {

// Gives the page worker stateless text and address helpers, plus one object with state,
// TMetricsPacer. Validation is a chain: RunTidyValidator has the error file written, the worker
// reads its lines, and ReadTidyErrors turns them into details through ParseTidyLine. IsURLAllowed
// matches folders in the form NormalizeFolder gives them. Workers that use the same pacer share
// its atomic FLastQuery, in which each claims a time before it waits for it.
QString LinkCheckErrorText(int ACode)
{
    if (ACode == kErrorOperationAborted)
        return QStringLiteral("The I/O operation has been aborted because of either a thread exit or an "
                              "application request (Code %1)").arg(ACode);
    return InternetErrorText(ACode);
}

// The result tells how the run went, not how many errors were found: Validate reads AErrorFile
// only on 0 and tells kTidyTimedOut from other failures.
int RunTidyValidator(const QString &APageFile, const QString &AErrorFile, const QString &AEncoding,
                     const std::function<bool()> &ACancelled)
{
    return qv::RunTidyProgram(QStringLiteral("tidy"), APageFile, AEncoding, qv::kTidyTimeLimitMs, AErrorFile,
                              ACancelled);
}

bool ParseTidyLine(const QString &ALine, TValidationDetailValue &ADetail)
{
    // "line L column C - Warning: message"
    const QString line = ALine.trimmed();
    qsizetype blanks[4];
    qsizetype from = 0;
    for (qsizetype &blank : blanks) {
        blank = line.indexOf(u' ', from);
        if (blank < 0)
            return false;
        from = blank + 1;
    }
    const qsizetype colon = line.indexOf(u':', blanks[3] + 1);
    if (colon < 0)
        return false;
    ADetail.LineNum = line.mid(blanks[0] + 1, blanks[1] - blanks[0] - 1).toInt();
    ADetail.ColNum = line.mid(blanks[2] + 1, blanks[3] - blanks[2] - 1).toInt();
    ADetail.ErrorText = line.mid(colon + 1).trimmed();
    ADetail.DetailType = line.contains(QLatin1String("HINT"), Qt::CaseInsensitive) ? vtWarning : vtError;
    return true;
}

void ReadTidyErrors(const QStringList &ALines, TValidationValue &AInfo, int &AErrorsCount)
{
    // Counts every line, also those ParseTidyLine rejects, so the count can exceed the details
    // appended.
    AErrorsCount = int(ALines.size());
    for (const QString &line : ALines) {
        TValidationDetailValue detail;
        if (ParseTidyLine(line, detail))
            AInfo.Details.append(detail);
    }
}

// Takes out, for each name, one parameter together with one separator: "p?sid=1&a=2" becomes
// "p?a=2", and "p?a=1&sid=2&b=3" becomes "p?a=1&b=3". Names are matched by letter case.
QString RemoveSessionIDs(const QString &AURL, const QStringList &AParamNames)
{
    QString url = AURL;
    for (QString name : AParamNames) {
        name = name.trimmed();
        name.remove(u'=').remove(u'&').remove(u'?').remove(u';');
        if (name.isEmpty())
            continue;
        const QString key = name + u'=';
        // The first occurrence that starts a parameter; "xsid=" does not hide a later "sid=".
        qsizetype pos = url.indexOf(key, 1);
        while (pos > 0 && !QStringView(u"?&;").contains(url.at(pos - 1)))
            pos = url.indexOf(key, pos + 1);
        if (pos <= 0)
            continue;
        qsizetype end = pos;
        while (end < url.size() && url.at(end) != u'&' && url.at(end) != u';')
            ++end;
        if (url.at(pos - 1) == u'?') {
            // The first parameter takes the separator after it along, so that the "?" stays for
            // the rest; the last one has none after it, hence the limit to the address's size.
            url.remove(pos, std::min(end + 1, url.size()) - pos);
            if (url.endsWith(u'?')) // nothing is left of the query
                url.chop(1);
        } else {
            // A later parameter takes the separator before it, and the one after it stays.
            url.remove(pos - 1, end - pos + 1);
        }
    }
    return url;
}

// "blog" becomes "/blog/", so it does not match inside "/myblog/". Empty text stays empty: with
// separators added it would be "/", which nearly every address holds.
QString NormalizeFolder(const QString &AFolder, const QString &ASeparator)
{
    QString folder = AFolder.trimmed();
    if (folder.isEmpty())
        return folder;
    folder.replace(u'/', ASeparator).replace(u'\\', ASeparator);
    if (!folder.startsWith(ASeparator))
        folder.prepend(ASeparator);
    if (!folder.endsWith(ASeparator))
        folder.append(ASeparator);
    return folder;
}

bool IsURLAllowed(const QString &AURL, const QStringList &ATextToSkip, const QStringList &AFolderToSkip)
{
    // A crawl's addresses are percent-encoded; the user writes a text or folder to skip as he
    // reads it ("/café/"): both forms are searched.
    if (ATextToSkip.isEmpty() && AFolderToSkip.isEmpty())
        return true;
    const QString readable = CanonicalizeURL(AURL, ICU_DECODE | ICU_NO_ENCODE | ICU_NO_META);
    const auto holds = [&](const QString &text) { return AURL.contains(text) || readable.contains(text); };
    for (const QString &text : ATextToSkip) {
        const QString t = text.trimmed();
        // An empty entry must be passed over, as every string contains the empty one.
        if (!t.isEmpty() && holds(t))
            return false;
    }
    for (const QString &folder : AFolderToSkip) {
        const QString slashed = NormalizeFolder(folder, QStringLiteral("/"));
        if (slashed.isEmpty())
            continue;
        if (holds(slashed) || holds(NormalizeFolder(folder, QStringLiteral("\\"))))
            return false;
    }
    return true;
}

QString URLExtension(const QString &AURL)
{
    QString path = AURL;
    path.replace(u'/', u'\\');
    const qsizetype dot = path.lastIndexOf(u'.');
    const qsizetype separator = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u':'));
    QString extension = dot > separator ? path.mid(dot) : QString();
    const qsizetype query = extension.indexOf(u'?');
    if (query >= 0)
        extension.truncate(query);
    return extension.trimmed();
}

QStringList SplitSettingList(const QString &AText)
{
    QStringList lines;
    for (const QString &part : AText.split(u';')) {
        const QString line = part.trimmed();
        if (!line.isEmpty())
            lines.append(line);
    }
    return lines;
}

namespace {

// So far in the past that adding kSpacingMs still lies before any reading of MonotonicMs: the
// first caller need not wait.
constexpr qint64 kNoQueryYet = std::numeric_limits<qint64>::min() / 2;

// Counts from the first call, so readings compare only with each other and are no time of day.
qint64 MonotonicMs()
{
    static const QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return started.elapsed();
}

} // namespace

TMetricsPacer::TMetricsPacer()
    : TMetricsPacer(MonotonicMs, [](qint64 ms) { QThread::msleep(ulong(ms)); })
{
}

// The sleep given must let the clock given advance, or WaitForTurn ends only when Aborted says so.
TMetricsPacer::TMetricsPacer(TClock clock, TSleep sleep)
    : FClock(std::move(clock)), FSleep(std::move(sleep)), FLastQuery(kNoQueryYet)
{
}

// Spacing holds only among callers of the same pacer, hence one instance for the process.
TMetricsPacer &TMetricsPacer::Shared()
{
    static TMetricsPacer pacer;
    return pacer;
}

// Returns the time of the claimed turn, or -1 when aborted while waiting; an aborted caller's
// claim is not given back. Two workers asking together at time 0 on a fresh pacer get turns 0 and
// kSpacingMs. No turn lies later than kLongestWaitMs after the call, so in a long queue the cap
// wins over the spacing.
qint64 TMetricsPacer::WaitForTurn(const std::function<bool()> &Aborted)
{
    const qint64 start = FClock();
    qint64 last = FLastQuery.load();
    qint64 turn = 0;
    // Claim the turn at once, so two workers that ask together are spaced apart too.
    do {
        // A failed exchange loads the other worker's claim into last, so the turn is worked out
        // anew. The capped turn may lie before last; storing the larger keeps FLastQuery from
        // moving back.
        turn = std::min(std::max(start, last + kSpacingMs), start + kLongestWaitMs);
    } while (!FLastQuery.compare_exchange_weak(last, std::max(last, turn)));
    for (qint64 now = FClock(); now < turn; now = FClock()) {
        if (Aborted())
            return -1;
        // Short naps let an abort be noticed within about 10 ms.
        FSleep(std::min<qint64>(10, turn - now));
    }
    return turn;
}

} // namespace qvSiteMapTypes
