// The leaderboard server's small parts on their own: reading request heads under limits, the
// keyed hash behind the listed ids, rate buckets, and the map length that bounds a depth.
#include <gtest/gtest.h>

#include "tools/leaderboard-server/HttpMessage.h"
#include "tools/leaderboard-server/MapLength.h"
#include "tools/leaderboard-server/OpaqueId.h"
#include "tools/leaderboard-server/RateLimiter.h"

namespace {

using namespace leaderboard;
using Result = HeadParse::Result;

TEST(RequestHead, ReadsWholeHeadsAndRefusesWhatNoGameSends) {
    // Small limits, so that 300 letters exceed the size and five header lines the count.
    const HeadLimits limits{256, 4};
    struct Case {
        std::string text;
        Result result;
        // The expected refusal status, 0 where nothing is refused.
        int status;
    };
    // Where the size runs out decides the status: 414 while still in the request line, 431 once in
    // the headers. A head that merely lacks its blank line is Incomplete, not refused.
    const Case cases[] = {
        {"GET /activity/info?info=a%2Bb HTTP/1.1\r\nHost: x\r\n\r\n", Result::Complete, 0},
        {"\r\nGET / HTTP/1.0\r\n\r\n", Result::Complete, 0},  // a stray line end before a request
        {"GET / HTTP/1.1\r\nHost: x\r\n", Result::Incomplete, 0},
        {"GET / HTTP/1.1\r\n" + std::string(300, 'a'), Result::Refused, 431},
        {"GET /" + std::string(300, 'a'), Result::Refused, 414},
        {"GET / HTTP/1.1\r\na: 1\r\nb: 2\r\nc: 3\r\nd: 4\r\ne: 5\r\n\r\n", Result::Refused, 431},
        {"GET / HTTP/2.0\r\n\r\n", Result::Refused, 505},
        {"GET /\r\n\r\n", Result::Refused, 400},
        {"GET / HTTP/1.1\r\nno colon\r\n\r\n", Result::Refused, 400},
        {"GET / HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello", Result::Refused, 413},
        {"GET / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", Result::Refused, 501},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const HeadParse parse = parseRequestHead(c.text, limits);
        EXPECT_EQ(parse.result, c.result);
        EXPECT_EQ(parse.refusalStatus, c.status);
    }

    const std::string two =
        "GET /a?x=1&info=A+b%2F%zz HTTP/1.1\r\nConnection: close\r\nOrigin: o\r\n\r\nGET /b";
    const HeadParse first = parseRequestHead(two, limits);
    ASSERT_EQ(first.result, Result::Complete);
    EXPECT_EQ(first.request.path, "/a");
    // '+' turns into a space and %2F into a slash, while %zz is no hex pair and stays as it is.
    EXPECT_EQ(first.request.queryValue("info"), "A b/%zz");
    EXPECT_EQ(first.request.queryValue("x"), "1");
    EXPECT_EQ(first.request.queryValue("missing"), std::nullopt);
    // Sent as "Origin" and found in lower case: the spelling of a header's name does not matter.
    EXPECT_EQ(first.request.header("origin"), "o");
    // HTTP/1.1 would keep the connection; the Connection: close header overrides that.
    EXPECT_FALSE(first.request.keepAlive);
    EXPECT_EQ(two.substr(first.consumed), "GET /b") << "a pipelined request stays in the buffer";
}

TEST(OpaqueIds, AreAKeyedHashThatDependsOnTheSecret) {
    // The reference vector of SipHash-2-4: key 00..0f, message 00..0e.
    std::string message;
    // Built byte by byte because the first byte is 0, which would end a C string at once.
    for (int i = 0; i < 15; ++i) message += static_cast<char>(i);
    // The key bytes are read as two little-endian words, so 00..07 become 0x0706050403020100.
    EXPECT_EQ(sipHash24(0x0706050403020100ULL, 0x0f0e0d0c0b0a0908ULL, message), 0xa129ca6149be45e5ULL);

    const OpaqueId ids("one secret");
    // Two objects with the same secret agree, so an id depends on nothing else that an object
    // holds.
    EXPECT_EQ(ids.of("uid-1"), OpaqueId("one secret").of("uid-1"));
    EXPECT_NE(ids.of("uid-1"), OpaqueId("another secret").of("uid-1"));
    EXPECT_NE(ids.of("uid-1"), ids.of("uid-2"));
    EXPECT_EQ(ids.of("uid-1").size(), 17u);
    EXPECT_NE(freshSecret(), freshSecret());
}

TEST(RateLimits, ABucketRefillsWithTimeAndNamesCountApart) {
    // Two tokens a second, three at most. The time is passed in, so the test never sleeps.
    RateLimiter limiter(2.0, 3.0);
    const auto start = RateLimiter::Clock::now();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.allow("a", start)) << i;
    EXPECT_FALSE(limiter.allow("a", start));
    EXPECT_TRUE(limiter.allow("b", start));
    // Half a second at 2 per second brings back one token: one call passes and the next is
    // refused.
    EXPECT_TRUE(limiter.allow("a", start + std::chrono::milliseconds(500)));
    EXPECT_FALSE(limiter.allow("a", start + std::chrono::milliseconds(500)));
    // Never more than the burst, however long the pause.
    const auto later = start + std::chrono::hours(1);
    // An hour would add 7200 tokens, but the bucket stops at 3.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.allow("a", later));
    EXPECT_FALSE(limiter.allow("a", later));

    // A rate of 0 switches the limit off: 100 calls at one instant pass despite the burst of 1.
    RateLimiter unlimited(0, 1);
    for (int i = 0; i < 100; ++i) EXPECT_TRUE(unlimited.allow("a", start));
}

TEST(MapLengths, TheShippedMapEndsWhereTheGameEndsAndABrokenOneIsAReason) {
    std::string error;
    // The number belongs to the shipped map, so a map of another length needs a new one here.
    // QUARROW_ASSETS_DIR must be a string literal, as it is joined to the path at compile time.
    EXPECT_EQ(mapLengthOf(QUARROW_ASSETS_DIR "/configs/map.json", error), 29016) << error;
    EXPECT_EQ(mapLengthOf("/nonexistent/map.json", error), std::nullopt);
    EXPECT_NE(error.find("cannot read"), std::string::npos);
    // A readable file of another kind gets a different reason than a missing one.
    EXPECT_EQ(mapLengthOf(QUARROW_ASSETS_DIR "/configs/prop.json", error), std::nullopt);
    EXPECT_NE(error.find("is not a map"), std::string::npos);
}

}  // namespace
