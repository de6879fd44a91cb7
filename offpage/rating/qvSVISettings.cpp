/*
 * Supplies the addresses the site value steps use, each read from the registry store with a
 * built-in default, and holds the shared timings. Nothing is cached for the addresses, so each
 * call reads the store again.
 */
#include "qvSVISettings.h"

#include "app/qvOptions.h"
#include "platform/qvRegistry.h"

namespace {

// The member pointer lets one loop fill every field, so a further host needs only a field in
// TSVIServiceHosts and a row in the table.
struct THostSetting {
    const char *name;
    const char *defaultValue;
    QString TSVIServiceHosts::*field;
};

const THostSetting kHostSettings[] = {
    {"SiteValueServer", "http://www.kestrune.example", &TSVIServiceHosts::SiteValueServer},
    {"PageRankCheckerServer", "https://www.prchecker.info", &TSVIServiceHosts::PageRankChecker},
    {"DirectorySearchServer", "https://dir.search.yahoo.com", &TSVIServiceHosts::DirectorySearch},
    {"DomainAgeServer", "https://smallseotools.com", &TSVIServiceHosts::DomainAge},
    {"DeliciousServer", "https://del.icio.us", &TSVIServiceHosts::Delicious},
    {"LinkArenaServer", "https://linkarena.com", &TSVIServiceHosts::LinkArena},
};

const char kTopListPath[] = "/top100/top_1000.php";
const char kInternationalHost[] = "https://www.kestrune.example";

QString StoredString(const char *name, const QString &defaultValue)
{
    return TRegistryIniFile().ReadString(SettingsSection, QString::fromLatin1(name), defaultValue);
}

} // namespace

TSVIServiceHosts ReadSVIServiceHosts()
{
    const TRegistryIniFile store;
    TSVIServiceHosts hosts;
    for (const THostSetting &setting : kHostSettings)
        hosts.*setting.field = store.ReadString(SettingsSection, QString::fromLatin1(setting.name),
                                                QString::fromLatin1(setting.defaultValue));
    return hosts;
}

QString TopListPageURL(int language)
{
    // Only language 2 has a host of its own; every other number takes the international one.
    const QString host = language == 2 ? StoredString("TopListServerGerman", QStringLiteral("https://de.kestrune.example"))
                                       : StoredString("TopListServer", QString::fromLatin1(kInternationalHost));
    return host + QLatin1String(kTopListPath);
}

QString TopListLinkURL()
{
    // The stored value is a whole address, path included, whereas TopListPageURL stores just a
    // host and adds the path itself.
    return StoredString("TopListLink", QString::fromLatin1(kInternationalHost) + QLatin1String(kTopListPath));
}

// Hands out a reference to one object made on the first call, so a change by one caller is seen by
// all.
TSVITimings &SVITimings()
{
    static TSVITimings timings;
    return timings;
}
