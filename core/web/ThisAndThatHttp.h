#pragma once
// HTTP helpers of the web utility library, on libcurl: one blocking GET, a URL check with
// its own redirect handling, a status/header probe and error texts. Every call owns its
// transfer handle, so any thread may call them; only on the main thread are the user
// interface's events processed while a body arrives.
//
// Deliberate deviations from the classic behaviour:
// - every transfer gives up after g_Timeout seconds without progress, and once it has taken
//   longer than TransferTimeLimitSeconds for a page of the largest size (MaxPageBytes);
// - local files are read only when the caller says the address names a local file;
// - CheckURL fails for redirect loops, over-long chains and redirects to a broken target.

#include <QByteArray>
#include <QString>

// Whether a "file" address may be read. Addresses found on web pages must never be.
enum class TFileURLs { Refuse, Read };

// Error codes of the transfer layer, as shown in error texts "%s (Code %d)".
enum TInternetError : int {
    ieTimeout = 12002,
    ieExtendedError = 12003,
    ieInternalError = 12004,
    ieInvalidURL = 12005,
    ieUnrecognizedScheme = 12006,
    ieNameNotResolved = 12007,
    ieLoginFailure = 12015,
    ieOperationCancelled = 12017,
    ieCannotConnect = 12029,
    ieConnectionAborted = 12030,
    ieConnectionReset = 12031,
    ieInvalidCA = 12045,
    ieInvalidServerResponse = 12152,
    ieRedirectFailed = 12156,
    ieSecurityChannelError = 12157,
    ieDecodingFailed = 12175,
};

// False for 400 to 402 and 404 to 499; a 403 page still has a body worth reading.
bool IsHttpStatusOK(int Status);

// GET the URL. True when the body was read into Data; on a status that IsHttpStatusOK
// refuses, False with the server's Status and StatusText and Data unchanged. Other
// failures put an error text into StatusText. Redirects are followed.
bool HttpGet(const QString &URL, QByteArray &Data, int &Status, QString &StatusText, const QString &UserName,
             const QString &Password, const QString &UserAgent, TFileURLs Files = TFileURLs::Refuse);
bool HttpGet(const QString &URL, QByteArray &Data, int &Status, QString &StatusText, const QString &UserAgent,
             TFileURLs Files = TFileURLs::Refuse);
bool HttpGet(const QString &URL, QByteArray &Data, int &Status, QString &StatusText,
             TFileURLs Files = TFileURLs::Refuse);
bool HttpGet(const QString &URL, QByteArray &Data, int &Status, QString &StatusText, const QString &UserName,
             const QString &Password, TFileURLs Files = TFileURLs::Refuse);

// True when the URL answers with an OK status (a file URL: when the file exists). URL is
// replaced by the target of 301 and 303 redirects (at most five are followed); other
// redirects are followed without changing URL, and Status keeps their first 3xx code. An
// address longer than a request carries fails at once as invalid.
bool CheckURL(QString &URL, int &Status, QString &StatusText);
// An address no request carries: curl takes at most 8,000,000 bytes of one. Checked before
// any work on it, which for megabytes of address held the window for seconds.
inline constexpr qsizetype kMaxRequestURLBytes = 8000000; // curl's CURL_MAX_INPUT_LENGTH
bool IsBeyondRequestLength(const QString &URL);

// Status, Content-Type and Content-Length without reading the body; True when the server
// answered, whatever the status. ContentLength is left alone when the header is missing.
bool GetURLInfo(const QString &URL, int &Status, QString &ContentType, qint64 &ContentLength);

// "%s (Code %d)": the text of a transfer error code (TInternetError), or of a system
// error number below 12000.
QString InternetErrorText(int Code);

// For callers that drive their own libcurl transfers (the crawler keeps one handle per
// thread): a new easy handle (libcurl initialised once), and the options every transfer of
// the program shares: user agent, g_Timeout for connecting and for silence, the configured
// proxy, verified certificates. Handle is a CURL *.
void *NewTransferHandle();
void ApplyTransferOptions(void *Handle, const QString &UserAgent);
// The TInternetError of a libcurl result code; with the detail libcurl gave, which
// InternetErrorText (ieExtendedError) shows on this thread.
int TransferErrorCode(int CurlCode);
void NoteTransferDetail(const QString &Detail);

// The longest a transfer of up to maxBytes may take: g_Timeout (timeoutSeconds) for the answer,
// and the body at the slowest rate waited for, 32 KiB a second. A body trickled a byte a
// second meets every low-speed limit and would otherwise never end.
qint64 TransferTimeLimitSeconds(int timeoutSeconds, qint64 maxBytes);

// The user agent requests send when the caller names none.
QString GetSystemUserAgent();
