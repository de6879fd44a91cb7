#include "browser/qvBrowserRuntime.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QWebEngineProfile>

#include <cstdio>
#include <unistd.h>

namespace {

// The program fetches pages for analysis; Chromium's own update, sync and telemetry traffic
// would only add requests the user never asked for.
const char *const kQuietFlags[] = {
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--disable-domain-reliability", "--no-first-run", "--no-default-browser-check",
};

// Chromium's own log lines, the engine's settings dump and the pages' console messages are
// for whoever debugs the browser; they stay off standard error unless this is set.
const char kDebugSwitch[] = "QV_DEBUG_BROWSER";

void AppendFlag(QByteArray &flags, const QByteArray &flag)
{
    if (flags.contains(flag))
        return;
    if (!flags.isEmpty())
        flags += ' ';
    flags += flag;
}

// Qt WebEngine makes its shared GL context while the application object is built, whether a
// page is ever shown or not: on X that loads the driver stack (with Mesa's software driver,
// LLVM: about 50 MB and a third of the start). The pages are drawn in software instead, as
// Chromium draws them without a GPU anyway; a user who sets either variable keeps the choice.
QtMessageHandler g_PreviousMessageHandler = nullptr;

// The shared context is still asked for; its refusal is expected and says nothing to the user.
void DropRefusedGlContextWarning(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtWarningMsg && text.startsWith(QLatin1String("QXcbIntegration: Cannot create platform OpenGL context")))
        return;
    if (g_PreviousMessageHandler)
        g_PreviousMessageHandler(type, context, text);
    else
        fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

void DrawPagesInSoftware()
{
    if (!qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION") || !qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        return;
    qputenv("QT_XCB_GL_INTEGRATION", "none");
    qputenv("QT_QUICK_BACKEND", "software");
    g_PreviousMessageHandler = qInstallMessageHandler(DropRefusedGlContextWarning);
}

} // namespace

bool BrowserDebugOutput() { return qEnvironmentVariableIsSet(kDebugSwitch); }

void PrepareBrowserRuntime()
{
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    for (const char *flag : kQuietFlags)
        AppendFlag(flags, flag);
    if (!BrowserDebugOutput()) {
        AppendFlag(flags, "--log-level=3"); // fatal errors only
        QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false\n"
                                                        "js.warning=false\njs.critical=false"));
    }
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    // Chromium inside widgets shares the GL contexts; the attribute counts only before the
    // application object exists.
    if (!QCoreApplication::instance()) {
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        DrawPagesInSoftware();
    }
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

QWebEngineProfile *BrowserProfile()
{
    static QWebEngineProfile *profile = nullptr;
    if (!profile) {
        PrepareBrowserRuntime();
        // Off the record: nothing of the pages the tools visit is left on disk.
        profile = new QWebEngineProfile(QCoreApplication::instance());
    }
    return profile;
}

QWebEngineProfile *BrowserControlProfile()
{
    static QWebEngineProfile *profile = nullptr;
    if (!profile) {
        PrepareBrowserRuntime();
        profile = new QWebEngineProfile(QCoreApplication::instance()); // off the record too
    }
    return profile;
}
