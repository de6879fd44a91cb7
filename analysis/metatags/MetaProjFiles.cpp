// The meta-tag project's files: reading META tags from HTML text and files, the ".mtg" file,
// and the insertion of the generated tags into pages.

#include "MetaProj.h"
#include "qvPageLines.h"

#include "data/qvSharedTexts.h"
#include "data/qvTextTable.h"
#include "html/HTMLCharset.h"
#include "html/HTMLHeadReading.h"
#include "html/HTMLPageHead.h"
#include "html/HTMLParser.h"
#include "html/HTMLServerCode.h"
#include "persist/zbSafeSave.h"
#include "persist/zbStorageError.h"
#include "web/ThisAndThatText.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <utility>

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
    bool Server = false; // the server writes it (see MarkWrittenByServer)
};

// The head's own META elements of a text (see FindPageMetas): one inside NOSCRIPT, TEMPLATE or
// a drawing, or in the body, is neither read, replaced nor moved. Those the server writes where
// they stand (TServerHead::WritesWhereTheyStand, by which the HTML editor decides too) are
// marked as the server's.
QList<TFoundMeta> FindMetas(const QString &text)
{
    THTMLParser parser;
    parser.Parse(text);
    const TServerHead head(text, parser.GetTree());
    QList<TServerHead::TPlacedElement> metas;
    for (const TTagNode *meta : FindPageMetas(parser.GetTree()))
        metas.append(TServerHead::StartTag(meta));
    const QList<bool> serverWrites = head.WritesWhereTheyStand(metas);
    QList<TFoundMeta> found;
    for (qsizetype i = 0; i < metas.size(); ++i) {
        const TTagNode *meta = metas[i].Node;
        const int from = int(metas[i].From);
        const int to = int(metas[i].To);
        if (to <= from)
            continue;
        found.append({meta->GetParam(u"scheme"), meta->GetParam(u"name"), meta->GetParam(u"http-equiv"),
                      meta->GetParam(u"content"), text.mid(from, to - from), from, to, serverWrites[i]});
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

bool IsCharsetDeclaration(const TFoundMeta &meta)
{
    return ::IsCharsetDeclaration(meta.Name, meta.Equiv, meta.Scheme);
}

// Marks the META elements whose value the server fills in ("{{ page.description }}", "<?php
// echo $robots; ?>", "<c:out .../>") as the server's, beside those it writes where they stand
// (see FindMetas). Insert writes whole elements: rewriting one would break its code, and moving
// one would write it for every request ("noindex" for each page of a theme). It stays where it
// is, byte for byte.
void MarkWrittenByServer(QList<TFoundMeta> &metas)
{
    for (TFoundMeta &meta : metas)
        meta.Server = meta.Server || HoldsServerValue(QStringView(meta.Written).mid(1));
}

// Where the new block goes: behind the page's head start tag as the parser reads the page, so
// that a "<head>" in a comment, a script, an attribute's value, the text of another element or
// the page's body is no head, while a server directive or an element left open before it hides
// nothing; and behind the character set declarations that open the head. -1 when the page has
// no head tag or its head tag is written with attributes (a stray "<head>" further on is no
// head either).
int BlockPosition(const QString &text)
{
    static const QString kHead = QStringLiteral("<head>");
    THTMLParser parser;
    parser.Parse(text);
    const TTagNode *head = parser.PageHead();
    if (!head)
        return -1;
    const int from = head->GetTagPos();
    const int end = head->GetTagEndPos() - 1; // one-based, just behind the '>'
    if (QStringView(text).mid(from, end - from).compare(kHead, Qt::CaseInsensitive) != 0)
        return -1;
    return int(HeadOpeningEnd(text, parser.GetTree()));
}

// Takes every `link` out of text (letter case ignored), as taking out the first one found
// until none is left would: one that the removal of another joins together goes too. Whether
// any was there.
bool RemoveEvery(QString &text, const QString &link)
{
    if (link.isEmpty() || !text.contains(link, Qt::CaseInsensitive))
        return false;
    // The first occurrence is also the first to end: each goes as soon as its last character
    // is read, in one pass.
    const QChar last = link.back().toCaseFolded();
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : std::as_const(text)) {
        kept.append(c);
        if (c.toCaseFolded() == last && kept.size() >= link.size()
            && QStringView(kept).right(link.size()).compare(link, Qt::CaseInsensitive) == 0)
            kept.chop(link.size());
    }
    text = std::move(kept);
    return true;
}

// Takes the elements (in the order of the page, none inside another) out of the lines; a line
// that the removal left empty is dropped, the page's own empty lines stay. An element over
// several lines joins its first and last line. Each line is built once: a head written on one
// line holds thousands of elements.
void RemoveElements(QList<TPageLine> &lines, const QList<TFoundMeta> &elements)
{
    QList<qsizetype> starts;
    starts.reserve(lines.size());
    qsizetype at = 0;
    for (const TPageLine &line : lines) {
        starts.append(at);
        at += line.Text.size() + line.Eol.size();
    }
    const auto lineOf = [&starts](qsizetype position) {
        return qsizetype(std::upper_bound(starts.cbegin(), starts.cend(), position) - starts.cbegin()) - 1;
    };
    const QStringList links = {DublinCoreSchemaLink(dtdXHTML1), DublinCoreSchemaLink(dtdHTML401)};
    QList<TPageLine> kept;
    kept.reserve(lines.size());
    qsizetype next = 0; // the next element to take out
    for (qsizetype first = 0; first < lines.size();) {
        TPageLine line = lines[first];
        qsizetype last = first; // the line the text goes on from
        qsizetype from = 0;     // in that line's text
        bool touched = false;
        QString text;
        for (; next < elements.size() && lineOf(elements[next].From) == last; ++next) {
            text += QStringView(lines[last].Text).mid(from, elements[next].From - starts[last] - from);
            last = lineOf(elements[next].To - 1);
            from = elements[next].To - starts[last];
            touched = true;
        }
        if (touched) {
            text += QStringView(lines[last].Text).mid(from);
            line.Text = std::move(text);
            line.Eol = lines[last].Eol;
        }
        for (const QString &link : links)
            touched = RemoveEvery(line.Text, link) || touched;
        if (!touched || !line.Text.isEmpty())
            kept.append(std::move(line));
        first = last + 1;
    }
    lines = std::move(kept);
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

int TMetaProj::InsertInLines(QList<TPageLine> &lines, TInsertNotes *notes)
{
    if (lines.isEmpty())
        return 2;
    const QString generated = GetContent();
    const QList<TFoundMeta> fresh = FindMetas(generated);
    QList<TFoundMeta> removed;
    QList<TFoundMeta> kept;
    const QString page = JoinPageLines(lines);
    QList<TFoundMeta> metas = FindMetas(page);
    MarkWrittenByServer(metas);
    const auto declaresCharset = [&fresh](const TFoundMeta &meta) { return IsCharsetDeclaration(meta) && !IsReplaced(meta, fresh); };
    for (const TFoundMeta &meta : metas)
        if (meta.Server && !declaresCharset(meta))
            kept.append(meta);
    for (const TFoundMeta &meta : metas) {
        // A character set declaration stays where the page declares it. Beside a META of its
        // name that the server writes, the page's own one stays too: a value written in its
        // place would contradict the server's, none would lose it.
        if (!meta.Server && !declaresCharset(meta) && !IsReplaced(meta, kept))
            removed.append(meta);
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
    // In the page's order, so that a second insertion writes the same block.
    for (const TFoundMeta &meta : removed)
        if (!IsReplaced(meta, fresh))
            block.append({rewritten(meta), {}, false});
    QStringList notWritten;
    for (const TFoundMeta &meta : fresh) {
        // Where the server writes a META of this name, a second one would contradict it.
        if (std::any_of(kept.cbegin(), kept.cend(), [&meta](const TFoundMeta &own) { return IsReplaced(own, {meta}); }))
            notWritten.append(rewritten(meta));
        else
            block.append({rewritten(meta), {}, true});
    }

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
    if (!rest.trimmed().isEmpty() && !block.isEmpty()) {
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
    // In one go: a block of thousands of elements inserted one by one moved the page's lines
    // behind it for each.
    lines = work.first(line + 1) + block + work.sliced(line + 1);
    if (notes) {
        notes->Kept.clear();
        for (const TFoundMeta &meta : kept)
            notes->Kept.append(meta.Written);
        notes->NotWritten = notWritten;
    }
    return 0;
}

int TMetaProj::InsertInHTMLStrings(QStringList &AStrings, TInsertNotes *notes)
{
    QList<TPageLine> lines;
    for (const QString &text : AStrings)
        lines.append({text, QStringLiteral("\n")});
    const int result = InsertInLines(lines, notes);
    if (result == 0) {
        AStrings.clear();
        for (const TPageLine &line : lines)
            AStrings.append(line.Text);
    }
    return result;
}

int TMetaProj::InsertInHTMLFile(const QString &FileName, TInsertNotes *notes)
{
    if (!QFileInfo(FileName).isFile())
        return 2;
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    TPageLines page = TPageLines::FromBytes(file.readAll());
    file.close();
    if (!page.IsReadable())
        return 4;
    TInsertNotes found;
    if (InsertInLines(page.Lines, &found) != 0)
        return 1;
    try {
        WriteFileBytes(FileName, page.ToBytes());
    } catch (const EStorageError &) {
        return 3;
    }
    if (notes) {
        *notes = found;
        for (QString &meta : notes->Kept)
            meta = page.Shown(meta);
    }
    return 0;
}

} // namespace qvMetaTags
