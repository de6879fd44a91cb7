// Word and keyword counts, percent coding, W3C dates, display forms, alternatives and the
// string cipher.

#include "QStringPrinter.h"
#include "TestEnvironment.h"
#include "TestFiles.h"

#include "data/qvClientDataSet.h"
#include "data/qvSharedTexts.h"
#include "app/qvOptions.h"
#include "model/qvClassesKeywords.h"
#include "web/qvUtilsText.h"
#include "web/qvWebSettings.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <stdexcept>
#include <tuple>

namespace {

double Day(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0)
{
    return qv::DateTimeToDayNumber(QDateTime(QDate(y, m, d), QTime(hh, mm, ss)));
}

} // namespace

TEST(UtilsText, CountWords)
{
    ResetProgramSettings();
    const std::vector<std::pair<QString, int>> cases = {
        {QStringLiteral("a big house"), 2},          // one-letter words do not count
        {QStringLiteral("Welcome to our site"), 4},  // the last word needs no delimiter
        {QStringLiteral(" ,.;- "), 0},
        {QStringLiteral("well-known fact"), 3},      // "-" is a delimiter by default
        {QStringLiteral("tab\tand\u00A0nbsp\u2003em"), 4},
        {QString(), 0},
    };
    for (const auto &[text, words] : cases)
        EXPECT_EQ(CountWords(text), words) << text.toStdString();
}

TEST(UtilsText, KeywordCountsAndCoverage)
{
    ResetProgramSettings();
    EXPECT_EQ(CountKeywordWords(QStringLiteral("Party art, ARTS!"), QStringLiteral("art")), 3);
    EXPECT_EQ(CountKeywordWords(QStringLiteral("Gr\u00F6\u00DFe und groesse"), QStringLiteral("Gr\u00F6\u00DFe")), 2);
    EXPECT_EQ(CountKeywordPhrase(QStringLiteral("aaa"), QStringLiteral("aa")), 2); // overlapping
    EXPECT_EQ(CountKeywordPhrase(QStringLiteral("New-York new york"), QStringLiteral("new york")), 2);
    EXPECT_EQ(CountKeywordPhrase(QStringLiteral("text"), QString()), 0);

    struct Row {
        const char *keyword;
        const char *text;
        int coverage;
        int count;
    };
    const std::vector<Row> rows = {
        {"red car", "a red car and a red bike", 100, 3},
        {"blue boat", "a red car", 0, 0},
        {"red green blue", "red and green", 67, 2},
        {"a1 b1 c1 d1 e1 f1 g1 h1", "a1 b1 c1 d1 e1", 62, 5}, // 62.5 rounds to even
        {"red red car", "red", 50, 1},                          // duplicates count once
        {"", "anything", 0, 0},
    };
    for (const Row &r : rows) {
        int count = -1;
        EXPECT_EQ(KeywordCoverage(QString::fromLatin1(r.keyword), QString::fromLatin1(r.text), count), r.coverage) << r.keyword;
        EXPECT_EQ(count, r.count) << r.keyword;
    }
}

// Catches body counts worked out ahead (on a page's worker) that differ from the rules' own:
// given delimiters not used, a normalised text kept in one byte a character that loses a
// character above 255, or a keyword word above 255 found in such a text.
TEST(UtilsText, CountsOfANormalisedTextAnswerAsTheTextsOwn)
{
    ResetProgramSettings();
    QStringList texts = {
        QStringLiteral("Gr\u00F6\u00DFe und groesse, GR\u00D6SSE; Stra\u00DFe/strasse x-ray"),
        QStringLiteral("\u0130stanbul \u03A9mega \u03C9mega \u00C4rger \u00E4rger caf\u00E9"),
        QStringLiteral("aaa aa a"),
        QString(),
    };
    const QStringList keywords = {
        QStringLiteral("Gr\u00F6\u00DFe"), QStringLiteral("strasse x"), QStringLiteral("\u03A9mega"),
        QStringLiteral("i\u0307stanbul"), QStringLiteral("\u00E4rger caf\u00C9"), QStringLiteral("aa"), QString(),
    };
    QString everyCode; // each code up to 255, a blank after every fifth
    for (char16_t c = 1; c < 256; ++c)
        everyCode += c % 5 ? QString(QChar(c)) : QString(QChar(c)) + u' ';
    texts << everyCode << QStringLiteral("CAF\u00C9 \u00C4RGER  \u00DF\u00DF  - x");
    TCharSet custom;
    custom.set(u'x');
    custom.set(u'/');
    custom.set(0xE9); // "é", also the lower case of "É"
    for (const TCharSet &delimiters : {DefaultWordDelimiters(), custom}) {
        g_WordDelimiters = delimiters;
        for (const QString &text : texts) {
            // Worked out with a copy of the delimiters, as a worker does.
            const TCharSet copy = delimiters;
            EXPECT_EQ(CountWords(text, copy), CountWords(text)) << text.toStdString();
            const TNormalizedText normalized = TNormalizedText::Of(text, copy);
            EXPECT_EQ(normalized.Text(), NormalizeKeyword(text)) << text.toStdString();
            EXPECT_EQ(NormalizeKeyword(text, copy), NormalizeKeyword(text));
            for (const QString &keyword : keywords)
                EXPECT_EQ(CountKeywordWords(normalized, keyword), CountKeywordWords(text, keyword))
                    << text.toStdString() << " / " << keyword.toStdString();
        }
    }
    g_WordDelimiters = DefaultWordDelimiters();
    EXPECT_FALSE(TNormalizedText(NormalizeKeyword(texts[1])).IsLatin1());
    EXPECT_TRUE(TNormalizedText(NormalizeKeyword(texts[0])).IsLatin1());
    EXPECT_EQ(CountKeywordWords(TNormalizedText(NormalizeKeyword(texts[0])), QStringLiteral("gr\u00F6\u00DFe")), 3);
}

TEST(UtilsText, PercentCoding)
{
    EXPECT_EQ(PercentEncodeReserved(QStringLiteral("a b/c?d=1&e.f\n\u00E4")), QStringLiteral("a b/c%3Fd=1%26e%2Ef%0A\u00E4"));
    EXPECT_EQ(PercentDecode(QStringLiteral("%41+b%3f")), QStringLiteral("A b?"));
    EXPECT_THROW(PercentDecode(QStringLiteral("100%")), std::invalid_argument);
    EXPECT_THROW(PercentDecode(QStringLiteral("%4")), std::invalid_argument);
    EXPECT_THROW(PercentDecode(QStringLiteral("% 1x")), std::invalid_argument);
}

namespace {

// The process's local zone for the life of the object.
class TLocalZone
{
public:
    explicit TLocalZone(const char *zone) : FOld(qgetenv("TZ")) { Set(zone); }
    ~TLocalZone() { FOld.isNull() ? (qunsetenv("TZ"), tzset()) : Set(FOld); }

private:
    static void Set(const QByteArray &zone)
    {
        qputenv("TZ", zone);
        tzset();
    }
    QByteArray FOld;
};

} // namespace

// Catches a date written with today's offset instead of its own (a July date shown in January
// an hour off), and a zone that the import drops ("+02:00" written back as "+00:00").
TEST(UtilsText, W3CDatesKeepTheirInstant)
{
    {
        const TLocalZone berlin("Europe/Berlin");
        const QDateTime modified = QDateTime(QDate(1995, 7, 15), QTime(12, 45, 26), Qt::UTC).toLocalTime();
        EXPECT_EQ(FormatW3CDateTime(qv::DateTimeToDayNumber(modified)), "1995-07-15T14:45:26+02:00");
        EXPECT_EQ(FormatW3CDateTime(Day(2024, 1, 15, 8, 30, 5)), "2024-01-15T08:30:05+01:00");
        EXPECT_EQ(FormatW3CDateTime(ParseW3CDateTime(QStringLiteral("2024-05-10T17:33:30+02:00"))), "2024-05-10T17:33:30+02:00");
        EXPECT_DOUBLE_EQ(ParseW3CDateTime(QStringLiteral("2024-01-15T08:30:05+02:00")), Day(2024, 1, 15, 7, 30, 5));
    }
    const TLocalZone utc("UTC");
    const std::pair<const char *, const char *> cases[] = {
        {"2024-05-10T17:33:30+02:00", "2024-05-10T15:33:30+00:00"},
        {"2024-05-10T17:33:30.25Z", "2024-05-10T17:33:30+00:00"},
        {"2024-05-10T17:33-05:30", "2024-05-10T23:03:00+00:00"},
        {"2024-05-10", "2024-05-10T00:00:00+00:00"},
        {"2024-05", "2024-05-01T00:00:00+00:00"},
        {"2024", "2024-01-01T00:00:00+00:00"},
    };
    for (const auto &[text, written] : cases)
        EXPECT_EQ(FormatW3CDateTime(ParseW3CDateTime(QString::fromLatin1(text))), written) << text;
}

TEST(UtilsText, W3CDates)
{
    EXPECT_EQ(FormatW3CDate(Day(2024, 3, 9, 14, 5)), QStringLiteral("2024-03-09"));
    const QString full = FormatW3CDateTime(Day(2024, 1, 15, 8, 30, 5));
    EXPECT_TRUE(full.startsWith(QStringLiteral("2024-01-15T08:30:05"))) << full.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("[+-]\\d\\d:\\d\\d$")).match(full).hasMatch()) << full.toStdString();
    EXPECT_DOUBLE_EQ(ParseW3CDateTime(QStringLiteral("2024-01-15")), Day(2024, 1, 15));
    EXPECT_TRUE(FormatW3CDateTime(Day(2024, 7, 1, 12)).startsWith(QStringLiteral("2024-07-01T12:00:00")));
    EXPECT_DOUBLE_EQ(ParseW3CDateTime(QStringLiteral("2024-07-01T12:00:00")) - ParseW3CDateTime(QStringLiteral("2024-07-01")), 0.5);
    EXPECT_EQ(ParseW3CDateTime(QStringLiteral("2023-02-30")), 0);
    EXPECT_EQ(ParseW3CDateTime(QStringLiteral("2023-02-10T25:00:00")), 0);
}

TEST(UtilsText, DisplayForms)
{
    const std::vector<std::pair<int64_t, const char *>> sizes = {
        {1023, "1023 B"}, {1024, "1 KB"}, {1536, "1.5 KB"}, {1024 * 1024 + 10, "1 MB"},
        {int64_t(5) << 40, "5 TB"}, {int64_t(3) << 50, "3072 TB"}};
    for (const auto &[size, text] : sizes)
        EXPECT_EQ(FormatFileSize(QString(), size), QString::fromLatin1(text)) << size;
    EXPECT_EQ(FormatFileSize(QStringLiteral("0.00"), 1536), QStringLiteral("1.50 KB"));

    const QString shortOne = QStringLiteral("http://example.com/a");
    EXPECT_EQ(ShortenURL(shortOne), shortOne);
    const QString query = QStringLiteral("http://example.com/page.php?") + QString(60, u'x');
    EXPECT_EQ(ShortenURL(query), query.left(77) + QStringLiteral("..."));
    const QString deep = QStringLiteral("http://example.com/") + QString(70, u'd') + QStringLiteral("/page.html");
    EXPECT_EQ(ShortenURL(deep), QStringLiteral("http://example.com/.../page.html"));
    const QString longName = QStringLiteral("http://example.com:8080/") + QString(70, u'n') + QStringLiteral(".html");
    EXPECT_EQ(ShortenURL(longName), QStringLiteral("http://example.com:8080/...nnnnnnnnnnnn.html"));

    // A view's text is cut with an ellipsis within its bound, and never inside a surrogate pair.
    const QString clef = QStringLiteral("\U0001D11E");
    const std::vector<std::tuple<QString, qsizetype, QString>> cuts = {
        {QStringLiteral("Shop"), 4, QStringLiteral("Shop")},
        {QStringLiteral("Shops"), 4, QStringLiteral("Sho\u2026")},
        {QStringLiteral("ab") + clef + QStringLiteral("cd"), 4, QStringLiteral("ab\u2026")},
        {QStringLiteral("a") + clef + QStringLiteral("cd"), 4, QStringLiteral("a") + clef + QStringLiteral("\u2026")},
    };
    for (const auto &[text, bound, shown] : cuts)
        EXPECT_EQ(CutForDisplay(text, bound), shown) << text.toStdString() << " within " << bound;
    const QString huge(10 * 1024 * 1024, u'x');
    EXPECT_EQ(CutForDisplay(huge).size(), kShownTextChars);
    EXPECT_TRUE(CutForDisplay(huge).endsWith(QChar(0x2026)));

    EXPECT_EQ(ScreenshotFileName(QStringLiteral("http://www.example.com/x")), QStringLiteral("example_com.jpg"));
    EXPECT_EQ(ScreenshotFileName(QStringLiteral("../../etc/passwd")), QStringLiteral("______etc_passwd.jpg"));
}

// Catches a page title shown with its line breaks and runs of blanks as written (a list row
// grew to two lines), and white space a browser keeps (a no-break space) taken away.
TEST(UtilsText, APageTitleIsShownAsABrowserShowsIt)
{
    const std::pair<QString, QString> titles[] = {
        {QStringLiteral("Spring sale"), QStringLiteral("Spring sale")},
        {QStringLiteral("\n  Spring\r\n\t  sale \f"), QStringLiteral("Spring sale")},
        {QStringLiteral(" \t\n "), QString()},
        {QStringLiteral("Spring\u00A0\u00A0sale\u2003"), QStringLiteral("Spring\u00A0\u00A0sale\u2003")},
        {QStringLiteral("A\u00A0\nB"), QStringLiteral("A\u00A0 B")},
    };
    for (const auto &[written, shown] : titles)
        EXPECT_EQ(ShownPageTitle(written), shown) << written.toStdString();
}

// Catches an element's text over several lines listed as written ("line one    line two"), and
// white space a browser's layout keeps (a no-break space, a form feed) taken away.
TEST(UtilsText, AnElementsTextIsShownOnOneLineAsABrowserLaysItOut)
{
    const std::pair<QString, QString> texts[] = {
        {QStringLiteral("line one\n    line two"), QStringLiteral("line one line two")},
        {QStringLiteral("\r\n\t Shop\r now \u00A0"), QStringLiteral("Shop now \u00A0")},
        {QStringLiteral("a\fb\u2003c "), QStringLiteral("a\fb\u2003c")},
        {QStringLiteral(" \t\n "), QString()},
    };
    for (const auto &[written, shown] : texts)
        EXPECT_EQ(ShownElementText(written), shown) << written.toStdString();
}

// Catches a field of lines mapped back to its stored lines by their shown text: twins shown
// alike (two long keywords cut to the same 2,000 characters) were both stored as the second, and
// a field not holding one line per stored line as Lines() read it (an empty last keyword) kept no
// stored line at all.
TEST(UtilsText, EditedOrStoredLinesKeepsEachUntouchedLineAsStored)
{
    const QStringList filled = {"k…", "k…", "garden", ""};
    const QStringList stored = {"kA", "kB", "garden", ""};
    struct Case {
        const char *name;
        QStringList now, expected;
    };
    const Case cases[] = {
        {"untouched", filled, stored},
        {"line added", {"k…", "k…", "garden", "", "tools"}, {"kA", "kB", "garden", "", "tools"}},
        {"line inserted first", {"tools", "k…", "k…", "garden", ""}, {"tools", "kA", "kB", "garden", ""}},
        {"other line edited", {"k…", "k…", "gardens", ""}, {"kA", "kB", "gardens", ""}},
        {"twin edited", {"k…", "k… x", "garden", ""}, {"kA", "k… x", "garden", ""}},
        {"a twin removed", {"k…", "garden", ""}, {"kA", "garden", ""}}, // either is whole
        {"empty last line typed over", {"k…", "k…", "garden", "tools"}, {"kA", "kB", "garden", "tools"}},
        {"empty lines typed at the end", {"k…", "k…", "garden", "", "", ""}, {"kA", "kB", "garden", ""}},
        {"all removed", {}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(EditedOrStoredLines(c.now, filled, stored), c.expected) << c.name;
    // Without one line per stored line nothing can be matched: the lines are taken as they are.
    EXPECT_EQ(EditedOrStoredLines({"a", "c", ""}, {"a", "b"}, {"A"}), QStringList({"a", "c"}));
}

// Catches a wrong match where a list is pasted over a long one: past a table of both lengths
// multiplied (gigabytes for tens of thousands of lines) lines are matched in order by their text,
// and the lines left as they were must still come back as their own.
TEST(UtilsText, LongListsPastedOverKeepTheirUntouchedLines)
{
    QStringList filled, now;
    for (int i = 0; i < 5000; ++i) {
        filled << QStringLiteral("k%1").arg(i);
        now << (i % 10 == 5 ? filled.last() : QStringLiteral("new %1").arg(i));
    }
    const QList<qsizetype> indexes = FilledLineIndexes(now, filled);
    ASSERT_EQ(indexes.size(), now.size());
    for (qsizetype i = 0; i < now.size(); ++i)
        ASSERT_EQ(indexes[i], i % 10 == 5 ? i : -1) << now[i].toStdString();
}

TEST(UtilsText, SmallComparisonsAndSlashes)
{
    EXPECT_EQ(CompareFloats(1.0, 1.0000001), 0);
    EXPECT_EQ(CompareFloats(1.0, 1.1), -1);
    EXPECT_EQ(CompareFloats(2.0, 1.0), 1);
    EXPECT_EQ(CompareInt64(int64_t(1) << 40, 1), 1);
    EXPECT_EQ(ExcludeTrailingSlash(QStringLiteral("a//")), QStringLiteral("a/"));
    EXPECT_EQ(IncludeTrailingSlash(QString()), QStringLiteral("/"));
    EXPECT_EQ(IncludeTrailingSlash(QStringLiteral("a/")), QStringLiteral("a/"));
}

TEST(UtilsText, TextFilesAndSizes)
{
    EXPECT_TRUE(IsTextFile(qv::test::WriteTestFile(QStringLiteral("plain.txt"), "Hello\r\n\tworld \x1b\xE4")));
    EXPECT_FALSE(IsTextFile(qv::test::WriteTestFile(QStringLiteral("zero.bin"), QByteArray("ab\0cd", 5))));
    EXPECT_FALSE(IsTextFile(qv::test::WriteTestFile(QStringLiteral("high.bin"), "ab\x80\x81\x82\x83")));
    EXPECT_TRUE(IsTextFile(qv::test::WriteTestFile(QStringLiteral("empty.txt"), QByteArray())));
    EXPECT_THROW(IsTextFile(qv::test::TestHome() + QStringLiteral("/missing")), std::runtime_error);
    EXPECT_EQ(GetFileSizeByName(qv::test::WriteTestFile(QStringLiteral("five.txt"), "12345")), 5);
    EXPECT_EQ(GetFileSizeByName(qv::test::TestHome() + QStringLiteral("/missing")), -1);
}

TEST(UtilsText, ExpandAlternatives)
{
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i) {
        const QString s = ExpandAlternatives(QStringLiteral("{Hello | Hi} world, {a|b|c}!"));
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^(Hello|Hi) world, [abc]!$")).match(s).hasMatch()) << s.toStdString();
        seen.insert(s);
    }
    EXPECT_EQ(seen.size(), 6); // every combination comes up
    EXPECT_EQ(ExpandAlternatives(QStringLiteral("{no choice} here")), QStringLiteral("{no choice} here"));
    EXPECT_EQ(ExpandAlternatives(QStringLiteral("a {b} {c|c} {d")), QStringLiteral("a b c {d"));
}

TEST(UtilsText, CipherRoundTripsAndRejectsGarbage)
{
    ResetWebSettings();
    const QString secret = QStringLiteral("p\u00E4ssword with 21 chars");
    const QString cipher = EncryptString(secret);
    ASSERT_FALSE(cipher.isEmpty());
    EXPECT_FALSE(cipher.contains(u'\n'));
    EXPECT_NE(cipher, secret);
    EXPECT_EQ(DecryptString(cipher), secret);
    EXPECT_EQ(CipherKey().size(), 16);
    EXPECT_TRUE(DecryptString(QStringLiteral("not a cipher text")).isEmpty());
    EXPECT_TRUE(DecryptString(QString()).isEmpty());
    // The pass phrase is a setting: another phrase cannot read the text.
    g_CipherPassPhrase = QStringLiteral("another phrase");
    EXPECT_NE(DecryptString(cipher), secret);
    ResetWebSettings();
    EXPECT_EQ(SiteValueRequestCheck(QStringLiteral("example.com")), SiteValueRequestCheck(QStringLiteral("example.com")));
    EXPECT_NE(SiteValueRequestCheck(QStringLiteral("example.com")), SiteValueRequestCheck(QStringLiteral("example.org")));
}

TEST(UtilsText, StatusTextsAndIcons)
{
    const std::vector<std::tuple<TOptimizationStatus, int, const char *>> icons = {
        {osOptimized, 10, "ok.png"}, {osExcluded, 0, "ok.png"}, {osNotoptimized, 49, "error.png"},
        {osUnknown, 50, "warning.png"}, {osNotoptimized, 74, "warning.png"}, {osUnknown, 75, "ok.png"}};
    for (const auto &[status, value, icon] : icons)
        EXPECT_EQ(StatusIconName(status, value), QString::fromLatin1(icon)) << value;

    const QString notFound = QStringLiteral("Not Found");
    EXPECT_EQ(LinkStatusText(tsCompleted, 200, QStringLiteral("OK")), QStringLiteral("200 OK"));
    EXPECT_EQ(LinkStatusText(tsCompleted, 0, QStringLiteral("exists")), QStringLiteral("exists"));
    EXPECT_EQ(LinkStatusText(tsFailed, 404, notFound), strsFailed + QStringLiteral(": 404 Not Found"));
    EXPECT_EQ(LinkStatusText(tsFailed, 0, notFound), strsFailed + QStringLiteral(": Not Found"));
    EXPECT_EQ(LinkStatusText(tsSkipNOINDEX, 200, QStringLiteral("OK")), QStringLiteral("200 OK (NOINDEX)"));
    EXPECT_EQ(LinkStatusText(tsSkipNOINDEX, 0, QStringLiteral("OK")), QStringLiteral("OK (NOINDEX)"));
    EXPECT_EQ(LinkStatusText(tsPending, 0, QString()), strsPending);
}

TEST(UtilsText, HTMLFragmentsToText)
{
    EXPECT_EQ(HTMLToText(QStringLiteral("  <b>Fish</b> &amp; <i>chips</i>&nbsp;")), QStringLiteral("Fish & chips"));
    // Entities are decoded once: an escaped entity stays escaped.
    EXPECT_EQ(HTMLToPCData(QStringLiteral("<p>a &amp;lt; b</p>")), QStringLiteral("a &lt; b"));
}
