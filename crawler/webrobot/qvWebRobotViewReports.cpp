// The robot's side of the web robot view: the second fetch as the robot, the robot view
// without pictures, and the three report tabs.

#include "qvWebRobotView.h"

#include "browser/qvUtilsBrowser.h"
#include "browser/WebBrowser2.h"
#include "data/qvDataModule.h"
#include "data/rprtr.h"
#include "web/ThisAndThatSystem.h"

#include <Qsci/qsciscintilla.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTabWidget>
#include <QTimer>
#include <QVariantMap>
#include <QWebEngineScript>

#include <memory>

namespace qvWebRobot {

namespace {

constexpr int kScriptWaitMs = 10000; // a page that answers no script in this time gives nothing

// Runs in the application's own script world, which works while the page's scripts are off.
QVariant RunScript(QWebEnginePage *page, const QString &script)
{
    struct State {
        bool done = false;
        QVariant result;
        QEventLoop loop;
    };
    auto state = std::make_shared<State>();
    page->runJavaScript(script, QWebEngineScript::ApplicationWorld, [state](const QVariant &value) {
        state->result = value;
        state->done = true;
        state->loop.quit();
    });
    if (!state->done) {
        QTimer::singleShot(kScriptWaitMs, &state->loop, &QEventLoop::quit);
        state->loop.exec();
    }
    return state->result;
}

const QString kStripImagesScript = QStringLiteral(
    "for (const img of document.images) img.src = '';"
    "for (const e of document.querySelectorAll('*'))"
    "  if (getComputedStyle(e).backgroundImage !== 'none') e.style.backgroundImage = 'none';");

// Meta values: the name attribute, or else http-equiv, decides; later elements win. Only the
// head's own META count: the browser puts one of the body (behind a div) into the body and
// keeps a template's out of the document; one in a noscript, which it keeps in the head while
// scripts are off, is passed over.
const QString kReadPageScript = QStringLiteral(
    "(function() {"
    "  const r = {title: document.title, description: '', keywords: '',"
    "             body: document.body ? document.body.innerText : '', links: []};"
    "  for (const m of document.head ? document.head.getElementsByTagName('meta') : []) {"
    "    if (m.closest('noscript')) continue;"
    "    const n = (m.getAttribute('name') || m.getAttribute('http-equiv') || '').toUpperCase();"
    "    const c = (m.getAttribute('content') || '').trim();"
    "    if (n === 'KEYWORDS') r.keywords = c; else if (n === 'DESCRIPTION') r.description = c;"
    "  }"
    "  for (const a of document.links)"
    "    if (a.tagName.toUpperCase() === 'A')"
    "      r.links.push({href: a.getAttribute('href') || '', text: a.innerText, rel: a.getAttribute('rel') || ''});"
    "  return r;"
    "})()");

const char *const kReportFiles[] = {"qv_content.html", "qv_keywords.html", "qv_links.html"};

} // namespace

void TfrmWebRobotView::FetchAsRobot()
{
    FFetching = true;
    QString text;
    QByteArray charset;
    if (FetchRobotCopy(cbURL->currentText(), EffectiveUserAgent(), text, FStatus, FStatusText, &charset)) {
        FPageText = text;
        FPageCharset = charset;
        LoadHTMLIntoBrowser2(wbWorking, FPageText);
        meFile->setText(FPageText);
    }
    FFetching = false;
}

void TfrmWebRobotView::StripImages()
{
    wbWorking->page()->runJavaScript(kStripImagesScript, QWebEngineScript::ApplicationWorld);
}

TRobotPage TfrmWebRobotView::ReadRobotPage()
{
    const QVariantMap map = RunScript(wbWorking->page(), kReadPageScript).toMap();
    TRobotPage page;
    page.Title = map.value(QStringLiteral("title")).toString();
    page.Description = map.value(QStringLiteral("description")).toString();
    page.Keywords = map.value(QStringLiteral("keywords")).toString();
    page.BodyText = map.value(QStringLiteral("body")).toString();
    page.Charset = FPageCharset;
    for (const QVariant &item : map.value(QStringLiteral("links")).toList()) {
        const QVariantMap link = item.toMap();
        page.Links.append({link.value(QStringLiteral("href")).toString(), link.value(QStringLiteral("text")).toString(),
                           link.value(QStringLiteral("rel")).toString()});
    }
    return page;
}

void TfrmWebRobotView::PageControlChange()
{
    const int tab = PageControl->currentIndex();
    if (tab >= 2 && tab <= 4)
        ShowReportTab(tab);
}

void TfrmWebRobotView::ShowReportTab(int tab)
{
    const int tag = tab - 1;
    // A report that cannot be made leaves the tab as it was.
    try {
        const QString folder = GetTempDir();
        if (qv::DM)
            qv::DM->PrepareReportFiles(folder);
        const QString fileName = QDir(folder).filePath(QString::fromLatin1(kReportFiles[tag - 1]));
        QFile::remove(fileName);
        const TRobotPage page = ReadRobotPage();
        qv::TReporter reporter;
        reporter.SetResTypeName(QStringLiteral("HTML"));
        reporter.SetUseTemplateFile(false);
        reporter.SetResName(QStringLiteral("ANALYSIS_REPORT"));
        reporter.SetOutFileName(fileName);
        reporter.OnTag = [&](QObject *, const QByteArray &name, QByteArray &text) {
            const QByteArray upper = name.toUpper();
            if (upper == "TEMPLATECSS")
                text = qv::DM ? qv::DM->GetCSSString().toUtf8() : QByteArray();
            else if (upper == "ANALYZECONTENT")
                text = ReportBody(tag, page).toUtf8();
            else
                text.clear();
        };
        reporter.Generate();
        ReportBrowser(tag)->setUrl(QUrl::fromLocalFile(fileName));
    } catch (...) {
    }
}

QString TfrmWebRobotView::ReportBody(int tag, const TRobotPage &page) const
{
    switch (tag) {
    case 1: return ContentReport(page);
    case 2: return KeywordsReport(page, [](const QString &word) { return qv::DM && qv::DM->IsStopWord(word); });
    case 3: return LinksReport(page, PageAddress());
    }
    return QString();
}

} // namespace qvWebRobot
