// A saved account's site icon, from a local site: the root's "favicon.ico", else the first
// "shortcut icon" link of a small HTML page.

#include "FakeHttpServer.h"
#include "QStringPrinter.h"

#include "social/qvSocialClasses.h"
#include "social/qvSocialFavIcon.h"
#include "social/qvSocialLogins.h"

#include <QBuffer>
#include <QFile>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace qvSocial;
using qv::test::FakeHttpServer;

std::string Png(QColor color, int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// An HTML page of about `size` bytes whose head holds `head`.
std::string Page(const std::string &head, size_t size)
{
    std::string page = "<html><head><title>Links</title>" + head + "</head><body>";
    page += std::string(size > page.size() + 20 ? size - page.size() - 20 : 0, 'x');
    return page + "</body></html>";
}

class SocialFavIconTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.server().Get("/img/site.png", [](const httplib::Request &, httplib::Response &res) {
            res.set_content(Png(Qt::blue, 32), "image/png");
        });
        server.server().Get("/img/other.png", [](const httplib::Request &, httplib::Response &res) {
            res.set_content(Png(Qt::green, 16), "image/png");
        });
        server.Start();
        account.SetURL(server.url(QStringLiteral("/login")));
    }
    void ServeRootIcon()
    {
        server.server().Get("/favicon.ico", [](const httplib::Request &, httplib::Response &res) {
            res.set_content(Png(Qt::red, 48), "image/x-icon"); // a PNG under the icon's name
        });
    }
    void ServeLogin(const std::string &page)
    {
        server.server().Get("/login", [page](const httplib::Request &, httplib::Response &res) {
            res.set_content(page, "text/html; charset=utf-8");
        });
    }
    size_t Requests(const std::string &method, const std::string &path) const
    {
        const auto log = server.requestsTo(path);
        return size_t(std::count_if(log.begin(), log.end(), [&](const auto &r) { return r.method == method; }));
    }
    bool Requested(const std::string &method, const std::string &path) const { return Requests(method, path) > 0; }
    QColor Centre() const { return account.FavIcon().pixelColor(8, 8); }

    FakeHttpServer server;
    TSocialAccount account;
};

// Catches an icon that is in fact a PNG not recognised, not scaled, or not kept in the icon
// folder under the site's host.
TEST_F(SocialFavIconTest, APngServedAsTheRootIconIsTaken)
{
    ServeRootIcon();
    ASSERT_TRUE(DownloadFavIcon(account));
    EXPECT_EQ(account.FavIcon().size(), QSize(16, 16));
    EXPECT_EQ(Centre(), QColor(Qt::red));
    EXPECT_TRUE(QFile::exists(IconFileNameOf(account.GetURL())));
    EXPECT_FALSE(Requested("GET", "/login")); // the page is not needed
}

// Catches a shortcut icon link missed for its capitals, a link address not made absolute,
// and a later link tried after the first.
TEST_F(SocialFavIconTest, WithoutARootIconTheFirstShortcutIconLinkOfASmallPageIsTaken)
{
    ServeLogin(Page("<LINK REL=\"SHORTCUT ICON\" HREF=\"img/site.png\">"
                    "<link rel=\"shortcut icon\" href=\"/img/other.png\">",
                    5000));
    ASSERT_TRUE(DownloadFavIcon(account));
    EXPECT_EQ(Centre(), QColor(Qt::blue));
    EXPECT_TRUE(Requested("GET", "/img/site.png"));
    EXPECT_FALSE(Requested("GET", "/img/other.png"));
}

// Catches a large page read in full just to look for an icon, and a link whose rel is only
// "icon" taken for a shortcut icon; the account's icon stays as it was.
TEST_F(SocialFavIconTest, LargePagesAndPlainIconLinksGiveNoIcon)
{
    const QImage before = account.FavIcon();
    ServeLogin(Page("<link rel=\"shortcut icon\" href=\"/img/site.png\">", 200000));
    EXPECT_FALSE(DownloadFavIcon(account));
    EXPECT_EQ(Requests("GET", "/login"), 1u); // the probe of its headers, which stops at the body
    EXPECT_FALSE(Requested("GET", "/img/site.png"));

    server.server().Get("/small", [](const httplib::Request &, httplib::Response &res) {
        res.set_content(Page("<link rel=\"icon\" href=\"/img/site.png\">", 5000), "text/html");
    });
    account.SetURL(server.url(QStringLiteral("/small")));
    EXPECT_FALSE(DownloadFavIcon(account));
    EXPECT_EQ(Requests("GET", "/small"), 2u); // probed, then read
    EXPECT_FALSE(Requested("GET", "/img/site.png"));
    EXPECT_EQ(account.FavIcon(), before);
    EXPECT_FALSE(account.HasFavIcon());
}

// Catches a download tried for an address that names no web site.
TEST_F(SocialFavIconTest, NoDownloadWithoutAWebAddress)
{
    for (const char *address : {"", "   ", "file:///tmp/login.html", "not an address"}) {
        account.SetURL(QString::fromLatin1(address));
        EXPECT_FALSE(DownloadFavIcon(account)) << address;
    }
    EXPECT_TRUE(server.requests().empty());
}

} // namespace
