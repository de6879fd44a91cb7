// The social account store: what it keeps through a save and a load, the lists it derives, how
// its passwords are sealed and its files protected, older and foreign files, and site icons.

#include "QStringPrinter.h"
#include "TestEnvironment.h"

#include "social/qvSocialClasses.h"
#include "social/qvSocialSeal.h"

#include "app/qvUtilsFolders.h"
#include "persist/zbStorageError.h"
#include "platform/qvRegistry.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace qvSocial;

// The account file as older versions wrote it: the password as typed, and a property this
// version does not know.
class TOldAccount : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString UserName MEMBER UserName)
    Q_PROPERTY(QString Password MEMBER Password)
    Q_PROPERTY(QString URL MEMBER URL)
    Q_PROPERTY(int Rating MEMBER Rating)

public:
    Q_INVOKABLE explicit TOldAccount(QObject *parent = nullptr) : TCollectionItem(parent) {}
    QString name, UserName, Password, URL;
    int Rating = 7;
};

class TOldAccounts : public TTypedCollection<TOldAccount>
{
    Q_OBJECT
public:
    using TTypedCollection::TTypedCollection;
};

class TOldSocialStore : public TBaseComponentStorage
{
    Q_OBJECT
    Q_PROPERTY(TOldAccounts *SocialAccounts READ GetSocialAccounts)

public:
    TOldAccounts *GetSocialAccounts() const { return FAccounts; }

private:
    TOldAccounts *FAccounts = new TOldAccounts(this);
};

const QString kPassword = QStringLiteral("Pässwörd-€-✓ 12");

// Mode 0600: read and write for the owner, nothing for anyone else.
bool OwnerOnly(const QString &file)
{
    return QFileInfo(file).permissions() == (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
}

// The text in any of the forms a careless writer would leave it in.
QList<QByteArray> ReadableForms(const QString &text)
{
    const QByteArray utf16(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    return {text.toUtf8(), utf16, text.toUtf8().toBase64(), utf16.toBase64()};
}

bool HoldsAnyForm(const QByteArray &bytes, const QString &text)
{
    const QList<QByteArray> forms = ReadableForms(text);
    return std::any_of(forms.begin(), forms.end(), [&](const QByteArray &form) { return bytes.contains(form); });
}

class SocialStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::remove(SealKeyFileName());
        ASSERT_TRUE(dir.isValid());
    }
    QString File(const QString &name = QStringLiteral("social.bookmarks")) const { return dir.filePath(name); }
    static QByteArray Read(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
};

QImage RedSquare(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(QColor(255, 0, 0));
    return image;
}

// Catches a property lost or renamed in the stream, a WebSite not taken from URL, an icon not
// kept, a non-ASCII password changed on its way, and a web site entry not written back.
TEST_F(SocialStoreTest, EveryPropertySurvivesSaveAndLoad)
{
    TSocialWebSiteStorage store;
    TSocialAccount *account = store.GetSocialAccounts()->Add();
    account->SetName(QStringLiteral("Bookmarks"));
    account->SetComments(QStringLiteral("My links"));
    account->SetUserName(QStringLiteral("anna"));
    account->SetPassword(kPassword);
    account->SetEMail(QStringLiteral("anna@example.com"));
    account->SetFirstName(QStringLiteral("Anna"));
    account->SetLastName(QStringLiteral("Berg"));
    account->SetCreated(45000.5);
    account->SetLastLogin(45001.25);
    account->SetBookmarks({QStringLiteral("http://a.example/1"), QStringLiteral("http://a.example/2")});
    account->SetURL(QStringLiteral("https://www.Links.example:8443/login"));
    account->SetUserNameField(QStringLiteral("user"));
    account->SetPasswordField(QStringLiteral("pass"));
    account->SetFavIcon(RedSquare(32));
    TSocialWebSite *site = store.GetSocialWebSites()->Add();
    site->SetName(QStringLiteral("Links"));
    site->SetHomePage(QStringLiteral("https://links.example/"));
    site->SetIcon(QByteArray("icon bytes"));
    site->GetAccounts()->Add()->SetUserName(QStringLiteral("inner"));
    store.SetIgnoredSites({QStringLiteral("b.example"), QStringLiteral("a.example"), QStringLiteral("B.example")});
    store.SaveToFile(File());

    TSocialWebSiteStorage loaded;
    loaded.LoadFromFile(File());
    ASSERT_EQ(loaded.GetSocialAccounts()->Count(), 1);
    const TSocialAccount *back = loaded.GetSocialAccounts()->GetItem(0);
    EXPECT_EQ(back->GetName(), "Bookmarks");
    EXPECT_EQ(back->GetComments(), "My links");
    EXPECT_EQ(back->GetUserName(), "anna");
    EXPECT_EQ(back->GetPassword(), kPassword);
    EXPECT_EQ(back->GetEMail(), "anna@example.com");
    EXPECT_EQ(back->GetFirstName(), "Anna");
    EXPECT_EQ(back->GetLastName(), "Berg");
    EXPECT_EQ(back->GetCreated(), 45000.5);
    EXPECT_EQ(back->GetLastLogin(), 45001.25);
    EXPECT_EQ(back->GetBookmarks(), account->GetBookmarks());
    EXPECT_EQ(back->GetURL(), account->GetURL());
    EXPECT_EQ(back->WebSite(), "Links.example");
    EXPECT_EQ(back->GetUserNameField(), "user");
    EXPECT_EQ(back->GetPasswordField(), "pass");
    EXPECT_EQ(back->FavIcon().size(), QSize(16, 16));
    EXPECT_EQ(back->FavIcon().pixelColor(8, 8), QColor(255, 0, 0));
    ASSERT_EQ(loaded.GetSocialWebSites()->Count(), 1);
    EXPECT_EQ(loaded.GetSocialWebSites()->GetItem(0)->GetHomePage(), "https://links.example/");
    EXPECT_EQ(loaded.GetSocialWebSites()->GetItem(0)->GetIcon(), "icon bytes");
    EXPECT_EQ(loaded.GetSocialWebSites()->GetItem(0)->GetAccounts()->GetItem(0)->GetUserName(), "inner");
    EXPECT_EQ(loaded.GetIgnoredSites(), QStringList({"a.example", "b.example"}));
}

// Catches a list that keeps duplicates, an account without address listed as a site, and the
// "www." prefix kept in a site's name.
TEST_F(SocialStoreTest, WebSitesListsEachSiteOnceWithoutItsPrefix)
{
    TSocialWebSiteStorage store;
    for (const char *url : {"http://www.zeta.example/login", "https://zeta.example/other", "", "http://alpha.example/"})
        store.GetSocialAccounts()->Add()->SetURL(QString::fromLatin1(url));
    EXPECT_EQ(store.WebSites(), QStringList({"alpha.example", "zeta.example"}));
    store.GetSocialAccounts()->Delete(3);
    EXPECT_EQ(store.WebSites(), QStringList({"zeta.example"})); // rebuilt on each read
}

// Catches a password reaching the file in any readable form, a file or key file others can
// read, and a key kept with the accounts, the data or the settings.
TEST_F(SocialStoreTest, PasswordsAreSealedInOwnerOnlyFilesUnderAKeyKeptApart)
{
    TSocialWebSiteStorage store;
    TSocialAccount *account = store.GetSocialAccounts()->Add();
    account->SetUserName(QStringLiteral("anna"));
    account->SetPassword(kPassword);
    store.SaveToFile(File());

    const QByteArray file = Read(File());
    EXPECT_FALSE(HoldsAnyForm(file, kPassword));
    EXPECT_FALSE(HoldsAnyForm(file, QStringLiteral("Pässwörd")));
    EXPECT_TRUE(OwnerOnly(File()));

    const QString key = SealKeyFileName();
    ASSERT_TRUE(QFile::exists(key));
    EXPECT_TRUE(OwnerOnly(key));
    EXPECT_FALSE(QFileInfo(key).absoluteFilePath().startsWith(QFileInfo(DataFolder).absoluteFilePath()));
    EXPECT_NE(key, TRegistryIniFile::FileNameForKey(ProgramRegistryKey));
    const QByteArray keyBytes = Read(key);
    ASSERT_EQ(keyBytes.size(), 32);
    EXPECT_FALSE(file.contains(keyBytes));
    EXPECT_FALSE(file.contains(keyBytes.toBase64()));

    // Each save seals a changed password afresh, and the same text twice gives two sealed texts.
    const QString first = account->GetStoredPassword();
    account->SetPassword(kPassword);
    store.SaveToFile(File());
    EXPECT_NE(account->GetStoredPassword(), first);
    EXPECT_TRUE(IsSealedText(account->GetStoredPassword()));
}

// Catches an older file's clear password lost on load or written back in the clear (with no
// key yet, or a damaged key file that stopped the save), and an unknown property that stops the
// load.
TEST_F(SocialStoreTest, AnOlderClearFileLoadsAndIsSealedAtTheNextSave)
{
    for (const bool damagedKey : {false, true}) {
        QFile::remove(SealKeyFileName());
        {
            TOldSocialStore old;
            TOldAccount *account = old.GetSocialAccounts()->Add();
            account->name = QStringLiteral("Old");
            account->UserName = QStringLiteral("anna");
            account->Password = kPassword;
            account->URL = QStringLiteral("http://old.example/");
            old.SaveToFile(File());
        }
        ASSERT_TRUE(HoldsAnyForm(Read(File()), kPassword)); // the fixture is a clear file
        QString aside;
        if (damagedKey) {
            QFile key(SealKeyFileName());
            ASSERT_TRUE(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
            key.write("short");
            key.close();
            aside = qv::DamagedSealKeyFileName();
        }

        TSocialWebSiteStorage store;
        store.LoadFromFile(File());
        EXPECT_EQ(store.LastLoad().outcome, TBaseComponentStorage::TLoadOutcome::Complete);
        ASSERT_EQ(store.GetSocialAccounts()->Count(), 1);
        EXPECT_EQ(store.GetSocialAccounts()->GetItem(0)->GetPassword(), kPassword);
        EXPECT_EQ(store.LockedPasswords(), 0);

        store.SaveToFile(File());
        EXPECT_FALSE(HoldsAnyForm(Read(File()), kPassword)) << damagedKey;
        TSocialWebSiteStorage again;
        again.LoadFromFile(File());
        EXPECT_EQ(again.GetSocialAccounts()->GetItem(0)->GetPassword(), kPassword);
        if (damagedKey) {
            EXPECT_EQ(Read(aside), "short") << "the damaged key file is kept aside";
            QFile::remove(aside);
        }
    }
}

// Catches a password sealed under another key that is dropped or overwritten by a save (it
// would be lost for good), shown as garbage, or not counted for the warning.
TEST_F(SocialStoreTest, ASealedTextOfAnotherKeyIsKeptThroughEverySave)
{
    QString sealed;
    {
        TSocialWebSiteStorage store;
        store.GetSocialAccounts()->Add()->SetPassword(kPassword);
        store.SaveToFile(File());
        sealed = store.GetSocialAccounts()->GetItem(0)->GetStoredPassword();
    }
    const QByteArray ownKey = Read(SealKeyFileName());
    ASSERT_TRUE(QFile::remove(SealKeyFileName())); // as for another user, or a lost key

    TSocialWebSiteStorage store;
    store.LoadFromFile(File());
    TSocialAccount *account = store.GetSocialAccounts()->GetItem(0);
    EXPECT_TRUE(account->PasswordLocked());
    EXPECT_EQ(account->GetPassword(), "");
    EXPECT_EQ(store.LockedPasswords(), 1);
    TSocialAccount *fresh = store.GetSocialAccounts()->Add();
    fresh->SetPassword(QStringLiteral("new one")); // sealed under a new key
    store.SaveToFile(File());
    store.SaveToFile(File());
    EXPECT_TRUE(Read(File()).contains(sealed.toLatin1()));

    // With the own key back, the kept password opens again; the new one does not.
    QFile key(SealKeyFileName());
    ASSERT_TRUE(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
    key.write(ownKey);
    key.close();
    TSocialWebSiteStorage back;
    back.LoadFromFile(File());
    EXPECT_EQ(back.GetSocialAccounts()->GetItem(0)->GetPassword(), kPassword);
    EXPECT_TRUE(back.GetSocialAccounts()->GetItem(1)->PasswordLocked());
}

// Catches a save that writes an unsealed or empty password when no key can be had (a link to
// a key on a drive not mounted): the save must fail, say why, and leave the old file as it was.
TEST_F(SocialStoreTest, ASaveWithoutAUsableKeyFailsAndKeepsTheOldFile)
{
    TSocialWebSiteStorage store;
    store.GetSocialAccounts()->Add()->SetPassword(kPassword);
    store.SaveToFile(File());
    const QByteArray before = Read(File());
    ASSERT_TRUE(QFile::remove(SealKeyFileName()));
    ASSERT_TRUE(QFile::link(File(QStringLiteral("unmounted/social.key")), SealKeyFileName()));
    store.GetSocialAccounts()->GetItem(0)->SetPassword(QStringLiteral("changed"));
    try {
        store.SaveToFile(File());
        ADD_FAILURE() << "saved without a key";
    } catch (const EStorageError &e) {
        EXPECT_TRUE(e.Message().contains(SealKeyFileName())) << e.Message().toStdString();
    }
    QFile::remove(SealKeyFileName());
    EXPECT_EQ(Read(File()), before);
    EXPECT_FALSE(HoldsAnyForm(Read(File()), QStringLiteral("changed")));
}

// Catches a PNG named like an icon that is not recognised or not scaled, a Windows icon not
// read, and a file of no picture kind taken for one.
TEST_F(SocialStoreTest, IconFilesOfEveryKindBecomeSixteenBySixteen)
{
    const QString pngAsIco = File(QStringLiteral("png.ico"));
    ASSERT_TRUE(RedSquare(48).save(pngAsIco, "PNG"));
    const QString ico = File(QStringLiteral("real.ico"));
    ASSERT_TRUE(RedSquare(16).save(ico, "ICO"));
    const QString gif = File(QStringLiteral("picture.gif"));
    QImageWriter gifWriter(gif, "gif");
    const bool canWriteGif = gifWriter.canWrite() && gifWriter.write(RedSquare(20));
    const QString jpeg = File(QStringLiteral("picture.ico"));
    ASSERT_TRUE(RedSquare(24).save(jpeg, "JPEG"));
    const QString bmp = File(QStringLiteral("picture.bmp"));
    ASSERT_TRUE(RedSquare(16).save(bmp, "BMP"));

    for (const QString &file : {pngAsIco, ico, jpeg, bmp}) {
        QImage bitmap;
        ASSERT_TRUE(LoadIconToBitmap(file, bitmap)) << file.toStdString();
        EXPECT_EQ(bitmap.size(), QSize(16, 16)) << file.toStdString();
        EXPECT_GT(bitmap.pixelColor(8, 8).red(), 200) << file.toStdString();
        EXPECT_TRUE(bitmap.hasAlphaChannel());
    }
    if (canWriteGif) {
        QImage bitmap;
        EXPECT_TRUE(LoadIconToBitmap(gif, bitmap));
    }

    const QString text = File(QStringLiteral("text.ico"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<html>not found</html>");
    f.close();
    QImage untouched = RedSquare(16);
    EXPECT_FALSE(LoadIconToBitmap(text, untouched));
    EXPECT_FALSE(LoadIconToBitmap(File(QStringLiteral("missing.ico")), untouched));
    EXPECT_EQ(untouched.pixelColor(0, 0), QColor(255, 0, 0));
}

} // namespace

#include "socialstore_test.moc"
