// The updater window's downloads and installs.

#include "skUpdate.h"
#include "skUpdate_p.h"

#include "skUpdateInstall.h"
#include "skUpdateSettings.h"
#include "skUpdateSignature.h"

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "data/qvDataModule.h"
#include "platform/qvLockFile.h"
#include "platform/qvRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QUrl>

#include <algorithm>
#include <limits>

namespace sk {

using updater::Failure;
using updater::Status;
using updater::Text;

namespace {

// The local name of a download: the address's last segment without anything that could make
// it a path.
QString LocalNameOf(const QString &url)
{
    QString name = QUrl(url).fileName().remove(u'\\');
    // An address that ends in a slash or in .. gives the name download.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = QStringLiteral("download");
    return name;
}

} // namespace

bool TfrmUpdater::Download(const QString &url, const QString &localFile, qint64 maxBytes, QString &statusText)
{
    int status = 0;
    // A total that is unknown or too large for int leaves the bar's maximum as it is, and the
    // value is capped at it: with a maximum of 100, 5000 bytes written show as 100.
    const auto progress = [this](qint64 written, qint64 total) {
        if (total > 0 && total <= std::numeric_limits<int>::max())
            ProgressBar->setMaximum(int(total));
        ProgressBar->setValue(int(std::min<qint64>(written, ProgressBar->maximum())));
        return KeepResponsive();
    };
    return DownloadFile(url, localFile, maxBytes, progress, statusText, status);
}

void TfrmUpdater::VerifyDownload(const TUpdateRow &row) const
{
    const QString file = row.LocalFile;
    // The size is compared first, so that only a file of the right length is read for its digest.
    // The entry's digest is lower-case hex, and FileSha256 has to give the same form.
    if (QFileInfo(file).size() == row.Entry.Size && FileSha256(file) == row.Entry.Sha256)
        return;
    QFile::remove(file);
    throw Failure(Text("strBadPackage").arg(QFileInfo(file).fileName()));
}

// Fetches the checked rows one after another, those already downloaded included. The first failure
// ends the loop, but rows finished before it keep their files and can be installed.
void TfrmUpdater::btnDownloadClick()
{
    ProgressBar->setValue(0);
    SetStatus(Status(Text("IDS_15")));
    btnDownload->setEnabled(false);
    btnInstall->setEnabled(false);
    btnSettings->setEnabled(false);
    try {
        {
            // Runs before the catch below, so that a failure's text replaces this status instead
            // of being overwritten by it.
            const auto finally = qScopeGuard([this] {
                SetStatus(Status(Text("IDS_24")));
                btnSettings->setEnabled(true);
                UpdateButtons();
            });
            for (size_t i = 0; i < FRows.size(); ++i) {
                if (lvUpdates->topLevelItem(int(i))->checkState(0) != Qt::Checked)
                    continue;
                TUpdateRow &row = FRows[i];
                // Cleared first and set again only after VerifyDownload, so that LocalFile never
                // names a file that failed its check.
                row.LocalFile.clear();
                // One folder per row, since two entries can have the same file name.
                const QString folder = FDownloadFolder->filePath(QString::number(i));
                QDir().mkpath(folder);
                const QString local = QDir(folder).filePath(LocalNameOf(row.Entry.Address));
                QString statusText;
                // The size the entry names is also the limit of the transfer.
                if (!Download(row.Entry.Address, local, row.Entry.Size, statusText))
                    throw Failure(Text("IDS_16") + QLatin1Char('\n') + Text("IDS_17") + QLatin1Char(' ') + statusText);
                VerifyDownload({row.Entry, local});
                row.LocalFile = local;
                FDownloadsAvailable = true;
                lblWhatsNew->show();
            }
        }
        // Once the user has opened the window, the result is seen there and the service goes on.
        if (Unattended() && g_UpdateMode == umAutoDownload) {
            if (FDownloadsAvailable)
                Notify("IDS_19");
            else
                EndProgram();
        }
    } catch (const std::exception &e) {
        // News of an update that could not be fetched only distracts from the failure.
        if (!FDownloadsAvailable)
            lblWhatsNew->hide();
        if (Unattended())
            EndFailed(QString::fromUtf8(e.what()));
        else
            SetStatus(Status(QString::fromUtf8(e.what())));
    }
}

void TfrmUpdater::InstallUpdates()
{
    qv::platform::ExclusiveLockFile lock;
    try {
        lock.Acquire(InstallLockPath());
    } catch (const qv::platform::ELockFileError &) {
        if (!Unattended())
            qv::AskUser(qv::TAskKind::Information, windowTitle(), Text("IDS_42"));
        EndProgram();
        return;
    }
    // The window stays disabled, since the service ends after the installs.
    setEnabled(false);
    QStringList failures;
    for (size_t i = 0; i < FRows.size(); ++i) {
        const TUpdateRow &row = FRows[i];
        if (lvUpdates->topLevelItem(int(i))->checkState(0) != Qt::Checked || row.LocalFile.isEmpty()
            || !QFileInfo::exists(row.LocalFile))
            continue;
        QString error;
        bool installed = false;
        switch (row.Entry.Kind) {
        case TUpdateKind::Database:
            installed = InstallDatabasePackage(row.LocalFile, qv::TDataModuleFolders::Default().UserDatabaseFolder(), error);
            if (installed) { // the installed package's number, written only after it succeeded
                TRegistryIniFile settings;
                settings.WriteString(QString(), QStringLiteral("DB"), row.Entry.Number);
                // A number that could not be saved makes the install count as failed; the next
                // search would still compare with the old one.
                installed = settings.UpdateFile();
            }
            break;
        case TUpdateKind::Program:
            installed = InstallProgramPackage(row.LocalFile, row.Entry.Number, FEnvironment.ProgramFolder, error);
            break;
        }
        // A failed package does not stop the rest; the errors are collected for one message.
        if (!installed)
            failures << QStringLiteral("%1: %2").arg(lvUpdates->topLevelItem(int(i))->text(0), error);
    }
    // Released before the message, so that another service need not wait for the user to answer
    // it.
    lock.Release();
    if (!Unattended()) {
        if (failures.isEmpty())
            qv::AskUser(qv::TAskKind::Information, windowTitle(), Text("IDS_44"));
        else
            qv::AskUser(qv::TAskKind::Error, windowTitle(), Text("IDS_43") + QStringLiteral("\n\n") + failures.join(u'\n'));
    }
    EndProgram();
}

} // namespace sk
