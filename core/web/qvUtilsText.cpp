/*
 * Text helpers for keyword counts, escapes, dates, display strings, edited lists and stored
 * values, written as free functions that keep no state between calls. Keyword counts share one
 * path: text and keyword are normalised, the keyword is split into words, and overlapping finds
 * are added up; a TNormalizedText holds the normalised text so that many keywords can be counted
 * against it. For edited lists, FilledLineIndexes pairs the lines now in a field with those it was
 * filled with, and EditedOrStoredLines uses the pairs to bring back stored lines. EncryptString
 * and DecryptString both go through RunCipher with the key from CipherKey, so a change to either
 * function or to the key affects values already stored.
 */
#include "web/qvUtilsText.h"

#include "html/HTMLEntities.h"
#include "html/HTMLPageHead.h"
#include "html/HTMLParser.h"
#include "web/ThisAndThatText.h"
#include "web/ThisAndThatURL.h"
#include "model/qvClassesKeywords.h"
#include "data/qvClientDataSet.h"
#include "app/qvOptions.h"
#include "data/qvSharedTexts.h"
#include "web/qvWebSettings.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// The delimiter table covers codes 0 to 255 only; beyond them nothing but Unicode white space ends
// a word. The codes listed are the ones QChar::isSpace accepts below 256, so both branches agree
// on white space.
bool IsWordBreak(QChar c, const TCharSet &delimiters)
{
    const char16_t u = c.unicode();
    if (u < 256)
        return delimiters[u] || (u >= 9 && u <= 13) || u == 32 || u == 133 || u == 160;
    return c.isSpace();
}

// Occurrences of needle in haystack, overlapping (each search starts one after the last find).
int CountOverlapping(const QString &haystack, const QString &needle)
{
    // An empty needle is found at every position, which would count the haystack's length plus
    // one.
    if (needle.isEmpty())
        return 0;
    int count = 0;
    // Stepping by one and not by the needle's length is what lets finds overlap: "aa" is found 3
    // times in "aaaa".
    for (qsizetype at = haystack.indexOf(needle); at >= 0; at = haystack.indexOf(needle, at + 1))
        ++count;
    return count;
}

// The pattern's decimals: "0.##" gives at least 0 and at most 2; a "," in the integer part
// asks for group separators.
QString FormatWithPattern(const QString &pattern, double value)
{
    const qsizetype point = pattern.indexOf(u'.');
    const QString decimals = point < 0 ? QString() : pattern.mid(point + 1);
    const int minDecimals = int(decimals.count(u'0'));
    const int maxDecimals = minDecimals + int(decimals.count(u'#'));
    const double scale = std::pow(10.0, maxDecimals);
    const double rounded = std::nearbyint(value * scale) / scale; // halves to even
    QLocale locale;
    // QLocale groups digits by default, so a pattern without a comma has to switch that off.
    if (!pattern.left(point < 0 ? pattern.size() : point).contains(u','))
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QString text = locale.toString(rounded, 'f', maxDecimals);
    if (maxDecimals > minDecimals) {
        const QString separator = locale.decimalPoint();
        qsizetype keep = text.size();
        // The number is first written with the most decimals, then loses its optional zeros. The
        // bound keeps the required decimals and the integer part: with "0.##", 100 becomes
        // "100.00", loses just two zeros and never shrinks to "1".
        for (int i = 0; i < maxDecimals - minDecimals && text[keep - 1] == u'0'; ++i)
            --keep;
        text.truncate(keep);
        // When every decimal went, the bare separator goes too: 2 passes through "2.00" and "2."
        // to "2".
        if (text.endsWith(separator))
            text.chop(separator.size());
    }
    return text;
}

// Reads length characters from a position counted from 1; the year is read here too, with length
// 4. A missing or unreadable number gives 0, which makes a year, month or day invalid but is a
// valid hour, minute or second, so a date without a time means midnight.
int TwoDigits(const QString &text, int position, int length)
{
    bool ok = false;
    const int n = text.mid(position - 1, length).toInt(&ok);
    return ok ? n : 0;
}

// Lets the unique_ptr in RunCipher free the context on each of its returns.
struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX *c) const { EVP_CIPHER_CTX_free(c); }
};

// AES-128-ECB with standard block padding over Bytes; empty on failure.
QByteArray RunCipher(const QByteArray &bytes, bool encrypt)
{
    std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter> context(EVP_CIPHER_CTX_new());
    // AES-128 reads exactly 16 bytes from this pointer and is given no length, so CipherKey must
    // keep returning that many.
    const QByteArray key = CipherKey();
    if (!context
        || EVP_CipherInit_ex(context.get(), EVP_aes_128_ecb(), nullptr,
                             reinterpret_cast<const unsigned char *>(key.constData()), nullptr, encrypt ? 1 : 0) != 1)
        return QByteArray();
    // Padding makes the output up to one 16-byte block longer than the input, and OpenSSL writes
    // without knowing the buffer's size. The real length is set by the truncate at the end.
    QByteArray out(bytes.size() + 32, Qt::Uninitialized);
    int written = 0, last = 0;
    auto *target = reinterpret_cast<unsigned char *>(out.data());
    // The final call writes behind what the update wrote, hence the offset. When decrypting, it
    // also checks the padding, so damaged data or another key mostly ends here with an empty
    // result.
    if (EVP_CipherUpdate(context.get(), target, &written, reinterpret_cast<const unsigned char *>(bytes.constData()),
                         int(bytes.size())) != 1
        || EVP_CipherFinal_ex(context.get(), target + written, &last) != 1)
        return QByteArray();
    out.truncate(written + last);
    return out;
}

} // namespace

int CountWords(const QString &Text)
{
    return CountWords(Text, g_WordDelimiters);
}

int CountWords(const QString &Text, const std::bitset<256> &Delimiters)
{
    // The first 256 codes from a table: page bodies run to tens of thousands of characters.
    std::array<bool, 256> breaks{};
    for (char16_t u = 0; u < 256; ++u)
        breaks[u] = IsWordBreak(QChar(u), Delimiters);
    int words = 0;
    qsizetype run = 0;
    for (const QChar c : Text) {
        const char16_t u = c.unicode();
        if (!(u < 256 ? breaks[u] : c.isSpace())) {
            ++run;
            continue;
        }
        words += run >= 2 ? 1 : 0;
        run = 0;
    }
    // The text's last word has no break after it and is counted here.
    return words + (run >= 2 ? 1 : 0);
}

// Adds up the finds of each keyword word separately, so the words need not stand together in the
// text; CountKeywordPhrase is the one that asks for that. CountOverlapping checks no word borders
// of its own.
int CountKeywordWords(const QString &Text, const QString &Keyword)
{
    const QString text = NormalizeKeyword(Text);
    QStringList words;
    SplitKeywords(NormalizeKeyword(Keyword), words);
    int count = 0;
    for (const QString &word : words)
        count += CountOverlapping(text, word);
    return count;
}

// Takes text that is already normalised and keeps it in one of two forms: one byte per character
// when every code is at most 255, else the whole text as UTF-16. The check must come first, as
// toLatin1 would replace wider characters and lose them.
TNormalizedText::TNormalizedText(const QString &normalized)
{
    for (const QChar c : normalized)
        if (c.unicode() > 255) {
            FWide = normalized;
            return;
        }
    FLatin1 = normalized.toLatin1();
}

// The constructor does not normalise, so a raw text has to come in through here.
TNormalizedText TNormalizedText::Of(const QString &text, const std::bitset<256> &delimiters)
{
    return TNormalizedText(NormalizeKeyword(text, delimiters));
}

// Codes 0 to 255 map one to one to Latin-1, so the text comes back exactly as it was given.
QString TNormalizedText::Text() const
{
    return IsLatin1() ? QString::fromLatin1(FLatin1) : FWide;
}

int TNormalizedText::CountOverlapping(const QString &word) const
{
    // The leading colons are needed: inside the class, the member of the same name hides the free
    // function.
    if (!IsLatin1())
        return ::CountOverlapping(FWide, word);
    if (word.isEmpty())
        return 0;
    for (const QChar c : word)
        if (c.unicode() > 255)
            return 0; // a text of codes up to 255 holds no other
    // Lossless only because wider characters were ruled out above; otherwise their substitute
    // could match a real question mark.
    const QByteArray needle = word.toLatin1();
    int count = 0;
    for (qsizetype at = FLatin1.indexOf(needle); at >= 0; at = FLatin1.indexOf(needle, at + 1))
        ++count;
    return count;
}

// Gives the sum the QString overload does, but the text was normalised once beforehand, which pays
// when many keywords are counted in one page.
int CountKeywordWords(const TNormalizedText &Text, const QString &Keyword)
{
    QStringList words;
    SplitKeywords(NormalizeKeyword(Keyword), words);
    int count = 0;
    for (const QString &word : words)
        count += Text.CountOverlapping(word);
    return count;
}

int CountKeywordPhrase(const QString &Text, const QString &Keyword)
{
    return CountOverlapping(NormalizeKeyword(Text), NormalizeKeyword(Keyword));
}

// The score starts at 100 and loses an equal share for each keyword word the text lacks, however
// often the others occur: with one of three words missing, 100 - 33.33 rounds to 67. Count
// receives the finds of all the words together. A keyword without words gives 0 for both.
int KeywordCoverage(const QString &Keyword, const QString &Text, int &Count)
{
    Count = 0;
    QStringList words;
    SplitKeywords(NormalizeKeyword(Keyword), words);
    // A repeated word must weigh once, both in the score's shares and in Count.
    words.removeDuplicates();
    if (words.isEmpty())
        return 0;
    const QString text = NormalizeKeyword(Text);
    double score = 100.0;
    for (const QString &word : words) {
        const int found = CountOverlapping(text, word);
        if (found > 0)
            Count += found;
        else
            score -= 100.0 / double(words.size());
    }
    return int(std::nearbyint(score));
}

// Escapes control characters and the listed ones; others, such as blanks, slashes and letters
// beyond ASCII, pass unchanged. Percent and plus have to stay in the list, as PercentDecode gives
// both a meaning: "a+b" becomes "a%2Bb" and so survives the way back.
QString PercentEncodeReserved(const QString &Text)
{
    static const QString kReserved = QStringLiteral("\"%&'+.:<>?[\\]");
    QString out;
    out.reserve(Text.size());
    for (const QChar c : Text) {
        if (c.unicode() < 32 || kReserved.contains(c))
            out += u'%' + QStringLiteral("%1").arg(c.unicode(), 2, 16, QChar(u'0')).toUpper();
        else
            out += c;
    }
    return out;
}

// Each escape becomes one character with that code, not a byte of UTF-8: "%C3%A9" gives two
// characters, U+00C3 and U+00A9. A malformed escape throws std::invalid_argument, so callers must
// be ready for that.
QString PercentDecode(const QString &Text)
{
    QString out;
    out.reserve(Text.size());
    for (qsizetype i = 0; i < Text.size(); ++i) {
        if (Text[i] == u'+') {
            out += u' ';
        } else if (Text[i] == u'%') {
            // A digit past the text's end counts as invalid, so a text ending in "%4" throws too.
            const int high = i + 1 < Text.size() ? HexDigitValue(Text[i + 1].unicode()) : -1;
            const int low = i + 2 < Text.size() ? HexDigitValue(Text[i + 2].unicode()) : -1;
            if (high < 0 || low < 0)
                throw std::invalid_argument("'" + Text.mid(i, 3).toStdString() + "' is not a valid escape");
            out += QChar(char16_t(high * 16 + low));
            // Skips the two digits; the loop's own step skips the percent sign.
            i += 2;
        } else {
            out += Text[i];
        }
    }
    return out;
}

QString FormatW3CDateTime(double DateTime)
{
    const QDateTime local = qv::DayNumberToDateTime(DateTime);
    const int offset = local.offsetFromUtc() / 60; // the zone's offset at that date, not today's
    // The sign comes from the whole offset, since -30 / 60 is 0 and would lose it. An offset of
    // -210 minutes is written "-03:30".
    const QString zone = QStringLiteral("%1%2:%3")
                             .arg(QChar(offset < 0 ? u'-' : u'+'))
                             .arg(std::abs(offset) / 60, 2, 10, QChar(u'0'))
                             .arg(std::abs(offset) % 60, 2, 10, QChar(u'0'));
    return local.toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")) + zone;
}

QString FormatW3CDate(double DateTime)
{
    return qv::DayNumberToDateTime(DateTime).toString(QStringLiteral("yyyy-MM-dd"));
}

// Gives a day number in local time, or 0 for text that is no valid date. Shorter forms are
// accepted down to the year alone, and fractions of a second are dropped.
double ParseW3CDateTime(const QString &Text)
{
    static const QRegularExpression w3c(QStringLiteral(
        R"(^(\d{4})(?:-(\d{2})(?:-(\d{2})(?:T(\d{2}):(\d{2})(?::(\d{2})(?:\.\d+)?)?(Z|[+-]\d{2}:\d{2})?)?)?)?$)"));
    const QRegularExpressionMatch m = w3c.match(Text.trimmed());
    if (!m.hasMatch()) {
        // Other layouts are read by position, whatever the separators: year at 1, month at 6, day
        // at 9, then hour, minute and second at 12, 15 and 18.
        const QDate date(TwoDigits(Text, 1, 4), TwoDigits(Text, 6, 2), TwoDigits(Text, 9, 2));
        const QTime time(TwoDigits(Text, 12, 2), TwoDigits(Text, 15, 2), TwoDigits(Text, 18, 2));
        if (!date.isValid() || !time.isValid())
            return 0;
        return qv::DateTimeToDayNumber(QDateTime(date, time));
    }
    // Parts left out take the lowest valid value: 1 for month and day, 0 for the time.
    const auto part = [&](int n, int absent) { return m.captured(n).isEmpty() ? absent : m.captured(n).toInt(); };
    const QDate date(part(1, 0), part(2, 1), part(3, 1));
    const QTime time(part(4, 0), part(5, 0), part(6, 0));
    if (!date.isValid() || !time.isValid())
        return 0;
    const QString zone = m.captured(7);
    // A time without a zone is taken as local.
    if (zone.isEmpty())
        return qv::DateTimeToDayNumber(QDateTime(date, time));
    int offset = 0;
    if (zone != u"Z") {
        const int hours = zone.mid(1, 2).toInt(), minutes = zone.mid(4, 2).toInt();
        if (hours > 23 || minutes > 59)
            return 0;
        // Seconds east of UTC: "+05:30" gives (5 * 60 + 30) * 60 = 19800, and a minus sign negates
        // the whole sum, minutes included.
        offset = (hours * 60 + minutes) * 60 * (zone.startsWith(u'-') ? -1 : 1);
    }
    return qv::DateTimeToDayNumber(QDateTime(date, time, Qt::OffsetFromUTC, offset).toLocalTime());
}

QString ShortenURL(const QString &URL)
{
    constexpr qsizetype kMaxLength = 80;
    if (URL.size() <= kMaxLength)
        return URL;
    // An address with a query is simply cut: 77 characters and three dots make 80.
    if (URL.contains(u'?') || URL.contains(u'&'))
        return URL.left(kMaxLength - 3) + QStringLiteral("...");
    TURLParts parts;
    if (!CrackURL(URL, parts))
        return URL;
    QString path = parts.Path;
    if (path.size() > 21) {
        // Keep the last segment, or the last 17 characters when it is longer.
        qsizetype cut = path.size() - 2;
        // The search starts before the last character, so a closing slash does not count as the
        // start of the last segment: "/docs/manual/chapter/intro/" becomes "/.../intro/". With a
        // long segment it stops at 17 characters, which with the four put in front makes 21. The
        // host is never shortened, so the result can still exceed 80.
        while (cut > path.size() - 17 && path[cut] != u'/' && path[cut] != u'\\')
            --cut;
        const QString lead = parts.SchemeNo == TURLScheme::File ? QStringLiteral("\\") : QStringLiteral("/");
        path = lead + QStringLiteral("...") + path.mid(cut);
    }
    const QString port = parts.HasPort && parts.Port != DefaultPort(parts.SchemeNo) ? u':' + QString::number(parts.Port)
                                                                                      : QString();
    return parts.Scheme + QStringLiteral("://") + parts.Host + port + path;
}

QString CutForDisplay(const QString &Text, qsizetype MaxChars)
{
    if (Text.size() <= MaxChars)
        return Text;
    // With MaxChars at 0 or below, a text that is too long still gives the ellipsis alone.
    qsizetype kept = qMax<qsizetype>(MaxChars - 1, 0); // room for the ellipsis
    // A high surrogate in last place has had its other half cut off, so it goes as well.
    if (kept > 0 && Text.at(kept - 1).isHighSurrogate())
        --kept;
    return Text.left(kept) + QChar(0x2026);
}

// Neither the vertical tab nor the no-break space is in the set, so both survive in titles and
// keywords.
bool IsASCIIWhiteSpace(QChar C)
{
    return C == u' ' || C == u'\t' || C == u'\n' || C == u'\f' || C == u'\r';
}

namespace {

// Text with each run of the characters isBlank takes one blank, none at either end.
QString CollapsedBlanks(QStringView Text, bool (*isBlank)(QChar))
{
    QString shown;
    shown.reserve(Text.size());
    bool blankPending = false;
    for (const QChar c : Text) {
        if (isBlank(c)) {
            // A blank is only noted here and written once a further visible character arrives, so
            // blanks at the end never appear; those at the start are dropped because shown is
            // still empty.
            blankPending = !shown.isEmpty();
            continue;
        }
        if (blankPending)
            shown += u' ';
        blankPending = false;
        shown += c;
    }
    return shown;
}

// The white space a browser's layout collapses (CSS "white-space: normal"); a form feed is none.
bool IsCollapsibleWhiteSpace(QChar C)
{
    return C == u' ' || C == u'\t' || C == u'\n' || C == u'\r';
}

} // namespace

// Differs from ShownElementText in the form feed alone: it parts words in a title but stays as a
// character in an element's text.
QString ShownPageTitle(QStringView Title)
{
    return CollapsedBlanks(Title, IsASCIIWhiteSpace);
}

QString ShownElementText(QStringView Text)
{
    return CollapsedBlanks(Text, IsCollapsibleWhiteSpace);
}

QString ShownTitleOfPage(const TTagNode *Tree)
{
    const TTagNode *title = FindPageTitle(Tree);
    // Blanks are collapsed last, so that those which reading the markup yields are covered too.
    // Without a title the result is empty.
    return title ? ShownPageTitle(ReadHTMLText(title->Render(), false)) : QString();
}

QString TrimmedASCIIWhiteSpace(QStringView Text)
{
    qsizetype begin = 0, end = Text.size();
    while (begin < end && IsASCIIWhiteSpace(Text[begin]))
        ++begin;
    while (end > begin && IsASCIIWhiteSpace(Text[end - 1]))
        --end;
    return Text.mid(begin, end - begin).toString();
}

QStringList KeywordsFromMetaContent(const QString &Content)
{
    // A line break parts keywords as a comma does: a list holds one keyword a line.
    QStringList keywords;
    // Entries left empty by trimming are dropped, so "a, ,b" gives two keywords; order and
    // duplicates are kept.
    for (const QString &entry : QString(Content).replace(u',', u'\n').split(u'\n'))
        if (QString keyword = TrimmedASCIIWhiteSpace(entry); !keyword.isEmpty())
            keywords << keyword;
    return keywords;
}

// What a field shows can differ from what is stored. If the user left the field as it was filled,
// the stored form is returned, so saving does not overwrite it with the shown one.
QString EditedOrStored(const QString &Now, const QString &Filled, const QString &Stored)
{
    return Now == Filled ? Stored : Now;
}

// For each line of Now, gives the index of its partner in Filled, or -1 for a new or changed line.
// Partners never cross and none is used twice: Now {a, x, c} against Filled {a, b, c} gives {0,
// -1, 2}.
QList<qsizetype> FilledLineIndexes(const QStringList &Now, const QStringList &Filled)
{
    // Lines the same at both ends are matched one to one; between them, the longest common
    // subsequence, so that an edit of one line leaves every other line matched to its own.
    const qsizetype n = Now.size(), m = Filled.size();
    QList<qsizetype> indexes(n, -1);
    qsizetype head = 0;
    while (head < n && head < m && Now[head] == Filled[head]) {
        indexes[head] = head;
        ++head;
    }
    qsizetype tail = 0;
    // Both bounds leave out the head, or a line could be matched from both ends: with Now {a} and
    // Filled {a, a}, the head already takes the only line.
    while (tail < n - head && tail < m - head && Now[n - 1 - tail] == Filled[m - 1 - tail]) {
        indexes[n - 1 - tail] = m - 1 - tail;
        ++tail;
    }
    const qsizetype rows = n - head - tail, cols = m - head - tail;
    if (rows == 0 || cols == 0)
        return indexes;
    // A table of rows x cols numbers for a pasted list of tens of thousands of lines would take
    // gigabytes: there each line is matched to the next filled line of its text instead.
    constexpr qsizetype kMostTableCells = 4'000'000;
    // Dividing avoids the product rows * cols, which could overflow; cols is not 0 here.
    if (rows > kMostTableCells / cols) {
        QHash<QString, QList<qsizetype>> filledAt;
        for (qsizetype j = head; j < m - tail; ++j)
            filledAt[Filled[j]] << j;
        qsizetype last = head - 1;
        for (qsizetype i = head; i < n - tail; ++i) {
            const auto found = filledAt.constFind(Now[i]);
            if (found == filledAt.cend())
                continue;
            // The index lists were filled in ascending order, as this binary search needs. Taking
            // the first index after the last match keeps partners in order and unique.
            const auto next = std::upper_bound(found->cbegin(), found->cend(), last);
            if (next != found->cend())
                indexes[i] = last = *next;
        }
        return indexes;
    }
    // common[i][j]: the longest common subsequence of Now[head+i..] and Filled[head+j..].
    std::vector<int> common(size_t((rows + 1) * (cols + 1)), 0);
    const auto at = [cols, &common](qsizetype i, qsizetype j) -> int & { return common[size_t(i * (cols + 1) + j)]; };
    // Filled from the end, as each cell needs those below and to the right; the extra row and
    // column of zeros stand for a side that has run out.
    for (qsizetype i = rows - 1; i >= 0; --i)
        for (qsizetype j = cols - 1; j >= 0; --j)
            at(i, j) = Now[head + i] == Filled[head + j] ? at(i + 1, j + 1) + 1 : qMax(at(i + 1, j), at(i, j + 1));
    // Walks the table from the start: equal lines are paired, otherwise the line whose loss keeps
    // the longer subsequence is skipped. On a tie the line of Now goes, so Now {b, a} against
    // Filled {a, b} gives {-1, 0}.
    for (qsizetype i = 0, j = 0; i < rows && j < cols;) {
        if (Now[head + i] == Filled[head + j]) {
            indexes[head + i] = head + j;
            ++i;
            ++j;
        } else if (at(i + 1, j) >= at(i, j + 1)) {
            ++i;
        } else {
            ++j;
        }
    }
    return indexes;
}

// Applies the rule of EditedOrStored line by line. With Filled {A, B}, Stored {a, b} and Now {A,
// C, ""}, the result is {a, C}: the first line was untouched, the second is new and the empty last
// one is dropped.
QStringList EditedOrStoredLines(const QStringList &Now, const QStringList &Filled, const QStringList &Stored)
{
    if (Now == Filled)
        return Stored;
    // Line i of the filled field shows stored line i only while the field holds one line per
    // stored one.
    const bool oneLineEach = Filled.size() == Stored.size();
    const QList<qsizetype> filledIndex = FilledLineIndexes(Now, Filled);
    QStringList lines;
    lines.reserve(Now.size());
    qsizetype lastKept = -1; // after it, empty lines the user left at the end are no lines
    for (qsizetype i = 0; i < Now.size(); ++i) {
        const bool kept = oneLineEach && filledIndex[i] >= 0;
        lines << (kept ? Stored[filledIndex[i]] : Now[i]);
        // A stored line that is itself empty still counts as kept; empty lines before the last
        // kept one stay as well.
        if (kept || !Now[i].isEmpty())
            lastKept = i;
    }
    return lines.mid(0, lastKept + 1);
}

// Optimized and excluded items show "ok.png" whatever their value. For the rest, up to 49 is an
// error, 50 to 74 a warning and 75 or more fine.
QString StatusIconName(TOptimizationStatus OptimizationStatus, int Value)
{
    if (OptimizationStatus == osOptimized || OptimizationStatus == osExcluded)
        return QStringLiteral("ok.png");
    if (Value < 50)
        return QStringLiteral("error.png");
    return Value < 75 ? QStringLiteral("warning.png") : QStringLiteral("ok.png");
}

// A status code of 0 means there is none to show, so the text then stands without a number.
QString LinkStatusText(TThreadStatus Status, int StatusCode, const QString &StatusText)
{
    switch (Status) {
    case tsCompleted:
        return StatusCode == 0 ? StatusText : QStringLiteral("%1 %2").arg(StatusCode).arg(StatusText);
    case tsFailed:
        return StatusCode == 0 ? QStringLiteral("%1: %2").arg(strsFailed, StatusText)
                               : QStringLiteral("%1: %2 %3").arg(strsFailed).arg(StatusCode).arg(StatusText);
    case tsSkipNOINDEX:
        return (StatusCode == 0 ? StatusText : QStringLiteral("%1 %2").arg(StatusCode).arg(StatusText))
               + QStringLiteral(" (NOINDEX)");
    case tsPending:
        return strsPending;
    case tsActive:
        return strsActive;
    case tsAborted:
        return strsAborted;
    case tsSkipExternal:
        return strsSkipExternal;
    }
    // Reached only by a value that is none of the cases above.
    return QString();
}

QString FormatFileSize(const QString &Pattern, int64_t Size)
{
    static const char *const kUnits[] = {" B", " KB", " MB", " GB", " TB"};
    const QString pattern = Pattern.isEmpty() ? QStringLiteral("0.##") : Pattern;
    double value = double(Size);
    int unit = 0;
    // The unit is chosen before rounding: 1536 gives 1.5 KB, while 1048575 stays below 1024 KB and
    // is then rounded up to "1024 KB". Terabytes are the last unit, so larger sizes just get
    // larger numbers; fabs lets negative sizes scale too.
    while (unit < 4 && std::fabs(value) >= 1024.0) {
        value /= 1024.0;
        ++unit;
    }
    return FormatWithPattern(pattern, value) + QLatin1StringView(kUnits[unit]);
}

QString ScreenshotFileName(const QString &URL)
{
    QString name = ExtractHost(URL);
    // An address that is no URL comes back whole: it must not reach other folders.
    for (const QChar c : {u'.', u'/', u'\\', u':'})
        name.replace(c, u'_');
    return name + QStringLiteral(".jpg");
}

namespace {

// Wraps the fragment in one root element, lets read take the text from the tree and trims it.
// Entities are decoded after parsing, so an escaped angle bracket is not taken for a tag.
template <typename Read>
QString ReadFragment(const QString &html, Read read)
{
    THTMLParser parser;
    parser.Parse(QStringLiteral("<html>") + html + QStringLiteral("</html>"));
    const TTagNode *tree = parser.GetTree();
    return tree ? DecodeEntities(read(tree), false).trimmed() : QString();
}

} // namespace

QString HTMLToText(const QString &HTML)
{
    return ReadFragment(HTML, [](const TTagNode *tree) { return tree->InnerText(); });
}

QString HTMLToPCData(const QString &HTML)
{
    return ReadFragment(HTML, [](const TTagNode *tree) { return tree->GetPCData(); });
}

// The tolerance is absolute, a millionth whatever the size of the numbers.
int CompareFloats(double A, double B)
{
    if (std::fabs(A - B) < 0.000001)
        return 0;
    return A < B ? -1 : 1;
}

// Compares instead of subtracting, as a difference of two 64-bit values can overflow.
int CompareInt64(int64_t A, int64_t B)
{
    return A == B ? 0 : (A < B ? -1 : 1);
}

// Judges by the first 512 bytes: a zero byte means binary at once, otherwise up to a third may lie
// outside the plain text codes, which is 170 of 512. Bytes from 128 up count as outside. An empty
// file is text, and one that can't be opened throws.
bool IsTextFile(const QString &FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("%1: %2").arg(FileName, file.errorString()).toStdString());
    const QByteArray head = file.read(512);
    if (head.contains('\0'))
        return false;
    qsizetype binary = 0;
    for (const char ch : head) {
        const auto b = uchar(ch);
        if (!(b == 9 || b == 10 || b == 13 || b == 27 || (b >= 32 && b <= 127)))
            ++binary;
    }
    return head.size() >= 3 * binary;
}

// A missing file gives -1, which tells it from an empty one with 0.
int64_t GetFileSizeByName(const QString &FileName)
{
    const QFileInfo info(FileName);
    return info.exists() ? info.size() : -1;
}

// Replaces each braced group by one of its alternatives, picked at random and trimmed, so calls
// with the same text can differ. Groups do not nest: the first closing brace ends one. An
// alternative may be empty, and an unclosed group is left as it is.
QString ExpandAlternatives(const QString &Text)
{
    if (!Text.contains(u'{') || !Text.contains(u'}') || !Text.contains(u'|'))
        return Text;
    QString text = Text;
    for (qsizetype open = text.indexOf(u'{'); open >= 0;) {
        const qsizetype close = text.indexOf(u'}', open + 1);
        if (close < 0)
            break;
        QStringList alternatives = text.mid(open + 1, close - open - 1).split(u'|');
        for (QString &alternative : alternatives)
            alternative = alternative.trimmed();
        // Split returns at least one entry even for empty braces, so the bound is never 0.
        const QString chosen = alternatives.at(QRandomGenerator::global()->bounded(int(alternatives.size())));
        text.replace(open, close - open + 1, chosen);
        // Goes on behind the inserted text, so braces inside a chosen alternative are not expanded
        // again.
        open = text.indexOf(u'{', open + chosen.size());
    }
    return text;
}

// Takes off one slash at most: "a//" becomes "a/".
QString ExcludeTrailingSlash(const QString &Text)
{
    return Text.endsWith(u'/') ? Text.left(Text.size() - 1) : Text;
}

// An empty text becomes a lone slash.
QString IncludeTrailingSlash(const QString &Text)
{
    return Text.endsWith(u'/') ? Text : Text + u'/';
}

QByteArray CipherKey()
{
    // A 16-byte digest of the pass phrase's single-byte text.
    return QCryptographicHash::hash(ToAnsiString(g_CipherPassPhrase), QCryptographicHash::Md5);
}

// Even an empty text encrypts to one block of padding, 24 characters in Base64, so an empty result
// means failure. Characters are first brought to the single-byte encoding that DecryptString
// converts back from.
QString EncryptString(const QString &Text)
{
    const QByteArray cipher = RunCipher(ToAnsiString(Text), true);
    return cipher.isEmpty() ? QString() : QString::fromLatin1(cipher.toBase64());
}

QString DecryptString(const QString &Text)
{
    if (Text.isEmpty())
        return QString();
    const auto decoded = QByteArray::fromBase64Encoding(Text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Padded cipher text is made of whole 16-byte blocks, so any other length is refused before
    // the cipher runs. Unreadable input gives an empty string, just as an encrypted empty text
    // does.
    if (!decoded || decoded.decoded.isEmpty() || decoded.decoded.size() % 16 != 0)
        return QString();
    return AnsiToString(RunCipher(decoded.decoded, false));
}

// The checksum runs over the text followed by the fixed suffix; another order would give another
// value.
uint32_t SiteValueRequestCheck(const QString &Text)
{
    return StrCRC32(Text + g_SiteValueCheckText);
}
