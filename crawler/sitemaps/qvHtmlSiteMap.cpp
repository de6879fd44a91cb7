/*
 * Lays crawled pages out as an HTML list and has a report template filled with it.
 * WriteHtmlSiteMap picks the template and answers its tags while the report is generated. For the
 * list it calls SiteMapLines, which joins the elements of each page from its link, its texts and a
 * sample of its body, with the escaping done in one place, Element.
 */
#include "qvHtmlSiteMap.h"

#include "qvSiteMapCustomize.h"

#include "app/qvOptions.h"
#include "data/qvDataModule.h"
#include "data/qvTextTable.h"
#include "data/rprtr.h"
#include "html/htmlmisc.h"
#include "html/HTMLEntities.h"
#include "html/HTMLParser.h"
#include "html/HTMLTree.h"
#include "model/qvClassesProject.h"
#include "web/ThisAndThatURL.h"
#include "web/qvWebSettings.h"

#include <QDir>
#include <QFileInfo>

#include <stdexcept>

namespace qvHtmlSiteMap {
namespace {

using qvSiteMapCustomize::HtmlSiteMapOptions;
using qvSiteMapCustomize::THtmlSiteMapOptions;

// One element of a page's block: a link when asked, plain text when shown, else nothing.
QString Element(const char *cssClass, bool asLink, bool shown, const QString &link, const QString &text,
                const char *lineBreak = "<br />")
{
    const QString span = QStringLiteral("<span class=\"%1\">").arg(QLatin1String(cssClass));
    // A link wins over plain text, and lineBreak applies to plain text only. Both values go into
    // one arg call: with two calls in a row, a "%20" in the address would be taken for a place
    // marker.
    if (asLink)
        return span + QStringLiteral("<a href=\"%1\">%2</a></span><br />").arg(HTMLEscapeAttribute(link), HTMLEscape(text));
    if (shown)
        return span + HTMLEscape(text) + QStringLiteral("</span>") + QLatin1String(lineBreak);
    return {};
}

// The address as a reader writes it: escapes decoded and not encoded again.
QString ReadableAddress(const QString &loc)
{
    // For display only; the links keep the address as crawled.
    return CanonicalizeURL(loc, ICU_DECODE | ICU_NO_ENCODE);
}

QString ProjectTitle()
{
    if (const TQVProject *project = CurrentProject())
        return project->GetTitle();
    return qv::qvText(QStringLiteral("qvSiteMapCustomize"), QStringLiteral("DefaultTitle"));
}

} // namespace

QString ContentSample(const QString &html, int length)
{
    THTMLParser parser;
    parser.Parse(html);
    TTagNodeList bodies;
    parser.GetTree()->GetTags(QStringLiteral("BODY"), &bodies);
    if (bodies.GetCount() == 0)
        return {};
    QString sample = ReadHTMLText(bodies.GetItem(0)->InnerText(), false).trimmed();
    sample.replace(u'\t', u' ').replace(QStringLiteral("  "), QStringLiteral(" "));
    // The dots count towards length: with 10, "Hello wonderful world" becomes "Hello w...". Below
    // 3 only the dots are left; without the max, a negative count would make left return the whole
    // text.
    if (sample.size() > length)
        sample = sample.left(std::max(length - 3, 0)) + QStringLiteral("...");
    return sample;
}

QString PageLink(const QString &loc, const QString &baseURL, bool relative, const QString &defaultPage)
{
    if (!relative)
        return loc;
    QString link = RelativeURL(baseURL, loc);
    // An empty result or one ending in a slash stands for a folder: "docs/" becomes
    // "docs/index.html" when that is the default page.
    if (link.isEmpty() || link.endsWith(u'/'))
        link += defaultPage;
    return link;
}

QStringList SiteMapLines(const QList<const qvSiteMapTypes::TXMLUrlItem *> &pages, const QString &baseURL)
{
    const THtmlSiteMapOptions &o = HtmlSiteMapOptions();
    QStringList lines;
    for (const qvSiteMapTypes::TXMLUrlItem *page : pages) {
        const QString link = PageLink(page->Loc, baseURL, o.Relative, g_CheckerDefaultPage);
        QString line = QStringLiteral("<br />");
        line += Element("sm_title", o.HrefTitle, o.DisplayTitle, link, page->ShownTitle(), "<br/>");
        line += Element("sm_description", o.HrefDesc, o.DisplayDesc, link, page->Description);
        if (o.HrefURL || o.DisplayURL)
            line += Element("sm_url", o.HrefURL, o.DisplayURL, link, ReadableAddress(page->Loc));
        // Tested here although Element tests again: its arguments are evaluated before the call,
        // and the sample would parse the page's HTML for nothing.
        if (o.HrefContent || o.DisplayContent)
            line += Element("sm_content", o.HrefContent, o.DisplayContent, link, ContentSample(page->DecodedContent(), o.ContentLength));
        lines << line;
    }
    return lines;
}

void WriteHtmlSiteMap(const QList<const qvSiteMapTypes::TXMLUrlItem *> &pages, const QString &baseURL,
                      const QString &targetFile)
{
    const THtmlSiteMapOptions &o = HtmlSiteMapOptions();
    qv::TReporter reporter;
    // A template that is set but is not an existing file gives way to the built-in page without a
    // message.
    if (!o.HtmlTemplate.isEmpty() && QFileInfo(o.HtmlTemplate).isFile()) {
        reporter.SetUseTemplateFile(true);
        reporter.SetResName(o.HtmlTemplate);
    } else {
        reporter.SetResName(QStringLiteral("HTML_SITEMAP"));
    }
    reporter.SetOutFileName(targetFile);
    const QString targetFolder = QFileInfo(targetFile).absolutePath();
    // The handler holds references to locals and parameters of this function, so Generate has to
    // run before it returns. Names are compared in upper case, so a template may write its tags in
    // either case.
    reporter.OnTag = [&](QObject *, const QByteArray &tag, QByteArray &text) {
        const QString name = QString::fromUtf8(tag).toUpper();
        if (name == QLatin1String("TITLE"))
            text = HTMLEscape(ProjectTitle()).toUtf8();
        else if (name == QLatin1String("TEMPLATECSS"))
            text = qv::TDM::GetSiteMapCSS(o.StyleSheet, targetFolder).toUtf8();
        else if (name == QLatin1String("SITEMAP"))
            text = SiteMapLines(pages, baseURL).join(u'\n').toUtf8();
        else
            text.clear();
    };
    reporter.Generate();
    if (!QFileInfo(targetFile).isFile())
        throw std::runtime_error(QStringLiteral("Cannot create file \"%1\".").arg(targetFile).toStdString());
}

void CopyStyleSheetBeside(const QString &savedPage)
{
    // The returned text is dropped; the call is made for the copy it places in the folder.
    qv::TDM::GetSiteMapCSS(HtmlSiteMapOptions().StyleSheet, QFileInfo(savedPage).absolutePath());
}

} // namespace qvHtmlSiteMap
