// The web search interface settings "user.engines": display names, the stored form and the
// load at start through the shared stores.

#include "qvRankingsRegistration.h"
#include "search/qvRankAnalyzer.h"

#include "app/qvSharedStores.h"
#include "app/qvUtilsFolders.h"
#include "app/qvViewRegistry.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Catches a wrong family name, letter case or separator in the display name.
TEST(RankAnalyzer, DisplayNameShowsFamilyAndFilters)
{
    const struct {
        TEngineFamily family;
        const char *language, *region, *expected;
    } cases[] = {
        {efBing, "de", "DE", "Bing (de-DE)"}, {efGoogle, "EN", "", "Google (en-)"},
        {efYahoo, "", "fr", "Yahoo (FR)"},    {efBing, "", "", "Bing"},
    };
    for (const auto &c : cases) {
        TPowerRankAnalyzer analyzer;
        analyzer.SetEngineFamily(c.family);
        analyzer.SetLanguageFilter(QString::fromLatin1(c.language));
        analyzer.SetRegionFilter(QString::fromLatin1(c.region));
        EXPECT_EQ(analyzer.GetDisplayName().toStdString(), c.expected);
    }
}

// Catches a store that loses items, keeps a key twice, or drops the always-stored
// MaxResults; and a store the program start does not create and load.
TEST(RankAnalyzer, StoreRoundTripAndLoadAtStart)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("user.engines");
    {
        TPowerRankContainer store;
        TPowerRankAnalyzer *item = store.GetPowerRankAnalyzers()->Add();
        item->SetEngineFamily(efYahoo);
        item->SetRegionFilter("fr");
        item->SetMaxResults(50);
        item->SetUserKey("k-1");
        store.GetPowerRankAnalyzers()->Add()->SetMaxResults(10);
        store.SetBingKeys({"zeta", "Alpha", "zeta", "beta"});
        store.SaveToFile(file);
    }
    TPowerRankContainer loaded;
    loaded.LoadFromFile(file);
    ASSERT_EQ(loaded.GetPowerRankAnalyzers()->Count(), 2);
    const TPowerRankAnalyzer *first = loaded.GetPowerRankAnalyzers()->GetItem(0);
    EXPECT_EQ(first->GetDisplayName(), "Yahoo (FR)");
    EXPECT_EQ(first->GetMaxResults(), 50);
    EXPECT_EQ(first->GetUserKey(), "k-1");
    EXPECT_EQ(loaded.GetPowerRankAnalyzers()->GetItem(1)->GetMaxResults(), 10);
    EXPECT_EQ(loaded.GetBingKeys(), QStringList({"Alpha", "beta", "zeta"}));
    EXPECT_TRUE(loaded.GetGoogleKeys().isEmpty());

    // The program registers the store before the shared stores are made: a missing file
    // gives an empty store, an existing one is loaded from the AppData folder.
    qv::ViewRegistry registry;
    qvRankings::RegisterRankings(registry);
    qv::CreateSharedStores();
    auto *atStart = qobject_cast<TPowerRankContainer *>(qv::SharedStores()->UserEngines);
    ASSERT_NE(atStart, nullptr);
    EXPECT_EQ(atStart->GetPowerRankAnalyzers()->Count(), 0);
    EXPECT_EQ(atStart->GetFileName(), AppDataFolder + "user.engines");
    ASSERT_TRUE(QFile::copy(file, AppDataFolder + "user.engines"));
    qv::CreateSharedStores();
    atStart = qobject_cast<TPowerRankContainer *>(qv::SharedStores()->UserEngines);
    ASSERT_NE(atStart, nullptr);
    EXPECT_EQ(atStart->GetPowerRankAnalyzers()->Count(), 2);
    qv::FreeSharedStores();
}
