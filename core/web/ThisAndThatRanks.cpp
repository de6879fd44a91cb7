/*
 * Builds rank queries, fetches them with a blocking HttpGet and cuts one number out of each
 * answer. GetPageRank gets its address from PageRankQueryURL, which signs the host with
 * PageRankChecksum; GetAlexaRank hands a site page to ParseAlexaRank, which like
 * ParseAlexaReputation rests on NumberBetween. A result of 0 doesn't tell a failed transfer from
 * an answer without a number.
 */
#include "web/ThisAndThatRanks.h"

#include "web/ThisAndThatHttp.h"
#include "web/ThisAndThatText.h"
#include "web/ThisAndThatURL.h"
#include "web/qvWebSettings.h"

QString PageRankChecksum(const QString &Host)
{
    uint32_t a = 5381, b = 0;
    for (const QChar c : Host)
        a = a * 33 + c.unicode();
    for (const QChar c : Host)
        b = b * 65599 + c.unicode();
    // Each byte of h takes its high four bits from a and its low four from b; both wrap at 32
    // bits. For host "a", a is 0x2B606 and b is 0x61, so h is 0xB001, or 45057.
    const uint32_t h = (a & 0xF0F0F0F0u) | (b & 0x0F0F0F0Fu);
    const QString digits = QString::number(h);
    int sum = 0;
    for (qsizetype position = 0; position < digits.size(); ++position) {
        const int d = digits[digits.size() - 1 - position].digitValue();
        const int doubled = 2 * d;
        sum += position % 2 == 0 ? d : doubled / 10 + doubled % 10;
    }
    const int s = sum % 10;
    int check = 0;
    // The check digit goes in front of digits and must raise the sum to a multiple of 10. With an
    // odd number of digits it lands on a doubled place: 45057 sums to 13, s is 3, check is (19 -
    // 3) / 2 = 8, which counts 1 + 6 = 7, and the result is "7845057".
    if (s != 0)
        check = digits.size() % 2 == 0 ? 10 - s : (s % 2 == 1 ? (19 - s) / 2 : (10 - s) / 2);
    return u'7' + QString::number(check) + digits;
}

QString PageRankQueryURL(const QString &URL)
{
    const QString host = ExtractHost(URL);
    return g_PageRankServer
           + QStringLiteral("/tbr?client=navclient-auto&ch=%1&features=Rank&q=info:%2&num=100&filter=0")
                 .arg(PageRankChecksum(host), host);
}

int GetPageRank(const QString &URL)
{
    QByteArray data;
    int status = 0;
    QString statusText;
    // The toolbar's own agent; the header's name is no part of its value.
    if (!HttpGet(PageRankQueryURL(URL), data, status, statusText,
                 QStringLiteral("Mozilla/4.0 (compatible; GoogleToolbar 2.0.114-big; Windows XP 5.1)")))
        return 0;
    const QString answer = AnsiToString(data);
    const qsizetype colon = answer.lastIndexOf(u':');
    // Two characters hold a rank of 10 as well as one digit with its line end: ":7\n" gives 7.
    return colon < 0 ? 0 : answer.mid(colon + 1, 2).trimmed().toInt();
}

int GetAlexaRank(const QString &URL)
{
    QByteArray data;
    int status = 0;
    QString statusText;
    if (!HttpGet(g_TrafficRankServer + QStringLiteral("/siteinfo/") + ExtractHost(URL), data, status, statusText))
        return 0;
    return ParseAlexaRank(AnsiToString(data));
}

int NumberBetween(const QString &page, const QString &marker, const QString &endMark)
{
    const qsizetype start = page.indexOf(marker);
    if (start < 0)
        return 0;
    const qsizetype from = start + marker.size();
    const qsizetype end = page.indexOf(endMark, from);
    if (end < 0)
        return 0;
    // The marker may end inside a tag, so the slice can start with the tag's rest; keeping digits
    // alone drops that and thousands separators: "\">1,234" gives 1234.
    QString digits;
    for (const QChar c : page.mid(from, end - from).trimmed())
        if (c >= u'0' && c <= u'9')
            digits += c;
    return digits.toInt();
}

int ParseAlexaRank(const QString &Page)
{
    return NumberBetween(Page, QStringLiteral("metrics-data align-vmiddle"), QStringLiteral("</"));
}

int ParseAlexaReputation(const QString &Page)
{
    return NumberBetween(Page, QStringLiteral("<span class=\"font-4 box1-r\">"), QStringLiteral("<"));
}
