// The keyword tools as the program composes them: the rankings library installs the keyword
// selection dialog behind "Load from Collection" of the project properties and the keyword
// analyzer behind "Load from URL" of the template editor.

#include "FakeHttpServer.h"
#include "ModalDriver.h"
#include "ProgramWithLastProject.h"
#include "QStringPrinter.h"
#include "TestEnvironment.h"

#include "app/qvSharedStores.h"
#include "model/qvClassesTemplates.h"
#include "projects/qvProjectFormEditor.h"
#include "projects/qvProjectProperties.h"
#include "qvShellHooks.h"
#include "search/qvSelectBox.h"
#include "templates/qvTemplateProperties.h"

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

} // namespace
