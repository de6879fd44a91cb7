// The sitemap generator's two outputs: the HTML site map and the XML sitemap of the checked
// pages, each written to a temporary file, shown in its page's browser, saved or opened.

#include "qvSiteMapWnd.h"

#include "qvHtmlSiteMap.h"
#include "qvSiteMapURLSet.h"
#include "qvSiteMapWndTexts.h"
#include "reports/qvSaveDialog.h"

#include "app/qvInteraction.h"
#include "app/qvUtilsSystem.h"
#include "browser/WebBrowser2.h"
#include "model/qvClassesProject.h"
#include "platform/qvFileSystem.h"
#include "web/ThisAndThatURL.h"

#include <QAction>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTabWidget>
#include <QTemporaryFile>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineNavigationRequest>
#include <QWebEngineNewWindowRequest>

#include <functional>
#include <stdexcept>
#include <utility>

namespace qvSiteMapWnd {

using namespace qvSiteMapTypes;

namespace {

const QString kBlank = QStringLiteral("about:blank");
constexpr int kLoadTimeoutMs = 30000; // a local file; only a broken browser takes this long

// A new empty file in the temporary folder: "smp", a unique part and the suffix.
QString NewSiteMapTempFile(const QString &suffix)
{
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/smpXXXXXX") + suffix);
    file.setAutoRemove(false);
    if (!file.open())
        throw std::runtime_error(file.errorString().toStdString());
    return file.fileName();
}

// Writes a new output through write; on success it replaces current (whose file goes, so the
// temporary folder does not fill up), on failure the new file goes and current stays.
void ReplaceOutput(QString &current, const QString &suffix, const std::function<void(const QString &)> &write)
{
    QString next;
    try {
        next = NewSiteMapTempFile(suffix);
        write(next);
    } catch (const std::exception &) {
        if (!next.isEmpty())
            QFile::remove(next);
        throw;
    }
    if (!current.isEmpty())
        QFile::remove(current);
    current = next;
}

} // namespace

QWidget *TfrmSiteMap::CreateBrowserPage(TWebBrowser2 *&browser, bool htmlPage)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    browser = new TWebBrowser2(page);
    layout->addWidget(browser);
    if (htmlPage) {
        // Links of the site map lead to the site: they open in the desktop's browser.
        connect(browser->page(), &QWebEnginePage::navigationRequested, this, [this](QWebEngineNavigationRequest &request) {
            const QString url = request.url().toString();
            if (url == kBlank || FSiteMapFile.isEmpty() || url.contains(QFileInfo(FSiteMapFile).fileName()))
                return;
            request.reject();
            qv::OpenURL(url);
        });
        connect(browser->page(), &QWebEnginePage::newWindowRequested, this, [](QWebEngineNewWindowRequest &request) {
            qv::OpenURL(request.requestedUrl().toString());
        });
    }
    return page;
}

qvSiteMapList::TOutputOrder TfrmSiteMap::OutputOrder() const
{
    if (acSortAsc->isChecked())
        return qvSiteMapList::ooAscending;
    return acSortDesc->isChecked() ? qvSiteMapList::ooDescending : qvSiteMapList::ooDefault;
}

QList<const TXMLUrlItem *> TfrmSiteMap::OutputRecords() const
{
    return qvSiteMapList::OutputRecords(*FTree, OutputOrder());
}

void TfrmSiteMap::Generate()
{
    const int page = PageControl->currentIndex();
    if (page != pgXml)
        GenerateHtml();
    if (page != pgHtml)
        GenerateXml();
    UpdateActions();
}

void TfrmSiteMap::GenerateHtml()
{
    try {
        // The browser tells the page's type by its extension.
        ReplaceOutput(FSiteMapFile, QStringLiteral(".html"), [this](const QString &file) {
            qvHtmlSiteMap::WriteHtmlSiteMap(OutputRecords(), FManager->GetBaseURL(), file);
        });
        ShowInBrowser(wbHtml, FSiteMapFile);
    } catch (const std::exception &) {
        // The browser keeps the previous page.
    }
    UpdateActions();
}

void TfrmSiteMap::GenerateXml()
{
    try {
        QStringList parts;
        ReplaceOutput(FGoogleMapFile, QStringLiteral(".xml"), [&](const QString &file) {
            parts = qvSiteMapURLSet::SaveSitemap(OutputRecords(), file, SiteFolderURL());
            parts.removeFirst(); // the shown file itself
        });
        for (const QString &old : std::exchange(FGoogleMapParts, parts))
            QFile::remove(old);
        ShowInBrowser(wbXml, FGoogleMapFile);
    } catch (const std::exception &e) {
        qv::AskUser(qv::TAskKind::Warning, windowTitle(), QString::fromUtf8(e.what()));
    }
    UpdateActions();
}

void TfrmSiteMap::ShowInBrowser(TWebBrowser2 *browser, const QString &file)
{
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(browser, &QWebEngineView::loadFinished, &loop, &QEventLoop::quit);
    timeout.start(kLoadTimeoutMs);
    browser->setUrl(QUrl::fromLocalFile(file));
    loop.exec();
}

QString TfrmSiteMap::SiteFolderURL() const
{
    // The index names the parts where the site publishes its sitemaps: its root.
    return SiteRoot(FManager->GetBaseURL());
}

bool TfrmSiteMap::SaveOutputAs(const QString &fileName)
{
    const bool html = PageControl->currentIndex() != pgXml;
    const QString source = html ? FSiteMapFile : FGoogleMapFile;
    if (!html && !FGoogleMapParts.isEmpty()) {
        // The index names its parts by the name they are saved under: written anew.
        try {
            qvSiteMapURLSet::SaveSitemap(OutputRecords(), fileName, SiteFolderURL());
            return true;
        } catch (const std::exception &e) {
            qv::AskUser(qv::TAskKind::Warning, windowTitle(), QString::fromUtf8(e.what()));
            return false;
        }
    }
    QString error;
    if (source.isEmpty() || !ReplaceFileWithCopy(source, fileName, error)) {
        qv::AskUser(qv::TAskKind::Warning, windowTitle(), error.isEmpty() ? fileName : error);
        return false;
    }
    if (html)
        qvHtmlSiteMap::CopyStyleSheetBeside(fileName);
    return true;
}

void TfrmSiteMap::AskSaveAs()
{
    const bool html = PageControl->currentIndex() != pgXml;
    if (!QFileInfo::exists(html ? FSiteMapFile : FGoogleMapFile))
        return;
    qv::TSaveDialog dialog;
    dialog.Parent = this;
    dialog.Filter = T(html ? "FilterHTML" : "FilterSaveXML");
    dialog.DefaultExt = html ? QString() : QStringLiteral("xml");
    QString folder;
    // A local project proposes its own folder.
    if (FProject && FProject->GetURL().startsWith(QLatin1String("file://"), Qt::CaseInsensitive))
        folder = QUrl(FProject->GetURL()).toLocalFile();
    if (!folder.isEmpty() && !QFileInfo(folder).isDir())
        folder = QFileInfo(folder).absolutePath();
    const QString name = html ? QStringLiteral("sitemap.html") : QStringLiteral("sitemap.xml");
    dialog.FileName = folder.isEmpty() ? name : QDir(folder).filePath(name);
    if (dialog.Execute())
        SaveOutputAs(dialog.FileName);
}

void TfrmSiteMap::PreviewHtml()
{
    // The temporary page has the ".html" extension the desktop needs already, and its style
    // sheet beside it.
    if (QFileInfo::exists(FSiteMapFile))
        qv::OpenDocument(FSiteMapFile);
}

} // namespace qvSiteMapWnd
