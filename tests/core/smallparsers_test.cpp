// Internet dates, the address-to-country table, HTML compaction and the shared lists.

#include "QStringPrinter.h"
#include "TestEnvironment.h"

#include "web/intetimes.h"
#include "web/qvGlobalLists.h"
#include "web/qvHTMLCompress.h"
#include "web/qvIP2Country.h"

#include <QDate>
#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

double DayNumber(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0)
{
    return QDate(1899, 12, 30).daysTo(QDate(y, m, d)) + (hh * 3600 + mm * 60 + ss) / 86400.0;
}

QByteArray Record(uint32_t first, uint32_t last, const char *code)
{
    QByteArray r(12, '\0');
    qToLittleEndian(first, r.data());
    qToLittleEndian(last, r.data() + 4);
    r[8] = char(strlen(code));
    memcpy(r.data() + 9, code, strlen(code));
    return r;
}

uint32_t Address(int a, int b, int c, int d)
{
    return uint32_t(a) << 24 | uint32_t(b) << 16 | uint32_t(c) << 8 | uint32_t(d);
}

} // namespace

TEST(InternetDate, HeaderForms)
{
    const std::vector<std::pair<QString, double>> cases = {
        {QStringLiteral("Sun, 06 Nov 1994 08:49:37 GMT"), DayNumber(1994, 11, 6, 8, 49, 37)},
        {QStringLiteral("sun, 06 nov 1994 08:49:37 GMT"), DayNumber(1994, 11, 6, 8, 49, 37)},
        {QStringLiteral("  06 Nov 1994"), DayNumber(1994, 11, 6)},
        {QStringLiteral("Fri, 01 Jan 99 12:00"), DayNumber(1999, 1, 1, 12)},
        {QStringLiteral("1 Feb 05"), DayNumber(2005, 2, 1)},
        {QStringLiteral("Mon, 32 Jan 2001 00:00:00 GMT"), 0},
        {QStringLiteral("30 Feb 2001"), 0},
        {QStringLiteral("06 Foo 1994"), 0},
        {QStringLiteral("06 Nov 1994 25:00:00"), 0},
        {QString(), 0},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_DOUBLE_EQ(ParseInternetDate(text), expected) << text.toStdString();
    QString rest = QStringLiteral("Tue, 15 Nov 1994 12:45:26 GMT");
    EXPECT_DOUBLE_EQ(DecodeInternetDate(rest), DayNumber(1994, 11, 15, 12, 45, 26));
    EXPECT_EQ(rest, QStringLiteral("GMT"));
    EXPECT_EQ(DayNameIndex(QStringLiteral("sat")), 7);
    EXPECT_EQ(MonthNameIndex(QStringLiteral("December")), 0);
    QString text = QStringLiteral("a;b");
    EXPECT_EQ(FetchToken(text, QStringLiteral(";"), true), QStringLiteral("a"));
    EXPECT_EQ(text, QStringLiteral("b"));
    EXPECT_EQ(FetchToken(text, QStringLiteral(";"), true), QStringLiteral("b"));
    EXPECT_TRUE(text.isEmpty());
}

TEST(IP2Country, RangesFoundByHalving)
{
    const QString file = qv::test::TestHome() + QStringLiteral("/ip2country.dat");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Record(Address(1, 0, 0, 0), Address(1, 0, 0, 255), "AU"));
    f.write(Record(Address(8, 8, 8, 0), Address(8, 8, 8, 255), "US"));
    f.write(Record(Address(44, 0, 0, 0), Address(44, 255, 255, 255), "DEX")); // 3 letters, at most
    f.close();
    ASSERT_TRUE(OpenIP2Country(file));
    const std::vector<std::pair<const char *, const char *>> cases = {
        {"1.0.0.0", "AU"}, {"1.0.0.255", "AU"}, {"1.0.1.0", ""}, {"8.8.8.8", "US"},
        {"300.1.2.3", "DEX"}, // 300 counts as 44
        {"0.0.0.0", ""}, {"255.255.255.255", ""}, {"garbage", ""},
    };
    for (const auto &[address, code] : cases)
        EXPECT_EQ(IPToCountry(QString::fromLatin1(address)), QString::fromLatin1(code)) << address;
    CloseIP2Country();
    // A missing table gives empty codes, never stale ones.
    EXPECT_FALSE(OpenIP2Country(qv::test::TestHome() + QStringLiteral("/missing.dat")));
    EXPECT_TRUE(IPToCountry(QStringLiteral("8.8.8.8")).isEmpty());
    CloseIP2Country();
}

TEST(HTMLCompress, EachSwitchDoesItsPart)
{
    const TCompressOptions all;
    EXPECT_EQ(CompressHTML(QStringLiteral("<STRONG>x</Strong> <strong class=\"a\">y</strong>"), all),
              QStringLiteral("<b>x</b> <strong class=\"a\">y</b>"));
    EXPECT_EQ(CompressHTML(QStringLiteral("<p>a</p>\r\n <P>b</p>\n<blockquote>q</blockquote>"), all),
              QStringLiteral("<p>a</p><P>b</p><ul>q</ul>"));
    EXPECT_EQ(CompressHTML(QStringLiteral("a\t     b  <br> c  >"), all), QStringLiteral("a b<br>c>"));
    // A page's own bytes: UTF-8 (with bytes 0x80 to 0x9F) and ISO-8859-1 come back as they were.
    EXPECT_EQ(CompressHTMLBytes(QByteArray("<em>\xE2\x80\xA6 \xE6\x99\xAF</em>\n\xE9"), all),
              QByteArray("<i>\xE2\x80\xA6 \xE6\x99\xAF</i>\xE9"));
    TCompressOptions keepBreaks;
    keepBreaks.AllLineBreaks = false;
    keepBreaks.WhiteSpace = false;
    EXPECT_EQ(CompressHTML(QStringLiteral("a\n\n\nb\r\n\r\nc"), keepBreaks), QStringLiteral("a\n\nb\r\nc"));
    SetCompressOptions(QStringLiteral("00000000"));
    const QString untouched = QStringLiteral("<em>a</em>\n\n  <blockquote>");
    EXPECT_EQ(CompressHTML(untouched), untouched);
    SetCompressOptions(QStringLiteral("10000000"));
    EXPECT_EQ(CompressHTML(QStringLiteral("<em>a</em>\n\n")), QStringLiteral("<i>a</i>\n\n"));
    SetCompressOptions(QStringLiteral("11111111"));
}

TEST(GlobalLists, Contents)
{
    ASSERT_EQ(UserAgentList.size(), 7);
    EXPECT_TRUE(UserAgentList.last().startsWith(QStringLiteral("Mozilla/4.0 (compatible; MSIE 8.0")));
    EXPECT_EQ(EngineFamilyNames.size(), 4);
    EXPECT_TRUE(DateTimeDisplayFormat.contains(u' '));
}
