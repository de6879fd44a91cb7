// Window texts follow g_Language and never come back empty.

#include "app/qvOptions.h"
#include "data/qvSharedTexts.h"
#include "data/qvTextTable.h"

#include <gtest/gtest.h>

using qv::TextTable;

struct TextCase { int language; const char *key; const char *expected; };

// Catches a wrong column, a lost escape, or an empty text where English should stand in.
TEST(TextTable, PicksLanguageColumnAndFallsBack)
{
    const TextCase cases[] = {
        {1, "IDS_1", "Cancel"}, {2, "IDS_1", "Abbrechen"}, {3, "IDS_1", "Annuler"},
        {4, "IDS_1", "Cancelar"}, {4, "IDS_3", "S\u00ed"},
        {2, "IDS_10", "Der Vorgang konnte nicht abgeschlossen werden.\nBitte versuchen Sie es erneut."},
        {9, "IDS_1", "Cancel"}, {1, "IDS_404", "IDS_404"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TextTable::Text("qvCommon", c.key, c.language), QString::fromUtf8(c.expected))
            << "language " << c.language << " key " << c.key;
}

TEST(TextTable, FollowsGlobalLanguage)
{
    g_Language = 2;
    EXPECT_EQ(qv::qvText("qvCommon", "IDS_1"), "Abbrechen");
    g_Language = 1;
    EXPECT_TRUE(TextTable::Has("qvCommon", "IDS_1"));
    EXPECT_FALSE(TextTable::Has("qvNoSuchUnit", "IDS_1"));
}

// Catches a marker filled out of order, a "%%" not halved, a marker without argument that does
// not stay as it stands, or text lost around the markers; both forms give the same text.
TEST(TextTable, FormatTextFillsMarkersInOrder)
{
    struct Case { const char *pattern; QStringList args; const char *expected; };
    const Case cases[] = {
        {"plain", {QStringLiteral("x")}, "plain"},
        {"%s and %d.", {QStringLiteral("one"), QStringLiteral("2")}, "one and 2."},
        {"a %s b %s c", {QStringLiteral("x")}, "a x b %s c"},
        {"100%% of %s", {QStringLiteral("it")}, "100% of it"},
        {"%%s %s", {QStringLiteral("x")}, "%s x"},
        {"%q%%%s", {QStringLiteral("x")}, "%q%x"},
        {"%x %s", {}, "%x %s"},
        {"ends with %", {QStringLiteral("x")}, "ends with %"},
        {"%s", {QString()}, ""},
        {"%d%s", {QStringLiteral("1"), QStringLiteral("\u00e4%s")}, "1\u00e4%s"},
    };
    for (const Case &c : cases) {
        const QString pattern = QString::fromUtf8(c.pattern);
        EXPECT_EQ(qv::FormatText(pattern, c.args), QString::fromUtf8(c.expected)) << c.pattern;
        QList<QStringView> views(c.args.begin(), c.args.end());
        EXPECT_EQ(qv::FormatTextWith(pattern, views.constData(), views.size()), QString::fromUtf8(c.expected))
            << c.pattern;
    }
}
