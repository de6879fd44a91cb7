// Engine list export: the bytes of the file for each filter, and the dialog around it.

#include "app/qvInteraction.h"
#include "data/qvLookupTables.h"
#include "data/qvUtilsExport.h"
#include "wizards/qvExportEngines.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace qv;

namespace {

const QStringList kHeader{"Name", "URL", "Submission URL", "Country", "Language", "PageRank"};
// "Submission URL" is the one heading with a blank, so it is the one in quotes.
const QByteArray kHeaderLine = "Name;URL;\"Submission URL\";Country;Language;PageRank\r\n";
const QByteArray kAlpha = "Alpha;http://alpha.test;http://alpha.test/add;Germany;German;5\r\n";
const QByteArray kBeta = "\"Beta Search\";http://beta.test;http://beta.test/add;\"United States\";English;3\r\n";
// Quotes inside a field are doubled and the field is wrapped in quotes, which gives three at the
// end of Delta "Q". The missing submission URL leaves two separators side by side, and a page rank
// of 0 is written as 0.
const QByteArray kDelta = "\"Delta \"\"Q\"\"\";http://delta.test;;Russia;Russian;0\r\n";
// The ";" in the name would start a new column without the quotes. The page rank is null here and
// leaves the last field empty, unlike Delta's 0.
const QByteArray kGamma = "\"Gamma;Dir\";http://gamma.test;http://gamma.test/add;Germany;English;\r\n";
// One byte, 0xFC, stands for the "ü", where UTF-8 would need two. The escape ends at the "r",
// which is no hex digit.
const QByteArray kZurich = "Z\xfcrich;http://z.test;;Germany;German;1\r\n";

// Five engines that differ in country, language, submission type and quoting needs, held in a
// table in memory. The lookup names come from small maps, so no data module is needed.
class ExportEnginesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fields have to be defined before the data set is created from them.
        DefineSearchEngine(engines);
        engines.CreateDataSet();
        // Appended out of order: the export follows the table's order by name.
        Add("Zürich", "http://z.test", "", 1, 10, false, 1);
        // The empty braces give an invalid QVariant, the null page rank that kGamma expects as an
        // empty field.
        Add("Gamma;Dir", "http://gamma.test", "http://gamma.test/add", 1, 20, true, {});
        Add("Beta Search", "http://beta.test", "http://beta.test/add", 2, 20, true, 3);
        Add("Alpha", "http://alpha.test", "http://alpha.test/add", 1, 10, false, 5);
        Add("Delta \"Q\"", "http://delta.test", "", 3, 30, false, 0);
        // The source keeps a pointer to the table, so the table has to outlive it; as a member
        // declared earlier it is destroyed later.
        source.Engines = &engines;
        // An ID outside the map yields an empty name.
        source.CountryName = [](int id) { return QHash<int, QString>{{1, "Germany"}, {2, "United States"}, {3, "Russia"}}.value(id); };
        source.LanguageName = [](int id) { return QHash<int, QString>{{10, "German"}, {20, "English"}, {30, "Russian"}}.value(id); };
    }
    void Add(const char *name, const char *url, const char *manualURL, int country, int language, bool manual,
             QVariant pageRank)
    {
        engines.Append();
        // The first pair spells out its type so that the list's type can be deduced; the other
        // braces convert to it. The page rank is stored in SubMinDay, from which the PageRank
        // column is expected.
        for (auto [field, value] : {std::pair<const char *, QVariant>{"Name", QString::fromUtf8(name)}, {"URL", url},
                                    {"SubManualURL", manualURL}, {"Country_ID", country}, {"Language_ID", language},
                                    {"EngineType_ID", 2}, {"EncodeURL", false}, {"SubManual", manual},
                                    {"Importance_ID", 2}, {"Status_ID", 0}, {"SubMinDay", pageRank}})
            engines.SetField(QString::fromLatin1(field), value);
        engines.Post();
    }
    // Countries and languages are matched by name, not by ID. The defaults check every name the
    // fixture uses, so a case narrows just what it is about.
    TEngineExportFilter Filter(TSubmissionFilter submission, QSet<QString> countries = {"Germany", "United States", "Russia"},
                               QSet<QString> languages = {"German", "English", "Russian"})
    {
        return {submission, std::move(countries), std::move(languages)};
    }

    TClientDataSet engines{QStringLiteral("SearchEngine")};
    TEngineTableSource source;
};

} // namespace

// Catches fields with a blank, ";" or '"' written bare (the file falls apart in columns),
// the wrong submission type exported, an unchecked country exported for its checked
// language, UTF-8 or LF in place of the ANSI code page and CR LF.
TEST_F(ExportEnginesTest, FileHoldsTheMatchingEnginesInTableOrder)
{
    // The submission type follows the SubManual flag, not the URL: Delta has no manual URL and
    // still counts as automatic. Country and language must both be checked, so without Germany the
    // lines of Alpha, Gamma and Zürich go although their languages stay checked. With no country
    // checked the header stands alone.
    const struct {
        const char *what;
        TEngineExportFilter filter;
        QByteArray lines;
    } cases[] = {
        {"all", Filter(TSubmissionFilter::All), kAlpha + kBeta + kDelta + kGamma + kZurich},
        {"manual", Filter(TSubmissionFilter::Manual), kBeta + kGamma},
        {"automatic", Filter(TSubmissionFilter::Automatic), kAlpha + kDelta + kZurich},
        {"Germany unchecked", Filter(TSubmissionFilter::All, {"United States", "Russia"}), kBeta + kDelta},
        {"English only", Filter(TSubmissionFilter::All, {"Germany", "United States", "Russia"}, {"English"}), kBeta + kGamma},
        {"no country", Filter(TSubmissionFilter::All, {}), {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(EngineExportFile(source, c.filter, kHeader), kHeaderLine + c.lines) << c.what;
}

TEST(ExportEngines, FieldQuoting)
{
    // A blank, a tab, the ";" separator and a quote call for quoting. A comma does not, as it
    // separates nothing here, and an empty field stays bare.
    const struct {
        const char *field, *written;
    } cases[] = {{"plain", "plain"}, {"", ""}, {"a b", "\"a b\""}, {"a;b", "\"a;b\""},
                 {"say \"hi\"", "\"say \"\"hi\"\"\""}, {"tab\there", "\"tab\there\""}, {"x,y", "\"x,y\""}};
    for (const auto &c : cases)
        EXPECT_EQ(CsvField(QString::fromUtf8(c.field)), QString::fromUtf8(c.written)) << c.field;
}

// Catches lists with doubles or unchecked entries, an Export button that lets a path in a
// missing folder through, and the dialog's own texts missing from the file's header.
TEST_F(ExportEnginesTest, DialogListsNamesOnceAndExportsWhatIsChecked)
{
    TfrmExportEngines dialog(source);
    const auto texts = [](QListWidget *list) {
        QStringList names;
        for (int i = 0; i < list->count(); ++i) {
            // Every entry has to start checked, so an untouched dialog exports the whole table.
            EXPECT_EQ(list->item(i)->checkState(), Qt::Checked);
            names << list->item(i)->text();
        }
        return names;
    };
    // Neither list is alphabetical. In the table's order by name, Alpha brings Germany, Beta the
    // United States and Delta Russia; Gamma and Zürich repeat Germany and add nothing.
    EXPECT_EQ(texts(dialog.clbCountry), QStringList({"Germany", "United States", "Russia"}));
    EXPECT_EQ(texts(dialog.clbLanguage), QStringList({"German", "English", "Russian"}));
    EXPECT_EQ(dialog.cbSubmissionType->currentText(), "All");

    QTemporaryDir dir;
    const QString target = dir.filePath("engines.csv");
    // An empty path, a bare file name and a file in a missing folder all have to leave the button
    // disabled.
    for (const QString &path : {QString(), QStringLiteral("engines.csv"), dir.filePath("missing/engines.csv")}) {
        dialog.edtExportTo->setText(path);
        EXPECT_FALSE(dialog.btnExport->isEnabled()) << path.toStdString();
    }
    dialog.edtExportTo->setText(target);
    ASSERT_TRUE(dialog.btnExport->isEnabled());

    // Without Germany, Beta and Delta are left; the Manual filter then drops Delta, so a single
    // line is expected. Both filters have to reach the file for that.
    dialog.clbCountry->item(0)->setCheckState(Qt::Unchecked); // Germany
    dialog.cbSubmissionType->setCurrentIndex(2);              // Manual
    dialog.btnExport->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), kHeaderLine + kBeta);
}

// Catches a failed write that closes the dialog as if the file were there.
TEST_F(ExportEnginesTest, FailedWriteKeepsTheDialogOpenWithItsMessage)
{
    QStringList told;
    SetInteraction({[&](TAskKind, const QString &, const QString &text) {
                        told << text;
                        return true;
                    },
                    {}});
    QTemporaryDir dir;
    // The parent folder exists, so the path passes the button's check, but a folder cannot be
    // opened for writing as a file. The error thus comes from the write itself.
    QDir(dir.path()).mkdir("taken");
    TfrmExportEngines dialog(source);
    dialog.edtExportTo->setText(dir.filePath("taken")); // a folder stands where the file should go
    dialog.btnExport->click();
    // The handler refers to the local list, so it is removed before the ASSERT below can leave the
    // test.
    SetInteraction({});
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.first().contains("taken")) << told.first().toStdString();
}

// Catches "Check All" / "Uncheck All" acting on the other list than the focused one.
TEST_F(ExportEnginesTest, CheckAllActsOnTheFocusedList)
{
    TfrmExportEngines dialog(source);
    dialog.show();
    dialog.activateWindow();
    // A widget has the keyboard focus just while its window is active, so the focus steps below
    // need this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    const auto checked = [](QListWidget *list) {
        int n = 0;
        for (int i = 0; i < list->count(); ++i)
            n += list->item(i)->checkState() == Qt::Checked;
        return n;
    };
    dialog.clbCountry->setFocus();
    dialog.CheckAll(false);
    EXPECT_EQ(checked(dialog.clbCountry), 0);
    EXPECT_EQ(checked(dialog.clbLanguage), 3);
    dialog.clbLanguage->setFocus();
    dialog.CheckAll(false);
    EXPECT_EQ(checked(dialog.clbLanguage), 0);
    dialog.CheckAll(true);
    EXPECT_EQ(checked(dialog.clbLanguage), 3);
    // The countries stay unchecked after Check All, which shows that it touched the languages
    // alone.
    EXPECT_EQ(checked(dialog.clbCountry), 0);
}
