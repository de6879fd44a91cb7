#pragma once
// A small robots.txt matcher after RFC 9309, for tests only: it tells whether a crawler with
// a product token may fetch a path. Used to show that a file keeps its meaning when it passes
// through the robots.txt model.
//
// What it follows: groups start with one or more "user-agent" lines and hold the rules up to
// the next "user-agent" line that follows a rule; empty lines and unknown lines change
// nothing; field names ignore case; "#" starts a comment. A crawler obeys the groups whose
// user agent equals its product token (ignoring case), all of them combined, else the "*"
// groups. The rule whose pattern matches with the most octets wins, "allow" on a tie; "*"
// matches any run of characters and a final "$" the end of the path. An empty pattern
// matches nothing; "/robots.txt" is always allowed.

#include <QString>

namespace qv::test {

// How a crawler finds the groups: after RFC 9309 (above), or after the first robots.txt rule,
// where an empty line ends a record, so rules after it belong to no group until the next
// "user-agent" line.
enum class RobotsReading { Rfc9309, EmptyLineEndsRecord };

bool RobotsAllowed(const QString &robotsText, const QString &productToken, const QString &path,
                   RobotsReading reading = RobotsReading::Rfc9309);

// Whether a rule pattern matches the start of a path ("*" and a final "$" as above).
bool RobotsPatternMatches(const QString &pattern, const QString &path);

} // namespace qv::test
