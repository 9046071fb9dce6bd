// Bodies are bounded while they arrive: a reply larger than the request allows, announced or not,
// and a small packed reply that unpacks to far more, fail without taking the memory.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zlib.h>

#include <optional>
#include <string>

#include "engine/backends/headless/HeadlessHost.h"
#include "engine/network/HttpClient.h"
#include "support/LoopbackHttpServer.h"
#include "support/StepUntil.h"

namespace engine {
namespace {

using testing::LoopbackHttpServer;

// One gzip stream of `size` zero bytes: a few kilobytes per ten megabytes.
std::string gzipOfZeros(std::size_t size) {
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY), Z_OK);
    const std::string zeros(1 << 20, '\0');
    std::string packed;
    char out[1 << 16];
    for (std::size_t done = 0; done < size;) {
        const std::size_t piece = std::min(zeros.size(), size - done);
        done += piece;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
        stream.avail_in = static_cast<uInt>(piece);
        const int flush = done == size ? Z_FINISH : Z_NO_FLUSH;
        do {
            stream.next_out = reinterpret_cast<Bytef*>(out);
            stream.avail_out = sizeof out;
            deflate(&stream, flush);
            packed.append(out, sizeof out - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return packed;
}

long peakResidentKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

class HttpBodyLimitTest : public ::testing::Test {
protected:
    ~HttpBodyLimitTest() override { HttpClient::getInstance()->cancelAll(); }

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
            EXPECT_LE(response->body.size(), kLimit);
        }
    }
}

TEST_F(HttpBodyLimitTest, AGzipBombStopsAtTheLimitWhileItUnpacks) {
    // A few hundred kilobytes on the wire that would unpack to 512 MiB.
    const std::string bomb = gzipOfZeros(std::size_t{512} << 20);
    ASSERT_LT(bomb.size(), std::size_t{1} << 20);
    server.serve("/bomb", {200, bomb, {"Content-Encoding: gzip"}});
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
