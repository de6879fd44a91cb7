/*
 * Holds the fixed tree of groups and factors as one static table, fills a project from it, and
 * maps a site's address to the file its rating is kept in. InitProject2 walks the table and
 * resolves each text as it goes, while FactorMaximum searches the same table, so names and maxima
 * have one source. For files, SiteValueFileName derives the name from the host and any unusual
 * port, and SiteValueFileToRead builds on it and falls back to a host's file after checking which
 * site that file belongs to.
 */
#include "qvSVIFactorTree.h"

#include "qvSVIProject.h"

#include "app/qvUtilsFolders.h"
#include "data/qvTextTable.h"
#include "web/ThisAndThatURL.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace qvSVIFactors {

namespace {

const QString kSVIFactorTreeUnit = QStringLiteral("qvSVIFactorTree");

// Key and Fixed each set exactly one of the two pointers, and Resolve chooses by which one is set.
constexpr TText Key(const char *key) { return TText{key, nullptr}; }
constexpr TText Fixed(const char *text) { return TText{nullptr, text}; }

} // namespace

QString TText::Resolve() const
{
    // Looked up at each call, not stored in the table, so the static tree holds no text of a
    // particular language.
    return key ? qv::qvText(kSVIFactorTreeUnit, QString::fromLatin1(key)) : QString::fromLatin1(fixed);
}

const QList<TGroupDef> &FactorTree()
{
    // Built once, at the first call. Names must stay unique regardless of letter case, because
    // FactorMaximum returns the first match.
    static const QList<TGroupDef> tree{
        {kSiteRank, Key("IDS_47"), Key("IDS_48"),
         {{kGooglePageRank, Key("IDS_50"), Key("IDS_51"), 100},
          {kYahooRank, Key("IDS_56"), Key("IDS_57"), 25},
          {kSiteAge, Key("IDS_64"), Key("IDS_67"), 40}}},
        {kLinkPopularity, Key("IDS_59"), Key("IDS_60"),
         {{kAlexaTrafficRank, Fixed("Alexa Traffic Rank"), Key("IDS_165"), 100},
          {kAlexaReputation, Fixed("Alexa Reputation"), Key("IDS_168"), 100},
          {kDomainAuthority, Fixed("Domain Authority"), Key("IDS_171"), 100},
          {kMozLinks, Fixed("SEOmoz Links"), Key("IDS_166"), 100}}},
        {kSiteQuality, Key("IDS_83"), Key("IDS_84"),
         {{kValidHTML, Key("IDS_86"), Key("IDS_87"), 100},
          {kNoFrames, Key("IDS_89"), Key("IDS_90"), 10},
          {kNoScripts, Key("IDS_92"), Key("IDS_93"), 5},
          {kNoCSS, Key("IDS_95"), Key("IDS_96"), 5},
          {kSiteMapExists, Key("IDS_98"), Key("IDS_99"), 5},
          {kImagesToText, Key("IDS_101"), Key("IDS_102"), 10}}},
        {kSocialBookmarking, Key("IDS_74"), Key("IDS_75"),
         {{kDelicious, Key("IDS_76"), Key("IDS_78"), 10},
          {kLinkArena, Fixed("LinkARENA"), Key("IDS_121"), 10}}},
    };
    return tree;
}

int FactorMaximum(const QString &name)
{
    // Only factors are compared, so a group's name gives 0; "siteage" finds SiteAge and gives 40.
    for (const TGroupDef &group : FactorTree())
        for (const TFactorDef &factor : group.factors)
            if (name.compare(QLatin1String(factor.name), Qt::CaseInsensitive) == 0)
                return factor.maximum;
    return 0;
}

} // namespace qvSVIFactors

void InitProject2(TsviProject &project)
{
    using namespace qvSVIFactors;
    project.GetValues()->Clear();
    project.SetURL(qv::qvText(QStringLiteral("qvSVIFactorTree"), QStringLiteral("IDS_88")));
    // The maxima in the table are not copied to the items; the analysis sets each one through
    // FactorMaximum when it runs the factor.
    for (const TGroupDef &groupDef : FactorTree()) {
        TsviValueItemX *group = project.GetValues()->Add();
        group->SetName(QString::fromLatin1(groupDef.name));
        group->SetTitle(groupDef.title.Resolve());
        group->SetDescription(groupDef.description.Resolve());
        for (const TFactorDef &factorDef : groupDef.factors) {
            TsviValueItemX *factor = group->GetSubItems()->Add();
            factor->SetName(QString::fromLatin1(factorDef.name));
            factor->SetTitle(factorDef.title.Resolve());
            factor->SetDescription(factorDef.description.Resolve());
        }
    }
}

QString SiteValueFolder()
{
    const QString folder = GetUserDataFolder() + QStringLiteral("SVI/");
    QDir().mkpath(folder);
    return folder;
}

namespace {

// The port an address names when it is not its scheme's; 0 for none.
int SVIFactorTreeOwnPort(const QString &url)
{
    TURLParts parts;
    const bool own = CrackURL(url.trimmed(), parts) && parts.HasPort && parts.Port != DefaultPort(parts.SchemeNo);
    return own ? parts.Port : 0;
}

QString SVIFactorTreeHostFile(const QString &folder, const QString &url)
{
    const QString host = ExtractHost(url);
    // A slash, backslash or colon fails this test, so the name cannot lead out of `folder`.
    // Letters are meant in the Unicode sense, not just a to z.
    const bool plain = !host.isEmpty() && std::all_of(host.begin(), host.end(), [](QChar c) {
        return c.isLetterOrNumber() || c == u'-' || c == u'.';
    });
    // Dots alone are no host name either.
    if (!plain || host.count(u'.') == host.size())
        return {};
    return QDir(folder).filePath(host + QStringLiteral(".dat"));
}

} // namespace

QString SiteValueFileName(const QString &folder, const QString &url)
{
    const QString hostFile = SVIFactorTreeHostFile(folder, url);
    const int port = SVIFactorTreeOwnPort(url);
    // "_" is no character of a plain host name: "a.example_8080" names no other host's file.
    if (hostFile.isEmpty() || port == 0)
        return hostFile;
    // Takes ".dat" off and puts the port in front of it: "a.example.dat" becomes
    // "a.example_8080.dat".
    return hostFile.chopped(int(qstrlen(".dat"))) + u'_' + QString::number(port) + QStringLiteral(".dat");
}

QString SiteValueFileToRead(const QString &folder, const QString &url)
{
    const QString own = SiteValueFileName(folder, url);
    if (own.isEmpty())
        return {};
    if (QFileInfo::exists(own))
        return own;
    if (SVIFactorTreeOwnPort(url) == 0)
        return {};
    // Earlier versions kept one file per host, whatever the port; it is this site's only when
    // its address names this port.
    const QString hostFile = SVIFactorTreeHostFile(folder, url);
    // Needed before loading: LoadFromFile takes a missing file without an error and would leave
    // `stored` with no address to compare.
    if (!QFileInfo::exists(hostFile))
        return {};
    TsviProject stored;
    // A host file that cannot be read counts as no file, so the caller gets an empty name and no
    // exception.
    try {
        stored.LoadFromFile(hostFile);
    } catch (const std::exception &) {
        return {};
    }
    const bool sameSite = ExtractHost(stored.GetURL()).compare(ExtractHost(url), Qt::CaseInsensitive) == 0
                          && SVIFactorTreeOwnPort(stored.GetURL()) == SVIFactorTreeOwnPort(url);
    return sameSite ? hostFile : QString();
}
