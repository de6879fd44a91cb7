// The site check engine's part of the page parse: the texts the SEO analyzer scores (titles,
// meta texts, headings, bold texts, images, comments, body, links).

#include "qvSiteMapWorker.h"

#include "html/HTMLParser.h"
#include "web/ThisAndThatText.h"

#include <QHash>

namespace qvSiteMapTypes {

namespace {

// Trimmed texts longer than one character: a one-letter heading counts but says nothing.
void AddLongTexts(const QList<TTagNode *> &elements, const std::function<QString(const QString &)> &decoded,
                  QStringList &list, const QString &prefix = {})
{
    for (const TTagNode *element : elements) {
        const QString text = decoded(element->InnerText()).trimmed();
        if (text.size() > 1)
            list.append(prefix + text);
    }
}

} // namespace

void THTTPThread::ParseOnPageTexts(const TTagNode *tree)
{
    TPageResult &r = FResult;
    TOnPageTexts &t = r.Texts;
    const std::function<QString(const QString &)> decoded = [&](const QString &text) {
        return URLDecodeText(text, r.UTF8);
    };

    const QList<TTagNode *> titles = Elements(tree, QStringLiteral("title"));
    if (titles.size() > 1) {
        QString all;
        for (const TTagNode *title : titles)
            all += title->Render() + u'\n';
        t.DuplicatedTitle = decoded(all.trimmed());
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
    for (const TTagNode *meta : Elements(tree, QStringLiteral("meta"))) {
        const QString equiv = meta->GetParam(u"http-equiv");
        const QString name = meta->GetParam(u"name");
        const auto is = [&](const char *word) {
            return name.compare(QLatin1String(word), Qt::CaseInsensitive) == 0 ||
                   equiv.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
        };
        const QString content = decoded(meta->GetParam(u"content"));
        if (is("description"))
            r.Description = content;
        else if (is("keywords"))
            t.Keywords = content;
        else if (is("robots"))
            r.Robots = content;
        else if (is("refresh"))
            t.Refresh = content.section(u';', 0, 0);
        noteDuplicate(decoded(equiv.trimmed()), meta->GetInnerHTML());
        noteDuplicate(decoded(name.trimmed()), meta->GetInnerHTML());
    }

    AddLongTexts(Elements(tree, QStringLiteral("h1")), decoded, t.H1s);
    for (int level = 2; level <= 6; ++level)
        AddLongTexts(Elements(tree, QStringLiteral("h%1").arg(level)), decoded, t.HNs,
                     QStringLiteral("[H%1] - ").arg(level));
    AddLongTexts(Elements(tree, QStringLiteral("b")), decoded, t.Bolds);
    AddLongTexts(Elements(tree, QStringLiteral("strong")), decoded, t.Bolds);

    const QList<TTagNode *> bodies = Elements(tree, QStringLiteral("body"));
    if (!bodies.isEmpty())
        t.Body = decoded(bodies.first()->InnerText());

    for (const TTagNode *image : Elements(tree, QStringLiteral("img"))) {
        const QString source = decoded(image->GetParam(u"src")).trimmed();
        if (!source.isEmpty()) {
            const QString entry = QStringLiteral("[%1] - %2").arg(source, decoded(image->GetParam(u"alt")).trimmed());
            if (!t.Alts.contains(entry))
                t.Alts.append(entry);
        }
        t.ImagesArea += qint64(image->GetParam(u"width").toInt()) * image->GetParam(u"height").toInt();
    }

    TTagNodeList comments;
    tree->GetTagsByType(QString(), &comments, {ntComment});
    for (qsizetype i = 0; i < comments.GetCount(); ++i) {
        const QString text = decoded(comments.GetItem(i)->GetText()).trimmed();
        if (!text.isEmpty())
            t.Comments.append(text);
    }

    t.NoFrames = !Elements(tree, QStringLiteral("noframes")).isEmpty();
    CheckAborted();
    for (const TTagNode *style : Elements(tree, QStringLiteral("style")))
        t.EmbeddedCSSs += style->GetParam(u"src").isEmpty();
    r.SessionIDCount = 0;
    for (const TTagNode *anchor : Elements(tree, QStringLiteral("a"))) {
        const QString href = anchor->GetParam(u"href");
        r.SessionIDCount += href.contains(u'?');
        const QString address = decoded(href).trimmed();
        if (!address.isEmpty())
            t.Links.append(QStringLiteral("[%1] - %2").arg(address, decoded(anchor->InnerText()).trimmed()));
    }
}

} // namespace qvSiteMapTypes
