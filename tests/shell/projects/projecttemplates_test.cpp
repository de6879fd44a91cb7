// Template commands of the project properties dialog and the new project wizard, on shared
// stores in a temporary folder: save a page as a template named after the host, load it into
// an empty project, the questions each window asks, and "New Template..." under the lock.

#include "app/qvInteraction.h"
#include "app/qvSharedStores.h"
#include "app/qvUtilsFolders.h"
#include "ModalDriver.h"
#include "model/qvClassesProject.h"
#include "model/qvClassesTemplates.h"
#include "projects/qvNewProjectWizard.h"
#include "projects/qvProjectFormEditor.h"
#include "projects/qvProjectProperties.h"
#include "projects/qvProjectTemplates.h"
#include "QStringPrinter.h"
#include "templates/qvSelectTemplate.h"
#include "templates/qvTemplateProperties.h"
#include "web/ThisAndThatURL.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qv;
using qv::test::WhenShown;

namespace {

// Each test gets a folder, shared stores and a question handler of its own. The handler records
// each text in questions and replies with answer, so a test can check both what was asked and what
// a yes or no leads to.
class ProjectTemplatesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder is set before the stores are created, because the tests look for the store
        // files in it. The slash at the end is needed, as file names are appended directly.
        AppDataFolder = DataFolder = dir.path() + QLatin1Char('/');
        CreateSharedStores();
        TInteraction interaction;
        // The lambda reads answer at the moment of the question, so a test can change the reply
        // between two commands without installing a new handler.
        interaction.Ask = [this](TAskKind, const QString &, const QString &text) {
            questions << text;
            return answer;
        };
        SetInteraction(interaction);
    }
    void TearDown() override
    {
        // The installed handler captures the fixture, so it has to be replaced before the fixture
        // is destroyed.
        SetInteraction({});
        FreeSharedStores();
    }
    // The lookup boxes read the data module, which tests do not create.
    static void AddLanguages(TProjectFormEditor *editor)
    {
        editor->cbLanguage->addItem(QStringLiteral("English"), 38);
        // QComboBox selects the first item added to an empty box. Going back to -1 leaves the
        // language unchosen, so a test has to pick it or load it from a template.
        editor->cbLanguage->setCurrentIndex(-1);
    }
    // QTemporaryDir deletes the folder in its destructor. As a member it outlives TearDown, so the
    // stores are freed while their folder still exists.
    QTemporaryDir dir;
    QStringList questions;
    bool answer = true;
};

// Both texts are compared in full with the recorded questions, so a changed wording in the program
// has to be changed here too.
const char *kNotFilled = "The form is not filled in. Do you want to save it anyway?";
const char *kOverwrite = "This will overwrite the actual values. Continue?";

} // namespace

// Catches a template not named after the host, a page value left out, the store not written,
// and the address or the questions of the properties dialog going astray.
TEST_F(ProjectTemplatesTest, PropertiesSaveWebsiteAsTemplateAndLoadItIntoAnEmptyProject)
{
    const QString url = QStringLiteral("http://www.shop.test/start.html");
    TQVProject project;
    project.SetURL(url);
    project.SetTitle(QStringLiteral("Shop"));
    {
        // This scope closes the first dialog before the stored file is read back and a second
        // dialog loads from it.
        TfrmProjectProperties dialog(&project, QStringLiteral("/docs/shop.sit"), nullptr);
        AddLanguages(dialog.Editor);
        dialog.FillControls();
        EXPECT_NE(dialog.PageControl->indexOf(dialog.Templates->SubmissionPage), -1);
        // The template buttons follow the current page: they are off on the advanced page, which
        // has no template kind to act on here, and on again on the website page.
        dialog.PageControl->setCurrentWidget(dialog.Editor->AdvancedPage);
        EXPECT_FALSE(dialog.TemplateButtons->isEnabled());
        dialog.PageControl->setCurrentWidget(dialog.Editor->WebsitePage);
        EXPECT_TRUE(dialog.TemplateButtons->isEnabled());
        dialog.Editor->cbLanguage->setCurrentIndex(0);
        // The reaction has to be registered before the command runs, because SaveAsTemplate opens
        // the chooser itself and returns only when it has been answered.
        WhenShown<TfrmSelectTemplate>([&](TfrmSelectTemplate *chooser) {
            EXPECT_EQ(chooser->cbTemplate->currentText(), ExtractHost(url));
            chooser->btnOK->click();
        });
        ASSERT_TRUE(dialog.Templates->SaveAsTemplate(TTemplateKind::Website));
    }
    EXPECT_EQ(questions, QStringList{kNotFilled}) << "the description is empty";
    // A second storage object reads the file from disk. Looking into the shared store would only
    // prove that the template is in memory.
    TWebsiteTemplatesStorage reread;
    reread.SetFileName(AppDataFolder + QStringLiteral("Websites.template"));
    reread.LoadFromFile();
    ASSERT_EQ(reread.GetTemplates()->Count(), 1);
    auto *saved = static_cast<TWebsiteTemplateItem *>(reread.GetTemplates()->GetItem(0));
    EXPECT_EQ(saved->GetName(), ExtractHost(url));
    EXPECT_EQ(saved->Title, QStringLiteral("Shop"));
    EXPECT_EQ(saved->URL, url);
    EXPECT_EQ(saved->Language, 38);
    // A lock left behind after saving would block the next command on this store.
    EXPECT_FALSE(SharedTemplateStore(TTemplateKind::Website)->IsLocked());

    questions.clear();
    TQVProject empty;
    TfrmProjectProperties dialog(&empty, QStringLiteral("/docs/new.sit"), nullptr);
    AddLanguages(dialog.Editor);
    dialog.FillControls();
    // This time an entry is picked explicitly, as loading takes an existing template, whereas
    // saving above relied on the proposed name.
    WhenShown<TfrmSelectTemplate>([](TfrmSelectTemplate *chooser) {
        chooser->cbTemplate->setCurrentIndex(0);
        chooser->btnOK->click();
    });
    ASSERT_TRUE(dialog.Templates->LoadFromTemplate(TTemplateKind::Website));
    EXPECT_TRUE(questions.isEmpty()) << "nothing to overwrite";
    EXPECT_EQ(dialog.Editor->edtTitle->text(), QStringLiteral("Shop"));
    EXPECT_EQ(dialog.Editor->edtURL->text(), url);
    EXPECT_EQ(dialog.Editor->cbLanguage->currentData().toInt(), 38);

    // The form now holds values from the first load, so a second load has to ask. With "no" the
    // command returns false and the title typed by the user must survive.
    answer = false;
    dialog.Editor->edtTitle->setText(QStringLiteral("Mine"));
    WhenShown<TfrmSelectTemplate>([](TfrmSelectTemplate *chooser) {
        chooser->cbTemplate->setCurrentIndex(0);
        chooser->btnOK->click();
    });
    EXPECT_FALSE(dialog.Templates->LoadFromTemplate(TTemplateKind::Website));
    EXPECT_EQ(questions, QStringList{kOverwrite});
    EXPECT_EQ(dialog.Editor->edtTitle->text(), QStringLiteral("Mine"));
}

// Catches the unverified access question skipped, and the wizard's e-mail question ignored
// or its keyword template missing the primary keyword or the no-break spaces of a keyword.
TEST_F(ProjectTemplatesTest, EachWindowAsksItsOwnQuestions)
{
    TQVProject project;
    {
        TfrmProjectProperties dialog(&project, QStringLiteral("/docs/site.sit"), nullptr);
        dialog.FillControls();
        dialog.Editor->cbLocationType->setCurrentIndex(1);
        dialog.Editor->edtHost->setText(QStringLiteral("ftp.site.test"));
        // No chooser reaction is registered here: a "no" to the first question must end the
        // command before that window opens.
        answer = false;
        questions.clear();
        EXPECT_FALSE(dialog.Templates->SaveAsTemplate(TTemplateKind::Access));
        EXPECT_EQ(questions, QStringList{kNotFilled});
        answer = true;
        questions.clear();
        // With "yes" to both questions the chooser does open. Rejecting it is what makes the
        // command return false this time, so the two recorded questions show that neither was
        // skipped.
        WhenShown<TfrmSelectTemplate>([](TfrmSelectTemplate *chooser) { chooser->reject(); });
        EXPECT_FALSE(dialog.Templates->SaveAsTemplate(TTemplateKind::Access));
        EXPECT_EQ(questions.size(), 2);
        EXPECT_EQ(questions.value(1), QStringLiteral("The access data are not verified. Do you want to save it anyway?"));
    }

    TfrmNewProjectWizard wizard(&project);
    wizard.edtURL->setEditText(QStringLiteral("http://blog.test/"));
    TProjectTemplateCommands *t = wizard.Templates;
    t->edtEmail->setText(QStringLiteral("webmaster-at-blog"));
    answer = true;
    questions.clear();
    // The fill check says yes, the e-mail question no.
    TInteraction interaction;
    // This handler replaces the one of the fixture and decides by the text, because one run of the
    // command needs two different replies: yes to the fill check and no to the e-mail question.
    interaction.Ask = [this](TAskKind, const QString &, const QString &text) {
        questions << text;
        return !text.contains(QLatin1String("E-mail"));
    };
    SetInteraction(interaction);
    EXPECT_FALSE(t->SaveAsTemplate(TTemplateKind::Submission));
    ASSERT_EQ(questions.size(), 2);
    EXPECT_EQ(questions[1], QStringLiteral("The entered E-mail \"webmaster-at-blog\" is invalid. Are you sure you want to use it?"));
    // The refusal must leave nothing behind, not even an entry in memory.
    EXPECT_EQ(SharedTemplateStore(TTemplateKind::Submission)->GetTemplates()->Count(), 0);

    wizard.Editor->memKeywords->setPlainText(QStringLiteral("seo\nlinks"));
    // The primary keyword is missing from the memo, so it can reach the template only through this
    // box. Its trailing U+00A0 counts as whitespace for QString::trimmed, so a plain trim on the
    // way would lose it.
    wizard.Editor->cbPrimaryKeyword->setEditText(QStringLiteral("ranking\u00A0"));
    WhenShown<TfrmSelectTemplate>([](TfrmSelectTemplate *chooser) {
        EXPECT_EQ(chooser->cbTemplate->currentText(), QStringLiteral("blog.test"));
        chooser->btnOK->click();
    });
    ASSERT_TRUE(t->SaveAsTemplate(TTemplateKind::Keywords));
    auto *keywords = static_cast<TKeywordsTemplateItem *>(SharedTemplateStore(TTemplateKind::Keywords)->GetTemplates()->GetItem(0));
    // The primary keyword is expected after the lines of the memo, with its no-break space intact.
    EXPECT_EQ(keywords->GetKeywords(),
              QStringList({"seo", "links", QStringLiteral("ranking\u00A0")}));
}

// Catches fields left read only after "Load from Template", under the note that they show their
// texts cut, although they then held the template's short texts whole: loaded values refill
// each field's state as filling the dialog does.
TEST_F(ProjectTemplatesTest, LoadedTemplateValuesDecideWhetherAFieldIsShownCut)
{
    // The source project has short texts only, so the templates made from it hold values that fit
    // their fields whole.
    TQVProject source;
    source.SetURL(QStringLiteral("http://www.shop.test/"));
    source.SetTitle(QStringLiteral("Shop"));
    source.SetDescriptionShort(QStringLiteral("A shop."));
    source.SetKeywords({QStringLiteral("boots"), QStringLiteral("shoes")});
    const TTemplateKind kinds[] = {TTemplateKind::Website, TTemplateKind::Keywords};
    {
        TfrmProjectProperties dialog(&source, QStringLiteral("/docs/shop.sit"), nullptr);
        AddLanguages(dialog.Editor);
        dialog.FillControls();
        dialog.Editor->cbLanguage->setCurrentIndex(0);
        for (TTemplateKind kind : kinds) {
            // OK is clicked without touching the name, so each template is saved under the name
            // that the chooser proposes.
            WhenShown<TfrmSelectTemplate>([](TfrmSelectTemplate *chooser) { chooser->btnOK->click(); });
            ASSERT_TRUE(dialog.Templates->SaveAsTemplate(kind));
        }
    }

    TQVProject project;
    project.SetTitle(QString(40000, u't'));
    // One character over kShownMemoChars is the smallest text that exceeds this limit.
    project.SetKeywords({QString(kShownMemoChars + 1, u'k')});
    TfrmProjectProperties dialog(&project, QStringLiteral("/docs/long.sit"), nullptr);
    AddLanguages(dialog.Editor);
    dialog.FillControls();
    // QWidget::isVisible is false for children of a window that was not shown. Without this call
    // the search for the note below could not find any label.
    dialog.show();
    // The label is recognised by the start of its text. Visibility is tested as well, since a
    // hidden label remains a child of the page and would still be found.
    const auto saysShownCut = [](const QWidget *page) {
        for (const QLabel *label : page->findChildren<QLabel *>())
            if (label->isVisible() && label->text().startsWith(QLatin1String("A text ending in")))
                return true;
        return false;
    };
    TProjectFormEditor &editor = *dialog.Editor;
    // Both fields have to start out read only; otherwise the later checks that they are editable
    // would prove nothing about loading.
    ASSERT_TRUE(editor.edtTitle->isReadOnly() && editor.memKeywords->isReadOnly());
    for (TTemplateKind kind : kinds) {
        // The long texts count as values to overwrite. The fixture's answer is still true here, so
        // an overwrite question does not stop the load.
        WhenShown<TfrmSelectTemplate>([](TfrmSelectTemplate *chooser) {
            chooser->cbTemplate->setCurrentIndex(0);
            chooser->btnOK->click();
        });
        ASSERT_TRUE(dialog.Templates->LoadFromTemplate(kind));
    }
    EXPECT_EQ(editor.edtTitle->text(), QStringLiteral("Shop"));
    EXPECT_FALSE(editor.edtTitle->isReadOnly());
    EXPECT_FALSE(saysShownCut(editor.WebsitePage));
    EXPECT_EQ(editor.memKeywords->toPlainText(), QStringLiteral("boots\nshoes"));
    EXPECT_FALSE(editor.memKeywords->isReadOnly());
    EXPECT_TRUE(editor.btnAddKeywords->isEnabled());
    EXPECT_FALSE(saysShownCut(editor.KeywordsPage));
    // Collect has to return what the fields now show. Title and keywords must come from the
    // templates, not from the long texts the project still holds.
    const TProjectForm form = editor.Collect();
    EXPECT_EQ(form.Title, QStringLiteral("Shop"));
    EXPECT_EQ(form.Keywords, QStringList({QStringLiteral("boots"), QStringLiteral("shoes")}));
}

// Catches "New Template..." that forgets to select or save the new template, keeps a cancelled
// one, writes while another holder has the store, or leaves the store locked.
TEST_F(ProjectTemplatesTest, NewReportTemplateUnderTheStoreLock)
{
    TQVProject project;
    TfrmProjectProperties dialog(&project, QStringLiteral("/docs/site.sit"), nullptr);
    dialog.FillControls();
    // The pointer to the shared store is kept for the whole test, so its count and lock can be
    // checked after each attempt.
    TBaseTemplatesStorage *store = SharedTemplateStore(TTemplateKind::Report);
    const QString file = AppDataFolder + QStringLiteral("Reports.template");

    WhenShown<TfrmTemplateEditor>([](TfrmTemplateEditor *editor) { editor->reject(); });
    EXPECT_FALSE(dialog.Templates->NewTemplate(TTemplateKind::Report));
    EXPECT_EQ(store->GetTemplates()->Count(), 0) << "a cancelled template is freed";

    {
        // A second storage on the same file plays the other holder. Its lock is not released
        // explicitly; the successful attempt after this scope relies on it ending together with
        // the object.
        TReportTemplatesStorage other;
        other.SetFileName(file);
        other.Lock();
        // No editor reaction is registered, as the command has to give up on the lock before it
        // opens a window. The list holds exactly one text, which also shows that the cancelled
        // attempt before asked nothing.
        EXPECT_FALSE(dialog.Templates->NewTemplate(TTemplateKind::Report));
        EXPECT_EQ(questions, QStringList{"These templates are being accessed by an other process. Please try this "
                                         "operation again later."});
        // The file is still absent, so neither the cancelled nor the blocked attempt has written
        // it.
        EXPECT_FALSE(QFile::exists(file));
        EXPECT_EQ(store->GetTemplates()->Count(), 0);
    }

    WhenShown<TfrmTemplateEditor>([](TfrmTemplateEditor *editor) {
        editor->edtReportName->setText(QStringLiteral("Monthly"));
        editor->btnOK->click();
    });
    ASSERT_TRUE(dialog.Templates->NewTemplate(TTemplateKind::Report));
    // The new template has to be selected at once in the box of the dialog, not merely added to
    // its list.
    EXPECT_EQ(dialog.Editor->cbReportTemplates->currentText(), QStringLiteral("Monthly"));
    EXPECT_EQ(dialog.Editor->cbReportTemplates->count(), 2) << "the empty entry and the new template";
    EXPECT_FALSE(store->IsLocked());
    // Reading the file into a fresh storage shows that the template was saved by the command
    // itself, without the dialog being confirmed.
    TReportTemplatesStorage reread;
    reread.SetFileName(file);
    reread.LoadFromFile();
    ASSERT_EQ(reread.GetTemplates()->Count(), 1);
    EXPECT_EQ(reread.GetTemplates()->GetItem(0)->GetName(), QStringLiteral("Monthly"));
}
