/*
 * Fetches one site file to a local path and works out which site file a page stands for.
 * GetRemoteFile picks one of three transfers from the project's settings; each reports through the
 * same done, missing and error values, so the message and the result are worked out once at the
 * end. RemoteFileOfPage supplies the name to fetch, going through OwnFileOfPage when the project
 * has file access. An empty name means the user has already been warned and there is nothing to
 * fetch.
 */
#include "qvRemoteFile.h"

#include "app/qvBaseForm.h"
#include "app/qvInteraction.h"
#include "app/qvViewRegistry.h"
#include "browser/qvInternetProgress.h"
#include "data/qvSharedTexts.h"
#include "data/qvTextTable.h"
#include "host/qvShellHost.h"
#include "model/qvClassesProject.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qv {

namespace {

QString RemoteFileText(const char *key) { return qv::qvText(QStringLiteral("qvSiteChecker"), QString::fromLatin1(key)); }

// Copies through a temporary file beside the target, so a failed copy keeps the old file.
bool CopyFileOver(const QString &from, const QString &to, QString &error, bool &missing)
{
    QFile source(from);
    // isFile is false for a folder as well, so a path that names a folder also counts as missing.
    missing = !QFileInfo(from).isFile();
    if (missing) {
        error = QStringLiteral("No such file");
        return false;
    }
    // For example, "a.html" is first written as "a.html.part" in the same folder, which lets the
    // rename below stay on one file system.
    const QString partial = to + QStringLiteral(".part");
    // QFile::copy refuses to overwrite, so a leftover from an interrupted run would make the copy
    // fail.
    QFile::remove(partial);
    if (!source.copy(partial)) {
        error = source.errorString();
        return false;
    }
    // QFile::rename does not replace an existing file either, so the target has to go first, once
    // the copy is complete.
    QFile::remove(to);
    if (!QFile::rename(partial, to)) {
        error = QStringLiteral("Cannot write %1").arg(to);
        QFile::remove(partial);
        return false;
    }
    return true;
}

// The transfer windows belong to the site checker when it exists, else to the active window.
QWidget *TransferOwner()
{
    if (QWidget *view = qv::FindView(QString::fromLatin1(qv::kViewSiteChecker)))
        return view;
    return QApplication::activeWindow();
}

} // namespace

TRemoteFileResult GetRemoteFile(const QString &ALocalFile, const QString &ARemoteFile, bool ASilent)
{
    const TQVProject *project = CurrentProject();
    QString error;
    bool done = false;
    bool missing = false;
    if (!project) {
        error = QStringLiteral("No project loaded");
    } else {
        // QFile::copy does not create folders, so the target's folder has to exist before the
        // transfer.
        QDir().mkpath(QFileInfo(ALocalFile).absolutePath());
        // This test comes before the location type: without file access ARemoteFile is an address,
        // not a path, whatever type is set.
        if (project->GetNoAccess())
            done = DownloadURL(TransferOwner(), ARemoteFile, ALocalFile, error, ASilent, &missing);
        else if (project->GetLocationType() == tlLocal)
            done = CopyFileOver(ARemoteFile, ALocalFile, error, missing);
        else
            done = FTPDownloadFile(TransferOwner(), *project, ARemoteFile, ALocalFile, error, false, &missing);
    }
    if (!done && !ASilent) {
        QString text = qv::FormatText(RemoteFileText("IDS_4a"), {ARemoteFile});
        if (!error.isEmpty())
            text += QLatin1Char('\n') + error;
        qv::AskUser(qv::TAskKind::Warning, QString(), text);
    }
    if (done)
        return TRemoteFileResult::Copied;
    // Without a project the missing flag stays false, so that case ends as Failed.
    return missing ? TRemoteFileResult::Missing : TRemoteFileResult::Failed;
}

QString NoOwnFileReason(TFileNameFit fit)
{
    switch (fit) {
    case TFileNameFit::Own:
    case TFileNameFit::Alias:
        return {};
    case TFileNameFit::EscapedSeparator:
        return RemoteFileText("NoOwnFileEscaped");
    case TFileNameFit::Backslash:
        return RemoteFileText("NoOwnFileBackslash");
    case TFileNameFit::Cut:
        return RemoteFileText("NoOwnFileCut");
    }
    return {};
}

void WarnNoOwnFile(const QString &loc, TFileNameFit fit)
{
    qv::AskUser(qv::TAskKind::Warning, QString(), qv::FormatText(RemoteFileText("NoOwnFile"), {loc, NoOwnFileReason(fit)}));
}

// Callers must test for an empty result, but need not show a message of their own.
QString OwnFileOfPage(const TQVProject &project, const QString &loc)
{
    const TSiteFile file = project.GetFileOnServer(loc);
    if (IsPagesOwnFile(file.Fit))
        return file.Path;
    WarnNoOwnFile(loc, file.Fit);
    return {};
}

QString RemoteFileOfPage(const TQVProject &project, const QString &loc)
{
    return project.GetNoAccess() ? loc : OwnFileOfPage(project, loc);
}

} // namespace qv
