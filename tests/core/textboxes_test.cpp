// The program's multi-line text boxes on a real X server (run by tests/support/run-on-xvfb):
// a paste from a clipboard nobody owns inserts nothing, a paste of text inserts it.

#include "PasteWays.h"
#include "QStringPrinter.h"

#include "widgets/qvTextBoxes.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using qv::test::kPasteWays;

struct BoxKind {
    const char *name;
    std::function<std::unique_ptr<QAbstractScrollArea>()> make;
};

const BoxKind kBoxKinds[] = {
    {"plain text box", [] { return std::make_unique<qv::TQVPlainTextEdit>(); }},
    {"rich text box", [] { return std::make_unique<qv::TQVTextEdit>(); }},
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

} // namespace
