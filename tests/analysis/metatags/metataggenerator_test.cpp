// The meta-tag generator window, headless: fields to tags and back, the questions it asks,
// the insert list and the insert log.

#include "metatags/qvLogInsert.h"
#include "metatags/qvMetaTagGenerator.h"

#include "EncodedPages.h"
#include "ModalDriver.h"
#include "QStringPrinter.h"
#include "TestFiles.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>

using namespace qvMetaTags;

namespace {

std::unique_ptr<TfrmMetaTagGenerator> NewWindow()
{
    std::unique_ptr<TfrmMetaTagGenerator> window(TQVCustomForm::Create<TfrmMetaTagGenerator>());
    window->show();
    return window;
}

// Answers the next message box with `button` and keeps its text.
void AnswerNextMessage(QMessageBox::StandardButton button, QString *text = nullptr)
{
    qv::test::WhenShown<QMessageBox>([button, text](QMessageBox *box) {
        if (text)
            *text = box->text();
        box->button(button)->click();
    });
}

// Inserts the author "A" into the files of the insert list; gives the log shown.
QString InsertAuthorAndReadTheLog(TfrmMetaTagGenerator &window)
{
    QTest::keyClicks(window.edAuthor, "A");
    QString log;
    qv::test::WhenShown<TfrmInsertLog>([&log](TfrmInsertLog *dialog) {
        log = dialog->Memo->toPlainText();
        dialog->accept();
    });
    window.InsertIntoList();
    return log;
}

// Catches a first edit that yields more or fewer tags than author and its expiry, and expiry
// buttons that do not write their value.
TEST(MetaTagGenerator, FirstLetterGivesTheTagAndItsExpiry)
{
    auto window = NewWindow();
    QTest::keyClicks(window->edAuthor, "A");
    EXPECT_EQ(window->MetaProject->GetContent(),
              "<meta name=\"author\" content=\"A\" />\r\n<meta http-equiv=\"expires\" content=\"never\" />\r\n");
    EXPECT_TRUE(window->FileChanged());
    EXPECT_EQ(window->StatusText(), "Metatags: 2");

    window->rbImmedietaly->click();
    EXPECT_EQ(window->MetaProject->GetTag(1)->StoredContent(), "0");
    window->edDate->setDate(QDate(2030, 5, 17));
    window->rbDate->click();
    EXPECT_TRUE(window->edDate->isEnabled());
    EXPECT_EQ(ShortDateFromText(window->MetaProject->GetTag(1)->StoredContent()), QDate(2030, 5, 17));
}

// Catches an opened file whose expiry date is not shown, fields left empty, and an opened
// project counted as changed.
TEST(MetaTagGenerator, OpeningAFileFillsTheFields)
{
    const QString file = qv::test::WriteTestFile(
        "dated.mtg", "<meta name=\"author\" content=\"Ann\" />\r\n<meta name=\"robots\" content=\"noindex,follow\" />\r\n"
                     "<meta http-equiv=\"expires\" content=\"Sun, 06 Nov 1994 08:49:37 GMT\" />\r\n");
    auto window = NewWindow();
    window->OpenFile(file);
    EXPECT_TRUE(window->rbDate->isChecked());
    EXPECT_EQ(window->edDate->date(), QDate(1994, 11, 6));
    EXPECT_EQ(window->edAuthor->text(), "Ann");
    EXPECT_EQ(window->cbIndexing->currentText(), "NOINDEX,FOLLOW");
    EXPECT_EQ(window->PageControl->currentIndex(), 1);
    EXPECT_FALSE(window->FileChanged());
    EXPECT_EQ(window->MetaProject->CurrentFileName(), file);
}

// Catches an unchecked row that is still generated or saved, a missing encode question, and
// unsaved changes dropped without asking.
TEST(MetaTagGenerator, GenerateFollowsTheCheckMarksAndTheEncodeAnswer)
{
    const QString file = qv::test::WriteTestFile(
        "checked.mtg", "<meta name=\"author\" content=\"Ann\" />\r\n<meta name=\"keywords\" content=\"a&b\" />\r\n");
    auto window = NewWindow();
    window->OpenFile(file);
    window->GenerateList->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    window->Generate();
    // The window always has an expiry: opening a file without one gives it "never".
    EXPECT_EQ(window->ResultMemo->toPlainText(),
              "<meta name=\"keywords\" content=\"a&b\" />\n<meta http-equiv=\"expires\" content=\"never\" />\n");
    window->SetFileChanged(true);
    ASSERT_TRUE(window->SaveMetaToFile());
    EXPECT_EQ(qv::test::ReadBytes(file),
              "<meta name=\"keywords\" content=\"a&b\" />\r\n<meta http-equiv=\"expires\" content=\"never\" />\r\n");

    window->edDescription->setPlainText("Grüße");
    QString asked;
    AnswerNextMessage(QMessageBox::Yes, &asked);
    window->Generate();
    EXPECT_EQ(asked, "The metadata contains special symbols.\nWould you like to encode them?");
    EXPECT_TRUE(window->ResultMemo->toPlainText().contains("Gr&uuml;&szlig;e"));

    AnswerNextMessage(QMessageBox::Cancel, &asked);
    window->Action("acNew")->trigger();
    EXPECT_EQ(asked, "Meta-project is modified. Do you wish to save it?");
    EXPECT_EQ(window->MetaProject->Count(), 4) << "Cancel keeps the project";
    AnswerNextMessage(QMessageBox::No);
    window->Action("acNew")->trigger();
    EXPECT_EQ(window->MetaProject->Count(), 0);
    EXPECT_EQ(window->edDescription->toPlainText(), "");
}

// Catches files listed twice, and a folder insert that misses or invents files.
TEST(MetaTagGenerator, InsertListAndFolderInsert)
{
    QTemporaryDir folder;
    const QByteArray page = "<html><head>\n</head></html>\n";
    for (const char *name : {"a.htm", "b.html", "c.txt", "sub/d.html"}) {
        QDir(folder.path()).mkpath(QFileInfo(folder.filePath(name)).path());
        ASSERT_TRUE(qv::test::WriteBytes(folder.filePath(name), page));
    }
    auto window = NewWindow();
    window->AddFiles({folder.filePath("a.htm")});
    window->AddFiles({folder.filePath("A.HTM")});
    window->AddFiles({folder.filePath("a.htm"), folder.filePath("b.html")});
    EXPECT_EQ(window->lvInsertList->topLevelItemCount(), 1);
    window->lvInsertList->clear();
    window->AddFolder(folder.path());
    window->AddFolder(folder.path() + "/");
    ASSERT_EQ(window->lvInsertList->topLevelItemCount(), 1);

    EXPECT_EQ(InsertAuthorAndReadTheLog(*window), QStringLiteral("%1: Successfully inserted.\n%2: Successfully inserted.")
                       .arg(folder.filePath("a.htm"), folder.filePath("b.html")));
    EXPECT_TRUE(qv::test::ReadBytes(folder.filePath("b.html")).contains("content=\"A\""));
    EXPECT_EQ(qv::test::ReadBytes(folder.filePath("sub/d.html")), page);

    // "Insert from file..." inserts that file's tags instead of the project's.
    const QString tags = qv::test::WriteTestFile("other.mtg", "<meta name=\"author\" content=\"B\" />\r\n");
    qv::test::WhenShown<TfrmInsertLog>([](TfrmInsertLog *dialog) { dialog->accept(); });
    window->InsertFromFile(tags);
    EXPECT_TRUE(qv::test::ReadBytes(folder.filePath("b.html")).contains("<meta name=\"author\" content=\"B\" />\n"));
}

// Catches a page whose "<head>" is only the text of an element, or stands in the text of a page
// without html, head and body tags, logged as "Successfully inserted." with the tags written
// into that text.
TEST(MetaTagGenerator, APageWhoseHeadIsOnlyTextIsLoggedAsWithoutHead)
{
    const QByteArray inTextArea = "<html><textarea><head></textarea><p>x</p></html>\n";
    const QByteArray inSentence = "<title>Minimal</title>\nWrite the <head> first...\n";
    const QString first = qv::test::WriteTestFile("text-head.html", inTextArea);
    const QString second = qv::test::WriteTestFile("sentence-head.html", inSentence);
    auto window = NewWindow();
    window->AddFiles({first, second});
    EXPECT_EQ(InsertAuthorAndReadTheLog(*window),
              QStringLiteral("%1: Head section not found.\n%2: Head section not found.").arg(first, second));
    EXPECT_EQ(qv::test::ReadBytes(first), inTextArea);
    EXPECT_EQ(qv::test::ReadBytes(second), inSentence);
}

// Catches a UTF-16 page whose last character is cut written with the tags in single bytes, or
// cut further, while the log says it was inserted: it is left alone, and the log says why.
TEST(MetaTagGenerator, APageThatCannotBeWrittenBackIsLoggedAndLeftAlone)
{
    const QByteArray cut = qv::test::charsets::UTF16(u"<html><head>\r\n<title>x</title></head></html>\r\n").chopped(1);
    const QString file = qv::test::WriteTestFile("cut-utf16.html", cut);
    auto window = NewWindow();
    window->AddFiles({file});
    EXPECT_EQ(InsertAuthorAndReadTheLog(*window),
              file + ": The file's bytes cannot be read in its character set so that they are written back unchanged; "
                     "the file was left as it is.");
    EXPECT_EQ(qv::test::ReadBytes(file), cut);
}

} // namespace
