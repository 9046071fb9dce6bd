// The leaderboard cipher: what one block and one typical request cost the server to decipher
// (and the game to encipher).
#include <benchmark/benchmark.h>

#include <string>

#include "platform/crypto/Des.h"

namespace {

using platform::des::Block;
using platform::des::Key;

constexpr Key kKey{'q', 'u', 'a', 'r', 'r', 'o', 'w', '8'};

// An upload as the game sends it: about 200 bytes of JSON.
const std::string& typicalRequest() {
    static const std::string request =
        R"({"regionId":"cn-east-2","uid":"0f6c2b9e-41d7-4a8b-9c35-7e1d2a6b8f40",)"
        R"("name":"Deep Digger of the Northern Quarries","score":18342,"type":5,)"
        R"("version":"1.4.2","platform":"android","locale":"zh_CN","t":1766675400})";
    return request;
}

// One block through `cipher` again and again, each output the next input.
template <auto cipher>
void runBlocks(benchmark::State& state) {
    Block block{0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef};
    for (auto _ : state) {
        block = cipher(kKey, block);
        benchmark::DoNotOptimize(block);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_DesEncryptBlock(benchmark::State& state) { runBlocks<platform::des::encryptBlock>(state); }
BENCHMARK(BM_DesEncryptBlock);

void BM_DesDecryptBlock(benchmark::State& state) { runBlocks<platform::des::decryptBlock>(state); }
BENCHMARK(BM_DesDecryptBlock);

void BM_DesDecryptRequest(benchmark::State& state) {
    const engine::Data cipher = platform::des::encryptEcbPkcs5(kKey, typicalRequest());
    for (auto _ : state) {
        auto plain = platform::des::decryptEcbPkcs5(kKey, cipher);
        benchmark::DoNotOptimize(plain);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(cipher.size()));
    state.counters["bytes"] = static_cast<double>(cipher.size());
}
BENCHMARK(BM_DesDecryptRequest);

// The same with a schedule the caller keeps, as a long-lived service can.
void BM_DesDecryptRequestKeptSchedule(benchmark::State& state) {
    const platform::des::KeySchedule schedule(kKey);
    const engine::Data cipher = platform::des::encryptEcbPkcs5(schedule, typicalRequest());
    for (auto _ : state) {
        auto plain = platform::des::decryptEcbPkcs5(schedule, cipher);
        benchmark::DoNotOptimize(plain);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(cipher.size()));
}
BENCHMARK(BM_DesDecryptRequestKeptSchedule);

// What a request costs when the key changes every time.
void BM_DesKeySchedule(benchmark::State& state) {
    Key key = kKey;
    for (auto _ : state) {
        const platform::des::KeySchedule schedule(key);
        benchmark::DoNotOptimize(schedule);
        ++key[0];
    }
}
BENCHMARK(BM_DesKeySchedule);

void BM_DesEncryptRequest(benchmark::State& state) {
    for (auto _ : state) {
        auto cipher = platform::des::encryptEcbPkcs5(kKey, typicalRequest());
        benchmark::DoNotOptimize(cipher);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(typicalRequest().size()));
}
BENCHMARK(BM_DesEncryptRequest);

}  // namespace

BENCHMARK_MAIN();
