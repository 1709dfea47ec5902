// Plug-in bundle folders: their two text tables and their shared module.

#include "platform/bundle.h"

#include <dlfcn.h>

#include <filesystem>
#include <fstream>

namespace {

std::string trim(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  const size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// A strings file: "key = text" lines; lines without "=" and comment lines
// are passed over, and a later line of a key replaces an earlier one.
std::map<std::string, std::string> readtable(const std::filesystem::path& file) {
  std::map<std::string, std::string> table;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    const std::string t = trim(line);
    if (t.empty() || t[0] == '#') continue;
    const size_t eq = t.find('=');
    if (eq == std::string::npos) continue;
    table[trim(t.substr(0, eq))] = trim(t.substr(eq + 1));
  }
  return table;
}

}  // namespace

qbundle::~qbundle() { release(); }

bool qbundle::create(const std::string& path) {
  release();
  mStrings.clear();
  mInfo.clear();
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_directory(path, ec)) {
    mPath.clear();
    return false;
  }
  mPath = path;
  mStrings = readtable(std::filesystem::path(path) / "Localizable.strings");
  mInfo = readtable(std::filesystem::path(path) / "Info.strings");
  return true;
}

std::string qbundle::executablepath() const {
  std::filesystem::path folder(mPath);
  if (!folder.has_filename()) folder = folder.parent_path();
  return (folder / (folder.stem().string() + ".so")).string();
}

bool qbundle::executableloaded() const {
  if (mHandle) return true;
  if (mPath.empty()) return false;
  void* h = ::dlopen(executablepath().c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!h) return false;
  ::dlclose(h);
  return true;
}

bool qbundle::loadexecutable() {
  if (mHandle) return true;
  mError.clear();
  if (mPath.empty()) {
    mError = "no bundle";
    return false;
  }
  // Local symbols: two bundles may export the same names.
  mHandle = ::dlopen(executablepath().c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!mHandle) {
    const char* why = ::dlerror();
    mError = why ? why : "cannot load";
  }
  return mHandle != nullptr;
}

void* qbundle::symbol(const char* name) const { return mHandle && name ? ::dlsym(mHandle, name) : nullptr; }

void qbundle::release() {
  if (mHandle) ::dlclose(mHandle);
  mHandle = nullptr;
}

bool qbundle::localizedstring(const std::string& key, std::string& text) const {
  const auto it = mStrings.find(key);
  if (it == mStrings.end()) return false;
  text = it->second;
  return true;
}

bool qbundle::infoboolean(const std::string& key) const {
  const auto it = mInfo.find(key);
  return it != mInfo.end() && (it->second == "true" || it->second == "yes" || it->second == "1");
}
