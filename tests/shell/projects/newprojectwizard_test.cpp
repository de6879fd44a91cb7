// New project wizard: page order, the address step against a site on loopback, the proposed
// name, and storing into a project that is saved and read back.

#include "app/qvAnalysisProvider.h"
#include "app/qvInteraction.h"
#include "app/qvOptions.h"
#include "app/qvUtilsFolders.h"
#include "FakeHttpServer.h"
#include "model/qvClassesProject.h"
#include "projects/qvFetchURL.h"
#include "projects/qvNewProjectWizard.h"
#include "projects/qvProjectFormEditor.h"
#include "QStringPrinter.h"
#include "TypingInBox.h"
#include "web/qvHostMapping.h"
#include "web/qvUtilsText.h"
#include "web/qvWebSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace qv;

namespace {

// Addresses are accepted when they are web addresses; no outside service is asked.
void LocalServicesOnly()
{
    TSiteFactServices services;
    services.verifyURLOrFile = [](QString &url) { return url.startsWith(QLatin1String("http://127.0.0.1"), Qt::CaseInsensitive); };
    SetSiteFactServices(services);
}

// A wizard on the project, shown on its keywords page.
std::unique_ptr<TfrmNewProjectWizard> OpenOnKeywords(TQVProject &project)
{
    auto wizard = std::make_unique<TfrmNewProjectWizard>(&project);
    wizard->FillControls();
    wizard->show();
    wizard->SetActivePageIndex(TfrmNewProjectWizard::pgKeywords);
    return wizard;
}

// Puts the caret on a new line after the keywords, as a click after them and Return do.
void StartKeywordLine(QPlainTextEdit *keywords)
{
    keywords->setFocus();
    keywords->moveCursor(QTextCursor::End);
    QTest::keyClick(keywords, Qt::Key_Return);
}

} // namespace

TEST(NewProjectWizard, PageOrderSkipsTheSubmissionPage)
{
    LocalServicesOnly();
    TQVProject project;
    project.SetURL(QStringLiteral("http://127.0.0.1:1/"));
    TfrmNewProjectWizard wizard(&project);
    wizard.FillControls();
    wizard.show();
    wizard.SetActivePageIndex(TfrmNewProjectWizard::pgWebsite); // past the address step, which fetches
    QList<int> forward{wizard.ActivePageIndex()};
    for (int step = 0; step < 8 && wizard.ActivePageIndex() < TfrmNewProjectWizard::pgCompleted; ++step) {
        wizard.btnNextClick();
        forward << wizard.ActivePageIndex();
    }
    EXPECT_EQ(forward, QList<int>({1, 2, 4, 5, 6, 7}));
    QList<int> backward{wizard.ActivePageIndex()};
    for (int step = 0; step < 8 && wizard.ActivePageIndex() > 0; ++step) {
        wizard.btnBackClick();
        backward << wizard.ActivePageIndex();
    }
    EXPECT_EQ(backward, QList<int>({7, 6, 5, 4, 2, 1, 0}));
}

TEST(NewProjectWizard, NoAccessEnablesNextOnTheAccessPage)
{
    TQVProject project;
    TfrmNewProjectWizard wizard(&project);
    wizard.FillControls();
    wizard.SetActivePageIndex(TfrmNewProjectWizard::pgAccess);
    wizard.Editor->cbLocationType->setCurrentIndex(1);
    wizard.Editor->chkNoAccess->setChecked(false);
    EXPECT_FALSE(wizard.CanGoNext()) << "no host";
    wizard.Editor->chkNoAccess->setChecked(true);
    EXPECT_TRUE(wizard.CanGoNext());
}

// A site on loopback: its title, meta data and screenshot reach the project, which is saved.
TEST(NewProjectWizard, NewProjectFromALocalSite)
{
    LocalServicesOnly();
    qv::test::FakeHttpServer site;
    site.server().Get("/", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("<html><head><title>Loopback Shop</title>"
                        "<meta name=\"description\" content=\"Best shop. Really!\">"
                        "<meta name=\"keywords\" content=\"shop, loop,, back\"></head>"
                        "<body><h1>Hello</h1></body></html>",
                        "text/html");
    });
    site.Start();
    g_WebArchiveServer = site.url(QString());
    g_TrafficRankServer = site.url(QString());

    QTemporaryDir docs;
    g_DocumentsPath = docs.path() + QLatin1Char('/');
    QFile taken(g_DocumentsPath + QStringLiteral("127.0.0.1.sit"));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();

    InstallAnalysisProvider({{}, true}); // the analysis library is linked in
    TQVProject project;
    project.SetNoAccess(true);
    TfrmNewProjectWizard wizard(&project);
    wizard.FillControls();
    wizard.show();
    wizard.edtURL->setEditText(site.url());
    wizard.btnNextClick();
    ASSERT_EQ(wizard.ActivePageIndex(), TfrmNewProjectWizard::pgWebsite) << "the address step failed";
    EXPECT_EQ(wizard.Editor->edtTitle->text(), QStringLiteral("Loopback Shop"));
    EXPECT_EQ(wizard.Editor->edtDescriptionShort->text(), QStringLiteral("Best shop."));
    EXPECT_EQ(wizard.edtProjectName->text(), QStringLiteral("127.0.0.1 (2)")) << "the host's file exists";
    EXPECT_TRUE(wizard.chkStartAnalysis->isChecked());
    InstallAnalysisProvider({});

    wizard.StoreControls();
    EXPECT_EQ(project.GetTitle(), QStringLiteral("Loopback Shop"));
    EXPECT_EQ(project.GetKeywords(), QStringList({"shop", "loop", "back"}));
    EXPECT_FALSE(project.GetScreenshot().isEmpty()) << "the page picture is stored";
    EXPECT_EQ(wizard.FFileName, QStringLiteral("127.0.0.1 (2)"));

    const QString file = g_DocumentsPath + wizard.FFileName + QStringLiteral(".sit");
    project.SaveToFile(file);
    TQVProject reloaded;
    reloaded.LoadFromFile(file);
    EXPECT_EQ(reloaded.GetTitle(), QStringLiteral("Loopback Shop"));
    EXPECT_EQ(reloaded.GetURL(), site.url());
}

namespace {

// A site under a public name on loopback: "example.com" is mapped to 127.0.0.1 for the HTTP
// client here and for the browser by the test's Chromium switches. The program's own address
// check runs; no outside service is asked.
class WizardOnLoopback : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char *page : {"/", "/GT"})
            site.server().Get(page, [](const httplib::Request &, httplib::Response &res) {
                res.set_content("<html lang=\"de-AT\"><head><title>Example Home</title>"
                                "<meta name=\"description\" content=\"An example.\"></head><body>Hi</body></html>",
                                "text/html");
            });
        site.server().Get("/moved", [](const httplib::Request &, httplib::Response &res) {
            res.set_redirect("/home/", 302);
        });
        site.server().Get("/home/", [](const httplib::Request &, httplib::Response &res) {
            res.set_content("<html><head><title>Moved Home</title></head><body>Hi</body></html>", "text/html");
        });
        site.server().Get("/missing", [](const httplib::Request &, httplib::Response &res) {
            res.status = 404;
            res.set_content("<html><head><title>Error response</title></head><body>404</body></html>", "text/html");
        });
        site.Start();
        SetHostMappings({{QStringLiteral("example.com"), QStringLiteral("127.0.0.1")}});
        TSiteFactServices services = DefaultSiteFactServices();
        services.pageRank = nullptr; // an outside service
        SetSiteFactServices(services);
        g_WebArchiveServer = site.url(QString());
        g_TrafficRankServer = site.url(QString());
        g_DocumentsPath = docs.path() + QLatin1Char('/');
        TInteraction interaction;
        interaction.Ask = [this](TAskKind kind, const QString &, const QString &text) {
            messages << text;
            return kind != TAskKind::Confirmation || answerYes;
        };
        SetInteraction(interaction);
    }
    void TearDown() override
    {
        SetInteraction({});
        SetHostMappings({});
    }
    QString Address(const QString &path = QString()) const
    {
        return QStringLiteral("example.com:%1%2").arg(site.port()).arg(path);
    }
    // The wizard on its first page with `address` typed, after pressing Next.
    void EnterAddress(TfrmNewProjectWizard &wizard, const QString &address)
    {
        wizard.FillControls();
        wizard.show();
        wizard.edtURL->setEditText(address);
        wizard.btnNextClick();
    }

    qv::test::FakeHttpServer site;
    QTemporaryDir docs;
    QStringList messages;
    bool answerYes = true;
};

} // namespace

// Catches the syntax-only address check: a bare name was refused, an unreachable one accepted.
TEST_F(WizardOnLoopback, BareNameIsCheckedAtTheSiteAndCompleted)
{
    TQVProject project;
    TfrmNewProjectWizard wizard(&project);
    EnterAddress(wizard, Address());
    ASSERT_EQ(wizard.ActivePageIndex(), TfrmNewProjectWizard::pgWebsite) << messages.join(QLatin1Char('|')).toStdString();
    const QString expected = QStringLiteral("http://example.com:%1/").arg(site.port());
    EXPECT_EQ(wizard.edtURL->currentText(), expected);
    EXPECT_EQ(project.GetURL(), expected);
    EXPECT_EQ(wizard.Editor->edtTitle->text(), QStringLiteral("Example Home"));
    EXPECT_EQ(wizard.edtProjectName->text(), QStringLiteral("example.com")) << "the name keeps the host's dots";
}

// Catches a preset address (from "Create New Project") cleared from the box, and one taken for
// an address fetched before, so that Next skipped reading the site.
TEST_F(WizardOnLoopback, PresetAddressIsShownAndFetched)
{
    TQVProject project;
    const QString preset = QStringLiteral("http://example.com:%1/").arg(site.port());
    project.SetURL(preset);
    TfrmNewProjectWizard wizard(&project);
    wizard.FillControls();
    wizard.show();
    EXPECT_EQ(wizard.edtURL->currentText(), preset);
    wizard.UpdateActions();
    EXPECT_TRUE(wizard.btnNext->isEnabled());
    wizard.btnNextClick();
    ASSERT_EQ(wizard.ActivePageIndex(), TfrmNewProjectWizard::pgWebsite) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(wizard.Editor->edtTitle->text(), QStringLiteral("Example Home"));

    // Back and Next with the same address keeps what was edited.
    wizard.Editor->edtTitle->setText(QStringLiteral("Edited"));
    wizard.btnBackClick();
    wizard.btnNextClick();
    EXPECT_EQ(wizard.Editor->edtTitle->text(), QStringLiteral("Edited"));
}

// Catches a typed address replaced by a recent one it begins as Return or Next confirmed it:
// "http://site/" beside a recent "http://site/gt" became that page, so the site's "/" was never
// read and the project was made for the other page.
TEST_F(WizardOnLoopback, ATypedAddressIsTakenAsTypedBesideARecentOneItBegins)
{
    const QString typed = QStringLiteral("http://example.com:%1/").arg(site.port());
    SaveRecentList({typed + QStringLiteral("gt")}, QStringLiteral("TfrmNewProjectWizard.edtURL"));
    for (const bool byReturn : {true, false}) {
        SCOPED_TRACE(byReturn ? "Return" : "Next");
        TQVProject project;
        TfrmNewProjectWizard wizard(&project);
        wizard.FillControls();
        wizard.show();
        test::TypeInBox(wizard.edtURL, typed);
        EXPECT_EQ(test::OfferedEntries(wizard.edtURL), QStringList{typed + QStringLiteral("gt")});
        if (byReturn)
            test::PressKey(wizard.edtURL, Qt::Key_Return);
        else
            test::ClickOn(wizard.btnNext);
        ASSERT_EQ(wizard.ActivePageIndex(), TfrmNewProjectWizard::pgWebsite) << messages.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(project.GetURL(), typed);
        EXPECT_EQ(wizard.Editor->edtTitle->text(), QStringLiteral("Example Home"));
    }
    EXPECT_FALSE(site.requestsTo("/").empty());
    EXPECT_TRUE(site.requestsTo("/gt").empty());
}

// Catches an address typed in other letters ("…/GT") dropping the recent "…/gt" once the
// project is made: they are two pages, and both stay among the recent addresses.
TEST_F(WizardOnLoopback, AnAddressInOtherLettersKeepsTheRecentOne)
{
    const QString older = QStringLiteral("http://example.com:%1/gt").arg(site.port());
    const QString typed = QStringLiteral("http://example.com:%1/GT").arg(site.port());
    const QString recentIdent = QStringLiteral("TfrmNewProjectWizard.edtURL");
    SaveRecentList({older}, recentIdent);
    TQVProject project;
    TfrmNewProjectWizard wizard(&project);
    wizard.FillControls();
    wizard.show();
    test::TypeInBox(wizard.edtURL, typed);
    test::ClickOn(wizard.btnNext);
    ASSERT_EQ(wizard.ActivePageIndex(), TfrmNewProjectWizard::pgWebsite) << messages.join(QLatin1Char('|')).toStdString();
    wizard.StoreControls();
    QStringList recent;
    LoadRecentList(recent, recentIdent);
    EXPECT_EQ(recent, QStringList({typed, older}));
}

TEST_F(WizardOnLoopback, UnreachableAddressIsRefusedWithAMessage)
{
    TQVProject project;
    TfrmNewProjectWizard wizard(&project);
    EnterAddress(wizard, QStringLiteral("127.0.0.1:1"));
    EXPECT_EQ(wizard.ActivePageIndex(), TfrmNewProjectWizard::pgWelcome);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QLatin1String("127.0.0.1:1"))) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QLatin1String("www.example.com"))) << "says what to type";
    EXPECT_FALSE(messages[0].contains(QLatin1String("properties"))) << messages[0].toStdString();
    EXPECT_TRUE(project.GetTitle().isEmpty());
}

// Catches an error answer taken as the site: its title became the project's title.
TEST_F(WizardOnLoopback, ErrorPageFillsNothing)
{
    TQVProject project;
    TfrmNewProjectWizard wizard(&project);
    EnterAddress(wizard, Address(QStringLiteral("/missing")));
    EXPECT_EQ(wizard.ActivePageIndex(), TfrmNewProjectWizard::pgWelcome);
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(project.GetTitle().isEmpty());
    EXPECT_TRUE(project.GetScreenshot().isEmpty());

    // The page loader itself refuses it too, whatever the address check said.
    TProjectFacts facts;
    QString error;
    const QString shot = docs.filePath(QStringLiteral("shot.jpg"));
    EXPECT_FALSE(FetchNewProjectData(nullptr, facts, site.url(QStringLiteral("/missing")), error, shot));
    EXPECT_TRUE(error.contains(QLatin1String("404"))) << error.toStdString();
    EXPECT_FALSE(facts.title);
    EXPECT_FALSE(QFile::exists(shot)) << "no picture of the error page";
    EXPECT_FALSE(FetchNewProjectData(nullptr, facts, QStringLiteral("http://127.0.0.1:1/"), error, shot));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(facts.title) << "Chromium's error page is no site";
}

TEST_F(WizardOnLoopback, RedirectOffersTheFinalAddress)
{
    TQVProject project;
    TfrmNewProjectWizard wizard(&project);
    EnterAddress(wizard, Address(QStringLiteral("/moved")));
    ASSERT_EQ(wizard.ActivePageIndex(), TfrmNewProjectWizard::pgWebsite) << messages.join(QLatin1Char('|')).toStdString();
    const QString final = QStringLiteral("http://example.com:%1/home/").arg(site.port());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(final)) << messages[0].toStdString();
    EXPECT_EQ(wizard.edtURL->currentText(), final);
    EXPECT_EQ(project.GetURL(), final);
    EXPECT_EQ(wizard.Editor->edtTitle->text(), QStringLiteral("Moved Home"));
}

// Catches a Finish that closed the wizard and lost everything when the project could not be saved.
TEST_F(WizardOnLoopback, FinishInAFolderThatCannotBeWrittenKeepsTheWizardOpen)
{
    QFile blocker(docs.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TQVProject project;
    project.SetURL(QStringLiteral("http://site.test/"));
    TfrmNewProjectWizard wizard(&project);
    wizard.FillControls();
    wizard.show();
    wizard.TargetFolder = blocker.fileName() + QStringLiteral("/projects"); // below a file: not even root writes there
    wizard.Editor->edtTitle->setText(QStringLiteral("Typed title"));
    wizard.SetActivePageIndex(TfrmNewProjectWizard::pgCompleted);
    wizard.edtProjectName->setText(QStringLiteral("site"));
    wizard.btnNextClick();
    EXPECT_TRUE(wizard.isVisible());
    EXPECT_NE(wizard.result(), int(QDialog::Accepted));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QLatin1String("saved"))) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(wizard.TargetFolder)) << messages[0].toStdString();
    EXPECT_EQ(wizard.Editor->edtTitle->text(), QStringLiteral("Typed title"));

    wizard.TargetFolder = docs.path();
    wizard.btnNextClick();
    EXPECT_EQ(wizard.result(), int(QDialog::Accepted)) << "a writable folder finishes";
}

// Catches a disabled Next that gave no hint of what is missing.
TEST(NewProjectWizard, NextNamesTheMissingField)
{
    TQVProject project;
    TfrmNewProjectWizard wizard(&project);
    wizard.FillControls();
    wizard.SetActivePageIndex(TfrmNewProjectWizard::pgWebsite);
    wizard.Editor->edtTitle->setText(QStringLiteral("Shop"));
    wizard.UpdateActions();
    EXPECT_FALSE(wizard.btnNext->isEnabled());
    EXPECT_TRUE(wizard.lblMissing->text().contains(QLatin1String("Website short description")))
        << wizard.lblMissing->text().toStdString();
    wizard.SetActivePageIndex(TfrmNewProjectWizard::pgAdvanced);
    wizard.UpdateActions();
    EXPECT_TRUE(wizard.btnNext->isEnabled());
    EXPECT_TRUE(wizard.lblMissing->text().isEmpty());
}

// Catches a primary keyword typed and confirmed with Return stored empty and its box left read
// only, so that the user could not correct it: the box took the typed text in as an entry of
// its list without the keyword its entries carry, and read that entry as a keyword shown cut;
// and, after a click in the box, one completed to a listed keyword it begins ("ok" beside
// "okone" was stored "okone").
TEST(NewProjectWizard, ATypedPrimaryKeywordConfirmedWithReturnIsKeptAndStaysEditable)
{
    for (const QString &typed : {QStringLiteral("boots"), QStringLiteral("ok")}) {
        TQVProject project;
        auto wizard = OpenOnKeywords(project);
        wizard->Editor->memKeywords->setPlainText(QStringLiteral("garden\ngarden tools\nokone"));
        test::TypeInBox(wizard->Editor->cbPrimaryKeyword, typed, true);
        QLineEdit *line = wizard->Editor->cbPrimaryKeyword->lineEdit();
        EXPECT_FALSE(line->isReadOnly()) << typed.toStdString();
        EXPECT_EQ(line->text(), typed);
        wizard->StoreControls();
        EXPECT_EQ(project.GetPrimaryKeyword(), typed);
    }
}

// Catches a keyword picked from the primary keyword list stored as the box showed it once a
// keyword line was typed after the pick (the list is refilled on every change): cut to 2,000
// characters, or without its leading blank.
TEST(NewProjectWizard, APickedPrimaryKeywordIsStoredAsStoredAfterTheKeywordsAreEdited)
{
    for (const QString &stored : {QStringLiteral(" garden tools"), QStringLiteral(" ") + QString(5000, u'k')}) {
        TQVProject project;
        project.SetKeywords({QStringLiteral("garden"), stored});
        auto wizard = OpenOnKeywords(project);
        ASSERT_TRUE(test::PickFromBox(wizard->Editor->cbPrimaryKeyword, CutForDisplay(stored.trimmed())));
        QPlainTextEdit *keywords = wizard->Editor->memKeywords;
        StartKeywordLine(keywords);
        QTest::keyClicks(keywords, QStringLiteral("boots"));
        wizard->StoreControls();
        EXPECT_TRUE(project.GetPrimaryKeyword() == stored) << project.GetPrimaryKeyword().size() << " characters";
        EXPECT_EQ(project.GetKeywords().value(2), QStringLiteral("boots"));
    }
}

// Catches the wizard splitting keywords it filled in itself: with stored keywords holding a
// comma or a semicolon, one letter typed on a new line broke them all into lines. Only the
// commas and semicolons the user types break lines; keywords taken from a collection are not
// typed either. Undo and redo step through the typing and its line breaks.
TEST(NewProjectWizard, OnlyTypedCommasAndSemicolonsBreakKeywordLines)
{
    SetKeywordCollectionHook([](QStringList &chosen) {
        chosen = {QStringLiteral("pink, red")};
        return true;
    });
    TQVProject project;
    project.SetKeywords({QStringLiteral("red, blue shoes"), QStringLiteral("green;yellow")});
    auto wizard = OpenOnKeywords(project);
    QPlainTextEdit *keywords = wizard->Editor->memKeywords;
    StartKeywordLine(keywords);
    QTest::keyClicks(keywords, QStringLiteral("b"));
    EXPECT_EQ(keywords->toPlainText(), QStringLiteral("red, blue shoes\ngreen;yellow\nb"));
    QTest::keyClicks(keywords, QStringLiteral("oots,sandals;clogs"));
    const QString typed = QStringLiteral("red, blue shoes\ngreen;yellow\nboots\nsandals\nclogs");
    EXPECT_EQ(keywords->toPlainText(), typed);
    const auto pressUntil = [keywords](QKeyCombination keys, const QString &text) {
        for (int step = 0; step < 20 && keywords->toPlainText() != text; ++step)
            QTest::keyClick(keywords, keys.key(), keys.keyboardModifiers());
        return keywords->toPlainText();
    };
    EXPECT_EQ(pressUntil(Qt::ControlModifier | Qt::Key_Z, QStringLiteral("red, blue shoes\ngreen;yellow")),
              QStringLiteral("red, blue shoes\ngreen;yellow"));
    EXPECT_EQ(pressUntil(Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Z, typed), typed);
    wizard->Editor->btnAddCollection->click();
    wizard->StoreControls();
    EXPECT_EQ(project.GetKeywords(), QStringList({QStringLiteral("red, blue shoes"), QStringLiteral("green;yellow"), QStringLiteral("boots"),
                                                  QStringLiteral("sandals"), QStringLiteral("clogs"), QStringLiteral("pink, red")}));
    SetKeywordCollectionHook({});
}

// Catches the letter typed after undoing a split landing before the first keyword ("a," typed,
// undone, "b" typed stored "bokone"): the undo put the caret at the start of the list. After the
// undo the caret stands after the text the user entered, typed or pasted, and typing goes on
// there; redo splits again and a second undo takes the entered text back.
TEST(NewProjectWizard, TypingAfterAnUndoneSplitGoesOnWhereTheUserWas)
{
    const QString stored = QStringLiteral("okone\noktwo\n");
    const struct {
        const char *name;
        QString entered;
        bool pasted;
        QString typedOn;
    } cases[] = {
        {"typed", QStringLiteral("a,"), false, QStringLiteral("b")},
        {"typed, a blank typed on", QStringLiteral("red,"), false, QStringLiteral(" blue")},
        {"pasted", QStringLiteral("a, b; c"), true, QStringLiteral("x")},
    };
    for (const auto &c : cases) {
        for (const char *then : {"undo", "undo, redo", "undo twice"}) {
            TQVProject project;
            project.SetKeywords({QStringLiteral("okone"), QStringLiteral("oktwo")});
            auto wizard = OpenOnKeywords(project);
            QPlainTextEdit *keywords = wizard->Editor->memKeywords;
            StartKeywordLine(keywords);
            if (c.pasted) {
                QApplication::clipboard()->setText(c.entered);
                QTest::keyClick(keywords, Qt::Key_V, Qt::ControlModifier);
            } else {
                QTest::keyClicks(keywords, c.entered);
            }
            QString split = c.entered;
            split.replace(QLatin1Char(','), QLatin1Char('\n')).replace(QLatin1Char(';'), QLatin1Char('\n'));
            ASSERT_EQ(keywords->toPlainText(), stored + split) << c.name;
            QTest::keyClick(keywords, Qt::Key_Z, Qt::ControlModifier);
            QString expected = stored + c.entered;
            EXPECT_EQ(keywords->toPlainText(), expected) << c.name << ", " << then << ": the undo brings the split marks back";
            if (QByteArray(then) == "undo, redo") {
                QTest::keyClick(keywords, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
                expected = stored + split;
            } else if (QByteArray(then) == "undo twice") {
                QTest::keyClick(keywords, Qt::Key_Z, Qt::ControlModifier);
                expected = keywords->toPlainText();
                EXPECT_FALSE(expected.contains(c.entered)) << c.name << ", " << then << ": " << expected.toStdString();
            }
            QTest::keyClicks(keywords, c.typedOn);
            expected += c.typedOn;
            EXPECT_EQ(keywords->toPlainText(), expected) << c.name << ", " << then;
            wizard->StoreControls();
            EXPECT_EQ(project.GetKeywords().value(0), QStringLiteral("okone")) << c.name << ", " << then;
        }
    }
}

// Catches, in the wizard, Up in the primary keyword box doing nothing when it was opened on its
// last keyword, and letters typed as a listed " boots" shows them stored with its blank once
// Next took the focus from the box: the shown keyword's entry is current; a typed keyword is
// stored as typed.
TEST(NewProjectWizard, PrimaryKeywordBoxStepsFromTheShownKeywordAndKeepsTypedLetters)
{
    TQVProject project;
    project.SetKeywords({QStringLiteral("garden"), QStringLiteral("tools"), QStringLiteral(" boots")});
    project.SetPrimaryKeyword(QStringLiteral(" boots"));
    auto wizard = OpenOnKeywords(project);
    wizard->Editor->SetEngineNames({QStringLiteral("Google")});
    wizard->Editor->cbPreferredEngine->setCurrentIndex(0);
    wizard->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(wizard.get()));
    QComboBox *box = wizard->Editor->cbPrimaryKeyword;
    test::FocusInBox(box);
    QTest::keyClick(box->lineEdit(), Qt::Key_Up);
    EXPECT_EQ(box->currentText(), QStringLiteral("tools"));
    QTest::keyClick(box->lineEdit(), Qt::Key_Down);
    wizard->StoreControls();
    EXPECT_EQ(project.GetPrimaryKeyword(), QStringLiteral(" boots")) << "picked: as the list stores it";

    test::TypeInBox(box, QStringLiteral("boots"));
    wizard->UpdateActions();
    QTest::mouseClick(wizard->btnNext, Qt::LeftButton);
    EXPECT_EQ(wizard->ActivePageIndex(), int(TfrmNewProjectWizard::pgAccess));
    wizard->StoreControls();
    EXPECT_EQ(project.GetPrimaryKeyword(), QStringLiteral("boots")) << "typed: as typed";
}
