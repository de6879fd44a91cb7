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

// Pastes the clipboard text (none: a clipboard nobody owns) into a new box of each kind, each
// way, and checks that the box then holds that text.
void ExpectEachPasteInsertsExactly(const QString &text)
{
    for (const BoxKind &kind : kBoxKinds)
        for (const auto &way : kPasteWays) {
            SCOPED_TRACE(std::string(kind.name) + ", " + way.name);
            const auto box = kind.make();
            box->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
            ASSERT_TRUE(qv::test::PasteInto(box.get(), way.way, text));
            if (text.isEmpty()) {
                ASSERT_EQ(qv::test::ClipboardFormatCount(QClipboard::Clipboard), 0) << "the clipboard is to be empty";
                ASSERT_EQ(qv::test::ClipboardFormatCount(QClipboard::Selection), 0) << "the selection is to be empty";
            }
            EXPECT_EQ(qv::test::BoxText(box.get()), text);
        }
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

} // namespace
