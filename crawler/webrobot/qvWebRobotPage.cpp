/*
 * Fetches a page under a given user agent and turns what was read from a page into HTML fragments:
 * labelled sections, a keyword cloud and a link table. The cloud cuts four texts into words,
 * weights them by where they stand and merges them by lower-case key; the sums then set font size
 * and percentage. The link table resolves addresses against the page's own and makes anchors only
 * of those IsSafeReportLink accepts. Only constants outlive a call, so the reports depend on their
 * arguments and the text table.
 */
#include "qvWebRobotPage.h"

#include "data/qvTextTable.h"
#include "dialogs/qvKeywordLists.h"
#include "html/HTMLCharset.h"
#include "html/htmlmisc.h"
#include "web/ThisAndThatHttp.h"
#include "web/ThisAndThatURL.h"

#include <QMap>

namespace qvWebRobot {

bool FetchRobotCopy(const QString &address, const QString &userAgent, QString &text, int &status, QString &statusText,
                    QByteArray *charset)
{
    QByteArray data;
    QString contentType;
    // On failure text and charset stay as the caller passed them, so the result must be checked
    // before either is used.
    if (!HttpGetPage(address, data, contentType, status, statusText, userAgent, TFileURLs::Read))
        return false;
    text = DecodeHTML(data, contentType.toLatin1(), charset);
    return true;
}

namespace {

const QString kWebRobotPageUnit = QStringLiteral("qvWebRobotView");

QString WebRobotPageText(const char *key)
{
    return qv::qvText(kWebRobotPageUnit, QString::fromLatin1(key));
}

// The head comes with its parenthesis still open; the closing one is added here after the address.
QString WithAddress(const char *head, const char *address)
{
    return QString::fromLatin1(head) + QString::fromLatin1(address) + QLatin1Char(')');
}

constexpr char kGoogleBotInfo[] = "http://www.google.com/bot.html";
constexpr char kBingBotInfo[] = "http://www.bing.com/bingbot.htm";

QString Section(const QString &heading, const QString &text)
{
    // Both values go in with one arg call, which fills the places in a single pass: a "%2" inside
    // the page's text stays text instead of being taken for a place.
    return QStringLiteral("<h5>%1</h5>\n<table width=\"100%\"><tbody><tr><td>%2</td></tr></tbody></table>")
        .arg(HTMLEscape(heading), HTMLEscape(text));
}

} // namespace

const QList<TRobot> &Robots()
{
    // The position matters: the view stores row numbers in its robot box and looks the agent up by
    // them, so row 0 must stay the entry with the empty agent.
    static const QList<TRobot> robots = {
        {QString(), QString()},
        {QStringLiteral("Googlebot"), WithAddress("Mozilla/5.0 (compatible; Googlebot/2.1; +", kGoogleBotInfo)},
        {QStringLiteral("Googlebot-News"), QStringLiteral("Googlebot-News")},
        {QStringLiteral("Googlebot-Image"), QStringLiteral("Googlebot-Image/1.0")},
        {QStringLiteral("Googlebot-Video"), QStringLiteral("Googlebot-Video/1.0")},
        {QStringLiteral("Googlebot-Android"),
         WithAddress("Mozilla/5.0 (Linux; Android 6.0.1; Nexus 5X Build/MMB29P) AppleWebKit/537.36 (KHTML, like Gecko) "
                     "Chrome/41.0.2272.96 Mobile Safari/537.36 (compatible; Googlebot/2.1; +",
                     kGoogleBotInfo)},
        {QStringLiteral("Mediapartners-Google"), QStringLiteral("Mediapartners-Google")},
        {QStringLiteral("AdsBot-Google"), WithAddress("AdsBot-Google (+", "http://www.google.com/adsbot.html")},
        {QStringLiteral("Yahoo! Slurp"),
         WithAddress("Mozilla/5.0 (compatible; Yahoo! Slurp;", "http://help.yahoo.com/help/us/ysearch/slurp")},
        {QStringLiteral("Bingbot"), WithAddress("Mozilla/5.0 (compatible; bingbot/2.0; +", kBingBotInfo)},
        {QStringLiteral("Bingbot-iOS"),
         WithAddress("Mozilla/5.0 (iPhone; CPU iPhone OS 7_0 like Mac OS X) AppleWebKit/537.51.1 (KHTML, like Gecko) "
                     "Version/7.0 Mobile/11A465 Safari/9537.53 (compatible; bingbot/2.0; +",
                     kBingBotInfo)},
        {QStringLiteral("Bingbot-Windows Phone"),
         WithAddress("Mozilla/5.0 (Windows Phone 8.1; ARM; Trident/7.0; Touch; rv:11.0; IEMobile/11.0; NOKIA; Lumia 530) "
                     "like Gecko (compatible; bingbot/2.0; +",
                     kBingBotInfo)},
        {QStringLiteral("MSNBot"), WithAddress("msnbot/2.0b (+", "http://search.msn.com/msnbot.htm")},
        {QStringLiteral("Ask Jeeves"), QStringLiteral("Mozilla/2.0 (compatible; Ask Jeeves)")},
    };
    return robots;
}

QStringList SplitWords(const QString &text)
{
    // The separators are compared as whole characters, so no letter of another script whose
    // code happens to share a low byte with one of them cuts a word.
    static const QString separators = QStringLiteral(" !\"()+,-./:;?\\\r\n");
    // A word of the page loses any white space at its ends, no-break spaces too.
    QStringList words;
    for (const QString &word : qv::SplitKeywords(text, separators))
        if (QString trimmed = word.trimmed(); !trimmed.isEmpty())
            words << trimmed;
    return words;
}

QList<TCloudWord> KeywordWeights(const TRobotPage &page, const std::function<bool(const QString &)> &isStopWord)
{
    // The body comes first on purpose or not at a cost: the order of this list decides which
    // spelling of a word is shown, see below.
    const std::pair<const QString *, int> texts[] = {
        {&page.BodyText, 1}, {&page.Keywords, 2}, {&page.Description, 3}, {&page.Title, 5}};
    QMap<QString, TCloudWord> byKey; // key: the word in lower case, so the order ignores case
    for (const auto &[text, weight] : texts) {
        for (const QString &word : SplitWords(*text)) {
            // The size counts UTF-16 units, and the stop word test gets the word as the page
            // spells it, not the lower-case key. An empty isStopWord function filters nothing.
            if (word.size() <= 2 || (isStopWord && isStopWord(word)))
                continue;
            TCloudWord &entry = byKey[word.toLower()];
            // The first spelling met is kept. With "page" in the body and "Page" in the title the
            // cloud shows "page", since the body is read before the title.
            if (entry.Word.isEmpty())
                entry.Word = word;
            // Occurrences add up over the texts: a word found twice in the body and once in the
            // title weighs 1 + 1 + 5 = 7.
            entry.Weight += weight;
        }
    }
    return byKey.values();
}

QString ContentReport(const TRobotPage &page)
{
    return QStringList{Section(WebRobotPageText("IDS_5"), page.Title), Section(WebRobotPageText("IDS_8"), page.Description),
                       Section(WebRobotPageText("IDS_11"), page.Keywords), Section(WebRobotPageText("IDS_14"), page.BodyText)}
        .join(QLatin1Char('\n'));
}

QString KeywordsReport(const TRobotPage &page, const std::function<bool(const QString &)> &isStopWord)
{
    const QList<TCloudWord> words = KeywordWeights(page, isStopWord);
    int total = 0;
    // The total is zero only when there are no words, and then the loop that divides by it does
    // not run.
    for (const TCloudWord &w : words)
        total += w.Weight;
    QStringList lines;
    for (const TCloudWord &w : words) {
        // The share is that of the summed weights, not of the word count: a weight of 7 in a total
        // of 200 gives "3.50".
        const QString density =
            WebRobotPageText("IDS_20").replace(QLatin1String("%s"), QString::number(w.Weight * 100.0 / total, 'f', 2)).replace(
                QLatin1String("%%"), QLatin1String("%"));
        // A weight of 1 gives 8 px and a weight of 7 gives 20 px, with no upper limit. The density
        // and the word are filled in together, so percent signs in them are not read as further
        // places.
        lines << QStringLiteral("<span style=\"font-size:%1px\"; title=\"%2\"> %3 </span>")
                     .arg(w.Weight * 2 + 6)
                     .arg(HTMLEscapeAttribute(density), HTMLEscape(w.Word));
    }
    return lines.join(QLatin1Char('\n'));
}

bool IsSafeReportLink(const QString &href, const QString &address)
{
    // A page's "javascript:", "data:", "vbscript:" or "file:" link would run or open in the
    // report's browser: only web pages, and what the page names relative to itself, are links.
    TURLParts own, resolved;
    // An href that cannot be split into URL parts on its own counts as relative to the page; it
    // becomes a link if resolving it produced an address.
    if (!CrackURL(href, own))
        return !address.isEmpty();
    // For an href with its own scheme, the resolved address decides, because that is what the
    // anchor will carry.
    return CrackURL(address, resolved) &&
           (resolved.SchemeNo == TURLScheme::HTTP || resolved.SchemeNo == TURLScheme::HTTPS);
}

QString LinksReport(const TRobotPage &page, const QString &pageURL)
{
    QStringList lines{QStringLiteral("<h5>%1</h5>").arg(HTMLEscape(WebRobotPageText("IDS_24"))),
                      QStringLiteral("<table width=\"96%\">"),
                      QStringLiteral("<thead><tr>"),
                      QStringLiteral("<th>URL</th>"),
                      QStringLiteral("<th>%1</th>").arg(HTMLEscape(WebRobotPageText("Text"))),
                      QStringLiteral("<th>%1</th>").arg(HTMLEscape(WebRobotPageText("IDS_31"))),
                      QStringLiteral("</tr></thead>"),
                      QStringLiteral("<tbody>")};
    for (const TRobotLink &link : page.Links) {
        const QString address = ResolveLink(pageURL, link.Href, page.Charset);
        // A refused link still gets its row, as plain text: the resolved address, or the href as
        // written when resolving gave nothing. A non-empty rel value is shown in red, so links
        // with one stand out.
        lines << QStringLiteral("<tr>")
              << (IsSafeReportLink(link.Href, address)
                      ? QStringLiteral("<td><a href=\"%1\" target=\"_blank\">%2</a></td>")
                            .arg(HTMLEscapeAttribute(address), HTMLEscape(address))
                      : QStringLiteral("<td>%1</td>").arg(HTMLEscape(address.isEmpty() ? link.Href : address)))
              << QStringLiteral("<td>%1</td>").arg(HTMLEscape(link.Text))
              << (link.Rel.isEmpty() ? QStringLiteral("<td>%1</td>")
                                     : QStringLiteral("<td style=\"color:#ff0000\">%1</td>"))
                     .arg(HTMLEscape(link.Rel))
              << QStringLiteral("</tr>");
    }
    lines << QStringLiteral("</tbody></table>");
    return lines.join(QLatin1Char('\n'));
}

} // namespace qvWebRobot
