// The meta-tag project's files: reading META tags from HTML text and files, the ".mtg" file,
// and the insertion of the generated tags into pages.

#include "MetaProj.h"
#include "qvPageLines.h"

#include "data/qvSharedTexts.h"
#include "data/qvTextTable.h"
#include "html/HTMLCharset.h"
#include "html/HTMLPageHead.h"
#include "html/HTMLParser.h"
#include "html/HTMLServerCode.h"
#include "persist/zbSafeSave.h"
#include "persist/zbStorageError.h"
#include "web/ThisAndThatText.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace qvMetaTags {

namespace {

// A META element of a text: its attributes and where it stands.
struct TFoundMeta {
    QString Scheme;
    QString Name;
    QString Equiv;
    QString Content;
    QString Written; // the element as it stands in the text
    int From = 0;    // its first character
    int To = 0;      // one past its closing ">"
    bool InServerTag = false; // inside a server page's own tag ("<c:if>", "<asp:PlaceHolder>")
};

// A server page's own tags: a name with a prefix ("c:if", "asp:PlaceHolder", "jsp:body") or
// ColdFusion's ("cfif").
bool IsServerTag(const TTagNode *node)
{
    const QString &name = node->GetCaption();
    return node->GetNodeType() == ntElement && (name.contains(u':') || name.startsWith(u"cf", Qt::CaseInsensitive));
}

// Whether a server page's tag that is closed behind the node holds it. The parser leaves a tag
// it does not know open to the end of its parent when it has no end tag ("<cfset ...>"), which
// holds nothing.
bool InsideServerTag(const TTagNode *node, const QString &text)
{
    for (const TTagNode *parent = node->GetParent(); parent; parent = parent->GetParent())
        if (IsServerTag(parent) && text.indexOf(QStringLiteral("</") + parent->GetCaption(), node->GetTagPos(), Qt::CaseInsensitive) >= 0)
            return true;
    return false;
}

// The head's own META elements of a text (see FindPageMetas): one inside NOSCRIPT, TEMPLATE or
// a drawing, or in the body, is neither read, replaced nor moved.
QList<TFoundMeta> FindMetas(const QString &text)
{
    THTMLParser parser;
    parser.Parse(text);
    QList<TFoundMeta> found;
    for (const TTagNode *meta : FindPageMetas(parser.GetTree())) {
        const int from = meta->GetTagPos();
        const int length = meta->GetTagLength() > 0 ? meta->GetTagLength() - 1 : meta->GetTagEndPos() - 1 - from;
        if (length <= 0)
            continue;
        found.append({meta->GetParam(u"scheme"), meta->GetParam(u"name"), meta->GetParam(u"http-equiv"),
                      meta->GetParam(u"content"), text.mid(from, length), from, from + length,
                      InsideServerTag(meta, text)});
    }
    return found;
}

// A generated element takes the place of a page's element of the same NAME; one without NAME
// only that of an element without NAME and of the same HTTP-EQUIV (so that a generated
// "expires" does not take away the page's character set or refresh).
bool IsReplaced(const TFoundMeta &old, const QList<TFoundMeta> &generated)
{
    return std::any_of(generated.cbegin(), generated.cend(), [&](const TFoundMeta &fresh) {
        if (!old.Name.isEmpty())
            return SameText(old.Name, fresh.Name);
        return !old.Equiv.isEmpty() && fresh.Name.isEmpty() && SameText(old.Equiv, fresh.Equiv);
    });
}

// A declaration of the page's character set ("<meta charset>", or the content type by
// http-equiv): it stays where the page has it, first in the head, unless a generated element
// takes its place.
bool IsCharsetDeclaration(const TFoundMeta &meta)
{
    if (!meta.Name.isEmpty() || !meta.Scheme.isEmpty())
        return false;
    return meta.Equiv.isEmpty() || SameText(meta.Equiv, QStringLiteral("content-type"));
}

// The start of the line that holds position, and the end of the one that holds `to`.
std::pair<qsizetype, qsizetype> LinesAround(const QString &text, qsizetype from, qsizetype to)
{
    qsizetype start = from;
    while (start > 0 && text[start - 1] != u'\n' && text[start - 1] != u'\r')
        --start;
    qsizetype end = to;
    while (end < text.size() && text[end] != u'\n' && text[end] != u'\r')
        ++end;
    return {start, end};
}

// The META elements that are the server's to write: server code stands on their lines, a block
// of it holds them (an "if" around them), or a server page's own tag encloses them. Moving one
// would write it for every request ("noindex" for each page of a theme), and rewriting it would
// break its code: it stays where it is, byte for byte.
QList<bool> WrittenByServerCode(const QString &text, const QList<TFoundMeta> &metas)
{
    const QList<TServerCodeSpan> code = FindServerCode(text);
    QList<qsizetype> starts;
    for (const TFoundMeta &meta : metas)
        starts.append(meta.From);
    QList<bool> result = InsideServerCodeBlocks(text, code, starts);
    for (qsizetype i = 0; i < metas.size(); ++i) {
        const std::pair<qsizetype, qsizetype> lines = LinesAround(text, metas[i].From, metas[i].To);
        const bool onItsLines = std::any_of(code.cbegin(), code.cend(), [&lines](const TServerCodeSpan &span) {
            return span.From < lines.second && span.To > lines.first;
        });
        result[i] = result[i] || onItsLines || metas[i].InServerTag;
    }
    return result;
}

// The first position from `from` on that is neither a blank nor inside a comment.
qsizetype SkipBlanksAndComments(const QString &text, qsizetype from)
{
    static const QString kOpen = QStringLiteral("<!--"), kClose = QStringLiteral("-->");
    for (;;) {
        while (from < text.size() && text[from].isSpace())
            ++from;
        if (!QStringView(text).mid(from).startsWith(kOpen))
            return from;
        const qsizetype end = text.indexOf(kClose, from + kOpen.size());
        if (end < 0)
            return from;
        from = end + kClose.size();
    }
}

// Just behind the page's head start tag as the parser reads the page, so that a "<head>" in a
// comment, a script, an attribute's value, the text of another element or the page's body is
// no head, while a server directive or an element left open before it hides nothing; -1 when
// the page has no head tag or its head tag is written with attributes (a stray "<head>"
// further on is no head either).
int HeadTagEnd(const QString &text)
{
    static const QString kHead = QStringLiteral("<head>");
    THTMLParser parser;
    parser.Parse(text);
    const TTagNode *head = parser.PageHead();
    if (!head)
        return -1;
    const int from = head->GetTagPos();
    const int end = head->GetTagEndPos() - 1; // one-based, just behind the '>'
    const bool bare = QStringView(text).mid(from, end - from).compare(kHead, Qt::CaseInsensitive) == 0;
    return bare ? end : -1;
}

// Where the new block goes: just behind the page's bare "<head>" tag and behind the character
// set declarations that open the head (comments between them count as part of that opening);
// -1 without such a tag.
int BlockPosition(const QString &text)
{
    int found = HeadTagEnd(text);
    if (found < 0)
        return -1;
    const QList<TFoundMeta> metas = FindMetas(text);
    for (bool moved = true; moved;) {
        moved = false;
        const qsizetype next = SkipBlanksAndComments(text, found);
        for (const TFoundMeta &meta : metas)
            if (meta.From == next && IsCharsetDeclaration(meta)) {
                found = meta.To;
                moved = true;
            }
    }
    return found;
}

// Takes the elements out of the lines; a line that the removal left empty is dropped, the
// page's own empty lines stay.
void RemoveElements(QList<TPageLine> &lines, const QList<TFoundMeta> &elements)
{
    QList<int> starts;
    int at = 0;
    for (const TPageLine &line : lines) {
        starts.append(at);
        at += int(line.Text.size() + line.Eol.size());
    }
    const auto lineOf = [&starts](int position) {
        return int(std::upper_bound(starts.cbegin(), starts.cend(), position) - starts.cbegin()) - 1;
    };
    QList<bool> touched(lines.size(), false);
    // From the end, so that the positions of the elements before stay true.
    for (auto it = elements.crbegin(); it != elements.crend(); ++it) {
        const int first = lineOf(it->From);
        const int last = lineOf(it->To - 1);
        lines[first].Text = lines[first].Text.left(it->From - starts[first]) + lines[last].Text.mid(it->To - starts[last]);
        if (last != first) {
            lines[first].Eol = lines[last].Eol;
            lines.remove(first + 1, last - first);
            touched.remove(first + 1, last - first);
        }
        touched[first] = true;
    }
    const QStringList links = {DublinCoreSchemaLink(dtdXHTML1), DublinCoreSchemaLink(dtdHTML401)};
    for (qsizetype i = 0; i < lines.size(); ++i) {
        for (const QString &link : links) {
            for (qsizetype p; (p = lines[i].Text.indexOf(link, 0, Qt::CaseInsensitive)) >= 0;) {
                lines[i].Text.remove(p, link.size());
                touched[i] = true;
            }
        }
    }
    for (qsizetype i = lines.size() - 1; i >= 0; --i)
        if (touched[i] && lines[i].Text.isEmpty())
            lines.removeAt(i);
}

// Through the ".temp" file, so that a failed write leaves the old file as it was.
void WriteFileBytes(const QString &fileName, const QByteArray &bytes)
{
    zb::ReplaceFileSafely(fileName, [&bytes](QIODevice &device) { device.write(bytes); });
}

QString FirstLineEnd(const QList<TPageLine> &lines)
{
    for (const TPageLine &line : lines)
        if (!line.Eol.isEmpty())
            return line.Eol;
    return QStringLiteral("\r\n");
}

} // namespace

void TMetaProj::LoadFromString(const QString &Source)
{
    Clear();
    for (const TFoundMeta &meta : FindMetas(Source))
        if (!meta.Name.isEmpty() || !meta.Equiv.isEmpty())
            AddTag(meta.Name, meta.Content, meta.Equiv, meta.Scheme);
    if (FOnLoadDokument)
        FOnLoadDokument();
}

QString ReadHTMLFile(const QString &fileName)
{
    QFile file(fileName);
    if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly))
        throw EStorageError(qv::FormatText(qv::qvText(QStringLiteral("qvDataModule"), QStringLiteral("strSCouldntOpenFile")),
                                           {fileName}));
    return DecodeHTML(file.readAll());
}

void TMetaProj::LoadFromFile(const QString &FileName)
{
    LoadFromString(ReadHTMLFile(FileName));
    if (QFileInfo(FileName).suffix().compare(QStringLiteral("mtg"), Qt::CaseInsensitive) == 0)
        FCurrentFileName = FileName;
}

void TMetaProj::SaveToFile(const QString &FileName)
{
    QString name = FileName;
    if (QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".mtg");
    const QString text = GetContent();
    QByteArray bytes = ToAnsiString(text);
    // Characters the single-byte code page cannot hold would turn into "?": such a file is
    // UTF-8 with a byte order mark, which reading recognises.
    if (AnsiToString(bytes) != text)
        bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    WriteFileBytes(name, bytes);
    FCurrentFileName = name;
}

int TMetaProj::InsertInLines(QList<TPageLine> &lines, QStringList *keptInServerCode)
{
    if (lines.isEmpty())
        return 2;
    const QString generated = GetContent();
    const QList<TFoundMeta> fresh = FindMetas(generated);
    QList<TFoundMeta> removed;
    QStringList kept;
    const QString page = JoinPageLines(lines);
    const QList<TFoundMeta> metas = FindMetas(page);
    const QList<bool> serverWritten = WrittenByServerCode(page, metas);
    for (qsizetype i = 0; i < metas.size(); ++i) {
        if (IsCharsetDeclaration(metas[i]) && !IsReplaced(metas[i], fresh))
            continue;
        if (serverWritten[i])
            kept.append(metas[i].Written);
        else
            removed.append(metas[i]);
    }
    QList<TPageLine> work = lines;
    RemoveElements(work, removed);
    const int position = BlockPosition(JoinPageLines(work));
    if (position < 0)
        return 1;

    QList<TPageLine> block;
    const QString firstLine = generated.section(QStringLiteral("\r\n"), 0, 0);
    if (SameText(firstLine, DublinCoreSchemaLink(dtdXHTML1)) || SameText(firstLine, DublinCoreSchemaLink(dtdHTML401)))
        block.append({firstLine, {}, true});
    const auto rewritten = [this](const TFoundMeta &meta) {
        return MetaElementText(FDTDVersion, meta.Scheme, meta.Name, meta.Equiv, meta.Content);
    };
    for (auto it = removed.crbegin(); it != removed.crend(); ++it)
        if (!IsReplaced(*it, fresh))
            block.append({rewritten(*it), {}, false});
    for (const TFoundMeta &meta : fresh)
        block.append({rewritten(meta), {}, true});

    // The line that holds the position; a head that goes on behind it on the same line is
    // split there, so that every byte of the page stays as it was around the new lines.
    qsizetype line = 0;
    int column = position;
    while (column > work[line].Text.size()) {
        column -= int(work[line].Text.size() + work[line].Eol.size());
        ++line;
    }
    const QString eol = work[line].Eol.isEmpty() ? FirstLineEnd(work) : work[line].Eol;
    const QString rest = work[line].Text.mid(column);
    if (!rest.trimmed().isEmpty()) {
        work.insert(line + 1, {rest, work[line].Eol, work[line].Generated});
        work[line].Text.truncate(column);
        work[line].Eol = eol;
    }
    for (TPageLine &entry : block)
        entry.Eol = eol;
    if (work[line].Eol.isEmpty() && !block.isEmpty()) {
        work[line].Eol = eol;
        block.last().Eol.clear();
    }
    for (qsizetype i = 0; i < block.size(); ++i)
        work.insert(line + 1 + i, block[i]);
    lines = work;
    if (keptInServerCode)
        *keptInServerCode = kept;
    return 0;
}

int TMetaProj::InsertInHTMLStrings(QStringList &AStrings, QStringList *keptInServerCode)
{
    QList<TPageLine> lines;
    for (const QString &text : AStrings)
        lines.append({text, QStringLiteral("\n")});
    const int result = InsertInLines(lines, keptInServerCode);
    if (result == 0) {
        AStrings.clear();
        for (const TPageLine &line : lines)
            AStrings.append(line.Text);
    }
    return result;
}

int TMetaProj::InsertInHTMLFile(const QString &FileName, QStringList *keptInServerCode)
{
    if (!QFileInfo(FileName).isFile())
        return 2;
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    TPageLines page = TPageLines::FromBytes(file.readAll());
    file.close();
    QStringList kept;
    if (InsertInLines(page.Lines, &kept) != 0)
        return 1;
    try {
        WriteFileBytes(FileName, page.ToBytes());
    } catch (const EStorageError &) {
        return 3;
    }
    if (keptInServerCode)
        *keptInServerCode = kept;
    return 0;
}

} // namespace qvMetaTags
