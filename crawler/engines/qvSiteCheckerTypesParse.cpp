// The site check engine's part of the page parse: the texts the SEO analyzer scores (titles,
// meta texts, headings, bold texts, images, comments, body, links).

#include "qvSiteMapWorker.h"

#include "qvPageTextReader.h"

#include "html/ElementIndex.h"
#include "html/HTMLPageHead.h"
#include "html/HTMLParser.h"
#include "html/HTMLTextRuns.h"
#include "model/qvClassesKeywords.h"
#include "web/ThisAndThatText.h"
#include "web/qvUtilsText.h"

#include <QHash>
#include <QSet>

namespace qvSiteMapTypes {

void THTTPThread::ParseOnPageTexts(const TTagNode *tree, const TElementIndex &elements, const TTagNodeList &metas,
                                   const TPageTextReader &texts)
{
    TPageResult &r = FResult;
    TOnPageTexts &t = r.Texts;
    // Addresses alone are URL-decoded, for reading; a page's texts are read as HTML text (texts).
    const auto address = [&](const QString &value) { return URLDecodeText(value, texts.Charset()).trimmed(); };

    const std::function<bool()> stop = [this] { return IsAborted(); };
    // The inner texts of the headings, bold texts and anchors, gathered in one walk of the
    // tree (a walk per tag was most of the page's parse).
    const QStringList textTags{QStringLiteral("h1"), QStringLiteral("h2"), QStringLiteral("h3"), QStringLiteral("h4"),
                               QStringLiteral("h5"), QStringLiteral("h6"), QStringLiteral("b"), QStringLiteral("strong"),
                               QStringLiteral("a")};
    std::vector<const TTagNode *> textElements;
    std::vector<size_t> firstOfTag; // where each tag's elements begin in textElements
    for (const QString &tag : textTags) {
        firstOfTag.push_back(textElements.size());
        const QList<TTagNode *> &ofTag = elements.Of(tag);
        textElements.insert(textElements.end(), ofTag.cbegin(), ofTag.cend());
    }
    firstOfTag.push_back(textElements.size());
    const std::vector<QString> innerTexts = ElementTexts(tree, textElements, TElementText::InnerText, kMaxElementText, stop);
    const auto textsOf = [&](const QString &tag) {
        const auto at = size_t(textTags.indexOf(tag));
        return std::pair(innerTexts.cbegin() + qsizetype(firstOfTag[at]), innerTexts.cbegin() + qsizetype(firstOfTag[at + 1]));
    };
    CheckAborted();
    // Trimmed texts longer than one character: a one-letter heading counts but says nothing.
    const auto addLongTexts = [&](const QString &tag, QStringList &list, const QString &prefix = {}) {
        const auto range = textsOf(tag);
        for (auto inner = range.first; inner != range.second; ++inner) {
            const QString text = texts.ShownText(*inner);
            if (text.size() > 1)
                list.append(prefix + text);
        }
        CheckAborted();
    };

    // Titles of inline drawings are no second title of the page (every SVG icon would be one).
    // Each is one line, as a browser shows it, whatever line breaks the page wrote in it.
    const TTagNodeList titles = FindRepeatedTitles(tree, elements);
    if (titles.GetCount() > 0) {
        QStringList all;
        for (const QString &title :
             ElementTexts(tree, {titles.begin(), titles.end()}, TElementText::InnerHTML, kMaxElementText, stop))
            all << ShownPageTitle(texts.Text(title));
        t.DuplicatedTitle = all.join(u'\n').trimmed();
        CheckAborted();
    }

    // Meta values seen so far (case-folded) with the start tag of the element that first had it.
    QHash<QString, QString> seen;
    const auto noteDuplicate = [&](const QString &value, const QString &startTag) {
        if (value.isEmpty())
            return;
        const QString key = value.toCaseFolded();
        if (const auto it = seen.constFind(key); it != seen.constEnd())
            t.DuplicatedMeta << it.value() << startTag;
        seen.insert(key, startTag);
    };
    for (qsizetype m = 0; m < metas.GetCount(); ++m) {
        if (m % kElementsBetweenAbortChecks == 0)
            CheckAborted();
        const TTagNode *meta = metas.GetItem(m);
        const QString equiv = meta->GetParam(u"http-equiv");
        const QString name = meta->GetParam(u"name");
        const auto is = [&](const char *word) {
            return name.compare(QLatin1String(word), Qt::CaseInsensitive) == 0 ||
                   equiv.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
        };
        const QString content = texts.Value(meta->GetParam(u"content"));
        if (is("description"))
            r.Description = content;
        else if (is("keywords"))
            t.Keywords = content;
        else if (is("robots"))
            r.Robots = content;
        else if (is("refresh"))
            t.Refresh = content.section(u';', 0, 0);
        noteDuplicate(texts.Value(equiv.trimmed()), meta->GetInnerHTML());
        noteDuplicate(texts.Value(name.trimmed()), meta->GetInnerHTML());
    }

    addLongTexts(QStringLiteral("h1"), t.H1s);
    for (int level = 2; level <= 6; ++level)
        addLongTexts(QStringLiteral("h%1").arg(level), t.HNs, QStringLiteral("[H%1] - ").arg(level));
    addLongTexts(QStringLiteral("b"), t.Bolds);
    addLongTexts(QStringLiteral("strong"), t.Bolds);

    const QList<TTagNode *> &bodies = elements.Of(QStringLiteral("body"));
    if (!bodies.isEmpty())
        t.Body = texts.Text(VisibleText(bodies.first()));
    // The body's facts the keyword rules read, worked out here and not for every keyword on
    // the main thread: a body runs to tens of thousands of characters.
    const std::bitset<256> &delimiters = Settings().WordDelimiters;
    t.BodyDelimiters = delimiters;
    t.BodyWords = CountWords(t.Body, delimiters);
    t.NormalizedBody = TNormalizedText::Of(t.Body, delimiters);
    CheckAborted();

    QSet<QString> alts; // seen entries: a list search for each would cost the page's images squared
    const QList<TTagNode *> &images = elements.Of(QStringLiteral("img"));
    for (qsizetype i = 0; i < images.size(); ++i) {
        if (i % kElementsBetweenAbortChecks == 0)
            CheckAborted();
        const TTagNode *image = images[i];
        const QString source = address(image->GetParam(u"src"));
        if (!source.isEmpty()) {
            const QString entry = QStringLiteral("[%1] - %2").arg(source, texts.ShownValue(image->GetParam(u"alt")));
            if (!alts.contains(entry)) {
                alts.insert(entry);
                t.Alts.append(entry);
            }
        }
        t.ImagesArea += qint64(image->GetParam(u"width").toInt()) * image->GetParam(u"height").toInt();
    }

    TTagNodeList comments;
    tree->GetTagsByType(QString(), &comments, {ntComment});
    for (qsizetype i = 0; i < comments.GetCount(); ++i) {
        // A comment's text holds no references: a browser reads it as written.
        const QString text = comments.GetItem(i)->GetText().trimmed();
        if (!text.isEmpty())
            t.Comments.append(text);
    }

    t.NoFrames = !elements.Of(QStringLiteral("noframes")).isEmpty();
    CheckAborted();
    for (const TTagNode *style : elements.Of(QStringLiteral("style")))
        t.EmbeddedCSSs += style->GetParam(u"src").isEmpty();
    r.SessionIDCount = 0;
    const QList<TTagNode *> &anchors = elements.Of(QStringLiteral("a"));
    const auto anchorTexts = textsOf(QStringLiteral("a")).first;
    for (qsizetype a = 0; a < anchors.size(); ++a) {
        if (a % kElementsBetweenAbortChecks == 0)
            CheckAborted();
        const QString href = anchors[a]->GetParam(u"href");
        r.SessionIDCount += href.contains(u'?');
        const QString target = address(href);
        if (!target.isEmpty())
            t.Links.append(QStringLiteral("[%1] - %2").arg(target, texts.ShownText(*(anchorTexts + a))));
    }
}

} // namespace qvSiteMapTypes
