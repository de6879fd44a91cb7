/*
 * Shows one finding with its data and advice, and runs the matching repair tool on request.
 * LoadItem must run first: it sets the finding that the later steps work on. A click on Fix goes
 * from btFixClick to RunFix, which picks the tool by the finding's code; page and robots.txt fixes
 * fetch a working copy, hand it to an editor and mark the finding for another analysis if the
 * editor saved. The tools are called through the replaceable functions in FixTools(). The status
 * chosen by closing the dialog is set by EditOptimizationItem, not by the dialog.
 */
#include "qvNoFixEditor.h"

#include "qvOptimizationList.h"

#include "app/qvBaseForm.h"
#include "app/qvInteraction.h"
#include "app/qvUtilsSystem.h"
#include "app/qvViewRegistry.h"
#include "data/qvDataModule.h"
#include "data/qvSharedTexts.h"
#include "data/qvTextTable.h"
#include "editor/qvHTMLEditor.h"
#include "host/qvShellHost.h"
#include "model/qvClassesAnalysis.h"
#include "model/qvClassesProject.h"
#include "robots/qvRobotsEditorModal.h"
#include "web/ThisAndThatURL.h"
#include "web/qvSiteCopyPath.h"
#include "widgets/qvTextBoxes.h"

#include <QCheckBox>
#include <QCommandLinkButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace qvOptimization {

namespace {

QString NoFixEditorText(const char *key) { return qv::TextTable::Text(QStringLiteral("qvNoFixEditor"), QString::fromLatin1(key)); }

// Puts the project's file access setting back however the click ends.
class TNoAccessGuard {
public:
    // The old setting is saved before it is changed. PageWorkingCopy asks the project for
    // GetNoAccess, so while the guard lives in view mode the page is taken from its web address
    // instead of the publishing location.
    TNoAccessGuard(TQVProject &project, bool viewMode) : FProject(project), FSaved(project.GetNoAccess())
    {
        if (viewMode)
            FProject.SetNoAccess(true);
    }
    ~TNoAccessGuard() { FProject.SetNoAccess(FSaved); }
    TNoAccessGuard(const TNoAccessGuard &) = delete;
    TNoAccessGuard &operator=(const TNoAccessGuard &) = delete;

private:
    TQVProject &FProject;
    bool FSaved;
};

// The dialog's result for "Exclude this item from Optimization".
constexpr int kIgnoreResult = 5;

void ShowFetchWarning(const QString &remote)
{
    qv::AskUser(qv::TAskKind::Warning, QCoreApplication::applicationName(),
                qv::FormatText(NoFixEditorText("IDS_4a"), {remote}) + QStringLiteral("\n\n") + NoFixEditorText("IDS_10"));
}

// Strict parsing plus a host and one of two schemes: a file or mailto address fails on the scheme,
// a bare "page.htm" on both scheme and host.
bool IsHttpAddress(const QString &text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QPlainTextEdit *ReadOnlyMemo(QWidget *parent)
{
    auto *memo = new qv::TQVPlainTextEdit(parent);
    memo->setReadOnly(true);
    return memo;
}

} // namespace

TFixKind FixKindOf(int fixAction)
{
    switch (fixAction) {
    case 1: case 2: case 3: case 4: case 5: case 21: case 22: return TFixKind::StartPage;
    case 9: case 16: case 19: case 20: return TFixKind::Page;
    case 6: return TFixKind::SiteMap;
    case 7: return TFixKind::Robots;
    case 8: return TFixKind::Submission;
    case 17: return TFixKind::Browser;
    case 18: return TFixKind::SubmitEngine;
    // Codes 10 to 15, and anything below 0 or above 22, end here, and RunFix then does nothing.
    default: return TFixKind::None;
    }
}

bool FixButtonShown(int fixAction) { return fixAction != 0; }

const char *FixButtonCaptionKey(bool noAccess, TOptimizationStatus status)
{
    if (noAccess)
        return "IDS_8";
    return status == osNotoptimized ? "IDS_6" : "IDS_7";
}

// Code 7 is not in the list, so the check box stays hidden for robots.txt and that fix runs with
// the project's own access setting.
bool ViewModeOffered(bool noAccess, int fixAction)
{
    switch (fixAction) {
    case 1: case 2: case 3: case 4: case 5: case 9: case 16: case 19: case 20: return !noAccess;
    default: return false;
    }
}

QString AnalysisWorkFolder(TQVProject *project)
{
    return QDir(GetProjectDataFolder(project)).filePath(QStringLiteral("Analysis")) + u'/';
}

QString WorkingFileName(const QString &folder, const QString &url, const QString &defaultPage)
{
    // The checked copy path says whether the address may become a file here at all; only its
    // last part names the working file.
    const QString copy = SiteCopyPath(folder, url, defaultPage);
    const QString name = copy.isEmpty() ? QString() : QFileInfo(copy).fileName();
    // A name that is empty, points at a folder or belongs to the program's own data must not be
    // overwritten by a fetched page, so these all share temp.htm.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || IsProgramDataFileName(name))
        return QDir(folder).filePath(QStringLiteral("temp.htm"));
    // Two pages with the same last part, such as a/index.htm and b/index.htm, get the same file.
    // EditPage fetches anew before each edit, so the file holds the page being fixed.
    return QDir(folder).filePath(name);
}

TWorkingCopy PageWorkingCopy(TQVProject &project, const TsviValueItem &item, bool startPage)
{
    const QString address = startPage ? project.GetURL() : item.GetTitle();
    TWorkingCopy copy;
    copy.Local = WorkingFileName(AnalysisWorkFolder(&project), address, project.GetDefaultPage());
    // Only the start page with file access goes by the empty name on the server; in the other
    // cases the remote side is worked out from the address, and may come back empty, which
    // EditPage treats as a stop.
    copy.Remote = startPage && !project.GetNoAccess() ? project.GetPathOnServer(QString())
                                                      : qv::RemoteFileOfPage(project, address);
    return copy;
}

TWorkingCopy RobotsWorkingCopy(TQVProject &project)
{
    TWorkingCopy copy;
    copy.Local = AnalysisWorkFolder(&project) + QStringLiteral("robots.txt");
    if (project.GetNoAccess()) {
        QString root = SiteRoot(project.GetURL());
        // The root may come without a closing slash; the test adds one only then, so the file name
        // is not preceded by two.
        if (!root.endsWith(u'/'))
            root += u'/';
        copy.Remote = root + QStringLiteral("robots.txt");
    } else {
        copy.Remote = project.GetPathOnServer(QStringLiteral("robots.txt"));
    }
    return copy;
}

TFixTools DefaultFixTools()
{
    TFixTools tools;
    tools.Fetch = [](const QString &local, const QString &remote) { return qv::GetRemoteFile(local, remote, true); };
    // Reads the title and extra data from the item, so it must not be null.
    tools.EditHTML = [](const QString &local, const QString &remote, TsviValueItem *item, int fixAction) {
        return qv::EditHTMLFile(local, remote, item, item->GetTitle(), item->GetExtraData(), 0, 0, fixAction, true);
    };
    tools.EditRobots = [](const QString &local, const QString &remote, TsviValueItem *item) {
        return qvRobots::EditRobotsFileModal(local, remote, item, true);
    };
    tools.RunMainAction = [](const QString &action) { return qv::ExecuteMainAction(action); };
    tools.Submission = [] { return qv::OpenViewAs<qv::ISubmissionCommands>(qv::kViewSubmission); };
    tools.OpenURL = [](const QString &url) { qv::OpenURL(url); };
    return tools;
}

TFixTools &FixTools()
{
    // Built on the first call and handed out by reference: a function put in its place stays for
    // the rest of the run.
    static TFixTools tools = DefaultFixTools();
    return tools;
}

qv::TRemoteFileResult FetchWorkingCopy(const QString &local, const QString &remote, bool silent)
{
    // The folder may not exist yet. EditRobots also relies on it when the remote file is missing
    // and it creates an empty one itself.
    QDir().mkpath(QFileInfo(local).absolutePath());
    const qv::TRemoteFileResult result = FixTools().Fetch(local, remote);
    if (result != qv::TRemoteFileResult::Copied && !silent)
        ShowFetchWarning(remote);
    return result;
}

TfrmNoFixEditor::TfrmNoFixEditor(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmNoFixEditor"));
    lblCaption = new QLabel(this);
    QFont bold = lblCaption->font();
    bold.setBold(true);
    lblCaption->setFont(bold);
    lblSecondInstruction = new QLabel(NoFixEditorText("lblSecondInstruction"), this);
    lblSecondInstruction->setWordWrap(true);
    auto *label1 = new QLabel(NoFixEditorText("Label1"), this);
    reData = ReadOnlyMemo(this);
    auto *lblExpanded = new QLabel(NoFixEditorText("lblExpanded"), this);
    reRecommendation = ReadOnlyMemo(this);
    Image1 = new QLabel(this);

    const auto command = [this](const char *key, const char *hint) {
        auto *button = new QCommandLinkButton(NoFixEditorText(key), this);
        button->setObjectName(QString::fromLatin1(key));
        if (hint) {
            button->setDescription(NoFixEditorText(hint));
            button->setToolTip(NoFixEditorText(hint));
        }
        return button;
    };
    btOptimized = command("btOptimized", "btOptimizedHint");
    VistaTaskButton2 = command("VistaTaskButton2", "VistaTaskButton2Hint");
    btFix = command("btFix", nullptr);
    btnCancel = new QPushButton(NoFixEditorText("btnCancel"), this);
    chkViewMode = new QCheckBox(NoFixEditorText("chkViewMode"), this);
    // The closing buttons only end the dialog with different results: Accepted is 1, the exclude
    // button gives 5 and Cancel 0. The Fix button leaves the dialog open unless RunFix closes it.
    connect(btOptimized, &QAbstractButton::clicked, this, &QDialog::accept);
    connect(VistaTaskButton2, &QAbstractButton::clicked, this, [this] { done(kIgnoreResult); });
    connect(btFix, &QAbstractButton::clicked, this, &TfrmNoFixEditor::btFixClick);
    connect(btnCancel, &QAbstractButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *captions = new QVBoxLayout;
    captions->addWidget(lblCaption);
    captions->addWidget(lblSecondInstruction);
    top->addLayout(captions, 1);
    top->addWidget(Image1, 0, Qt::AlignTop);
    layout->addLayout(top);
    layout->addWidget(label1);
    layout->addWidget(reData, 1);
    layout->addWidget(lblExpanded);
    layout->addWidget(reRecommendation, 1);
    layout->addWidget(btFix);
    layout->addWidget(btOptimized);
    layout->addWidget(VistaTaskButton2);
    layout->addWidget(chkViewMode);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(btnCancel);
    layout->addLayout(bottom);
    setFixedSize(560, 560);
}

void TfrmNoFixEditor::LoadItem(TsviValueItem *AItem)
{
    // Set first because ShowStatusPicture reads the status through it. The pointer is kept, so the
    // finding has to outlive the dialog's use of it.
    FItem = AItem;
    const TQVProject *project = CurrentProject();
    const bool noAccess = project && project->GetNoAccess();
    const QString title = AItem->GetTitle();
    const QString caption = qv::FormatText(NoFixEditorText("IDS_0"), {title});
    setWindowTitle(caption);
    // Long addresses: a file path keeps both of its ends, a web address its beginning.
    const Qt::TextElideMode elide = title.contains(QLatin1String("file://"), Qt::CaseInsensitive) ? Qt::ElideMiddle
                                                                                                    : Qt::ElideRight;
    // The dialog is fixed at 560 wide, so the caption gets 460 pixels; the tooltip keeps the full
    // text.
    lblCaption->setText(lblCaption->fontMetrics().elidedText(caption, elide, width() - 100));
    lblCaption->setToolTip(caption);
    reData->setPlainText(AItem->GetData());
    reRecommendation->setPlainText(AItem->GetRecommendation());
    ShowStatusPicture();
    btFix->setVisible(FixButtonShown(AItem->GetFixAction()));
    btFix->setText(NoFixEditorText(FixButtonCaptionKey(noAccess, AItem->GetOptimizationStatus())));
    btFix->setDescription(noAccess ? NoFixEditorText("IDS_9") : QString());
    btFix->setToolTip(btFix->description());
    btOptimized->setVisible(AItem->GetOptimizationStatus() != osOptimized);
    chkViewMode->setVisible(ViewModeOffered(noAccess, AItem->GetFixAction()));
}

void TfrmNoFixEditor::ShowStatusPicture()
{
    Image1->setPixmap(qv::DM ? QPixmap::fromImage(qv::DM->GetPNGStatus(FItem->GetOptimizationStatus())) : QPixmap());
}

void TfrmNoFixEditor::btFixClick()
{
    TQVProject *project = CurrentProject();
    if (!FItem || !project)
        return;
    // isHidden() tells whether LoadItem hid the box itself; a tick left in a hidden box must not
    // switch the mode. The guard has to exist before RunFix, which reads the access setting, and
    // the setting is put back on exceptions as well.
    const TNoAccessGuard guard(*project, !chkViewMode->isHidden() && chkViewMode->isChecked());
    // An EAbort ends the click silently; other standard exceptions, such as the one EditRobots
    // throws when it cannot write, become a warning and the dialog stays open.
    try {
        RunFix(*project);
    } catch (const qv::EAbort &) {
    } catch (const std::exception &e) {
        qv::AskUser(qv::TAskKind::Warning, QCoreApplication::applicationName(), QString::fromUtf8(e.what()));
    }
}

void TfrmNoFixEditor::RunFix(TQVProject &project)
{
    switch (FixKindOf(FItem->GetFixAction())) {
    case TFixKind::None:
        return;
    case TFixKind::StartPage:
        EditPage(project, true);
        return;
    case TFixKind::Page:
        EditPage(project, false);
        return;
    case TFixKind::Robots:
        EditRobots(project);
        return;
    case TFixKind::Browser:
        // Only web addresses: a finding's data must not open local files or programs.
        if (IsHttpAddress(FItem->GetExtraData()))
            FixTools().OpenURL(FItem->GetExtraData());
        return;
    case TFixKind::SiteMap:
    case TFixKind::Submission:
    case TFixKind::SubmitEngine: {
        // These tools work outside the dialog, so it closes as cancelled. EditOptimizationItem
        // then returns false and keeps the unknown status that MarkForReanalysis sets below.
        setResult(QDialog::Rejected);
        const TFixKind kind = FixKindOf(FItem->GetFixAction());
        FixTools().RunMainAction(QString::fromLatin1(kind == TFixKind::SiteMap ? "acToolsSiteMap" : "acSubmissionAuto"));
        if (kind != TFixKind::SiteMap) {
            // Asked for only after the action has run; with no submission view it is null and
            // nothing is selected.
            if (qv::ISubmissionCommands *submission = FixTools().Submission()) {
                if (kind == TFixKind::Submission)
                    submission->SelectRecommended();
                else
                    submission->SelectEngineForSubmission(FItem);
            }
        }
        MarkForReanalysis(project);
        reject();
        return;
    }
    }
}

void TfrmNoFixEditor::EditPage(TQVProject &project, bool startPage)
{
    const TWorkingCopy copy = PageWorkingCopy(project, *FItem, startPage);
    // Stops before the editor unless a fresh copy arrived, so a working file left by another page
    // is not edited and sent back. For a failed fetch the warning has already been shown.
    if (copy.Remote.isEmpty() || FetchWorkingCopy(copy.Local, copy.Remote, false) != qv::TRemoteFileResult::Copied)
        return;
    if (FixTools().EditHTML(copy.Local, copy.Remote, FItem, FItem->GetFixAction()))
        MarkForReanalysis(project);
}

void TfrmNoFixEditor::EditRobots(TQVProject &project)
{
    const TWorkingCopy copy = RobotsWorkingCopy(project);
    // Silent, because a missing robots.txt is a normal start here and not an error; only Failed
    // shows the warning, by its own call.
    switch (FetchWorkingCopy(copy.Local, copy.Remote, true)) {
    case qv::TRemoteFileResult::Copied:
        break;
    case qv::TRemoteFileResult::Missing: {
        // No robots.txt yet: the editor starts on an empty one.
        QFile empty(copy.Local);
        // Truncate empties a copy left by an earlier fix. The file is closed at the end of this
        // block, before the editor opens it.
        if (!empty.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error(QStringLiteral("Cannot write \"%1\": %2").arg(copy.Local, empty.errorString()).toStdString());
        break;
    }
    case qv::TRemoteFileResult::Failed:
        // Any other failure: an empty file saved back would replace the site's robots.txt.
        ShowFetchWarning(copy.Remote);
        return;
    }
    if (FixTools().EditRobots(copy.Local, copy.Remote, FItem))
        MarkForReanalysis(project);
}

void TfrmNoFixEditor::MarkForReanalysis(TQVProject &project)
{
    // The old verdict no longer holds after a change, so the status goes back to unknown, the
    // picture follows and the project counts as changed.
    FItem->SetOptimizationStatus(osUnknown);
    ShowStatusPicture();
    project.SetModified(true);
}

bool EditOptimizationItem(TsviValueItem *AItem)
{
    if (!AItem)
        return false;
    TfrmNoFixEditor dialog(QApplication::activeWindow());
    dialog.LoadItem(AItem);
    // Choosing Optimized or Exclude after a fix overwrites the unknown status the fix left; Cancel
    // keeps it and returns false.
    const int result = dialog.exec();
    if (result == QDialog::Accepted) {
        AItem->SetOptimizationStatus(osOptimized);
        return true;
    }
    if (result == kIgnoreResult) {
        AItem->SetOptimizationStatus(osExcluded);
        return true;
    }
    return false;
}

} // namespace qvOptimization
