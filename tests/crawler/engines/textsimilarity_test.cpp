// The page comparison: the linear-time common run must agree with the classic table, and whole
// pages are compared, so a long identical pair is 100 % and a prefix page gives its length ratio.

#include "engines/qvTextSimilarity.h"
#include "web/ThisAndThatText.h"

#include <gtest/gtest.h>

#include <random>

namespace {

QString RandomText(std::mt19937 &random, int length, const QString &alphabet)
{
    std::uniform_int_distribution<int> pick(0, int(alphabet.size()) - 1);
    QString text;
    for (int i = 0; i < length; ++i)
        text += alphabet[pick(random)];
    return text;
}

QString Repeated(QStringView piece, int length)
{
    QString text;
    while (text.size() < length)
        text += piece;
    return text.left(length);
}

} // namespace

// Catches a wrong clone or suffix link in the automaton: small alphabets give long shared runs
// and many clones, wide ones (with characters past Latin-1) give many edges per state.
TEST(TextSimilarity, CommonRunAgreesWithTableOnRandomTexts)
{
    std::mt19937 random(20261213);
    const QString alphabets[] = {QStringLiteral("ab"), QStringLiteral("abc "),
                                 QStringLiteral("abcdefghij klmnop\u00E9\u4E2D\u0416")};
    std::uniform_int_distribution<int> lengths(0, 400);
    for (const QString &alphabet : alphabets) {
        for (int round = 0; round < 150; ++round) {
            const QString a = RandomText(random, lengths(random), alphabet);
            const QString b = RandomText(random, lengths(random), alphabet);
            ASSERT_EQ(TCommonRunFinder(a).LongestCommonRun(b), LongestCommonSubstring(a, b))
                << a.toStdString() << " | " << b.toStdString();
        }
    }
}

struct SimilarityCase {
    const char *name;
    QString a;
    QString b;
    double percent;
};

// Catches the leading cut: identical pages past 16,384 characters once gave 81.92 %.
TEST(TextSimilarity, WholeTextsAreCompared)
{
    const QString long20k = Repeated(u"the quick brown fox jumps over the lazy dog, ", 20000);
    const QString long30k = long20k + Repeated(u"0123456789", 10000);
    const QString shortText = QStringLiteral("abcdefghij");
    const SimilarityCase cases[] = {
        {"identical long pages", long20k, long20k, 100.0},
        {"identical short pages", shortText, shortText, 100.0},
        {"empty page", QString(), shortText, 0.0},
        {"both empty", QString(), QString(), 0.0},
        {"short prefix", QStringLiteral("abcde"), shortText, 50.0},
        {"long prefix", long20k, long30k, 20000.0 * 100.0 / 30000.0},
        {"prefix in either order", long30k, long20k, 20000.0 * 100.0 / 30000.0},
        {"nothing shared", QStringLiteral("aaaa"), QStringLiteral("bbbbbbbb"), 0.0},
        {"one run in the middle", QStringLiteral("xxabcdyy"), QStringLiteral("abcd"), 50.0},
    };
    for (const SimilarityCase &c : cases)
        EXPECT_DOUBLE_EQ(TextSimilarity(c.a, c.b), c.percent) << c.name;
}

// Catches a finder that keeps state between walks: one page's finder serves every other page.
TEST(TextSimilarity, OneFinderServesManyPages)
{
    const TCommonRunFinder finder(QStringView(u"shared text of the first page"));
    EXPECT_EQ(finder.LongestCommonRun(u"the first"), 9);
    EXPECT_EQ(finder.LongestCommonRun(u"zzz"), 0);
    EXPECT_EQ(finder.LongestCommonRun(u"shared text"), 11);
}
