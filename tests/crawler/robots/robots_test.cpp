// The robots.txt model: how lines become elements, how elements become lines, and that a file
// passing through the model keeps every line and its meaning for crawlers.

#include "robots/qvRobots.h"

#include "QStringPrinter.h"
#include "RobotsMatcher.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qvRobots;

namespace {

// One element per bracket: E exclusion (records "Type=Name#Comments"), S sitemap, C comment,
// X custom, ? a line kept as read.
QString Dump(const TQVRobotsFile &file)
{
    QString out;
    for (int i = 0; i < file.Count(); ++i) {
        const TQVRobotsElement *e = file.GetItem(i);
        switch (e->ElementType) {
        case reExclusion: {
            QStringList records;
            for (int r = 0; r < e->Records.Count(); ++r) {
                const TQVRobotsRecord *rec = e->Records.GetItem(r);
                records << rec->ItemType + u'=' + rec->Name + u'#' + rec->Comments;
            }
            out += QStringLiteral("E[%1]").arg(records.join(u'|'));
            break;
        }
        case reSitemap: out += QStringLiteral("S[%1#%2]").arg(e->Value, e->Comment); break;
        case reComment: out += QStringLiteral("C[%1]").arg(e->Comment); break;
        case reCustom:
            out += e->IsUnparsedLine() ? QStringLiteral("?[%1]").arg(e->Value)
                                       : QStringLiteral("X[%1=%2#%3]").arg(e->Name, e->Value, e->Comment);
            break;
        }
    }
    return out;
}

QStringList Lines(const char *text) { return QString::fromUtf8(text).split(u'\n'); }

QStringList Generated(const TQVRobotsFile &file)
{
    QStringList lines;
    file.Generate(lines);
    return lines;
}

struct ParseCase {
    const char *text;
    const char *elements;
    int errors;
    const char *generated; // lines joined by "\n", each followed by one
};

// Guards the line rules: field names, notes, what closes a block, what counts as an error,
// and that a line that fits nothing is still written back as it came.
TEST(RobotsModel, ParseAndGenerateFollowTheLineRules)
{
    const ParseCase cases[] = {
        {"user-agent:googlebot # the search robot", "E[User-agent=googlebot#the search robot]", 0,
         "User-agent: googlebot # the search robot\n\n"},
        {"User-agent: *\nDisallow: /a\n\nDisallow: /b", "E[User-agent=*#|Disallow=/a#]E[Disallow=/b#]", 0,
         "User-agent: *\nDisallow: /a\n\nDisallow: /b\n\n"},
        // a comment closes the block, yet no empty line comes between: the group stays one
        {"User-agent: *\n#note\nDisallow: /a", "E[User-agent=*#]C[note]E[Disallow=/a#]", 0,
         "User-agent: *\n# note\nDisallow: /a\n\n"},
        {"User-agent: *\nallow: /a # open\nDisallow: /", "E[User-agent=*#|Allow=/a#open|Disallow=/#]", 0,
         "User-agent: *\nAllow: /a # open\nDisallow: /\n\n"},
        {"# a\n\n# b\n# c", "C[a]C[b]C[c]", 0, "# a\n\n# b\n# c\n\n"},
        {"Sitemap: sitemap.xml", "S[sitemap.xml#]", 1, "Sitemap: sitemap.xml\n\n"},
        {"SITEMAP: https://www.example.com/sitemap.xml  #  main ", "S[https://www.example.com/sitemap.xml#main]", 0,
         "Sitemap: https://www.example.com/sitemap.xml # main\n\n"},
        {"Crawl-delay: 10", "X[Crawl-delay=10#]", 0, "Crawl-delay: 10\n\n"},
        {"Crawl delay: 10", "?[Crawl delay: 10]", 1, "Crawl delay: 10\n\n"},
        {":10", "?[:10]", 1, ":10\n\n"},
        {"  no colon here\t", "?[no colon here]", 1, "no colon here\n\n"},
        {"a/b: c", "?[a/b: c]", 1, "a/b: c\n\n"},
        // a custom line closes the block, so the rule after it stays after it, in the same group
        {"User-agent: a\nCrawl-delay: 5 # slow\nDisallow: /x", "E[User-agent=a#]X[Crawl-delay=5#slow]E[Disallow=/x#]", 0,
         "User-agent: a\nCrawl-delay: 5 # slow\nDisallow: /x\n\n"},
        // an unusable line leaves the block open: the group stays whole and the line where it stood
        {"User-agent: a\nDisalow /x\nDisallow: /y", "E[User-agent=a#|=Disalow /x#|Disallow=/y#]", 1,
         "User-agent: a\nDisalow /x\nDisallow: /y\n\n"},
        {"Disalow /x\nUser-agent: a", "?[Disalow /x]E[User-agent=a#]", 1, "Disalow /x\nUser-agent: a\n\n"},
        {"User-agent: *\nDisallow:", "E[User-agent=*#|Disallow=#]", 0, "User-agent: *\nDisallow: \n\n"},
        {"", "", 0, ""},
    };
    for (const ParseCase &c : cases) {
        TQVRobotsFile file;
        file.Parse(Lines(c.text));
        EXPECT_EQ(Dump(file), QString::fromUtf8(c.elements)) << c.text;
        EXPECT_EQ(file.ErrorCount(), c.errors) << c.text;
        const QStringList generated = Generated(file);
        EXPECT_EQ(JoinRobotsLines(generated).remove(u'\r'), QString::fromUtf8(c.generated)) << c.text;
        // Reading the result again gives the same elements and the same errors.
        TQVRobotsFile again;
        again.Parse(generated);
        EXPECT_EQ(Dump(again), Dump(file)) << c.text;
        EXPECT_EQ(again.ErrorCount(), c.errors) << c.text;
    }
}

TEST(RobotsModel, EmptyDisallowIsWrittenWithItsBlank)
{
    TQVRobotsFile file;
    file.Add()->Records.AddDisallow();
    EXPECT_EQ(Generated(file), (QStringList{QStringLiteral("Disallow: "), QString()}));
    EXPECT_TRUE(Generated(TQVRobotsFile()).isEmpty());
}

// Guards where a new robot goes: after the leading robots, never among the paths.
TEST(RobotsModel, AddAgentGoesAfterTheLeadingRobots)
{
    TQVRobotsRecords empty;
    TQVRobotsRecord *first = empty.AddAgent();
    EXPECT_EQ(empty.IndexOf(first), 0);
    EXPECT_EQ(first->ItemType, kUserAgentField);
    EXPECT_TRUE(first->Name.isEmpty() && first->Comments.isEmpty());

    TQVRobotsRecords two;
    two.AddAgent()->Name = QStringLiteral("a");
    two.AddAgent()->Name = QStringLiteral("b");
    two.GetItem(1)->ItemType = QStringLiteral("USER-AGENT"); // compared ignoring case
    two.AddDisallow();
    EXPECT_EQ(two.IndexOf(two.AddAgent()), 2);
    EXPECT_EQ(two.GetItem(3)->ItemType, kDisallowField);

    TQVRobotsRecords paths;
    paths.AddDisallow();
    paths.AddDisallow();
    EXPECT_EQ(paths.IndexOf(paths.AddAgent()), 0);
}

TEST(RobotsModel, FieldNamesRefuseBlanksControlsAndSeparators)
{
    for (const char *good : {"", "Crawl-delay", "Host", "X_Robots.1"})
        EXPECT_TRUE(IsValidRobotsFieldName(QString::fromUtf8(good))) << good;
    for (const char *bad : {"Crawl delay", "a\tb", "a#b", "a/b", "a\\b", "\x01"})
        EXPECT_FALSE(IsValidRobotsFieldName(QString::fromUtf8(bad))) << bad;
}

TEST(RobotsModel, AssignToCopiesTheRecordsNotShares)
{
    TQVRobotsElement source;
    source.ElementType = reExclusion;
    source.Records.AddAgent()->Name = QStringLiteral("*");
    source.Comment = QStringLiteral("c");
    TQVRobotsElement copy;
    copy.Records.AddDisallow();
    source.AssignTo(copy);
    source.Records.GetItem(0)->Name = QStringLiteral("changed");
    ASSERT_EQ(copy.Records.Count(), 1);
    EXPECT_EQ(copy.Records.GetItem(0)->Name, QStringLiteral("*"));
    EXPECT_EQ(copy.Comment, QStringLiteral("c"));
}

// A line compared up to what the model may change: blanks around ":" and "#", the case of
// the field name, and the trimming of the whole line.
QString Canonical(const QString &line)
{
    QString s = line.trimmed();
    const qsizetype colon = s.indexOf(u':');
    if (colon > 0 && !s.startsWith(u'#'))
        s = s.left(colon).trimmed().toLower() + u':' + s.mid(colon + 1).trimmed();
    return s.replace(QRegularExpression(QStringLiteral("\\s*#\\s*")), QStringLiteral("#"));
}

QStringList CanonicalLines(const QString &text)
{
    QStringList out;
    for (const QString &line : SplitRobotsLines(text))
        if (!line.trimmed().isEmpty())
            out << Canonical(line);
    return out; // in file order: a line that moves is a line out of place
}

struct RoundTripFile {
    const char *name;
    QByteArray bytes;
    bool exact = false; // written back byte for byte: the file is in the model's own form
};

QByteArray Utf16LE(const QString &text)
{
    QByteArray out("\xFF\xFE", 2);
    out.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    return out;
}

// Guards the promise of the editor: a file saved through the model loses no rule, comment or
// unusable line, keeps its line breaks, and every crawler reads the same permissions from it,
// whether it takes an empty line for the end of a group or not.
TEST(RobotsModel, RoundTripKeepsEveryLineAndItsMeaning)
{
    const RoundTripFile files[] = {
        {"groups with allow lines and wildcards",
         "# robots for example.com\n"
         "User-agent: Googlebot\n"
         "User-agent: bingbot\n"
         "Allow: /private/public.html\n"
         "Disallow: /private/\n"
         "\n"
         "Disallow: /*.pdf$\n"
         "Sitemap: https://www.example.com/sitemap.xml\n"
         "\n"
         "User-agent: *\n"
         "Disallow: /tmp/ # scratch\n"
         "Allow: /tmp/keep$\n"
         "#inside the group\n"
         "Disallow: /search?q=*\n"},
        {"byte order mark, CR LF, misspelt names, lines without a colon",
         "\xEF\xBB\xBFUser-agent: *\r\n"
         "Disalow: /old/\r\n"
         "Disallow: /cgi-bin/\r\n"
         "this line has no colon\r\n"
         "Disallow /nocolon/\r\n"
         "\r\n"
         "Host: www.example.com\r\n"
         "user-agent: BadBot\r\n"
         "disallow: /\r\n"
         "Useragent: Googlebot\r\n"
         "Disallow: /private*/\r\n"},
        {"UTF-16 with a custom line between groups",
         Utf16LE(QStringLiteral("User-agent: Googlebot\r\nDisallow: /straße/\r\nAllow: /straße/frei$\r\n"
                                "Crawl-delay: 5\r\nUser-agent: *\r\nDisallow: /\r\nAllow: /tmp/\r\n"))},
        {"groups with allow, crawl-delay and a comment inside, LF line breaks",
         "User-agent: Googlebot\n"
         "Allow: /docs/\n"
         "# the rest is closed\n"
         "Disallow: /\n"
         "\n"
         "User-agent: *\n"
         "Crawl-delay: 10\n"
         "Disallow: /tmp/\n"
         "\n",
         true},
    };
    const QStringList agents = {QStringLiteral("Googlebot"), QStringLiteral("bingbot"), QStringLiteral("BadBot"),
                                QStringLiteral("OtherBot")};
    const QStringList paths = {
        QStringLiteral("/"), QStringLiteral("/private/"), QStringLiteral("/private/public.html"),
        QStringLiteral("/doc.pdf"), QStringLiteral("/doc.pdf?x"), QStringLiteral("/tmp/a"), QStringLiteral("/tmp/keep"),
        QStringLiteral("/tmp/keep2"), QStringLiteral("/search?q=x"), QStringLiteral("/old/a"), QStringLiteral("/cgi-bin/x"),
        QStringLiteral("/private2/x"), QStringLiteral("/straße/a"), QStringLiteral("/straße/frei"), QStringLiteral("/robots.txt"),
        QStringLiteral("/docs/a")};

    QTemporaryDir dir;
    for (const RoundTripFile &f : files) {
        const QString source = dir.filePath(QStringLiteral("in.txt"));
        const QString target = dir.filePath(QStringLiteral("out.txt"));
        QFile in(source);
        ASSERT_TRUE(in.open(QIODevice::WriteOnly) && in.write(f.bytes) == f.bytes.size());
        in.close();

        TQVRobotsFile model;
        model.LoadFromFile(source);
        model.SaveToFile(target);
        QFile out(target);
        ASSERT_TRUE(out.open(QIODevice::ReadOnly));
        const QByteArray written = out.readAll();
        const QString before = DecodeRobotsText(f.bytes).Text;
        const QString after = DecodeRobotsText(written).Text;

        const QString lineBreak = DecodeRobotsText(f.bytes).LineBreak;
        EXPECT_FALSE(QString(after).remove(lineBreak).contains(QRegularExpression(QStringLiteral("[\r\n]"))))
            << f.name;
        if (f.exact)
            EXPECT_EQ(written, f.bytes) << f.name;
        EXPECT_EQ(CanonicalLines(after), CanonicalLines(before)) << f.name << "\n" << after.toStdString();
        int refused = 0;
        for (const QString &agent : agents)
            for (const QString &path : paths) {
                for (const auto reading : {qv::test::RobotsReading::Rfc9309, qv::test::RobotsReading::EmptyLineEndsRecord}) {
                    const bool allowed = qv::test::RobotsAllowed(before, agent, path, reading);
                    refused += allowed ? 0 : 1;
                    EXPECT_EQ(qv::test::RobotsAllowed(after, agent, path, reading), allowed)
                        << f.name << ": " << agent.toStdString() << " " << path.toStdString() << " reading "
                        << int(reading) << "\n"
                        << after.toStdString();
                }
            }
        EXPECT_GT(refused, 0) << f.name << ": the file refuses nothing, so the comparison proves nothing";
    }
}

TEST(RobotsModel, LoadFromAMissingFileThrows)
{
    TQVRobotsFile file;
    EXPECT_THROW(file.LoadFromFile(QStringLiteral("/nonexistent/robots.txt")), std::runtime_error);
}

TEST(RobotsModel, TextKeepsItsEncodingThroughASave)
{
    for (const QByteArray &bytes : {QByteArray("\xEF\xBB\xBFUser-agent: *\r\n"), Utf16LE(QStringLiteral("Disallow: /ä\r\n")),
                                    QByteArray("Disallow: /\xE4\r\n")}) {
        const TRobotsText text = DecodeRobotsText(bytes);
        EXPECT_FALSE(text.Text.contains(QChar::ReplacementCharacter)) << bytes.toHex().toStdString();
        if (text.Encoding != "UTF-8" || text.ByteOrderMark)
            EXPECT_EQ(EncodeRobotsText(text), bytes) << bytes.toHex().toStdString();
    }
}

} // namespace
