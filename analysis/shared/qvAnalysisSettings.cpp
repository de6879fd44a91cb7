#include "qvAnalysisSettings.h"

#include "app/qvOptions.h"
#include "platform/qvRegistry.h"

TAnalysisSettings ReadAnalysisSettings()
{
    const TRegistryIniFile store;
    TAnalysisSettings settings;
    settings.PageSpeedDocsServer = store.ReadString(SettingsSection, QStringLiteral("PageSpeedDocsServer"),
                                                    QStringLiteral("https://developers.google.com"));
    return settings;
}
