#pragma once
// The web search interface settings "user.engines": configured clients of the JSON search
// interfaces of three engine families and the user's access keys for each. The main window
// loads the document at start from the AppData folder (through the shared stores, see
// qvRankingsRegistration) and frees it at the end without saving. A query item may refer to
// one client (TEngineQueryItem::RankAnalyzer) without owning it; no query goes to such an
// interface.

#include "persist/zbClasses.h"
#include "persist/zbCollections.h"

#include <QObject>
#include <QStringList>

namespace qvRankAnalyzer {
Q_NAMESPACE

// Stored by identifier; never reorder.
enum TEngineFamily { efBing, efGoogle, efYahoo };
Q_ENUM_NS(TEngineFamily)

// "Bing", "Google", "Yahoo".
QString EngineFamilyName(TEngineFamily family);

} // namespace qvRankAnalyzer

using qvRankAnalyzer::TEngineFamily;
using enum qvRankAnalyzer::TEngineFamily;

class TPowerRankAnalyzer : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(qvRankAnalyzer::TEngineFamily EngineFamily READ GetEngineFamily WRITE SetEngineFamily)
    Q_PROPERTY(QString LanguageFilter READ GetLanguageFilter WRITE SetLanguageFilter)
    Q_PROPERTY(QString RegionFilter READ GetRegionFilter WRITE SetRegionFilter)
    Q_PROPERTY(int MaxResults READ GetMaxResults WRITE SetMaxResults)
    Q_PROPERTY(QString UserKey READ GetUserKey WRITE SetUserKey)
    Q_CLASSINFO("default:EngineFamily", "efBing")

public:
    Q_INVOKABLE explicit TPowerRankAnalyzer(QObject *parent = nullptr) : TCollectionItem(parent) {}

    TEngineFamily GetEngineFamily() const { return FEngineFamily; }
    void SetEngineFamily(TEngineFamily value) { FEngineFamily = value; }
    QString GetLanguageFilter() const { return FLanguageFilter; }
    void SetLanguageFilter(const QString &value) { FLanguageFilter = value; }
    QString GetRegionFilter() const { return FRegionFilter; }
    void SetRegionFilter(const QString &value) { FRegionFilter = value; }
    int GetMaxResults() const { return FMaxResults; }
    void SetMaxResults(int value) { FMaxResults = value; }
    QString GetUserKey() const { return FUserKey; }
    void SetUserKey(const QString &value) { FUserKey = value; }

    // The family's name, then the filters in parentheses when one is set: the language in
    // lower case followed by "-", the region in upper case ("Bing (de-DE)", "Yahoo (FR)").
    QString GetDisplayName() const;

    QStringList Results; // result addresses of the last query; not stored

private:
    TEngineFamily FEngineFamily = efBing;
    QString FLanguageFilter;
    QString FRegionFilter;
    int FMaxResults = 10; // no declared default: always stored
    QString FUserKey;
};

class TPowerRankAnalyzers : public TTypedCollection<TPowerRankAnalyzer>
{
    Q_OBJECT
public:
    using TTypedCollection::TTypedCollection;
};

class TPowerRankContainer : public TBaseComponentStorage
{
    Q_OBJECT
    Q_PROPERTY(TPowerRankAnalyzers *PowerRankAnalyzers READ GetPowerRankAnalyzers)
    Q_PROPERTY(QStringList BingKeys READ GetBingKeys WRITE SetBingKeys)
    Q_PROPERTY(QStringList GoogleKeys READ GetGoogleKeys WRITE SetGoogleKeys)
    Q_PROPERTY(QStringList YahooKeys READ GetYahooKeys WRITE SetYahooKeys)

public:
    Q_INVOKABLE explicit TPowerRankContainer(QObject *owner = nullptr);

    TPowerRankAnalyzers *GetPowerRankAnalyzers() const { return FPowerRankAnalyzers; }
    // The key lists are kept sorted (letter case ignored) and hold each key once.
    QStringList GetBingKeys() const { return FBingKeys; }
    void SetBingKeys(const QStringList &value);
    QStringList GetGoogleKeys() const { return FGoogleKeys; }
    void SetGoogleKeys(const QStringList &value);
    QStringList GetYahooKeys() const { return FYahooKeys; }
    void SetYahooKeys(const QStringList &value);

private:
    TPowerRankAnalyzers *FPowerRankAnalyzers; // owned (child)
    QStringList FBingKeys, FGoogleKeys, FYahooKeys;
};
