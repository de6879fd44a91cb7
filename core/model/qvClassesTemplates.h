#pragma once
// Template stores: reusable sets of project data kept apart from any project (website, keyword,
// submission, customer, access and report data), one store file of each kind in the hidden
// AppData folder. While the templates window edits a store it holds the store's ".~lock" file.

#include "persist/zbClasses.h"
#include "platform/qvLockFile.h"
#include "model/qvClassesCollections.h"
#include "model/qvClassesTypes.h"

#include <QStringList>

class TBaseTemplateItem : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ GetName WRITE SetName)
    Q_PROPERTY(QString Comments READ GetComments WRITE SetComments)

public:
    Q_INVOKABLE explicit TBaseTemplateItem(QObject *parent = nullptr) : TCollectionItem(parent) {}

    QString GetName() const { return FName; }
    void SetName(const QString &value) { FName = value; }
    QString GetComments() const { return FComments; }
    void SetComments(const QString &value) { FComments = value; }

    // Copies every property; an item of another class raises std::bad_cast.
    void Assign(const TCollectionItem &source) override;

private:
    QString FName, FComments;
};

class TWebsiteTemplateItem : public TBaseTemplateItem
{
    Q_OBJECT
    Q_PROPERTY(QString Title MEMBER Title)
    Q_PROPERTY(QString URL MEMBER URL)
    Q_PROPERTY(QString DescriptionShort MEMBER DescriptionShort)
    Q_PROPERTY(QString DescriptionLong MEMBER DescriptionLong)
    Q_PROPERTY(int Category MEMBER Category)
    Q_PROPERTY(int WebType MEMBER WebType)
    Q_PROPERTY(int Language MEMBER Language)
    Q_PROPERTY(int Country MEMBER Country)

public:
    Q_INVOKABLE explicit TWebsiteTemplateItem(QObject *parent = nullptr) : TBaseTemplateItem(parent) {}
    QString Title, URL, DescriptionShort, DescriptionLong;
    int Category = 0, WebType = 0, Language = 0, Country = 0;
};

class TKeywordsTemplateItem : public TBaseTemplateItem
{
    Q_OBJECT
    Q_PROPERTY(QStringList Keywords READ GetKeywords WRITE StringsToKeywordItems STORED false)
    Q_PROPERTY(TKeywordItems *KeywordItems READ GetKeywordItems)

public:
    Q_INVOKABLE explicit TKeywordsTemplateItem(QObject *parent = nullptr);

    // One line per keyword item, without the blanks at its ends (TrimmedASCIIWhiteSpace: a
    // no-break space is a character of the keyword).
    QStringList GetKeywords() const;
    void KeywordsToStrings(QStringList &strings) const { strings = GetKeywords(); }
    // Rebuilds the items from the lines, each trimmed as above, in line order: a line that names
    // an existing item keeps that item with its figures, any other line becomes a new item,
    // items whose line is gone disappear.
    void StringsToKeywordItems(const QStringList &strings);
    TKeywordItems *GetKeywordItems() const { return FKeywordItems; }

private:
    TKeywordItems *FKeywordItems; // owned (child)
};

class TSubmissionTemplateItem : public TBaseTemplateItem
{
    Q_OBJECT
    Q_PROPERTY(QString FirstName MEMBER FirstName)
    Q_PROPERTY(QString LastName MEMBER LastName)
    Q_PROPERTY(QString Salution MEMBER Salution)
    Q_PROPERTY(QString UserName MEMBER UserName)
    Q_PROPERTY(QString UserPassword MEMBER UserPassword)
    Q_PROPERTY(QString WebmasterEmail MEMBER WebmasterEmail)
    Q_PROPERTY(QString Company MEMBER Company)
    Q_PROPERTY(int Country MEMBER Country)
    Q_PROPERTY(QString State MEMBER State)
    Q_PROPERTY(QString Address MEMBER Address)
    Q_PROPERTY(QString PostCode MEMBER PostCode)
    Q_PROPERTY(QString City MEMBER City)
    Q_PROPERTY(QString Phone MEMBER Phone)
    Q_PROPERTY(QString Fax MEMBER Fax)

public:
    Q_INVOKABLE explicit TSubmissionTemplateItem(QObject *parent = nullptr) : TBaseTemplateItem(parent) {}
    QString FirstName, LastName, Salution, UserName, UserPassword, WebmasterEmail, Company;
    int Country = 0;
    QString State, Address, PostCode, City, Phone, Fax;
};

class TCustomerTemplateItem : public TBaseTemplateItem
{
    Q_OBJECT
    Q_PROPERTY(QString Company MEMBER Company)
    Q_PROPERTY(int Country MEMBER Country)
    Q_PROPERTY(QString State MEMBER State)
    Q_PROPERTY(QString Address MEMBER Address)
    Q_PROPERTY(QString PostCode MEMBER PostCode)
    Q_PROPERTY(QString City MEMBER City)
    Q_PROPERTY(QString Phone MEMBER Phone)
    Q_PROPERTY(QString Fax MEMBER Fax)
    Q_PROPERTY(QString Mobile MEMBER Mobile)
    Q_PROPERTY(QString TollFree MEMBER TollFree)
    Q_PROPERTY(QString GeneralEmail MEMBER GeneralEmail)
    Q_PROPERTY(QString FirstName MEMBER FirstName)
    Q_PROPERTY(QString LastName MEMBER LastName)
    Q_PROPERTY(QString Salution MEMBER Salution)

public:
    Q_INVOKABLE explicit TCustomerTemplateItem(QObject *parent = nullptr) : TBaseTemplateItem(parent) {}
    QString Company;
    int Country = 0;
    QString State, Address, PostCode, City, Phone, Fax, Mobile, TollFree, GeneralEmail, FirstName,
        LastName, Salution;
};

class TAccessTemplateItem : public TBaseTemplateItem
{
    Q_OBJECT
    Q_PROPERTY(QvModel::TLocationType LocationType MEMBER LocationType)
    Q_PROPERTY(QString LocalFolder MEMBER LocalFolder)
    Q_PROPERTY(QString HostName MEMBER HostName)
    Q_PROPERTY(int HostPort MEMBER HostPort)
    Q_PROPERTY(QString UserName MEMBER UserName)
    Q_PROPERTY(QString Password MEMBER Password)
    Q_PROPERTY(QString HostDir MEMBER HostDir)
    Q_PROPERTY(bool Passive MEMBER Passive)
    Q_PROPERTY(QString DefaultPage MEMBER DefaultPage)
    Q_CLASSINFO("default:HostPort", "21")
    Q_CLASSINFO("default:Passive", "True")

public:
    Q_INVOKABLE explicit TAccessTemplateItem(QObject *parent = nullptr) : TBaseTemplateItem(parent) {}

    // Display text: the local folder, or "ftp://host/dir" with doubled slashes collapsed.
    QString Location() const;

    TLocationType LocationType = tlLocal;
    QString LocalFolder, HostName;
    int HostPort = 21;
    QString UserName, Password, HostDir;
    bool Passive = true;
    QString DefaultPage;
};

class TReportTemplateItem : public TBaseTemplateItem
{
    Q_OBJECT
    Q_PROPERTY(QString ReportDesc MEMBER ReportDesc)
    Q_PROPERTY(QString ReportFooter MEMBER ReportFooter)
    Q_PROPERTY(QString ReportLogo MEMBER ReportLogo)
    Q_PROPERTY(QvModel::TReportCSSType ReportCSS MEMBER ReportCSS)
    Q_PROPERTY(QString ReportCustomCSS MEMBER ReportCustomCSS)

public:
    Q_INVOKABLE explicit TReportTemplateItem(QObject *parent = nullptr) : TBaseTemplateItem(parent) {}
    QString ReportDesc, ReportFooter, ReportLogo;
    TReportCSSType ReportCSS = rcssBlue;
    QString ReportCustomCSS;
};

class TBaseTemplates : public TCollection
{
    Q_OBJECT
public:
    using TCollection::TCollection;

    TBaseTemplateItem *Add() { return static_cast<TBaseTemplateItem *>(AddItem()); }
    TBaseTemplateItem *GetItem(int index) const { return static_cast<TBaseTemplateItem *>(Item(index)); }
    void SetItem(int index, const TBaseTemplateItem &value) { AssignItem(index, value); }
    // ASCII letter case ignored; nullptr when none.
    TBaseTemplateItem *FindByName(const QString &name) const;
};

class TWebsiteTemplates : public TTypedCollection<TWebsiteTemplateItem, TBaseTemplates>
{
    Q_OBJECT
public:
    using TTypedCollection::TTypedCollection;
};

class TKeywordsTemplates : public TTypedCollection<TKeywordsTemplateItem, TBaseTemplates>
{
    Q_OBJECT
public:
    using TTypedCollection::TTypedCollection;
};

class TSubmissionTemplates : public TTypedCollection<TSubmissionTemplateItem, TBaseTemplates>
{
    Q_OBJECT
public:
    using TTypedCollection::TTypedCollection;
};

class TCustomerTemplates : public TTypedCollection<TCustomerTemplateItem, TBaseTemplates>
{
    Q_OBJECT
public:
    using TTypedCollection::TTypedCollection;
};

class TAccessTemplates : public TTypedCollection<TAccessTemplateItem, TBaseTemplates>
{
    Q_OBJECT
public:
    using TTypedCollection::TTypedCollection;
};

class TReportTemplates : public TTypedCollection<TReportTemplateItem, TBaseTemplates>
{
    Q_OBJECT
public:
    using TTypedCollection::TTypedCollection;
};


// A file's modification time and size: a different stamp means someone wrote the file.
struct TFileStamp {
    bool exists = false;
    qint64 modified = 0; // milliseconds since the epoch
    qint64 size = 0;
    bool operator==(const TFileStamp &) const = default;
};
TFileStamp FileStampOf(const QString &fileName);

class TBaseTemplatesStorage : public TBaseComponentStorage
{
    Q_OBJECT
    Q_PROPERTY(TBaseTemplates *Templates READ GetTemplates)

public:
    explicit TBaseTemplatesStorage(QObject *owner = nullptr) : TBaseComponentStorage(owner) {}
    ~TBaseTemplatesStorage() override;

    TBaseTemplates *GetTemplates() const { return FTemplates; }
    double LastChange() const { return FLastChange; }
    // The store file as this instance last read or wrote it (through the two calls below).
    TFileStamp FileStamp() const { return FFileStamp; }

    using TBaseComponentStorage::LoadFromFile;
    using TBaseComponentStorage::SaveToFile;
    // Empties the store, then loads FileName when it exists.
    void LoadFromFile();
    void SaveToFile();
    // Written readable by the owner only: access and submission templates hold passwords.
    void SaveToFile(const QString &fileName) override;

    // The lock file: FileName with its extension replaced by ".~lock".
    QString LockFileName() const;
    // Raises qv::platform::ELockFileError when another holder has the store.
    void Lock();
    void UnLock();
    bool IsLocked() const { return FLock.IsHeld(); }

protected:
    // Each store's collection; called by the store's constructor.
    virtual TBaseTemplates *CreateTemplates() = 0;
    void InitTemplates() { FTemplates = CreateTemplates(); }

private:
    TBaseTemplates *FTemplates = nullptr; // owned (child)
    double FLastChange = 0;
    TFileStamp FFileStamp;
    qv::platform::ExclusiveLockFile FLock;
};

// A store of one kind of template; the class of each kind carries its name for the files.
template <class TTemplates>
class TTemplatesStorageOf : public TBaseTemplatesStorage
{
public:
    explicit TTemplatesStorageOf(QObject *owner) : TBaseTemplatesStorage(owner) { InitTemplates(); }
    TTemplates *Items() const { return static_cast<TTemplates *>(GetTemplates()); }

protected:
    TBaseTemplates *CreateTemplates() override { return new TTemplates(this); }
};

class TWebsiteTemplatesStorage : public TTemplatesStorageOf<TWebsiteTemplates>
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TWebsiteTemplatesStorage(QObject *owner = nullptr) : TTemplatesStorageOf(owner) {}
};

class TKeywordsTemplatesStorage : public TTemplatesStorageOf<TKeywordsTemplates>
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TKeywordsTemplatesStorage(QObject *owner = nullptr) : TTemplatesStorageOf(owner) {}
};

class TSubmissionTemplatesStorage : public TTemplatesStorageOf<TSubmissionTemplates>
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TSubmissionTemplatesStorage(QObject *owner = nullptr) : TTemplatesStorageOf(owner) {}
};

class TCustomerTemplatesStorage : public TTemplatesStorageOf<TCustomerTemplates>
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TCustomerTemplatesStorage(QObject *owner = nullptr) : TTemplatesStorageOf(owner) {}
};

class TAccessTemplatesStorage : public TTemplatesStorageOf<TAccessTemplates>
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TAccessTemplatesStorage(QObject *owner = nullptr) : TTemplatesStorageOf(owner) {}
};

class TReportTemplatesStorage : public TTemplatesStorageOf<TReportTemplates>
{
    Q_OBJECT
public:
    Q_INVOKABLE explicit TReportTemplatesStorage(QObject *owner = nullptr) : TTemplatesStorageOf(owner) {}
};
