// SPDX-License-Identifier: MIT
// Runs a fuzz target's entry point once on every file named on the command line (or in a
// folder named there), without libFuzzer: the seeds, and reproducers, in the test suite.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

void RunFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  std::fprintf(stderr, "%s\n", path.c_str());
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (LLVMFuzzerInitialize != nullptr) LLVMFuzzerInitialize(&argc, &argv);
  int runs = 0;
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path named(argv[i]);
    if (!std::filesystem::is_directory(named)) {
      RunFile(named);
      ++runs;
      continue;
    }
    for (const auto& entry : std::filesystem::directory_iterator(named)) {
      if (!entry.is_regular_file()) continue;
      RunFile(entry.path());
      ++runs;
    }
  }
  std::fprintf(stderr, "%d inputs, every property held\n", runs);
  return runs > 0 ? 0 : 1;
}
