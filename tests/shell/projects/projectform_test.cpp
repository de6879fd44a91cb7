// The project form model: round trip through a project's properties and the shared rules.

#include "projects/qvProjectForm.h"

#include <QVariant>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// A project as the form sees it: properties by name.
QObject *NewProject(QObject *parent)
{
    // The caller's object owns the project: in the tests that is a QObject on the stack, which
    // deletes its projects when it goes out of scope.
    auto *p = new QObject(parent);
    // QObject declares none of these names, so each value becomes a dynamic property. The round
    // trip test relies on that: it walks dynamicPropertyNames(), so a property added here is
    // compared there without further code.
    const QList<QPair<const char *, QVariant>> values = {
        {"Title", "Site"}, {"URL", "http://www.example.com/"}, {"DescriptionShort", "Short."},
        {"Comments", "c"}, {"Language", 2}, {"Country", 49}, {"PrimaryEngines", "Google"},
        {"PrimaryKeyword", "seo"}, {"Keywords", QStringList{"seo", "tools"}}, {"MaxTop100", 20},
        {"LocationType", 1}, {"LocalFolder", ""}, {"HostName", "ftp.example.com"}, {"HostPort", 21},
        {"HostDir", "/www"}, {"FTPUserName", "u"}, {"Password", "p"}, {"Passive", true},
        {"DefaultPage", "index.htm"}, {"NoAccess", false}, {"LocationVerified", 1},
        {"MaxScanLevel", 65535}, {"MaxScanPages", 500}, {"MaxRankPages", 50}, {"ScanSubdomains", true},
        {"ExternalLinks", true}, {"TextToSkip", "print"}, {"CleanSessionID", "sid;jsessionid"},
        {"SubmissionTemplate", ""}, {"CustomerTemplate", "Agency"}, {"ReportTemplate", "Default"},
        {"LogActive", false}, {"CompetitorMode", 0}, {"CompetitorURLs", QStringList{"http://old.test/"}},
    };
    for (const auto &[name, value] : values)
        p->setProperty(name, value);
    return p;
}

} // namespace

TEST(ProjectForm, RoundTripKeepsEveryProperty)
{
    QObject owner;
    QObject *project = NewProject(&owner);
    // Filled like the first project, so the comparison at the end shows a property that the write
    // changed on its way through the form.
    QObject *copy = NewProject(&owner);
    const TProjectForm form = ReadProjectForm(*project);
    // The form splits the stored 65535 in two: the limit is off and the level reads 1, a value
    // ready for editing. Writing must join them again, or the loop below finds 1 where 65535 was.
    EXPECT_FALSE(form.LimitMaxScan) << "65535 means no level limit";
    EXPECT_EQ(form.MaxScanLevel, 1);
    EXPECT_EQ(form.Access.LocationType, TLocationType::FTPServer);
    WriteProjectForm(form, *copy);
    for (const QByteArray &name : project->dynamicPropertyNames())
        EXPECT_EQ(copy->property(name), project->property(name)) << name.constData();
}

TEST(ProjectForm, StoringAppliesTheLimits)
{
    QObject owner;
    QObject *project = NewProject(&owner);
    TProjectForm form = ReadProjectForm(*project);
    form.Language = -1; // nothing selected: unchanged
    // The switch goes with the level: it was read as off from 65535, and with it off the level is
    // stored as 65535 again instead of 3.
    form.LimitMaxScan = true;
    form.MaxScanLevel = 3;
    form.Keywords.clear();
    // The 600 keywords k0 to k599 all differ, so a drop to 500 can come only from the limit on
    // their number, not from removed duplicates.
    for (int i = 0; i < 600; ++i)
        form.Keywords << QStringLiteral("k%1").arg(i);
    // The project starts with mode 0 and None is stored as 2, so the mode itself is written
    // although the address given with it is not.
    form.CompetitorMode = TCompetitorModeValue::None;
    form.CompetitorURLs = {QStringLiteral("http://new.test/")};
    WriteProjectForm(form, *project);
    EXPECT_EQ(project->property("Language").toInt(), 2);
    EXPECT_EQ(project->property("MaxScanLevel").toInt(), 3);
    EXPECT_EQ(project->property("Keywords").toStringList().size(), 500);
    EXPECT_EQ(project->property("CompetitorMode").toInt(), 2);
    EXPECT_EQ(project->property("CompetitorURLs").toStringList(), QStringList({"http://old.test/"}))
        << "competitor addresses change only in manual mode";
}

TEST(ProjectForm, KeywordFilesSplitAtCommasFirst)
{
    // One comma makes the comma the separator and leaves semicolons inside a keyword. Line breaks
    // split too: "a;b", "c;d", an empty piece between the break and the next comma, which is
    // dropped, and "e".
    EXPECT_EQ(KeywordsFromFileText(QStringLiteral("a;b, c;d\n,e")), QStringList({"a;b", "c;d", "e"}));
    // Without a comma the semicolon separates; the blank before "b" is trimmed and the empty piece
    // in ";;" dropped.
    EXPECT_EQ(KeywordsFromFileText(QStringLiteral("a; b;;c")), QStringList({"a", "b", "c"}));
    EXPECT_EQ(KeywordsFromFileText(QStringLiteral(" one \n\n two ")), QStringList({"one", "two"}));
}

TEST(ProjectForm, CompetitorsRequiredFieldsAndLocationType)
{
    // Stands in for the real address check. It gets the line by reference and may rewrite it, so
    // the lower case in the expected lists shows that the rewritten text is what is kept.
    auto verify = [](QString &url) {
        if (!url.startsWith(QLatin1String("http"), Qt::CaseInsensitive))
            return false;
        url = url.toLower();
        return true;
    };
    QStringList lines = {QStringLiteral("HTTP://A.test/"), QStringLiteral("  "), QStringLiteral("bad"), QStringLiteral("http://B.test/")};
    // Copied before the first call, because CheckCompetitors changes the list it is given.
    QStringList wizardLines = lines;
    // With true as the last argument a refused line is removed, yet the result is still false, so
    // the caller learns that something was refused. The blank line goes in either mode.
    EXPECT_FALSE(CheckCompetitors(lines, verify, true));
    EXPECT_EQ(lines, QStringList({"http://a.test/", "http://b.test/"}));
    EXPECT_FALSE(CheckCompetitors(wizardLines, verify, false));
    EXPECT_EQ(wizardLines, QStringList({"http://a.test/", "bad", "http://b.test/"})) << "kept for correction";

    // Each pair is a value and its hint. The first has a value and is passed over; the second
    // holds just a blank, which counts as empty, so its hint comes back.
    EXPECT_EQ(FirstMissingField({{QStringLiteral("x"), QStringLiteral("Website title")},
                                 {QStringLiteral(" "), QStringLiteral("Website URL")}}),
              QStringLiteral("Website URL"));
    EXPECT_EQ(FirstMissingField({{QString(), QString()}}), QString()) << "fields without a hint are optional";

    TProjectForm form;
    // Set beforehand so that the reset shows: a check made for one location type does not hold for
    // another.
    form.LocationVerified = 1;
    ChooseLocationType(form, TLocationType::SFTPServer);
    EXPECT_EQ(form.Access.Port, QStringLiteral("22"));
    EXPECT_EQ(form.LocationVerified, 0);
    // The port is 22 from the choice before, and a new choice replaces it; it is not kept as if
    // the user had typed it.
    ChooseLocationType(form, TLocationType::FTPServer);
    EXPECT_EQ(form.Access.Port, QStringLiteral("21"));
}

// Catches competitor lines without a scheme deleted by the properties dialog and blocking the
// wizard: the check adds "http://" and asks nobody.
TEST(ProjectForm, CompetitorWithoutSchemeIsCompleted)
{
    // The first line gains the scheme and a closing slash. The second keeps https and its path,
    // and just its host turns to lower case.
    QStringList lines = {QStringLiteral("competitor.com"), QStringLiteral("https://Other.test/a")};
    EXPECT_TRUE(CheckCompetitors(lines, VerifyCompetitorURL, true));
    EXPECT_EQ(lines, QStringList({"http://competitor.com/", "https://other.test/a"}));
}

// Catches a preferred engine preset to a name the engine list does not hold.
TEST(ProjectForm, PreferredEngineIsOneOfTheList)
{
    const QStringList engines = {QStringLiteral("Bing"), QStringLiteral("Google (US)"), QStringLiteral("Google (AT)"),
                                 QStringLiteral("Google (DE)"), QStringLiteral("Google (FR)")};
    // The name of the last used engine goes before the program language: language 3 alone would
    // give index 4, as the next line shows.
    EXPECT_EQ(PreferredEngineIndex(engines, QStringLiteral("Bing"), 3), 0) << "the last used one";
    EXPECT_EQ(PreferredEngineIndex(engines, QStringLiteral("Gone"), 3), 4) << "French program";
    // The name has to match a whole entry. "Google" is merely the beginning of four of them, so
    // language 1 decides and gives "Google (US)" at index 1.
    EXPECT_EQ(PreferredEngineIndex(engines, QStringLiteral("Google"), 1), 1) << "the default setting names no engine of the list";
    EXPECT_EQ(PreferredEngineIndex(engines, QString(), 4), 0) << "no Spanish Google: the first engine";
    EXPECT_EQ(PreferredEngineIndex({}, QString(), 1), -1);
}
