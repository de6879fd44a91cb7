#pragma once
// The update service's transfers on libcurl: a probe of a file's status, size and date without
// its body, and a download into a local file in blocks of 16 KiB. Redirects are followed over
// HTTP and HTTPS only. Failures come back as the error texts of the web utilities,
// "%s (Code %d)".
//
// Every transfer ends after the time TransferTimeLimitSeconds gives for g_Timeout and its
// largest size (a probe: g_Timeout alone), so that a server trickling its answer cannot keep
// the service running. While a transfer waits, its caller is asked every 50 ms whether to go
// on, so that a window stays responsive and can cancel.

#include <QDateTime>
#include <QString>

#include <functional>

namespace sk {

struct TProbe {
    int Status = 0;
    QDateTime Date;  // "Last-Modified", or now when the server sends none
    qint64 Size = 0; // "Content-Length", 0 when the server sends none
};

// Told the bytes written so far and the announced length (-1 when unknown) after every block
// and every 50 ms while the transfer waits; returning false cancels the transfer.
using TDownloadProgress = std::function<bool(qint64 written, qint64 total)>;

// True when the server answered, whatever the status; else error holds the text.
bool ProbeFile(const QString &url, TProbe &probe, QString &error, const TDownloadProgress &progress = {});

// Downloads url into localFile (replaced). Fails on a status outside 200 to 399 (with the
// status and its text), on a transfer error and as soon as the body grows past maxBytes; a
// failed download leaves no file behind. status is the server's status code.
bool DownloadFile(const QString &url, const QString &localFile, qint64 maxBytes, const TDownloadProgress &progress,
                  QString &statusText, int &status);

} // namespace sk
