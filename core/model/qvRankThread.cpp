#include "model/qvRankThread.h"

#include "html/ElementIndex.h"
#include "html/HTMLCharset.h"
#include "html/HTMLEntities.h"
#include "html/HTMLPageHead.h"
#include "html/HTMLParser.h"
#include "html/HTMLTextRuns.h"
#include "web/ThisAndThatURL.h"
#include "web/qvUtilsText.h"
#include "html/htmlmisc.h"

#include <QFile>
#include <QHash>

#include <exception>
#include <vector>

namespace {

// A text of the page read as HTML text (ReadHTMLText), trimmed. A text that needs neither is
// shared, not copied: a page holds hundreds of thousands of them.
QString Trimmed(const QString &text)
{
    const QStringView trimmed = TrimmedView(text);
    return trimmed.size() == text.size() ? text : trimmed.toString();
}

QString DecodedText(const QString &text)
{
    return Trimmed(ReadHTMLText(text, false));
}

// The elements of the tags whose texts the page's facts quote (headings, bold texts, anchors)
// with those texts, each cut at kMaxElementText characters, gathered in one walk of the tree:
// taken element by element, a nest of elements never closed gives each the rest of the page,
// which costs the page's size squared in time and memory.
class TQuotedElements
{
public:
    TQuotedElements(const TTagNode *tree, const TElementIndex &index, const QStringList &tags)
    {
        std::vector<const TTagNode *> all;
        for (const QString &tag : tags) {
            const QList<TTagNode *> &elements = index.Of(tag);
            FRanges.insert(tag, {all.size(), all.size() + size_t(elements.size())});
            all.insert(all.end(), elements.begin(), elements.end());
        }
        FTexts = ElementTexts(tree, all, TElementText::InnerText, kMaxElementText);
        FElements = std::move(all);
    }

    // Calls visit(element, text) for the tag's elements in document order.
    template <typename Visit>
    void ForEach(const QString &tag, Visit &&visit) const
    {
        const auto [first, last] = FRanges.value(tag);
        for (size_t i = first; i < last; ++i)
            visit(FElements[i], FTexts[i]);
    }
    qsizetype Count(const QString &tag) const
    {
        const auto [first, last] = FRanges.value(tag);
        return qsizetype(last - first);
    }

private:
    QHash<QString, std::pair<size_t, size_t>> FRanges; // each tag's elements in FElements
    std::vector<const TTagNode *> FElements;
    std::vector<QString> FTexts;
};

QString DecodedParam(const TTagNode *node, QStringView name)
{
    return Trimmed(ReadHTMLText(node->GetParam(name), true));
}

bool IsNamed(const TTagNode *meta, QStringView value)
{
    return meta->GetParam(u"name").compare(value, Qt::CaseInsensitive) == 0
        || meta->GetParam(u"http-equiv").compare(value, Qt::CaseInsensitive) == 0;
}

// Decoded texts longer than one character, each after `prefix`.
void AddTexts(const TQuotedElements &quoted, const QString &tag, QStringList &texts, const QString &prefix = {})
{
    quoted.ForEach(tag, [&](const TTagNode *, const QString &inner) {
        const QString text = DecodedText(inner);
        if (text.size() > 1)
            texts << (prefix.isEmpty() ? text : prefix + text);
    });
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
    const TTagNode *tree = parser.GetTree();
    // The tags asked for below are element names only, so each list holds elements alone.
    const TElementIndex elements(tree);

    // The page's own title and META elements, those of its head: an inline drawing's title, a
    // template's META or one of the body is not the page's, nor a second title of it.
    // The title as a browser shows it, its line breaks and runs of blanks one blank; each
    // repeated title one line.
    FTitle = ShownTitleOfPage(tree);
    FDuplicatedTitle.clear();
    const TTagNodeList titles = FindRepeatedTitles(tree, elements);
    if (titles.GetCount() > 0) {
        for (const QString &markup : ElementTexts(tree, {titles.begin(), titles.end()},
                                                  TElementText::OuterHTML, kMaxElementText))
            FDuplicatedTitle += ShownPageTitle(markup) + u'\n';
        FDuplicatedTitle = TrimText(FDuplicatedTitle);
    }

    FDuplicatedMeta.clear();
    QHash<QString, const TTagNode *> seenMeta;  // lower-cased name or http-equiv: first tag
    for (const TTagNode *meta : FindPageMetas(tree)) {
        const QString content = meta->GetParam(u"content");
        if (IsNamed(meta, u"description"))
            FDescription = ReadHTMLText(content, true);
        else if (IsNamed(meta, u"keywords"))
            FKeywords = ReadHTMLText(content, true);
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

    const TQuotedElements quoted(tree, elements,
                                 {QStringLiteral("h1"), QStringLiteral("h2"), QStringLiteral("h3"), QStringLiteral("h4"),
                                  QStringLiteral("h5"), QStringLiteral("h6"), QStringLiteral("b"), QStringLiteral("strong"),
                                  QStringLiteral("a")});
    FH1s.clear();
    AddTexts(quoted, QStringLiteral("h1"), FH1s);
    Fh1 = int(quoted.Count(QStringLiteral("h1")));
    FHNs.clear();
    for (int level = 2; level <= 6; ++level)
        AddTexts(quoted, QStringLiteral("h%1").arg(level), FHNs, QStringLiteral("[H%1] - ").arg(level));
    Fh2 = int(quoted.Count(QStringLiteral("h2")));
    Fh3 = int(quoted.Count(QStringLiteral("h3")));

    FBolds.clear();
    AddTexts(quoted, QStringLiteral("b"), FBolds);
    AddTexts(quoted, QStringLiteral("strong"), FBolds);

    if (const QList<TTagNode *> &bodies = elements.Of(QStringLiteral("body")); !bodies.isEmpty())
        FBody = DecodedText(VisibleText(bodies.first()));

    FAlts.clear();
    FImagesArea = 0;
    for (const TTagNode *image : elements.Of(QStringLiteral("img"))) {
        const QString source = TrimText(image->GetParam(u"src"));
        if (!source.isEmpty())
            FAlts << QStringLiteral("[%1] - %2").arg(source, DecodedParam(image, u"alt"));
        FImagesArea += AttributeNumber(image, u"width") * AttributeNumber(image, u"height");
    }

    FComments.clear();
    for (const TTagNode *comment : elements.Of(QStringLiteral("!"))) {
        if (comment->GetNodeType() != ntComment)
            continue;
        // A comment's text holds no references: a browser reads it as written.
        const QString text = Trimmed(comment->GetText());
        if (!text.isEmpty())
            FComments << text;
    }

    FFramesCount = int(elements.Of(QStringLiteral("frame")).size());
    FEmbeddedCSSs = 0;
    for (const TTagNode *style : elements.Of(QStringLiteral("style")))
        FEmbeddedCSSs += style->GetParam(u"src").isEmpty() ? 1 : 0;
    FExternalCSS = 0;
    for (const TTagNode *link : elements.Of(QStringLiteral("link")))
        FExternalCSS += TrimText(link->GetParam(u"rel")).compare(u"stylesheet", Qt::CaseInsensitive) == 0 ? 1 : 0;
    const QList<TTagNode *> &scripts = elements.Of(QStringLiteral("script"));
    FScriptsCount = int(scripts.size());
    FExternalScripts = 0;
    for (const TTagNode *script : scripts)
        FExternalScripts += script->GetParam(u"src").isEmpty() ? 0 : 1;
    FEmbeddedScripts = FScriptsCount - FExternalScripts;

    FSessionIDCount = 0;
    FNoFollowCount = 0;
    FLinks.clear();
    quoted.ForEach(QStringLiteral("a"), [this](const TTagNode *anchor, const QString &text) {
        const QString href = TrimText(anchor->GetParam(u"href"));
        if (href.isEmpty())
            return;
        FLinks << QStringLiteral("[%1] - %2").arg(href, DecodedText(text));
        if (href.contains(u'?'))
            ++FSessionIDCount;
        // Relative addresses are on the page's own host too, so they are resolved first.
        if (TrimText(anchor->GetParam(u"rel")).compare(u"nofollow", Qt::CaseInsensitive) == 0
            && SameHost(CombineURL(FURL, href), FURL))
            ++FNoFollowCount;
    });

    FLoaded = true;
}
