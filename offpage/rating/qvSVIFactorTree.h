#pragma once
// The fixed factor tree of the site value index (four groups, fifteen factors) with the names
// the site value service knows them by, their texts and maxima, and where the rated sites'
// files are kept.

#include <QList>
#include <QString>

class TsviProject;

namespace qvSVIFactors {

// Group names.
inline constexpr char kSiteRank[] = "SiteRank";
inline constexpr char kLinkPopularity[] = "LinkPopularity";
inline constexpr char kSiteQuality[] = "SiteQuality";
inline constexpr char kSocialBookmarking[] = "SocialBookmaring"; // as the service spells it

// Factor names.
inline constexpr char kGooglePageRank[] = "GooglePageRank";
inline constexpr char kYahooRank[] = "YahooRank";
inline constexpr char kSiteAge[] = "SiteAge";
inline constexpr char kAlexaTrafficRank[] = "AlexaTrafficRank";
inline constexpr char kAlexaReputation[] = "AlexaReputation";
inline constexpr char kDomainAuthority[] = "DomainAuthority";
inline constexpr char kMozLinks[] = "mozLinks";
inline constexpr char kValidHTML[] = "ValidHTML";
inline constexpr char kNoFrames[] = "NoFrames";
inline constexpr char kNoScripts[] = "NoScripts";
inline constexpr char kNoCSS[] = "NoCSS";
inline constexpr char kSiteMapExists[] = "SiteMapExists";
inline constexpr char kImagesToText[] = "ImagesToText";
inline constexpr char kDelicious[] = "Delicious";
inline constexpr char kLinkArena[] = "LinkArena";

// A title or description: the key of the tree's text table, or a fixed text.
struct TText {
    const char *key = nullptr;
    const char *fixed = nullptr;
    QString Resolve() const;
};

struct TFactorDef {
    const char *name;
    TText title;
    TText description;
    int maximum;
};

struct TGroupDef {
    const char *name;
    TText title;
    TText description;
    QList<TFactorDef> factors;
};

// The groups in order, each with its factors in order.
const QList<TGroupDef> &FactorTree();
// The maximum a run gives the factor; 0 for a name the tree does not have.
int FactorMaximum(const QString &name);

} // namespace qvSVIFactors

// Clears the project's groups, sets its URL to the text "your Website" and builds the tree
// with the names, titles and descriptions of the current language. Stored maxima stay 0
// (they read as 100) until an analysis sets them.
void InitProject2(TsviProject &project);

// The folder of the rated sites' files (per-user data folder + "SVI/"), created.
QString SiteValueFolder();
// The site's file in `folder`: its host + ".dat", or its host, "_", its port + ".dat" where the
// address names a port other than its scheme's (two sites of one host are two ratings). Empty
// when the host of the address is no plain host name (letters, digits, "-" and "." only), so
// that no other text becomes a path.
QString SiteValueFileName(const QString &folder, const QString &url);
// The file to read for the site: its own; or, while a site with a port of its own has none, the
// host's file of earlier versions when that holds this site's address. Empty when neither is.
QString SiteValueFileToRead(const QString &folder, const QString &url);
