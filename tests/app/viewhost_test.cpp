// The view host as the program installs it: what a feature view asks of the main window
// (navigation, actions by name, the status bar's progress and filter panels, the project handed
// to every view, a new project with a preset address) and one view reaching another through
// its command interface.

#include "app/qvBaseForm.h"
#include "app/qvViewCommands.h"
#include "host/qvShellHost.h"
#include "model/qvClassesAnalysis.h"
#include "model/qvClassesProject.h"
#include "ProgramWithLastProject.h"
#include "QStringPrinter.h"
#include "qvShellHooks.h"

#include <QAction>
#include <gtest/gtest.h>

namespace {

// The submission view as the fix editor sees it.
class FakeSubmissionView : public TQVCustomForm, public qv::ISubmissionCommands {
public:
    FakeSubmissionView() { setWindowTitle(QStringLiteral("Website Submission")); }
    void InitProject(TQVProject *AProject) override { projects << AProject; }
    void acSubmitExecute() override { calls << QStringLiteral("submit"); }
    void SelectRecommended() override { calls << QStringLiteral("recommended"); }
    void SelectEngineForSubmission(TsviValueItem *AItem) override { calls << QStringLiteral("engine ") + AItem->GetTitle(); }
    QList<TQVProject *> projects;
    QStringList calls;
};

// The SEO analyzer as the keyword manager sees it.
class FakeAnalyzerView : public TQVCustomForm, public qv::IAnalyzerCommands {
public:
    FakeAnalyzerView() { setWindowTitle(QStringLiteral("SEO Analyzer")); }
    void AnalyseURL(const QString &AURL, const QString &AKeyword) override { analysed << AURL + QLatin1Char('|') + AKeyword; }
    QStringList analysed;
};

class ViewHostInProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        program = StartWithLastProject(QStringLiteral("Host.sit"), QStringLiteral("https://host.example/"));
        ASSERT_NE(program, nullptr);
        form = program->MainForm();
        form->Views().Register(qv::kViewSubmission, [this] {
            submission = TQVCustomForm::Create<FakeSubmissionView>();
            return submission;
        });
        form->Views().Register(qv::kViewAnalyzer, [this] {
            analyzer = TQVCustomForm::Create<FakeAnalyzerView>();
            return analyzer;
        });
    }
    void TearDown() override
    {
        program.reset();
        qv::SetInteraction({});
    }

    std::unique_ptr<qv::TProgram> program;
    TfrmMain *form = nullptr;
    FakeSubmissionView *submission = nullptr;
    FakeAnalyzerView *analyzer = nullptr;
};

} // namespace

// Catches a host call the program leaves without a handler (it would silently do nothing), and
// one that reaches the wrong panel or navigation entry.
TEST_F(ViewHostInProgram, ViewsDriveNavigationActionsAndTheStatusBar)
{
    qv::SelectNavItem(6, 10);
    ASSERT_NE(submission, nullptr);
    EXPECT_EQ(form->AttachedView(), submission);
    EXPECT_EQ(submission->GetActiveView(), 10);
    EXPECT_EQ(submission->projects, QList<TQVProject *>({form->CurrentProject()})) << "built after the project opened";

    ASSERT_NE(qv::MainAction(QStringLiteral("acToolsSiteMap")), nullptr);
    EXPECT_EQ(qv::MainAction(QStringLiteral("acToolsSiteMap")), form->Action(QStringLiteral("acToolsSiteMap")));
    qv::MainAction(QStringLiteral("acRankingStatus"))->setText(QStringLiteral("Ranking Status (3 open)"));
    EXPECT_EQ(form->Action(QStringLiteral("acRankingStatus"))->text(), QStringLiteral("Ranking Status (3 open)"));
    EXPECT_TRUE(qv::ExecuteMainAction(QStringLiteral("acRankingStatus")));
    EXPECT_EQ(form->CurrentSection(), 5);
    EXPECT_EQ(form->CurrentView(), 1);
    EXPECT_EQ(qv::MainAction(QStringLiteral("acNoSuchCommand")), nullptr);
    EXPECT_FALSE(qv::ExecuteMainAction(QStringLiteral("acNoSuchCommand")));

    qv::SetStatusProgress(50, 200);
    EXPECT_EQ(form->StatusText(3), QStringLiteral("25 %"));
    qv::SetStatusProgress(0, 0);
    EXPECT_EQ(form->StatusText(3), QString());
    qv::SetStatusFiltered(true);
    EXPECT_TRUE(form->Filtered());
    qv::SetStatusFiltered(false);
    EXPECT_FALSE(form->Filtered());

    qv::InitializeProject();
    EXPECT_EQ(submission->projects.size(), 2);
    EXPECT_EQ(submission->projects.last(), form->CurrentProject());
}

// Catches the preset address missing from the wizard, and an address that sticks to the next
// new project.
TEST_F(ViewHostInProgram, NewProjectStartsWithThePresetAddressOnce)
{
    const auto wizard = qv::Hooks().newProjectWizard;
    QStringList addresses;
    qv::Hooks().newProjectWizard = [&](TQVProject *project) {
        addresses << project->GetURL();
        return qv::NewProjectResult{};
    };
    qv::NewProjectWithAddress(QStringLiteral("https://keyword.example/"));
    qv::ExecuteMainAction(QStringLiteral("acNewProject"));
    qv::Hooks().newProjectWizard = wizard;
    EXPECT_EQ(addresses, QStringList({"https://keyword.example/", ""}));
    EXPECT_TRUE(form->NewProjectAddress.isEmpty());
}

// Catches a view that another view cannot reach before the user has opened it, and a command
// interface that the view registered under the identifier does not offer.
TEST_F(ViewHostInProgram, OneViewReachesAnotherThroughItsCommands)
{
    EXPECT_EQ(qv::FindViewAs<qv::ISubmissionCommands>(qv::kViewSubmission), nullptr) << "not built yet";
    auto *commands = qv::OpenViewAs<qv::ISubmissionCommands>(qv::kViewSubmission);
    ASSERT_NE(commands, nullptr);
    EXPECT_NE(form->AttachedView(), submission) << "opening a view does not dock it";
    EXPECT_EQ(submission->projects, QList<TQVProject *>({form->CurrentProject()}));
    EXPECT_EQ(qv::OpenViewAs<qv::ISubmissionCommands>(qv::kViewSubmission), commands) << "built once";

    // The fix editor: show the automatic page, then select what the finding asks for.
    ASSERT_TRUE(qv::ExecuteMainAction(QStringLiteral("acSubmissionAuto")));
    EXPECT_EQ(form->AttachedView(), submission);
    TsviValueItem finding;
    finding.SetTitle(QStringLiteral("Example Directory"));
    commands->SelectRecommended();
    commands->SelectEngineForSubmission(&finding);
    EXPECT_EQ(submission->calls, QStringList({"recommended", "engine Example Directory"}));

    // The keyword manager: show the analyzer, then have it analyse one page.
    ASSERT_TRUE(qv::ExecuteMainAction(QStringLiteral("acSEOAnalyzer")));
    auto *analyzerCommands = qv::OpenViewAs<qv::IAnalyzerCommands>(qv::kViewAnalyzer);
    ASSERT_NE(analyzerCommands, nullptr);
    EXPECT_EQ(form->AttachedView(), analyzer);
    analyzerCommands->AnalyseURL(QStringLiteral("https://host.example/shoes.html"), QStringLiteral("red shoes"));
    EXPECT_EQ(analyzer->analysed, QStringList({"https://host.example/shoes.html|red shoes"}));

    EXPECT_EQ(qv::OpenViewAs<qv::IAnalyzerCommands>(qv::kViewBackLinks), nullptr) << "a view not built in this program";
}
