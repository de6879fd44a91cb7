#include "model/qvRankThread.h"

#include "html/HTMLCharset.h"
#include "html/HTMLParser.h"
#include "web/ThisAndThatURL.h"
#include "html/htmlmisc.h"

#include <QFile>
#include <QHash>

#include <exception>

namespace {

// Every element of one tag name, in document order.
TTagNodeList Elements(const THTMLParser &parser, const QString &tag)
{
    TTagNodeList items;
    parser.GetTree()->GetTagsByType(tag, &items, {ntElement});
    return items;
}

// Inner text with entities decoded, trimmed.
QString DecodedText(const TTagNode *node)
{
    return TrimText(HTMLUnescape(node->InnerText()));
}

QString DecodedParam(const TTagNode *node, QStringView name)
{
    return TrimText(HTMLUnescape(node->GetParam(name)));
}

bool IsNamed(const TTagNode *meta, QStringView value)
{
    return meta->GetParam(u"name").compare(value, Qt::CaseInsensitive) == 0
        || meta->GetParam(u"http-equiv").compare(value, Qt::CaseInsensitive) == 0;
}

// Decoded texts longer than one character, each after `prefix`.
void AddTexts(const TTagNodeList &elements, QStringList &texts, const QString &prefix = {})
{
    for (const TTagNode *node : elements) {
        const QString text = DecodedText(node);
        if (text.size() > 1)
            texts << prefix + text;
    }
}

qint64 AttributeNumber(const TTagNode *node, QStringView name)
{
    bool ok = false;
    const qint64 value = TrimText(node->GetParam(name)).toLongLong(&ok);
    return ok ? value : 0;
}

} // namespace

TTop10Item::TTop10Item(QObject *parent) : TCollectionItem(parent) {}

void TTop10Item::LoadFromFile(const QString &fileName)
{
    FLoaded = false;
    try {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            return;
        LoadFromData(file.readAll());
    } catch (const std::exception &) {
        FLoaded = false;
    }
}

void TTop10Item::LoadFromData(const QByteArray &bytes, const QByteArray &contentType)
{
    FDocSource = DecodeHTML(bytes, contentType);
    ParseHTMLSource(FDocSource);
}

void TTop10Item::ParseHTMLSource(const QString &html)
{
    FLoaded = false;
    // Facts of a page analysed before must not outlive it when this page lacks them.
    FDescription.clear();
    FKeywords.clear();
    FRobots.clear();
    FRefresh.clear();
    FBody.clear();
    THTMLParser parser;
    parser.Parse(html);

    const TTagNodeList titles = Elements(parser, QStringLiteral("title"));
    FTitle = titles.GetCount() > 0 ? DecodedText(titles.GetItem(0)) : QString();
    FDuplicatedTitle.clear();
    if (titles.GetCount() > 1) {
        for (const TTagNode *title : titles)
            FDuplicatedTitle += title->OuterHTML() + u'\n';
        FDuplicatedTitle = TrimText(FDuplicatedTitle);
    }

    FDuplicatedMeta.clear();
    QHash<QString, const TTagNode *> seenMeta;  // lower-cased name or http-equiv: first tag
    for (const TTagNode *meta : Elements(parser, QStringLiteral("meta"))) {
        const QString content = meta->GetParam(u"content");
        if (IsNamed(meta, u"description"))
            FDescription = HTMLUnescape(content);
        else if (IsNamed(meta, u"keywords"))
            FKeywords = HTMLUnescape(content);
        else if (IsNamed(meta, u"robots"))
            FRobots = content;
        else if (IsNamed(meta, u"refresh"))
            FRefresh = content.section(u';', 0, 0);
        for (QStringView attribute : {u"http-equiv", u"name"}) {
            const QString value = TrimText(meta->GetParam(attribute)).toLower();
            if (value.isEmpty())
                continue;
            if (const TTagNode *earlier = seenMeta.value(value)) {
                FDuplicatedMeta << earlier->GetInnerHTML() << meta->GetInnerHTML();
            } else {
                seenMeta.insert(value, meta);
            }
        }
    }

    FH1s.clear();
    const TTagNodeList h1s = Elements(parser, QStringLiteral("h1"));
    AddTexts(h1s, FH1s);
    Fh1 = int(h1s.GetCount());
    FHNs.clear();
    for (int level = 2; level <= 6; ++level) {
        const TTagNodeList headings = Elements(parser, QStringLiteral("h%1").arg(level));
        AddTexts(headings, FHNs, QStringLiteral("[H%1] - ").arg(level));
        if (level == 2)
            Fh2 = int(headings.GetCount());
        else if (level == 3)
            Fh3 = int(headings.GetCount());
    }

    FBolds.clear();
    AddTexts(Elements(parser, QStringLiteral("b")), FBolds);
    AddTexts(Elements(parser, QStringLiteral("strong")), FBolds);

    const TTagNodeList bodies = Elements(parser, QStringLiteral("body"));
    if (bodies.GetCount() > 0)
        FBody = DecodedText(bodies.GetItem(0));

    FAlts.clear();
    FImagesArea = 0;
    for (const TTagNode *image : Elements(parser, QStringLiteral("img"))) {
        const QString source = TrimText(image->GetParam(u"src"));
        if (!source.isEmpty())
            FAlts << QStringLiteral("[%1] - %2").arg(source, DecodedParam(image, u"alt"));
        FImagesArea += AttributeNumber(image, u"width") * AttributeNumber(image, u"height");
    }

    FComments.clear();
    TTagNodeList comments;
    parser.GetTree()->GetTagsByType(QString(), &comments, {ntComment});
    for (const TTagNode *comment : comments) {
        const QString text = TrimText(HTMLUnescape(comment->GetText()));
        if (!text.isEmpty())
            FComments << text;
    }

    FFramesCount = int(Elements(parser, QStringLiteral("frame")).GetCount());
    FEmbeddedCSSs = 0;
    for (const TTagNode *style : Elements(parser, QStringLiteral("style")))
        FEmbeddedCSSs += style->GetParam(u"src").isEmpty() ? 1 : 0;
    FExternalCSS = 0;
    for (const TTagNode *link : Elements(parser, QStringLiteral("link")))
        FExternalCSS += TrimText(link->GetParam(u"rel")).compare(u"stylesheet", Qt::CaseInsensitive) == 0 ? 1 : 0;
    const TTagNodeList scripts = Elements(parser, QStringLiteral("script"));
    FScriptsCount = int(scripts.GetCount());
    FExternalScripts = 0;
    for (const TTagNode *script : scripts)
        FExternalScripts += script->GetParam(u"src").isEmpty() ? 0 : 1;
    FEmbeddedScripts = FScriptsCount - FExternalScripts;

    FSessionIDCount = 0;
    FNoFollowCount = 0;
    FLinks.clear();
    for (const TTagNode *anchor : Elements(parser, QStringLiteral("a"))) {
        const QString href = TrimText(anchor->GetParam(u"href"));
        if (href.isEmpty())
            continue;
        FLinks << QStringLiteral("[%1] - %2").arg(href, DecodedText(anchor));
        if (href.contains(u'?'))
            ++FSessionIDCount;
        // Relative addresses are on the page's own host too, so they are resolved first.
        if (TrimText(anchor->GetParam(u"rel")).compare(u"nofollow", Qt::CaseInsensitive) == 0
            && SameHost(CombineURL(FURL, href), FURL))
            ++FNoFollowCount;
    }

    FLoaded = true;
}
