// The options survive a save and load, a first start gives the defaults and the folders, and
// the settings store keeps the registry's section/value view.

#include "TestEnvironment.h"

#include "persist/qvSecretSeal.h"
#include "persist/zbStrings.h"
#include "platform/qvRegistry.h"
#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "app/qvSealKeyNotice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

QString StoreFile()
{
    return TRegistryIniFile::FileNameForKey(ProgramRegistryKey);
}

QByteArray StoreText()
{
    QFile f(StoreFile());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Everything the options write, as the text of the settings file.
QByteArray SavedOptions()
{
    QFile::remove(StoreFile());
    EXPECT_TRUE(SaveProgramSettings());
    return StoreText();
}

void StoreSetting(const char *name, const QString &value)
{
    TRegistryIniFile store;
    store.WriteString(SettingsSection, QString::fromLatin1(name), value);
}

QString StoredSetting(const char *name)
{
    return TRegistryIniFile().ReadString(SettingsSection, QString::fromLatin1(name), QString());
}

QByteArray ReadFile(const QString &fileName)
{
    QFile f(fileName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteFile(const QString &fileName, const QByteArray &bytes)
{
    QFile f(fileName);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Key files set aside as damaged, and a link put where the key belongs.
void RemoveKeyFiles()
{
    const QFileInfo key(qv::SealKeyFileName());
    for (const QFileInfo &file : key.absoluteDir().entryInfoList({key.fileName() + QStringLiteral("*")}, QDir::Files | QDir::System))
        QFile::remove(file.absoluteFilePath());
}

// The program's notice about the key file, as the user would read it.
struct ToldTexts {
    ToldTexts()
    {
        qv::InstallSealKeyNotice();
        qv::SetInteraction({[this](qv::TAskKind, const QString &, const QString &text) {
                                texts << text;
                                return true;
                            },
                            {}});
    }
    ~ToldTexts()
    {
        qv::SetInteraction({});
        qv::SetSealKeyNotice({});
    }
    QStringList texts;
};

// The passwords among the settings.
struct SecretSetting {
    const char *name;
    QString *value;
};
const SecretSetting kSecretSettings[] = {
    {"g_HTTPProxyPassword", &g_HTTPProxyPassword}, {"g_FTPProxyPassword", &g_FTPProxyPassword},
    {"g_PasswordResearch", &g_PasswordResearch},   {"g_PasswordLinkMan", &g_PasswordLinkMan},
    {"g_seoMozPassword", &g_seoMozPassword},
};

class Settings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QFile::remove(StoreFile());
        RemoveKeyFiles();
        QDir(qv::test::TestHome() + QStringLiteral("/Documents")).removeRecursively();
        ResetProgramSettings();
    }
    void TearDown() override
    {
        QFile::remove(StoreFile());
        RemoveKeyFiles();
        ResetProgramSettings();
    }
};

} // namespace

// Catches a first start that changes a default or forgets one of the three folders.
TEST_F(Settings, FirstStartKeepsDefaultsAndCreatesFolders)
{
    const QByteArray defaults = SavedOptions();
    QFile::remove(StoreFile());
    LoadProgramSettings();
    EXPECT_EQ(SavedOptions(), defaults);

    const QString documents = qv::test::TestHome() + QStringLiteral("/Documents/Quorvane 11/");
    EXPECT_EQ(g_DocumentsPath, documents);
    EXPECT_EQ(g_ReportFolder, documents + QStringLiteral("Reports/"));
    for (const char *folder : {"", "AppData", "Reports"})
        EXPECT_TRUE(QFileInfo(documents + QLatin1String(folder)).isDir()) << folder;
}

// Catches a value that does not come back as saved: quoting of lists and texts with commas,
// quotes, blanks and line breaks, Booleans and the delimiter set.
TEST_F(Settings, SavedValuesReadBackIdentically)
{
    g_Language = 3;
    g_OpenLastProject = false;
    g_SoundsDisabled = true;
    g_MaxThreads = 12;
    g_HTTPProxyPassword = QStringLiteral(" p;a=ss,\"word\" ");
    g_CheckerSkipLinksText = QStringLiteral("line one\nline two");
    g_UserAgent = QStringLiteral("Agent/1.0 (Ünïcode; #1)");
    g_ValidHTMLExtensions = {QStringLiteral(".htm"), QStringLiteral(".my page"), QStringLiteral(".a,b")};
    g_Sounds = {QString(), QStringLiteral("/media/my sound.wav"), QStringLiteral("a\"b.wav"), QString(), QStringLiteral("x.wav")};
    g_LinksToScan = {QStringLiteral("A"), QStringLiteral("IMG")};
    g_MRU = QStringLiteral("\"/p/a b.sit\",/p/c.sit");
    g_WordDelimiters = TextToCharSet(QStringLiteral(" ;,.-"));
    const QByteArray saved = SavedOptions();
    EXPECT_TRUE(saved.contains("g_OpenLastProject=0")) << saved.constData();
    EXPECT_TRUE(saved.contains("g_SoundsDisabled=1"));

    ResetProgramSettings();
    LoadProgramSettings();
    EXPECT_EQ(SavedOptions(), saved);
    EXPECT_EQ(g_HTTPProxyPassword, " p;a=ss,\"word\" ");
    EXPECT_EQ(g_Sounds.size(), 5);
    EXPECT_EQ(g_Sounds.at(1), "/media/my sound.wav");
    EXPECT_EQ(g_ValidHTMLExtensions.at(2), ".a,b");
    EXPECT_EQ(CharSetToText(g_WordDelimiters), " ,-.;");
}

// The update service and other readers rely on these exact stored forms.
TEST_F(Settings, StoredFormsAndOwnerOnlyFile)
{
    const QByteArray saved = SavedOptions();
    for (const char *expected : {"[Settings]", "g_Language=1", "g_OpenLastProject=1", "g_AutoRunQuickRating=0",
                                 "g_ValidHTMLExtensions=\".htm,.html,.asp,.php,.cfm,.stm,.jsp,.aspx\"",
                                 "g_Sounds=\",,tada.wav,tada.wav,tada.wav\"", "g_LastUsedEngine=Google"})
        EXPECT_TRUE(saved.contains(expected)) << expected << "\n" << saved.constData();
    EXPECT_EQ(QFile::permissions(StoreFile()) & 0x0FF, 0) << "the settings hold passwords";
    EXPECT_TRUE(StoreFile().endsWith("/.config/Kestrune/Quorvane 11.ini")) << StoreFile().toStdString();
}

struct StoredCase { const char *name; const char *stored; std::function<bool()> check; };

// Catches stored values taken as read where the program needs a sound value.
TEST_F(Settings, LoadMendsOddStoredValues)
{
    const StoredCase cases[] = {
        {"g_Language", "0", [] { return g_Language == 1; }},
        {"g_Language", "5", [] { return g_Language == 1; }},
        {"g_Language", "-3", [] { return g_Language == 1; }},
        {"g_Language", "4", [] { return g_Language == 4; }},
        {"g_MaxThreads", "many", [] { return g_MaxThreads == 3; }},
        {"g_OpenLastProject", "True", [] { return g_OpenLastProject; }},
        {"g_SoundsDisabled", "2", [] { return g_SoundsDisabled; }},
        {"WordDelimiters", ".,", [] { return g_WordDelimiters.test(' ') && g_WordDelimiters.test('.') && g_WordDelimiters.count() == 3; }},
        {"g_Sounds", "", [] { return g_Sounds == QStringList({"", "", "tada.wav", "tada.wav", "tada.wav"}); }},
        {"g_LinksToScan", "A\r\nIMG\r\n", [] { return g_LinksToScan == QStringList({"A", "IMG"}); }},
    };
    for (const StoredCase &c : cases) {
        SetUp();
        StoreSetting(c.name, QString::fromLatin1(c.stored));
        LoadProgramSettings();
        EXPECT_TRUE(c.check()) << c.name << "=" << c.stored;
    }
}

// Catches a folder that cannot be created being kept, or its fallback not being created.
TEST_F(Settings, UnusableFoldersFallBack)
{
    const QString blocker = qv::test::TestHome() + QStringLiteral("/blocker");
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    StoreSetting("g_DocumentsPath", blocker + QStringLiteral("/docs/"));
    StoreSetting("g_ReportFolder", blocker);
    LoadProgramSettings();
    EXPECT_EQ(g_DocumentsPath, DefaultDocumentsPath());
    EXPECT_EQ(g_ReportFolder, g_DocumentsPath + QStringLiteral("Reports/"));
    EXPECT_TRUE(QFileInfo(g_ReportFolder).isDir());

    const QString custom = qv::test::TestHome() + QStringLiteral("/My Projects");
    SetUp();
    StoreSetting("g_DocumentsPath", custom);
    LoadProgramSettings();
    EXPECT_EQ(g_DocumentsPath, custom + QStringLiteral("/"));
    EXPECT_TRUE(QFileInfo(custom + QStringLiteral("/AppData")).isDir());
}

// Catches a password of the settings file that anyone with the file can read, and one lost
// for good where the key is missing (another user, a lost key): it must read empty and be kept
// sealed through every save.
TEST_F(Settings, PasswordsAreSealedUnderTheUsersKey)
{
    int n = 0;
    for (const SecretSetting &secret : kSecretSettings)
        *secret.value = QStringLiteral("pw-%1-Secret").arg(++n);
    ASSERT_TRUE(SaveProgramSettings());
    const QByteArray text = StoreText();
    QStringList sealed;
    for (const SecretSetting &secret : kSecretSettings) {
        EXPECT_FALSE(text.contains(secret.value->toUtf8())) << secret.name << "\n" << text.constData();
        sealed << StoredSetting(secret.name);
        EXPECT_TRUE(qv::IsSealedText(sealed.constLast())) << secret.name;
    }
    const QStringList clear = [] {
        QStringList values;
        for (const SecretSetting &secret : kSecretSettings)
            values << *secret.value;
        return values;
    }();

    ResetProgramSettings();
    LoadProgramSettings();
    for (int i = 0; i < clear.size(); ++i)
        EXPECT_EQ(*kSecretSettings[i].value, clear[i]);

    const QByteArray key = ReadFile(qv::SealKeyFileName());
    ASSERT_EQ(key.size(), 32);
    ASSERT_TRUE(QFile::remove(qv::SealKeyFileName()));
    ResetProgramSettings();
    LoadProgramSettings();
    for (const SecretSetting &secret : kSecretSettings)
        EXPECT_EQ(*secret.value, "") << secret.name;
    ASSERT_TRUE(SaveProgramSettings());
    for (int i = 0; i < clear.size(); ++i)
        EXPECT_EQ(StoredSetting(kSecretSettings[i].name), sealed[i]) << "kept as it was";

    WriteFile(qv::SealKeyFileName(), key);
    ResetProgramSettings();
    LoadProgramSettings();
    for (int i = 0; i < clear.size(); ++i)
        EXPECT_EQ(*kSecretSettings[i].value, clear[i]);
    g_PasswordLinkMan.clear(); // a password the user cleared is cleared
    ASSERT_TRUE(SaveProgramSettings());
    EXPECT_EQ(StoredSetting("g_PasswordLinkMan"), "");
}

// Catches the clear passwords of an older settings file lost on load, or left in the clear
// after the next save.
TEST_F(Settings, OlderClearPasswordsAreReadAndSealedAtTheNextSave)
{
    WriteFile(StoreFile(), "[Settings]\ng_HTTPProxyPassword=old-proxy-pw\ng_seoMozPassword=old-moz-key\n"
                           "g_FTPProxyPassword=\ng_Timeout=33\n");
    LoadProgramSettings();
    EXPECT_EQ(g_HTTPProxyPassword, "old-proxy-pw");
    EXPECT_EQ(g_seoMozPassword, "old-moz-key");
    EXPECT_EQ(g_Timeout, 33);
    ASSERT_TRUE(SaveProgramSettings());
    const QByteArray text = StoreText();
    EXPECT_FALSE(text.contains("old-proxy-pw")) << text.constData();
    EXPECT_FALSE(text.contains("old-moz-key")) << text.constData();
    EXPECT_EQ(StoredSetting("g_FTPProxyPassword"), "") << "no password: nothing to seal";

    ResetProgramSettings();
    LoadProgramSettings();
    EXPECT_EQ(g_HTTPProxyPassword, "old-proxy-pw");
    EXPECT_EQ(g_seoMozPassword, "old-moz-key");
}

// Catches a damaged key file that stops every save (an older file's clear passwords then stay
// in it for good, and the user reads only "Could not write" with the settings file's name), and
// one replaced without a word or deleted.
TEST_F(Settings, ADamagedKeyIsToldAndSetAsideBeforeANewKeySealsThePasswords)
{
    const QByteArray damagedKeys[] = {QByteArray(), QByteArrayLiteral("short"), QByteArray(33, 'k')};
    for (const QByteArray &damaged : damagedKeys) {
        SetUp();
        WriteFile(StoreFile(), "[Settings]\ng_HTTPProxyPassword=old-proxy-pw\n");
        WriteFile(qv::SealKeyFileName(), damaged);
        LoadProgramSettings();
        const QString aside = qv::DamagedSealKeyFileName();
        ToldTexts told;
        QString error;
        ASSERT_TRUE(SaveProgramSettings(&error)) << error.toStdString();

        const QByteArray text = StoreText();
        EXPECT_FALSE(text.contains("old-proxy-pw")) << text.constData();
        EXPECT_TRUE(qv::IsSealedText(StoredSetting("g_HTTPProxyPassword")));
        ASSERT_EQ(told.texts.size(), 1) << damaged.size();
        EXPECT_TRUE(told.texts[0].contains(qv::SealKeyFileName())) << told.texts[0].toStdString();
        EXPECT_TRUE(told.texts[0].contains(aside)) << told.texts[0].toStdString();
        EXPECT_EQ(ReadFile(aside), damaged) << "set aside as it was";
        EXPECT_EQ(ReadFile(qv::SealKeyFileName()).size(), 32);

        ResetProgramSettings();
        LoadProgramSettings();
        EXPECT_EQ(g_HTTPProxyPassword, "old-proxy-pw");
    }
}

// Catches a deleted key silently replaced by a new one as soon as one password is typed again,
// under which the others never open: the user is told first, once, and naming the file; and
// nothing typed, no new key.
TEST_F(Settings, ADeletedKeyIsNotReplacedBeforeTheUserIsTold)
{
    g_HTTPProxyPassword = QStringLiteral("proxy-pw");
    g_FTPProxyPassword = QStringLiteral("ftp-pw");
    ASSERT_TRUE(SaveProgramSettings());
    const QString sealedProxy = StoredSetting("g_HTTPProxyPassword");
    ASSERT_TRUE(QFile::remove(qv::SealKeyFileName()));
    ResetProgramSettings();
    LoadProgramSettings();
    EXPECT_EQ(LockedPasswordSettings(), QStringList({"g_HTTPProxyPassword", "g_FTPProxyPassword"}));

    ToldTexts told;
    ASSERT_TRUE(SaveProgramSettings());
    EXPECT_TRUE(told.texts.isEmpty()) << "nothing to seal, nothing to tell";
    EXPECT_FALSE(QFile::exists(qv::SealKeyFileName()));

    g_FTPProxyPassword = QStringLiteral("ftp-pw typed again");
    ASSERT_TRUE(SaveProgramSettings());
    g_FTPProxyPassword = QStringLiteral("and again");
    ASSERT_TRUE(SaveProgramSettings());
    ASSERT_EQ(told.texts.size(), 1);
    EXPECT_TRUE(told.texts[0].contains(qv::SealKeyFileName())) << told.texts[0].toStdString();
    EXPECT_EQ(StoredSetting("g_HTTPProxyPassword"), sealedProxy) << "kept as it was";
}

// Catches a password left in the clear (an older file's, or one typed) or a save reported as
// done when no key can be had (a link to a key on a drive not mounted), a sealed password
// overwritten then, and a failure that names neither the key file nor its cause.
TEST_F(Settings, AKeyThatCannotBeReadLeavesNoPasswordClearAndSaysWhy)
{
    g_FTPProxyPassword = QStringLiteral("ftp-pw");
    ASSERT_TRUE(SaveProgramSettings());
    const QString sealedFtp = StoredSetting("g_FTPProxyPassword");
    StoreSetting("g_HTTPProxyPassword", QStringLiteral("old-proxy-pw"));
    ResetProgramSettings();
    LoadProgramSettings();
    ASSERT_TRUE(QFile::remove(qv::SealKeyFileName()));
    const QString unmounted = qv::test::TestHome() + QStringLiteral("/unmounted/social.key");
    ASSERT_TRUE(QFile::link(unmounted, qv::SealKeyFileName()));

    g_FTPProxyPassword = QStringLiteral("ftp-pw changed");
    g_PasswordLinkMan = QStringLiteral("linkman-pw");
    g_MaxThreads = 9;
    QString error;
    EXPECT_FALSE(SaveProgramSettings(&error));
    EXPECT_TRUE(error.contains(qv::SealKeyFileName())) << error.toStdString();
    EXPECT_TRUE(error.contains(unmounted)) << error.toStdString();
    EXPECT_FALSE(error.contains(QLatin1Char('\n'))) << "one cause, said once: " << error.toStdString();
    const QByteArray text = StoreText();
    for (const char *clear : {"old-proxy-pw", "linkman-pw", "ftp-pw changed"})
        EXPECT_FALSE(text.contains(clear)) << clear << "\n" << text.constData();
    EXPECT_EQ(StoredSetting("g_FTPProxyPassword"), sealedFtp);
    EXPECT_TRUE(text.contains("g_MaxThreads=9")) << "the other settings are written";
    EXPECT_EQ(g_HTTPProxyPassword, "old-proxy-pw") << "still known for this run";
}

TEST(SettingsHelpers, FlagAtAndCharSets)
{
    const QString flags = QStringLiteral("011000");
    const bool expected[] = {false, true, true, false, false, false, false, false};
    for (int i = -1; i < 8; ++i)
        EXPECT_EQ(FlagAt(flags, i), i >= 0 && expected[i]) << i;

    TCharSet set = DefaultWordDelimiters();
    set.set(200);
    set.set(9);
    const QString text = CharSetToText(set);
    EXPECT_TRUE(text.startsWith(QStringLiteral(" !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~")));
    EXPECT_EQ(text.size(), 34);
    EXPECT_EQ(text.back(), QChar(127));
    EXPECT_EQ(TextToCharSet(text), DefaultWordDelimiters()) << "codes outside 32..127 are not written";
    EXPECT_TRUE(TextToCharSet(QString(QChar(0x2013))).test(0x13)) << "only the low byte counts";
}

// Catches lost quoting or splitting that differs from the list texts the settings store.
TEST(SettingsHelpers, DelimitedText)
{
    const QStringList lists[] = {
        {}, {QString()}, {QString(), QString()}, {"a", "b c", "d,e", "f\"g", QString(), "h"}, {" lead", "tab\there"},
    };
    for (const QStringList &list : lists)
        EXPECT_EQ(zb::SplitDelimitedText(zb::DelimitedText(list)), list) << zb::DelimitedText(list).toStdString();
    EXPECT_EQ(zb::DelimitedText({"", "", "tada.wav"}), ",,tada.wav");
    EXPECT_EQ(zb::SplitDelimitedText(QStringLiteral("a b,c,")), QStringList({"a", "b", "c", ""}));
    EXPECT_EQ(zb::SplitDelimitedText(QStringLiteral("\"unclosed, text")), QStringList({"unclosed, text"}));
    EXPECT_EQ(zb::SplitDelimitedText(QString::fromUtf8("a\0b", 3)), QStringList({"a"}));
}

// Catches sections and root values that do not behave like registry sub-keys, and a second
// user of the same key (the update service) not seeing what the first wrote.
TEST(SettingsStore, SectionsValuesAndSharing)
{
    QFile::remove(StoreFile());
    {
        TRegistryIniFile store;
        store.WriteString(QString(), QStringLiteral("DatabaseFolder"), QStringLiteral("/db"));
        store.WriteInteger(QStringLiteral("Tools\\Scanner"), QStringLiteral("Width"), 640);
        store.WriteBool(QStringLiteral("Tools\\Web Robot"), QStringLiteral("Visible"), true);
        store.WriteString(QStringLiteral("MRU"), QStringLiteral("Files"), QStringLiteral("a,b"));
        EXPECT_TRUE(store.UpdateFile());
    }
    TRegistryIniFile other;
    EXPECT_EQ(other.ReadString(QString(), QStringLiteral("DatabaseFolder"), QString()), "/db");
    EXPECT_EQ(other.ReadInteger(QStringLiteral("Tools\\Scanner"), QStringLiteral("Width"), 0), 640);
    EXPECT_TRUE(other.ReadBool(QStringLiteral("Tools\\Web Robot"), QStringLiteral("Visible"), false));
    EXPECT_EQ(other.ReadString(QStringLiteral("MRU"), QStringLiteral("Files"), QString()), "a,b");
    EXPECT_EQ(other.ReadSections(QStringLiteral("Tools")), QStringList({"Scanner", "Web Robot"}));
    EXPECT_EQ(other.ReadSection(QStringLiteral("Tools\\Scanner")), QStringList({"Width"}));
    EXPECT_EQ(other.ReadInteger(QStringLiteral("MRU"), QStringLiteral("Files"), 7), 7);

    other.EraseSection(QStringLiteral("Tools\\Scanner"));
    other.DeleteKey(QStringLiteral("MRU"), QStringLiteral("Files"));
    EXPECT_FALSE(other.SectionExists(QStringLiteral("Tools\\Scanner")));
    EXPECT_TRUE(other.SectionExists(QStringLiteral("Tools\\Web Robot")));
    EXPECT_FALSE(other.ValueExists(QStringLiteral("MRU"), QStringLiteral("Files")));
    EXPECT_TRUE(other.UpdateFile());
    EXPECT_FALSE(StoreText().contains("Width"));
    QFile::remove(StoreFile());
}
