// The main window headless: navigation bar, docking protocol, history commands, status bar.

#include "platform/qvRegistry.h"
#include "app/qvBaseForm.h"
#include "data/qvDataModule.h"
#include "qvMainForm.h"
#include "app/qvOptions.h"
#include "qvPlaceholderView.h"
#include "qvCrawlerRegistration.h"
#include "app/qvViewCommands.h"
#include "app/qvInteraction.h"
#include "model/qvClassesProject.h"
#include "qvShellHooks.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTreeView>
#include <QVBoxLayout>
#include <QSplitter>
#include <QDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// A view that records the protocol calls and can refuse to be replaced.
class ProbeView : public TQVCustomForm {
public:
    explicit ProbeView(const QString &caption) { setWindowTitle(caption); }
    bool Attach(int AView) override { attached << AView; return true; }
    bool Deattach() override { ++deattachCalls; return !busy; }
    void LoadSettings() override { ++loads; }
    void InitProject(TQVProject *AProject) override { projects << AProject; }
    QList<int> attached;
    QList<TQVProject *> projects;
    int deattachCalls = 0;
    int loads = 0;
    bool busy = false;
};

QStringList GroupCaptions(QTreeWidget *bar)
{
    QStringList captions;
    for (int i = 0; i < bar->topLevelItemCount(); ++i)
        captions << bar->topLevelItem(i)->text(0);
    return captions;
}

class MainFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_Language = 1;
        form = std::make_unique<TfrmMain>();
        form->Views().Register(qv::kViewSiteChecker, [this] {
            checker = TQVCustomForm::Create<ProbeView>(QStringLiteral("Site Checker"));
            return checker;
        });
        form->Views().Register(qv::kViewRanking, [this] {
            ranking = TQVCustomForm::Create<ProbeView>(QStringLiteral("Ranking"));
            return ranking;
        });
    }
    std::unique_ptr<TfrmMain> form;
    ProbeView *checker = nullptr;
    ProbeView *ranking = nullptr;
};

} // namespace

// Catches a missing, misordered or untranslated navigation group.
TEST_F(MainFormTest, NavigationBarHasTheGroupsInOrder)
{
    EXPECT_EQ(GroupCaptions(form->NavBar()),
              QStringList({"Projects", "Analysis", "Optimization", "Keywords", "Backlinks", "Ranking", "Tools", "Reports"}));
    QTreeWidgetItem *tools = form->NavBar()->topLevelItem(6);
    ASSERT_EQ(tools->childCount(), 14);
    EXPECT_EQ(tools->child(0)->text(0), "HTML Validator");
    EXPECT_EQ(tools->child(13)->text(0), "Social Websites");
    EXPECT_EQ(form->NavBar()->topLevelItem(4)->child(0)->text(0), "Backlinks List");

    g_Language = 2;
    form->ApplyQVMode();
    EXPECT_EQ(form->NavBar()->topLevelItem(0)->text(0), "Projekte");
    g_Language = 1;
}

// Catches a second site checker window, or a sub-view change that re-docks the window.
TEST_F(MainFormTest, SiteCheckerToolsShareOneWindow)
{
    form->SelectNavItem(6, 0);
    ASSERT_NE(checker, nullptr);
    ProbeView *first = checker;
    form->SelectNavItem(6, 1);
    EXPECT_EQ(checker, first);
    EXPECT_EQ(form->AttachedView(), first);
    EXPECT_EQ(first->GetActiveView(), 1);
    EXPECT_EQ(first->attached, QList<int>({0, 1}));
    EXPECT_EQ(first->deattachCalls, 0);
    EXPECT_EQ(first->loads, 1);
}

// Catches a busy view being replaced, the navigation bar marking the refused tool, and a pair
// without item changing the docked view.
TEST_F(MainFormTest, RefusedDeattachAndUnknownPairKeepTheDockedView)
{
    form->SelectNavItem(6, 0);
    const QList<QTreeWidgetItem *> checkerItem = form->NavBar()->selectedItems();
    checker->busy = true;
    form->SelectNavItem(5, 0);
    EXPECT_EQ(form->AttachedView(), checker);
    EXPECT_EQ(form->HeaderText(), "Site Checker");
    EXPECT_EQ(form->NavBar()->selectedItems(), checkerItem);
    ASSERT_EQ(checkerItem.size(), 1);
    EXPECT_TRUE(checkerItem.first()->font(0).bold());

    checker->busy = false;
    form->SelectNavItem(5, 0);
    EXPECT_EQ(form->AttachedView(), ranking);
    EXPECT_FALSE(checker->isVisible() && checker->isVisibleTo(form.get()));

    form->SelectNavItem(5, 2); // no item for this pair
    EXPECT_TRUE(form->NavBar()->selectedItems().isEmpty());
    EXPECT_EQ(form->AttachedView(), ranking);
}

// Catches a view built after the project was opened never getting it (views are built on
// first use), and a view getting it twice.
TEST_F(MainFormTest, ViewBuiltAfterTheProjectOpenedGetsTheProject)
{
    form->SelectNavItem(6, 0);
    auto *project = new TQVProject;
    form->AdoptProject(project, QDir(QDir::tempPath()).filePath(QStringLiteral("qv-mainform-probe.qvp")));
    form->InitializeProject();
    form->SelectNavItem(5, 0);
    ASSERT_NE(ranking, nullptr);
    EXPECT_EQ(ranking->projects, QList<TQVProject *>({project}));
    EXPECT_EQ(checker->projects, QList<TQVProject *>({project}));
    form->SelectNavItem(6, 0);
    form->SelectNavItem(5, 0);
    EXPECT_EQ(ranking->projects.size(), 1);
    form->ReleaseProject();
}

// Catches a window identifier nobody registers getting no window instead of the placeholder
// (every navigation item has its tool now, so the fallback is asked directly).
TEST_F(MainFormTest, UnbuiltToolShowsPlaceholder)
{
    auto *placeholder = dynamic_cast<TfrmNotAvailable *>(form->Views().View(QStringLiteral("NoSuchTool")));
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(form->Views().View(QStringLiteral("NoSuchTool")), placeholder); // one window per identifier
}

// Catches Back/Forward that record their own moves or lose the forward entries.
TEST_F(MainFormTest, BackAndForwardWalkTheHistory)
{
    form->SelectNavItem(6, 0);
    form->SelectNavItem(5, 0);
    form->SelectNavItem(0, 1);
    ASSERT_EQ(form->History().Entries().size(), 3);
    EXPECT_FALSE(form->Action("acForward")->isEnabled());
    form->GoBack();
    EXPECT_EQ(form->AttachedView(), ranking);
    form->GoBack();
    EXPECT_EQ(form->AttachedView(), checker);
    EXPECT_EQ(form->History().Entries().size(), 3);
    EXPECT_FALSE(form->Action("acBack")->isEnabled());
    EXPECT_TRUE(form->Action("acForward")->isEnabled());
    form->GoForward();
    EXPECT_EQ(form->AttachedView(), ranking);
    form->SelectNavItem(6, 2); // a click drops the forward entry
    EXPECT_EQ(form->History().Entries().size(), 3);
    EXPECT_EQ(form->History().Entries().at(1).caption, "Ranking");
}

// Catches a status bar that ignores the view's progress or keeps it after a section change.
TEST_F(MainFormTest, ProgressPanelFollowsTheView)
{
    form->SetProgressMax(200);
    form->SetProgress(50);
    EXPECT_EQ(form->StatusText(3), "25 %");
    form->SelectNavItem(5, 0);
    EXPECT_EQ(form->Progress(), 0);
    EXPECT_EQ(form->StatusText(3), "");
}

// Catches the caption not naming the program.
TEST_F(MainFormTest, CaptionWithoutProjectIsTheProgramName)
{
    form->UpdateStatus();
    EXPECT_EQ(form->windowTitle(), QCoreApplication::applicationName());
}

// Catches a navigation bar layout that is not kept between runs.
TEST(MainFormLayout, NavigationBarWidthAndVisibilityAreKept)
{
    {
        TfrmMain first;
        first.resize(1000, 700);
        first.show();
        static_cast<QSplitter *>(first.centralWidget())->setSizes({320, 680});
        first.Action("acNavBar")->trigger(); // hides the bar
    }
    TfrmMain second;
    second.show();
    EXPECT_TRUE(second.NavBar()->isHidden());
    EXPECT_FALSE(second.Action("acNavBar")->isChecked());
    EXPECT_EQ(TRegistryIniFile().ReadInteger("Main", "NavBarWidth", 0), 320);
    second.Action("acNavBar")->trigger(); // shows it again at the kept width
    QApplication::processEvents();
    EXPECT_EQ(static_cast<QSplitter *>(second.centralWidget())->sizes().value(0), 320);
}

// Catches a main window that keeps its old language after the data module switched it.
TEST(MainFormLanguage, FollowsTheDataModulesLanguageSwitch)
{
    qv::DM = new qv::TDM(qv::TDataModuleFolders::Default());
    {
        TfrmMain form;
        qv::DM->SetLanguage(3);
        EXPECT_EQ(form.NavBar()->topLevelItem(0)->text(0), "Projets");
        EXPECT_EQ(form.Action("acNewProject")->text(), "Nouveau projet");
        EXPECT_EQ(form.Action("acAbout")->text(), QString("À propos de %1").arg(QCoreApplication::applicationName()));
        qv::DM->SetLanguage(1);
    }
    qv::FreeDataModule();
}

// Catches a program whose main window never hands the crawler its start-up (its engines
// would then outlive the application).
TEST(MainFormComposition, RegistersTheCrawler)
{
    g_Language = 1;
    TfrmMain form;
    EXPECT_TRUE(qvCrawler::IsCrawlerRegistered());
}

// Catches Edit items that were always enabled and an Edit > Delete that never reached a view's
// own delete command.
TEST_F(MainFormTest, EditItemsFollowTheFocusedWidget)
{
    QWidget window;
    auto *edit = new QLineEdit(&window);
    auto *list = new QTreeView(&window);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(edit);
    layout->addWidget(list);
    int deletes = 0;
    auto *remove = new QAction(list);
    remove->setShortcut(QKeySequence(Qt::Key_Delete));
    QObject::connect(remove, &QAction::triggered, [&] { ++deletes; });
    list->addAction(remove);
    window.show();
    QApplication::setActiveWindow(&window);

    edit->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(form->Action(QStringLiteral("acEditCopy"))->isEnabled());
    EXPECT_TRUE(form->Action(QStringLiteral("acEditDelete"))->isEnabled());

    list->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(form->Action(QStringLiteral("acEditCopy"))->isEnabled()) << "a list has nothing to copy";
    EXPECT_TRUE(form->Action(QStringLiteral("acEditSelectAll"))->isEnabled());
    ASSERT_TRUE(form->Action(QStringLiteral("acEditDelete"))->isEnabled());
    form->Action(QStringLiteral("acEditDelete"))->trigger();
    EXPECT_EQ(deletes, 1);

    remove->setEnabled(false);
    edit->setFocus();
    list->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(form->Action(QStringLiteral("acEditDelete"))->isEnabled());
}

// Catches File > Import that let the user pick files first and only then said the converter
// is missing.
TEST_F(MainFormTest, ImportNamesTheMissingConverterBeforeAskingForFiles)
{
    QStringList texts;
    qv::SetInteraction({[&](qv::TAskKind, const QString &, const QString &text) {
                            texts << text;
                            return true;
                        },
                        {}});
    int fileDialogs = 0;
    const auto saved = qv::Hooks().importProjects;
    qv::Hooks().importProjects = [&] {
        ++fileDialogs;
        return QStringList();
    };
    form->Action(QStringLiteral("acImportOld"))->trigger();
    qv::Hooks().importProjects = saved;
    qv::SetInteraction({});
    EXPECT_EQ(fileDialogs, 0);
    // The command is disabled and names the missing library itself, before anything is asked.
    EXPECT_TRUE(texts.isEmpty());
    EXPECT_FALSE(form->Action(QStringLiteral("acImportOld"))->isEnabled());
    EXPECT_TRUE(form->Action(QStringLiteral("acImportOld"))->toolTip().contains(QLatin1String("radIrazare")));
}
