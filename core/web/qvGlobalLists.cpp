/*
 * Defines the shared constants, which are filled during static initialisation, before main runs.
 * Static objects of other source files must not read them while they are being built themselves,
 * as the order between files is not fixed.
 */
#include "web/qvGlobalLists.h"

#include <QLocale>

const QStringList UserAgentList = {
    QStringLiteral("Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
                   "Chrome/46.0.2486.0 Safari/537.36 Edge/13.10586"),
    QStringLiteral("Mozilla/5.0 (Windows NT 10.0; WOW64; rv:45.0) Gecko/20100101 Firefox/45.0"),
    QStringLiteral("Mozilla/5.0 (Windows NT 6.1; WOW64; Trident/7.0; rv:11.0)"),
    QStringLiteral("Mozilla/5.0 (Windows NT 6.1; WOW64; Trident/6.0; rv:10.0)"),
    QStringLiteral("Mozilla/5.0 (Windows NT 6.1; WOW64; Trident/5.0; rv:9.0)"),
    QStringLiteral("Mozilla/5.0 (Windows NT 6.3; WOW64; Trident/7.0; rv:11.0)"),
    QStringLiteral("Mozilla/4.0 (compatible; MSIE 8.0; Windows NT 5.1; Trident/4.0;)"),
};

// Joined once from the system locale's two short formats; a locale changed while the program runs
// does not alter it.
const QString DateTimeDisplayFormat = QLocale::system().dateFormat(QLocale::ShortFormat) + u' '
                                      + QLocale::system().timeFormat(QLocale::ShortFormat);

const QStringList EngineFamilyNames = {QStringLiteral("Google"), QStringLiteral("Yahoo"), QStringLiteral("Bing"),
                                       QStringLiteral("Ask.com")};
