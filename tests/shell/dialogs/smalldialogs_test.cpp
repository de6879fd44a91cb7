// Small shared dialogs: keyword splitting, list values, password match and recent entries.

#include "app/qvUtilsFolders.h"
#include "dialogs/qvClipImport.h"
#include "dialogs/qvInputQueryDlg.h"
#include "dialogs/qvKeywordAssist.h"
#include "dialogs/qvKeywordLists.h"
#include "dialogs/qvMultiLineEdit.h"
#include "dialogs/qvSubmitProgress.h"
#include "ModalDriver.h"
#include "projects/qvTaskPassword.h"
#include "TypingInBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include "app/qvUtilsFolders.h"

#include <gtest/gtest.h>

#include <functional>

using namespace qv;
using qv::test::WhenShown;

// Each row gives a text, a set of separator characters and the keywords expected from them. Empty
// pieces are dropped, ordinary blanks and tabs at a keyword's ends are trimmed, repeats stay, and
// an empty set of separators gives no keywords at all instead of the whole text.
TEST(SmallDialogs, SplitKeywordsAtTheChosenSeparators)
{
    // In the first row each of the comma, CR and LF separates by itself, so "\r\n" leaves an empty
    // piece between its two characters, which must not become a keyword.
    struct Row { const char *text, *separators; QStringList expected; } rows[] = {
        {"a b, c d\r\ne f, g h\r\ni j, k l", ",\r\n", {"a b", "c d", "e f", "g h", "i j", "k l"}},
        {"one,,two", ",", {"one", "two"}},
        {",lead, trail,", ",", {"lead", "trail"}},
        {"x y", "", {}},
        {"dup.dup", ".", {"dup", "dup"}},
        // A no-break space is a character of the keyword, at its ends too.
        {"\xC2\xA0seo\xC2\xA0tools ,\tweb\xC2\xA0", ",", {QStringLiteral("\u00A0seo\u00A0tools"), QStringLiteral("web\u00A0")}},
    };
    for (const Row &r : rows)
        EXPECT_EQ(SplitKeywords(QString::fromUtf8(r.text), QString::fromLatin1(r.separators)), r.expected)
            << r.text;
}

// Catches the clipboard's no-break spaces lost on their way through the dialog: its text box
// gives each as a blank, and the ends of the text and of each keyword were trimmed of them.
TEST(SmallDialogs, ClipImportKeepsNoBreakSpaces)
{
    // The line break at the end separates too, yet only two keywords are expected: the empty piece
    // behind it is dropped.
    TfrmClipImport dialog(QStringLiteral("\u00A0seo\u00A0tools, web\u00A0\n"));
    EXPECT_EQ(dialog.KeysList, QStringList({QStringLiteral("\u00A0seo\u00A0tools"), QStringLiteral("web\u00A0")}));
    EXPECT_EQ(dialog.Keys[0]->text(), QStringLiteral("\u00A0seo\u00A0tools"));
}

TEST(SmallDialogs, ClipImportPreviewsFifteenAndKeepsAll)
{
    QStringList words;
    for (int i = 1; i <= 20; ++i)
        words << QStringLiteral("kw%1").arg(i);
    // Joining with ",\n" puts two separators side by side, so the twenty words come back as twenty
    // only if the empty pieces between them are dropped.
    TfrmClipImport dialog(words.join(QStringLiteral(",\n")));
    EXPECT_EQ(dialog.KeysList, words) << "comma and line break are chosen at start";
    EXPECT_EQ(dialog.Keys[14]->text(), QStringLiteral("kw15"));

    dialog.ckbLineBreak->click(); // off, then "other" with an empty field: no separator at all
    dialog.rbOther->click();
    EXPECT_EQ(dialog.Separators(), QString());
    // An empty set of separators splits into nothing, as the "x y" row of the splitting test
    // shows, so a preview computed anew would lose kw1. The text still there shows that the last
    // split was kept.
    EXPECT_EQ(dialog.Keys[0]->text(), QStringLiteral("kw1")) << "nothing recomputed";
}

TEST(SmallDialogs, SemicolonValueRoundTrip)
{
    // The empty piece between the two semicolons gives no line, so the round trip is not exact:
    // ";;" comes back as a single ";".
    const QStringList lines = SemicolonValueToLines(QStringLiteral("sid; jsessionid;;phpsessid"));
    EXPECT_EQ(lines, QStringList({"sid", " jsessionid", "phpsessid"})) << "leading blank kept";
    EXPECT_EQ(LinesToSemicolonValue(lines), QStringLiteral("sid; jsessionid;phpsessid"));
}

TEST(SmallDialogs, MultiLineEditorButtons)
{
    TfrmMultiLineEditor editor;
    // The caption loses its colon when it becomes the window title.
    editor.Load(QStringLiteral("Skip:"), QStringLiteral("a;b"));
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Skip"));
    EXPECT_EQ(editor.edtValue->text(), QStringLiteral("a")) << "first line selected and copied";
    editor.edtValue->setText(QStringLiteral("B"));
    EXPECT_FALSE(editor.btnAdd->isEnabled()) << "the lookup ignores letter case";
    // The blanks around "c" are there to be trimmed: the value read after Add is "a;b;c".
    editor.edtValue->setText(QStringLiteral(" c "));
    ASSERT_TRUE(editor.btnReplace->isEnabled());
    editor.btnAdd->click();
    EXPECT_EQ(editor.Value(), QStringLiteral("a;b;c"));
    // Delete is clicked with no line chosen first, so this also checks that Add leaves the new
    // line as the current one.
    editor.btnDelete->click();
    EXPECT_EQ(editor.Value(), QStringLiteral("a;b"));
}

// Only the letters A to Z match across case: "Ä" and "ä" count as different. Two empty passwords
// match.
TEST(SmallDialogs, TaskPasswordsMatchIgnoringAsciiCaseOnly)
{
    EXPECT_TRUE(TaskPasswordsMatch(QString(), QString()));
    EXPECT_TRUE(TaskPasswordsMatch(QStringLiteral("Secret1"), QStringLiteral("sECRET1")));
    EXPECT_FALSE(TaskPasswordsMatch(QStringLiteral("Äpfel"), QStringLiteral("äpfel")));
    EXPECT_FALSE(TaskPasswordsMatch(QStringLiteral("abc"), QStringLiteral("abcd")));

    QString account, password;
    // The handler is registered before ShowTaskPassword, because that call returns only once the
    // dialog is closed. The same order holds for the other modal dialogs in these tests.
    WhenShown<TfrmTaskPassword>([](TfrmTaskPassword *d) {
        EXPECT_FALSE(d->edtAccount->text().isEmpty()) << "the running user is proposed";
        d->edtAccount->setText(QStringLiteral("robot"));
        d->edtPass1->setText(QStringLiteral("pw"));
        // "PX" differs from "pw" by a letter and keeps OK disabled, while "PW" differs by case
        // alone and enables it.
        d->edtPass2->setText(QStringLiteral("PX"));
        EXPECT_FALSE(d->btnOK->isEnabled());
        d->edtPass2->setText(QStringLiteral("PW"));
        d->btnOK->click();
    });
    ASSERT_TRUE(ShowTaskPassword(account, password));
    EXPECT_EQ(account, QStringLiteral("robot"));
    // The two fields differ in case here, and the result is the first field's "pw", not the "PW"
    // of the repetition.
    EXPECT_EQ(password, QStringLiteral("pw"));
}

TEST(SmallDialogs, RecentEntriesKeepRepeatsAndOddCharacters)
{
    // The blank, the comma, the quotes and the empty entry in the middle would each be damaged by
    // a plain joined list, so all four entries must come back in order.
    const QStringList entries = {QStringLiteral("a b"), QStringLiteral("x,\"y\""), QString(), QStringLiteral("z")};
    SaveRecentList(entries, QStringLiteral("OddEntries"));
    QStringList loaded;
    LoadRecentList(loaded, QStringLiteral("OddEntries"));
    EXPECT_EQ(loaded, entries);

    for (int i = 0; i < 2; ++i) {
        WhenShown<TfrmInputQuery>([](TfrmInputQuery *d) {
            d->edtInput->setEditText(QStringLiteral("http://same.test/"));
            d->btnOK->click();
        });
        QString value;
        ASSERT_TRUE(InputQueryMRU(QStringLiteral("Add"), QStringLiteral("URL:"), value, QStringLiteral("TestList")));
    }
    // Both rounds entered the same address and both are kept. The exact comparison needs
    // "TestList" to be empty when the test starts.
    EXPECT_EQ(ReadRecentEntries(QStringLiteral("TestList")),
              QStringList({"http://same.test/", "http://same.test/"}));

    WhenShown<TfrmInputQuery>([](TfrmInputQuery *d) {
        EXPECT_EQ(d->edtInput->count(), 2);
        d->edtInput->setEditText(QStringLiteral("   "));
        EXPECT_FALSE(d->btnOK->isEnabled()) << "OK needs a non-blank text";
        d->reject();
    });
    QString value;
    EXPECT_FALSE(InputQueryMRU(QStringLiteral("Add"), QStringLiteral("URL:"), value, QStringLiteral("TestList")));
}

// Catches a typed entry replaced by a recent one it begins ("http://site.test/" beside
// "http://site.test/gt") or one of other letters ("SEO" beside "seo"), and an Enter that only
// closed the popup of offered entries instead of clicking OK.
TEST(SmallDialogs, InputQueryTakesTheTypedTextOnEnter)
{
    SaveRecentList({QStringLiteral("http://site.test/gt"), QStringLiteral("seo")}, QStringLiteral("Typed"));
    for (const QString &typed : {QStringLiteral("http://site.test/"), QStringLiteral("SEO")}) {
        WhenShown<TfrmInputQuery>([&typed](TfrmInputQuery *d) {
            qv::test::TypeInBox(d->edtInput, typed);
            qv::test::PressKey(d->edtInput, Qt::Key_Return);
            // If Enter did not close the dialog, it is rejected here, so that the modal call
            // returns and the assertion below fails instead of the test waiting forever.
            if (d->isVisible())
                d->reject();
        });
        QString value;
        ASSERT_TRUE(InputQueryMRU(QStringLiteral("Add"), QStringLiteral("URL:"), value, QStringLiteral("Typed")))
            << "Enter left the dialog open: " << typed.toStdString();
        EXPECT_EQ(value, typed);
        // The entry just taken stands first. value(0) gives an empty string for an empty list, so
        // a missing entry fails the comparison without reading out of range.
        EXPECT_EQ(ReadRecentEntries(QStringLiteral("Typed")).value(0), typed);
    }
}

TEST(SmallDialogs, KeywordAssistFieldsAndClipboardMerge)
{
    QStringList keywords = {QStringLiteral(" one "), QStringLiteral("two")};
    WhenShown<TfrmKeywordAssist>([](TfrmKeywordAssist *d) {
        EXPECT_EQ(d->edKeys[0]->text(), QStringLiteral("one"));
        // Imported words go in by position, and an empty one leaves its field alone: "one" stays,
        // "zwei" replaces "two" and "drei" fills the third field.
        d->MergeImported({QString(), QStringLiteral("zwei"), QStringLiteral("drei")});
        // A field of blanks alone adds no keyword to the result, which ends at "drei".
        d->edKeys[5]->setText(QStringLiteral("  "));
        d->Button1->click();
    });
    ASSERT_TRUE(ShowKeywordAssist(keywords));
    EXPECT_EQ(keywords, QStringList({"one", "zwei", "drei"}));
}

TEST(SmallDialogs, SubmitProgressCancelSetsTheViewsFlag)
{
    // The window gets only a pointer to the flag, so the flag is declared first and outlives it.
    std::atomic<bool> aborted = false;
    TfrmSubmitProgress window(&aborted);
    window.btnCancel->click();
    EXPECT_TRUE(aborted);
}

// Catches Escape or the close box hiding the window while the run goes on behind a disabled
// main window: they cancel like the button and the window stays until the run closes it.
TEST(SmallDialogs, SubmitProgressEscapeAndCloseCancelAndKeepTheWindow)
{
    const std::function<void(TfrmSubmitProgress &)> ways[] = {
        [](TfrmSubmitProgress &w) { QTest::keyClick(&w, Qt::Key_Escape); },
        [](TfrmSubmitProgress &w) { w.close(); },
    };
    for (const auto &way : ways) {
        // Each way gets its own flag and window, so a cancel by Escape cannot hide a close that
        // sets nothing.
        std::atomic<bool> aborted = false;
        TfrmSubmitProgress window(&aborted);
        window.show();
        way(window);
        EXPECT_TRUE(aborted);
        EXPECT_TRUE(window.isVisible());
    }
}
