// Back links from files: the splitting of delimited lines, the plain-text and delimited imports
// through the import wizard run headless, the hand-over into the list, and the webmaster-tools
// wizard's reading of its link file.

#include "ModalDriver.h"
#include "QStringPrinter.h"

#include "backlinks/qvBackLinkColumns.h"
#include "backlinks/qvBackLinkImport.h"
#include "backlinks/qvGoogleWebTools.h"
#include "backlinks/qvImportBacklinks.h"

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "data/qvSharedTexts.h"

#include <Qsci/qsciscintilla.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace qvBackLinks;
using namespace qvSiteMapTypes;

namespace {

struct SplitCase {
    const char *line;
    QStringList fields;
};

// Catches a splitter that keeps blanks, loses empty fields between or after delimiters, keeps
// the doubled qualifier, stops an unclosed field early or ignores text after a qualifier.
TEST(DelimitedLine, SplitsByTheImportRules)
{
    const SplitCase cases[] = {
        {"http://a.test/;\"two words\"", {"http://a.test/", "two words"}},
        {"http://a.test/;two words", {"http://a.test/", "two", "words"}},
        {"http://a.test/;;word", {"http://a.test/", "", "word"}},
        {"http://a.test/;", {"http://a.test/", ""}},
        {"\"say \"\"hi\"\"\";x", {"say \"hi\"", "x"}},
        {"\"open;field", {"open;field"}},
        {"  \t lead ; x ", {"lead", "x"}},
        {"\"q\"after;x", {"q", "after", "x"}},
        {"   ", {}},
    };
    for (const SplitCase &c : cases)
        EXPECT_EQ(SplitDelimitedLine(QString::fromUtf8(c.line), QLatin1Char(';'), QLatin1Char('"')), c.fields) << c.line;
}

// Catches a webmaster-tools line whose further columns end up in the address, quotes kept,
// and lines without an address that are taken.
TEST(WebmasterToolsFile, EachLineGivesItsFirstFieldAsAddress)
{
    EXPECT_EQ(WebmasterToolsAddresses({"http://a.test/page,\"Mar 3, 2012\"", "\"http://b.test/\",x", "no address,1", ""}),
              QStringList({"http://a.test/page", "http://b.test/"}));
}

// Catches a header line that is imported, lines read as UTF-8 instead of the ANSI code page,
// and an unreadable file reported as read.
TEST(WebmasterToolsFile, LinesAfterTheHeaderAreReadAsAnsiText)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("links.csv")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Links,Date\r\nhttp://caf\xe9.test/,x\r\nhttp://b.test/\r\n");
    file.close();
    QStringList lines{"kept"};
    QString error;
    ASSERT_TRUE(ReadLinksFileLines(file.fileName(), lines, error));
    EXPECT_EQ(lines, QStringList({"kept", QStringLiteral("http://caf\u00e9.test/,x"), "http://b.test/"}));
    EXPECT_FALSE(ReadLinksFileLines(dir.filePath(QStringLiteral("none.csv")), lines, error));
    EXPECT_FALSE(error.isEmpty());
}

class ImportWizard : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_Language = 1;
        qv::LoadSharedTexts();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        qv::SetInteraction({[this](qv::TAskKind, const QString &, const QString &text) {
                                asked << text;
                                return answer;
                            },
                            {}});
        manager.GetXMLUrlItems()->Add()->SetLoc(QStringLiteral("http://listed.test/"));
        wizard = std::make_unique<TfrmImportWizard>();
        wizard->FTarget = &manager;
    }
    void TearDown() override
    {
        wizard.reset();
        qv::SetInteraction({});
        QLocale::setDefault(QLocale::c());
    }
    QString Write(const char *name, const QByteArray &bytes)
    {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    void Start(const QString &file, TfrmImportWizard::Format format)
    {
        wizard->cbFormat->setCurrentIndex(format);
        wizard->edtSource->setText(file);
        ASSERT_TRUE(wizard->btnNext->isEnabled());
        wizard->btnNextClick();
    }
    // Assigns each source field to its target row as the user does: both selected, then ">>".
    void Assign(const QList<std::pair<int, int>> &targetsAndFields)
    {
        for (const auto &[target, field] : targetsAndFields) {
            wizard->lvCorrespond->setCurrentItem(wizard->lvCorrespond->topLevelItem(target));
            wizard->lvSource->setCurrentItem(wizard->lvSource->topLevelItem(field));
            wizard->btnAssign->click();
        }
    }
    QStringList Staged() const
    {
        QStringList urls;
        for (const TXMLUrlItem *item : *wizard->FTmpCollection)
            urls << item->Loc;
        return urls;
    }

    QTemporaryDir dir;
    TLinkCheckManager manager;
    std::unique_ptr<TfrmImportWizard> wizard;
    QStringList asked;
    bool answer = true;
};

// Catches a header line offered as data, and an import of it.
TEST_F(ImportWizard, HeaderOnlyFileWithFieldNamesShowsNoFieldsAndImportsNothing)
{
    Start(Write("header.csv", "Backlink;Status\r\n"), TfrmImportWizard::fmtCSV);
    ASSERT_EQ(wizard->ActivePageIndex(), TfrmImportWizard::tsCSV);
    EXPECT_EQ(wizard->lvSource->topLevelItemCount(), 2);
    wizard->chkFirstLine->setChecked(true);
    EXPECT_EQ(wizard->lvSource->topLevelItemCount(), 0);
    wizard->btnNextClick();
    ASSERT_EQ(wizard->ActivePageIndex(), TfrmImportWizard::tsFinish);
    EXPECT_EQ(wizard->FTmpCollection->Count(), 0);
    EXPECT_EQ(wizard->lblResults2->text(), "0");
    EXPECT_TRUE(wizard->lblInsert->isHidden());
}

// Catches a new delimiter that keeps assignments of fields that no longer exist, so Next
// stays enabled without an address field.
TEST_F(ImportWizard, ChangingTheDelimiterClearsEveryAssignment)
{
    Start(Write("two.csv", "http://a.test/;OK;y\r\n"), TfrmImportWizard::fmtCSV);
    Assign({{0, 0}, {1, 1}});
    EXPECT_EQ(wizard->Assignment().mid(0, 4), QList<int>({0, 1, -1, -1}));
    EXPECT_TRUE(wizard->btnNext->isEnabled());
    EXPECT_EQ(wizard->lblHint->text(), "Click Next to start the import.");
    wizard->edtSepartor->setText(QStringLiteral(","));
    EXPECT_EQ(wizard->Assignment(), QList<int>(kColumnCount, -1));
    EXPECT_FALSE(wizard->btnNext->isEnabled());
    EXPECT_TRUE(wizard->lblHint->text().isEmpty());
    EXPECT_EQ(wizard->lvSource->topLevelItemCount(), 1); // no comma: the whole line
    wizard->lvCorrespond->setCurrentItem(wizard->lvCorrespond->topLevelItem(0));
    wizard->btnAssign->click();
    EXPECT_TRUE(wizard->btnNext->isEnabled());
    wizard->btnUnassign->click();
    EXPECT_FALSE(wizard->btnNext->isEnabled());
}

// Catches target rows assigned by position to the fields of a file whose columns are others
// ("Status" given the anchors), or by name to those of a file whose first line names the
// list's columns (every row starts unassigned), Next enabled without an address field, and
// target captions cut.
TEST_F(ImportWizard, TargetRowsStartUnassigned)
{
    for (const char *header : {"url;anchor;ip", "Backlink;Status;\"Anchor Text(s)\""}) {
        Start(Write("other.csv", QByteArray(header) + "\r\nhttp://a.test/;Home;10.0.0.1\r\n"), TfrmImportWizard::fmtCSV);
        ASSERT_EQ(wizard->ActivePageIndex(), TfrmImportWizard::tsCSV) << header;
        EXPECT_EQ(wizard->Assignment(), QList<int>(kColumnCount, -1)) << header;
        EXPECT_TRUE(wizard->lvCorrespond->topLevelItem(1)->text(1).isEmpty()) << header;
        EXPECT_FALSE(wizard->btnNext->isEnabled()) << header;
        wizard->btnBackClick();
    }
    for (int r = 0; r < wizard->lvCorrespond->topLevelItemCount(); ++r) {
        const QString caption = wizard->lvCorrespond->topLevelItem(r)->text(0);
        EXPECT_GT(wizard->lvCorrespond->columnWidth(0), wizard->lvCorrespond->fontMetrics().horizontalAdvance(caption))
            << "cut: " << caption.toStdString();
    }
}

// Catches assigned fields that do not reach their entry fields, a page rank read outside the
// user's locale, and entries without the manual source.
TEST_F(ImportWizard, DelimitedImportFillsTheAssignedFields)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    Start(Write("full.csv", "url;status;targets;anchors;amount;outbound;rel;ip;pr;cc\r\n"
                            "http://a.test/;\"200 OK\";http://t.test/;Home;2;9;nofollow;10.0.0.1;3,5;DE\r\n"
                            "http://b.test/;x;;;;;;;many;FR\r\n"),
          TfrmImportWizard::fmtCSV);
    Assign({{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}});
    wizard->chkFirstLine->setChecked(true);
    EXPECT_EQ(wizard->lvCorrespond->topLevelItem(8)->text(1), "3,5");
    wizard->btnNextClick();
    EXPECT_EQ(wizard->lblResults->text(), "Links successfully imported!");
    ASSERT_EQ(Staged(), QStringList({"http://a.test/", "http://b.test/"}));
    const TXMLUrlItem &a = *wizard->FTmpCollection->GetItem(0);
    EXPECT_EQ(a.GetSource(), bsManual);
    EXPECT_EQ(a.StatusDesc, "200 OK");
    EXPECT_EQ(a.GetTarget(), "http://t.test/");
    EXPECT_EQ(a.GetAncorText(), "Home");
    EXPECT_EQ(a.Robots, "nofollow");
    EXPECT_EQ(a.GetIPAddress(), "10.0.0.1");
    EXPECT_DOUBLE_EQ(a.PageRank, 3.5);
    EXPECT_EQ(a.GetCountryCode(), "DE");
    EXPECT_DOUBLE_EQ(wizard->FTmpCollection->GetItem(1)->PageRank, 0);
    wizard->btnBackClick();
    EXPECT_EQ(wizard->ActivePageIndex(), TfrmImportWizard::tsCSV);
}

// Catches lines that are no web address or are listed in another letter case being counted,
// an address listed twice in the file staged twice, a result label left empty, and Back that
// does not skip the field page.
TEST_F(ImportWizard, TextImportSkipsInvalidAndListedAddresses)
{
    Start(Write("links.txt", "http://b.test/\r\nnot an address\r\nHTTP://LISTED.test/\r\n  http://c.test/  \r\n"
                             "http://B.test/\r\n\r\n"),
          TfrmImportWizard::fmtText);
    ASSERT_EQ(wizard->ActivePageIndex(), TfrmImportWizard::tsFinish);
    EXPECT_EQ(Staged(), QStringList({"http://b.test/", "http://c.test/"}));
    EXPECT_EQ(wizard->lblResults->text(), "Links successfully imported!") << "the result, not an empty label";
    EXPECT_EQ(wizard->lblResults2->text(), "2");
    EXPECT_FALSE(wizard->lblInsert->isHidden());
    EXPECT_EQ(wizard->btnNext->text(), "&Finish");
    wizard->btnBackClick();
    EXPECT_EQ(wizard->ActivePageIndex(), TfrmImportWizard::tsWelcome);
    EXPECT_FALSE(wizard->btnBack->isEnabled());
}

// Catches a large file loaded without asking, a refusal that moves on, and a binary file taken.
TEST_F(ImportWizard, LargeFilesAskAndBinaryFilesAreRefused)
{
    QByteArray big;
    while (big.size() < 600000)
        big += "http://example.test/some/page.html\r\n";
    big.truncate(600000);
    const QString file = Write("big.txt", big);
    answer = false;
    Start(file, TfrmImportWizard::fmtText);
    EXPECT_EQ(asked, QStringList({"The file size is 585.94 KBytes. Are you sure you want to load it?"}));
    EXPECT_EQ(wizard->ActivePageIndex(), TfrmImportWizard::tsWelcome);
    answer = true;
    wizard->btnNextClick();
    EXPECT_EQ(wizard->ActivePageIndex(), TfrmImportWizard::tsFinish);

    wizard->SetActivePageIndex(TfrmImportWizard::tsWelcome);
    asked.clear();
    Start(Write("binary.txt", QByteArray("\x00\x01\x02\x03", 4).repeated(200)), TfrmImportWizard::fmtText);
    EXPECT_EQ(asked, QStringList({"Could not import data. File is invalid."}));
    EXPECT_EQ(wizard->ActivePageIndex(), TfrmImportWizard::tsWelcome);
}

// Catches a line of any length taken as a back link: a one-line file of a gigabyte became one
// back link of a gigabyte. The lines around it still count.
TEST_F(ImportWizard, OverlongLinesAreNoBackLinks)
{
    const QByteArray overlong = "http://long.test/" + QByteArray(kMaxImportLineLength, 'x');
    Start(Write("long.txt", "http://a.test/\r\n" + overlong + "\r\nhttp://b.test/\r\n"), TfrmImportWizard::fmtText);
    ASSERT_EQ(wizard->ActivePageIndex(), TfrmImportWizard::tsFinish);
    EXPECT_EQ(Staged(), QStringList({"http://a.test/", "http://b.test/"}));
}

// Catches files with a byte order mark refused as binary or read as UTF-8 (UTF-16 gave no
// address and no word why), and a file without any address that ends in silence.
TEST_F(ImportWizard, ByteOrderMarksAreReadAndAFileWithoutAddressesSaysWhatIsRead)
{
    const QString text = QStringLiteral("http://caf\u00e9.test/\r\nhttp://b.test/\r\n");
    for (const auto encoding : {QStringConverter::Utf8, QStringConverter::Utf16LE, QStringConverter::Utf16BE}) {
        QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
        wizard->FTmpCollection->Clear();
        wizard->SetActivePageIndex(TfrmImportWizard::tsWelcome);
        Start(Write("marked.txt", encoder.encode(text)), TfrmImportWizard::fmtText);
        ASSERT_EQ(wizard->ActivePageIndex(), TfrmImportWizard::tsFinish) << QStringConverter::nameForEncoding(encoding);
        EXPECT_EQ(Staged(), QStringList({QStringLiteral("http://caf\u00e9.test/"), "http://b.test/"}))
            << QStringConverter::nameForEncoding(encoding);
    }
    EXPECT_TRUE(asked.isEmpty()) << asked.join(u'|').toStdString();

    const QString noAddress = ImportNoAddressText();
    EXPECT_TRUE(noAddress.contains("UTF-16")) << noAddress.toStdString();
    wizard->FTmpCollection->Clear();
    wizard->SetActivePageIndex(TfrmImportWizard::tsWelcome);
    Start(Write("words.txt", "just words\r\nno links here\r\n"), TfrmImportWizard::fmtText);
    ASSERT_EQ(wizard->ActivePageIndex(), TfrmImportWizard::tsFinish);
    EXPECT_EQ(wizard->lblResults->text(), noAddress);
    // Addresses the list holds already are no such case.
    wizard->SetActivePageIndex(TfrmImportWizard::tsWelcome);
    Start(Write("listed.txt", "http://listed.test/\r\n"), TfrmImportWizard::fmtText);
    EXPECT_EQ(wizard->lblResults->text(), "Links successfully imported!");

    wizard->SetActivePageIndex(TfrmImportWizard::tsWelcome);
    Start(Write("words.csv", "just;words\r\n"), TfrmImportWizard::fmtCSV);
    wizard->btnNextClick();
    ASSERT_EQ(wizard->ActivePageIndex(), TfrmImportWizard::tsFinish);
    EXPECT_EQ(wizard->lblResults->text(), noAddress);
}

// Catches a wizard that closes without asking, or stays open after Yes.
TEST_F(ImportWizard, CancelAsksBeforeQuitting)
{
    answer = false;
    wizard->show();
    wizard->reject();
    EXPECT_EQ(asked, QStringList({"Do you want to quit the Wizard?"}));
    EXPECT_TRUE(wizard->isVisible());
    answer = true;
    wizard->reject();
    EXPECT_FALSE(wizard->isVisible());
}

// Catches staged entries handed over in file order, entries lost on the way, and a run that
// changes the list without Finish.
TEST_F(ImportWizard, FinishAppendsTheEntriesInReverseFileOrder)
{
    wizard.reset();
    const QString file = Write("three.txt", "http://one.test/\nhttp://two.test/\nhttp://three.test/\n");
    qv::test::WhenShown<TfrmImportWizard>([file](TfrmImportWizard *shown) {
        shown->edtSource->setText(file);
        shown->btnNextClick();
        shown->btnNextClick();
    });
    ASSERT_TRUE(ShowImportWizard(manager));
    QStringList urls;
    for (const TXMLUrlItem *item : *manager.GetXMLUrlItems())
        urls << item->Loc;
    EXPECT_EQ(urls, QStringList({"http://listed.test/", "http://three.test/", "http://two.test/", "http://one.test/"}));

    qv::test::WhenShown<TfrmImportWizard>([file](TfrmImportWizard *shown) {
        shown->edtSource->setText(file);
        shown->btnNextClick();
        shown->reject();
    });
    EXPECT_FALSE(ShowImportWizard(manager));
    EXPECT_EQ(manager.GetXMLUrlItems()->Count(), 4);
}

// Catches Next enabled without a readable file, the header line shown, and a second read
// that replaces what the editor holds.
TEST_F(ImportWizard, WebmasterToolsWizardReadsTheChosenFile)
{
    TfrmGoogleWebToolsImport tools;
    EXPECT_FALSE(tools.btnNext->isEnabled());
    const QString file = Write("links.csv", "Links\r\nhttp://a.test/\r\nhttp://b.test/\r\n");
    tools.lblFile->setText(file);
    tools.UpdateActions();
    ASSERT_TRUE(tools.btnNext->isEnabled());
    tools.btnNextClick();
    ASSERT_EQ(tools.ActivePageIndex(), 1);
    EXPECT_TRUE(tools.meFile->isReadOnly());
    EXPECT_TRUE(tools.chkStart->isChecked());
    EXPECT_EQ(tools.Lines(), QStringList({"http://a.test/", "http://b.test/"}));
    tools.btnBackClick();
    tools.btnNextClick();
    EXPECT_EQ(tools.Lines().size(), 4);
}

// Catches a link file in UTF-16 read as ANSI bytes (no address, no message) and a file
// without any address taken as read.
TEST_F(ImportWizard, WebmasterToolsWizardReadsByteOrderMarksAndRefusesFilesWithoutAddresses)
{
    TfrmGoogleWebToolsImport tools;
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    tools.lblFile->setText(Write("links16.csv", utf16.encode(QStringLiteral("Links\r\nhttp://a.test/\r\n"))));
    tools.UpdateActions();
    tools.btnNextClick();
    ASSERT_EQ(tools.ActivePageIndex(), 1);
    EXPECT_EQ(tools.Lines(), QStringList({"http://a.test/"}));
    EXPECT_TRUE(asked.isEmpty());

    TfrmGoogleWebToolsImport empty;
    empty.lblFile->setText(Write("words.csv", "Links\r\nno address,1\r\n"));
    empty.UpdateActions();
    empty.btnNextClick();
    EXPECT_EQ(empty.ActivePageIndex(), 0);
    EXPECT_EQ(asked, QStringList({ImportNoAddressText()}));
}

} // namespace

// Catches addresses of the pages the wizard opens that name the wrong language or site.
TEST(WebmasterToolsPages, AddressesCarryLanguageAndSiteRoot)
{
    EXPECT_EQ(WebmasterToolsLinksURL(3, QStringLiteral("http://www.site.test/shop/index.html")),
              "https://www.google.com/webmasters/tools/external-links-domain?hl=fr&siteUrl=http://www.site.test/");
    EXPECT_EQ(WebmasterToolsLinksURL(7, QStringLiteral("https://site.test")),
              "https://www.google.com/webmasters/tools/external-links-domain?hl=en&siteUrl=https://site.test/");
    EXPECT_EQ(GoogleSignInURL(), "https://accounts.google.com/ServiceLogin?sacu=1"
                                 "&continue=https%3A%2F%2Fwww.google.com%2Fwebmasters%2Ftools%2Fhome"
                                 "&followup=https%3A%2F%2Fwww.google.com%2Fwebmasters%2Ftools%2Fhome");
    EXPECT_EQ(WebmasterToolsHomeURL(), "https://www.google.com/webmasters/tools/home?hl=en");
}
