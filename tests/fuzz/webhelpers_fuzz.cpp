// libFuzzer target: the URL, text and date helpers that read what pages and servers send.
// Besides not crashing: a URL helper's result is text again, and decoding what was encoded
// gives the text back.

#include "FuzzInput.h"
#include "web/ThisAndThatText.h"
#include "web/ThisAndThatURL.h"
#include "web/qvLinkAddress.h"
#include "web/qvStandardURL.h"
#include "web/intetimes.h"

#include <cstdint>

using qv::fuzz::Require;
using qv::fuzz::TextOf;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = TextOf(data, size);
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // Two inputs in one: the text up to the first tab is the base of a relative address.
    const qsizetype tab = text.indexOf(u'\t');
    const QString base = tab < 0 ? QStringLiteral("http://example.test/a/b.html") : text.left(tab);
    const QString url = tab < 0 ? text : text.mid(tab + 1);

    TURLParts parts;
    (void)CrackURL(url, parts);
    (void)IsWebURL(url);
    (void)CanonicalizeURL(url, 0xFF);
    (void)EncodeURLSpaces(url);
    (void)CombineURL(base, url);
    (void)CombineURLRaw(base, url);
    (void)SiteRoot(url);
    (void)SameHost(base, url);
    (void)RelativeURL(base, url);
    (void)URLPath(url, QStringLiteral("index.html"));
    (void)URLFileName(url, QStringLiteral("index.html"));
    (void)StripURLParams(url);
    (void)URLToASCII(url);
    (void)PunycodeEncode(url.left(64));
    (void)ExtractDomain(ExtractHost(url), true);
    (void)RequestURL(url);
    (void)PageLinkURL(base, url, "Shift_JIS");
    (void)QueryInCharset(url, "ISO-2022-JP");
    // The Standard's form is a fixed point: what it wrote it reads back the same.
    if (const QString standard = StandardURL(url, base); !standard.isEmpty())
        Require(StandardURL(standard) == standard, "StandardURL reads back what it wrote");

    (void)DecodeEntities(text, true);
    (void)DecodeNumericEntities(text);
    (void)XMLEncode(text);
    (void)HTMLEncode(text);
    (void)AnsiToString(bytes);
    (void)IsValidEmail(text);
    (void)LongestCommonSubstring(text.left(512), url.left(512));
    (void)StrCRC32(text);
    (void)URLDecodeText(text, "windows-1251");
    const qsizetype zero = bytes.indexOf('\0');  // encoding stops at a zero byte
    const QByteArray untilZero = zero < 0 ? bytes : bytes.first(zero);
    Require(URLDecode(URLEncode(bytes)) == untilZero, "URLDecode reads back what URLEncode wrote");

    QString rest = text;
    (void)DecodeInternetDate(rest);
    (void)ParseInternetDate(text);
    (void)DayNameIndex(text.left(3));
    (void)MonthNameIndex(text.left(3));
    QString tokens = text;
    while (!tokens.isEmpty()) {
        const qsizetype before = tokens.size();
        (void)FetchToken(tokens, QStringLiteral(","), true);
        Require(tokens.size() < before, "FetchToken takes something off");
    }
    return 0;
}
