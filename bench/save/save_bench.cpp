// Save and load of a player record with 100 currencies and 50 purchases, beside a bare
// write + flush + rename of the same bytes, so the cost of the record itself can be read off.
// Targets: SaveData within 1.5x of the bare write; ReadSaveFile under 100 us.
#include "data/game_datas.h"
#include "data/save_file.h"
#include "platform/device/atomic_file.h"
#include "platform/device/data_folder.h"
#include "platform/device/player_prefs.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace {

using namespace Tolvek;

SavedDatas BenchRecord() {
  SavedDatas data;
  data.sessionCount = 42;
  data.appVersion = "1.4.2";
  for (int i = 0; i < 100; ++i) data.currencyDictionary.Add("Currency" + std::to_string(i), 1234567ull * i);
  for (int i = 0; i < 50; ++i) data.iapSaveList.push_back("com.tumbledown.pack." + std::to_string(i));
  data.unlockableContentDataList.resize(3);
  data.upgradeLevelsList = {4, 2, 7};
  data.levelGiftProgression = 0.75f;
  return data;
}

// A fresh data folder for the whole run.
const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "td-bench-save-XXXXXX").string();
    std::filesystem::path path = ::mkdtemp(pattern.data());
    engine::DataFolder::SetPath(path);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(engine::DataFolder::Path(), ignored);
    });
    return path;
  }();
  return folder;
}

// open, write, fsync, close, rename: the least a crash-safe replacement can do.
void BareWriteFlushRename(const std::filesystem::path& target, const std::string& bytes) {
  const std::string temporary = target.string() + ".bare";
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::fsync(fd) != 0) {
    std::abort();
  }
  ::close(fd);
  if (::rename(temporary.c_str(), target.c_str()) != 0) std::abort();
}

void BM_SaveData(benchmark::State& state) {
  Folder();
  const SavedDatas data = BenchRecord();
  for (auto _ : state) {
    if (!SavedDatas::SaveData(data)) state.SkipWithError("save failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(EncodeSaveFile(data).size()));
}
BENCHMARK(BM_SaveData)->Unit(benchmark::kMicrosecond);

void BM_BareWriteFlushRename(benchmark::State& state) {
  const std::filesystem::path target = Folder() / "bare.sav";
  const std::string bytes = EncodeSaveFile(BenchRecord());
  for (auto _ : state) BareWriteFlushRename(target, bytes);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_BareWriteFlushRename)->Unit(benchmark::kMicrosecond);

// The same bytes through the device layer's writer (adds the flush of the folder).
void BM_WriteFileAtomically(benchmark::State& state) {
  const std::filesystem::path target = Folder() / "atomic.sav";
  const std::string bytes = EncodeSaveFile(BenchRecord());
  for (auto _ : state) {
    if (!engine::WriteFileAtomically(target, bytes)) state.SkipWithError("write failed");
  }
}
BENCHMARK(BM_WriteFileAtomically)->Unit(benchmark::kMicrosecond);

void BM_EncodeSaveFile(benchmark::State& state) {
  const SavedDatas data = BenchRecord();
  for (auto _ : state) benchmark::DoNotOptimize(EncodeSaveFile(data));
}
BENCHMARK(BM_EncodeSaveFile)->Unit(benchmark::kMicrosecond);

void BM_ReadSaveFile(benchmark::State& state) {
  Folder();
  if (!SavedDatas::SaveData(BenchRecord())) state.SkipWithError("save failed");
  const std::filesystem::path file = SavedDatas::path();
  for (auto _ : state) {
    auto record = ReadSaveFile(file);
    if (!record) state.SkipWithError(record.Error().c_str());
    benchmark::DoNotOptimize(record);
  }
}
BENCHMARK(BM_ReadSaveFile)->Unit(benchmark::kMicrosecond);

void BM_DecodeSaveFile(benchmark::State& state) {
  const std::string bytes = EncodeSaveFile(BenchRecord());
  for (auto _ : state) benchmark::DoNotOptimize(DecodeSaveFile(bytes));
}
BENCHMARK(BM_DecodeSaveFile)->Unit(benchmark::kMicrosecond);

// The whole boot-time load: read, backup write, normalisation, main write.
void BM_BootLoadDatas(benchmark::State& state) {
  Folder();
  engine::PreferenceStore prefs(Folder() / "prefs.json");
  engine::PlayerPrefs::Use(&prefs);
  if (!SavedDatas::SaveData(BenchRecord())) state.SkipWithError("save failed");
  GameDatas datas;
  for (auto _ : state) benchmark::DoNotOptimize(SavedDatas::LoadDatas(datas));
  engine::PlayerPrefs::Use(nullptr);
}
BENCHMARK(BM_BootLoadDatas)->Unit(benchmark::kMicrosecond);

}  // namespace
