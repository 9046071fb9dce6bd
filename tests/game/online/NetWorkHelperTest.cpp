// The HTTP layer of the leaderboards: URL encoding both ways, and replies that come back as
// events named by the request's tag, with failures only in the log.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "game/base/RapidEventManager.h"
#include "game/base/TypedEvents.h"
#include "game/online/NetWorkHelper.h"
#include "support/LoopbackHttpServer.h"
#include "tests/engine/network/support/StepUntil.h"
#include "tests/game/online/RankTestSupport.h"

namespace {

using engine::testing::LoopbackHttpServer;

// A space is written as "+", so a real plus sign must become %2B or the two could not be told
// apart when decoding. Text outside ASCII is escaped byte by byte: "é" is two bytes in UTF-8 and
// gives %C3%A9.
TEST(NetWorkHelperUrl, EncodesEveryByteOutsideTheUnreservedSetAndRoundTrips) {
    struct Case {
        std::string text;
        std::string encoded;
    };
    const Case cases[] = {
        {"a b+c/é", "a+b%2Bc%2F%C3%A9"},
        {"", ""},
        {"AZaz09-._~", "AZaz09-._~"},
        {"#&=?%", "%23%26%3D%3F%25"},
        {std::string("\x01\xff", 2), "%01%FF"},
        {"Zm9v+Ym==", "Zm9v%2BYm%3D%3D"},  // Base64 text, as the request carries it
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NetWorkHelper::urlEncode(c.text), c.encoded) << c.text;
        EXPECT_EQ(NetWorkHelper::urlDecode(c.encoded), c.text) << c.encoded;
    }
}

// A percent sign counts as an escape when two hex digits follow it; otherwise it is kept as text.
// A raw zero byte ends the input, so in the case of six bytes the %41 behind the zero is not
// decoded and "ab" remains.
TEST(NetWorkHelperUrl, DecodingKeepsWhatIsNotAnEscapeAndStopsAtZero) {
    struct Case {
        std::string encoded;
        std::string text;
    };
    const Case cases[] = {
        {"%41%4a%4A", "AJJ"},  // either case of hex digit
        {"100%", "100%"},      // "%" at the end
        {"%4", "%4"},          // one digit only
        {"%zz%g1", "%zz%g1"},  // not hex
        {"a+b", "a b"},
        {"%2B", "+"},
        {std::string("ab\0%41", 6), "ab"},
        {"a%00b", std::string("a\0b", 3)},  // an escaped zero is a byte like any other
    };
    for (const Case& c : cases) EXPECT_EQ(NetWorkHelper::urlDecode(c.encoded), c.text) << c.encoded;
}

// Adds a loopback server to the rank fixture. The tests here pass complete URLs, so the
// leaderboard settings are not needed.
class NetWorkHelperTest : public rank_test::RankTest {
protected:
    LoopbackHttpServer server;
};

TEST_F(NetWorkHelperTest, ASuccessfulReplyIsAnEventNamedByTheTagWithTheBody) {
    server.serve("/hello", {200, "{\"code\":0}"});
    // A status of 418 counts as a failure even though a body comes with it.
    server.serve("/teapot", {418, "short and stout"});
    server.serve("/broken", {200, std::string(4096, 'x')});
    // Cuts the next answer on this path short, so its status is 200 but the body does not arrive
    // whole.
    server.failNext("/broken", 1, LoopbackHttpServer::Failure::Truncated);
    struct Case {
        std::string url;
        std::string tag;
        std::optional<std::string> body;  // none: no event, only the log lines
    };
    // One success and four ways to fail: a bad status, a cut body, a path the server does not
    // know, and an address where nothing listens.
    const Case cases[] = {
        {server.url("/hello"), "greeting", "{\"code\":0}"},
        {server.url("/teapot"), "teapot", std::nullopt},
        {server.url("/broken"), "broken", std::nullopt},
        {server.url("/missing"), "missing", std::nullopt},
        {LoopbackHttpServer::unreachableUrl(), "refused", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        std::vector<std::string> bodies;
        std::vector<std::string> failed;
        // A failed request is announced under one shared event name with the request's tag as its
        // data, while a success uses the tag itself as the name.
        RapidEventManager::getInstance()->addEventListener(
            events::kHttpRequestFailed.name, RapidEventListener::create(this, [&failed](RapidEvent* event) {
                // Guards the access to data[0]; a fatal assertion leaves this handler, not the
                // whole test.
                ASSERT_EQ(event->data.size(), 1u);
                failed.push_back(event->data[0].stringValue);
            }));
        RapidEventManager::getInstance()->addEventListener(
            c.tag, RapidEventListener::create(this, [&bodies](RapidEvent* event) {
                ASSERT_EQ(event->data.size(), 1u);
                bodies.push_back(event->data[0].stringValue);
            }));
        // The counts below are for this case alone.
        log.clear();
        NetWorkHelper::sendHttpRequest(c.url, c.tag);
        ASSERT_TRUE(engine::testing::stepUntil(
            host, [] { return engine::HttpClient::getInstance()->getPendingRequestCount() == 0; }));
        host.step(2);
        if (c.body) {
            EXPECT_EQ(bodies, std::vector<std::string>{*c.body});
            EXPECT_TRUE(failed.empty());
            EXPECT_FALSE(log.contains("response failed"));
        } else {
            EXPECT_TRUE(bodies.empty());
            EXPECT_EQ(failed, std::vector<std::string>{c.tag}) << "the waiting side hears of it";
            EXPECT_EQ(log.count("response failed"), 1u);
            EXPECT_EQ(log.count("error buffer: "), 1u);
        }
        // The listeners hold references to this round's vectors, so they must be gone before the
        // next round, when those vectors no longer exist.
        RapidEventManager::getInstance()->removeAllEventListenersByOwner(this);
    }
}

TEST_F(NetWorkHelperTest, NoResponseDoesNothing) {
    rank_test::EventCounter events({""});
    log.clear();
    // Calls the completion handler directly with a null response. It must return before it reads
    // anything from it, without a log line or a counted event.
    NetWorkHelper::onHttpRequestCompleted(engine::HttpClient::getInstance(), nullptr);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_TRUE(events.counts.empty());
}

}  // namespace
