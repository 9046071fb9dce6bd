/*
 * Turns font names into full paths and orders them into the list a text tries. fontChainFor starts
 * with the text's own font and appends fontFallbackChain, which is either the configured chain or,
 * with none set, systemFallbackFonts. Both the system chain and findSystemFontFile rest on
 * installedFonts, an index of the font folders built once per process. The configured chain and
 * its resolved paths are shared state under chainMutex, and setting a new chain discards the
 * resolved one.
 */
#include "engine/text/FontFallback.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>

#include "engine/base/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/text/TextLayout.h"

namespace engine {

namespace {

// Best first: the Latin/Cyrillic/Vietnamese face sets the look, then scripts it lacks.
constexpr const char* kPreferredSystemFonts[] = {
    "NotoSans-Regular.ttf",    "NotoSansThai-Regular.ttf",
    "NotoSansCJK-Regular.ttc", "DroidSansFallbackFull.ttf",
    "DroidSansFallback.ttf",   "wqy-microhei.ttc",
    "DejaVuSans.ttf",
};

// Dots survive, so the result also serves for file extensions: "Noto Sans" becomes "notosans" and
// ".TTF" becomes ".ttf".
std::string normalized(std::string_view name) {
    std::string out;
    for (char c : name) {
        if (c == ' ' || c == '-' || c == '_') continue;
        out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return out;
}

std::vector<std::filesystem::path> fontFolders() {
    std::vector<std::filesystem::path> folders = {"/usr/share/fonts", "/usr/local/share/fonts"};
    if (const char* home = std::getenv("HOME"))
        folders.emplace_back(std::filesystem::path(home) / ".local/share/fonts");
    return folders;
}

// File name (as is) -> full path of every font file under the font folders; scanned once.
const std::map<std::string, std::string>& installedFonts() {
    // A static local is initialised once even with several threads calling; a font installed while
    // the program runs is not noticed.
    static const std::map<std::string, std::string> fonts = [] {
        std::map<std::string, std::string> found;
        for (const auto& folder : fontFolders()) {
            // The error_code overloads keep an unreadable folder from throwing; an error during
            // the walk ends that folder's scan and keeps what was found.
            std::error_code error;
            if (!std::filesystem::is_directory(folder, error)) continue;
            for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
                 !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
                const std::string extension = normalized(it->path().extension().string());
                if (extension == ".ttf" || extension == ".otf" || extension == ".ttc") {
                    // emplace keeps the first path for a file name, so /usr/share/fonts wins over
                    // the later folders.
                    found.emplace(it->path().filename().string(), it->path().string());
                }
            }
        }
        return found;
    }();
    return fonts;
}

#if defined(__EMSCRIPTEN__)
constexpr bool kInBrowser = true;
#else
constexpr bool kInBrowser = false;
#endif

std::mutex chainMutex;
std::vector<std::string> configuredChain;
// The configured chain as full paths, worked out at its first use after it was set: every text
// layout asks for the chain, and the answer only changes when the chain does.
std::optional<std::vector<std::string>> resolvedChain;

// Runs with chainMutex held, so it may call only functions that do not lock it; the two system
// lookups do not. When no name resolves, the system chain takes over instead of an empty list.
std::vector<std::string> resolved(const std::vector<std::string>& names) {
    std::vector<std::string> chain;
    for (const std::string& name : names) {
        std::string path = FileUtils::getInstance()->fullPathForFilename(name);
        if (path.empty()) path = findSystemFontFile(name);
        if (path.empty()) {
            logWarning("text: fallback font not found: %s", name.c_str());
            continue;
        }
        chain.push_back(std::move(path));
    }
    return chain.empty() ? systemFallbackFonts() : chain;
}

}  // namespace

const std::vector<std::string>& systemFallbackFonts() {
    static const std::vector<std::string> fonts = [] {
        std::vector<std::string> chain;
        for (const char* name : kPreferredSystemFonts) {
            const auto found = installedFonts().find(name);
            if (found != installedFonts().end()) chain.push_back(found->second);
        }
        // A browser has no font folders to search; its own fonts stand behind the shipped ones.
        if (chain.empty() && !kInBrowser)
            logWarning("text: no fallback fonts under the system font folders; install fonts-noto-core");
        return chain;
    }();
    return fonts;
}

void setFontFallbackChain(std::vector<std::string> fontFiles) {
    std::lock_guard lock(chainMutex);
    configuredChain = std::move(fontFiles);
    resolvedChain.reset();
}

// Returns a copy made under the lock, which a caller may move from and which a later
// setFontFallbackChain cannot change.
std::vector<std::string> fontFallbackChain() {
    std::lock_guard lock(chainMutex);
    if (configuredChain.empty()) return systemFallbackFonts();
    if (!resolvedChain) resolvedChain = resolved(configuredChain);
    return *resolvedChain;
}

std::string findSystemFontFile(std::string_view name) {
    const std::string wanted = normalized(name);
    if (wanted.empty()) return {};
    for (const auto& [file, path] : installedFonts()) {
        const std::string stem = normalized(std::filesystem::path(file).stem().string());
        // "Noto Sans" becomes "notosans" and finds NotoSans-Regular.ttf, whose stem is
        // "notosansregular". With several matches the first in file name order wins.
        if (normalized(file) == wanted || stem == wanted || stem == wanted + "regular") return path;
    }
    return {};
}

std::vector<std::string> fontChainFor(const FontRequest& request, std::string& missingFont,
                                      const std::string& systemFont) {
    std::vector<std::string> paths;
    if (request.kind == FontRequest::Kind::File) {
        std::string path = FileUtils::getInstance()->fullPathForFilename(request.name);
        if (path.empty()) {
            missingFont = request.name;
        } else {
            paths.push_back(std::move(path));
        }
    }
    if (!systemFont.empty()) paths.push_back(systemFont);
    for (std::string& path : fontFallbackChain()) {
        // The text's own font may also stand in the chain; a second entry would only be tried
        // again in vain.
        if (std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(std::move(path));
    }
    return paths;
}

}  // namespace engine
