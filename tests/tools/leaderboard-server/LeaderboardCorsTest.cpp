// The web build's page reads the leaderboard's answers only when they name its origin.
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tools/leaderboard-server/LeaderboardHttpServer.h"
#include "tools/leaderboard-server/ServerSettings.h"
#include "tools/leaderboard-server/SqliteScoreStore.h"

namespace {

// Eight characters, because the test copies key.size() bytes from it and a DES key is 8 bytes
// long.
constexpr const char* kKey = "Qw7#rT2z";

struct CorsCase {
    // Becomes part of the database's file name and of the test's name, so it must be unique and
    // hold only letters, digits or underscores.
    const char* name;
    std::vector<std::string> allowed;
    std::string origin;               // "" sends no Origin header (not a page).
    std::string expectedAllowOrigin;  // "" for no header.
};

// Each CorsCase runs as a test of its own, with its own database and server: the case's list
// configures the server, its origin goes into one request, and the answer's header is compared.
class LeaderboardCors : public ::testing::TestWithParam<CorsCase> {};

TEST_P(LeaderboardCors, AnswersNameOnlyTheAllowedOrigins) {
    const CorsCase& c = GetParam();
    const auto database = std::filesystem::temp_directory_path() /
                          ("quarrow-lb-cors-" + std::to_string(::getpid()) + "-" + c.name + ".sqlite");
    // A run that was cut short may have left a file under the same process id.
    std::filesystem::remove(database);
    platform::des::Key key{};
    std::memcpy(key.data(), kKey, key.size());
    leaderboard::SqliteScoreStore store(database.string());
    leaderboard::LeaderboardService service(key, store);
    leaderboard::LeaderboardHttpServer server(service, 2, c.allowed);
    const int port = server.start("127.0.0.1", 0);
    ASSERT_GT(port, 0);

    httplib::Client client("127.0.0.1", port);
    httplib::Headers headers;
    if (!c.origin.empty()) headers.emplace("Origin", c.origin);
    // A request the service refuses still gets the header: the page must be able to read why.
    const auto answer = client.Get("/activity/info?info=nonsense", headers);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 400);
    // get_header_value() gives "" for a header that is absent, so the same comparison serves the
    // cases that expect none.
    EXPECT_EQ(answer->get_header_value("Access-Control-Allow-Origin"), c.expectedAllowOrigin);
    server.stop();
    std::filesystem::remove(database);
}

// With "*" allowed the answer is "*" itself, not the origin repeated, and a request without an
// Origin gets no header even then.
INSTANTIATE_TEST_SUITE_P(Origins, LeaderboardCors,
                         ::testing::Values(CorsCase{"NoneAllowed", {}, "http://192.168.1.5:8080", ""},
                                           CorsCase{"Listed",
                                                    {"http://a.test", "http://192.168.1.5:8080"},
                                                    "http://192.168.1.5:8080",
                                                    "http://192.168.1.5:8080"},
                                           CorsCase{"NotListed", {"http://a.test"}, "http://evil.test", ""},
                                           CorsCase{"Any", {"*"}, "http://anything.test", "*"},
                                           CorsCase{"NoOriginSent", {"*"}, "", ""}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(LeaderboardCorsSettings, OriginsComeAsACommaSeparatedList) {
    std::string error;
    // The list is cleaned as it is split: spaces go, the '/' after "a.test" goes because a
    // browser's Origin header has none, and the nothing after the last comma is dropped. The port
    // 8443 stays, being part of the origin.
    const auto settings = leaderboard::parseSettings(
        {"--key", kKey, "--allow-origin", " http://a.test/, https://b.test:8443 ,"}, error);
    ASSERT_TRUE(settings) << error;
    EXPECT_EQ(settings->allowedOrigins, (std::vector<std::string>{"http://a.test", "https://b.test:8443"}));
    const auto none = leaderboard::parseSettings({"--key", kKey}, error);
    ASSERT_TRUE(none) << error;
    EXPECT_TRUE(none->allowedOrigins.empty()) << "no page may read the answers unless allowed";
}

}  // namespace
