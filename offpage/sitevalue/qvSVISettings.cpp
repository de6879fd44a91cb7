/*
 * Fills the service addresses from the settings store by walking one table of names, defaults and
 * target members, and keeps the waits in one shared object that callers change in place.
 */
#include "qvSVISettings.h"

#include "app/qvOptions.h"
#include "platform/qvRegistry.h"

namespace {

// The member pointer lets one loop fill every host, so a new service needs a struct member and a
// row in the table below.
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

TSVITimings &SVITimings()
{
    static TSVITimings timings;
    return timings;
}
