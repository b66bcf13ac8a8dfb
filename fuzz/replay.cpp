// Replays files through the fuzz harnesses without libFuzzer, as the tests
// do with the seed corpus and the regressions.
//
//   fuzz_replay [--show-output] --commands PATH... --fen PATH...
//
// Each PATH is a file or a directory of files (a missing one is skipped);
// it goes to the harness named last before it. A finding aborts.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/harness.h"

namespace {

using Harness = void (*)(const uint8_t*, size_t);

std::vector<std::filesystem::path> input_files(const std::filesystem::path& path) {
  std::vector<std::filesystem::path> files;
  if (std::filesystem::is_regular_file(path)) files.push_back(path);
  if (std::filesystem::is_directory(path))
    for (const auto& entry : std::filesystem::directory_iterator(path))
      if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

void replay(Harness harness, const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::fprintf(stderr, "%s\n", file.c_str());
  harness(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
  const bool show = argc > 1 && std::strcmp(argv[1], "--show-output") == 0;
  fuzz_setup(show);
  Harness harness = nullptr;
  int count = 0;
  for (int i = show ? 2 : 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--commands") == 0) harness = run_command_input;
    else if (std::strcmp(argv[i], "--fen") == 0) harness = run_fen_input;
    else if (!harness) {
      std::fprintf(stderr, "usage: %s [--show-output] --commands PATH... --fen PATH...\n", argv[0]);
      return 2;
    } else {
      for (const auto& file : input_files(argv[i])) {
        replay(harness, file);
        ++count;
      }
    }
  }
  std::fprintf(stderr, "replayed %d inputs, no finding\n", count);
  return count > 0 ? 0 : 1;
}
