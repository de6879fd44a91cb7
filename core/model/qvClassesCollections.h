#pragma once
// The project's typed collections: submission state, ranking queries and their dated runs,
// address rankings, researched keywords and their top addresses.

#include "persist/zbCollections.h"
#include "model/qvClassesTypes.h"
#include "model/qvTypes.h"

#include <QStringList>

class TEngineInfo;
class TPowerRankAnalyzer;

// One search engine or directory chosen for submission. Only the persisted part travels in the
// project file; the rest is filled from the submission engine table when the view loads.
// The engine's name is kept with an engine that was tried, so that its record can still be
// reported after the engine table lost that engine.
class TEngineSubmissionItem : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(int ID READ GetID WRITE SetID)
    Q_PROPERTY(double LastSubmitted READ GetLastSubmitted WRITE SetLastSubmitted)
    Q_PROPERTY(bool Selected READ GetSelected WRITE SetSelected)
    Q_PROPERTY(qvTypes::TThreadStatus Status READ GetStatus WRITE SetStatus)
    Q_PROPERTY(int StatusCode READ GetStatusCode WRITE SetStatusCode)
    Q_PROPERTY(QvModel::TIndexStatus IndexStatus READ GetIndexStatus WRITE SetIndexStatus)
    Q_PROPERTY(bool RankReady READ GetRankReady WRITE SetRankReady)
    Q_PROPERTY(QString EngineName READ GetEngineName WRITE SetEngineName)
    Q_CLASSINFO("default:LastSubmitted", "0")

public:
    Q_INVOKABLE explicit TEngineSubmissionItem(QObject *parent = nullptr) : TCollectionItem(parent) {}

    int GetID() const { return FID; }
    void SetID(int value) { FID = value; }
    double GetLastSubmitted() const { return FLastSubmitted; }
    void SetLastSubmitted(double value) { FLastSubmitted = value; }
    bool GetSelected() const { return FSelected; }
    void SetSelected(bool value) { FSelected = value; }
    TThreadStatus GetStatus() const { return FStatus; }
    void SetStatus(TThreadStatus value) { FStatus = value; }
    int GetStatusCode() const { return FStatusCode; }
    void SetStatusCode(int value) { FStatusCode = value; }
    TIndexStatus GetIndexStatus() const { return FIndexStatus; }
    void SetIndexStatus(TIndexStatus value) { FIndexStatus = value; }
    bool GetRankReady() const { return FRankReady; }
    void SetRankReady(bool value) { FRankReady = value; }
    // Submitted at some time (after the first day of the date scale), or tried and failed or
    // cancelled: these leave LastSubmitted as it was, 0 for an engine never submitted before.
    bool WasTried() const { return FLastSubmitted > 1.0 || FStatus == tsFailed || FStatus == tsAborted; }
    // Stored for tried engines only; reading it back gives the name until the table fills it.
    QString GetEngineName() const { return WasTried() ? Name : QString(); }
    void SetEngineName(const QString &value) { Name = value; }
    // The engine table marks states 1 to 5 as switched off.
    bool SearchEngineIsDeactivated() const { return SearchEngineStatusID >= 1 && SearchEngineStatusID <= 5; }

    bool isFound = false;
    bool IsAutomatic = false;
    QString Name, URL, ManualURL;
    int ImageIndex = 0, CountryID = 0, LanguageID = 0, Importance = 0, PageRank = 0;
    QString CountryName, LanguageName, Countries, Languages, Restrictions;
    int SearchEngineStatusID = 0;
    QString SearchEngineStatusName;
    // The engine table no longer has this engine; the item stays for its record only.
    bool Removed = false;

private:
    int FID = 0;
    double FLastSubmitted = 0;
    bool FSelected = false;
    TThreadStatus FStatus = tsPending;
    int FStatusCode = 0;
    TIndexStatus FIndexStatus = isUnknown;
    bool FRankReady = false;
};

class TEngineSubmissionItems : public TTypedCollection<TEngineSubmissionItem>
{
    Q_OBJECT
public:
    using TTypedCollection::TTypedCollection;

    TEngineSubmissionItem *FindItem(int id) const;
    // Tried items with that outcome: completed ones submitted at some time, failed ones
    // whatever their date (WasTried).
    int SuccessCount() const;
    int FailedCount() const;

    bool Loaded = false; // set by the submission view once the engine data is filled in
};

// One ranking query: one keyword on one engine.
class TEngineQueryItem : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString Keyword READ GetKeyword WRITE SetKeyword)
    Q_PROPERTY(QString Engine READ GetEngine WRITE SetEngine)
    Q_PROPERTY(int TopPosition READ GetTopPosition WRITE SetTopPosition)
    Q_PROPERTY(QStringList URLs READ GetURLs WRITE SetURLs)
    Q_PROPERTY(int TotalFound READ GetTotalFound WRITE SetTotalFound)
    Q_PROPERTY(qvTypes::TThreadStatus Status READ GetStatus WRITE SetStatus)
    Q_PROPERTY(QString ErrorText READ GetErrorText WRITE SetErrorText)

public:
    Q_INVOKABLE explicit TEngineQueryItem(QObject *parent = nullptr) : TCollectionItem(parent) {}

    QString GetKeyword() const { return FKeyword; }
    void SetKeyword(const QString &value) { FKeyword = value; }
    QString GetEngine() const { return FEngine; }
    void SetEngine(const QString &value) { FEngine = value; }
    int GetTopPosition() const { return FTopPosition; }
    void SetTopPosition(int value) { FTopPosition = value; }
    QStringList GetURLs() const { return FURLs; }
    QStringList &URLs() { return FURLs; }
    void SetURLs(const QStringList &value) { FURLs = value; }
    int GetTotalFound() const { return FTotalFound; }
    void SetTotalFound(int value) { FTotalFound = value; }
    TThreadStatus GetStatus() const { return FStatus; }
    void SetStatus(TThreadStatus value) { FStatus = value; }
    QString GetErrorText() const { return FErrorText; }
    void SetErrorText(const QString &value) { FErrorText = value; }
    TEngineInfo *GetEngineInfo() const { return FEngineInfo; }
    void SetEngineInfo(TEngineInfo *value) { FEngineInfo = value; }
    TPowerRankAnalyzer *GetRankAnalyzer() const { return FRankAnalyzer; }
    void SetRankAnalyzer(TPowerRankAnalyzer *value) { FRankAnalyzer = value; }
    double GetCurrentPage() const { return FCurrentPage; }
    void SetCurrentPage(double value) { FCurrentPage = value; }

    QStringList List; // working list of the query
    int LastPosition = 0;
    int Matches = 0;

private:
    QString FKeyword, FEngine;
    int FTopPosition = 0;
    QStringList FURLs;
    int FTotalFound = 0;
    TThreadStatus FStatus = tsPending;
    QString FErrorText;
    TEngineInfo *FEngineInfo = nullptr;          // not owned
    TPowerRankAnalyzer *FRankAnalyzer = nullptr; // not owned
    double FCurrentPage = 0;
};

class TEngineQueryItems : public TTypedCollection<TEngineQueryItem>
{
    Q_OBJECT
public:
    using TTypedCollection::TTypedCollection;
};

// One dated ranking run.
class TRankHistoryItem : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(double QueryDate READ GetQueryDate WRITE SetQueryDate)
    Q_PROPERTY(TEngineQueryItems *Queries READ GetQueries)
    Q_CLASSINFO("default:QueryDate", "0")

public:
    Q_INVOKABLE explicit TRankHistoryItem(QObject *parent = nullptr);

    double GetQueryDate() const { return FQueryDate; }
    void SetQueryDate(double value) { FQueryDate = value; }
    TEngineQueryItems *GetQueries() const { return FQueries; }

private:
    double FQueryDate = 0;
    TEngineQueryItems *FQueries; // owned (child)
};

class TRankHistoryItems : public TTypedCollection<TRankHistoryItem>
{
    Q_OBJECT
public:
    static constexpr int kMaxRuns = 30;
    using TTypedCollection::TTypedCollection;

    // A run dated now; the oldest runs go while more than kMaxRuns remain.
    TRankHistoryItem *Add();
};

// Positions of one address across ranking runs.
class TURLRankingItem : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString URL READ GetURL WRITE SetURL)
    Q_PROPERTY(int Position READ GetPosition WRITE SetPosition)
    Q_PROPERTY(int Previous READ GetPrevious WRITE SetPrevious)
    Q_PROPERTY(int Change READ GetChange WRITE SetChange)
    Q_PROPERTY(int Best READ GetBest WRITE SetBest)
    Q_PROPERTY(int Worst READ GetWorst WRITE SetWorst)

public:
    Q_INVOKABLE explicit TURLRankingItem(QObject *parent = nullptr) : TCollectionItem(parent) {}

    QString GetURL() const { return FURL; }
    void SetURL(const QString &value) { FURL = value; }
    int GetPosition() const { return FPosition; }
    void SetPosition(int value) { FPosition = value; }
    int GetPrevious() const { return FPrevious; }
    void SetPrevious(int value) { FPrevious = value; }
    int GetChange() const { return FChange; }
    void SetChange(int value) { FChange = value; }
    int GetBest() const { return FBest; }
    void SetBest(int value) { FBest = value; }
    int GetWorst() const { return FWorst; }
    void SetWorst(int value) { FWorst = value; }

private:
    QString FURL;
    int FPosition = 0, FPrevious = 0, FChange = 0, FBest = 0, FWorst = 0;
};

class TURLRankingItems : public TTypedCollection<TURLRankingItem>
{
    Q_OBJECT
public:
    using TTypedCollection::TTypedCollection;
    // Letter case of ASCII letters ignored.
    TURLRankingItem *Find(const QString &url) const;
};

// One top address of a keyword; -1 marks a figure not determined.
class TTopURLItem : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString URL READ GetURL WRITE SetURL)
    Q_PROPERTY(int NTitle READ GetNTitle WRITE SetNTitle)
    Q_PROPERTY(int NDesc READ GetNDesc WRITE SetNDesc)
    Q_PROPERTY(int NBody READ GetNBody WRITE SetNBody)
    Q_PROPERTY(int LinkPop READ GetLinkPop WRITE SetLinkPop)
    Q_PROPERTY(int PRank READ GetPRank WRITE SetPRank)

public:
    Q_INVOKABLE explicit TTopURLItem(QObject *parent = nullptr) : TCollectionItem(parent) {}

    QString GetURL() const { return FURL; }
    void SetURL(const QString &value) { FURL = value; }
    int GetNTitle() const { return FNTitle; }
    void SetNTitle(int value) { FNTitle = value; }
    int GetNDesc() const { return FNDesc; }
    void SetNDesc(int value) { FNDesc = value; }
    int GetNBody() const { return FNBody; }
    void SetNBody(int value) { FNBody = value; }
    int GetLinkPop() const { return FLinkPop; }
    void SetLinkPop(int value) { FLinkPop = value; }
    int GetPRank() const { return FPRank; }
    void SetPRank(int value) { FPRank = value; }

    // Copies only into another TTopURLItem; any other destination stays unchanged.
    void Assign(const TCollectionItem &source) override;

private:
    QString FURL;
    int FNTitle = -1, FNDesc = -1, FNBody = -1, FLinkPop = -1, FPRank = -1;
};

class TTopURLItems : public TTypedCollection<TTopURLItem>
{
    Q_OBJECT
public:
    using TTypedCollection::TTypedCollection;
};

// One researched keyword with its figures.
class TKeywordItem : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(QString Text READ GetText WRITE SetText)
    Q_PROPERTY(qint64 NOP READ GetNOP WRITE SetNOP)
    Q_PROPERTY(int DWS READ GetDWS WRITE SetDWS)
    Q_PROPERTY(double KEI READ GetKEI WRITE SetKEI)
    Q_PROPERTY(TTopURLItems *Tops READ GetTops)
    Q_PROPERTY(double LU READ GetLU WRITE SetLU)
    Q_PROPERTY(QString SSU READ GetSSU WRITE SetSSU)
    Q_CLASSINFO("default:KEI", "0")
    Q_CLASSINFO("default:LU", "0")

public:
    Q_INVOKABLE explicit TKeywordItem(QObject *parent = nullptr);

    QString GetText() const { return FText; }
    void SetText(const QString &value) { FText = value; }
    qint64 GetNOP() const { return FNOP; }
    void SetNOP(qint64 value) { FNOP = value; }
    int GetDWS() const { return FDWS; }
    void SetDWS(int value) { FDWS = value; }
    double GetKEI() const { return FKEI; }
    void SetKEI(double value) { FKEI = value; }
    TTopURLItems *GetTops() const { return FTops; }
    double GetLU() const { return FLU; }
    void SetLU(double value) { FLU = value; }
    QString GetSSU() const { return FSSU; }
    void SetSSU(const QString &value) { FSSU = value; }

    // Replaces the top addresses by one item per line.
    void SetTopURLs(const QStringList &urls);
    // Copies only into another TKeywordItem; any other destination stays unchanged.
    void Assign(const TCollectionItem &source) override;

private:
    QString FText;
    qint64 FNOP = 0;
    int FDWS = 0;
    double FKEI = 0;
    TTopURLItems *FTops; // owned (child)
    double FLU = 0;
    QString FSSU;
};

class TKeywordItems : public TTypedCollection<TKeywordItem>
{
    Q_OBJECT
public:
    using TTypedCollection::TTypedCollection;
    // Letter case ignored under the user's locale (so "Ä" finds "ä").
    TKeywordItem *FindKeyword(const QString &text) const;
};

// Items handed to the keyword research for updating in place; the collections own them.
using TKeywordItemsArray = QList<TKeywordItem *>;
using TTopURLItemsArray = QList<TTopURLItem *>;
