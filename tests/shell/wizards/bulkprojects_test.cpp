// Multiple projects wizard: the address file, the address step, the project files it saves
// (sites on loopback through the page loader), the engine preselection and Cancel.

#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "FakeHttpServer.h"
#include "ModalDriver.h"
#include "model/qvClassesProject.h"
#include "projects/qvFetchURL.h"
#include "projects/qvProjectFormEditor.h"
#include "projects/qvProjectNames.h"
#include "QStringPrinter.h"
#include "web/qvWebSettings.h"
#include "wizards/qvBulkProjects.h"
#include "wizards/qvBulkProjectsWizard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;

namespace {

struct Asked {
    TAskKind kind;
    QString caption, text;
};

class BulkProjects : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetInteraction({[this](TAskKind kind, const QString &caption, const QString &text) {
                            asked.append({kind, caption, text});
                            return answer;
                        },
                        {}});
        TProjectFormChoices choices;
        choices.engineNames = [] { return QStringList{"Bing", "Google (US)", "Google (DE)", "Google (FR)", "Google (ES)"}; };
        choices.submissionTemplates = [] { return QStringList{"Agency", "Webmaster"}; };
        choices.customerTemplates = [] { return QStringList{"ACME"}; };
        choices.reportTemplates = [] { return QStringList{"Monthly", "Quarterly"}; };
        SetProjectFormChoices(choices);
        g_DocumentsPath = docs.path() + QLatin1Char('/');
    }
    void TearDown() override
    {
        SetInteraction({});
        SetProjectFormChoices({});
        g_Language = 1;
    }
    QString File(const QString &name, const QByteArray &content)
    {
        QFile f(files.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return f.fileName();
    }
    QStringList Documents() const { return QDir(docs.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    QList<Asked> asked;
    bool answer = false;
    QTemporaryDir docs, files;
};

} // namespace

// Catches a project file written outside the documents folder or named ".sit" when the host
// part holds path delimiters or is missing (a local file at the root).
TEST(BulkProjectNames, FileNameStaysInTheFolderAndIsNeverEmpty)
{
    const struct {
        const char *url, *name; // nullptr: any name that is safe
    } rows[] = {
        {"http://www.shop.test/a/b.html", "shop.test"},
        {"http://127.0.0.1:8080/", "127.0.0.1"},
        {"file:///home/me/site/index.html", "site"},
        {"file:///index.html", "index.html"},
        {"http://../etc/passwd", nullptr},
        {"../../etc/passwd", nullptr},
        {"no host:at all\\..", nullptr},
        {"file:///", nullptr},
    };
    for (const auto &row : rows) {
        const QString name = ProjectNameForAddress(QString::fromUtf8(row.url));
        if (row.name)
            EXPECT_EQ(name, QString::fromUtf8(row.name)) << row.url;
        EXPECT_FALSE(name.isEmpty()) << row.url;
        EXPECT_FALSE(name.startsWith(QLatin1Char('.'))) << row.url << " gives a hidden file: " << name.toStdString();
        EXPECT_FALSE(name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char(':')))
            << row.url << " gives " << name.toStdString();
        const QString file = UniqueProjectFileName(QStringLiteral("/docs/"), name);
        EXPECT_EQ(QFileInfo(file).path(), QStringLiteral("/docs")) << row.url;
    }
}

// Catches a second line of a host taken, an address added twice, and the failures of a file
// reported with the wrong text, caption or not at all.
TEST_F(BulkProjects, LoadFromFileTable)
{
    QByteArray large = "http://big.test/\n";
    large += QByteArray(102401 - large.size(), ' ');
    const struct {
        const char *name;
        QByteArray content;
        const char *editorBefore, *editorAfter, *message;
        TAskKind kind = TAskKind::Warning;
    } rows[] = {
        {"hosts.txt", "http://a.test/one\r\nHTTP://A.test/two\nhttp://b.test/\nnot an address\n", "",
         "http://a.test/one\nhttp://b.test/",
         "Lines of the file not added: 2 (no web address: 1; a site, by host and port, that an earlier line named: 1; "
         "in the list already: 0).", TAskKind::Information},
        {"present.txt", "http://a.test/\nhttp://b.test/\n", "http://a.test/", "http://a.test/\nhttp://b.test/",
         "Lines of the file not added: 1 (no web address: 0; a site, by host and port, that an earlier line named: 0; "
         "in the list already: 1).", TAskKind::Information},
        {"ports.txt", "http://127.0.0.1:8001/\nhttp://127.0.0.1:8002/a\nhttp://127.0.0.1:8001/b\n", "",
         "http://127.0.0.1:8001/\nhttp://127.0.0.1:8002/a",
         "Lines of the file not added: 1 (no web address: 0; a site, by host and port, that an earlier line named: 1; "
         "in the list already: 0).", TAskKind::Information},
        {"large.txt", large, "", "", "The file size is 100.00 KBytes. Are you sure you want to load it?", TAskKind::Confirmation},
        {"binary.txt", QByteArray("\x7f" "ELF\0\0\1", 7), "", "", "Could not import data. File is invalid."},
        {"blank.txt", "\n  \n\n", "", "", "No URLs were added."},
        {"empty.txt", "", "", "", "File is empty."},
    };
    for (const auto &row : rows) {
        TfrmBulkProjectsWizard wizard;
        wizard.synURLs->setPlainText(QString::fromUtf8(row.editorBefore));
        asked.clear();
        wizard.LoadFromFile(File(QString::fromUtf8(row.name), row.content));
        EXPECT_EQ(wizard.synURLs->toPlainText(), QString::fromUtf8(row.editorAfter)) << row.name;
        if (!row.message) {
            EXPECT_TRUE(asked.isEmpty()) << row.name;
            continue;
        }
        ASSERT_EQ(asked.size(), 1) << row.name;
        EXPECT_EQ(asked[0].text, QString::fromUtf8(row.message)) << row.name;
        EXPECT_EQ(asked[0].kind, row.kind) << row.name;
        if (row.kind == TAskKind::Warning)
            EXPECT_EQ(asked[0].caption, QStringLiteral("Import Error")) << row.name;
    }
}

// Catches the letters typed after undoing a file's load landing before the first address: the
// undo put the caret at the start of the list. It stands where the file's addresses went.
TEST_F(BulkProjects, TypingAfterAnUndoneLoadGoesOnAtTheEnd)
{
    TfrmBulkProjectsWizard wizard;
    wizard.show();
    QPlainTextEdit *addresses = wizard.synURLs;
    addresses->setFocus();
    QTest::keyClicks(addresses, QStringLiteral("http://a.test/"));
    wizard.LoadFromFile(File(QStringLiteral("more.txt"), "http://b.test/\n"));
    ASSERT_EQ(addresses->toPlainText(), QStringLiteral("http://a.test/\nhttp://b.test/"));
    QTest::keyClick(addresses, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(addresses->toPlainText(), QStringLiteral("http://a.test/"));
    QTest::keyClicks(addresses, QStringLiteral("shop"));
    EXPECT_EQ(addresses->toPlainText(), QStringLiteral("http://a.test/shop"));
}

// Catches separators left in an address, blank or rejected lines kept, and lines out of order.
TEST(BulkAddressLines, CleanedFromTheLastLineToTheFirst)
{
    QStringList lines = {"http://a.test/x;y,z", "   ", "reject.test", "http://b.test/"};
    QStringList checked;
    CleanAddressLines(lines, [&](QString &url) {
        checked << url;
        if (url.startsWith(QLatin1String("reject")))
            return false;
        url = url.toUpper();
        return true;
    });
    EXPECT_EQ(checked, QStringList({"http://b.test/", "reject.test", "http://a.test/xyz"}));
    EXPECT_EQ(lines, QStringList({"HTTP://A.TEST/XYZ", "HTTP://B.TEST/"}));
}

// Catches a rejected line kept by the wizard's own address check (no request is sent), and one
// dropped without a word.
TEST_F(BulkProjects, AddressStepDeletesRejectedLines)
{
    TfrmBulkProjectsWizard wizard;
    wizard.synURLs->setPlainText(QStringLiteral("ftp://files.a.test/\n\n"));
    EXPECT_FALSE(wizard.AddressStep());
    EXPECT_EQ(wizard.synURLs->toPlainText(), QString());
    EXPECT_TRUE(wizard.reLog->toPlainText().startsWith(QLatin1String("ftp://files.a.test/ - left out")))
        << wizard.reLog->toPlainText().toStdString();
    EXPECT_EQ(asked.size(), 1) << "the address check's question, nothing more";
    EXPECT_TRUE(wizard.FProjects.empty());
    EXPECT_EQ(wizard.ActivePageIndex(), TfrmBulkProjectsWizard::pgWelcome);
}

TEST_F(BulkProjects, NextNeedsALineAndAnEngineAndTheLanguagePicksTheEngine)
{
    g_Language = 3;
    TfrmBulkProjectsWizard wizard;
    EXPECT_EQ(wizard.cbPreferredEngine->currentText(), QStringLiteral("Google (FR)"));
    EXPECT_FALSE(wizard.btnNext->isEnabled()) << "no address";
    wizard.synURLs->setPlainText(QStringLiteral("http://a.test/"));
    EXPECT_TRUE(wizard.btnNext->isEnabled());
    wizard.cbPreferredEngine->setCurrentIndex(-1);
    EXPECT_FALSE(wizard.btnNext->isEnabled()) << "no engine";
    EXPECT_EQ(wizard.cbReportTemplates->count(), 2) << "names only, no empty entry";
}

// Catches a cancelled wizard that still writes project files.
TEST_F(BulkProjects, CancelWritesNothing)
{
    answer = true; // "Do you want to quit the wizard?"
    bool editorFocused = false;
    test::WhenShown<TfrmBulkProjectsWizard>([&](TfrmBulkProjectsWizard *wizard) {
        editorFocused = wizard->focusWidget() == wizard->synURLs;
        wizard->synURLs->setPlainText(QStringLiteral("http://a.test/"));
        wizard->btnCancel->click();
    });
    EXPECT_FALSE(ShowBulkProjectsWizard());
    EXPECT_TRUE(editorFocused) << "the addresses are typed first";
    EXPECT_TRUE(Documents().isEmpty()) << Documents().join(QLatin1Char(' ')).toStdString();
}

namespace {

const char *const kHome = "<html><head><title>Loopback Shop</title>"
                          "<meta name=\"description\" content=\"Best shop. Really!\"></head><body>Hi</body></html>";
const char *const kUntitled = "<html><head><meta name=\"description\" content=\"No title here.\"></head>"
                              "<body>Hi</body></html>";

} // namespace

// Three sites through the page loader, two on one host: each gets its own file with its
// fetched facts and the settings of the advanced page; nothing stays locked.
TEST_F(BulkProjects, SavesOneFilePerSiteWithItsFactsAndTheSettings)
{
    test::FakeHttpServer site;
    site.server().Get("/", [](const httplib::Request &, httplib::Response &res) { res.set_content(kHome, "text/html"); });
    site.server().Get("/untitled", [](const httplib::Request &, httplib::Response &res) {
        res.set_content(kUntitled, "text/html");
    });
    site.Start();
    g_WebArchiveServer = site.url(QString());
    g_TrafficRankServer = site.url(QString());
    TSiteFactServices services; // no outside service; loopback addresses only
    services.verifyURLOrFile = [](QString &url) { return url.contains(QLatin1String("127.0.0.1")) || url.contains(QLatin1String("localhost")); };
    SetSiteFactServices(services);

    const QString localhost = QStringLiteral("http://localhost:%1/").arg(site.port());
    bool reachedLastPage = false;
    test::WhenShown<TfrmBulkProjectsWizard>([&](TfrmBulkProjectsWizard *wizard) {
        wizard->synURLs->setPlainText(site.url() + "\n" + site.url("/untitled;") + "\n\n" + localhost);
        wizard->btnNext->click();
        if (wizard->ActivePageIndex() != TfrmBulkProjectsWizard::pgAdvanced) {
            ADD_FAILURE() << "the address step failed";
            wizard->done(QDialog::Rejected);
            return;
        }
        wizard->cbPreferredEngine->setCurrentText(QStringLiteral("Bing"));
        wizard->chkLimitMaxScan->setChecked(true);
        wizard->seMaxScanLevel->setValue(3);
        wizard->seMaxScanPages->setValue(700);
        wizard->seMaxRankPages->setValue(40);
        wizard->cbSkipURL->setEditText(QStringLiteral("print"));
        wizard->cbSkipFolders->setEditText(QStringLiteral("/tmp/"));
        wizard->cbSessionIDs->setCurrentText(QStringLiteral("jsessionid="));
        wizard->chkScanSubdomains->setChecked(true);
        wizard->chkExternalLinks->setChecked(false);
        wizard->cbSubmissionTemplates->setCurrentText(QStringLiteral("Webmaster"));
        wizard->cbCustomerTemplates->setCurrentText(QStringLiteral("ACME"));
        wizard->cbReportTemplates->setCurrentText(QStringLiteral("Quarterly"));
        wizard->btnNext->click();
        reachedLastPage = wizard->ActivePageIndex() == TfrmBulkProjectsWizard::pgCompleted;
        EXPECT_EQ(wizard->reLog->toPlainText().count(QLatin1Char('\n')), 2) << "one log line per site";
        wizard->btnNext->click(); // Finish
    });
    ASSERT_TRUE(ShowBulkProjectsWizard());
    EXPECT_TRUE(reachedLastPage);
    EXPECT_EQ(Documents(), QStringList({"127.0.0.1 (2).sit", "127.0.0.1.sit", "localhost.sit"}));

    const struct {
        const char *file;
        QString url, title, description;
    } rows[] = {
        {"127.0.0.1.sit", site.url(), "Loopback Shop", "Best shop."},
        {"127.0.0.1 (2).sit", site.url("/untitled"), site.url("/untitled"), "No title here."},
        {"localhost.sit", localhost, "Loopback Shop", "Best shop."},
    };
    QSet<QString> ids;
    for (const auto &row : rows) {
        TQVProject p;
        p.LoadFromFile(g_DocumentsPath + QString::fromUtf8(row.file));
        ids.insert(p.GetProjectID());
        EXPECT_EQ(p.GetURL(), row.url) << row.file;
        EXPECT_EQ(p.GetTitle(), row.title) << row.file;
        EXPECT_EQ(p.GetDescriptionShort(), row.description) << row.file;
        EXPECT_EQ(p.GetPrimaryEngines(), QStringLiteral("Bing")) << row.file;
        EXPECT_EQ(p.GetSelectedEngines(), QStringList{"Bing"}) << row.file;
        EXPECT_EQ(p.GetMaxScanLevel(), 3) << row.file;
        EXPECT_EQ(p.GetMaxScanPages(), 700) << row.file;
        EXPECT_EQ(p.GetMaxRankPages(), 40) << row.file;
        EXPECT_EQ(p.GetTextToSkip(), QStringLiteral("print")) << row.file;
        EXPECT_EQ(p.GetFolderToSkip(), QStringLiteral("/tmp/")) << row.file;
        EXPECT_EQ(p.GetCleanSessionID(), QStringLiteral("jsessionid=")) << row.file;
        EXPECT_TRUE(p.GetScanSubdomains()) << row.file;
        EXPECT_FALSE(p.GetExternalLinks()) << row.file;
        EXPECT_TRUE(p.GetNoAccess()) << row.file;
        EXPECT_EQ(p.GetSubmissionTemplate(), QStringLiteral("Webmaster")) << row.file;
        EXPECT_EQ(p.GetCustomerTemplate(), QStringLiteral("ACME")) << row.file;
        EXPECT_EQ(p.GetReportTemplate(), QStringLiteral("Quarterly")) << row.file;
        EXPECT_FALSE(p.GetScreenshot().isEmpty()) << row.file;
    }
    EXPECT_EQ(ids.size(), 3) << "each project has its own identifier";
    ResetWebSettings();
}
