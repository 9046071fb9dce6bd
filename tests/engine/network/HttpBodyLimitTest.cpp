// Bodies are bounded while they arrive: a reply larger than the request allows, announced or not,
// and a small packed reply that unpacks to far more, fail without taking the memory.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <optional>
#include <string>

#include "engine/backends/headless/HeadlessHost.h"
#include "engine/network/HttpClient.h"
#include "support/GzipOfZeros.h"
#include "support/LoopbackHttpServer.h"
#include "support/StepUntil.h"

namespace engine {
namespace {

using testing::gzipOfZeros;
using testing::LoopbackHttpServer;

// The peak never falls during the life of the process, so a caller compares two readings to see
// growth beyond the earlier peak. Linux gives ru_maxrss in kilobytes.
long peakResidentKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

class HttpBodyLimitTest : public ::testing::Test {
protected:
    // Runs before the members are destroyed, so requests are cancelled while server and host still
    // exist. It also drops a handler that refers to a fetch that gave up waiting.
    ~HttpBodyLimitTest() override { HttpClient::getInstance()->cancelAll(); }

    // Steps frames until the handler has filled received; the result is empty if it never ran. The
    // path doubles as the tag.
    std::optional<HttpResponse> fetch(const std::string& path, std::size_t maxBodyBytes) {
        HttpRequest request;
        request.url = server.url(path);
        request.tag = path;
        request.maxBodyBytes = maxBodyBytes;
        std::optional<HttpResponse> received;
        HttpClient::getInstance()->send(std::move(request),
                                        [&](const HttpResponse& response) { received = response; });
        testing::stepUntil(host, [&] { return received.has_value(); });
        return received;
    }

    HeadlessHost host;
    LoopbackHttpServer server;
};

TEST_F(HttpBodyLimitTest, RepliesUpToTheLimitArriveAndLargerOnesFail) {
    constexpr std::size_t kLimit = 64 * 1024;
    server.serve("/at-limit", {200, std::string(kLimit, 'a')});
    server.serve("/over", {200, std::string(kLimit + 1, 'b')});
    // The limit applies to the unpacked size here: 32,768 zeros stay under 65,536.
    server.serve("/packed-under", {200, gzipOfZeros(kLimit / 2), {"Content-Encoding: gzip"}});
    struct Case {
        const char* path;
        bool arrives;
    };
    for (const Case& c : {Case{"/at-limit", true}, Case{"/over", false}, Case{"/packed-under", true}}) {
        SCOPED_TRACE(c.path);
        const auto response = fetch(c.path, kLimit);
        ASSERT_TRUE(response);
        EXPECT_EQ(response->succeeded, c.arrives) << response->errorText;
        if (!c.arrives) {
            EXPECT_EQ(response->errorText, "the answer is larger than the client accepts");
            // A failed reply may still carry part of its body, but never more than the limit.
            EXPECT_LE(response->body.size(), kLimit);
        }
    }
}

TEST_F(HttpBodyLimitTest, AGzipBombStopsAtTheLimitWhileItUnpacks) {
    // A few hundred kilobytes on the wire that would unpack to 512 MiB.
    const std::string bomb = gzipOfZeros(std::size_t{512} << 20);
    // The packed bytes alone must fit the 1 MiB limit used below, otherwise the request could fail
    // before unpacking matters.
    ASSERT_LT(bomb.size(), std::size_t{1} << 20);
    server.serve("/bomb", {200, bomb, {"Content-Encoding: gzip"}});
    // Read after the bomb is built, so the memory for building it is not counted as growth.
    const long before = peakResidentKilobytes();
    const auto response = fetch("/bomb", std::size_t{1} << 20);
    ASSERT_TRUE(response);
    EXPECT_FALSE(response->succeeded);
    EXPECT_EQ(response->errorText, "the answer is larger than the client accepts");
    EXPECT_LE(response->body.size(), std::size_t{1} << 20);
    // Far below what the unpacked body would take.
    EXPECT_LT(peakResidentKilobytes() - before, 64 * 1024);
}

}  // namespace
}  // namespace engine
