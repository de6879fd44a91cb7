#include "qvFetchPageLoader.h"

#include "browser/qvBrowserChromium.h"
#include "data/qvSharedTexts.h"
#include "data/qvTextTable.h"
#include "html/HTMLEntities.h"
#include "html/HTMLPageHead.h"
#include "html/HTMLParser.h"
#include "html/htmlmisc.h"
#include "web/qvUtilsText.h"

#include <QImage>
#include <QSaveFile>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace qv {

QList<TMetaElement> MetaElementsOf(const TTagNode *page)
{
    QList<TMetaElement> metas;
    for (const TTagNode *meta : FindPageMetas(page))
        metas.append({ReadHTMLText(meta->GetParam(u"name"), true), ReadHTMLText(meta->GetParam(u"http-equiv"), true),
                      ReadHTMLText(meta->GetParam(u"content"), true)});
    return metas;
}

QString HtmlLangOf(const TTagNode *page)
{
    // The html element's start tag as the parse read it: a ">" in a quoted value before "lang"
    // ends nothing, and a "<html" in a comment or a script is no element.
    TTagNodeList found;
    page->GetTags(QStringLiteral("html"), &found);
    const TTagNode *html = found.GetItem(0);
    return html ? ReadHTMLText(html->GetParam(u"lang"), true).trimmed() : QString();
}

namespace {

constexpr int kPictureWidth = 1600;
constexpr int kPictureHeight = 1200;

QString LoadErrorText(const QString &url, const QString &reason)
{
    return FormatText(qvText(QStringLiteral("qvFetchURL"), QStringLiteral("IDS_LoadFailed")), {url, reason});
}

class BrowserPageLoader : public IFetchPageLoader {
public:
    BrowserPageLoader()
    {
        // Never visible: placed far left of every screen, at the picture's size.
        m_frame.setAttribute(Qt::WA_DontShowOnScreen);
        m_frame.setGeometry(-2000, 0, kPictureWidth, kPictureHeight);
        m_frame.show();
    }

    void NavigateAndWait(const QString &url, const std::function<void()> &checkCancel) override
    {
        m_hasDocument = m_frame.NavigateAndWait(url, checkCancel);
        // Chromium's own error page and a server's error answer are no page of the site.
        const QString error = m_frame.LoadError();
        if (!error.isEmpty()) {
            m_hasDocument = false;
            throw std::runtime_error(LoadErrorText(url, error).toStdString());
        }
    }

    TPageDocument Document() override
    {
        TPageDocument doc;
        doc.hasDocument = m_hasDocument;
        if (!m_hasDocument)
            return doc;
        doc.url = m_frame.page()->url().toString();
        const QString source = m_frame.GetDocumentSource();
        THTMLParser parser;
        parser.Parse(source);
        // Read from the page, not from Chromium's window title: that one is an address for an
        // untitled page, and it loses the no-break spaces at the title's ends.
        doc.title = ShownTitleOfPage(parser.GetTree());
        doc.metas = MetaElementsOf(parser.GetTree());
        doc.lang = HtmlLangOf(parser.GetTree());
        return doc;
    }

    QString DocumentSource() override { return m_hasDocument ? m_frame.GetDocumentSource() : QString(); }

    bool SavePicture(const QString &fileName) override
    {
        if (!m_hasDocument || !m_frame.BrowserWindow)
            return false;
        m_frame.BrowserWindow->resize(kPictureWidth, kPictureHeight);
        const QImage picture = m_frame.BrowserWindow->grab(QRect(0, 0, kPictureWidth, kPictureHeight))
                                   .toImage()
                                   .convertToFormat(QImage::Format_RGB888);
        // A reader of the file sees the old picture or the new one, never half of one.
        QSaveFile file(fileName);
        return file.open(QIODevice::WriteOnly) && picture.save(&file, "JPG") && file.commit();
    }

    void Clear(const std::function<void()> &checkCancel) override
    {
        m_hasDocument = false;
        m_frame.Navigate(QStringLiteral("about:blank"));
        if (checkCancel)
            checkCancel();
    }

    void Stop() override { m_frame.page()->triggerAction(QWebEnginePage::Stop); }

    void SetProgressHandler(std::function<void(int percent)> handler) override
    {
        QObject::disconnect(m_progress);
        m_progress = QObject::connect(m_frame.page(), &QWebEnginePage::loadProgress, m_frame.page(), std::move(handler));
    }

private:
    TfrmBrowserChromium m_frame;
    QMetaObject::Connection m_progress;
    bool m_hasDocument = false;
};

} // namespace

std::unique_ptr<IFetchPageLoader> NewBrowserPageLoader() { return std::make_unique<BrowserPageLoader>(); }

} // namespace qv
