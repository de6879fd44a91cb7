/*
 * Decides whether a crawler may fetch a path by parsing the robots.txt text into groups,
 * collecting the rules of those that fit the crawler, and letting the longest matching pattern
 * decide. Parsing and matching share no state, so each call starts from the text again. Where no
 * rule matches, the path is allowed.
 */
#include "RobotsMatcher.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>

namespace qv::test {

namespace {

struct Rule {
    bool Allow = false;
    QString Pattern;
};

struct Group {
    QStringList Agents;
    QList<Rule> Rules;
};

QList<Group> ParseGroups(const QString &text, RobotsReading reading)
{
    QList<Group> groups;
    bool lastWasRule = true; // the first "user-agent" starts a group
    bool inRecord = false;   // EmptyLineEndsRecord: rules after an empty line belong to no group
    // "\r\n" stands first so that a CRLF counts as one break; split in two, it would yield an
    // empty line and end the record.
    for (QString line : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        // Tested before the comment is cut off, so a line holding only a comment does not end a
        // record.
        if (reading == RobotsReading::EmptyLineEndsRecord && line.trimmed().isEmpty()) {
            inRecord = false;
            lastWasRule = true;
            continue;
        }
        const qsizetype hash = line.indexOf(u'#');
        if (hash >= 0)
            line.truncate(hash);
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0)
            continue;
        const QString key = line.left(colon).trimmed().toLower();
        const QString value = line.mid(colon + 1).trimmed();
        if (key == u"user-agent") {
            if (lastWasRule)
                groups.append(Group());
            groups.last().Agents << value.toLower();
            lastWasRule = false;
            inRecord = true;
        } else if ((key == u"allow" || key == u"disallow") && !groups.isEmpty() &&
                   (inRecord || reading == RobotsReading::Rfc9309)) {
            groups.last().Rules.append({key == u"allow", value});
            lastWasRule = true;
        }
    }
    return groups;
}

// Walks both strings in step and recurses at "*", trying every remaining start, the path's end
// included. With "/a*c$" on "/abcc", the first "c" fails at "$" and the second matches.
bool MatchFrom(const QString &pattern, qsizetype p, const QString &path, qsizetype s)
{
    while (p < pattern.size()) {
        const QChar c = pattern[p];
        if (c == u'$' && p == pattern.size() - 1)
            return s == path.size();
        if (c == u'*') {
            for (qsizetype k = s; k <= path.size(); ++k)
                if (MatchFrom(pattern, p + 1, path, k))
                    return true;
            return false;
        }
        if (s >= path.size() || path[s] != c)
            return false;
        ++p;
        ++s;
    }
    return true; // a pattern matches the start of the path
}

} // namespace

bool RobotsPatternMatches(const QString &pattern, const QString &path)
{
    return !pattern.isEmpty() && MatchFrom(pattern, 0, path, 0);
}

bool RobotsAllowed(const QString &robotsText, const QString &productToken, const QString &path, RobotsReading reading)
{
    if (path == u"/robots.txt")
        return true;
    const QList<Group> groups = ParseGroups(robotsText, reading);
    QList<Rule> rules;
    bool found = false;
    // "*" is tried only when no group names the token; a named group without rules still counts as
    // found, which allows everything.
    for (const QString &agent : {productToken.toLower(), QStringLiteral("*")}) {
        for (const Group &g : groups)
            if (g.Agents.contains(agent)) {
                rules += g.Rules;
                found = true;
            }
        if (found)
            break;
    }
    qsizetype best = -1;
    bool allowed = true;
    for (const Rule &r : rules) {
        if (!RobotsPatternMatches(r.Pattern, path))
            continue;
        // Counts UTF-8 bytes, not QChars. For "/a/b", "Allow: /a/b" (4) beats "Disallow: /a" (2).
        const qsizetype length = r.Pattern.toUtf8().size();
        if (length > best || (length == best && r.Allow)) {
            best = length;
            allowed = r.Allow;
        }
    }
    return allowed;
}

} // namespace qv::test
