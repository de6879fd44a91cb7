/*
 * Transfers a file between a server or web address and a local path behind a small progress
 * dialog, and returns when the transfer has ended. FTP and SFTP run through FTPTransferFile, which
 * opens the connection, feeds the progress callback into the dialog and closes the connection
 * again. Web addresses use the embedded browser when the window is shown and HttpGet when it is
 * hidden. Cancel merely sets a flag in the dialog, which the running transfer picks up at its next
 * progress call or poll. Failures come back as false plus an error text.
 */
#include "browser/qvInternetProgress.h"

#include "web/ThisAndThatHttp.h"
#include "browser/WebBrowser2.h"
#include "model/qvClassesProject.h"
#include "browser/qvBrowserChromium.h"
#include "data/qvTextTable.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include <memory>
#include <stdexcept>

namespace {

const QString kInternetProgressUnit = QStringLiteral("qvInternetProgress");

QString InternetProgressText(const char *key) { return qv::qvText(kInternetProgressUnit, QString::fromLatin1(key)); }

// Cancel ends a transfer without a message.
struct TSilentAbort {};

// Keeps the owner's enabled state for the time of a transfer and gives it back in any case.
class TOwnerLock {
public:
    // The caller chooses the state for the transfer: a hidden FTP transfer passes true and leaves
    // the owner usable, a shown one passes false. A null owner is accepted.
    TOwnerLock(QWidget *owner, bool enabled) : FOwner(owner)
    {
        if (FOwner)
            FOwner->setEnabled(enabled);
    }
    ~TOwnerLock()
    {
        if (FOwner)
            FOwner->setEnabled(true);
    }

private:
    // Must outlive the lock, because the destructor calls it whenever it is not null.
    QWidget *FOwner;  // not owned
};

} // namespace

// Gives a reference to one static instance, so a changed limit reaches every later read, including
// those of a download loop that is already running.
TInternetTransferTimings &InternetTransferTimings()
{
    static TInternetTransferTimings timings;
    return timings;
}

TfrmInternetDlg::TfrmInternetDlg(bool AUpload, QWidget *AOwner)
    : QDialog(AOwner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), FUpload(AUpload)
{
    setWindowTitle(InternetProgressText("Caption"));
    setFont(QFont(QStringLiteral("Segoe UI"), 9));
    resize(474, 215);
    auto *layout = new QVBoxLayout(this);
    lblMainInstruction = new QLabel(InternetProgressText("lblMainInstruction"), this);
    QFont big = font();
    big.setPointSize(12);
    lblMainInstruction->setFont(big);
    layout->addWidget(lblMainInstruction);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setTextVisible(false);
    layout->addWidget(ProgressBar1);
    layout->addStretch();
    Panel1 = new QWidget(this);
    auto *buttons = new QHBoxLayout(Panel1);
    buttons->addStretch();
    btnCancel = new QPushButton(InternetProgressText("btnCancel"), Panel1);
    btnCancel->setDefault(true);
    buttons->addWidget(btnCancel);
    layout->addWidget(Panel1);
    // The dialog stays open after the click; it goes away when the transfer code has seen the flag
    // and destroys the window.
    connect(btnCancel, &QPushButton::clicked, this, [this] { FAbort = true; });
}

void TfrmInternetDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    setWindowTitle(InternetProgressText(FUpload ? "IDS_2" : "IDS_1"));
}

// QDialog::reject is deliberately not called: it would hide the window, and FTPProgress passes no
// cancel on from a hidden window, so the request would be lost.
void TfrmInternetDlg::reject() { FAbort = true; }

void TfrmInternetDlg::FTPProgress(qint64 ACurrent, qint64 ATotal, bool &AClose)
{
    // Events are handled first, so a click on Cancel since the last call is already in FAbort when
    // it is copied to AClose below.
    QCoreApplication::processEvents();
    if (!isVisible())
        return;  // a hidden window never stops a transfer
    // The bar counts in ints; totals beyond that are shown in kilobytes.
    const int shift = ATotal > INT_MAX ? 10 : 0;
    // For a total of 3 GiB the shift turns 3221225472 into 3145728, and 1 GiB received becomes
    // 1048576, a third of the bar. A total of 0 gives the maximum 0, which Qt draws as a busy bar.
    ProgressBar1->setMaximum(int(qMax<qint64>(ATotal >> shift, 0)));
    ProgressBar1->setValue(int(qBound<qint64>(0, ACurrent >> shift, ATotal >> shift)));
    repaint();
    AClose = FAbort;
}

namespace {

bool FTPTransferFile(QWidget *OwnerForm, const TFTPConnection &Server, const QString &RemoteFile,
                     const QString &LocalFile, QString &ErrorText, bool Hidden, bool upload, bool *FileMissing)
{
    // Created even for a hidden transfer, because the progress callback needs it; it is then
    // simply never shown.
    auto window = std::make_unique<TfrmInternetDlg>(upload, QApplication::activeWindow());
    bool result = false;
    {
        // Stays empty when the connection fails, so the owner is disabled only once a transfer is
        // about to run. The inner block ends before the window is destroyed, which enables the
        // owner in time to take the activation back.
        std::unique_ptr<TOwnerLock> ownerLock;
        if (InitializeFTP(Server.Protocol, Server.Host, Server.Port, Server.UserName, Server.Password,
                          Server.Passive)) {
            window->ProgressBar1->setValue(0);
            if (!Hidden)
                window->show();
            // FTPProgress handles events in the middle of the transfer; with the owner enabled the
            // user could start another action there.
            ownerLock = std::make_unique<TOwnerLock>(OwnerForm, Hidden);
            if (!Hidden)
                window->repaint();
            // The raw pointer stays valid because the window is destroyed only after the transfer
            // call has returned.
            auto progress = [w = window.get()](qint64 current, qint64 total, bool &close) {
                w->FTPProgress(current, total, close);
            };
            result = upload ? FTPUpload(LocalFile, RemoteFile, progress)
                            : FTPDownload(LocalFile, RemoteFile, progress);
        }
        // The error text and the missing-file answer are fetched before FinalizeFTP ends the
        // session they belong to.
        ErrorText = FTPLastErrorText();
        if (FileMissing)
            *FileMissing = !result && FTPClient()->LastFileMissing();
    }
    window.reset();
    FinalizeFTP();
    return result;
}

// Downloads through the browser's profile into a fresh folder, then moves the file into place,
// so a failed download leaves the old file alone and the name is never altered.
void DownloadWithBrowser(TfrmInternetDlg &window, const QString &URL, const QString &LocalFile, bool &fileMissing)
{
    // Chromium starts no download for other addresses; the wait would only run into the time-out.
    const QString scheme = QUrl(URL).scheme();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        throw std::runtime_error("Error: Invalid Protocol");
    window.WebBrowser = new TWebBrowser2(&window);
    window.WebBrowser->hide();
    const QFileInfo target(LocalFile);
    // The staging folder lies beside the target, so the final rename normally stays within one
    // file system. QTemporaryDir removes the folder with any partial file on each way out,
    // exceptions included.
    QTemporaryDir staging(target.absolutePath() + QStringLiteral("/.download-XXXXXX"));
    if (!staging.isValid())
        throw std::runtime_error(("Cannot write in " + target.absolutePath()).toStdString());
    QPointer<QWebEngineDownloadRequest> download;
    const QUrl wanted = QUrl(URL).adjusted(QUrl::StripTrailingSlash);
    // Connected before the download is requested, so its announcement cannot be missed. The
    // profile also announces downloads that other pages started, which the filter leaves alone.
    QObject::connect(window.WebBrowser->page()->profile(), &QWebEngineProfile::downloadRequested, &window,
                     [&](QWebEngineDownloadRequest *request) {
                         // The page of a request may be gone already; the address tells ours apart.
                         if (download || request->url().adjusted(QUrl::StripTrailingSlash) != wanted)
                             return;
                         download = request;
                         // Folder and name can be changed only before accept(). The fixed name
                         // replaces whatever the server suggests and is the one the rename below
                         // looks for.
                         request->setDownloadDirectory(staging.path());
                         request->setDownloadFileName(QStringLiteral("download"));
                         QObject::connect(request, &QWebEngineDownloadRequest::receivedBytesChanged, &window, [&] {
                             if (window.isVisible() && download) {
                                 // Kilobytes keep large sizes within an int. An unknown total is
                                 // reported as -1 and becomes the maximum 0, a busy bar.
                                 window.ProgressBar1->setMaximum(int(qMax<qint64>(download->totalBytes() >> 10, 0)));
                                 window.ProgressBar1->setValue(int(download->receivedBytes() >> 10));
                             }
                         });
                         request->accept();
                     });
    window.WebBrowser->ApplyUserAgent();
    window.WebBrowser->page()->download(QUrl(URL), QStringLiteral("download"));

    const TInternetTransferTimings &timings = InternetTransferTimings();
    QElapsedTimer clock;
    clock.start();
    // The download's signals arrive through this thread's event loop, so waiting means pumping
    // events. With the default limits a pass takes about 100 ms and the time-out comes after
    // roughly 1800 passes. Cancel is tested first and may come before the request has been
    // announced, when there is nothing to cancel yet.
    while (!download || !download->isFinished()) {
        PumpEventsFor(timings.PollMs);
        window.repaint();
        if (window.Aborted() || QCoreApplication::closingDown()) {
            if (download)
                download->cancel();
            throw TSilentAbort();
        }
        if (clock.elapsed() > timings.DownloadTimeoutMs) {
            if (download)
                download->cancel();
            throw std::runtime_error("Timeout");
        }
    }
    // Cancelled and interrupted downloads count as finished too, so the state decides whether the
    // staged file may be used.
    if (download->state() != QWebEngineDownloadRequest::DownloadCompleted) {
        // Chromium's reason for a 404 answer.
        fileMissing = download->interruptReason() == QWebEngineDownloadRequest::ServerBadContent;
        throw std::runtime_error(("Error: " + download->interruptReasonString()).toStdString());
    }
    const QString staged = QDir(staging.path()).filePath(QStringLiteral("download"));
    // QFile::rename does not overwrite, so the old file has to go first; this point is reached
    // only with a complete download in the staging folder.
    QFile::remove(LocalFile);
    if (!QFile::rename(staged, LocalFile))
        throw std::runtime_error(("Cannot write " + LocalFile).toStdString());
}

// The answer's bytes as they came; the old file stays when anything fails.
bool DownloadWithHttpGet(const QString &URL, const QString &LocalFile, QString &errorText, bool &fileMissing)
{
    QByteArray data;
    // A failure without an HTTP answer leaves this at 0, which matches neither code below and so
    // is not taken for a missing file.
    int status = 0;
    if (!HttpGet(URL, data, status, errorText)) {
        fileMissing = status == 404 || status == 410;
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the target in commit(); leaving earlier
    // discards the new data. Comparing the sizes catches a short write.
    QSaveFile file(LocalFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        throw std::runtime_error(("Cannot write " + LocalFile + ": " + file.errorString()).toStdString());
    return true;
}

} // namespace

TFTPConnection FTPConnectionOf(const TQVProject &Project)
{
    // The values are matched to the fields of TFTPConnection by position. Host, port, user name
    // and password are all strings, so a swapped pair would still compile.
    return {Project.GetLocationType() == tlSFTP ? ftpstSFTP : ftpstFTP, Project.GetHostName(),
            QString::number(Project.GetHostPort()), Project.GetFTPUserName(), Project.GetPassword(),
            Project.GetPassive()};
}

bool FTPDownloadFile(QWidget *OwnerForm, const TQVProject &Project, const QString &RemoteFile,
                     const QString &LocalFile, QString &ErrorText, bool Hidden, bool *FileMissing)
{
    return FTPDownloadFile(OwnerForm, FTPConnectionOf(Project), RemoteFile, LocalFile, ErrorText, Hidden, FileMissing);
}

bool FTPUploadFile(QWidget *OwnerForm, const TQVProject &Project, const QString &RemoteFile,
                   const QString &LocalFile, QString &ErrorText, bool Hidden)
{
    return FTPUploadFile(OwnerForm, FTPConnectionOf(Project), RemoteFile, LocalFile, ErrorText, Hidden);
}

THostKeyAnswer AskHostKeyQuestion(const THostKeyQuestion &Question)
{
    QMessageBox box(QMessageBox::Warning, InternetProgressText("HostKeyCaption"),
                    InternetProgressText("HostKeyText").arg(Question.Host, QString::number(Question.Port), Question.KeyType, Question.Fingerprint),
                    QMessageBox::Yes | QMessageBox::Cancel, QApplication::activeWindow());
    QPushButton *once = box.addButton(InternetProgressText("HostKeyOnce"), QMessageBox::AcceptRole);
    // Enter refuses the key, and so does Esc, which QMessageBox maps to its Cancel button;
    // accepting takes a deliberate choice.
    box.setDefaultButton(QMessageBox::Cancel);
    box.exec();
    if (box.clickedButton() == once)
        return THostKeyAnswer::AcceptOnce;
    return box.clickedButton() == box.button(QMessageBox::Yes) ? THostKeyAnswer::AcceptAndRemember
                                                                : THostKeyAnswer::Refuse;
}

bool FTPDownloadFile(QWidget *OwnerForm, const TFTPConnection &Server, const QString &RemoteFile,
                     const QString &LocalFile, QString &ErrorText, bool Hidden, bool *FileMissing)
{
    return FTPTransferFile(OwnerForm, Server, RemoteFile, LocalFile, ErrorText, Hidden, false, FileMissing);
}

bool FTPUploadFile(QWidget *OwnerForm, const TFTPConnection &Server, const QString &RemoteFile,
                   const QString &LocalFile, QString &ErrorText, bool Hidden)
{
    // An upload has no missing-file answer to give, hence the null pointer.
    return FTPTransferFile(OwnerForm, Server, RemoteFile, LocalFile, ErrorText, Hidden, true, nullptr);
}

bool DownloadURL(QWidget *OwnerForm, const QString &URL, const QString &LocalFile, QString &ErrorText, bool Hidden,
                 bool *FileMissing)
{
    TfrmInternetDlg window(false, QApplication::activeWindow());
    // The owner is disabled even for a hidden download, unlike in the FTP path. Declared after the
    // window, the lock is released first, so the owner is enabled before the window disappears.
    TOwnerLock ownerLock(OwnerForm, false);
    window.ProgressBar1->setValue(0);
    bool result = false;
    bool missing = false;
    try {
        if (!Hidden) {
            window.show();
            window.repaint();
            DownloadWithBrowser(window, URL, LocalFile, missing);
            result = true;
        } else {
            // HttpGet's error text goes straight into FLastError; if writing the file throws
            // instead, the handler below stores that message.
            result = DownloadWithHttpGet(URL, LocalFile, window.FLastError, missing);
        }
    } catch (const TSilentAbort &) {
        // A cancelled download returns false with an empty text, which lets the caller tell it
        // from a failure and show no message.
        window.FLastError.clear();
    } catch (const std::exception &e) {
        window.FLastError = QString::fromUtf8(e.what());
    }
    ErrorText = window.FLastError;
    if (FileMissing)
        *FileMissing = missing;
    return result;
}
