/*
 * Carries out the save subcommands by picking a file, reading it with ReadSaveFile under the
 * catalogue's limits and printing either the record or the error. Results go to `out`, and
 * problems go to `err` with a nonzero exit code. Command-line mistakes are caught before a file is
 * read.
 */
#include "data/save_tool.h"

#include "config/config_loader.h"
#include "data/save_file.h"
#include "data/saved_datas.h"
#include "platform/device/data_folder.h"

namespace Tolvek {
namespace {

constexpr const char* kUsage =
    "usage: tumbledown save dump [FILE]   print a save file as JSON (default: the main save)\n"
    "       tumbledown save check FILE    exit 0 when FILE is a valid save file, 1 otherwise\n";

int Usage(std::ostream& err, const std::string& problem) {
  err << "tumbledown save: " << problem << "\n" << kUsage;
  return 2;
}

// What the shipped catalogue allows, so that `check` judges item indices as the game does; the
// enums' bounds when the catalogue cannot be read.
SaveLimits CatalogueLimits() {
  // Only the item and upgrade counts are wanted, so the checks of level and content files are
  // switched off. An empty result leaves both limits unset.
  ConfigLoadOptions options;
  options.checkLevelFiles = false;
  options.checkContentFiles = false;
  auto loaded = LoadConfiguration(options);
  if (!loaded) return {};
  return SaveLimits::FromCatalogue(&loaded.Value().config, &loaded.Value().assets);
}

}  // namespace

int RunSaveTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // Both an empty list and a lone "save" leave `first` at the end of args and are reported as a
  // missing command.
  std::size_t first = !args.empty() && args[0] == "save" ? 1 : 0;
  if (first >= args.size()) return Usage(err, "missing command");
  const std::string& command = args[first];
  const std::vector<std::string> operands(args.begin() + static_cast<std::ptrdiff_t>(first) + 1, args.end());

  if (command == "dump") {
    if (operands.size() > 1) return Usage(err, "dump takes at most one file");
    std::filesystem::path file;
    if (operands.empty()) {
      file = SavedDatas::path();
      // An empty path means there is no usable data folder, so its own error is shown.
      if (file.empty()) {
        err << "tumbledown save: no data folder to find the save file in: " << engine::DataFolder::Check().Error()
            << "\n";
        return 1;
      }
    } else {
      file = operands[0];
    }
    auto record = ReadSaveFile(file, CatalogueLimits());
    if (!record) {
      err << record.Error() << "\n";
      return 1;
    }
    out << SavedDatasToJson(record.Value(), 2) << "\n";
    return 0;
  }

  if (command == "check") {
    if (operands.size() != 1) return Usage(err, "check takes exactly one file");
    auto record = ReadSaveFile(operands[0], CatalogueLimits());
    if (!record) {
      err << record.Error() << "\n";
      return 1;
    }
    out << "\"" << operands[0] << "\": valid save file\n";
    return 0;
  }

  return Usage(err, "unknown command '" + command + "'");
}

}  // namespace Tolvek
