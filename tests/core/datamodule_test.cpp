// The data module on the shipped lookup tables: first start, lookups in the four languages,
// damaged and missing tables, the database folder setting and the language switch.

#include "data/qvDataModule.h"
#include "app/qvOptions.h"
#include "data/qvSharedTexts.h"
#include "app/qvInteraction.h"
#include "persist/qvSecretSeal.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qv;

namespace {

class DataModuleTest : public ::testing::Test {
protected:
    void SetUp() override { g_Language = 1; }
    void TearDown() override
    {
        FreeDataModule();
        g_Language = 1;
    }
    TDataModuleFolders Folders(const QString &databaseFolder = {}) const
    {
        return {QStringLiteral(QV_PROGRAM_DIR), data.path(), databaseFolder};
    }
    void Create(const QString &databaseFolder = {})
    {
        ASSERT_TRUE(CreateDataModule(Folders(databaseFolder)));
    }
    QTemporaryDir data;
};

struct LookupCase { int language; QString (*lookup)(); const char *expected; };

} // namespace

// Catches a first start that leaves the user folder empty, a wrong translation column,
// and lookups that disagree with the seeds.
TEST_F(DataModuleTest, FirstStartCopiesSeedsAndLooksUpInFourLanguages)
{
    Create();
    for (const char *file : {"DB/Countries.cds", "DB/SearchEngine.cds", "DB/Icons.cds", "stopwords.txt", "robots.dat"})
        EXPECT_TRUE(QFile::exists(data.filePath(file))) << file;

    const LookupCase cases[] = {
        {1, [] { return DM->IDToCountryName(276); }, "Germany"},
        {2, [] { return DM->IDToCountryName(276); }, "Deutschland"},
        {3, [] { return DM->IDToCountryName(276); }, "Allemagne"},
        {4, [] { return DM->IDToCountryName(276); }, "Alemania"},
        {4, [] { return DM->CountryAbbrToName("fr"); }, "Francia"},
        {1, [] { return DM->IDToCountryAbbr(724); }, "ES"},
        {2, [] { return DM->IDToLanguageName(38); }, "Englisch"},
        {3, [] { return DM->LangAbbrToName("ES"); }, "espagnol"},
        {1, [] { return DM->LangNameToAbbr("germ"); }, "de"},
        {1, [] { return DM->IDToLanguageAbbr(48); }, "fr"},
        {3, [] { return DM->IDToCategoryName(5); }, "Sant\u00e9"},
        {4, [] { return DM->IDToWebType(1); }, "Empresa"},
        {2, [] { return DM->IDToCountryName(99999); }, ""},
        {2, [] { return DM->LangNameToAbbr("Klingon"); }, ""},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(DM->SetLanguage(c.language));
        EXPECT_EQ(c.lookup(), QString::fromUtf8(c.expected)) << "language " << c.language << " expected " << c.expected;
    }
    EXPECT_EQ(DM->CountryAbbrToID("de"), 276);
    EXPECT_EQ(DM->CountryAbbrToID("xx"), -1);
    EXPECT_EQ(DM->LangAbbrToID("DE"), 33);
    EXPECT_EQ(DM->SiteTypeToID("unternehmen"), 1);
    EXPECT_EQ(DM->SiteTypeToID("Business;Unternehmen;Entreprise;Empresa"), 1);
    EXPECT_EQ(DM->CategoryToID(" salud"), -1) << "the given name is not trimmed";
    EXPECT_EQ(DM->CategoryToID("Salud"), 5);
    EXPECT_EQ(DM->CategoryToID("No such category"), -1);
}

// Catches empty lookup columns of the detail tables and a wrong engine order or seed.
TEST_F(DataModuleTest, EngineTableDetailsAndLookupColumns)
{
    Create();
    DM->SetLanguage(2);
    TClientDataSet &engines = DM->cdSearchEngine;
    ASSERT_GT(engines.RecordCount(), 20);
    engines.First();
    EXPECT_EQ(engines.FieldText("Name"), "AOL (US)") << "ordered by name";
    ASSERT_TRUE(engines.Locate("Name", "Yandex (RU)"));
    ASSERT_EQ(DM->cdAcceptedLanguages.RecordCount(), 1);
    DM->cdAcceptedLanguages.First();
    EXPECT_EQ(DM->cdAcceptedLanguages.FieldText("Language_Name"), "Russisch");
    ASSERT_TRUE(engines.Locate("Name", "Google (DE)"));
    DM->cdAcceptedCountries.First();
    EXPECT_EQ(DM->cdAcceptedCountries.FieldText("Country_Name"), "Deutschland");
    EXPECT_TRUE(engines.FieldText("RanStartURL").contains("$SEARCHTERM"));
    engines.Append();
    EXPECT_EQ(engines.FieldInt("ID"), 32000) << "user engines start at the table's seed";
    engines.Cancel();
    DM->cdKeywordTools.First();
    EXPECT_FALSE(DM->cdKeywordTools.FieldText("CountryName").isEmpty());
    EXPECT_TRUE(DM->IsStopWord("UND"));
    EXPECT_FALSE(DM->IsStopWord("quorvane"));
}

// Catches a damaged user table that ends the program instead of being replaced.
TEST_F(DataModuleTest, DamagedUserTableIsReplacedBySeed)
{
    Create();
    FreeDataModule();
    QFile damaged(data.filePath("DB/Countries.cds"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write(QByteArray(5000, 'x'));
    damaged.close();
    Create();
    EXPECT_EQ(DM->CountryAbbrToID("DE"), 276);
    const QStringList kept = QDir(data.filePath("DB")).entryList({"Countries.cds.damaged-*"});
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(QFile(data.filePath("DB/" + kept[0])).size(), 5000);
}

// Catches a start that goes on without tables, or without the "IDS_7" message.
TEST_F(DataModuleTest, TableMissingFromBothFoldersFailsWithIDS7)
{
    QTemporaryDir emptyProgram;
    TDM dm({emptyProgram.path(), data.path(), {}});
    QString error;
    EXPECT_FALSE(dm.DataModuleCreate(&error));
    EXPECT_TRUE(error.startsWith("Cannot open database. The application will now exit.\n")) << error.toStdString();
    EXPECT_TRUE(error.contains("Countries.cds")) << error.toStdString();
    EXPECT_FALSE(CreateDataModule({emptyProgram.path(), data.path(), {}}));
    EXPECT_EQ(DM, nullptr);
}

TEST_F(DataModuleTest, DatabaseFolderSettingUsedOnlyWhenItExists)
{
    QTemporaryDir own;
    Create(own.path());
    EXPECT_TRUE(QFile::exists(own.filePath("SearchEngine.cds")));
    EXPECT_FALSE(QFile::exists(data.filePath("DB/SearchEngine.cds")));
    FreeDataModule();
    Create(data.filePath("no-such-folder"));
    EXPECT_EQ(DM->UserDatabaseFolder(), data.filePath("DB") + "/");
}

// Catches the exit's save of the settings failing with only a log line: a password it cannot
// seal is not written, so the user must hear that and why.
TEST_F(DataModuleTest, AnExitSaveThatCannotSealThePasswordsSaysWhy)
{
    Create();
    const QString key = SealKeyFileName();
    QFile::remove(key);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(key).absolutePath()));
    ASSERT_TRUE(QFile::link(data.filePath(QStringLiteral("unmounted/social.key")), key));
    g_HTTPProxyPassword = QStringLiteral("proxy-pw");
    QStringList told;
    SetInteraction({[&told](TAskKind, const QString &, const QString &text) {
                        told << text;
                        return true;
                    },
                    {}});
    FreeDataModule();
    SetInteraction({});
    QFile::remove(key);
    g_HTTPProxyPassword.clear();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(key)) << told[0].toStdString();
}

// Catches a refused language kept, and a combo that loses its selection on a language change.
TEST_F(DataModuleTest, LanguageSwitchAndLookupCombo)
{
    g_Language = 9;
    Create();
    EXPECT_EQ(g_Language, 1);
    EXPECT_EQ(strsNext, "&Next >");
    EXPECT_FALSE(DM->SetLanguage(5));

    QComboBox combo;
    DM->FillLookupCombo(DM->cdWebTypes, &combo);
    ASSERT_EQ(combo.count(), 10);
    EXPECT_EQ(combo.itemText(0), "Blog") << "sorted";
    combo.setCurrentIndex(combo.findData(2));
    ASSERT_TRUE(DM->SetLanguage(2));
    EXPECT_EQ(strsNext, "&Weiter >");
    EXPECT_TRUE(strSReportFooter.contains(QString::number(QDate::currentDate().year())));
    DM->FillLookupCombo(DM->cdWebTypes, &combo);
    EXPECT_EQ(combo.currentText(), "Privat");
    EXPECT_TRUE(DM->cdWebTypes.Active()) << "a table that was open stays open";
}

// Catches an excluded finding drawn as an error, an unknown one drawn as passed, and pictures
// that were never loaded.
TEST_F(DataModuleTest, StatusPictureOfEachOptimizationStatus)
{
    Create();
    ASSERT_FALSE(DM->pngWarning.isNull());
    ASSERT_FALSE(DM->pngOK.isNull());
    ASSERT_FALSE(DM->pngError.isNull());
    ASSERT_NE(DM->pngOK, DM->pngError);
    ASSERT_NE(DM->pngOK, DM->pngWarning);
    const std::pair<TOptimizationStatus, QImage TDM::*> cases[] = {
        {osUnknown, &TDM::pngWarning},
        {osOptimized, &TDM::pngOK},
        {osNotoptimized, &TDM::pngError},
        {osExcluded, &TDM::pngOK},
    };
    for (const auto &row : cases)
        EXPECT_EQ(DM->GetPNGStatus(row.first), DM->*row.second) << int(row.first);
}
