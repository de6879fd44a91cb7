#pragma once
// THTTPThread, the page worker of the general crawl engine: fetches one address over HTTP(S)
// with libcurl or reads a local file, caches an internal HTML page, parses it for its facts and
// links, in back-link mode asks the link-metrics service and the rank lookups, optionally runs
// the HTML validator, and returns one plain TPageResult.
//
// Deliberate deviations from the classic worker:
// - a page is decoded whole with its character set before it is parsed (DecodeHTML), so a page
//   in UTF-16 or ISO-2022-JP is parsed as its text;
// - link addresses are made as browsers make them (PageLinkURL): escapes kept as written
//   ("a%23b.html" stays that page), character references decoded, the path in UTF-8 and the
//   query in the page's character set;
// - the page's texts (title, META values, headings, link texts, ALT, body) are read as a
//   browser reads them, in the page's character set (TPageTextReader), never URL-decoded;
// - a body stops at the largest page size (a setting), and a transfer ends after a time derived
//   from g_Timeout and that size, so a site cannot fill the memory, the disk or a worker;
// - a 301 or 303 to an address that is not http or https fails the page and is not adopted;
// - cache names are a hash of the whole address (no collisions), and a cache file is written
//   under a lock on it, so two workers of one address never mix their bytes;
// - g_Timeout limits connecting and silence;
// - a validator that times out or does not start is a validation failure, not a clean page;
// - Last-Modified (GMT) is stored in local time;
// - the abort check does not sleep, and a running transfer ends at once on abort;
// - links to local files are followed only from local pages, and the compacted copy of a local
//   page goes to the cache folder, never beside the site's own files.

#include "qvPageResult.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>

class TElementIndex;
class TTagNode;
class TTagNodeList;

namespace qvSiteMapTypes {

class TPageTextReader;

// Elements handled between two checks whether the worker was told to stop.
inline constexpr qsizetype kElementsBetweenAbortChecks = 256;

// A failure the worker detected itself; its text becomes the record's status and error text.
// It never leaves the worker.
class ELinkCheckerException : public std::runtime_error
{
public:
    explicit ELinkCheckerException(const QString &message)
        : std::runtime_error(message.toStdString()), FMessage(message) {}
    const QString &Message() const { return FMessage; }

private:
    QString FMessage;
};

inline constexpr int kErrorOperationAborted = 995;

// "%s (Code %d)": the transfer layer's texts, plus the aborted operation (995).
QString LinkCheckErrorText(int ACode);
// Runs tidy over the page with its findings going to AErrorFile; 0 when tidy ran to its end.
// ACancelled ends a run at once (the worker was told to stop).
int RunTidyValidator(const QString &APageFile, const QString &AErrorFile, const QString &AEncoding,
                     const std::function<bool()> &ACancelled = {});
// One line of tidy's findings as a detail; false when the line gives none.
bool ParseTidyLine(const QString &ALine, TValidationDetailValue &ADetail);
// The page's validation from tidy's error file: every line counts, the parsable ones give details.
void ReadTidyErrors(const QStringList &ALines, TValidationValue &AInfo, int &AErrorsCount);

QString RemoveSessionIDs(const QString &AURL, const QStringList &AParamNames);
bool IsURLAllowed(const QString &AURL, const QStringList &ATextToSkip, const QStringList &AFolderToSkip);
QString NormalizeFolder(const QString &AFolder, const QString &ASeparator);
QString URLExtension(const QString &AURL);
// "a;b; c" as the trimmed, non-empty lines a worker uses.
QStringList SplitSettingList(const QString &AText);

// Spaces link-metrics queries of all workers of the process at least 10 s apart; a worker
// waits no longer than 50 s. The last query time is one atomic value; the wait ends when
// Aborted says so. Clock and sleep are injectable for tests.
class TMetricsPacer
{
public:
    using TClock = std::function<qint64()>;           // milliseconds
    using TSleep = std::function<void(qint64 ms)>;
    static constexpr qint64 kSpacingMs = 10000;
    static constexpr qint64 kLongestWaitMs = 50000;

    TMetricsPacer();
    TMetricsPacer(TClock clock, TSleep sleep);
    static TMetricsPacer &Shared();

    // Waits for this worker's turn and returns the time noted as its query; -1 when Aborted
    // said stop during the wait.
    qint64 WaitForTurn(const std::function<bool()> &Aborted);

private:
    TClock FClock;
    TSleep FSleep;
    std::atomic<qint64> FLastQuery;
};

class THTTPThread
{
public:
    THTTPThread(const TPageSettings &ASettings, quint64 ARecordId, quint32 AGeneration,
                std::shared_ptr<std::atomic<bool>> AAbortFlag, const std::atomic<bool> *AEngineEnding);

    // The fetch of the page; runs on the calling thread and never raises.
    TPageResult Execute();
    void Abort() { FAbort->store(true); }
    bool IsAborted() const;
    // Raises ELinkCheckerException (995) when this worker or its engine was told to stop.
    void CheckAborted();

    bool IsValidHTMLExtension(const QString &AURL) const;
    QString RemoveSessionIDs(const QString &AURL) const;
    bool IsURLAllowed(const QString &AURL) const;

    const TPageSettings &Settings() const { return FSettings; }
    void SetMetricsPacer(TMetricsPacer *pacer) { FPacer = pacer; }

private:
    void FetchHTTP();
    void ReadLocalFile();
    // The page decoded whole with its character set (DecodeHTML), and that set's name.
    void ParsePage(const QString &page, const QByteArray &charset);
    void ParseLinks(const ::TTagNode *tree, const ::TElementIndex &index, const QString &base,
                    const TPageTextReader &texts);
    // The site check engine's texts (qvSiteCheckerTypesParse.cpp); metas are the page's own
    // (FindPageMetas).
    void ParseOnPageTexts(const ::TTagNode *tree, const ::TElementIndex &elements, const ::TTagNodeList &metas,
                          const TPageTextReader &texts);
    void BackLinkValues();
    void Validate();
    void WriteCompressedCopy(const QByteArray &bytes, const QByteArray &charset, const QString &fileName);
    [[noreturn]] void RaiseTransferError(int curlCode);

    TPageSettings FSettings;
    std::shared_ptr<std::atomic<bool>> FAbort;
    const std::atomic<bool> *FEngineEnding; // owned by the engine, which outlives its workers
    TMetricsPacer *FPacer;
    TPageResult FResult;
    bool FRawLinkFile = false;
};

// The page cache's folder ("Cache/" in the data folder, or this process's own folder in it,
// see UsePrivatePageCache) and a page's file in it.
QString PageCacheFolder();
// Gives this process a cache folder of its own below the shared one ("run-" and the process
// id), so that an unattended run can empty its cache at its end without taking the files of
// the program the user works with; folders of earlier runs that no longer run are removed.
// Call before any worker starts.
void UsePrivatePageCache();
// Empties the page cache: the files of the shared folder, or this process's own folder whole.
void EmptyPageCache();
QString PageCacheFileName(const QString &AURL);

} // namespace qvSiteMapTypes
