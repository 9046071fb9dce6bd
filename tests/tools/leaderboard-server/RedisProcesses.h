// Redis servers of a test's own: one redis-server, or a Redis Cluster of several masters, on
// free loopback ports with their files in a temporary folder, stopped and removed again when
// the object goes. Shared by the store tests and the load benchmark.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace leaderboard::testing {

class RedisProcesses {
public:
    // Throw std::runtime_error with the reason (redis-server missing, a node that does not
    // come up, a cluster that does not form).
    static std::unique_ptr<RedisProcesses> single();
    static std::unique_ptr<RedisProcesses> cluster(int masters);

    ~RedisProcesses();
    RedisProcesses(const RedisProcesses&) = delete;
    RedisProcesses& operator=(const RedisProcesses&) = delete;

    const std::vector<int>& ports() const { return _ports; }
    // Stops the node and starts it again on its port, empty (nothing is saved).
    void restart(std::size_t node);
    // Freezes the node (SIGSTOP): connected, but answering nothing, until resume().
    void suspend(std::size_t node);
    void resume(std::size_t node);
    // "redis://127.0.0.1:PORT" of the first node.
    std::string storeSetting() const;

private:
    RedisProcesses();
    void startNode(bool clustered);
    void launch(std::size_t node);

    std::filesystem::path _folder;
    std::vector<int> _ports;
    std::vector<pid_t> _pids;
    std::vector<std::vector<std::string>> _arguments;
};

}  // namespace leaderboard::testing
