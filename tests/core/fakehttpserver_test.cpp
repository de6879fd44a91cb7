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
