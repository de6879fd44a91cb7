/*
 * Runs a browser control's asynchronous calls as if they were ordinary ones: a page call or load
 * is started, and WaitFor pumps events until a callback or signal has set a flag or the time is
 * up. Saving copies the local source file, asks the page which files it refers to, copies the
 * local ones into a folder beside the target and rewrites the saved text to point there. The two
 * public save functions share that path and differ only in how they open the result. Exceptions
 * thrown on the way end in SaveAndOpen, which turns them into a message and a false result.
 */
#include "browser/qvUtilsBrowser.h"

#include "browser/qvBrowserChromium.h"
#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "app/qvUtilsSystem.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <memory>
#include <stdexcept>

namespace {

// Waits until `done` or g_Timeout seconds have passed; true when done.
template <class Done>
bool WaitFor(Done done)
{
    QElapsedTimer clock;
    clock.start();
    // The condition is asked again after each pump and before the clock, so an answer that arrives
    // in the last pump still counts. The cast keeps the product from overflowing an int.
    while (!done()) {
        if (clock.elapsed() > qint64(g_Timeout) * 1000)
            return false;
        // Callbacks and signals of the page arrive through the event loop, so a plain sleep here
        // would never see the answer. Other handlers of the program may run meanwhile.
        PumpEventsFor(BrowserTimings().PollMs);
    }
    return true;
}

// Chromium takes inline HTML up to 2 MB; longer text goes through a temporary file.
const qsizetype kInlineHtmlLimit = 2 * 1024 * 1024 - 1024;

QStringList DocumentReferences(QWebEnginePage *page)
{
    // getAttribute gives a reference as the source writes it, where the src property would give
    // the resolved address. SaveWithFiles needs the written form to find it again in the text.
    static const QString script = QStringLiteral(
        "(function() { var r = [];"
        " document.querySelectorAll('img[src], script[src]').forEach(function(e) { r.push(e.getAttribute('src')); });"
        " document.querySelectorAll('link[href]').forEach(function(e) { r.push(e.getAttribute('href')); });"
        " return r; })()");
    // Shared with the callback, which may still come after a time-out.
    auto answer = std::make_shared<std::pair<bool, QStringList>>(false, QStringList());
    // A world of our own: it runs even where the page's scripts are switched off.
    page->runJavaScript(script, QWebEngineScript::ApplicationWorld, [answer](const QVariant &result) {
        *answer = {true, result.toStringList()};
    });
    if (!WaitFor([&] { return answer->first; }))
        throw std::runtime_error("The browser did not list the document's files");
    return answer->second;
}

// Only references to files next to the document are copied; web addresses are left alone.
bool IsLocalReference(const QString &reference)
{
    // "img/a.png" and a file: address pass; an address with another scheme, such as https: or
    // data:, does not.
    const QUrl url(reference);
    return !reference.trimmed().isEmpty() && (url.isRelative() || url.isLocalFile());
}

// Saves the document and its files; gives the path of the saved document.
QString SaveWithFiles(QWebEngineView *Browser, const QString &FileName)
{
    const QUrl location = Browser->url();
    if (!location.isLocalFile())
        throw std::runtime_error(("Only a local document can be saved: " + location.toString()).toStdString());
    const QString source = location.toLocalFile();
    const QFileInfo target(FileName);
    // Only the last suffix goes: "report.v2.html" gets the folder "report.v2_files".
    const QString folderName = target.completeBaseName() + QStringLiteral("_files");
    const QDir folder(target.absoluteDir().filePath(folderName));
    if (!QDir().mkpath(folder.path()))
        throw std::runtime_error(("Cannot create " + folder.path()).toStdString());
    // When the document is saved onto itself the copy is skipped, because removing the target
    // first would delete the source. Otherwise the removal is needed, as QFile::copy does not
    // overwrite.
    if (QFileInfo(source).absoluteFilePath() != target.absoluteFilePath()) {
        QFile::remove(FileName);
        QFile file(source);
        if (!file.copy(FileName))
            throw std::runtime_error((file.errorString() + ": " + FileName).toStdString());
    }

    QHash<QString, QString> replacements;  // reference as written -> new reference
    const QDir sourceDir = QFileInfo(source).absoluteDir();
    for (const QString &reference : DocumentReferences(Browser->page())) {
        if (replacements.contains(reference) || !IsLocalReference(reference))
            continue;
        const QUrl url(reference);
        // Relative references start at the source document's folder. url.path() leaves out a
        // query, so "a.css?v=2" finds the file a.css.
        const QString path = url.isLocalFile() ? url.toLocalFile() : sourceDir.filePath(url.path());
        const QString name = QFileInfo(path).fileName();
        QFile::remove(folder.filePath(name));
        // A file that cannot be copied gets no replacement, so its reference stays as written and
        // the save goes on.
        if (QFile::copy(path, folder.filePath(name)))
            replacements.insert(reference, folderName + QLatin1Char('/') + name);
    }

    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error((file.errorString() + ": " + FileName).toStdString());
    QString text = QString::fromUtf8(file.readAll());
    file.close();
    // Whole attribute values only: a bare text search would also hit longer names.
    for (auto it = replacements.cbegin(); it != replacements.cend(); ++it) {
        // Group 1 holds the attribute name, equals sign and opening quote, which the replacement
        // puts back; the look-ahead wants the same quote after the value. So src="a.png" changes
        // and src="a.png.bak" does not.
        const QRegularExpression attribute(
            QStringLiteral("((?:src|href)\\s*=\\s*([\"']?))%1(?=\\2)").arg(QRegularExpression::escape(it.key())),
            QRegularExpression::CaseInsensitiveOption);
        text.replace(attribute, QStringLiteral("\\1") + QString(it.value()).replace(QLatin1Char('\\'), QStringLiteral("\\\\")));
    }
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toUtf8()) < 0)
        throw std::runtime_error((file.errorString() + ": " + FileName).toStdString());
    file.close();
    return target.absoluteFilePath();
}

template <class Open>
bool SaveAndOpen(QWebEngineView *Browser, const QString &FileName, QString *ErrorText, Open open)
{
    try {
        // The opener runs inside the try block too: a std::exception from it is reported like a
        // failed save, though the file is already written.
        open(SaveWithFiles(Browser, FileName));
        return true;
    } catch (const std::exception &e) {
        const QString message = QString::fromUtf8(e.what());
        if (ErrorText)
            *ErrorText = message;
        else
            qv::AskUser(qv::TAskKind::Warning, QApplication::applicationDisplayName(), message);
        return false;
    }
}

} // namespace

void LoadHTMLIntoBrowser(QWebEngineView *Browser, const QString &HTML)
{
    bool loaded = false;
    // Connected before the load starts, so that its end cannot be missed. loadFinished also comes
    // for a failed load, which ends the wait as well.
    const QMetaObject::Connection done =
        QObject::connect(Browser, &QWebEngineView::loadFinished, Browser, [&] { loaded = true; });
    std::unique_ptr<QTemporaryFile> big;
    const QByteArray bytes = HTML.toUtf8();
    // The limit of 2096128 counts UTF-8 bytes, not characters: 1.5 million two-byte letters make
    // 3000000 bytes and take the file.
    if (bytes.size() <= kInlineHtmlLimit) {
        Browser->setContent(bytes, QStringLiteral("text/html;charset=UTF-8"), QUrl(QStringLiteral("about:blank")));
    } else {
        // Declared outside this block because the temporary file is deleted with its object, and
        // the browser must still read it during the wait below.
        big = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/qv-XXXXXX.html"));
        if (big->open() && big->write(bytes) == bytes.size() && big->flush())
            Browser->load(QUrl::fromLocalFile(big->fileName()));
    }
    WaitFor([&] { return loaded; });
    // The handler writes to a local variable, so it must be gone before this function returns,
    // above all after a time-out.
    QObject::disconnect(done);
}

bool GetBrowserHTML(QWebEngineView *Browser, QString &HTML)
{
    HTML.clear();
    auto answer = std::make_shared<std::pair<bool, QString>>(false, QString());
    Browser->page()->toHtml([answer](const QString &html) { *answer = {true, html}; });
    if (!WaitFor([&] { return answer->first; }))
        return false;
    HTML = answer->second;
    return true;
}

bool SaveDocumentWithFiles(QWebEngineView *Browser, const QString &FileName, QString *ErrorText)
{
    // This variant passes a file: address, the other one a plain path.
    return SaveAndOpen(Browser, FileName, ErrorText,
                       [](const QString &saved) { OpenURL(QUrl::fromLocalFile(saved).toString()); });
}

bool SaveDocumentWithFiles2(TWebBrowser2 *Browser, const QString &FileName, QString *ErrorText)
{
    return SaveAndOpen(Browser, FileName, ErrorText, [](const QString &saved) { qv::OpenDocument(saved); });
}

// The qv:: prefix is essential: without it the function would call itself.
void OpenURL(const QString &URL) { qv::OpenURL(URL); }
