// Window texts follow g_Language and never come back empty.

#include "app/qvOptions.h"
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
