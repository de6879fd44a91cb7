// The keyword tools as the program composes them: the rankings library installs the keyword
// selection dialog behind "Load from Collection" of the project properties and the keyword
// analyzer behind "Load from URL" of the template editor; the keyword manager opens the tools
// on the service accounts of the user's "google.bin".

#include "FakeHttpServer.h"
#include "ModalDriver.h"
#include "ProgramWithLastProject.h"
#include "QStringPrinter.h"
#include "TestEnvironment.h"

#include "app/qvSharedStores.h"
#include "app/qvUtilsFolders.h"
#include "keywords/qvKeywordManager.h"
#include "keywords/qvKeywordTools.h"
#include "model/qvClassesTemplates.h"
#include "projects/qvProjectFormEditor.h"
#include "projects/qvProjectProperties.h"
#include "qvShellHooks.h"
#include "search/qvSelectBox.h"
#include "templates/qvTemplateProperties.h"

#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Catches a button the program leaves without the dialog, a dialog that does not read the
// program's keyword list store, and unticked keywords taken over.
TEST(KeywordToolsInProgram, LoadFromCollectionReplacesTheKeywordsOfTheProperties)
{
    auto program = StartWithLastProject(QStringLiteral("Keys.sit"), "http://127.0.0.1:9/");
    ASSERT_NE(program, nullptr);
    TKeywordsTemplatesStorage *store = qv::SharedStores()->Keywords;
    auto *list = static_cast<TKeywordsTemplateItem *>(store->GetTemplates()->Add());
    list->SetName(QStringLiteral("Shop"));
    list->StringsToKeywordItems({"shoes", "red shoes", "boots"});

    QString keywords;
    qv::test::WhenShown<qv::TfrmProjectProperties>([&keywords](qv::TfrmProjectProperties *dialog) {
        dialog->Editor->memKeywords->setPlainText(QStringLiteral("old"));
        qv::test::WhenShown<qvKeywords::TfrmKeywordsFromBox>([](qvKeywords::TfrmKeywordsFromBox *box) {
            box->lvKeywords->item(1)->setCheckState(Qt::Unchecked);
            box->btnOK->click();
        });
        dialog->Editor->btnAddCollection->click();
        keywords = dialog->Editor->memKeywords->toPlainText();
        dialog->reject();
    });
    TQVProject project;
    qv::Hooks().projectProperties(&project, qv::test::TestHome() + QStringLiteral("/Keys.sit"));
    EXPECT_EQ(keywords, QStringLiteral("shoes\nboots"));
    program.reset();
    qv::SetInteraction({});
}

// Catches "Load from URL" without the analyzer, and the page's keywords meta tag not read.
TEST(KeywordToolsInProgram, LoadFromURLReadsThePagesKeywords)
{
    auto program = StartWithLastProject(QStringLiteral("Keys.sit"), "http://127.0.0.1:9/");
    ASSERT_NE(program, nullptr);
    qv::test::FakeHttpServer site;
    site.server().Get("/", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("<html><head><meta name=\"keywords\" content=\"seo, web design, a\"></head>"
                        "<body>Shop</body></html>",
                        "text/html");
    });
    site.Start();
    TKeywordsTemplateItem list;
    qv::TfrmTemplateEditor editor;
    editor.LoadTemplate(&list, false);
    ASSERT_TRUE(editor.btnFromURL->isEnabled());
    editor.LoadKeywordsFromURL(site.url("/"));
    EXPECT_EQ(editor.KeywordLines(), QStringList({"seo", "web design"}));
    program.reset();
    qv::SetInteraction({});
}

// Catches the program's keyword tools misreading the accounts of an older "google.bin", or
// leaving their passwords under the cipher whose key is built into the program.
TEST(KeywordToolsInProgram, AccountsOfAnOlderFileAreSealedWhenTheToolsClose)
{
    auto program = StartWithLastProject(QStringLiteral("Keys.sit"), "http://127.0.0.1:9/");
    ASSERT_NE(program, nullptr);
    const QString file = GetUserDataFolder() + QStringLiteral("google.bin");
    {
        QFile old(file); // as an older version wrote it: the password is "s3cret=x"
        ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
        old.write("me@example.com=bS1aNBM6var9IXZOiZH4mg==\n");
    }
    auto *list = static_cast<TKeywordsTemplateItem *>(qv::SharedStores()->Keywords->GetTemplates()->Add());
    list->SetName(QStringLiteral("Shop")); // the tools open on a keyword list
    TfrmMain *form = program->MainForm();
    form->ShowSection(3, 0);
    auto *manager = dynamic_cast<qvKeywords::TfrmKeywordManager *>(form->AttachedView());
    ASSERT_NE(manager, nullptr);
    manager->FormShow();
    ASSERT_TRUE(manager->acWebServices->isEnabled());
    QString account, password;
    qv::test::WhenShown<qvKeywords::TfrmKeywordTools>([&](qvKeywords::TfrmKeywordTools *tools) {
        account = tools->cbAccounts->currentText();
        password = tools->AccountList.Password(0);
        tools->reject();
    });
    manager->acWebServices->trigger();
    EXPECT_EQ(account, QStringLiteral("me@example.com"));
    EXPECT_EQ(password, QStringLiteral("s3cret=x"));
    QFile sealed(file);
    ASSERT_TRUE(sealed.open(QIODevice::ReadOnly));
    const QByteArray text = sealed.readAll();
    EXPECT_TRUE(text.startsWith("me@example.com=$qvseal1$")) << text.constData();
    EXPECT_FALSE(text.contains("bS1aNBM6var9IXZOiZH4mg==")) << text.constData();
    program.reset();
    qv::SetInteraction({});
}

} // namespace
