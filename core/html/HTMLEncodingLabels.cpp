// The labels by which pages name their character set, and the encoding each names, as browsers
// read them (the Encoding Standard's table): "latin1" and "ascii" are windows-1252, "iso-8859-9"
// is windows-1254, "gb2312" is GBK. A label outside the table names nothing, whatever Qt's
// converters might take it for.

#include "html/HTMLCharset.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <utility>

namespace {

// One row of the table. EncodingOfLabel compares a trimmed, lower-cased label with each row's
// Labels and answers with that row's Encoding; the two functions after it narrow this answer,
// first to what Qt can decode, then to what a page read as ASCII can be. The list does not own its
// strings: copying a row copies only the reference to them.
struct TEncodingLabels {
    const char *Encoding; // the name browsers report, which Qt's converters also know
    // Must be written in lower case without surrounding blanks, since the lookup lower-cases and
    // trims only the label it is given; a "Latin1" here would never match.
    std::initializer_list<const char *> Labels;
};

// The size has to follow the number of rows: one row too many does not compile, while one too few
// leaves an entry with a null Encoding and no labels.
const std::array<TEncodingLabels, 40> kEncodingLabels = {{
    {"UTF-8", {"unicode-1-1-utf-8", "unicode11utf8", "unicode20utf8", "utf-8", "utf8", "x-unicode20utf8"}},
    {"IBM866", {"866", "cp866", "csibm866", "ibm866"}},
    {"ISO-8859-2", {"csisolatin2", "iso-8859-2", "iso-ir-101", "iso8859-2", "iso88592", "iso_8859-2", "iso_8859-2:1987", "l2",
                    "latin2"}},
    {"ISO-8859-3", {"csisolatin3", "iso-8859-3", "iso-ir-109", "iso8859-3", "iso88593", "iso_8859-3", "iso_8859-3:1988", "l3",
                    "latin3"}},
    {"ISO-8859-4", {"csisolatin4", "iso-8859-4", "iso-ir-110", "iso8859-4", "iso88594", "iso_8859-4", "iso_8859-4:1988", "l4",
                    "latin4"}},
    {"ISO-8859-5", {"csisolatincyrillic", "cyrillic", "iso-8859-5", "iso-ir-144", "iso8859-5", "iso88595", "iso_8859-5",
                    "iso_8859-5:1988"}},
    {"ISO-8859-6", {"arabic", "asmo-708", "csiso88596e", "csiso88596i", "csisolatinarabic", "ecma-114", "iso-8859-6",
                    "iso-8859-6-e", "iso-8859-6-i", "iso-ir-127", "iso8859-6", "iso88596", "iso_8859-6", "iso_8859-6:1987"}},
    {"ISO-8859-7", {"csisolatingreek", "ecma-118", "elot_928", "greek", "greek8", "iso-8859-7", "iso-ir-126", "iso8859-7",
                    "iso88597", "iso_8859-7", "iso_8859-7:1987", "sun_eu_greek"}},
    {"ISO-8859-8", {"csiso88598e", "csisolatinhebrew", "hebrew", "iso-8859-8", "iso-8859-8-e", "iso-ir-138", "iso8859-8",
                    "iso88598", "iso_8859-8", "iso_8859-8:1988", "visual"}},
    {"ISO-8859-8-I", {"csiso88598i", "iso-8859-8-i", "logical"}},
    {"ISO-8859-10", {"csisolatin6", "iso-8859-10", "iso-ir-157", "iso8859-10", "iso885910", "l6", "latin6"}},
    {"ISO-8859-13", {"iso-8859-13", "iso8859-13", "iso885913"}},
    {"ISO-8859-14", {"iso-8859-14", "iso8859-14", "iso885914"}},
    {"ISO-8859-15", {"csisolatin9", "iso-8859-15", "iso8859-15", "iso885915", "iso_8859-15", "l9"}},
    {"ISO-8859-16", {"iso-8859-16"}},
    {"KOI8-R", {"cskoi8r", "koi", "koi8", "koi8-r", "koi8_r"}},
    {"KOI8-U", {"koi8-ru", "koi8-u"}},
    {"macintosh", {"csmacintosh", "mac", "macintosh", "x-mac-roman"}},
    {"windows-874", {"dos-874", "iso-8859-11", "iso8859-11", "iso885911", "tis-620", "windows-874"}},
    {"windows-1250", {"cp1250", "windows-1250", "x-cp1250"}},
    {"windows-1251", {"cp1251", "windows-1251", "x-cp1251"}},
    {"windows-1252", {"ansi_x3.4-1968", "ascii", "cp1252", "cp819", "csisolatin1", "ibm819", "iso-8859-1", "iso-ir-100",
                      "iso8859-1", "iso88591", "iso_8859-1", "iso_8859-1:1987", "l1", "latin1", "us-ascii", "windows-1252",
                      "x-cp1252"}},
    {"windows-1253", {"cp1253", "windows-1253", "x-cp1253"}},
    {"windows-1254", {"cp1254", "csisolatin5", "iso-8859-9", "iso-ir-148", "iso8859-9", "iso88599", "iso_8859-9",
                      "iso_8859-9:1989", "l5", "latin5", "windows-1254", "x-cp1254"}},
    {"windows-1255", {"cp1255", "windows-1255", "x-cp1255"}},
    {"windows-1256", {"cp1256", "windows-1256", "x-cp1256"}},
    {"windows-1257", {"cp1257", "windows-1257", "x-cp1257"}},
    {"windows-1258", {"cp1258", "windows-1258", "x-cp1258"}},
    {"x-mac-cyrillic", {"x-mac-cyrillic", "x-mac-ukrainian"}},
    {"GBK", {"chinese", "csgb2312", "csiso58gb231280", "gb2312", "gb_2312", "gb_2312-80", "gbk", "iso-ir-58", "x-gbk"}},
    {"gb18030", {"gb18030"}},
    {"Big5", {"big5", "big5-hkscs", "cn-big5", "csbig5", "x-x-big5"}},
    {"EUC-JP", {"cseucpkdfmtjapanese", "euc-jp", "x-euc-jp"}},
    {"ISO-2022-JP", {"csiso2022jp", "iso-2022-jp"}},
    {"Shift_JIS", {"csshiftjis", "ms932", "ms_kanji", "shift-jis", "shift_jis", "sjis", "windows-31j", "x-sjis"}},
    {"EUC-KR", {"cseuckr", "csksc56011987", "euc-kr", "iso-ir-149", "korean", "ks_c_5601-1987", "ks_c_5601-1989", "ksc5601",
                "ksc_5601", "windows-949"}},
    {"replacement", {"csiso2022kr", "hz-gb-2312", "iso-2022-cn", "iso-2022-cn-ext", "iso-2022-kr", "replacement"}},
    {"UTF-16BE", {"unicodefffe", "utf-16be"}},
    {"UTF-16LE", {"csunicode", "iso-10646-ucs-2", "ucs-2", "unicode", "unicodefeff", "utf-16", "utf-16le"}},
    {"x-user-defined", {"x-user-defined"}},
}};

} // namespace

// Used both for trimming labels and by the META scan for finding where tag names, attribute names
// and unquoted values end, so a change here moves both. A vertical tab or a no-break space does
// not count.
bool IsHTMLSpaceByte(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

// Only the outer blanks go: "\tUTF8\n" becomes "utf8" and gives "UTF-8", while "utf 8" keeps its
// inner blank and matches nothing. The answer may be an encoding Qt cannot decode; EncodingOfMeta
// needs that to recognise "x-user-defined" and turn it into windows-1252.
QByteArray EncodingOfLabel(QByteArrayView label)
{
    // Emptiness is tested first because front() must not be called on an empty view; a label of
    // blanks alone ends up empty and matches no row. Only the view shrinks, the caller's bytes
    // stay as they are.
    while (!label.isEmpty() && IsHTMLSpaceByte(label.front()))
        label = label.sliced(1);
    while (!label.isEmpty() && IsHTMLSpaceByte(label.back()))
        label.chop(1);
    const QByteArray lower = label.toByteArray().toLower();
    // The whole label must match, not a prefix, and the first row that holds it wins, so a label
    // entered in two rows would be answered by the upper one.
    for (const TEncodingLabels &entry : kEncodingLabels)
        if (std::any_of(entry.Labels.begin(), entry.Labels.end(), [&](const char *known) { return lower == known; }))
            return entry.Encoding;
    return {};
}

// Asks Qt itself by trying to build a decoder under the encoding's name, so the answer follows the
// converters of the Qt in use rather than a list kept here.
QByteArray DecodableEncodingOfLabel(QByteArrayView label)
{
    QByteArray encoding = EncodingOfLabel(label);
    // Qt's converters lack a few rare ones ("replacement", "x-user-defined", ISO-8859-16).
    if (!encoding.isEmpty() && !QStringDecoder(encoding.constData()).isValid())
        encoding.clear();
    return encoding;
}

QByteArray EncodingNamedInPage(QByteArrayView label)
{
    const QByteArray encoding = DecodableEncodingOfLabel(label);
    // The prefix covers both "UTF-16LE" and "UTF-16BE": "unicode" names UTF-16LE in the table and
    // comes out as "UTF-8". An empty answer passes through unchanged, which lets the META scan go
    // on to a later META.
    return encoding.startsWith("UTF-16") ? QByteArrayLiteral("UTF-8") : encoding;
}
