// The page worker's parse: page facts, links over the tag table, back-link texts, then the
// link metrics and the validator.

#include "qvSiteMapWorker.h"

#include "qvPageTextReader.h"

#include "app/qvUtilsFolders.h"
#include "app/qvUtilsSystem.h"
#include "data/qvClientDataSet.h"
#include "html/ElementIndex.h"
#include "html/HTMLPageHead.h"
#include "html/HTMLParser.h"
#include "web/SEOmozAPI.h"
#include "web/ThisAndThatRanks.h"
#include "web/ThisAndThatText.h"
#include "web/ThisAndThatURL.h"
#include "web/qvLinkAddress.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QTextStream>
#include <QThread>

namespace qvSiteMapTypes {

using qv::DateTimeToDayNumber;

namespace {

constexpr double kMetricsMaxAgeDays = 10;
const QChar kTextSeparator(0x0001); // ends each anchor and target in back-link mode

bool IsEmbedding(TLinkTag tag)
{
    return tag != ltA && tag != ltAREA;
}

// What the browser loads with the page: a LINK element only when its rel asks for a style
// sheet, an icon or a preload; "prev", "next", "index" and the like name other pages.
bool IsResource(TLinkTag tag, const QString &rel)
{
    if (tag != ltLINK)
        return IsEmbedding(tag);
    const QStringList kinds = rel.toLower().split(u' ', Qt::SkipEmptyParts);
    for (const char *loaded : {"stylesheet", "icon", "preload", "modulepreload"})
        if (kinds.contains(QLatin1String(loaded)))
            return true;
    return false;
}

bool IsFollowableScheme(TURLScheme scheme, bool fromLocalPage)
{
    switch (scheme) {
    case TURLScheme::HTTP:
    case TURLScheme::HTTPS: return true;
    case TURLScheme::File: return fromLocalPage; // a web page must not send us to the disk
    case TURLScheme::Unknown:
    case TURLScheme::FTP: return false;
    }
    return false;
}

} // namespace

void THTTPThread::ParsePage(const QString &page, const QByteArray &charset)
{
    CheckAborted();
    TPageResult &r = FResult;
    r.Charset = charset;
    const TPageTextReader texts(charset);
    THTMLParser parser;
    // The page's characters: a page in UTF-16, or in ISO-2022-JP whose shifted bytes may read
    // "<%", is parsed as the text it is, not as its bytes.
    parser.Parse(page);
    CheckAborted();
    const TTagNode *tree = parser.GetTree();
    const TElementIndex elements(tree);

    // The page's own title and META elements, those of its head: an inline drawing's title, a
    // template's META or one of the body is not the page's.
    if (const TTagNode *title = FindPageTitle(tree))
        r.Title = texts.Text(title->Render());
    const TTagNodeList metas = FindPageMetas(tree);
    r.FramesCount = int(elements.Of(QStringLiteral("frame")).size());
    r.H1 = int(elements.Of(QStringLiteral("h1")).size());
    r.H2 = int(elements.Of(QStringLiteral("h2")).size());
    r.H3 = int(elements.Of(QStringLiteral("h3")).size());
    CheckAborted();
    for (const TTagNode *script : elements.Of(QStringLiteral("script"))) {
        ++r.ScriptsCount;
        if (script->GetParam(u"src").isEmpty())
            ++r.EmbeddedScripts;
        else
            ++r.ExternalScripts;
    }
    for (const TTagNode *meta : metas) {
        CheckAborted();
        const QString name = meta->GetParam(u"name");
        if (name.compare(QLatin1String("description"), Qt::CaseInsensitive) == 0)
            r.Description = texts.Value(meta->GetParam(u"content"));
        else if (name.compare(QLatin1String("robots"), Qt::CaseInsensitive) == 0)
            r.Robots = texts.Value(meta->GetParam(u"content"));
        else if (meta->GetParam(u"http-equiv").compare(QLatin1String("content-type"), Qt::CaseInsensitive) == 0)
            r.Encoding = texts.Value(meta->GetParam(u"content"));
    }
    for (const TTagNode *link : elements.Of(QStringLiteral("link"))) {
        const QString rel = link->GetParam(u"rel");
        if (rel.compare(QLatin1String("alternate"), Qt::CaseInsensitive) == 0)
            r.HREFLangs.append(QStringLiteral("%1=%2").arg(CanonicalizeURL(texts.Value(link->GetParam(u"href")), ICU_NO_ENCODE),
                                                          link->GetParam(u"hreflang")));
        else if (rel.compare(QLatin1String("stylesheet"), Qt::CaseInsensitive) == 0)
            ++r.ExternalCSS;
    }
    QString base = r.Loc;
    const QList<TTagNode *> bases = elements.Of(QStringLiteral("base"));
    if (!bases.isEmpty() && !bases.first()->GetParam(u"href").isEmpty())
        if (const QString href = texts.Address(r.Loc, bases.first()->GetParam(u"href")); !href.isEmpty())
            base = href;
    CheckAborted();
    if (FSettings.OnPageTexts)
        ParseOnPageTexts(tree, elements, metas, texts);

    ParseLinks(tree, elements, base, texts);
    CheckAborted();
    if (FSettings.BackLinksChecker)
        BackLinkValues();
    Validate();

    if (IsAborted()) {
        r.Status = tsAborted;
        r.Message = pmPageAborted;
    } else if (r.Robots.contains(QLatin1String("NOINDEX"), Qt::CaseInsensitive)) {
        r.Status = tsSkipNOINDEX;
        r.Message = pmPageDone;
    }
}

// The address a link value names (the attribute as written in the page), or empty when it
// names no page to record: made as a browser makes it (TPageTextReader::Address), without its
// fragment. parts receives its parts.
static QString AbsoluteLink(const TPageTextReader &texts, const QString &base, const QString &value, bool fromLocalPage,
                            TURLParts &parts)
{
    QString link = texts.Value(value);
    if (const qsizetype hash = link.indexOf(u'#'); hash >= 0)
        link.truncate(hash);
    link = PageLinkURL(base, link, texts.Charset());
    if (link.isEmpty() || !CrackURL(link, parts) || !IsFollowableScheme(parts.SchemeNo, fromLocalPage))
        return {};
    return link;
}

// A link's text as a browser shows it (TPageTextReader::ShownText), for the back-link lists; an
// image link without text goes by its image's ALT.
static QString TargetLinkText(const TPageTextReader &texts, const QString &innerText, const QString &innerHTML)
{
    if (QString shown = texts.ShownText(innerText); !shown.isEmpty())
        return shown;
    // The inner HTML is cut after kMaxElementText characters: parsing it again costs little.
    THTMLParser parser;
    parser.Parse(innerHTML);
    TTagNodeList images;
    parser.GetTree()->GetTags(QStringLiteral("img"), &images);
    return images.GetCount() > 0 ? texts.ShownValue(images.GetItem(0)->GetParam(u"alt")) : QString();
}

void THTTPThread::ParseLinks(const TTagNode *tree, const TElementIndex &index, const QString &base,
                             const TPageTextReader &texts)
{
    TPageResult &r = FResult;
    const QString pageDomain = ExtractDomain(r.PageHost, FSettings.ScanSubDomains);
    const bool robotsNoFollow = r.Robots.contains(QLatin1String("NOFOLLOW"), Qt::CaseInsensitive);
    const bool siteCheck = FSettings.OnPageTexts;
    for (int row = 0; row < int(LinkTagAttribs.size()); ++row) {
        const auto member = TLinkTag(row);
        if (!FSettings.ReportLinks.Contains(member))
            continue;
        CheckAborted();
        const TTagAttrib &tagAttrib = LinkTagAttribs[size_t(row)];
        const QList<TTagNode *> &elements = index.Of(tagAttrib.Tag.toLower());
        // Every anchor text of the row in one walk, each cut: one Render per element costs the
        // page's size squared when anchors are never closed.
        const std::vector<QString> anchors =
            ElementTexts(tree, {elements.cbegin(), elements.cend()}, TElementText::InnerHTML, kMaxElementText,
                         [this] { return IsAborted(); });
        // The texts of the row's links as a browser shows them, gathered at its first link to the
        // target: only those are kept.
        std::vector<QString> innerTexts;
        const auto targetLinkText = [&](qsizetype e) {
            if (innerTexts.empty())
                innerTexts = ElementTexts(tree, {elements.cbegin(), elements.cend()}, TElementText::InnerText,
                                          kMaxElementText, [this] { return IsAborted(); });
            return TargetLinkText(texts, innerTexts[size_t(e)], anchors[size_t(e)]) + kTextSeparator;
        };
        CheckAborted();
        for (qsizetype e = 0; e < elements.size(); ++e) {
            if (e % kElementsBetweenAbortChecks == 0)
                CheckAborted();
            const TTagNode *element = elements[e];
            const QString value = element->GetParam(tagAttrib.Attrib);
            if (value.isEmpty())
                continue;
            const QString rel = element->GetParam(u"rel").trimmed();
            if (FSettings.SkipNoFollow &&
                (rel.compare(QLatin1String("nofollow"), Qt::CaseInsensitive) == 0 || robotsNoFollow))
                continue;
            if (!siteCheck && element->GetParam(u"href").contains(u'?'))
                ++r.SessionIDCount; // the site check parse counts these over the A elements
            if (value.startsWith(u'#'))
                continue;
            TURLParts linkParts;
            QString link = AbsoluteLink(texts, base, value, FRawLinkFile, linkParts);
            if (link.isEmpty())
                continue;
            const bool sameDomain =
                siteCheck ? FSettings.ShowExternalLinks || linkParts.Host.compare(r.PageHost, Qt::CaseInsensitive) == 0
                          : ExtractDomain(linkParts.Host, FSettings.ScanSubDomains).compare(pageDomain, Qt::CaseInsensitive) == 0;
            if (!FSettings.ShowExternalLinks && !sameDomain && !IsEmbedding(member))
                continue;
            if (!IsURLAllowed(link))
                continue;
            link = RemoveSessionIDs(link);
            if (!FSettings.DefaultPageName.isEmpty() && sameDomain) {
                const QString page = u'/' + FSettings.DefaultPageName;
                const qsizetype at = link.indexOf(page);
                if (at >= 0 && at + page.size() == link.size())
                    link.truncate(at + 1);
            }
            const QString anchor = texts.Text(anchors[size_t(e)]);
            const auto addOutLink = [&] {
                const int item = r.OutLinks.ForceAdd(link);
                r.OutLinks.AddRef(item, TLinkRefValue{tagAttrib.Tag, anchor, rel});
                if (IsResource(member, rel))
                    r.OutLinks.SetLinkEmbedded(item, true);
            };
            if (siteCheck) {
                // Only pages become out-links; the anchors of links to the target are kept.
                if (!IsValidHTMLExtension(link))
                    continue;
                addOutLink();
                if (SameHost(link, FSettings.TargetURL))
                    r.AncorText += targetLinkText(e);
                continue;
            }
            ++r.LinksCount;
            const bool toTarget = FSettings.BackLinksChecker && SameHost(link, FSettings.TargetURL);
            if (!FSettings.BackLinksChecker || toTarget || member == ltLINK)
                addOutLink();
            if (toTarget) {
                r.AncorText += targetLinkText(e);
                r.Target += link + kTextSeparator;
                if (!rel.isEmpty())
                    r.Robots = rel;
            }
        }
    }
}

void THTTPThread::BackLinkValues()
{
    TPageResult &r = FResult;
    const double now = DateTimeToDayNumber(QDateTime::currentDateTime());
    if (now - FSettings.seoMOZChecked > kMetricsMaxAgeDays) {
        if (FPacer->WaitForTurn([this] { return IsAborted(); }) < 0)
            CheckAborted();
        double authority = 0, rank = 0, domainAuthority = 0, trust = 0;
        if (GetURLMetrics(r.Loc, authority, rank, domainAuthority, trust)) {
            r.MetricsFetched = true;
            r.PageAuthority = authority;
            r.mozRank = rank;
            r.DomainAuthority = domainAuthority;
            r.SubDomainMozRank = trust;
            r.seoMOZChecked = DateTimeToDayNumber(QDateTime::currentDateTime());
        }
        CheckAborted();
    }
    if (FSettings.NeedPageRank) {
        r.PageRankFetched = true;
        r.PageRank = GetPageRank(r.Loc);
    }
    if (FSettings.NeedAlexaRank)
        r.AlexaRank = GetAlexaRank(r.Loc);
}

void THTTPThread::Validate()
{
    TPageResult &r = FResult;
    TValidationValue info;
    info.Filename = r.Loc;
    if (r.DocSize == 0) {
        info.FileIsEmpty = true;
        r.Validation = info;
        return;
    }
    if (!FSettings.HTMLValidator || !r.ContentType.contains(QLatin1String("text/html"), Qt::CaseInsensitive))
        return;
    CheckAborted();
    const QString errorFile =
        qv::TidyFolderFile(QStringLiteral("errors%1.txt").arg(quintptr(QThread::currentThreadId())));
    QFile::remove(errorFile);
    const int result = RunTidyValidator(r.CachedFile, errorFile, qv::TidyInputEncoding(r.Charset),
                                        [this] { return IsAborted(); });
    CheckAborted();
    if (result != 0) {
        // No verdict is no clean page: the failure shows as an error of the page.
        info.FailureText = result == qv::kTidyTimedOut ? QStringLiteral("The HTML validator did not finish in time")
                                                   : QStringLiteral("The HTML validator could not be started");
        info.Details.append(TValidationDetailValue{0, 0, vtError, info.FailureText});
        r.Validation = info;
        return;
    }
    QFile errors(errorFile);
    QStringList lines;
    if (errors.exists()) {
        if (!errors.open(QIODevice::ReadOnly | QIODevice::Text))
            throw ELinkCheckerException(QStringLiteral("%1: %2").arg(errorFile, errors.errorString()));
        QTextStream in(&errors);
        while (!in.atEnd()) {
            const QString line = in.readLine();
            if (!line.isEmpty() || !in.atEnd())
                lines.append(line);
        }
        errors.close();
        errors.remove();
    }
    int count = 0;
    ReadTidyErrors(lines, info, count);
    r.ErrorsCount = count;
    r.Validation = info;
}

} // namespace qvSiteMapTypes
