/*
 * Builds the display name of a search interface client and normalizes the access key lists of the
 * container, whose three setters share one helper.
 */
#include "search/qvRankAnalyzer.h"

#include <algorithm>

namespace qvRankAnalyzer {

QString EngineFamilyName(TEngineFamily family)
{
    switch (family) {
    case efBing: return QStringLiteral("Bing");
    case efGoogle: return QStringLiteral("Google");
    case efYahoo: return QStringLiteral("Yahoo");
    }
    // Reached only by a value outside the enumerators, which gets an empty name.
    return {};
}

} // namespace qvRankAnalyzer

namespace {

// Sorted ignoring letter case, each key once (keys themselves are case-sensitive).
QStringList KeyList(QStringList keys)
{
    // Keys that differ only in letter case, such as "Ab" and "ab", both stay and keep their
    // incoming order, because the sort is stable.
    std::stable_sort(keys.begin(), keys.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    keys.removeDuplicates();
    return keys;
}

} // namespace

QString TPowerRankAnalyzer::GetDisplayName() const
{
    QString name = qvRankAnalyzer::EngineFamilyName(FEngineFamily);
    if (FLanguageFilter.isEmpty() && FRegionFilter.isEmpty())
        return name;
    QString filters;
    // The dash belongs to the language part: a region "fr" alone gives "(FR)", a language "DE"
    // alone gives "(de-)".
    if (!FLanguageFilter.isEmpty())
        filters = FLanguageFilter.toLower() + u'-';
    if (!FRegionFilter.isEmpty())
        filters += FRegionFilter.toUpper();
    return name + QStringLiteral(" (") + filters + u')';
}

TPowerRankContainer::TPowerRankContainer(QObject *owner)
    : TBaseComponentStorage(owner), FPowerRankAnalyzers(new TPowerRankAnalyzers(this))
{
}

void TPowerRankContainer::SetBingKeys(const QStringList &value) { FBingKeys = KeyList(value); }
void TPowerRankContainer::SetGoogleKeys(const QStringList &value) { FGoogleKeys = KeyList(value); }
void TPowerRankContainer::SetYahooKeys(const QStringList &value) { FYahooKeys = KeyList(value); }
