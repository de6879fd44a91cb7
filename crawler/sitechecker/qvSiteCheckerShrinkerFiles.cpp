// The Code Shrinker's compressed copies: saved one by one, all into a folder the user picks, or
// uploaded to the project's site in place of the pages' own files.

#include "qvSiteChecker.h"
#include "engines/qvLinkCheckManager.h"
#include "qvSiteCheckerTrees.h"

#include "app/qvInteraction.h"
#include "browser/qvInternetProgress.h"
#include "data/qvSharedTexts.h"
#include "model/qvClassesProject.h"
#include "platform/qvFileSystem.h"
#include "projects/qvRemoteFile.h"
#include "web/ThisAndThatURL.h"
#include "web/qvUtilsText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace qvSiteChecker {

using namespace qvSiteMapTypes;

namespace {

bool HasCompressedCopy(const TXMLUrlItem &record)
{
    return !record.GetCompressedFileName().isEmpty() && QFile::exists(record.GetCompressedFileName());
}

bool CopyCompressed(const TXMLUrlItem &record, const QString &target, QString &error)
{
    // A page below the folder needs its folders on a fresh target.
    QDir().mkpath(QFileInfo(target).absolutePath());
    // Through a temporary file and a rename: a failed copy keeps the file that was there.
    return ReplaceFileWithCopy(record.GetCompressedFileName(), target, error);
}

// A page of a "Save all" or "Upload all" that got no file: its address, and why when the
// summary's first line does not say it.
QString NotWrittenLine(const QString &loc, const QString &error)
{
    return error.isEmpty() ? loc : loc + QStringLiteral(": ") + error;
}

// One summary at the end that names every page that got no file with the reason, and every
// row without a compressed copy. The box itself shows the first lines, each cut to a line or
// two, and the whole list in its details, which scroll: a section of hundreds of pages that
// could not be written made a box taller than the screen, its OK out of reach.
void ShowNotWritten(const QString &summary, const QStringList &notWritten, const QStringList &withoutCopy)
{
    constexpr qsizetype kNamedChars = 160;
    const QStringList all = notWritten + withoutCopy;
    const qv::TNamedStart start = qv::NamedStart(all);
    QStringList named;
    for (const QString &line : start.Named)
        named << CutForDisplay(line, kNamedChars);
    if (!start.More.isEmpty())
        named << start.More;
    qv::AskUser(qv::TAskKind::Warning, QString(), summary + u'\n' + named.join(u'\n'), all.join(u'\n'));
}

struct TPageFile {
    const TXMLUrlItem *Record;
    TSiteFile File;
};

// A page whose address is its file name as it stands owns that name before a page whose name
// the server's reading of its address or a fit changed; otherwise the list's order holds.
void OwnNamesFirst(QList<TPageFile> &files)
{
    std::stable_sort(files.begin(), files.end(),
                     [](const TPageFile &a, const TPageFile &b) { return a.File.Fit < b.File.Fit; });
}

// The files an "Upload all" is to write, by the rule it writes them: of two pages of one file
// only the first, and none where a folder or file stands in the way. The confirmation counts
// these, not the pages.
int FilesToWrite(const QList<TPageFile> &uploads, const QString &folder, TNameCheck check)
{
    TDistinctFileNames names(folder, check);
    int files = 0;
    for (const TPageFile &upload : uploads)
        if (names.ClashOf(upload.File.Path) == TNameClash::None) {
            names.Written(upload.File.Path);
            ++files;
        }
    return files;
}

// Why a page's own file name cannot be had, for the summary.
QString NameClashText(TNameClash clash, const QString &owner)
{
    switch (clash) {
    case TNameClash::None:
        return {};
    case TNameClash::SameFile:
        return qv::FormatText(Text("UploadSameFile"), {owner});
    case TNameClash::FolderInTheWay:
        return Text("UploadFolderInTheWay");
    case TNameClash::FileInTheWay:
        return Text("UploadFileInTheWay");
    }
    return {};
}

} // namespace

bool TfrmSiteChecker::SaveCompressed(const TXMLUrlItem *record, const QString &target)
{
    if (!record)
        return false;
    if (!HasCompressedCopy(*record)) {
        qv::AskUser(qv::TAskKind::Warning, QString(), qv::FormatText(Text("IDS_94"), {record->Loc}));
        return false;
    }
    QString error;
    if (CopyCompressed(*record, target, error))
        return true;
    qv::AskUser(qv::TAskKind::Warning, QString(), qv::FormatText(Text("SaveFailed"), {target, error}));
    return false;
}

// Each page gets a file of its own, and the summary counts the files written.
void TfrmSiteChecker::SaveAllCompressed(const QString &folder)
{
    TSiteToolPage &page = FPages[stShrinker];
    const QString defaultPage = CurrentProject() ? CurrentProject()->GetDefaultPage() : QString();
    const QString baseURL = page.Manager ? page.Manager->GetBaseURL() : QString();
    int rows = 0, written = 0;
    QStringList failed, withoutCopy;
    QList<TPageFile> saves;
    for (int i = 0; i < page.Model->TopLevelCount(); ++i) {
        const TXMLUrlItem *r = page.Model->TopLevel(i)->Record.data();
        if (!r)
            continue;
        ++rows;
        if (HasCompressedCopy(*r))
            saves << TPageFile{r, SiteMirrorFile(folder, baseURL, r->Loc, defaultPage)};
        else
            withoutCopy << r->Loc;
    }
    OwnNamesFirst(saves);
    TDistinctFileNames targets(folder);
    for (const TPageFile &save : saves) {
        const QString target = targets.Claim(save.File.Path);
        QString error;
        if (!CopyCompressed(*save.Record, target, error)) {
            failed << NotWrittenLine(save.Record->Loc, error);
            continue;
        }
        targets.Written(target, save.Record->Loc);
        ++written;
    }
    if (!failed.isEmpty() || !withoutCopy.isEmpty())
        ShowNotWritten(qv::FormatText(Text("SaveAllSkipped"), {QString::number(written), QString::number(rows)}),
                       failed, withoutCopy);
}

QList<const TXMLUrlItem *> TfrmSiteChecker::UploadablePages(const TQVProject &project, bool all,
                                                            QStringList &withoutCopy)
{
    TSiteToolPage &page = FPages[stShrinker];
    QList<const TXMLUrlItem *> records;
    if (all) {
        for (int i = 0; i < page.Model->TopLevelCount(); ++i)
            records << page.Model->TopLevel(i)->Record.data();
    } else if (TTreeNode *node = FirstSelected(page)) {
        records << node->Record.data();
    }
    QList<const TXMLUrlItem *> pages;
    for (const TXMLUrlItem *r : records) {
        // Pages of a custom scan of another site are no files of this project's site.
        if (!r || !IsProjectPage(project.GetURL(), r->Loc))
            continue;
        if (HasCompressedCopy(*r))
            pages << r;
        else
            withoutCopy << r->Loc;
    }
    return pages;
}

// The compressed copies go where "Save" would put them, on the project's publishing location:
// only pages of the project's own site, never on a project marked "No access" or a local site
// without its folder, and only after the user agreed to replace the site's files. A page is
// written only to its own file on the site: a name that had to be changed to fit is another
// page's file or nobody's, and of two addresses of one file only the first is written, an
// address as it stands before one the server reads otherwise. No page gets a numbered name.
// "Upload all" ends with one summary that names every page left out and why.
void TfrmSiteChecker::UploadCompressed(bool all)
{
    TQVProject *project = CurrentProject();
    if (!project)
        return;
    if (project->GetNoAccess()) {
        qv::AskUser(qv::TAskKind::Warning, QString(), Text("ID_UploadNoAccess"));
        return;
    }
    const bool local = project->GetLocationType() == tlLocal;
    if (local && project->GetLocalFolder().trimmed().isEmpty()) {
        qv::AskUser(qv::TAskKind::Warning, QString(), Text("ID_UploadNoFolder"));
        return;
    }
    QStringList withoutCopy, notUploaded;
    const QList<const TXMLUrlItem *> pages = UploadablePages(*project, all, withoutCopy);
    if (!all)
        for (const QString &loc : withoutCopy)
            qv::AskUser(qv::TAskKind::Warning, QString(), qv::FormatText(Text("IDS_94"), {loc}));
    QList<TPageFile> uploads;
    for (const TXMLUrlItem *r : pages) {
        const TSiteFile file = project->GetFileOnServer(r->Loc);
        if (IsPagesOwnFile(file.Fit))
            uploads << TPageFile{r, file};
        else if (all)
            notUploaded << NotWrittenLine(r->Loc, qv::NoOwnFileReason(file.Fit));
        else
            qv::WarnNoOwnFile(r->Loc, file.Fit);
    }
    OwnNamesFirst(uploads);
    const TNameCheck check = local ? TNameCheck::OnDisk : TNameCheck::ClaimsOnly;
    const int files = FilesToWrite(uploads, project->GetFolderOnServer(), check);
    if (files > 0 && !qv::AskUser(qv::TAskKind::Confirmation, QString(),
                                  qv::FormatText(Text("ID_UploadReplace"), {QString::number(files)})))
        return;
    TDistinctFileNames targets(project->GetFolderOnServer(), check);
    int uploaded = 0;
    for (const TPageFile &upload : uploads) {
        const TXMLUrlItem &r = *upload.Record;
        const QString &remote = upload.File.Path;
        QString owner;
        const TNameClash clash = targets.ClashOf(remote, &owner);
        QString error;
        bool done = false;
        if (clash != TNameClash::None) {
            error = NameClashText(clash, owner);
        } else if (local) {
            // A local page shrunk in place is already there.
            done = QFileInfo(remote).absoluteFilePath() == QFileInfo(r.GetCompressedFileName()).absoluteFilePath() ||
                   CopyCompressed(r, remote, error);
        } else {
            done = FTPUploadFile(this, *project, remote, r.GetCompressedFileName(), error, false);
        }
        if (done) {
            targets.Written(remote, r.Loc);
            ++uploaded;
        } else if (all) {
            notUploaded << NotWrittenLine(r.Loc, error);
        } else {
            qv::AskUser(qv::TAskKind::Warning, QString(), qv::FormatText(Text("ID_UploadFailed"), {remote, error}));
        }
    }
    const qsizetype total = pages.size() + withoutCopy.size();
    if (all && (!notUploaded.isEmpty() || !withoutCopy.isEmpty()))
        ShowNotWritten(qv::FormatText(Text("UploadAllSkipped"), {QString::number(uploaded), QString::number(total)}),
                       notUploaded, withoutCopy);
}

bool IsProjectPage(const QString &projectURL, const QString &pageURL)
{
    TURLParts site, page;
    if (!CrackURL(projectURL, site) || !CrackURL(pageURL, page) || site.SchemeNo != page.SchemeNo)
        return false;
    if (site.SchemeNo == TURLScheme::File)
        return page.Path.startsWith(site.Path.left(site.Path.lastIndexOf(u'/') + 1));
    return SameHost(projectURL, pageURL) && page.Path.startsWith(site.Path.left(site.Path.lastIndexOf(u'/') + 1));
}

} // namespace qvSiteChecker
