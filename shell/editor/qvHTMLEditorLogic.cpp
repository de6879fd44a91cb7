/*
 * Holds the editor's decisions as free functions that keep no state of their own, so the window
 * passes in texts and shows what comes back. For the tool lists, text goes through the caller's
 * parser into a tree, the wanted nodes are picked out, and RowOf turns each into a row with its
 * editor position. Both list builders parse again with that same parser, so the node pointers in
 * rows of an earlier call are dead after the next one. The REFRESH functions are a pair: one finds
 * where the address stands in the content, the other joins delay and address again.
 */
#include "qvHTMLEditorLogic.h"

#include "html/HTMLEntities.h"
#include "html/HTMLParser.h"
#include "model/qvTypes.h"
#include "web/ThisAndThatText.h"
#include "web/ThisAndThatURL.h"
#include "web/qvLinkAddress.h"

#include <QFileInfo>

namespace qv {

namespace {
// The parser counts rows from 2 for the first line.
TToolRow RowOf(TTagNode *node, const QString &caption, const QString &text)
{
    return {caption, text, node->GetParam(u"ID"), node->GetLineStart() - 1, node->GetColStart(), node};
}

// A heading's or link's text as a browser shows it.
QString PCDataText(const TTagNode *node)
{
    return ReadHTMLText(node->GetPCData(), false);
}

// Returns a view into the same characters, never a copy: ParseRefreshContent works out the
// address's position from the view's pointer.
QStringView Unquoted(QStringView text)
{
    text = text.trimmed();
    // A single quote character is its own first and last; the size test leaves it as text. Quotes
    // that do not match stay too.
    if (text.size() >= 2 && (text.front() == u'"' || text.front() == u'\'') && text.back() == text.front())
        text = text.mid(1, text.size() - 2).trimmed();
    return text;
}
} // namespace

TSourceLexer LexerForFile(const QString &fileName)
{
    // Just the part after the last dot counts, in lower case: "index.html.PHP" is PHP.
    const QString ext = QFileInfo(fileName).suffix().toLower();
    if (ext == u"html" || ext == u"htm" || ext == u"shtml")
        return TSourceLexer::HTML;
    if (ext == u"css")
        return TSourceLexer::CSS;
    if (ext == u"php" || ext == u"php2" || ext == u"php3" || ext == u"php4")
        return TSourceLexer::PHP;
    if (ext == u"xml")
        return TSourceLexer::XML;
    return TSourceLexer::None;
}

QString PreviewFileName(const QString &localFile)
{
    const qsizetype dot = localFile.lastIndexOf(u'.');
    // A dot before the last slash belongs to a folder: "/site.v2/readme" has its dot at 5 and its
    // slash at 8 and becomes "/site.v2/readme~".
    if (dot < 0 || dot < localFile.lastIndexOf(u'/'))
        return localFile + u'~';
    return localFile.left(dot) + u'~' + localFile.mid(dot);
}

TEditorModeLayout ModeLayout(int mode)
{
    switch (mode) {
    // All five open the preview; for 21 and 22 ShowPreview also moves the caret to the first
    // SCRIPT or STYLE with a SRC.
    case 1: case 19: case 20: case 21: case 22:
        return {0, toolBrowser};
    case 2:
        return {0, toolHeadings};
    case 3:
        return {0, toolLinks};
    case 4:
        return {0, toolImages};
    case 5:
        return {1, toolNone};
    case 9:
        return {0, toolValidator};
    case 16:
        return {0, toolBrokenLinks};
    default:
        return {0, toolNone};
    }
}

// Traced on "5; URL='a.htm'": the semicolon at 1 ends the delay, the name and "=" are passed over,
// the quotes come off, and the address stands at 8 to 13.
TRefreshContent ParseRefreshContent(const QString &content)
{
    TRefreshContent result;
    const qsizetype semicolon = content.indexOf(u';');
    bool ok = false;
    const int delay = content.left(semicolon < 0 ? content.size() : semicolon).trimmed().toInt(&ok);
    // A delay that is no whole number, such as "2.5" or nothing at all, counts as 0.
    result.Delay = ok ? delay : 0;
    if (semicolon < 0)
        return result;
    QStringView rest = QStringView(content).mid(semicolon + 1).trimmed();
    // The name is dropped only when "=" follows it, so a bare address such as "urls.htm" stays
    // whole.
    if (rest.startsWith(u"url", Qt::CaseInsensitive)) {
        const QStringView afterName = rest.mid(3).trimmed();
        if (afterName.startsWith(u'='))
            rest = afterName.mid(1);
    }
    rest = Unquoted(rest);
    result.URL = rest.toString();
    // Subtracting the pointers works because rest still views content's own characters. An empty
    // address is put at the content's end instead.
    result.URLFrom = rest.isEmpty() ? content.size() : rest.data() - content.constData();
    result.URLTo = result.URLFrom + rest.size();
    return result;
}

THTMLValueText RefreshContent(int delay, const THTMLValueText &url)
{
    const QStringView shown = url.Shown();
    const QStringView address = shown.trimmed();
    if (address.isEmpty())
        return THTMLValueText::Typed(QString::number(delay));
    // The offset lets Mid cut the value itself, which keeps its source pieces, where a plain
    // string would lose them. For " a.htm " the range is 1 to 6.
    const qsizetype from = address.data() - shown.data();
    THTMLValueText content = THTMLValueText::Typed(QString::number(delay) + QStringLiteral(";URL="));
    return content += url.Mid(from, from + address.size());
}

std::optional<TTidyFinding> ParseTidyLine(const QString &rawLine)
{
    const QString line = rawLine.trimmed();
    qsizetype blanks[4];
    qsizetype from = 0;
    for (qsizetype &blank : blanks) {
        blank = line.indexOf(u' ', from);
        if (blank < 0)
            return std::nullopt;
        from = blank + 1;
    }
    // The message starts after the first colon past the fourth blank; later colons stay part of
    // it.
    const qsizetype colon = line.indexOf(u':', blanks[3]);
    if (colon < 0)
        return std::nullopt;
    TTidyFinding finding;
    finding.Hint = line.contains(u"HINT", Qt::CaseInsensitive);
    finding.Line = line.mid(blanks[0] + 1, blanks[1] - blanks[0] - 1).toInt();
    finding.Col = line.mid(blanks[2] + 1, blanks[3] - blanks[2] - 1).toInt();
    finding.Message = line.mid(colon + 1).trimmed();
    return finding;
}

namespace {
// The elements of the three lists in one pass over the tree, in document order; a page with
// thousands of links would otherwise be walked once per tag.
struct TToolElements {
    // Indexed by level less one, so H3 goes into Headings[2].
    QList<TTagNode *> Headings[6];
    QList<TTagNode *> Links;
    QList<TTagNode *> Images;
};

// Adds a node before going down into its children, which gives document order. The parent passed
// in is not itself tested.
void CollectToolElements(const TTagNode *parent, TToolElements &found)
{
    for (THierarchyNode *child : parent->GetChildren()) {
        auto *node = static_cast<TTagNode *>(child);
        const QString &tag = node->GetCaption();
        // The length is tested first, so the characters read below exist and most other tags drop
        // out without a string comparison.
        if (tag.size() == 1 && (tag[0] == u'A' || tag[0] == u'a'))
            found.Links.append(node);
        else if (tag.size() == 2 && (tag[0] == u'H' || tag[0] == u'h') && tag[1] >= u'1' && tag[1] <= u'6')
            found.Headings[tag[1].unicode() - u'1'].append(node);
        else if (tag.size() == 3 && tag.compare(u"IMG", Qt::CaseInsensitive) == 0)
            found.Images.append(node);
        CollectToolElements(node, found);
    }
}
} // namespace

// Headings come out grouped by level, in page order within a level: an H2 that stands before the
// H1 is still listed after it.
TToolLists BuildToolLists(THTMLParser &parser, const QString &text)
{
    parser.SetHTML(text);
    parser.Parse(text);
    TToolElements found;
    CollectToolElements(parser.GetTree(), found);
    TToolLists lists;
    for (int level = 0; level < 6; ++level)
        for (TTagNode *node : found.Headings[level])
            lists.Headings.append(RowOf(node, QStringLiteral("H%1").arg(level + 1), PCDataText(node)));
    lists.Links.reserve(found.Links.size());
    for (TTagNode *node : found.Links)
        lists.Links.append(RowOf(node, node->GetParam(u"HREF"), PCDataText(node)));
    for (TTagNode *node : found.Images)
        lists.Images.append(RowOf(node, node->GetParam(u"SRC"), ReadHTMLText(node->GetParam(u"ALT"), true)));
    return lists;
}

// Rows follow the order of the link tag table, then the page's order within each pair, and not the
// page's order overall.
QList<TToolRow> BrokenLinkRows(THTMLParser &parser, const QString &text, const QString &baseURL,
                               const QStringList &brokenURLs, const QByteArray &charset)
{
    parser.SetHTML(text);
    parser.Parse(text);
    QList<TToolRow> rows;
    TTagNodeList found;
    // Addresses made as the crawl made them, compared with their escapes read.
    const auto address = [&](const QString &base, const QString &value) {
        return PageLinkURL(base, ReadHTMLText(value, true), charset);
    };
    // Both the crawl's addresses and the page's pass through this, so an escaped and an unescaped
    // spelling of one address can match.
    const auto readable = [](const QString &url) { return CanonicalizeURL(url, ICU_DECODE | ICU_NO_ENCODE); };
    QStringList broken;
    for (const QString &url : brokenURLs)
        broken << readable(url);
    // The first BASE alone counts, and its HREF is itself resolved against baseURL, so a relative
    // one works. If it is missing, empty or gives no address, baseURL stays.
    QString base = baseURL;
    parser.GetTree()->GetTags(QStringLiteral("BASE"), &found);
    if (found.GetCount() > 0 && !found.GetItem(0)->GetParam(u"HREF").isEmpty())
        if (const QString href = address(baseURL, found.GetItem(0)->GetParam(u"HREF")); !href.isEmpty())
            base = href;
    for (const TTagAttrib &pair : LinkTagAttribs) {
        parser.GetTree()->GetTags(pair.Tag, &found);
        for (TTagNode *node : found) {
            const QString value = node->GetParam(pair.Attrib);
            // An element without the address would otherwise stand for the page itself.
            if (value.trimmed().isEmpty())
                continue;
            // The resolved, readable address becomes the row's caption, not the attribute as the
            // page has it.
            const QString linked = readable(address(base, value));
            if (broken.contains(linked, Qt::CaseInsensitive))
                rows.append(RowOf(node, linked, PCDataText(node)));
        }
    }
    return rows;
}

} // namespace qv
