// New project wizard: page order, the address step against a site on loopback, the proposed
// name, and storing into a project that is saved and read back.

#include "FakeHttpServer.h"
#include "model/qvClassesProject.h"
#include "qvFetchURL.h"
#include "qvNewProjectWizard.h"
#include "app/qvOptions.h"
#include "web/qvWebSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qv;

namespace {

// Addresses are accepted when they are web addresses; no outside service is asked.
void LocalServicesOnly()
{
    TSiteFactServices services;
    services.verifyURLOrFile = [](QString &url) { return url.startsWith(QLatin1String("http://127.0.0.1"), Qt::CaseInsensitive); };
    SetSiteFactServices(services);
    // No settling time after a page load, which keeps the address step short in these tests.
    SetFetchSettleTime(0);
}

} // namespace

TEST(NewProjectWizard, PageOrderSkipsTheSubmissionPage)
{
    LocalServicesOnly();
    TQVProject project;
    // The address matches the one typed below except for case, so the wizard can leave the address
    // page although no server is started in this test.
    project.SetURL(QStringLiteral("http://127.0.0.1:1/"));
    TfrmNewProjectWizard wizard(&project);
    wizard.FillControls();
    wizard.show();
    wizard.edtURL->setEditText(QStringLiteral("HTTP://127.0.0.1:1/")); // the project's address: no fetch
    QList<int> forward{wizard.ActivePageIndex()};
    // Six clicks lead from page 0 to page 7. The limit of eight makes a wizard that is stuck on a
    // page fail the comparison below instead of looping forever.
    for (int step = 0; step < 8 && wizard.ActivePageIndex() < TfrmNewProjectWizard::pgCompleted; ++step) {
        wizard.btnNextClick();
        forward << wizard.ActivePageIndex();
    }
    // Index 3 is the page left out. Going back must skip it as well, so the second list is this
    // one reversed.
    EXPECT_EQ(forward, QList<int>({0, 1, 2, 4, 5, 6, 7}));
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
    // With this location type and no host typed, Next stays disabled until the no-access box is
    // checked.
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
    // The page is built for the checks below: a description of two sentences shows the cut of the
    // short one, and the doubled comma in the keywords shows that empty entries are dropped.
    site.server().Get("/", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("<html><head><title>Loopback Shop</title>"
                        "<meta name=\"description\" content=\"Best shop. Really!\">"
                        "<meta name=\"keywords\" content=\"shop, loop,, back\"></head>"
                        "<body><h1>Hello</h1></body></html>",
                        "text/html");
    });
    site.Start();
    // Both service addresses point to the fake site, so archive and traffic rank pages are asked
    // for on loopback as well.
    g_WebArchiveServer = site.url(QString());
    g_TrafficRankServer = site.url(QString());

    QTemporaryDir docs;
    g_DocumentsPath = docs.path() + QLatin1Char('/');
    QFile taken(g_DocumentsPath + QStringLiteral("127.0.0.1.sit"));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();

    TQVProject project;
    project.SetNoAccess(true);
    TfrmNewProjectWizard wizard(&project);
    wizard.FillControls();
    wizard.show();
    wizard.edtURL->setEditText(site.url());
    // Leaving the address page runs the fetch. The click returns only when the fetch is over, so
    // the controls can be read directly afterwards.
    wizard.btnNextClick();
    // An ASSERT, because the fields checked below are filled by this step and would only give
    // follow-on failures without it.
    ASSERT_EQ(wizard.ActivePageIndex(), TfrmNewProjectWizard::pgWebsite) << "the address step failed";
    EXPECT_EQ(wizard.Editor->edtTitle->text(), QStringLiteral("Loopback Shop"));
    // The description "Best shop. Really!" is cut after its first full stop.
    EXPECT_EQ(wizard.Editor->edtDescriptionShort->text(), QStringLiteral("Best shop."));
    EXPECT_EQ(wizard.edtProjectName->text(), QStringLiteral("127.0.0.1 (2)")) << "the host's file exists";
    EXPECT_TRUE(wizard.chkStartAnalysis->isChecked());

    // Moves the contents of the controls into the project and sets FFileName, so the project's
    // getters are checked only after it.
    wizard.StoreControls();
    EXPECT_EQ(project.GetTitle(), QStringLiteral("Loopback Shop"));
    // "shop, loop,, back" gives three trimmed keywords, with no empty one for the doubled comma.
    EXPECT_EQ(project.GetKeywords(), QStringList({"shop", "loop", "back"}));
    EXPECT_FALSE(project.GetScreenshot().isEmpty()) << "the page picture is stored";
    EXPECT_EQ(wizard.FFileName, QStringLiteral("127.0.0.1 (2)"));

    // FFileName has neither folder nor extension, so both are added here.
    const QString file = g_DocumentsPath + wizard.FFileName + QStringLiteral(".sit");
    project.SaveToFile(file);
    // A second, fresh project reads the file, so the values compared can only come from what was
    // saved.
    TQVProject reloaded;
    reloaded.LoadFromFile(file);
    EXPECT_EQ(reloaded.GetTitle(), QStringLiteral("Loopback Shop"));
    EXPECT_EQ(reloaded.GetURL(), site.url());
}
