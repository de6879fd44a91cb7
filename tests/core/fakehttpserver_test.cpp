// The shared fake server answers on loopback, so HTTP tests need no network.

#include "FakeHttpServer.h"

#include <gtest/gtest.h>

TEST(FakeHttpServer, ServesRoutesOnLoopback)
{
    qv::test::FakeHttpServer fake;
    fake.server().Get("/hello", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("hi", "text/plain");
    });
    fake.Start();
    httplib::Client client("127.0.0.1", fake.port());
    auto res = client.Get("/hello");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->body, "hi");
}

// Catches a log that misses the body, the query or unrouted requests, or that lags behind the
// answer (a test reading it right after the answer would see nothing).
TEST(FakeHttpServer, LogsEveryRequestBeforeItIsAnswered)
{
    qv::test::FakeHttpServer fake;
    fake.server().Post("/form", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("ok", "text/plain");
    });
    fake.Start();
    httplib::Client client("127.0.0.1", fake.port());
    ASSERT_TRUE(client.Post("/form?x=1&y=%20", httplib::Headers{{"X-Extra", "yes"}}, "a=1&b=2",
                            "application/x-www-form-urlencoded"));
    auto missing = client.Get("/missing");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);

    const auto log = fake.requests();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].method, "POST");
    EXPECT_EQ(log[0].target, "/form?x=1&y=%20");
    EXPECT_EQ(log[0].body, "a=1&b=2");
    EXPECT_EQ(log[0].header("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(log[0].header("X-EXTRA"), "yes");
    EXPECT_EQ(log[1].target, "/missing");
    EXPECT_EQ(fake.requestsTo("/form").size(), 1u);
    fake.clearRequests();
    EXPECT_TRUE(fake.requests().empty());
}
