// The social browser in the program as main() builds it: the navigation's entry docks it, the
// program loads the account store it registered, the favourites list the saved accounts, and a
// saved login is filled into the site's login page.

#include "EventWait.h"
#include "FakeHttpServer.h"
#include "ProgramWithLastProject.h"
#include "QStringPrinter.h"

#include "social/qvFavorites.h"
#include "social/qvSocialBookmarks.h"
#include "social/qvSocialClasses.h"

#include "app/qvSharedStores.h"
#include "browser/WebBrowser2.h"

#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace qvSocial;

// Catches the placeholder still docked for the social browser, a store the program does not
// load (or loads as another class), an empty favourites list, and a saved login not filled in.
TEST(SocialBookmarksInProgram, NavigationDocksTheBrowserWhichFillsTheSavedLogin)
{
    qv::test::FakeHttpServer site;
    site.server().Get("/login", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("<html><head><title>Links</title></head><body><form method=\"post\" action=\"/done\">"
                        "<input type=\"text\" name=\"user\"><input type=\"password\" name=\"pass\"></form></body></html>",
                        "text/html");
    });
    site.Start();
    InitSharedFolders();
    {
        TSocialWebSiteStorage saved;
        TSocialAccount *account = saved.GetSocialAccounts()->Add();
        account->SetName(QStringLiteral("Links"));
        account->SetURL(site.url(QStringLiteral("/login")));
        account->SetUserName(QStringLiteral("anna"));
        account->SetPassword(QStringLiteral("s3cret"));
        account->SetUserNameField(QStringLiteral("user"));
        account->SetPasswordField(QStringLiteral("pass"));
        saved.SaveToFile(DataFolder + QStringLiteral("social.bookmarks"));
    }

    auto program = StartWithLastProject(QStringLiteral("Social.sit"), "http://127.0.0.1:9/");
    ASSERT_NE(program, nullptr);
    TfrmMain *form = program->MainForm();
    form->ShowSection(6, 13);
    auto *view = dynamic_cast<TfrmSocialBookmarks *>(form->AttachedView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->windowTitle(), "Tools: Social Websites");
    TSocialWebSiteStorage *store = view->Store();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store, qv::SharedStores()->SocialAccounts);
    ASSERT_EQ(store->GetSocialAccounts()->Count(), 1);
    EXPECT_EQ(store->GetSocialAccounts()->GetItem(0)->GetPassword(), "s3cret");
    QTreeWidget *accounts = view->Favorites->lvAccounts;
    ASSERT_EQ(accounts->topLevelItemCount(), 2); // the site, then "(Other)"
    EXPECT_EQ(accounts->topLevelItem(0)->text(0), "127.0.0.1");
    ASSERT_EQ(accounts->topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(accounts->topLevelItem(0)->child(0)->text(1), "anna");

    QSignalSpy hooked(view, &TfrmSocialBookmarks::FormsHooked);
    view->Navigate(site.url(QStringLiteral("/login")));
    ASSERT_TRUE(qv::test::WaitFor([&] { return hooked.count() > 0; }));
    std::optional<QString> password;
    const QDeadlineTimer deadline(60000); // a guard only: the loop ends once the page is filled
    while (password.value_or(QString()) != "s3cret" && !deadline.hasExpired()) {
        password.reset();
        view->wbBrowser->page()->runJavaScript(QStringLiteral("document.forms[0].pass.value"),
                                               [&password](const QVariant &v) { password = v.toString(); });
        while (!password && !deadline.hasExpired())
            QTest::qWait(20);
    }
    EXPECT_EQ(password.value_or(QString()), "s3cret");
    program.reset();
    qv::SetInteraction({});
}

} // namespace
