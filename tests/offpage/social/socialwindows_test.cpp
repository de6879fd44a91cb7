// The social browser's two small windows as the user meets them: the favourites window and the
// account chooser, their keys and how much of their texts they show.

#include "EventWait.h"
#include "QStringPrinter.h"

#include "social/qvFavorites.h"
#include "social/qvSelectAccount.h"
#include "social/qvSocialClasses.h"

#include "data/qvSharedTexts.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QImage>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace qvSocial;
using qv::test::WaitFor;

TSocialAccount *AddAccount(TSocialWebSiteStorage &store, const QString &name, const QString &user)
{
    TSocialAccount *account = store.GetSocialAccounts()->Add();
    account->SetName(name);
    account->SetUserName(user);
    account->SetURL(QStringLiteral("http://links.example/login"));
    return account;
}

// The leftmost and rightmost columns where a button's caption left dark pixels.
std::pair<int, int> CaptionColumns(QAbstractButton *button)
{
    const QImage image = button->grab().toImage();
    int left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 100) {
                left = qMin(left, x);
                right = qMax(right, x);
            }
    return {left, right};
}

// Catches a favourites window that Escape does not close, and a title column that cuts an
// account's title it has room for.
TEST(SocialWindows, FavoritesCloseOnEscapeAndShowWholeTitles)
{
    qv::LoadSharedTexts();
    TSocialWebSiteStorage store;
    const QString title = QStringLiteral("My bookmarks at the links site");
    AddAccount(store, title, QStringLiteral("anna"));
    QWidget owner;
    TfrmFavorites favorites(&owner, {[&store] { return &store; }, {}, {}});
    favorites.LoadAccounts();
    favorites.show();
    favorites.activateWindow();
    ASSERT_TRUE(WaitFor([&favorites] { return favorites.isActiveWindow(); }));

    QTreeWidget *accounts = favorites.lvAccounts;
    const QTreeWidgetItem *row = accounts->topLevelItem(0)->child(0);
    ASSERT_NE(row, nullptr);
    const int needed = accounts->fontMetrics().horizontalAdvance(title) + accounts->indentation()
                       + accounts->iconSize().width();
    EXPECT_GE(accounts->columnWidth(0), needed) << "the title column cuts " << title.toStdString();

    QTest::keyClick(accounts, Qt::Key_Escape);
    EXPECT_FALSE(favorites.isVisible());
}

// Catches an account chooser narrower than a caption of 60 characters, and captions centred on
// their buttons instead of starting at the left.
TEST(SocialWindows, AccountChooserShowsWholeCaptionsFromTheLeft)
{
    qv::LoadSharedTexts();
    TSocialWebSiteStorage store;
    const TSocialAccountsArray accounts{AddAccount(store, QString(70, QLatin1Char('n')), QStringLiteral("anna")),
                                        AddAccount(store, QStringLiteral("Mine"), QStringLiteral("bo"))};
    QWidget owner;
    owner.resize(800, 600);
    std::unique_ptr<TfrmSelectAccount> chooser(ShowSelectAccount(accounts, &owner, {}));
    ASSERT_TRUE(WaitFor([&chooser] { return chooser->isVisible(); }));
    const QList<QAbstractButton *> buttons = chooser->AccountButtons();
    ASSERT_EQ(buttons.size(), 2);

    QAbstractButton *longOne = buttons[0];
    EXPECT_EQ(longOne->text().size(), 63);
    const int captionWidth = longOne->fontMetrics().horizontalAdvance(longOne->text());
    EXPECT_GT(longOne->visibleRegion().boundingRect().width(), captionWidth) << "the chooser is narrower than its caption";
    EXPECT_LE(CaptionColumns(longOne).second, longOne->width() - 2) << "the caption runs past the button";

    const auto [left, right] = CaptionColumns(buttons[1]);
    EXPECT_LT(left, 20) << "the short caption does not start at the left";
    EXPECT_LT(right, buttons[1]->width() / 2);
}

} // namespace
