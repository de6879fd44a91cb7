// The back-link grid's column table without a window: cell texts, sort rules, the status bar
// counts, what "Delete invalid URLs" removes, and the find walk.

#include "QStringPrinter.h"

#include "backlinks/qvBackLinkColumns.h"

#include "app/qvOptions.h"
#include "data/qvSharedTexts.h"

#include <QDate>
#include <QLocale>
#include <gtest/gtest.h>

using namespace qvBackLinks;
using namespace qvSiteMapTypes;

namespace {

const QChar sep = kEntrySeparator;

class BackLinkColumns : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_Language = 1;
        QLocale::setDefault(QLocale::c());
        qv::LoadSharedTexts();
    }
    TXMLUrlItem *Entry(TThreadStatus status, const QString &target = {})
    {
        TXMLUrlItem *item = items.Add();
        item->SetLoc(QStringLiteral("http://www.links.example.co.uk/page%1.html").arg(items.Count()));
        item->Status = status;
        item->SetTarget(target);
        return item;
    }
    TXMLUrlItems items;
};

} // namespace

// Catches separators shown raw, a fetched page without targets not called missing, counts that
// ignore the ", " form of imported targets, and metrics shown below their threshold.
TEST_F(BackLinkColumns, HelperTextsFollowTheirRules)
{
    const TXMLUrlItem *missing = Entry(tsCompleted);
    const TXMLUrlItem *noFollowMissing = Entry(tsSkipNOINDEX);
    const TXMLUrlItem *unchecked = Entry(tsPending);
    const TXMLUrlItem *two = Entry(tsCompleted, QStringLiteral("http://t.test/a") + sep + QStringLiteral("http://t.test/b"));
    EXPECT_EQ(TargetToStr(*missing), "<Missing backlinks>");
    EXPECT_EQ(TargetToStr(*noFollowMissing), "<Missing backlinks>");
    EXPECT_EQ(TargetToStr(*unchecked), "");
    EXPECT_EQ(TargetToStr(*two), "http://t.test/a, http://t.test/b");

    struct Count { QString target; int expected; };
    const Count counts[] = {{"", 0}, {"http://t.test/", 1}, {QStringLiteral("a") + sep + "b" + sep + "c", 3},
                            {"a, b", 2}, {QStringLiteral("a, b") + sep + "c", 2}};
    for (const Count &c : counts)
        EXPECT_EQ(CountTargets(c.target), c.expected) << c.target.toStdString();

    EXPECT_EQ(MetricToStr(0.1), "N/A");
    EXPECT_EQ(MetricToStr(0.11), "0.11");
    EXPECT_EQ(MetricToStr(57.333), "57.33");
    EXPECT_EQ(SourceToStr(bsScanned), "Scanned");
    EXPECT_EQ(SourceToStr(bsManual), "Manually added");
    EXPECT_EQ(SourceToStr(bsWebmasterTools), "Google Webmaster Tools");
}

// Catches a cell that shows the wrong field or form: one checked back link, all 18 columns; a
// no-follow back link's status marked "(NOINDEX)".
TEST_F(BackLinkColumns, EveryColumnShowsItsField)
{
    TXMLUrlItem *item = Entry(tsSkipNOINDEX, QStringLiteral("http://t.test/a") + sep + QStringLiteral("http://t.test/b"));
    item->StatusCode = 200;
    item->StatusDesc = QStringLiteral("OK");
    item->SetAncorText(QStringLiteral("Home") + sep + QStringLiteral("Shop & more"));
    item->LinksCount = 12;
    item->Robots = QStringLiteral("NoFollow");
    item->SetIPAddress(QStringLiteral("192.0.2.7"));
    item->PageRank = 4.9;
    item->AddedOn = 45000.75;
    item->SetSource(bsManual);
    item->SetPageAuthority(41.5);
    item->SetmozRank(0.05);
    item->SetDomainAuthority(57.25);
    item->SetSubDomainMozRank(3.456);
    const QStringList expected = {item->Loc, "200 OK (NOFOLLOW)", "http://t.test/a, http://t.test/b",
                                  "Home, Shop & more", "2", "12", "NoFollow", "192.0.2.7", "4", "Unknown",
                                  "example.co.uk", QLocale().toString(QDate(2023, 3, 15), QLocale::ShortFormat),
                                  "Manually added", "41.50", "N/A", "57.25", "3.46", "N/A"};
    for (int c = 0; c < kColumnCount; ++c)
        EXPECT_EQ(ColumnText(*item, c), expected[c]) << "column " << c << " " << ColumnCaption(c).toStdString();
    item->Status = tsCompleted;
    EXPECT_EQ(ColumnText(*item, bcStatus), "200 OK");
    item->Status = tsSkipNOINDEX;

    item->Robots = QStringLiteral("index");
    item->SetAlexaRank(1234);
    item->AddedOn = 0;
    EXPECT_EQ(ColumnText(*item, bcAttributes), "") << "only a no-follow text is an attribute";
    EXPECT_EQ(ColumnText(*item, bcAlexaRank), "1234");
    EXPECT_EQ(ColumnText(*item, bcAddedOn), "");
}

// Catches sort rules that compare the shown text instead of the value (counts, truncated
// ranks, metrics to a thousandth, days without their time).
TEST_F(BackLinkColumns, SortRulesCompareTheValues)
{
    TXMLUrlItem *a = Entry(tsCompleted, QStringLiteral("x") + sep + "y" + sep + "z");
    TXMLUrlItem *b = Entry(tsFailed, QStringLiteral("x"));
    a->PageRank = 3.9;
    b->PageRank = 3.1;
    a->SetDomainAuthority(20.0004);
    b->SetDomainAuthority(20.0001);
    a->SetPageAuthority(9);
    b->SetPageAuthority(10);
    a->AddedOn = 45000.9;
    b->AddedOn = 45000.1;
    struct Rule { int column; int sign; };
    const Rule rules[] = {{bcStatus, -1}, {bcAmount, 1}, {bcPageRank, 0}, {bcDomainAuthority, 0},
                          {bcPageAuthority, -1}, {bcAddedOn, 0}, {bcBacklink, -1}};
    for (const Rule &r : rules) {
        const int order = CompareColumn(*a, *b, r.column);
        EXPECT_EQ((order > 0) - (order < 0), r.sign) << ColumnCaption(r.column).toStdString();
    }
}

// Catches counts of the status bar that mix up missing, no-follow, broken and unchecked
// entries, and "Delete invalid URLs" taking entries that were never checked.
TEST_F(BackLinkColumns, StatusCountsAndInvalidEntries)
{
    Entry(tsCompleted, QStringLiteral("http://t.test/"));
    Entry(tsCompleted);
    Entry(tsSkipNOINDEX, QStringLiteral("http://t.test/"));
    Entry(tsSkipNOINDEX);
    Entry(tsFailed);
    Entry(tsPending);
    Entry(tsAborted);
    EXPECT_EQ(StatusBarText(CountBackLinks(items)),
              "Total links: 7; Missing backlinks: 1; NoFollow: 2; Broken URLs: 1; Not analyzed: 2");
    QList<bool> invalid;
    for (const TXMLUrlItem *item : items)
        invalid << IsInvalidBackLink(*item);
    EXPECT_EQ(invalid, QList<bool>({false, true, false, true, true, false, false}));
}

// Catches a search that finds its own start row, wraps around, or skips the first row when
// nothing is selected.
TEST_F(BackLinkColumns, FindWalksOnWithoutWrapping)
{
    const QStringList rows = {"http://a.test/shop", "http://b.test/", "http://c.test/SHOP", "http://d.test/shop"};
    struct Case { int start; bool forward, matchCase; int found; };
    const Case cases[] = {{0, true, false, 2}, {0, true, true, 3}, {3, true, false, -1}, {-1, true, false, 0},
                          {-1, false, false, 3}, {2, false, false, 0}, {0, false, false, -1}};
    for (const Case &c : cases)
        EXPECT_EQ(FindBackLink(rows, c.start, QStringLiteral("shop"), c.forward, c.matchCase), c.found)
            << "start " << c.start << (c.forward ? " down" : " up") << (c.matchCase ? " case" : "");
}
