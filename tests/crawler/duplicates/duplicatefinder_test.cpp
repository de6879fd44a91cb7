// The duplicate content finder's logic: the comparison of every pair (identical, empty and
// prefix pages, pause between pairs), the grid colours at their bounds, the report of similar
// pairs with escaped page texts, and the grid as CSV.

#include "QStringPrinter.h"

#include "duplicates/qvDuplicateFinderData.h"

#include <gtest/gtest.h>

using namespace qvDuplicateFinder;

// Catches a wrong body (head text taken, a missing body not empty), matrix cells that are
// not symmetric, long identical pages below 100 %, texts compared past their cut, texts kept
// after their row is done (two 43 MB pages once took 4.4 GB), and pages that differ only past
// the cut shown as identical.
TEST(DuplicateFinder, ComparisonOfEveryPair)
{
    const QString body = QStringLiteral("<html><head><title>skip me</title></head><body><p>%1</p></body></html>");
    const QString shared = QString(100000, u'x') + QStringLiteral(" shared tail");
    const QStringList pages = {body.arg(shared), body.arg(shared), QStringLiteral("<html><head></head></html>"),
                               body.arg(shared.left(10006)), body.arg(QString(100000, u'x') + QStringLiteral(" other tail"))};
    EXPECT_EQ(BodyText(pages[0]), shared);
    QList<TComparedText> texts;
    for (const QString &page : pages)
        texts << ComparedText(page);
    EXPECT_EQ(texts[0].Text.size(), kComparedCharacters);
    EXPECT_EQ(texts[0].Length, shared.size());
    EXPECT_TRUE(texts[2].Text.isEmpty());

    TSimilarityRun run(texts);
    const qsizetype heldAtStart = run.HeldCharacters();
    EXPECT_LE(heldAtStart, 5 * kComparedCharacters);
    int pairs = 0;
    while (!run.Done()) {
        run.Step();
        ++pairs;
        if (pairs == 4) // the first row is done
            EXPECT_LE(run.HeldCharacters(), heldAtStart - kComparedCharacters);
    }
    EXPECT_EQ(pairs, 10);
    const TSimMatrix &m = run.Matrix();
    EXPECT_EQ(SimilarityText(m[0][1]), "100.00 %");
    EXPECT_EQ(m[1][0], m[0][1]);
    for (int j : {0, 1, 3})
        EXPECT_EQ(m[2][j], 0.0) << j;
    // a prefix: the length ratio of the two whole texts
    EXPECT_DOUBLE_EQ(m[0][3], 10006.0 * 100 / shared.size());
    // what differs lies past the cut: only the compared run is known to be shared
    EXPECT_DOUBLE_EQ(m[0][4], double(kComparedCharacters) * 100 / shared.size());
    EXPECT_EQ(m[0][0], 0.0);
    EXPECT_EQ(CriticalCount(m), 1); // 0-1 alone is 50 % or more
    EXPECT_EQ(run.HeldCharacters(), 0);
}

// Catches different texts shown as "100.00 %" because their compared parts are equal: one
// character more past the cut, or a change past it.
TEST(DuplicateFinder, OnlyTextsEqualAsAWholeAreIdentical)
{
    const QString base(kComparedCharacters, u'w');
    struct TRow {
        const char *name;
        QString a, b;
        const char *shown;
    };
    const TRow rows[] = {
        {"equal long texts", base + QStringLiteral("tail"), base + QStringLiteral("tail"), "100.00 %"},
        {"one character more", base, base + u'!', "99.99 %"},
        {"same length, differs past the cut", base + QStringLiteral("aaaa"), base + QStringLiteral("bbbb"), "99.98 %"},
    };
    for (const TRow &row : rows) {
        TSimilarityRun run({row.a, row.b});
        run.Step();
        EXPECT_EQ(SimilarityText(run.Matrix()[0][1]), row.shown) << row.name;
    }
}

// Catches a run that skips or repeats a pair when the caller stops between two pairs and
// goes on later.
TEST(DuplicateFinder, StoppingBetweenPairsResumesWithTheNext)
{
    TSimilarityRun run({QStringLiteral("aa"), QStringLiteral("ab"), QStringLiteral("bb")});
    EXPECT_EQ(run.Step(), std::make_pair(0, 1));
    EXPECT_EQ(run.Row(), 0);
    // The window pauses here; nothing is compared until it calls Step again.
    EXPECT_EQ(run.Matrix()[0][2], 0.0);
    EXPECT_EQ(run.Step(), std::make_pair(0, 2));
    EXPECT_EQ(run.Step(), std::make_pair(1, 2));
    EXPECT_TRUE(run.Done());
    EXPECT_EQ(run.Matrix()[1][2], 50.0);
}

// Catches the bounds drawn the wrong side: exactly 75 is the light mark, exactly 50 none.
TEST(DuplicateFinder, CellColoursAtTheirBounds)
{
    const QColor window(Qt::white);
    struct Case {
        double percent;
        QColor colour;
    } cases[] = {{100, QColor(255, 228, 181)}, {75.01, QColor(255, 228, 181)}, {75, QColor(255, 255, 224)},
                 {50.01, QColor(255, 255, 224)}, {50, window}, {0, window}};
    for (const Case &c : cases)
        EXPECT_EQ(CellColour(c.percent, window), c.colour) << c.percent;
}

// Catches pairs below 50 % listed, a pair of exactly 50 % left out, and page addresses that
// reach the report unescaped.
TEST(DuplicateFinder, ReportListsPairsOfHalfOrMore)
{
    TDuplicatesFacts facts;
    facts.Title = QStringLiteral("Duplicated Pages Report");
    facts.BaseURL = QStringLiteral("http://site.test/");
    const QStringList addresses = {QStringLiteral("http://site.test/"), QStringLiteral("http://site.test/a?x=1&y=\"2\""),
                                   QStringLiteral("http://site.test/<b>")};
    const TSimMatrix matrix = {{0, 50, 49.99}, {50, 0, 100}, {49.99, 100, 0}};
    const QString html = BuildDuplicatesTable(facts, addresses, matrix);
    EXPECT_EQ(html.count(QLatin1String(" %</td>")), 2) << qPrintable(html);
    EXPECT_EQ(html.count(QLatin1String("<tr class=\"odd\">")), 1);
    EXPECT_TRUE(html.contains("<td>50.00 %</td>"));
    EXPECT_TRUE(html.contains("<td>100.00 %</td>"));
    EXPECT_FALSE(html.contains("49.99"));
    EXPECT_TRUE(html.contains("href=\"http://site.test/a?x=1&amp;y=&quot;2&quot;\"")) << qPrintable(html);
    EXPECT_TRUE(html.contains("site.test/&lt;b&gt;"));
    EXPECT_FALSE(html.contains("<b>"));
    EXPECT_LT(html.indexOf("<td>100.00 %</td>"), html.indexOf("<td>50.00 %</td>")) << "the most similar pair first";
    EXPECT_EQ(CriticalCount(matrix), 2) << "the status line counts the pairs the report lists";
}

// Catches rows written in place of columns, and fields not quoted by the shared CSV rule.
TEST(DuplicateFinder, GridCSVHasOneLinePerColumn)
{
    const QList<QStringList> grid = {{QStringLiteral("Original | Similar"), QStringLiteral("/"), QStringLiteral("/a")},
                                     {QStringLiteral("/"), QString(), QStringLiteral("12.50 %")},
                                     {QStringLiteral("/a"), QStringLiteral("12.50 %"), QString()}};
    EXPECT_EQ(GridCSVLines(grid), QStringList({"\"Original | Similar\";/;/a", "/;;\"12.50 %\"", "/a;\"12.50 %\";"}));
}
