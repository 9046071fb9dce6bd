// The Redis servers that the store suite's tests share for the whole run: one redis-server and
// a Redis Cluster of three masters. Tests keep apart by using boards of their own.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/tools/leaderboard-server/RedisProcesses.h"

namespace leaderboard::testing {

class RedisServers : public ::testing::Environment {
public:
    static inline RedisServers* instance = nullptr;
    std::unique_ptr<RedisProcesses> single;
    std::unique_ptr<RedisProcesses> cluster;
    std::string failure;

    void SetUp() override {
        try {
            single = RedisProcesses::single();
            cluster = RedisProcesses::cluster(3);
        } catch (const std::exception& error) {
            failure = error.what();
        }
    }
    void TearDown() override {
        cluster.reset();
        single.reset();
    }
};

}  // namespace leaderboard::testing
