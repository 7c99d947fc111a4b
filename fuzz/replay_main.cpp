// Replays fuzz inputs through a fuzz target without libFuzzer, so that the
// corpus runs as a regression test in every build, whatever the compiler.
//
//   replay FILE_OR_FOLDER...
//
// Every file named, and every file inside a folder named (not recursively),
// is passed to LLVMFuzzerTestOneInput once, in name order. A failed check in
// the target aborts, and so fails the run.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* iData, std::size_t iSize);

namespace {

bool Replay(const std::filesystem::path& iFile) {
  std::ifstream in(iFile, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "replay: cannot read %s\n", iFile.c_str());
    return false;
  }
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
  // Named on standard error first, so that a crash shows which input it was.
  std::fprintf(stderr, "replay: %s (%zu bytes)\n", iFile.c_str(), bytes.size());
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE_OR_FOLDER...\n", argv[0]);
    return 2;
  }
  std::size_t replayed = 0;
  bool ok = true;
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path given(argv[i]);
    std::error_code error;
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory(given, error)) {
      for (const auto& entry : std::filesystem::directory_iterator(given, error)) {
        if (entry.is_regular_file(error)) files.push_back(entry.path());
      }
      if (error) {
        std::fprintf(stderr, "replay: cannot list %s\n", given.c_str());
        ok = false;
      }
      std::sort(files.begin(), files.end());
      if (files.empty()) {
        std::fprintf(stderr, "replay: no input in %s\n", given.c_str());
        ok = false;
      }
    } else {
      files.push_back(given);
    }
    for (const auto& file : files) {
      if (!Replay(file)) {
        ok = false;
        continue;
      }
      ++replayed;
    }
  }
  std::printf("replayed %zu inputs\n", replayed);
  return ok ? 0 : 1;
}
