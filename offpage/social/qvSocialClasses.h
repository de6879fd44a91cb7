#pragma once
// The social account store "social.bookmarks": the logins the user saved for web sites (the
// site's address, user name, password, the names of the form inputs that took them, bookmark
// addresses and the site's small icon) and the hosts for which the user declined to save any.
// The main window loads it at start and frees it unsaved; the social browser and the account
// dialogs save it after each change.
//
// Passwords are kept sealed in the file (qvSocialSeal.h) and the file is owner-only. A clear
// password of an older file is read as it is and sealed at the next save; a sealed one that
// cannot be opened keeps its sealed text through every save and reads as empty.

#include "persist/zbClasses.h"

#include <QImage>
#include <QList>
#include <QStringList>

namespace qvSocial {

class TSocialAccount : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString name READ GetName WRITE SetName)
    Q_PROPERTY(QString Comments READ GetComments WRITE SetComments)
    Q_PROPERTY(QString UserName READ GetUserName WRITE SetUserName)
    // The file's form of the password: sealed, never the clear text.
    Q_PROPERTY(QString Password READ GetStoredPassword WRITE SetStoredPassword)
    Q_PROPERTY(QString EMail READ GetEMail WRITE SetEMail)
    Q_PROPERTY(QString FirstName READ GetFirstName WRITE SetFirstName)
    Q_PROPERTY(QString LastName READ GetLastName WRITE SetLastName)
    Q_PROPERTY(double Created READ GetCreated WRITE SetCreated)
    Q_CLASSINFO("default:Created", "0")
    Q_PROPERTY(double LastLogin READ GetLastLogin WRITE SetLastLogin)
    Q_CLASSINFO("default:LastLogin", "0")
    Q_PROPERTY(QStringList Bookmarks READ GetBookmarks WRITE SetBookmarks)
    Q_PROPERTY(QString URL READ GetURL WRITE SetURL)
    Q_PROPERTY(QString UserNameField READ GetUserNameField WRITE SetUserNameField)
    Q_PROPERTY(QString PasswordField READ GetPasswordField WRITE SetPasswordField)
    // The 16 x 16 icon with alpha, as PNG bytes.
    Q_PROPERTY(QByteArray FavIcon READ GetFavIconData WRITE SetFavIconData)

public:
    static constexpr int kIconSize = 16;

    Q_INVOKABLE explicit TSocialAccount(QObject *parent = nullptr);

    QString GetName() const { return FName; }
    void SetName(const QString &value) { FName = value; }
    QString GetComments() const { return FComments; }
    void SetComments(const QString &value) { FComments = value; }
    QString GetUserName() const { return FUserName; }
    void SetUserName(const QString &value) { FUserName = value; }
    QString GetEMail() const { return FEMail; }
    void SetEMail(const QString &value) { FEMail = value; }
    QString GetFirstName() const { return FFirstName; }
    void SetFirstName(const QString &value) { FFirstName = value; }
    QString GetLastName() const { return FLastName; }
    void SetLastName(const QString &value) { FLastName = value; }
    double GetCreated() const { return FCreated; }
    void SetCreated(double value) { FCreated = value; }
    double GetLastLogin() const { return FLastLogin; }
    void SetLastLogin(double value) { FLastLogin = value; }
    QStringList GetBookmarks() const { return FBookmarks; }
    void SetBookmarks(const QStringList &value) { FBookmarks = value; }
    QString GetURL() const { return FURL; }
    // Also sets WebSite.
    void SetURL(const QString &value);
    QString GetUserNameField() const { return FUserNameField; }
    void SetUserNameField(const QString &value) { FUserNameField = value; }
    QString GetPasswordField() const { return FPasswordField; }
    void SetPasswordField(const QString &value) { FPasswordField = value; }

    // The host of URL without a leading "www." (ExtractHost).
    QString WebSite() const { return FWebSite; }

    // The clear password; empty while it is locked.
    QString GetPassword() const { return FPassword; }
    void SetPassword(const QString &value);
    // The stored password was sealed under a key this user does not have.
    bool PasswordLocked() const { return FPasswordLocked; }

    QString GetStoredPassword() const { return FStoredPassword; }
    void SetStoredPassword(const QString &value);
    // Seals a password that changed since it was last sealed. Raises EStorageError when no
    // key can be had.
    void SealPassword();

    const QImage &FavIcon() const { return FFavIcon; }
    // Takes the picture as 16 x 16 with alpha (scaled when it has another size).
    void SetFavIcon(const QImage &image);
    // Some pixel of the icon is not transparent.
    bool HasFavIcon() const;
    QByteArray GetFavIconData() const;
    void SetFavIconData(const QByteArray &png);

    // Copies every property, the password in its clear and sealed forms.
    void Assign(const TCollectionItem &source) override;

private:
    QString FName, FComments, FUserName, FEMail, FFirstName, FLastName;
    double FCreated = 0, FLastLogin = 0;
    QStringList FBookmarks;
    QString FURL, FWebSite, FUserNameField, FPasswordField;
    QImage FFavIcon;
    QString FPassword;       // clear
    QString FStoredPassword; // sealed form of FPassword, or the sealed text that cannot be opened
    bool FPasswordLocked = false;
    bool FPasswordSealed = true; // FStoredPassword is current
};

class TSocialAccounts : public TTypedCollection<TSocialAccount>
{
    Q_OBJECT
public:
    using TTypedCollection::TTypedCollection;
};

// Account references; the accounts stay owned by their collection.
using TSocialAccountsArray = QList<TSocialAccount *>;

class TSocialWebSite : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString name READ GetName WRITE SetName)
    Q_PROPERTY(QString Comments READ GetComments WRITE SetComments)
    Q_PROPERTY(TSocialAccounts *Accounts READ GetAccounts)
    Q_PROPERTY(QString HomePage READ GetHomePage WRITE SetHomePage)
    Q_PROPERTY(QString LoginPage READ GetLoginPage WRITE SetLoginPage)
    Q_PROPERTY(QString AddURL READ GetAddURL WRITE SetAddURL)
    // The site's icon file as it was stored.
    Q_PROPERTY(QByteArray Icon READ GetIcon WRITE SetIcon)

public:
    Q_INVOKABLE explicit TSocialWebSite(QObject *parent = nullptr);

    QString GetName() const { return FName; }
    void SetName(const QString &value) { FName = value; }
    QString GetComments() const { return FComments; }
    void SetComments(const QString &value) { FComments = value; }
    TSocialAccounts *GetAccounts() const { return FAccounts; }
    QString GetHomePage() const { return FHomePage; }
    void SetHomePage(const QString &value) { FHomePage = value; }
    QString GetLoginPage() const { return FLoginPage; }
    void SetLoginPage(const QString &value) { FLoginPage = value; }
    QString GetAddURL() const { return FAddURL; }
    void SetAddURL(const QString &value) { FAddURL = value; }
    QByteArray GetIcon() const { return FIcon; }
    void SetIcon(const QByteArray &value) { FIcon = value; }

private:
    QString FName, FComments;
    TSocialAccounts *FAccounts; // owned (child)
    QString FHomePage, FLoginPage, FAddURL;
    QByteArray FIcon;
};

class TSocialWebSites : public TTypedCollection<TSocialWebSite>
{
    Q_OBJECT
public:
    using TTypedCollection::TTypedCollection;
};

class TSocialWebSiteStorage : public TBaseComponentStorage
{
    Q_OBJECT
    Q_PROPERTY(TSocialWebSites *SocialWebSites READ GetSocialWebSites)
    Q_PROPERTY(TSocialAccounts *SocialAccounts READ GetSocialAccounts)
    Q_PROPERTY(QStringList IgnoredSites READ GetIgnoredSites WRITE SetIgnoredSites)

public:
    explicit TSocialWebSiteStorage(QObject *owner = nullptr);

    TSocialWebSites *GetSocialWebSites() const { return FSocialWebSites; }
    TSocialAccounts *GetSocialAccounts() const { return FSocialAccounts; }
    // Sorted, without duplicates.
    QStringList GetIgnoredSites() const { return FIgnoredSites; }
    void SetIgnoredSites(const QStringList &value);
    void AddIgnoredSite(const QString &host);
    bool IsIgnoredSite(const QString &host) const;
    // The WebSite of every account, sorted, without duplicates or empty ones; rebuilt on
    // each call.
    QStringList WebSites() const;

    // Accounts whose stored password could not be opened at the last load.
    int LockedPasswords() const { return FLockedPasswords; }

    // Sealed passwords, owner-only file.
    using TBaseComponentStorage::SaveToFile;
    void SaveToFile(const QString &fileName) override;
    void SaveToStream(QIODevice &stream) override;
    void ExportToXML(const QString &fileName) override;

protected:
    void Loaded() override;

private:
    void SealPasswords();
    QList<TSocialAccount *> AllAccounts() const;

    TSocialWebSites *FSocialWebSites; // owned (child)
    TSocialAccounts *FSocialAccounts; // owned (child)
    QStringList FIgnoredSites;
    int FLockedPasswords = 0;
};

// Puts an icon file into a 16 x 16 picture with alpha: a Windows icon first, else a BMP,
// PNG, GIF or JPEG picture told by its first bytes, drawn stretched when its size differs.
// False (picture unchanged) for any other file or any error.
bool LoadIconToBitmap(const QString &fileName, QImage &bitmap);

} // namespace qvSocial
