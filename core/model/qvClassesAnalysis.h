#pragma once
// The result of a website analysis: a fixed two-level tree of scored checks (groups, then their
// checks) with its overall weighted rating, and the totals of the last analysis.

#include "persist/zbCollections.h"
#include "persist/zbClasses.h"
#include "model/qvClassesTypes.h"

#include <QStringList>

class TEngineSubmissionItem;
class TsviValueItem;

class TsviValueItems : public TTypedCollection<TsviValueItem>
{
    Q_OBJECT
public:
    using TTypedCollection::TTypedCollection;

    // The item that owns this list (nullptr for the top level).
    TsviValueItem *OwnerItem() const;
    // The first item with that identifier, looking after each item at its direct sub-items.
    TsviValueItem *FindByID(int id) const;
};

// A group or a check of the analysis tree.
class TsviValueItem : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(int ID READ GetID WRITE SetID)
    Q_PROPERTY(QString Title READ GetTitle WRITE SetTitle)
    Q_PROPERTY(QString Description READ GetDescription WRITE SetDescription)
    Q_PROPERTY(int Value READ GetValue WRITE SetValue)
    Q_PROPERTY(int Weight READ GetWeight WRITE SetWeight)
    Q_PROPERTY(int Importance READ GetImportance WRITE SetImportance)
    Q_PROPERTY(QString Data READ GetData WRITE SetData)
    Q_PROPERTY(QString ExtraData READ GetExtraData WRITE SetExtraData)
    Q_PROPERTY(int FixAction READ GetFixAction WRITE SetFixAction)
    Q_PROPERTY(bool Failed READ GetFailed WRITE SetFailed STORED false)
    Q_PROPERTY(bool Checked READ GetChecked WRITE SetChecked)
    Q_PROPERTY(bool Ready READ GetReady WRITE SetReady)
    Q_PROPERTY(QvModel::TsviValueItemStatus Status READ GetStatus WRITE SetStatus)
    Q_PROPERTY(TsviValueItems *SubItems READ GetSubItems)
    Q_PROPERTY(TsviValueItems *Top10Items READ GetTop10Items)
    Q_PROPERTY(QvModel::TOptimizationStatus OptimizationStatus READ GetOptimizationStatus WRITE SetOptimizationStatus)
    Q_PROPERTY(QString Recommendation READ GetRecommendation WRITE SetRecommendation)
    Q_PROPERTY(int GroupIndex READ GetGroupIndex WRITE SetGroupIndex)
    Q_PROPERTY(QString Category READ GetCategory WRITE SetCategory STORED false)
    Q_PROPERTY(bool IncludeInReport READ GetIncludeInReport WRITE SetIncludeInReport)
    Q_PROPERTY(int RecCase READ GetRecCase WRITE SetRecCase)
    Q_CLASSINFO("default:Checked", "True")
    Q_CLASSINFO("default:IncludeInReport", "True")

public:
    Q_INVOKABLE explicit TsviValueItem(QObject *parent = nullptr);

    int GetID() const { return FID; }
    void SetID(int value) { FID = value; }
    QString GetTitle() const { return FTitle; }
    void SetTitle(const QString &value) { FTitle = value; }
    QString GetDescription() const { return FDescription; }
    void SetDescription(const QString &value) { FDescription = value; }
    // A check's (or finding's) own value; a group's, the item at the top of its tree, is the mean
    // of its checks' stored values, halves to even. A check is shown, classified, rated and
    // saved by its own value: the mean of its findings would call a site optimized whose 50
    // pages each carry one HTML warning.
    int GetValue() const;
    // Clamped to 0..100.
    void SetValue(int value);
    int StoredValue() const { return FValue; }
    // The mean of the sub-items' stored values, halves to even; the own value without any.
    int SubItemsMean() const;
    int GetWeight() const { return FWeight; }
    void SetWeight(int value) { FWeight = value; }
    int GetImportance() const { return FImportance; }
    void SetImportance(int value) { FImportance = value; }
    QString GetData() const { return FData; }
    void SetData(const QString &value) { FData = value; }
    QString GetExtraData() const { return FExtraData; }
    void SetExtraData(const QString &value) { FExtraData = value; }
    int GetFixAction() const { return FFixAction; }
    void SetFixAction(int value) { FFixAction = value; }
    bool GetFailed() const { return FFailed; }
    void SetFailed(bool value) { FFailed = value; }
    bool GetChecked() const { return FChecked; }
    void SetChecked(bool value) { FChecked = value; }
    bool GetReady() const { return FReady; }
    void SetReady(bool value) { FReady = value; }
    TsviValueItemStatus GetStatus() const { return FStatus; }
    void SetStatus(TsviValueItemStatus value) { FStatus = value; }
    // Both lists are made on first use: a page record has dozens of checks, few with either.
    TsviValueItems *GetSubItems() const;
    TsviValueItems *GetTop10Items() const;
    bool HasSubItems() const;
    TOptimizationStatus GetOptimizationStatus() const { return FOptimizationStatus; }
    void SetOptimizationStatus(TOptimizationStatus value) { FOptimizationStatus = value; }
    QString GetRecommendation() const { return FRecommendation; }
    void SetRecommendation(const QString &value) { FRecommendation = value; }
    int GetGroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int value) { FGroupIndex = value; }
    QString GetCategory() const { return FCategory; }
    void SetCategory(const QString &value) { FCategory = value; }
    bool GetIncludeInReport() const { return FIncludeInReport; }
    void SetIncludeInReport(bool value) { FIncludeInReport = value; }
    int GetRecCase() const { return FRecCase; }
    void SetRecCase(int value) { FRecCase = value; }

    // Whether the check holds a result to rate: one from a run (Ready), or its last run ended,
    // completed or failed. A check still pending, active or stopped before it ran has only what
    // a rebuild put there (the submission check's engines value it before it ever runs).
    bool HasRun() const;

    // The item whose SubItems holds this one; nullptr at the top level.
    TsviValueItem *ParentItem() const;
    int Level() const;

    // Copies the tree's shape and weights only: ID, Weight, Importance and the SubItems by the
    // same rule; everything else keeps its default.
    void Assign(const TCollectionItem &source) override;

    bool Disabled = false;
    TEngineSubmissionItem *EngineData = nullptr; // not owned
    bool Found = false;                          // used by TSiteAnalysisItem::Initialize
    void *XMLItem = nullptr;                     // not owned

private:
    int FID = 0;
    QString FTitle, FDescription;
    int FValue = 0;
    int FWeight = 100;
    int FImportance = 1;
    QString FData, FExtraData;
    int FFixAction = 0;
    bool FFailed = false;
    bool FChecked = true;
    bool FReady = false;
    TsviValueItemStatus FStatus = visPending;
    mutable TsviValueItems *FSubItems = nullptr;   // owned (child)
    mutable TsviValueItems *FTop10Items = nullptr; // owned (child)
    TOptimizationStatus FOptimizationStatus = osUnknown;
    QString FRecommendation;
    int FGroupIndex = 0;
    QString FCategory;
    bool FIncludeInReport = true;
    int FRecCase = 0;
};

// Halves go to the even neighbour (2.5 gives 2, 3.5 gives 4), as everywhere in the program.
int RoundHalfEven(double value);

// The saved result of one website analysis.
class TSiteAnalysisItem : public TBaseComponentStorage
{
    Q_OBJECT
    Q_PROPERTY(double Date READ GetDate WRITE SetDate)
    Q_PROPERTY(TsviValueItems *Items READ GetItems)
    Q_PROPERTY(QvModel::TsviValueItemStatus Status READ GetStatus WRITE SetStatus)
    Q_PROPERTY(double Rating READ GetRating WRITE SetRating)
    Q_CLASSINFO("default:Date", "0")
    Q_CLASSINFO("default:Rating", "0")

public:
    Q_INVOKABLE explicit TSiteAnalysisItem(QObject *owner = nullptr);

    struct TFixedGroup
    {
        int ID;
        QList<std::pair<int, int>> Checks; // identifier, GroupIndex
    };
    // The shape every analysis is brought to.
    static const QList<TFixedGroup> &FixedTree();

    double GetDate() const { return FDate; }
    void SetDate(double value) { FDate = value; }
    TsviValueItems *GetItems() const { return FItems; }
    TsviValueItemStatus GetStatus() const { return FStatus; }
    void SetStatus(TsviValueItemStatus value) { FStatus = value; }
    double GetRating() const { return FRating; }
    void SetRating(double value) { FRating = value; }
    bool AllChecked() const { return FAllChecked; }

    TsviValueItem *FindItem(int id) const { return FItems->FindByID(id); }
    // Brings the tree to the fixed shape: missing groups and checks added, misplaced checks
    // moved, unknown items dropped with their sub-items.
    void Initialize();
    // Weighted mean of the stored values of the checks that have run (an excluded check counts
    // with its full marks); 0 without a rating. May lower Status to visPending, never raises it.
    void UpdateRating();
    // Whether a check that takes part in the analysis has run: an analysis stopped before its
    // first check has no rating to show, whatever Rating holds.
    bool HasRating() const;
    // Gives `item` the weight and importance of this analysis's item of the same identifier.
    void SetParamsTo(TsviValueItem *item) const;

protected:
    QObject *CreateChildComponent(const QString &className) override;

private:
    double FDate = 0;
    TsviValueItems *FItems; // owned (child)
    TsviValueItemStatus FStatus = visPending;
    double FRating = 0;
    bool FAllChecked = false;
};

// Totals of the last analysis, shown in summaries and reports.
class TSummary : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int PageRank MEMBER PageRank)
    Q_PROPERTY(double DomainMozRank MEMBER DomainMozRank)
    Q_PROPERTY(double DomainAuthority MEMBER DomainAuthority)
    Q_PROPERTY(int AlexaRank MEMBER AlexaRank)
    Q_PROPERTY(double SiteAge MEMBER SiteAge)
    Q_PROPERTY(int HTMLErrors MEMBER HTMLErrors)
    Q_PROPERTY(int BrokenLinks MEMBER BrokenLinks)
    Q_PROPERTY(QString Sitemap MEMBER Sitemap)
    Q_PROPERTY(QString Robots MEMBER Robots)
    Q_PROPERTY(int SEOErrors MEMBER SEOErrors)
    Q_PROPERTY(int Backlinks MEMBER Backlinks)
    Q_PROPERTY(int UniqueIPs MEMBER UniqueIPs)
    Q_PROPERTY(int UniqueDomains MEMBER UniqueDomains)
    Q_PROPERTY(int NoFollowLinks MEMBER NoFollowLinks)
    Q_PROPERTY(double AverageDomainAuthority MEMBER AverageDomainAuthority)
    Q_PROPERTY(QStringList Top10 MEMBER Top10)
    Q_PROPERTY(QString Keyword MEMBER Keyword)
    Q_PROPERTY(QStringList TopRanks MEMBER TopRanks)
    Q_PROPERTY(int TotalLinks MEMBER TotalLinks)
    Q_PROPERTY(int ExternalLinks MEMBER ExternalLinks)
    Q_PROPERTY(int ExternalDomains MEMBER ExternalDomains)

public:
    explicit TSummary(QObject *parent = nullptr) : QObject(parent) {}

    // Copies every value except the two lists.
    void Assign(const TSummary &source);

    int PageRank = 0;
    double DomainMozRank = 0;
    double DomainAuthority = 0;
    int AlexaRank = 0;
    double SiteAge = 0;
    int HTMLErrors = 0;
    int BrokenLinks = 0;
    QString Sitemap;
    QString Robots;
    int SEOErrors = 0;
    int Backlinks = 0;
    int UniqueIPs = 0;
    int UniqueDomains = 0;
    int NoFollowLinks = 0;
    double AverageDomainAuthority = 0;
    QStringList Top10;
    QString Keyword;
    QStringList TopRanks;
    int TotalLinks = 0;
    int ExternalLinks = 0;
    int ExternalDomains = 0;
};
