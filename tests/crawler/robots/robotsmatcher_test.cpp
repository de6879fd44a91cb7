// The test matcher against cases written from RFC 9309: if it were wrong, the meaning checks
// of the robots.txt model would prove nothing.

#include "RobotsMatcher.h"

#include <gtest/gtest.h>

using qv::test::RobotsAllowed;

namespace {

struct MatchCase {
    const char *robots;
    const char *agent;
    const char *path;
    bool allowed;
};

// Groups of the RFC's example: a crawler obeys its own group, an agent group without rules
// allows everything, and an unknown crawler without a "*" group is free.
const char *const kGroups = "user-agent: a\ndisallow: /c\n\nuser-agent: b\ndisallow: /d\n\n"
                            "user-agent: e\nuser-agent: f\ndisallow: /g\n\nuser-agent: h\n";

TEST(RobotsMatcher, FollowsTheRulesOfRfc9309)
{
    const MatchCase cases[] = {
        {kGroups, "a", "/c/x", false},
        {kGroups, "a", "/d", true},
        {kGroups, "b", "/d", false},
        {kGroups, "e", "/g", false},
        {kGroups, "f", "/g", false},
        {kGroups, "h", "/c", true},
        {kGroups, "z", "/c", true},
        // product tokens and field names ignore case
        {"USER-AGENT: ExampleBot\nDISALLOW: /x", "examplebot", "/x", false},
        // groups of the same crawler are combined
        {"user-agent: a\ndisallow: /x\nuser-agent: b\ndisallow: /y\nuser-agent: a\ndisallow: /z", "a", "/z", false},
        {"user-agent: a\ndisallow: /x\nuser-agent: b\ndisallow: /y\nuser-agent: a\ndisallow: /z", "a", "/y", true},
        // a crawler's own group replaces "*"
        {"user-agent: *\ndisallow: /\n\nuser-agent: a\ndisallow: /private", "a", "/public", true},
        {"user-agent: *\ndisallow: /\n\nuser-agent: a\ndisallow: /private", "z", "/public", false},
        // the longest match wins, allow on a tie
        {"user-agent: *\nallow: /example/page/\ndisallow: /example/page/disallowed.gif", "a", "/example/page/", true},
        {"user-agent: *\nallow: /example/page/\ndisallow: /example/page/disallowed.gif", "a",
         "/example/page/disallowed.gif", false},
        {"user-agent: *\ndisallow: /folder\nallow: /folder", "a", "/folder/x", true},
        {"user-agent: *\nallow: /p\ndisallow: /", "a", "/page", true},
        {"user-agent: *\nallow: /\ndisallow: /p", "a", "/page", false},
        // "*" and "$"
        {"user-agent: *\ndisallow: /*.gif$", "a", "/img/x.gif", false},
        {"user-agent: *\ndisallow: /*.gif$", "a", "/img/x.gif?size=2", true},
        {"user-agent: *\ndisallow: /path$", "a", "/path/more", true},
        {"user-agent: *\ndisallow: /path$", "a", "/path", false},
        {"user-agent: *\ndisallow: /a*b", "a", "/a/x/b/c", false},
        // empty lines, comments and unknown lines inside a group change nothing
        {"user-agent: a # mine\n\nfoo: bar\n\ndisallow: /x # note", "a", "/x", false},
        {"user-agent: *\ndisallow: /x#y", "a", "/x", false},
        // an empty rule matches nothing; robots.txt itself is always allowed
        {"user-agent: *\ndisallow:", "a", "/", true},
        {"user-agent: *\ndisallow: /", "a", "/robots.txt", true},
        // rules before any user agent belong to no group
        {"disallow: /x\nuser-agent: *\ndisallow: /y", "a", "/x", true},
    };
    for (const MatchCase &c : cases)
        EXPECT_EQ(RobotsAllowed(QString::fromUtf8(c.robots), QString::fromUtf8(c.agent), QString::fromUtf8(c.path)),
                  c.allowed)
            << c.agent << " " << c.path << " in:\n"
            << c.robots;
}

// The first robots.txt rule: an empty line ends the record, a comment line does not.
TEST(RobotsMatcher, EmptyLineEndsARecordInTheFirstRule)
{
    using qv::test::RobotsReading;
    const char *robots = "user-agent: a\n# note\ndisallow: /x\n\ndisallow: /y\n";
    EXPECT_FALSE(RobotsAllowed(QString::fromUtf8(robots), QStringLiteral("a"), QStringLiteral("/x"),
                               RobotsReading::EmptyLineEndsRecord));
    EXPECT_TRUE(RobotsAllowed(QString::fromUtf8(robots), QStringLiteral("a"), QStringLiteral("/y"),
                              RobotsReading::EmptyLineEndsRecord));
    EXPECT_FALSE(RobotsAllowed(QString::fromUtf8(robots), QStringLiteral("a"), QStringLiteral("/y")));
}

} // namespace
