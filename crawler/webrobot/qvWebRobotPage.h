#pragma once
// The web robot view's data: the robots with the user agents they send, and the three report
// bodies (content, keyword cloud, links) built from what the robot got of a page. Every page
// text is escaped where it goes into HTML.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace qvWebRobot {

struct TRobot {
    QString Name;      // empty for the browser's own agent
    QString UserAgent; // empty: the browser's own agent
};

// The robots in list order; row 0 is the browser itself.
const QList<TRobot> &Robots();

struct TRobotLink {
    QString Href; // as written in the page
    QString Text;
    QString Rel;
};

// The robot's copy of a page: fetched with the robot's agent (a local file is read too) and
// decoded once, as a browser decodes it (the charset of the answer's Content-Type first), the
// set's name in charset when given. False when it could not be fetched, with the status and
// its text.
bool FetchRobotCopy(const QString &address, const QString &userAgent, QString &text, int &status, QString &statusText,
                    QByteArray *charset = nullptr);

// What the reports read of the robot's copy of a page.
struct TRobotPage {
    QString Title;
    QString Description;
    QString Keywords;
    QString BodyText;
    QList<TRobotLink> Links;
    QByteArray Charset; // the page's character set: its links' queries are written in it
};

// Words of a text: cut at line breaks and the cloud's separator characters, trimmed.
QStringList SplitWords(const QString &text);

struct TCloudWord {
    QString Word;
    int Weight = 0;
};
// Weighted words (body 1, keywords 2, description 3, title 5), sorted ignoring letter case;
// words of two characters or fewer and stop words are left out.
QList<TCloudWord> KeywordWeights(const TRobotPage &page, const std::function<bool(const QString &)> &isStopWord);

QString ContentReport(const TRobotPage &page);
QString KeywordsReport(const TRobotPage &page, const std::function<bool(const QString &)> &isStopWord);
// Link addresses are made absolute against pageURL as a browser makes them (ResolveLink).
QString LinksReport(const TRobotPage &page, const QString &pageURL);
// Whether the links report makes a link of href (resolved to address): web addresses and
// addresses relative to the page are links; "javascript:", "data:", "vbscript:", "file:" and
// other schemes are shown as text only.
bool IsSafeReportLink(const QString &href, const QString &address);

} // namespace qvWebRobot
