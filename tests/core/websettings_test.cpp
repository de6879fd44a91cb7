// The service hosts and the cipher pass phrase are settings: stored values are loaded, and a
// reset brings back the defaults the stored cipher texts were made with.

#include "QStringPrinter.h"

#include "platform/qvRegistry.h"
#include "app/qvOptions.h"
#include "web/qvUtilsText.h"
#include "web/qvWebSettings.h"

#include <QFile>

#include <gtest/gtest.h>

TEST(WebSettings, LoadedFromTheStoreAndReset)
{
    const QString defaultCipher = EncryptString(QStringLiteral("secret"));
    {
        TRegistryIniFile store;
        store.WriteString(SettingsSection, QStringLiteral("PageRankServer"), QStringLiteral("http://127.0.0.1:9"));
        store.WriteString(SettingsSection, QStringLiteral("CipherPassPhrase"), QStringLiteral("other phrase"));
    }
    LoadProgramSettings();
    EXPECT_EQ(g_PageRankServer, QStringLiteral("http://127.0.0.1:9"));
    EXPECT_EQ(g_CipherPassPhrase, QStringLiteral("other phrase"));
    EXPECT_NE(EncryptString(QStringLiteral("secret")), defaultCipher);
    ResetProgramSettings();
    EXPECT_EQ(g_CipherPassPhrase, QStringLiteral("quilt-morvena-5"));
    EXPECT_EQ(EncryptString(QStringLiteral("secret")), defaultCipher);
    QFile::remove(TRegistryIniFile::FileNameForKey(ProgramRegistryKey));
}
