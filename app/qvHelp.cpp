/*
 * Copies the help page for a language out of the program's resources to a folder on disk and hands
 * it to the desktop's browser, because an outside program cannot read Qt resources. ShowHelpPage
 * runs the whole chain and stops at the first failure, which ExtractHelpPage reports as an empty
 * path. Support links are looked up in the text table and completed from settings.
 */
#include "qvHelp.h"

#include "app/qvOptions.h"
#include "data/qvTextTable.h"
#include "web/qvWebSettings.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

namespace qv {

QString HelpFileBaseName(int language)
{
    switch (language) {
    case 2: return QStringLiteral("Hilfe");
    case 3: return QStringLiteral("Aide");
    case 4: return QStringLiteral("Ayuda");
    default: return QStringLiteral("Help");
    }
}

QString ExtractHelpPage(int language, const QString &folder)
{
    const QString name = HelpFileBaseName(language) + QStringLiteral(".html");
    QFile source(QStringLiteral(":/help/") + name);
    if (!source.open(QIODevice::ReadOnly) || !QDir().mkpath(folder))
        return QString();
    const QString target = QDir(folder).filePath(name);
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(source.readAll()) < 0)
        return QString();
    return target;
}

QString HelpFolder()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty())
        return QDir(runtime).filePath(QStringLiteral("quorvane11-help"));
    // Static, so the folder lasts until the program ends; a plain local object would delete it on
    // return, before the page is written.
    static QTemporaryDir own(QDir::tempPath() + QStringLiteral("/quorvane11-help-XXXXXX")); // owner only
    return own.path();
}

bool ShowHelpPage(int language, int context)
{
    const QString page = ExtractHelpPage(language, HelpFolder());
    if (page.isEmpty())
        return false;
    // The fragment is set apart from the path, since a "#" inside a local path would be escaped.
    // Language 2 with context 30 opens Hilfe.html#topic-30.
    QUrl url = QUrl::fromLocalFile(page);
    if (context != 0)
        url.setFragment(QStringLiteral("topic-%1").arg(context));
    return QDesktopServices::openUrl(url);
}

QString SupportLinkAddress(const QString &itemKey)
{
    const QString address = qvText(QStringLiteral("qvMainForm"), itemKey + QStringLiteral("URL"));
    // The mail address and the maker's site are settings; the texts hold what follows them.
    if (address == QLatin1String("mailto:"))
        return address + g_SupportEmail;
    return MakerSiteAddress(address);
}

void OpenSupportLink(const QString &itemKey) { QDesktopServices::openUrl(QUrl(SupportLinkAddress(itemKey))); }

} // namespace qv
