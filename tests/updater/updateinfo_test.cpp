// Which entries of the update information are offered, and the version rule.

#include "QStringPrinter.h"
#include "skUpdateInfo.h"
#include "zbXML.h"

#include <gtest/gtest.h>

namespace {

const QString kInfoURL = "https://updates.test/download/qv11.info";
const QString kDefaultPackage = "https://updates.test/download/qv11-linux.zip";
const QString kChecked = " sha256=\"" + QString(64, u'a') + "\" size=\"10\"";

// The numbers offered for an information file whose entries carry `attributes` each.
QStringList Offered(const QStringList &attributes, QString exeVersion = "11.2.0", QString dbVersion = "4.0.0",
                    QList<sk::TUpdateEntry> *entries = nullptr)
{
    QString text = "<updates>";
    for (const QString &a : attributes)
        text += "<u " + a + ">Name</u>";
    zb::TXmlParser parser;
    parser.LoadText(text + "</updates>");
    const QList<sk::TUpdateEntry> offered = sk::ReadUpdateEntries(*parser.Root(), kInfoURL, kDefaultPackage, exeVersion, dbVersion);
    if (entries)
        *entries = offered;
    QStringList numbers;
    for (const sk::TUpdateEntry &entry : offered)
        numbers << entry.Number;
    return numbers;
}

QString Program(const char *number) { return QString("edition=\"STANDARD\" number=\"%1\"").arg(number) + kChecked; }

} // namespace

// Catches a new major version offered, an older one offered, or a malformed number compared
// as if it were complete.
TEST(UpdateInfo, NewerMeansSameMajorAndHigherMinorOrThird)
{
    const struct {
        const char *current, *candidate;
        bool newer;
    } cases[] = {
        {"11.2.0", "11.2.1", true},  {"11.2.0", "11.3.0", true},  {"11.2.0", "11.1.9", false},
        {"11.2.0", "12.0.0", false}, {"11.2.0", "11.2.0", false}, {"11.2.0", "11.10.0", true},
        {"11.2", "11.3.0", false},   {"11.2.0", "11.3", false},   {"11.2.0", "11.x.5", false},
        {"11.2.0.7", "11.2.1.0", true}, {"no record", "11.3.0", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sk::IsNewerVersion(c.current, c.candidate), c.newer) << c.current << " -> " << c.candidate;
    EXPECT_EQ(sk::ThreePartVersion("11.2.0.7"), "11.2.0");
    EXPECT_EQ(sk::ThreePartVersion("11"), "");
}

// Catches entries listed regardless of file order, other editions listed, and entries without
// checksum or size listed (their download could not be checked).
TEST(UpdateInfo, OfferedEntriesFollowFileOrderAndNeedChecksumAndSize)
{
    EXPECT_EQ(Offered({Program("11.1.9"), Program("11.2.1"), Program("11.3.0"), Program("12.0.0"),
                       "edition=\"PRO\" number=\"11.4.0\"" + kChecked,
                       "database=\"standard\" number=\"4.0.1\"" + kChecked}),
              QStringList({"11.2.1", "11.3.0", "4.0.1"}));
    EXPECT_EQ(Offered({Program("11.2.1"), Program("11.2.3")}), QStringList({"11.2.1", "11.2.3"}));
    EXPECT_EQ(Offered({Program("11.2.3"), Program("11.2.1")}), QStringList({"11.2.3"}));
    // An entry that is not listed raises nothing: the next one still counts.
    EXPECT_EQ(Offered({"edition=\"STANDARD\" number=\"11.5.0\" size=\"10\"",
                       "edition=\"STANDARD\" number=\"11.5.0\" sha256=\"" + QString(64, u'b') + "\"",
                       "edition=\"STANDARD\" number=\"11.5.0\" size=\"x\" sha256=\"" + QString(64, u'b') + "\"",
                       Program("11.3.0")}),
              QStringList({"11.3.0"}));
}

// Catches the wrong default importance or package, and relative addresses left unresolved.
TEST(UpdateInfo, EntryDefaultsAndAddresses)
{
    QList<sk::TUpdateEntry> entries;
    Offered({Program("11.2.1"), Program("11.2.2") + " importance=\"3\" setupfile=\"pkg/qv-11.2.2.zip\"",
             Program("11.2.3") + " importance=\"high\" setupfile=\"https://mirror.test/qv.zip\""},
            "11.2.0", "4.0.0", &entries);
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].Importance, 1); // "Recommended"
    EXPECT_EQ(entries[0].Address, kDefaultPackage);
    EXPECT_EQ(entries[0].Name, "Name");
    EXPECT_EQ(entries[0].Size, 10);
    EXPECT_EQ(entries[1].Importance, 3);
    EXPECT_EQ(entries[1].Address, "https://updates.test/download/pkg/qv-11.2.2.zip");
    EXPECT_EQ(entries[2].Importance, 1);
    EXPECT_EQ(entries[2].Address, "https://mirror.test/qv.zip");
    EXPECT_EQ(entries[2].Kind, sk::TUpdateKind::Program);
}
