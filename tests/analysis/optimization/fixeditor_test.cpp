// The fix dialog of the optimisation list with its editors replaced by doubles: which button
// it offers for a finding, which working copy each fix action edits and where it comes from,
// what a save, Exclude or a submission does to the finding, and the failures that must not
// open an editor.

#include "QStringPrinter.h"
#include "ModalDriver.h"
#include "optimization/qvNoFixEditor.h"

#include "app/qvInteraction.h"
#include "data/qvSharedTexts.h"
#include "model/qvClassesAnalysis.h"
#include "model/qvClassesProject.h"

#include <QCheckBox>
#include <QCommandLinkButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qvOptimization;

namespace {

struct TEditCall {
    QString Local, Remote;
    int FixAction = 0;
    bool NoAccess = false;
};

class FakeSubmission : public qv::ISubmissionCommands {
public:
    void acSubmitExecute() override {}
    void SelectRecommended() override { ++Recommended; }
    void SelectEngineForSubmission(TsviValueItem *AItem) override { Engine = AItem; }
    int Recommended = 0;
    TsviValueItem *Engine = nullptr;
};

class FixEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qv::LoadSharedTexts();
        project.SetURL(QStringLiteral("http://shop.example/"));
        project.SetDefaultPage(QStringLiteral("start.php"));
        project.SetLocalFolder(site.path());
        SetCurrentProject(&project);
        item = project.AnalysisItem()->GetItems()->Add();
        item->SetTitle(QStringLiteral("http://shop.example/dir/b.php?x=1"));
        item->SetOptimizationStatus(osNotoptimized);
        qv::SetInteraction({[this](qv::TAskKind, const QString &, const QString &text) {
                                warnings << text;
                                return true;
                            },
                            {}});
        TFixTools &tools = FixTools();
        tools.Fetch = [this](const QString &local, const QString &remote) {
            fetched.append({local, remote, 0, project.GetNoAccess()});
            if (fetchResult == qv::TRemoteFileResult::Copied) {
                QFile file(local);
                file.open(QIODevice::WriteOnly);
                file.write("<html></html>");
            }
            return fetchResult;
        };
        tools.EditHTML = [this](const QString &local, const QString &remote, TsviValueItem *, int code) {
            edited.append({local, remote, code, project.GetNoAccess()});
            return saveInEditor;
        };
        tools.EditRobots = [this](const QString &local, const QString &remote, TsviValueItem *) {
            QFile file(local);
            robotsContent = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
            edited.append({local, remote, 7, project.GetNoAccess()});
            return saveInEditor;
        };
        tools.RunMainAction = [this](const QString &name) {
            actions << name;
            return true;
        };
        tools.Submission = [this] { return &submission; };
        tools.OpenURL = [this](const QString &url) { opened << url; };
    }

    void TearDown() override
    {
        FixTools() = DefaultFixTools();
        SetCurrentProject(nullptr);
        qv::SetInteraction({});
    }

    // Loads the dialog on the finding with the code and clicks Fix.
    void Fix(int code, bool viewMode = false)
    {
        item->SetFixAction(code);
        dialog.LoadItem(item);
        dialog.chkViewMode->setChecked(viewMode);
        dialog.btFixClick();
    }

    QString WorkFolder() { return AnalysisWorkFolder(&project); }

    QTemporaryDir site;
    TQVProject project;
    TsviValueItem *item = nullptr;
    TfrmNoFixEditor dialog;
    FakeSubmission submission;
    qv::TRemoteFileResult fetchResult = qv::TRemoteFileResult::Copied;
    bool saveInEditor = false;
    QList<TEditCall> fetched, edited;
    QStringList warnings, actions, opened;
    QByteArray robotsContent;
};

// Catches a Fix button offered for findings without a fix, or a caption that ignores the
// project's file access and the finding's status.
TEST_F(FixEditorTest, FixButtonFollowsCodeAccessAndStatus)
{
    item->SetFixAction(0);
    dialog.LoadItem(item);
    EXPECT_TRUE(dialog.btFix->isHidden());

    item->SetFixAction(9);
    dialog.LoadItem(item);
    EXPECT_FALSE(dialog.btFix->isHidden());
    EXPECT_EQ(dialog.btFix->text(), QStringLiteral("Fix the problem"));
    EXPECT_FALSE(dialog.chkViewMode->isHidden());
    EXPECT_FALSE(dialog.btOptimized->isHidden());

    item->SetOptimizationStatus(osOptimized);
    dialog.LoadItem(item);
    EXPECT_EQ(dialog.btFix->text(), QStringLiteral("View/Edit the element"));
    EXPECT_TRUE(dialog.btOptimized->isHidden());

    project.SetNoAccess(true);
    dialog.LoadItem(item);
    EXPECT_EQ(dialog.btFix->text(), QStringLiteral("View the element details"));
    EXPECT_TRUE(dialog.chkViewMode->isHidden());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Optimization Item: http://shop.example/dir/b.php?x=1"));
}

// Catches a code of the table dispatched to the wrong tool (or to any tool for 0 and 10-15).
TEST_F(FixEditorTest, CodesReachTheirTools)
{
    struct Row {
        int code;
        TFixKind kind;
        bool viewMode;
    };
    const Row rows[] = {{0, TFixKind::None, false},       {1, TFixKind::StartPage, true}, {5, TFixKind::StartPage, true},
                        {6, TFixKind::SiteMap, false},    {7, TFixKind::Robots, false},   {8, TFixKind::Submission, false},
                        {9, TFixKind::Page, true},        {10, TFixKind::None, false},    {15, TFixKind::None, false},
                        {16, TFixKind::Page, true},       {17, TFixKind::Browser, false}, {18, TFixKind::SubmitEngine, false},
                        {20, TFixKind::Page, true},       {21, TFixKind::StartPage, false}, {22, TFixKind::StartPage, false}};
    for (const Row &row : rows) {
        EXPECT_EQ(FixKindOf(row.code), row.kind) << "code " << row.code;
        EXPECT_EQ(ViewModeOffered(false, row.code), row.viewMode) << "code " << row.code;
        EXPECT_FALSE(ViewModeOffered(true, row.code)) << "code " << row.code;
    }
    for (int code = 10; code <= 15; ++code) {
        Fix(code);
        EXPECT_FALSE(dialog.btFix->isHidden()) << "code " << code;
    }
    EXPECT_TRUE(fetched.isEmpty());
    EXPECT_TRUE(edited.isEmpty());
    EXPECT_TRUE(actions.isEmpty());
    EXPECT_EQ(item->GetOptimizationStatus(), osNotoptimized);
}

// Catches working copies named after the whole path or the query, and a start page address
// ending in "/" that does not fall back to the project's default page.
TEST_F(FixEditorTest, WorkingCopiesAreNamedAfterTheLastSegment)
{
    Fix(1);
    ASSERT_EQ(edited.size(), 1);
    EXPECT_EQ(edited[0].Local, WorkFolder() + QStringLiteral("start.php"));
    EXPECT_EQ(QDir::cleanPath(edited[0].Remote), QDir::cleanPath(site.path() + QStringLiteral("/start.php")));
    EXPECT_EQ(edited[0].FixAction, 1);

    Fix(9);
    ASSERT_EQ(edited.size(), 2);
    EXPECT_EQ(edited[1].Local, WorkFolder() + QStringLiteral("b.php"));
    EXPECT_EQ(QDir::cleanPath(edited[1].Remote), QDir::cleanPath(site.path() + QStringLiteral("/dir/b.php")));
    EXPECT_TRUE(QFileInfo(edited[1].Local).path().endsWith(QStringLiteral("/Analysis")));
}

// Catches a page address that names one of the program's own files in the working folder, or
// leaves it.
TEST_F(FixEditorTest, WorkingFileNeverNamesTheProgramsFiles)
{
    const QString folder = WorkFolder();
    const struct {
        const char *url;
        const char *file;
    } rows[] = {{"http://shop.example/a/technical.dat", "temp.htm"},
                {"http://shop.example/x/20261214.adb", "temp.htm"},
                {"http://shop.example/x/analysis_65000000.html", "temp.htm"},
                {"http://shop.example/dir/", "index.html"},
                {"http://shop.example/page.html#top", "page.html"}};
    for (const auto &row : rows)
        EXPECT_EQ(WorkingFileName(folder, QString::fromLatin1(row.url), QStringLiteral("index.html")),
                  QDir(folder).filePath(QString::fromLatin1(row.file)))
            << row.url;
}

// Catches the view mode left on after the click, or a page taken from the FTP server while
// the user asked for the browser version.
TEST_F(FixEditorTest, ViewModeFetchesFromTheWebAndRestoresAccess)
{
    project.SetLocationType(tlFTP);
    project.SetHostDir(QStringLiteral("/www"));
    Fix(9, true);
    ASSERT_EQ(fetched.size(), 1);
    EXPECT_EQ(fetched[0].Remote, item->GetTitle());
    EXPECT_TRUE(fetched[0].NoAccess);
    EXPECT_FALSE(project.GetNoAccess());

    // The editor fails: the setting still comes back.
    FixTools().EditHTML = [](const QString &, const QString &, TsviValueItem *, int) -> bool {
        throw std::runtime_error("editor broke");
    };
    Fix(9, true);
    EXPECT_FALSE(project.GetNoAccess());
    EXPECT_TRUE(warnings.contains(QStringLiteral("editor broke")));

    Fix(9, false);
    EXPECT_EQ(fetched.last().Remote, QStringLiteral("/www/dir/b.php"));
}

// Catches a saved page that leaves the finding not optimized, or a dialog that closes.
TEST_F(FixEditorTest, SavingMarksTheFindingForAnotherAnalysis)
{
    project.SetModified(false);
    dialog.show();
    saveInEditor = true;
    Fix(9);
    EXPECT_EQ(item->GetOptimizationStatus(), osUnknown);
    EXPECT_TRUE(project.GetModified());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 0);
    dialog.hide();
}

// Catches a fix that edits another page's file: the finding's page "/a%2Fb.html" keeps its
// escaped "/" as text in the name, which is the real file of the page "/a%252Fb.html", so the
// editor opened that file and saved over it. The server's reading of an address (dot segments)
// is the page's own file.
TEST_F(FixEditorTest, EditsOnlyThePagesOwnFile)
{
    const struct {
        const char *page;
        const char *file; // nullptr: none, with a warning
    } rows[] = {
        {"http://shop.example/a%2Fb.html", nullptr},
        {"http://shop.example/a%252Fb.html", "a%2Fb.html"},
        {"http://shop.example/mini/sub/%2E%2E/dot.html", "mini/dot.html"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.page);
        item->SetTitle(QString::fromLatin1(row.page));
        fetched.clear();
        edited.clear();
        warnings.clear();
        Fix(9);
        if (!row.file) {
            EXPECT_TRUE(fetched.isEmpty());
            EXPECT_TRUE(edited.isEmpty());
            ASSERT_EQ(warnings.size(), 1);
            EXPECT_TRUE(warnings[0].startsWith(QStringLiteral("\"%1\" has no file of its own on the site: ").arg(row.page)))
                << warnings[0].toStdString();
            continue;
        }
        ASSERT_EQ(edited.size(), 1);
        EXPECT_EQ(QDir::cleanPath(edited[0].Remote), QDir::cleanPath(site.filePath(QString::fromLatin1(row.file))));
        EXPECT_TRUE(warnings.isEmpty());
    }
}

// Catches an editor opened on a copy that could not be fetched.
TEST_F(FixEditorTest, FailedFetchWarnsAndOpensNothing)
{
    fetchResult = qv::TRemoteFileResult::Failed;
    Fix(1);
    EXPECT_TRUE(edited.isEmpty());
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].startsWith(QStringLiteral("Could not open remote file \"")));
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("Possible reasons:")));
    EXPECT_EQ(item->GetOptimizationStatus(), osNotoptimized);
}

// Catches a robots.txt that could not be fetched (refused, login, FTP error) replaced by an
// empty one: only a missing file starts the editor empty.
TEST_F(FixEditorTest, RobotsEditorStartsEmptyOnlyForAMissingFile)
{
    QDir().mkpath(WorkFolder());
    const QString local = WorkFolder() + QStringLiteral("robots.txt");
    QFile old(local);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("User-agent: *\nDisallow: /old\n");
    old.close();

    fetchResult = qv::TRemoteFileResult::Failed;
    Fix(7);
    EXPECT_TRUE(edited.isEmpty());
    EXPECT_EQ(warnings.size(), 1);

    fetchResult = qv::TRemoteFileResult::Missing;
    Fix(7);
    ASSERT_EQ(edited.size(), 1);
    EXPECT_EQ(edited[0].Local, local);
    EXPECT_EQ(QDir::cleanPath(edited[0].Remote), QDir::cleanPath(site.path() + QStringLiteral("/robots.txt")));
    EXPECT_TRUE(robotsContent.isEmpty());

    project.SetNoAccess(true);
    fetchResult = qv::TRemoteFileResult::Copied;
    Fix(7);
    ASSERT_EQ(edited.size(), 2);
    EXPECT_EQ(edited[1].Remote, QStringLiteral("http://shop.example/robots.txt"));
    EXPECT_EQ(robotsContent, QByteArray("<html></html>"));
}

// Catches a finding's data opening local files or programs through the browser command.
TEST_F(FixEditorTest, BrowserOpensOnlyWebAddresses)
{
    for (const char *extra : {"file:///etc/passwd", "javascript:alert(1)", "/usr/bin/xterm", "https://tools.example/a"}) {
        item->SetExtraData(QString::fromLatin1(extra));
        Fix(17);
    }
    EXPECT_EQ(opened, QStringList{QStringLiteral("https://tools.example/a")});
}

// Catches the submission and sitemap fixes that miss their view command or keep the dialog.
TEST_F(FixEditorTest, SubmissionAndSitemapRunTheirViews)
{
    dialog.show();
    Fix(8);
    EXPECT_EQ(actions, QStringList{QStringLiteral("acSubmissionAuto")});
    EXPECT_EQ(submission.Recommended, 1);
    EXPECT_EQ(item->GetOptimizationStatus(), osUnknown);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);

    Fix(18);
    EXPECT_EQ(submission.Engine, item);
    Fix(6);
    EXPECT_EQ(actions.last(), QStringLiteral("acToolsSiteMap"));
}

// Catches Exclude and OK giving the wrong status or touching the project's excluded list.
TEST_F(FixEditorTest, ExcludeAndOptimizedCloseWithTheirStatus)
{
    item->SetID(0x204);
    const QStringList excludedBefore = project.GetExcludedItems();
    qv::test::WhenShown<TfrmNoFixEditor>([](TfrmNoFixEditor *d) { d->VistaTaskButton2->click(); });
    EXPECT_TRUE(EditOptimizationItem(item));
    EXPECT_EQ(item->GetOptimizationStatus(), osExcluded);
    EXPECT_EQ(project.GetExcludedItems(), excludedBefore);

    qv::test::WhenShown<TfrmNoFixEditor>([](TfrmNoFixEditor *d) { d->btOptimized->click(); });
    EXPECT_TRUE(EditOptimizationItem(item));
    EXPECT_EQ(item->GetOptimizationStatus(), osOptimized);

    qv::test::WhenShown<TfrmNoFixEditor>([](TfrmNoFixEditor *d) { d->btnCancel->click(); });
    EXPECT_FALSE(EditOptimizationItem(item));
    EXPECT_EQ(item->GetOptimizationStatus(), osOptimized);
}

} // namespace
