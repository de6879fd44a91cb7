/*
 * Reads the service addresses from the program's settings store into a plain struct, with a
 * built-in default for each.
 */
#include "qvAnalysisSettings.h"

#include "app/qvOptions.h"
#include "platform/qvRegistry.h"

TAnalysisSettings ReadAnalysisSettings()
{
    // Opened anew on every call and nothing is cached here, so a changed setting takes effect at
    // the next read.
    const TRegistryIniFile store;
    TAnalysisSettings settings;
    settings.PageSpeedDocsServer = store.ReadString(SettingsSection, QStringLiteral("PageSpeedDocsServer"),
                                                    QStringLiteral("https://developers.google.com"));
    settings.KnowledgeBaseServer = store.ReadString(SettingsSection, QStringLiteral("KnowledgeBaseServer"),
                                                    QStringLiteral("https://kb.kestrune.example"));
    settings.KnowledgeBaseServerGerman = store.ReadString(
        SettingsSection, QStringLiteral("KnowledgeBaseServerGerman"), QStringLiteral("https://de.kb.kestrune.example"));
    return settings;
}
