/*
 * Gives the fuzz targets a quiet engine confined to a temporary folder, plus input splitting and
 * failure reporting. Setup runs once per process, so later calls to prepareEngine() cost little.
 */
#include "fuzz/targets/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "engine/base/FileUtils.h"
#include "engine/core/Log.h"

namespace quarrow_fuzz {

void prepareEngine() {
    static std::once_flag once;
    std::call_once(once, [] {
        engine::setLogSink([](std::string_view) {});
        std::string pattern = (std::filesystem::temp_directory_path() / "quarrow-fuzz-XXXXXX").string();
        // mkdtemp() replaces the X characters in place, so pattern must be a writable string.
        const char* folder = mkdtemp(pattern.data());
        if (folder == nullptr) fail("no scratch folder");
        // Static so that the captureless exit handler can reach it, and built before that handler
        // is registered so that it is destroyed after it runs.
        static const std::string scratch = folder;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(scratch, ignored);
        });
        auto* files = engine::FileUtils::getInstance();
        files->setWritablePath(scratch + "/");
        files->setResourceRoot(scratch);
    });
}

std::string asText(Bytes input) { return {reinterpret_cast<const char*>(input.data()), input.size()}; }

std::pair<std::string, std::string> splitFirstLine(std::string_view text) {
    const std::size_t newline = text.find('\n');
    if (newline == std::string_view::npos) return {std::string(text), {}};
    return {std::string(text.substr(0, newline)), std::string(text.substr(newline + 1))};
}

void fail(const char* what) {
    std::fprintf(stderr, "fuzz target: %s\n", what);
    // Aborting lets libFuzzer record the current input as a crash.
    std::abort();
}

}  // namespace quarrow_fuzz
