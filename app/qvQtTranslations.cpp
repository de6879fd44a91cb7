/*
 * Keeps at most one Qt translator installed and replaces it on each call.
 */
#include "qvQtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace qv {
namespace {
std::unique_ptr<QTranslator> g_translator; // the installed one, main thread only
}

bool ApplyQtTranslations(int language)
{
    // Removed before the choice below, so English or a failed load also ends the former language.
    if (g_translator) {
        QCoreApplication::removeTranslator(g_translator.get());
        g_translator.reset();
    }
    const char *code = language == 2 ? "de" : language == 3 ? "fr" : language == 4 ? "es" : nullptr;
    if (!code)
        return false;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_") + QLatin1String(code),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(translator.get());
    // Qt does not take ownership, so the global has to keep the installed translator alive.
    g_translator = std::move(translator);
    return true;
}

} // namespace qv
