/*
 * Runs redis-server children on loopback and describes them in parallel vectors: one index gives a
 * node's port, its pid and the arguments it is launched with. A new node goes from freePort
 * through startNode to launch, which spawns the process and sends PING until it answers; restart
 * comes back to launch with the same arguments. A cluster's nodes are all started first, then
 * joined by redis-cli, then polled until each reports the cluster as ok. Failures are thrown as
 * std::runtime_error, and because the factories hold the object in a unique_ptr, the destructor
 * ends whatever had been started by then.
 */
#include "tests/tools/leaderboard-server/RedisProcesses.h"

#include <fcntl.h>
#include <hiredis/hiredis.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace leaderboard::testing {
namespace {

using namespace std::chrono_literals;

bool portIsFree(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool free = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return free;
}

// A port the system gives out, whose cluster bus port (+10000) is free as well.
int freePort() {
    // The zeroed sin_port makes bind pick a port, and getsockname tells which one. The sockets are
    // closed again so that redis-server can bind the ports itself.
    for (int attempt = 0; attempt < 200; ++attempt) {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        close(fd);
        const int port = ntohs(address.sin_port);
        // 40000 passes if 50000 is free too; 56000 is dropped, as 66000 is beyond the last port,
        // 65535.
        if (port + 10000 < 65536 && portIsFree(port + 10000)) return port;
    }
    throw std::runtime_error("no free loopback port pair for redis-server");
}

pid_t spawn(const std::vector<std::string>& arguments, const std::filesystem::path& output) {
    std::vector<char*> argv;
    // The pointers borrow from `arguments`, and execvp needs the null pointer that ends the list.
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    int ready[2];
    // The pipe tells whether exec worked. On success O_CLOEXEC closes the child's write end and
    // the parent reads end of file; on failure the child writes its errno, so a full int arrives.
    if (pipe2(ready, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
    const pid_t pid = fork();
    if (pid == 0) {
        // A test that crashes takes its servers along.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // Appending keeps the output from before a restart in the same log.
        const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        execvp(argv[0], argv.data());
        const int failure = errno;
        [[maybe_unused]] const auto written = write(ready[1], &failure, sizeof failure);
        // _exit leaves out the exit handlers and the stdio flush that the child inherited from the
        // test process.
        _exit(127);
    }
    // As long as the parent held its own write end, the read below would never see end of file.
    close(ready[1]);
    int failure = 0;
    const auto got = read(ready[0], &failure, sizeof failure);
    close(ready[0]);
    if (pid < 0 || got == sizeof failure) {
        if (pid > 0) waitpid(pid, nullptr, 0);
        throw std::runtime_error("cannot run " + arguments[0] +
                                 " (scripts/install-deps installs redis-server and redis-tools): " +
                                 std::strerror(pid < 0 ? errno : failure));
    }
    return pid;
}

// Opens a connection of its own for each question. A refused connection, a timeout of 200 ms or an
// error reply all give an empty string, so callers can simply poll.
std::string answerOf(int port, const char* command) {
    timeval timeout{0, 200'000};
    redisContext* context = redisConnectWithTimeout("127.0.0.1", port, timeout);
    std::string answer;
    if (context && !context->err) {
        redisSetTimeout(context, timeout);
        if (auto* reply = static_cast<redisReply*>(redisCommand(context, command))) {
            // PONG comes as a status reply, the text of CLUSTER INFO as a string.
            if (reply->type == REDIS_REPLY_STRING || reply->type == REDIS_REPLY_STATUS)
                answer.assign(reply->str, reply->len);
            freeReplyObject(reply);
        }
    }
    redisFree(context);
    return answer;
}

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

RedisProcesses::RedisProcesses() {
    // mkdtemp writes the final name over the X's, so this has to be a writable array.
    char pattern[] = "/tmp/quarrow-redis-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("cannot make a temporary folder for redis-server");
    _folder = pattern;
}

RedisProcesses::~RedisProcesses() {
    // 0 stands for a node that is not running (and kill(0) would hit the whole process group).
    for (pid_t pid : _pids)
        if (pid > 0) kill(pid, SIGTERM);
    // A suspended node only sees its SIGTERM once it runs again.
    for (pid_t pid : _pids)
        if (pid > 0) kill(pid, SIGCONT);
    // All nodes were signalled before the first wait, so they shut down side by side. The folder
    // goes only after the last one has ended and can no longer write to it.
    for (pid_t pid : _pids)
        if (pid > 0) waitpid(pid, nullptr, 0);
    // With an error_code, a failed removal is not thrown out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(_folder, ignored);
}

std::string RedisProcesses::storeSetting() const {
    return "redis://127.0.0.1:" + std::to_string(_ports.front());
}

void RedisProcesses::startNode(bool clustered) {
    const int port = freePort();
    const std::string name = std::to_string(port);
    std::vector<std::string> arguments{"redis-server", "--port",           name,     "--bind", "127.0.0.1",
                                       "--dir",        _folder.string(),   "--save", "",       "--appendonly",
                                       "no",           "--protected-mode", "no"};
    if (clustered) {
        for (const char* option :
             {"--cluster-enabled", "yes", "--cluster-config-file", "", "--cluster-node-timeout", "5000"})
            arguments.emplace_back(option);
        // The file name is the third entry from the end: 13 common arguments plus 6 make 19, and
        // index 16 is the empty placeholder. Each node needs its own file, since they share the
        // folder.
        arguments[arguments.size() - 3] = "nodes-" + name + ".conf";
    }
    _arguments.push_back(arguments);
    _ports.push_back(port);
    // The 0 keeps the vectors equally long even if launch throws, and the destructor skips it.
    _pids.push_back(0);
    launch(_ports.size() - 1);
}

void RedisProcesses::launch(std::size_t node) {
    const std::string name = std::to_string(_ports[node]);
    const auto log = _folder / ("redis-" + name + ".log");
    _pids[node] = spawn(_arguments[node], log);
    // Only the sleeps are counted, so 250 rounds may take longer than five seconds when PING
    // itself has to time out.
    for (auto waited = 0ms; waited < 5000ms; waited += 20ms) {
        if (answerOf(_ports[node], "PING") == "PONG") return;
        int status = 0;
        if (waitpid(_pids[node], &status, WNOHANG) == _pids[node]) {
            // waitpid has reaped the process; a pid kept here could later be signalled after the
            // system gave it to another process.
            _pids[node] = 0;
            throw std::runtime_error("redis-server on port " + name + " stopped: " + fileText(log));
        }
        std::this_thread::sleep_for(20ms);
    }
    throw std::runtime_error("redis-server on port " + name + " does not answer: " + fileText(log));
}

void RedisProcesses::restart(std::size_t node) {
    if (_pids[node] > 0) {
        kill(_pids[node], SIGTERM);
        kill(_pids[node], SIGCONT);
        waitpid(_pids[node], nullptr, 0);
        // Cleared before launch, which may throw before it has a new pid to store.
        _pids[node] = 0;
    }
    launch(node);
}

void RedisProcesses::suspend(std::size_t node) {
    if (_pids[node] > 0) kill(_pids[node], SIGSTOP);
}

void RedisProcesses::resume(std::size_t node) {
    if (_pids[node] > 0) kill(_pids[node], SIGCONT);
}

std::unique_ptr<RedisProcesses> RedisProcesses::single() {
    std::unique_ptr<RedisProcesses> redis(new RedisProcesses());
    redis->startNode(false);
    return redis;
}

std::unique_ptr<RedisProcesses> RedisProcesses::cluster(int masters) {
    std::unique_ptr<RedisProcesses> redis(new RedisProcesses());
    for (int i = 0; i < masters; ++i) redis->startNode(true);
    std::vector<std::string> create{"redis-cli", "--cluster", "create"};
    for (int port : redis->_ports) create.push_back("127.0.0.1:" + std::to_string(port));
    create.insert(create.end(), {"--cluster-replicas", "0", "--cluster-yes"});
    const auto log = redis->_folder / "cluster-create.log";
    const pid_t creator = spawn(create, log);
    int status = 0;
    waitpid(creator, &status, 0);
    // An exit code exists only if the process ended by itself, hence WIFEXITED first.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("redis-cli --cluster create failed: " + fileText(log));
    // redis-cli can be done before every node has learned the whole slot map, so each node is
    // asked, not just the first.
    for (auto waited = 0ms; waited < 10000ms; waited += 50ms) {
        bool ready = true;
        for (int port : redis->_ports)
            ready = ready && answerOf(port, "CLUSTER INFO").find("cluster_state:ok") != std::string::npos;
        if (ready) return redis;
        std::this_thread::sleep_for(50ms);
    }
    throw std::runtime_error("the cluster did not come up: " + fileText(log));
}

}  // namespace leaderboard::testing
