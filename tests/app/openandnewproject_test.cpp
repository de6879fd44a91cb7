// Opening a file and creating a project while another project is open, in the program as
// main() builds it: what a refused file, a declined question or a name the file system cannot
// take leaves behind.

#include "app/qvAnalysisProvider.h"
#include "shared/qvAnalysisCatalogue.h"
#include "ModalDriver.h"
#include "ProgramWithLastProject.h"
#include "projects/qvNewProjectWizard.h"
#include "projects/qvProjectFormEditor.h"
#include "QStringPrinter.h"
#include "qvProjects.h"
#include "TestFiles.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class OpenWhileAProjectIsOpen : public ::testing::Test {
protected:
    void SetUp() override
    {
        program = StartWithLastProject(QStringLiteral("Open.sit"), QStringLiteral("http://127.0.0.1:8001/"));
        ASSERT_NE(program, nullptr);
        form = program->MainForm();
        openFile = form->CurrentFile();
        qv::SetInteraction({[this](qv::TAskKind kind, const QString &, const QString &text) {
                                asked << text;
                                return kind != qv::TAskKind::Confirmation || answer;
                            },
                            {}});
    }

    std::unique_ptr<qv::TProgram> program;
    TfrmMain *form = nullptr;
    QString openFile;
    QStringList asked;
    bool answer = false;
};

} // namespace

// Catches the open command closing the open project before it looked at the new file: a file
// that is no project, or a damaged one the user declines, left no project open at all.
TEST_F(OpenWhileAProjectIsOpen, RefusedOrDeclinedFileKeepsTheOpenProject)
{
    const QDir folder(g_DocumentsPath);
    ASSERT_TRUE(qv::test::WriteBytes(folder.filePath("noise.sit"), QByteArray(4000, '\x5a')));
    TQVProject whole;
    whole.SetURL(QStringLiteral("https://shop.example/"));
    whole.SaveToFile(folder.filePath("whole.sit"));
    const QByteArray bytes = qv::test::ReadBytes(folder.filePath("whole.sit"));
    ASSERT_TRUE(qv::test::WriteBytes(folder.filePath("cut.sit"), bytes.left(bytes.size() / 2)));

    for (const char *name : {"noise.sit", "cut.sit", "missing.sit"}) {
        asked.clear();
        form->OpenProjectFile(folder.filePath(QString::fromLatin1(name)));
        EXPECT_EQ(form->CurrentFile(), openFile) << name;
        EXPECT_NE(form->CurrentProject(), nullptr) << name;
        EXPECT_FALSE(asked.isEmpty()) << name << ": the refusal is explained";
        EXPECT_FALSE(QFileInfo::exists(folder.filePath(QString::fromLatin1(name)) + ".~lock")) << name;
    }
    EXPECT_TRUE(QFileInfo::exists(openFile + ".~lock")) << "the open project keeps its lock";
}

// Catches a Finish with a project name too long for the file system: the wizard closed with all
// input lost, the open project was closed and the window showed a placeholder page.
TEST_F(OpenWhileAProjectIsOpen, TooLongNameKeepsTheWizardAndTheOpenProject)
{
    const QString name(300, QLatin1Char('n'));
    QString stillOpenAfterFinish;
    QString typedTitle;
    qv::test::WhenShown<qv::TfrmNewProjectWizard>([&](qv::TfrmNewProjectWizard *wizard) {
        wizard->Editor->edtTitle->setText(QStringLiteral("Typed title"));
        wizard->SetActivePageIndex(qv::TfrmNewProjectWizard::pgCompleted);
        wizard->edtProjectName->setText(name);
        wizard->btnNextClick(); // Finish
        stillOpenAfterFinish = wizard->isVisible() ? QStringLiteral("open") : QStringLiteral("closed");
        typedTitle = wizard->Editor->edtTitle->text();
        wizard->edtProjectName->setText(QStringLiteral("short"));
        answer = true; // "Do you want to quit the wizard?"
        wizard->reject();
    });
    form->Action(QStringLiteral("acNewProject"))->trigger();
    EXPECT_EQ(stillOpenAfterFinish, QStringLiteral("open"));
    EXPECT_EQ(typedTitle, QStringLiteral("Typed title"));
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_TRUE(asked[0].contains(QLatin1String("too long"))) << asked[0].toStdString();
    EXPECT_TRUE(asked[0].contains(QRegularExpression(QStringLiteral("\\b2[0-9][0-9]\\b")))) << "names the limit: "
                                                                                              << asked[0].toStdString();
    EXPECT_EQ(form->CurrentFile(), openFile);
    EXPECT_NE(dynamic_cast<TfrmProjects *>(form->AttachedView()), nullptr) << "no jump to another page";
}

// Catches "Start website analysis" ticked by default while the program has no website
// analysis: finishing the wizard led to a placeholder page.
TEST_F(OpenWhileAProjectIsOpen, StartAnalysisIsOfferedOnlyWhenAnAnalysisCanRun)
{
    struct Offer {
        bool checked = true, enabled = true;
    };
    const auto readOffer = [this](Offer &offer) {
        qv::test::WhenShown<qv::TfrmNewProjectWizard>([this, &offer](qv::TfrmNewProjectWizard *wizard) {
            offer = {wizard->chkStartAnalysis->isChecked(), wizard->chkStartAnalysis->isEnabled()};
            answer = true;
            wizard->reject();
        });
        form->Action(QStringLiteral("acNewProject"))->trigger();
    };
    Offer without, with;
    readOffer(with); // the program as built: its analysis library installed the provider
    EXPECT_TRUE(with.checked);
    EXPECT_TRUE(with.enabled);

    qv::InstallAnalysisProvider({}); // a program without a website analysis
    readOffer(without);
    qv::InstallAnalysisProvider({[] { return &qvAnalysis::CatalogueService(); }, true});
    EXPECT_FALSE(without.checked);
    EXPECT_FALSE(without.enabled);
}

// Catches, in the wizard File > New Project opens, the letter typed after undoing a keyword
// split landing before the first keyword: "a," typed, undone and "b" typed gives the keyword
// "a,b", and the new project stores it so.
TEST_F(OpenWhileAProjectIsOpen, NewProjectKeywordsTypedOnAfterAnUndoneSplit)
{
    QString shown;
    qv::test::WhenShown<qv::TfrmNewProjectWizard>([&](qv::TfrmNewProjectWizard *wizard) {
        wizard->SetActivePageIndex(qv::TfrmNewProjectWizard::pgKeywords);
        QPlainTextEdit *keywords = wizard->Editor->memKeywords;
        keywords->setFocus();
        QTest::keyClicks(keywords, QStringLiteral("a,"));
        QTest::keyClick(keywords, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClicks(keywords, QStringLiteral("b"));
        shown = keywords->toPlainText();
        wizard->SetActivePageIndex(qv::TfrmNewProjectWizard::pgCompleted);
        wizard->chkStartAnalysis->setChecked(false);
        wizard->edtProjectName->setText(QStringLiteral("Keyworded"));
        wizard->btnNextClick(); // Finish
    });
    form->Action(QStringLiteral("acNewProject"))->trigger();
    EXPECT_EQ(shown, QStringLiteral("a,b"));
    ASSERT_NE(form->CurrentProject(), nullptr);
    EXPECT_NE(form->CurrentFile(), openFile) << "the new project is open";
    EXPECT_EQ(form->CurrentProject()->GetKeywords(), QStringList{QStringLiteral("a,b")});
}
