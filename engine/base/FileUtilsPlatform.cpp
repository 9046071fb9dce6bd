/*
 * Reads whole files, replaces files in one step, finds temporary files of ended processes and
 * picks the per-user data folder. A write goes to a hidden file beside the target, is synced and
 * closed, and only then renamed over it, so the target never holds half-written data. The
 * temporary's name carries the writer's process number, which the leftover scan parses back to ask
 * whether that process still runs.
 */
#include "engine/base/FileUtilsPlatform.h"

#include <fcntl.h>     // Required for: open()
#include <signal.h>    // Required for: kill()
#include <sys/stat.h>  // Required for: fstat()
#include <unistd.h>    // Required for: read(), write(), fsync(), close(), getpid()

#include <atomic>
#include <cerrno>
#include <cstdio>  // Required for: std::rename(), std::remove()
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "engine/base/FileSync.h"

namespace engine::file_platform {
namespace {

namespace fs = std::filesystem;

// Call it straight after the failing call, since later calls may overwrite errno.
std::string errnoText() { return std::strerror(errno); }

// Closes on every path out, so that an early return cannot leak the descriptor.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : _fd(fd) {}
    ~FileDescriptor() {
        if (_fd >= 0) ::close(_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return _fd; }
    bool valid() const { return _fd >= 0; }
    // close() can report a failed delayed write; the caller must see that.
    bool close() {
        const int fd = _fd;
        // Forgotten before closing, so that the destructor does not close the same number again,
        // which by then may belong to another open file.
        _fd = -1;
        return ::close(fd) == 0;
    }

private:
    int _fd;
};

// write() may take fewer bytes than asked: if 6 of 10 go out, the pointer moves on by 6 and the
// loop offers the remaining 4. A call interrupted by a signal is retried; size 0 succeeds without
// a write.
bool writeAll(int fd, const std::uint8_t* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

constexpr std::string_view kTemporaryMark = ".tmp-";

// Unique among threads and processes, so that concurrent writers of one target never share a
// temporary file: ".<target>.tmp-<process>-<counter>".
std::string temporaryNameFor(const fs::path& target) {
    static std::atomic<unsigned long> counter{0};
    return "." + target.filename().string() + std::string(kTemporaryMark) + std::to_string(::getpid()) + "-" +
           std::to_string(counter.fetch_add(1));
}

bool allDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The process that made a temporary file of temporaryNameFor's form; 0 for any other name.
pid_t writerOfTemporary(std::string_view name) {
    // The last mark counts, so a target whose own name contains the mark still parses. In
    // ".save.dat.tmp-4242-7" it sits at 9, leaving "4242-7": the dash is at 4 and the result is
    // 4242. A mark below 2 leaves no room for a target name.
    const auto mark = name.rfind(kTemporaryMark);
    if (name.size() < 2 || name.front() != '.' || mark == std::string_view::npos || mark < 2) return 0;
    const std::string_view numbers = name.substr(mark + kTemporaryMark.size());
    const auto dash = numbers.find('-');
    // At most nine digits fit a 32-bit integer, so std::stol cannot throw on them.
    if (dash == std::string_view::npos || !allDigits(numbers.substr(0, dash)) ||
        !allDigits(numbers.substr(dash + 1)) || dash > 9)
        return 0;
    return static_cast<pid_t>(std::stol(std::string(numbers.substr(0, dash))));
}

// Signal 0 delivers nothing and only checks that the process exists; EPERM means it does but may
// not be signalled by us.
bool processIsRunning(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

// Makes the rename itself durable; a folder that cannot be synced costs only durability.
void syncFolder(const fs::path& folder) {
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid()) file_sync::syncDescriptor(fd.get());
}

const char* environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0' ? value : nullptr;
}

}  // namespace

// A failed open leaves `out` as it was; a failed read empties it, so that no partial content
// passes for the file.
bool readWholeFile(const std::string& path, Data& out, std::string& reason) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) {
        reason = errnoText();
        return false;
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) == 0 && info.st_size > 0)
        out.reserve(static_cast<std::size_t>(info.st_size));
    // Read to the end rather than trusting the size: files can change while being read.
    std::uint8_t buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got == 0) return true;
        if (got < 0) {
            if (errno == EINTR) continue;
            reason = errnoText();
            out.clear();
            return false;
        }
        out.insert(out.end(), buffer, buffer + got);
    }
}

bool writeFileAtomically(const std::string& path, const Data& data, std::string& reason) {
    const fs::path target(path);
    if (!target.has_filename()) {
        reason = "the path names no file";
        return false;
    }
    // A bare "a.dat" has no parent, so the current folder is used. The temporary shares the
    // target's folder because rename() cannot cross file systems.
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const fs::path temporary = folder / temporaryNameFor(target);

    FileDescriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (!fd.valid()) {
        reason = "cannot create a temporary file in the folder: " + errnoText();
        return false;
    }
    const bool written =
        writeAll(fd.get(), data.data(), data.size()) && file_sync::syncDescriptor(fd.get()) == 0;
    // Taken before close(), which may change errno; a close error is reported only if the write
    // itself succeeded.
    if (!written) reason = errnoText();
    const bool closed = fd.close();
    if (written && !closed) reason = errnoText();
    if (!written || !closed) {
        std::remove(temporary.c_str());
        return false;
    }
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        reason = "cannot replace the file: " + errnoText();
        std::remove(temporary.c_str());
        return false;
    }
    file_sync::countReplacement();
    syncFolder(folder);
    return true;
}

std::vector<std::string> leftoverTemporaries(const std::string& folder) {
    std::vector<std::string> found;
    std::error_code error;
    // An iteration error ends the loop: a folder that cannot be opened gives an empty list, a
    // later failure keeps what was found.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const pid_t writer = writerOfTemporary(it->path().filename().string());
        std::error_code ignored;
        // Zero must not reach kill(), where it addresses the caller's own process group.
        if (writer <= 0 || processIsRunning(writer)) continue;
        if (it->is_regular_file(ignored)) found.push_back(it->path().string());
    }
    return found;
}

std::string defaultDataFolder(const std::string& appName, std::string& note) {
    fs::path base;
#if defined(__APPLE__)
    if (const char* home = environment("HOME")) base = fs::path(home) / "Library" / "Application Support";
#else
    // The XDG rules ignore a relative XDG_DATA_HOME.
    if (const char* data = environment("XDG_DATA_HOME"); data != nullptr && fs::path(data).is_absolute()) {
        base = data;
    } else if (const char* home = environment("HOME")) {
        base = fs::path(home) / ".local" / "share";
    }
#endif
    if (base.empty()) {
        std::error_code error;
        base = fs::temp_directory_path(error);
        if (error) base = "/tmp";
        note = "no home folder is known; using " + base.string();
    }
    // Outside Apple platforms, HOME=/home/u and the name "game" give /home/u/.local/share/game
    // when XDG_DATA_HOME is unset, empty or relative.
    return (base / appName).lexically_normal().string();
}

}  // namespace engine::file_platform
