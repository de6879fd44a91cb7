// The keyword manager as the program builds it: the navigation docks it on the program's
// keyword list store, "Create New Project" hands the top address's site to the new project
// wizard, and "Analyse with Site Scanner" reaches the SEO analyzer through its commands.

#include "ModalDriver.h"
#include "ProgramWithLastProject.h"
#include "QStringPrinter.h"
#include "keywords/qvKeywordManager.h"

#include "app/qvBaseForm.h"
#include "app/qvInteraction.h"
#include "app/qvSharedStores.h"
#include "app/qvViewCommands.h"
#include "host/qvShellHost.h"
#include "model/qvClassesCollections.h"
#include "model/qvClassesProject.h"
#include "model/qvClassesTemplates.h"
#include "projects/qvNewProjectWizard.h"
#include "qvShellHooks.h"

#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

class FakeAnalyzerView : public TQVCustomForm, public qv::IAnalyzerCommands {
public:
    void AnalyseURL(const QString &AURL, const QString &AKeyword) override { analysed << AURL + QLatin1Char('|') + AKeyword; }
    QStringList analysed;
};

// Catches the placeholder docked for the keyword manager, a view on another store than the
// program's, the wizard not given the site of the top address (or not showing it), and the
// address left behind.
TEST(KeywordManagerInProgram, DocksOnTheProgramStoreAndStartsProjectsFromTopURLs)
{
    auto program = StartWithLastProject(QStringLiteral("Keys.sit"), QStringLiteral("https://keys.example/"));
    ASSERT_NE(program, nullptr);
    TfrmMain *form = program->MainForm();
    FakeAnalyzerView *analyzer = nullptr;
    form->Views().Register(qv::kViewAnalyzer, [&analyzer] {
        analyzer = TQVCustomForm::Create<FakeAnalyzerView>();
        return analyzer;
    });
    TKeywordsTemplatesStorage *store = qv::SharedStores()->Keywords;
    auto *list = static_cast<TKeywordsTemplateItem *>(store->GetTemplates()->Add());
    list->SetName(QStringLiteral("Shop"));
    list->StringsToKeywordItems({"garden chairs"});
    list->GetKeywordItems()->GetItem(0)->SetTopURLs({"https://rival.example/chairs/oak.html"});

    form->ShowSection(3, 0);
    auto *view = dynamic_cast<qvKeywords::TfrmKeywordManager *>(form->AttachedView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Store(), store);
    view->FormShow();
    ASSERT_EQ(view->cbActiveList->count(), 1);
    QTreeWidgetItem *keyword = view->vtKeywords->topLevelItem(0);
    ASSERT_EQ(keyword->childCount(), 1);
    keyword->child(0)->setSelected(true);
    view->UpdateActions();

    const auto wizard = qv::Hooks().newProjectWizard;
    QStringList addresses;
    qv::Hooks().newProjectWizard = [&addresses](TQVProject *project) {
        addresses << project->GetURL();
        return qv::NewProjectResult{};
    };
    view->acCreateProject->trigger();
    qv::Hooks().newProjectWizard = wizard;
    EXPECT_EQ(addresses, QStringList({"https://rival.example/"}));
    EXPECT_TRUE(form->NewProjectAddress.isEmpty());
    EXPECT_TRUE(qvKeywords::NewProjectSiteURL().isEmpty());

    // The program's own wizard shows that address, ready for Next (Cancel asks: yes).
    qv::SetInteraction({[](qv::TAskKind, const QString &, const QString &) { return true; }, {}});
    QString shown;
    bool nextEnabled = false;
    qv::test::WhenShown<qv::TfrmNewProjectWizard>([&shown, &nextEnabled](qv::TfrmNewProjectWizard *wizard) {
        shown = wizard->edtURL->currentText();
        wizard->UpdateActions();
        nextEnabled = wizard->btnNext->isEnabled();
        wizard->reject();
    });
    view->acCreateProject->trigger();
    EXPECT_EQ(shown, "https://rival.example/");
    EXPECT_TRUE(nextEnabled);
    qv::SetInteraction({[](qv::TAskKind, const QString &, const QString &) { return false; }, {}});

    view->acSiteScanner->trigger();
    ASSERT_NE(analyzer, nullptr);
    EXPECT_EQ(analyzer->analysed, QStringList({"https://rival.example/chairs/oak.html|garden chairs"}));
    program.reset();
    qv::SetInteraction({});
}

} // namespace
