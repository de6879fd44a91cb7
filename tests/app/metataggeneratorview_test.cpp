// The meta-tag generator as the program builds it: the navigation's entry docks it with its
// lookup boxes filled from the program's tables, it takes the open project's details over,
// its count reaches the status bar, it inserts into a page, and closing the project empties it.

#include "data/qvDataModule.h"
#include "metatags/qvLogInsert.h"
#include "metatags/qvMetaTagGenerator.h"
#include "model/qvClassesProject.h"
#include "ModalDriver.h"
#include "ProgramWithLastProject.h"
#include "QStringPrinter.h"
#include "TestFiles.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Catches the placeholder still docked for the generator, empty lookup boxes, an import that
// misses the project's details, a server page's head refused by Insert, and a generator that
// keeps a closed project's tags.
TEST(MetaTagGeneratorInProgram, NavigationDocksTheGeneratorWhichTakesTheProjectOver)
{
    auto program = StartWithLastProject(QStringLiteral("Meta.sit"), "http://127.0.0.1:9/");
    ASSERT_NE(program, nullptr);
    TfrmMain *form = program->MainForm();
    form->ShowSection(6, 9);
    auto *generator = dynamic_cast<qvMetaTags::TfrmMetaTagGenerator *>(form->AttachedView());
    ASSERT_NE(generator, nullptr);
    EXPECT_EQ(generator->windowTitle(), "Meta Tag Generator");
    EXPECT_EQ(form->StatusText(1), "Metatags: 0");

    TQVProject *project = CurrentProject();
    ASSERT_NE(project, nullptr);
    const int german = qv::DM->LangAbbrToID("de");
    ASSERT_GT(german, 0);
    project->SetCompany("Acme");
    project->SetKeywords({"seo tools", "\"web\""});
    project->SetDescriptionShort("Shop");
    project->SetLanguage(german);
    generator->ImportFromProject();
    EXPECT_EQ(generator->MetaProject->GetContent(), "<meta name=\"author\" content=\"Acme\" />\r\n"
                                                    "<meta http-equiv=\"expires\" content=\"never\" />\r\n"
                                                    "<meta name=\"publisher\" content=\"Acme\" />\r\n"
                                                    "<meta name=\"copyright\" content=\"Acme\" />\r\n"
                                                    "<meta name=\"keywords\" content=\"seo tools,web\" />\r\n"
                                                    "<meta name=\"description\" content=\"Shop\" />\r\n");
    EXPECT_EQ(generator->cbLanguage->currentData().toInt(), german);
    EXPECT_EQ(form->StatusText(1), "Metatags: 6");

    // The user picking the language gives its tag.
    generator->cbLanguage->setFocus();
    emit generator->cbLanguage->activated(generator->cbLanguage->currentIndex());
    EXPECT_TRUE(generator->MetaProject->GetContent().endsWith(
        "<meta http-equiv=\"content-language\" content=\"de\" />\r\n"));

    // Insert puts the tags into the head of a server page, behind its directive.
    const QByteArray aspx = "<%@ Page Language=\"C#\" %>\n<html><head>\n</head><body>x</body></html>\n";
    const QString file = qv::test::WriteTestFile(QStringLiteral("default.aspx"), aspx);
    generator->AddFiles({file});
    QString log;
    qv::test::WhenShown<qvMetaTags::TfrmInsertLog>([&log](qvMetaTags::TfrmInsertLog *dialog) {
        log = dialog->Memo->toPlainText();
        dialog->accept();
    });
    generator->InsertIntoList();
    EXPECT_EQ(log, file + QStringLiteral(": Successfully inserted."));
    EXPECT_TRUE(qv::test::ReadBytes(file).startsWith(
        "<%@ Page Language=\"C#\" %>\n<html><head>\n<meta name=\"author\" content=\"Acme\" />\n"));

    form->CloseProject();
    EXPECT_EQ(generator->MetaProject->Count(), 0);
    program.reset();
    qv::SetInteraction({});
}

} // namespace
