// The program's multi-line text boxes on a real X server (run by tests/support/run-on-xvfb):
// a paste from a clipboard nobody owns inserts nothing, a paste of text inserts it, and a paste
// from another program asks it only for what the box reads.

#include "OtherProgramsCopies.h"
#include "PasteWays.h"
#include "QStringPrinter.h"

#include "widgets/qvLineBoxPaste.h"
#include "widgets/qvTextBoxes.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSpinBox>
#include <QTextCursor>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using qv::test::BrowserCopy;
using qv::test::ClipboardFormat;
using qv::test::FakeClipboardOwner;
using qv::test::kPasteWays;

struct BoxKind {
    const char *name;
    std::function<std::unique_ptr<QAbstractScrollArea>()> make;
    bool takesHtml;
};

const BoxKind kBoxKinds[] = {
    {"plain text box", [] { return std::make_unique<qv::TQVPlainTextEdit>(); }, false},
    {"rich text box", [] { return std::make_unique<qv::TQVTextEdit>(); }, true},
    {"rich text box that takes plain text only",
     [] {
         auto box = std::make_unique<qv::TQVTextEdit>();
         box->setAcceptRichText(false);
         return box;
     },
     false},
};

class TextBoxesOnX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"))
            << "needs an X server: run it through tests/support/run-on-xvfb";
    }
    void TearDown() override { qv::test::SetClipboard({}); }
};

// Pastes what offer gives into a new box of each kind, each way, and checks that the box then
// holds text.
void ExpectEachPasteInserts(const QString &text, const qv::test::ClipboardOffer &offer)
{
    for (const BoxKind &kind : kBoxKinds)
        for (const auto &way : kPasteWays) {
            SCOPED_TRACE(std::string(kind.name) + ", " + way.name);
            const auto box = kind.make();
            box->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
            ASSERT_TRUE(qv::test::PasteInto(box.get(), way.way, offer));
            EXPECT_EQ(qv::test::BoxText(box.get()), text);
        }
}

// Pastes the clipboard text (none: a clipboard nobody owns) and checks that it arrives whole.
void ExpectEachPasteInsertsExactly(const QString &text)
{
    ExpectEachPasteInserts(text, [&text] {
        qv::test::SetClipboard(text);
        if (text.isEmpty()) {
            ASSERT_EQ(qv::test::ClipboardFormatCount(QClipboard::Clipboard), 0) << "the clipboard is to be empty";
            ASSERT_EQ(qv::test::ClipboardFormatCount(QClipboard::Selection), 0) << "the selection is to be empty";
        }
    });
}

// Catches the crash inside Qt 6.4 (it reads the first format of data that has none) when the
// clipboard or the selection has no owner: every way of pasting ended the program.
TEST_F(TextBoxesOnX11, PasteFromAClipboardNobodyOwnsInsertsNothing)
{
    ExpectEachPasteInsertsExactly(QString());
}

// Catches a guard that refuses every paste: text on the clipboard still arrives each way.
TEST_F(TextBoxesOnX11, PasteOfTextInsertsIt)
{
    ExpectEachPasteInsertsExactly(QStringLiteral("pasted words"));
}

// Catches Ctrl+V or Shift+Insert with nothing copied deleting a one-line box's selected text (a
// Load from URL box opens with its address selected), while text on the clipboard still pastes.
// The keys go to the box as the focus gives them: an editable combo box or a spin box gets them
// itself and hands them to its line unseen by the program's filters.
TEST_F(TextBoxesOnX11, APasteKeyIntoALineBoxWithNothingCopiedKeepsItsText)
{
    qv::InstallLineBoxPaste(QCoreApplication::instance());
    QLineEdit line;
    QComboBox combo;
    combo.setEditable(true);
    QSpinBox spin;
    spin.setRange(0, 100);
    const struct {
        const char *name;
        QWidget *box; // gets the keys
        QLineEdit *edited;
        QString held, copied;
    } rows[] = {
        {"line edit", &line, &line, QStringLiteral("http://site.test/"), QStringLiteral("http://other.test/")},
        {"editable combo box", &combo, combo.lineEdit(), QStringLiteral("http://site.test/"), QStringLiteral("http://other.test/")},
        {"spin box", &spin, spin.findChild<QLineEdit *>(), QStringLiteral("42"), QStringLiteral("17")},
    };
    for (const auto &row : rows) {
        ASSERT_NE(row.edited, nullptr) << row.name;
        for (const auto &[key, modifier] : {std::pair{Qt::Key_V, Qt::ControlModifier}, std::pair{Qt::Key_Insert, Qt::ShiftModifier}}) {
            SCOPED_TRACE(std::string(row.name) + (key == Qt::Key_V ? ", Ctrl+V" : ", Shift+Insert"));
            row.edited->setText(row.held);
            row.edited->selectAll();
            qv::test::SetClipboard({});
            QTest::keyClick(row.box, key, modifier);
            EXPECT_EQ(row.edited->text(), row.held);
            qv::test::SetClipboard(row.copied);
            QTest::keyClick(row.box, key, modifier);
            EXPECT_EQ(row.edited->text(), row.copied);
        }
    }
}

// Catches the crash when the owner answers the box's first question for the formats and leaves
// before Qt asks again: Qt 6.4 then read the first of no formats. The box pastes what the first
// answer held.
TEST_F(TextBoxesOnX11, PasteWhoseOwnerLeavesAfterItsFirstAnswersInsertsWhatTheyHeld)
{
    const QString text = QStringLiteral("pasted words");
    for (int answers : {1, 2}) {
        SCOPED_TRACE(std::to_string(answers) + " answer(s)");
        ExpectEachPasteInserts(text, [&] { qv::test::OfferFadingText(text, answers); });
    }
}

// Catches a paste that takes nothing when the owner's data left with it (it listed its formats,
// then quit before it was asked for the data): nothing to paste, and no crash.
TEST_F(TextBoxesOnX11, PasteWhoseDataLeftWithItsOwnerInsertsNothing)
{
    ExpectEachPasteInserts(QString(), [] {
        qv::test::OfferFadingText(QStringLiteral("pasted words"), 1, qv::test::FadingData::Leaves);
    });
}

// The pasted text begins in bold, as a browser's copy does: the box took its formatting.
bool BeginsBold(const QAbstractScrollArea *box)
{
    const auto *rich = qobject_cast<const QTextEdit *>(box);
    if (!rich)
        return false;
    QTextCursor cursor(rich->document());
    cursor.setPosition(1);
    return cursor.charFormat().fontWeight() >= QFont::Bold;
}

// Catches a paste that asks the owner for every text format it offers (each request to a
// program that never sends its data held the window five seconds: half a minute for a
// browser's copy) instead of only what the box reads: the plain text for a plain box, the HTML
// for a rich one (the plain text where it offers none); and a paste that no longer takes a
// real owner's text, or a browser's formatting into a rich box. The owner refuses at once what
// it never sends, so the requests are counted, not waited for.
TEST_F(TextBoxesOnX11, PasteFromAnotherProgramAsksOnlyForWhatTheBoxReads)
{
    using Leaving = FakeClipboardOwner::Leaving;
    const struct Row {
        const char *owner;
        std::vector<ClipboardFormat> formats;
        Leaving leaving;
        QString pasted;
        bool bold; // a box that takes HTML takes the formatting
        std::vector<std::string> plainAsks, htmlAsks; // the data one paste asks for
    } rows[] = {
        {"a terminal", qv::test::TerminalCopy(), Leaving::Stays, "plain words", false, {"UTF8_STRING"}, {"UTF8_STRING"}},
        {"a browser", BrowserCopy(true), Leaving::Stays, "bold words", true, {"text/plain;charset=utf-8"}, {"text/html"}},
        {"a browser that never sends its data", BrowserCopy(false), Leaving::Stays, QString(), false,
         {"text/plain;charset=utf-8"}, {"text/html"}},
        {"a browser that quits once it listed its formats", BrowserCopy(true), Leaving::AfterListing, QString(), false,
         {}, {}},
    };
    for (const Row &row : rows)
        for (const BoxKind &kind : kBoxKinds)
            for (const auto &way : kPasteWays) {
                SCOPED_TRACE(std::string(row.owner) + ", " + kind.name + ", " + way.name);
                const auto box = kind.make();
                box->show();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
                FakeClipboardOwner owner(row.formats, row.leaving);
                ASSERT_TRUE(qv::test::PasteInto(box.get(), way.way, [&owner] { qv::test::OfferBy(owner); }));
                EXPECT_EQ(qv::test::BoxText(box.get()), row.pasted);
                EXPECT_EQ(owner.DataRequests(), kind.takesHtml ? row.htmlAsks : row.plainAsks);
                EXPECT_EQ(BeginsBold(box.get()), kind.takesHtml && row.bold);
            }
}

} // namespace
