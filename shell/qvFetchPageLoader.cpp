/*
 * Loads web pages in a browser frame that never appears on a screen and reads out their address,
 * title, meta elements, source and a JPEG picture. NavigateAndWait comes first and records whether
 * a document arrived. Until then the reading methods give empty results and SavePicture gives
 * false. Clear drops that record, so the page before can't be read by mistake.
 */
#include "qvFetchPageLoader.h"

#include "html/htmlmisc.h"
#include "browser/qvBrowserChromium.h"

#include <QImage>
#include <QRegularExpression>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace qv {

QList<TMetaElement> MetaElementsOf(const QString &source)
{
    // The word boundary keeps longer tag names such as <metadata> out. Being static, the pattern
    // is built once for all calls.
    static const QRegularExpression metaTag(QStringLiteral("<meta\\b[^>]*>"),
                                            QRegularExpression::CaseInsensitiveOption);
    QList<TMetaElement> metas;
    auto it = metaTag.globalMatch(source);
    while (it.hasNext()) {
        QStringList params;
        ParseTagText(it.next().captured(0), params);
        // Entities are decoded only after the tag is split, so an encoded quote inside a value
        // can't end that value early.
        metas.append({HTMLUnescape(ParamValue(params, u"name")), HTMLUnescape(ParamValue(params, u"http-equiv")),
                      HTMLUnescape(ParamValue(params, u"content"))});
    }
    return metas;
}

namespace {

constexpr int kPictureWidth = 1600;
constexpr int kPictureHeight = 1200;

class BrowserPageLoader : public IFetchPageLoader {
public:
    BrowserPageLoader()
    {
        // Never visible: placed far left of every screen, at the picture's size.
        m_frame.setAttribute(Qt::WA_DontShowOnScreen);
        // The right edge lies at -2000 + 1600 = -400, still left of the origin.
        m_frame.setGeometry(-2000, 0, kPictureWidth, kPictureHeight);
        m_frame.show();
    }

    void NavigateAndWait(const QString &url, const std::function<void()> &checkCancel) override
    {
        m_hasDocument = m_frame.NavigateAndWait(url, checkCancel);
    }

    TPageDocument Document() override
    {
        TPageDocument doc;
        doc.hasDocument = m_hasDocument;
        if (!m_hasDocument)
            return doc;
        doc.url = m_frame.page()->url().toString();
        doc.title = m_frame.GetDocumentTitle();
        doc.metas = MetaElementsOf(m_frame.GetDocumentSource());
        return doc;
    }

    QString DocumentSource() override { return m_hasDocument ? m_frame.GetDocumentSource() : QString(); }

    bool SavePicture(const QString &fileName) override
    {
        if (!m_hasDocument || !m_frame.BrowserWindow)
            return false;
        // The view may have been laid out at another size; it must cover the whole rectangle that
        // is grabbed next.
        m_frame.BrowserWindow->resize(kPictureWidth, kPictureHeight);
        const QImage picture = m_frame.BrowserWindow->grab(QRect(0, 0, kPictureWidth, kPictureHeight))
                                   .toImage()
                                   .convertToFormat(QImage::Format_RGB888);
        return picture.save(fileName, "JPG");
    }

    void Clear(const std::function<void()> &checkCancel) override
    {
        // Cleared before the navigation and the callback, so the old page counts as gone even if
        // checkCancel leaves by an exception.
        m_hasDocument = false;
        m_frame.Navigate(QStringLiteral("about:blank"));
        if (checkCancel)
            checkCancel();
    }

    void Stop() override { m_frame.page()->triggerAction(QWebEnginePage::Stop); }

private:
    TfrmBrowserChromium m_frame;
    bool m_hasDocument = false;
};

} // namespace

std::unique_ptr<IFetchPageLoader> NewBrowserPageLoader() { return std::make_unique<BrowserPageLoader>(); }

} // namespace qv
