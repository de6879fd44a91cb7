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

#include <limits>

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
// The same for a page that is read as text: ContentType receives the answer's Content-Type
// header, whose charset decides how the page is decoded ("" for a local file).
bool HttpGetPage(const QString &URL, QByteArray &Data, QString &ContentType, int &Status, QString &StatusText,
                 const QString &UserAgent, TFileURLs Files = TFileURLs::Refuse);
bool HttpGet(const QString &URL, QByteArray &Data, int &Status, QString &StatusText,
             TFileURLs Files = TFileURLs::Refuse);
bool HttpGet(const QString &URL, QByteArray &Data, int &Status, QString &StatusText, const QString &UserName,
             const QString &Password, TFileURLs Files = TFileURLs::Refuse);

// True when the URL answers with an OK status (a file URL: when the file exists). URL is
// replaced by the target of 301 and 303 redirects (at most five are followed); other
// redirects are followed without changing URL, and Status keeps their first 3xx code. An
// address longer than a request carries fails at once as invalid.
bool CheckURL(QString &URL, int &Status, QString &StatusText);
// The longest address a request carries, in the form it is sent (RequestURL of URLToASCII:
// a blank or a letter outside ASCII takes three bytes or more). libcurl builds the request
// line and headers in a buffer of 1 MiB and fails a longer request as "out of memory" without
// sending anything; the rest is left for the headers. Chromium takes addresses of up to 2 MiB.
// Checked before any work on the address, which for megabytes held the window for seconds.
inline constexpr qsizetype kMaxRequestURLBytes = 1000000;
bool IsBeyondRequestLength(const QString &URL);
// The length an address box holds: any. A line field keeps 32,767 characters unless told
// otherwise, and the address cut there would be loaded; one longer than a request carries is
// held whole and refused as too long. A line field also cuts a paste past its limit in time that
// grows with the square of the limit: a megabyte's limit held the program for minutes.
inline constexpr int kAddressBoxMaxLength = std::numeric_limits<int>::max();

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
