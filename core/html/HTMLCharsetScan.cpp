// The search of a page's bytes for the META that names its character set, as Chromium runs it:
// its HTML tokenizer reads the bytes as single bytes (every ASCII-based character set reads tags
// alike), passes over comments, the attributes of every other tag and the text of TITLE,
// TEXTAREA, SCRIPT, STYLE, NOEMBED and their kin, so a "<meta charset" written in any of those
// counts for nothing. A META counts by its charset attribute, or, when it has none, by
// http-equiv="Content-Type" together with a content that names a charset ("text/html;
// charset=koi8-r"): a charset attribute, even an empty one, leaves the content unread. A META
// whose label names no character set we can read is passed over. The search reads the first 1024 bytes, and goes on
// while only head elements (and text or comments) have come, since many pages declare their
// character set behind long scripts or comments.
// Deliberately simpler than Chromium: a script's text ends at its first "</script" (the escaped
// states of "<!--<script>" inside a script are not followed).

#include "html/HTMLCharset.h"

#include "html/HTMLEntities.h"

#include <QList>

#include <algorithm>
#include <array>
#include <utility>

namespace {

bool IsScanLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsAmongNames(QByteArrayView name, std::initializer_list<const char *> names)
{
    return std::any_of(names.begin(), names.end(), [&](const char *known) { return name == known; });
}

// Elements that keep the search going past the first 1024 bytes: what a head holds.
bool KeepsTheHeadOpen(QByteArrayView name, bool endTag)
{
    return IsAmongNames(name, {"script", "noscript", "style", "link", "meta", "object", "title", "base"})
        || (!endTag && IsAmongNames(name, {"html", "head"}));
}

// Elements whose text the tokenizer reads as text up to their end tag.
bool HoldsRawText(QByteArrayView name)
{
    return IsAmongNames(name, {"title", "textarea", "script", "style", "xmp", "iframe", "noframes", "noembed"});
}

struct TScanTag {
    QByteArray Name; // lower case
    bool End = false;
    QList<std::pair<QByteArray, QByteArray>> Attributes; // lower-case names; values as written
};

// The charset a content value names ("text/html; charset='koi8-r'"), as Chromium extracts it.
QByteArray CharsetOfContent(QByteArrayView value)
{
    const QByteArray lower = value.toByteArray().toLower();
    const qsizetype n = lower.size();
    for (qsizetype at = lower.indexOf("charset"); at >= 0; at = lower.indexOf("charset", at)) {
        at += 7;
        while (at < n && uchar(lower[at]) <= ' ')
            ++at;
        if (at >= n || lower[at] != '=')
            continue;
        ++at;
        while (at < n && uchar(lower[at]) <= ' ')
            ++at;
        char quote = 0;
        if (at < n && (lower[at] == '"' || lower[at] == '\''))
            quote = lower[at++];
        if (at >= n)
            return {};
        qsizetype end = at;
        while (end < n
               && (quote ? lower[end] != quote
                         : uchar(lower[end]) > ' ' && lower[end] != '"' && lower[end] != '\'' && lower[end] != ';'))
            ++end;
        if (quote && end == n)
            return {}; // the quote never closes
        return value.sliced(at, end - at).toByteArray();
    }
    return {};
}

// An attribute value with its character references read, as the tokenizer reads them.
QByteArray ReadAttributeValue(const QByteArray &value)
{
    if (!value.contains('&'))
        return value;
    return ReadHTMLText(QString::fromLatin1(value), true).toLatin1();
}

// The encoding a META names, or "" when it names none we can read.
QByteArray EncodingOfMeta(const TScanTag &meta)
{
    bool contentType = false;
    bool fromCharset = false;
    QByteArray label;
    for (const auto &[name, written] : meta.Attributes) {
        const QByteArray value = ReadAttributeValue(written);
        if (name == "http-equiv") {
            if (value.compare("content-type", Qt::CaseInsensitive) == 0)
                contentType = true;
        } else if (name == "charset") { // the last one counts, as in Chromium
            label = value;
            fromCharset = true;
        } else if (name == "content" && !fromCharset && label.isEmpty()) {
            label = CharsetOfContent(value);
        }
    }
    if (label.isEmpty() || !(fromCharset || contentType))
        return {};
    // Nor is a page x-user-defined by its META: browsers read it as windows-1252.
    if (EncodingOfLabel(label) == "x-user-defined")
        return "windows-1252";
    return EncodingNamedInPage(label);
}

class TMetaCharsetScan {
public:
    explicit TMetaCharsetScan(QByteArrayView bytes) : FBytes(bytes) {}

    QByteArray Run()
    {
        bool inHead = true;
        QByteArray rawTextOf; // the element whose text comes next
        while (FAt < FBytes.size()) {
            if (!inHead && FAt >= kCharsetScanBytes)
                return {};
            if (!rawTextOf.isEmpty()) {
                SkipRawText(rawTextOf);
                rawTextOf.clear();
                continue;
            }
            TScanTag tag;
            if (!ReadToken(tag))
                continue;
            if (!tag.End && tag.Name == "meta") {
                const QByteArray encoding = EncodingOfMeta(tag);
                if (!encoding.isEmpty())
                    return encoding;
            }
            if (!tag.End && tag.Name == "plaintext")
                return {}; // the rest is text
            if (!tag.End && HoldsRawText(tag.Name))
                rawTextOf = tag.Name;
            if (!KeepsTheHeadOpen(tag.Name, tag.End))
                inHead = false;
        }
        return {};
    }

private:
    QByteArrayView FBytes;
    qsizetype FAt = 0;

    char At(qsizetype i) const { return i < FBytes.size() ? FBytes[i] : '\0'; }

    void SkipPast(char c)
    {
        const qsizetype at = FBytes.indexOf(c, FAt);
        FAt = at < 0 ? FBytes.size() : at + 1;
    }

    // Reads one token; true when it was a tag (a tag cut off by the end of the bytes is none).
    bool ReadToken(TScanTag &tag)
    {
        if (At(FAt) != '<') {
            const qsizetype at = FBytes.indexOf('<', FAt);
            FAt = at < 0 ? FBytes.size() : at;
            return false;
        }
        const char next = At(FAt + 1);
        if (next == '!' && At(FAt + 2) == '-' && At(FAt + 3) == '-') {
            FAt += 4;
            SkipComment();
        } else if (next == '!' || next == '?') {
            SkipPast('>'); // a DOCTYPE, or what the tokenizer reads as a comment
        } else if (next == '/') {
            const char first = At(FAt + 2);
            if (IsScanLetter(first)) {
                FAt += 2;
                tag.End = true;
                return ReadTag(tag);
            }
            if (first == '>')
                FAt += 3;
            else
                SkipPast('>');
        } else if (IsScanLetter(next)) {
            FAt += 1;
            return ReadTag(tag);
        } else {
            FAt += 1; // a "<" of the text
        }
        return false;
    }

    // From behind "<!--" to behind the comment's end ("-->", "--!>", or "<!-->" and "<!--->").
    void SkipComment()
    {
        if (At(FAt) == '>' || (At(FAt) == '-' && At(FAt + 1) == '>')) {
            FAt += At(FAt) == '>' ? 1 : 2;
            return;
        }
        for (qsizetype dashes = FBytes.indexOf("--", FAt); dashes >= 0; dashes = FBytes.indexOf("--", dashes + 1)) {
            qsizetype at = dashes + 2;
            while (At(at) == '-')
                ++at;
            if (At(at) == '>') {
                FAt = at + 1;
                return;
            }
            if (At(at) == '!' && At(at + 1) == '>') {
                FAt = at + 2;
                return;
            }
            dashes = at - 2; // a long run of dashes is read once
        }
        FAt = FBytes.size();
    }

    // The tag from its name's first letter to behind its ">".
    bool ReadTag(TScanTag &tag)
    {
        const qsizetype n = FBytes.size();
        const qsizetype nameStart = FAt;
        while (FAt < n && !IsHTMLSpaceByte(FBytes[FAt]) && FBytes[FAt] != '/' && FBytes[FAt] != '>')
            ++FAt;
        tag.Name = FBytes.sliced(nameStart, FAt - nameStart).toByteArray().toLower();
        for (;;) {
            while (FAt < n && (IsHTMLSpaceByte(FBytes[FAt]) || FBytes[FAt] == '/'))
                ++FAt;
            if (FAt >= n)
                return false;
            if (FBytes[FAt] == '>') {
                ++FAt;
                return true;
            }
            const qsizetype attributeStart = FAt++; // a first "=" belongs to the name
            while (FAt < n && !IsHTMLSpaceByte(FBytes[FAt]) && FBytes[FAt] != '/' && FBytes[FAt] != '>' && FBytes[FAt] != '=')
                ++FAt;
            const QByteArray name = FBytes.sliced(attributeStart, FAt - attributeStart).toByteArray().toLower();
            while (FAt < n && IsHTMLSpaceByte(FBytes[FAt]))
                ++FAt;
            if (At(FAt) != '=') {
                tag.Attributes.append({name, QByteArray()});
                continue;
            }
            ++FAt;
            while (FAt < n && IsHTMLSpaceByte(FBytes[FAt]))
                ++FAt;
            if (FAt >= n)
                return false;
            const char quote = FBytes[FAt];
            qsizetype valueStart = FAt;
            if (quote == '"' || quote == '\'') {
                const qsizetype close = FBytes.indexOf(quote, FAt + 1);
                if (close < 0)
                    return false;
                valueStart = FAt + 1;
                FAt = close + 1;
                tag.Attributes.append({name, FBytes.sliced(valueStart, close - valueStart).toByteArray()});
                continue;
            }
            while (FAt < n && !IsHTMLSpaceByte(FBytes[FAt]) && FBytes[FAt] != '>')
                ++FAt;
            tag.Attributes.append({name, FBytes.sliced(valueStart, FAt - valueStart).toByteArray()});
        }
    }

    // To the "</name" that ends the element's text (followed by a blank, "/" or ">").
    void SkipRawText(QByteArrayView name)
    {
        for (qsizetype at = FBytes.indexOf("</", FAt); at >= 0; at = FBytes.indexOf("</", at + 2)) {
            const qsizetype after = at + 2 + name.size();
            if (after > FBytes.size())
                break;
            if (FBytes.sliced(at + 2, name.size()).compare(name, Qt::CaseInsensitive) == 0
                && (after == FBytes.size() || IsHTMLSpaceByte(FBytes[after]) || FBytes[after] == '/' || FBytes[after] == '>')) {
                FAt = at;
                return;
            }
        }
        FAt = FBytes.size();
    }
};

} // namespace

QByteArray CharsetFromMeta(QByteArrayView bytes)
{
    return TMetaCharsetScan(bytes).Run();
}
