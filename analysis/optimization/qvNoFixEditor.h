#pragma once
// The fix dialog of one finding of the optimisation list: its analysis data, recommendation
// and status, "Set the status as Optimized", "Exclude this item from Optimization", and the
// Fix button, which runs the tool that belongs to the finding's fix action code (0 to 22): the
// HTML editor on a working copy of the start page or of the finding's page, the robots.txt
// editor, the sitemap tool, the submission view, or the browser.
//
// Working copies live in the project's "Analysis" folder under the last segment of the page's
// address; a name that would leave the folder or name one of the program's own files there
// becomes "temp.htm".

#include "model/qvClassesTypes.h"

#include "app/qvViewCommands.h"
#include "projects/qvRemoteFile.h"

#include <QDialog>
#include <QString>

#include <functional>

class QCheckBox;
class QCommandLinkButton;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TQVProject;
class TsviValueItem;

namespace qvOptimization {

// What the Fix button does for a code.
enum class TFixKind {
    None,          // 0 and 10-15
    StartPage,     // HTML editor on the start page: 1-5, 21, 22
    Page,          // HTML editor on the finding's page (its Title): 9, 16, 19, 20
    Robots,        // 7
    SiteMap,       // 6
    Submission,    // 8: the recommended engines
    SubmitEngine,  // 18: the finding's engine
    Browser,       // 17: the address in ExtraData
};
TFixKind FixKindOf(int fixAction);

// The Fix button is shown for every code but 0.
bool FixButtonShown(int fixAction);
// The text key of its caption: "IDS_8" without file access, "IDS_6" for a not-optimized
// finding, else "IDS_7".
const char *FixButtonCaptionKey(bool noAccess, TOptimizationStatus status);
// "Use browser version in read-only mode..." is offered with file access for the page codes.
bool ViewModeOffered(bool noAccess, int fixAction);

// The project's data folder + "Analysis/".
QString AnalysisWorkFolder(TQVProject *project);
// The working file of a page address in folder: the address's last path segment (defaultPage
// for a folder address), cut at "?", "#" or "&"; "temp.htm" when that leaves no usable name.
QString WorkingFileName(const QString &folder, const QString &url, const QString &defaultPage);

struct TWorkingCopy {
    QString Local;  // the file the editor works on
    QString Remote; // where it comes from and goes back to
};
// The working copy of the start page (startPage) or of the finding's page; without file access
// the remote side is the page's address, else its own file on the publishing location (empty,
// after a warning, for a page that has none: qv::RemoteFileOfPage).
TWorkingCopy PageWorkingCopy(TQVProject &project, const TsviValueItem &item, bool startPage);
// robots.txt in the working folder and at the site's root or its publishing location.
TWorkingCopy RobotsWorkingCopy(TQVProject &project);

// The tools the Fix button runs. The defaults are the program's; tests put doubles in.
struct TFixTools {
    // Copies the remote file to the local one, silently.
    std::function<qv::TRemoteFileResult(const QString &local, const QString &remote)> Fetch;
    // The HTML editor in the mode of the fix action; true when the file was saved.
    std::function<bool(const QString &local, const QString &remote, TsviValueItem *item, int fixAction)> EditHTML;
    // The modal robots.txt editor; true when the file was saved.
    std::function<bool(const QString &local, const QString &remote, TsviValueItem *item)> EditRobots;
    // A main window action by name; false when there is none.
    std::function<bool(const QString &action)> RunMainAction;
    // The submission view's commands; nullptr when there is no such view.
    std::function<qv::ISubmissionCommands *()> Submission;
    std::function<void(const QString &url)> OpenURL;
};
TFixTools &FixTools();
// The program's tools.
TFixTools DefaultFixTools();

// Fetches the working copy; unless silent a failure shows "Could not open remote file" with
// the possible reasons.
qv::TRemoteFileResult FetchWorkingCopy(const QString &local, const QString &remote, bool silent);

class TfrmNoFixEditor : public QDialog {
    Q_OBJECT
public:
    explicit TfrmNoFixEditor(QWidget *parent = nullptr);

    void LoadItem(TsviValueItem *AItem);
    void btFixClick();

    QLabel *lblCaption = nullptr;
    QLabel *lblSecondInstruction = nullptr;
    QPlainTextEdit *reData = nullptr;
    QPlainTextEdit *reRecommendation = nullptr;
    QLabel *Image1 = nullptr;
    QCommandLinkButton *btOptimized = nullptr;
    QCommandLinkButton *VistaTaskButton2 = nullptr;
    QCommandLinkButton *btFix = nullptr;
    QPushButton *btnCancel = nullptr;
    QCheckBox *chkViewMode = nullptr;

private:
    void RunFix(TQVProject &project);
    void EditPage(TQVProject &project, bool startPage);
    void EditRobots(TQVProject &project);
    void MarkForReanalysis(TQVProject &project);
    void ShowStatusPicture();

    TsviValueItem *FItem = nullptr; // the finding; not owned
};

// Shows the fix dialog of a finding: OK sets it optimized, "Exclude" excluded (the project's
// excluded list stays as it is); true for these two.
bool EditOptimizationItem(TsviValueItem *AItem);

} // namespace qvOptimization
