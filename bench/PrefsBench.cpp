// Cost of the protected preferences on the game's main thread: a get (MD5 of the name, DES
// decryption, store read) and a set on the in-memory store and on the durable SQLite store.

#include "persistence/ProtectedPrefs.h"
#include "platform/Log.h"
#include "platform/MemorySettingsStore.h"
#include "platform/SettingsStoreScope.h"
#include "platform/SqliteSettingsStore.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct DeviceIdScope {
    DeviceIdScope() : previous(ProtectedPrefs::ExchangeDeviceId("bench-device-0123456789abcdef")) {}
    ~DeviceIdScope() { ProtectedPrefs::ExchangeDeviceId(previous); }
    std::optional<std::string> previous;
};

void BM_GetIntMemory(benchmark::State& state) {
    DeviceIdScope device;
    engine::MemorySettingsStore store;
    engine::SettingsStoreScope scope(store);
    ProtectedPrefs::SetInt("Coins", 123456);
    for (auto _ : state)
        benchmark::DoNotOptimize(ProtectedPrefs::GetInt("Coins"));
}
BENCHMARK(BM_GetIntMemory);

void BM_GetIntMissing(benchmark::State& state) {
    DeviceIdScope device;
    engine::MemorySettingsStore store;
    engine::SettingsStoreScope scope(store);
    for (auto _ : state)
        benchmark::DoNotOptimize(ProtectedPrefs::GetInt("Swords"));
}
BENCHMARK(BM_GetIntMissing);

void BM_SetIntMemory(benchmark::State& state) {
    DeviceIdScope device;
    engine::MemorySettingsStore store;
    engine::SettingsStoreScope scope(store);
    std::int32_t value = 0;
    for (auto _ : state)
        ProtectedPrefs::SetInt("Coins", ++value);
}
BENCHMARK(BM_SetIntMemory);

// The data directory is a fresh temporary one (under $TMPDIR), so the figure depends on that disk.
struct SqliteFixture {
    SqliteFixture() {
        std::string pattern = (std::filesystem::temp_directory_path() / "blockrun-bench-XXXXXX").string();
        dir = mkdtemp(pattern.data());
    }
    ~SqliteFixture() { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

void BM_GetIntSqlite(benchmark::State& state) {
    DeviceIdScope device;
    SqliteFixture fixture;
    engine::SqliteSettingsStore store(fixture.dir);
    engine::SettingsStoreScope scope(store);
    ProtectedPrefs::SetInt("Coins", 123456);
    for (auto _ : state)
        benchmark::DoNotOptimize(ProtectedPrefs::GetInt("Coins"));
}
BENCHMARK(BM_GetIntSqlite);

void BM_SetIntSqliteDurable(benchmark::State& state) {
    DeviceIdScope device;
    SqliteFixture fixture;
    engine::SqliteSettingsStore store(fixture.dir);
    engine::SettingsStoreScope scope(store);
    std::int32_t value = 0;
    for (auto _ : state)
        ProtectedPrefs::SetInt("Coins", ++value);
    if (store.LastWriteFailed()) state.SkipWithError("the store could not write");
}
BENCHMARK(BM_SetIntSqliteDurable);

// A pickup counted or a run banked: one read-modify-write against the file, with a table of
// the game's size beside it (the write copies the table it keeps in memory).
void BM_AddIntSqliteDurable(benchmark::State& state) {
    DeviceIdScope device;
    SqliteFixture fixture;
    engine::SqliteSettingsStore store(fixture.dir);
    engine::SettingsStoreScope scope(store);
    for (int i = 0; i < 72; ++i)
        ProtectedPrefs::SetInt("Key" + std::to_string(i), i);
    for (auto _ : state)
        ProtectedPrefs::AddInt("Coins", 1, 0);
    if (store.LastWriteFailed()) state.SkipWithError("the store could not write");
}
BENCHMARK(BM_AddIntSqliteDurable);

} // namespace
