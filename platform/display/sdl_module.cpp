// SPDX-License-Identifier: MIT
// Loads the SDL2 window module (see sdl_module.h) from the program's own folder: beside
// the program in a build tree, in the installed module folder (TALVIR_MODULE_FROM_BIN,
// relative to the program's folder) once installed. The folder is the running program's
// (/proc/self/exe), so neither the environment nor the current folder can choose the
// code loaded. The module is loaded once and stays for the rest of the run.
#include "platform/display/sdl_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <string>

namespace {

bool Tried = false;
const Presenter* Loaded = nullptr;

// The folder of the running program, with its final '/'; empty when unknown.
std::string ProgramFolder() {
  std::array<char, 4096> path{};
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (length <= 0) return {};
  const std::string program(path.data(), static_cast<size_t>(length));
  const size_t slash = program.rfind('/');
  return slash == std::string::npos ? std::string{} : program.substr(0, slash + 1);
}

// The presenter of the module at path; nullptr when it is not there or does not load
// (a symbol it needs missing, a library of its own absent).
const Presenter* LoadFrom(const std::string& path) {
  if (access(path.c_str(), F_OK) != 0) return nullptr;
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) return nullptr;
  auto* entry = reinterpret_cast<SdlModuleEntryFunction*>(dlsym(module, SdlModuleEntry));
  const Presenter* presenter = entry ? entry() : nullptr;
  if (!presenter) dlclose(module);
  return presenter;
}

const Presenter* Load() {
  const std::string folder = ProgramFolder();
  if (folder.empty()) return nullptr;
  if (const Presenter* beside = LoadFrom(folder + SdlModuleName)) return beside;
  return LoadFrom(folder + TALVIR_MODULE_FROM_BIN "/" + SdlModuleName);
}

}  // namespace

const Presenter* SdlWindowPresenter() {
  if (!Tried) {
    Tried = true;
    Loaded = Load();
  }
  return Loaded;
}
