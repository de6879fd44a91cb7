// What a message box shows for a question the program asks.

#include "QStringPrinter.h"
#include "app/qvInteraction.h"

#include <gtest/gtest.h>

using namespace qv;

// Catches warnings whose only text was the caption: the box showed an empty body.
TEST(MessageBoxTexts, TheTextIsAlwaysInTheBody)
{
    const struct {
        const char *caption, *text, *title, *body;
    } rows[] = {
        {"Could not update the screenshot", "", "Quorvane 11", "Could not update the screenshot"},
        {"Could not update the screenshot", "  ", "Quorvane 11", "Could not update the screenshot"},
        {"", "Done.", "Quorvane 11", "Done."},
        {"Options", "Saved.", "Options", "Saved."},
    };
    for (const auto &row : rows) {
        const TMessageBoxTexts texts = MessageBoxTexts(QString::fromUtf8(row.caption), QString::fromUtf8(row.text),
                                                       QStringLiteral("Quorvane 11"));
        EXPECT_EQ(texts.title, QString::fromUtf8(row.title)) << row.caption << "|" << row.text;
        EXPECT_EQ(texts.body, QString::fromUtf8(row.body)) << row.caption << "|" << row.text;
    }
}
