#include "app/main_entry.h"

#include "platform/log/log.h"
#include "platform/scene/runtime.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace tumbledown {

int RunMain(int argc, char** argv) {
  int frames = 0;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--headless") continue;
    if (arg == "--frames" && i + 1 < argc) {
      frames = std::atoi(argv[++i]);
      continue;
    }
    std::fprintf(stderr, "usage: tumbledown [--headless] [--frames N]\n");
    return 2;
  }
  engine::Runtime runtime;
  for (int i = 0; i < frames; ++i) runtime.RunFrame(1.0f / 60.0f);
  return 0;
}

}  // namespace tumbledown
