#pragma once
// Facts about a web site that the fetch window collects into a project: the page facts of a
// loaded home page (title, keywords, descriptions, language, country, category, site type) and
// the site facts of outside services (link metrics, traffic rank, first archive date).
// Results are collected as optional values, so a caller applies only what was found and a
// failed step leaves the values already found in place.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace qv {

struct TMetaElement {
    QString name;
    QString httpEquiv;
    QString content;
};

// What the page loader hands over of a loaded page.
struct TPageDocument {
    bool hasDocument = false;
    QString url;   // address after redirects
    QString title;
    QString lang;              // of the <html> element, as written ("en-GB")
    QList<TMetaElement> metas; // in document order
};

// Lookups of the data module: -1 when the text is not known.
struct TFactLookups {
    std::function<int(const QString &)> countryAbbrToID;
    std::function<int(const QString &)> langAbbrToID;
    std::function<int(const QString &)> categoryToID;
    std::function<int(const QString &)> siteTypeToID;
};

struct TProjectFacts {
    std::optional<QString> finalURL; // where the page was loaded from after redirects
    std::optional<QString> title;
    std::optional<QStringList> keywords;
    std::optional<QString> descriptionLong;
    std::optional<QString> descriptionShort;
    std::optional<int> language;
    std::optional<int> country;
    std::optional<int> category;
    std::optional<int> webType;
    std::optional<QString> primaryKeyword;
    // of the project's summary
    std::optional<double> domainMozRank;
    std::optional<int> pageRank;
    std::optional<int> alexaRank;
    std::optional<double> domainAuthority;
    std::optional<QDate> siteAge;
};

// The text after the last "." of the host, or the whole host without a ".".
QString TopLevelDomain(const QString &host);

// The description cut after its first "." or "!" (kept); the whole text when it has neither.
QString ShortDescription(const QString &description);

// Page facts of a loaded page; `programLanguage` (1-4) picks the fallback country and
// language. The page's own language (<html lang>, then a META language) wins over both.
void ReadPageFacts(const TPageDocument &page, const TFactLookups &lookups, int programLanguage,
                   TProjectFacts &facts);

// The first archive date of a web archive listing page: the "minday" member (MM/DD/YYYY) of
// the JSON object after class="js-tvsearch". None when anything is missing or the date invalid.
std::optional<QDate> ParseArchiveFirstDate(const QString &pageSource);

// Addresses of the two outside pages the site facts load (hosts are settings).
QString TrafficRankPageURL(const QString &serviceSite, const QString &host);
QString ArchiveListingURL(const QString &archiveSite, const QString &host);

} // namespace qv
