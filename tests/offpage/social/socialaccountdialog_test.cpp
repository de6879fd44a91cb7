// The account properties dialog: what its buttons allow, its bookmark commands, and that the
// account changes only on OK.

#include "FakeHttpServer.h"
#include "ModalDriver.h"
#include "QStringPrinter.h"

#include "social/qvSocialAccount.h"
#include "social/qvSocialClasses.h"

#include <QBuffer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using namespace qvSocial;

// Each test gets a fresh account and a dialog already filled from it. Most tests drive that
// dialog's widgets directly, without showing it; the last one also opens a second dialog on the
// same account through ShowSocialAccountDialog.
class SocialAccountDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        account.SetName(QStringLiteral("Links"));
        account.SetURL(QStringLiteral("http://links.example/login"));
        account.SetUserName(QStringLiteral("anna"));
        account.SetPassword(QStringLiteral("s3cret"));
        account.SetComments(QStringLiteral("bookmarks"));
        account.SetBookmarks({QStringLiteral("http://links.example/anna")});
        // Comes after the setters, because the boxes take what the account holds at this call.
        // False means a saved account, which decides the caption and help context checked in the
        // last test.
        dialog.Fill(account, false);
    }
    TSocialAccount account;
    TfrmSocialAccount dialog;
};

struct OkCase {
    const char *name, *user, *password;
    bool enabled;
};

// Catches OK allowed while a required box holds nothing but blanks.
TEST_F(SocialAccountDialogTest, OkNeedsNameUserAndPasswordBeyondBlanks)
{
    // Each refused case spoils one box and leaves the other two valid, so a failure points to one
    // rule. The password " x " passes: blanks around a character do not count against it.
    for (const OkCase &c : {OkCase{"Links", "anna", "s3cret", true}, OkCase{"Links", "anna", "   ", false},
                            OkCase{"Links", " ", "s3cret", false}, OkCase{"", "anna", "s3cret", false},
                            OkCase{"Links", "anna", " x ", true}}) {
        // setText signals the change at once, so the button is current without an event loop. It
        // is read only after all three boxes are set, as the states in between mix two cases.
        dialog.edtName->setText(QString::fromLatin1(c.name));
        dialog.edtUserName->setText(QString::fromLatin1(c.user));
        dialog.edtPassword->setText(QString::fromLatin1(c.password));
        EXPECT_EQ(dialog.btnOK->isEnabled(), c.enabled) << c.name << "/" << c.user << "/" << c.password;
    }
    EXPECT_EQ(dialog.edtPassword->echoMode(), QLineEdit::Password);
}

struct BookmarkCase {
    const char *address;
    // One flag covers both Add and Replace, which must agree for every address here.
    bool add, openURL;
};

// Catches an address without scheme or one already listed that could be added, and Replace or
// Open URL not following their rules.
TEST_F(SocialAccountDialogTest, AddAndReplaceNeedANewWebAddress)
{
    // Nothing is clicked, so the list holds just the anna address throughout and the cases do not
    // depend on their order. The upper-case spelling counts as already listed, yet can still be
    // opened; mailto has a scheme but is no web address.
    for (const BookmarkCase &c : {BookmarkCase{"http://links.example/bert", true, true},
                                  BookmarkCase{"links.example/bert", false, false},
                                  BookmarkCase{"http://links.example/anna", false, true},
                                  BookmarkCase{"HTTP://LINKS.EXAMPLE/ANNA", false, true},
                                  BookmarkCase{"mailto:anna@example.com", false, false}}) {
        dialog.edtBookmark->setText(QString::fromLatin1(c.address));
        EXPECT_EQ(dialog.btnAdd->isEnabled(), c.add) << c.address;
        EXPECT_EQ(dialog.btnReplace->isEnabled(), c.add) << c.address;
        EXPECT_EQ(dialog.btnOpenURL->isEnabled(), c.openURL) << c.address;
    }
}

// Catches bookmark commands that change the wrong entry and a selection the box does not follow.
TEST_F(SocialAccountDialogTest, BookmarkCommandsEditTheList)
{
    EXPECT_EQ(dialog.lbBookmarks->currentRow(), 0);
    EXPECT_EQ(dialog.edtBookmark->text(), "http://links.example/anna");
    dialog.edtBookmark->setText(QStringLiteral("http://links.example/bert"));
    dialog.btnAdd->click();
    EXPECT_EQ(dialog.lbBookmarks->count(), 2);
    // The added entry goes to the end and becomes the current one.
    EXPECT_EQ(dialog.lbBookmarks->currentRow(), 1);
    EXPECT_FALSE(dialog.btnAdd->isEnabled()); // now listed

    dialog.lbBookmarks->setCurrentRow(0);
    EXPECT_EQ(dialog.edtBookmark->text(), "http://links.example/anna");
    // Must follow the row change, since selecting a row overwrites the box with that row's
    // address.
    dialog.edtBookmark->setText(QStringLiteral("http://links.example/carl"));
    dialog.btnReplace->click();
    EXPECT_EQ(dialog.lbBookmarks->item(0)->text(), "http://links.example/carl");
    EXPECT_EQ(dialog.lbBookmarks->count(), 2);

    dialog.lbBookmarks->setCurrentRow(1);
    dialog.btnDelete->click();
    // Stops the test on a wrong count, because item(0) of an empty list is null and is
    // dereferenced next.
    ASSERT_EQ(dialog.lbBookmarks->count(), 1);
    EXPECT_EQ(dialog.lbBookmarks->item(0)->text(), "http://links.example/carl");
    // Row -1 clears the selection while one entry remains, so Delete has to depend on the
    // selection and not on the list being non-empty.
    dialog.lbBookmarks->setCurrentRow(-1);
    EXPECT_FALSE(dialog.btnDelete->isEnabled());
}

// Catches an account changed before OK, by Cancel, or left without the new icon after OK; and
// captions or help contexts swapped between a new and a saved account.
TEST_F(SocialAccountDialogTest, TheAccountChangesOnlyOnOk)
{
    qv::test::FakeHttpServer site;
    site.server().Get("/favicon.ico", [](const httplib::Request &, httplib::Response &res) {
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        // The body is PNG although the declared type is an icon, so the red pixel expected below
        // needs decoding by content.
        res.set_content(png.toStdString(), "image/x-icon");
    });
    site.Start();

    EXPECT_EQ(dialog.windowTitle(), "Social Account Properties");
    EXPECT_EQ(dialog.HelpContext(), 86);
    // Set up before the dialog opens, because ShowSocialAccountDialog returns only once this code
    // has closed it.
    qv::test::WhenShown<TfrmSocialAccount>([&](TfrmSocialAccount *d) {
        EXPECT_EQ(d->windowTitle(), "New Social Account");
        EXPECT_EQ(d->HelpContext(), 84);
        d->edtName->setText(QStringLiteral("Links at home"));
        // Needed before the icon update, which must reach the local server and not the address
        // from SetUp.
        d->edtURL->setText(site.url(QStringLiteral("/login")));
        d->btnUpdateIcon->click();
        EXPECT_FALSE(account.HasFavIcon()); // the working copy holds it
        EXPECT_FALSE(d->Image1->pixmap().isNull());
        d->edtPassword->setText(QStringLiteral("n3w"));
        d->btnOK->click();
    });
    ASSERT_TRUE(ShowSocialAccountDialog(account, true));
    EXPECT_EQ(account.GetName(), "Links at home");
    EXPECT_EQ(account.GetURL(), site.url(QStringLiteral("/login")));
    EXPECT_EQ(account.WebSite(), "127.0.0.1");
    EXPECT_EQ(account.GetPassword(), "n3w");
    // Comments and bookmarks were not touched in the dialog and must survive the copy back on OK.
    EXPECT_EQ(account.GetComments(), "bookmarks");
    EXPECT_EQ(account.GetBookmarks(), QStringList{"http://links.example/anna"});
    EXPECT_EQ(account.FavIcon().pixelColor(8, 8), QColor(Qt::red));

    qv::test::WhenShown<TfrmSocialAccount>([](TfrmSocialAccount *d) {
        d->edtName->setText(QStringLiteral("changed"));
        d->btnCancel->click();
    });
    EXPECT_FALSE(ShowSocialAccountDialog(account, false));
    // The name is still the one accepted by the first OK, so Cancel dropped only the second edit.
    EXPECT_EQ(account.GetName(), "Links at home");
}

} // namespace
