// The meta-tag generator as the program builds it: the navigation's entry docks it with its
// lookup boxes filled from the program's tables, it takes the open project's details over,
// its count reaches the status bar, it inserts into a page, its "Edit HTML" opens the HTML
// editor on a listed page, and closing the project empties it.

#include "data/qvDataModule.h"
#include "editor/qvHTMLEditor.h"
#include "metatags/qvLogInsert.h"
#include "metatags/qvMetaTagGenerator.h"
#include "model/qvClassesProject.h"
#include "ModalDriver.h"
#include "ProgramWithLastProject.h"
#include "QStringPrinter.h"
#include "ServerPages.h"
#include "TestFiles.h"
#include "TypingInBox.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// The generator as the navigation's entry docks it; nullptr when something else is docked.
qvMetaTags::TfrmMetaTagGenerator *DockGenerator(TfrmMain *form)
{
    form->ShowSection(6, 9);
    return dynamic_cast<qvMetaTags::TfrmMetaTagGenerator *>(form->AttachedView());
}

// Catches the placeholder still docked for the generator, empty lookup boxes, an import that
// misses the project's details, a server page's head refused by Insert, and a generator that
// keeps a closed project's tags.
TEST(MetaTagGeneratorInProgram, NavigationDocksTheGeneratorWhichTakesTheProjectOver)
{
    auto program = StartWithLastProject(QStringLiteral("Meta.sit"), "http://127.0.0.1:9/");
    ASSERT_NE(program, nullptr);
    TfrmMain *form = program->MainForm();
    auto *generator = DockGenerator(form);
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

// Catches, in the program as composed, a META that is not the head's own taken by Insert or by
// the HTML editor that "Edit HTML" opens (a noscript's refresh moved into the new block sent
// every visitor to /nojs.html; a template's description read and written back into the
// template), a PHP page without body tag logged as without head, and a title typed in the
// editor on a page without head dropped without a word, emptied on the way back from the
// source, or lost by a close whose save failed; and a theme header's title code emptied by a
// visit of the Metatags page, or its conditional "noindex" moved out of its condition by
// Insert without a word.
TEST(MetaTagGeneratorInProgram, InsertAndEditHTMLTouchOnlyTheHeadsOwnMeta)
{
    auto program = StartWithLastProject(QStringLiteral("MetaHead.sit"), "http://127.0.0.1:9/");
    ASSERT_NE(program, nullptr);
    auto *generator = DockGenerator(program->MainForm());
    ASSERT_NE(generator, nullptr);

    const QByteArray php = "<?php if ($a > 1) { echo \"x\"; } ?>\n<html><head>\n"
                           "<noscript><meta http-equiv=\"refresh\" content=\"0; url=/nojs.html\"></noscript>\n</head>\n"
                           "<p>Hi</p><template><meta name=\"description\" content=\"Card\"></template>\n</html>\n";
    const auto phpWith = [&php](const QByteArray &added) {
        return QByteArray(php).replace("<head>", "<head>" + added);
    };
    const QByteArray fragment = "<p>Hello</p>\n";
    const QString page = qv::test::WriteTestFile(QStringLiteral("index.php"), php);
    const QString part = qv::test::WriteTestFile(QStringLiteral("part.html"), fragment);
    generator->AddFiles({page, part});
    ASSERT_EQ(generator->lvInsertList->topLevelItemCount(), 2);

    const auto editRow = [&](int row, const std::function<void(qv::TfrmHTMLEditor *)> &use) {
        generator->lvInsertList->setCurrentItem(generator->lvInsertList->topLevelItem(row));
        bool shown = false;
        qv::test::WhenShown<qv::TfrmHTMLEditor>([&](qv::TfrmHTMLEditor *editor) {
            shown = true;
            use(editor);
        });
        generator->Action(QStringLiteral("acEditHTML"))->trigger();
        EXPECT_TRUE(shown);
    };
    const auto answerMessage = [](QMessageBox::StandardButton button, QString *text) {
        qv::test::WhenShown<QMessageBox>([button, text](QMessageBox *box) {
            *text = box->text();
            box->button(button)->click();
        });
    };

    QString description = "<unread>";
    int refreshDelay = -1;
    editRow(0, [&](qv::TfrmHTMLEditor *editor) {
        description = editor->memDescription->toPlainText();
        refreshDelay = editor->seRefreshDelay->value();
        QTest::keyClicks(editor->edtTitle, "Shop");
        editor->memDescription->setPlainText("New");
        editor->Action(QStringLiteral("acSaveUpload"))->trigger();
        editor->close();
    });
    EXPECT_EQ(description, "");
    EXPECT_EQ(refreshDelay, 0);
    EXPECT_EQ(qv::test::ReadBytes(page), phpWith("\n<title>Shop</title>\n<meta name=\"Description\" content=\"New\" />"));

    QString told, toldOnClose, kept, closing;
    bool stayedOpen = false;
    editRow(1, [&](qv::TfrmHTMLEditor *editor) {
        QTest::keyClicks(editor->edtTitle, "Part");
        answerMessage(QMessageBox::Ok, &told);
        editor->PageControl->setCurrentIndex(0);
        editor->PageControl->setCurrentIndex(1);
        kept = editor->edtTitle->text();
        // Yes to saving on close, then OK to the message of the save that failed.
        qv::test::WhenShown<QMessageBox>([&](QMessageBox *box) {
            answerMessage(QMessageBox::Ok, &toldOnClose);
            box->button(QMessageBox::Yes)->click();
        });
        editor->close();
        stayedOpen = editor->isVisible();
        answerMessage(QMessageBox::No, &closing);
        editor->close();
    });
    EXPECT_TRUE(told.contains("Head section not found")) << told.toStdString();
    EXPECT_EQ(kept, "Part") << "the title typed stays on the Metatags page";
    EXPECT_TRUE(toldOnClose.contains("Head section not found")) << toldOnClose.toStdString();
    EXPECT_TRUE(stayedOpen) << "a close whose save failed keeps the window";
    EXPECT_FALSE(closing.isEmpty()) << "the title typed is still an unsaved change";
    EXPECT_EQ(qv::test::ReadBytes(part), fragment);

    // A theme's header: a visit of the Metatags page and a typed description leave the
    // title's code as it is.
    const qv::test::TServerPage &wordPress = qv::test::kServerPages[0];
    const QByteArray themeHeader(wordPress.page);
    const QString header = qv::test::WriteTestFile(QStringLiteral("header.php"), themeHeader);
    generator->AddFiles({header});
    editRow(2, [&](qv::TfrmHTMLEditor *editor) {
        editor->PageControl->setCurrentIndex(0);
        editor->PageControl->setCurrentIndex(1);
        QTest::keyClicks(editor->memDescription, "Theme");
        editor->Action(QStringLiteral("acSaveUpload"))->trigger();
        editor->close();
    });
    const QByteArray titleLine = "<title><?php wp_title( '|', true, 'right' ); ?></title>\n";
    EXPECT_EQ(qv::test::ReadBytes(header),
              QByteArray(themeHeader).replace(titleLine, titleLine + "<meta name=\"Description\" content=\"Theme\" />\n"));

    ASSERT_TRUE(qv::test::WriteBytes(page, php));
    ASSERT_TRUE(qv::test::WriteBytes(header, themeHeader));
    // A template whose author META stands in its condition: it stays, and no second one is
    // written beside it, however often Insert runs.
    const QByteArray condition = "{% if draft %}\n<meta name=\"author\" content=\"Draft\">\n{% endif %}\n";
    const QByteArray jinja = "<html>\n<head>\n" + condition + "</head>\n<body>x</body>\n</html>\n";
    const QString base = qv::test::WriteTestFile(QStringLiteral("base.html"), jinja);
    generator->AddFiles({base});
    QTest::keyClicks(generator->edAuthor, "A");
    QString log;
    qv::test::WhenShown<qvMetaTags::TfrmInsertLog>([&log](qvMetaTags::TfrmInsertLog *dialog) {
        log = dialog->Memo->toPlainText();
        dialog->accept();
    });
    generator->InsertIntoList();
    EXPECT_EQ(log, page + QStringLiteral(": Successfully inserted.\n") + part + QStringLiteral(": Head section not found.\n")
                       + header + QStringLiteral(": Successfully inserted.\n") + header
                       + QStringLiteral(": A META tag that the page's server writes was kept where it stands: ") + wordPress.kept
                       + u'\n' + base + QStringLiteral(": Successfully inserted.\n") + base
                       + QStringLiteral(": A META tag that the page's server writes was kept where it stands: "
                                        "<meta name=\"author\" content=\"Draft\">\n")
                       + base + QStringLiteral(": Not written, as the page's server writes a META tag of this name: "
                                               "<meta name=\"author\" content=\"A\" />"));
    const QByteArray once = qv::test::ReadBytes(base);
    EXPECT_EQ(once, QByteArray(jinja).replace("<head>\n", "<head>\n<meta http-equiv=\"expires\" content=\"never\" />\n"));
    qv::test::WhenShown<qvMetaTags::TfrmInsertLog>([](qvMetaTags::TfrmInsertLog *dialog) { dialog->accept(); });
    generator->InsertIntoList();
    EXPECT_EQ(qv::test::ReadBytes(base), once);
    EXPECT_EQ(qv::test::ReadBytes(page), phpWith("\n<meta name=\"author\" content=\"A\" />\n"
                                                "<meta http-equiv=\"expires\" content=\"never\" />"));
    const QByteArray conditional = "<?php if ( $paged >= 2 ) { ?><meta name=\"robots\" content=\"noindex\"><?php } ?>\n";
    EXPECT_TRUE(qv::test::ReadBytes(header).contains(titleLine + conditional)) << qv::test::ReadBytes(header).toStdString();
    program.reset();
    qv::SetInteraction({});
}

// Catches, in the program as composed, code typed into the HTML editor's title written as code,
// and a typed "\u2013" written as a byte that the real character set of a theme header reads
// otherwise, by the editor and by Insert: the ASCII header declares its character set only
// through PHP, so what ASCII cannot hold goes in as references.
TEST(MetaTagGeneratorInProgram, TypedTextGoesInAsTextTheHeaderCanHold)
{
    auto program = StartWithLastProject(QStringLiteral("MetaTyped.sit"), "http://127.0.0.1:9/");
    ASSERT_NE(program, nullptr);
    auto *generator = DockGenerator(program->MainForm());
    ASSERT_NE(generator, nullptr);
    const QString header = qv::test::WriteTestFile(QStringLiteral("header.php"), qv::test::kServerPages[0].page);
    generator->AddFiles({header});
    generator->lvInsertList->setCurrentItem(generator->lvInsertList->topLevelItem(0));
    bool shown = false;
    qv::test::WhenShown<qv::TfrmHTMLEditor>([&](qv::TfrmHTMLEditor *editor) {
        shown = true;
        editor->edtTitle->setFocus();
        QTest::keyClick(editor->edtTitle, Qt::Key_A, Qt::ControlModifier);
        qv::test::TypeCharacters(editor->edtTitle, QStringLiteral("Caf\u00E9 \u2013 <?php x ?>"));
        editor->Action(QStringLiteral("acSaveUpload"))->trigger();
        editor->close();
    });
    generator->Action(QStringLiteral("acEditHTML"))->trigger();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(qv::test::ReadBytes(header).contains("<title>Caf&#233; &#8211; &lt;?php x ?&gt;</title>\n"))
        << qv::test::ReadBytes(header).toStdString();

    generator->edDescription->setFocus();
    qv::test::TypeCharacters(generator->edDescription, QStringLiteral("Caf\u00E9 \u2013 Shop"));
    qv::test::WhenShown<qvMetaTags::TfrmInsertLog>([](qvMetaTags::TfrmInsertLog *dialog) { dialog->accept(); });
    generator->InsertIntoList();
    const QByteArray saved = qv::test::ReadBytes(header);
    EXPECT_TRUE(saved.contains("<meta name=\"description\" content=\"Caf&#233; &#8211; Shop\" />")) << saved.toStdString();
    EXPECT_TRUE(std::all_of(saved.cbegin(), saved.cend(), [](char b) { return uchar(b) < 0x80; })) << "ASCII stays ASCII";
    program.reset();
    qv::SetInteraction({});
}

} // namespace
