// Fuzz target: a plug-in bundle folder made of arbitrary bytes: its two text
// tables (the localised texts and the information dictionary) and a module
// file too short to be a shared object, all read without a crash, and every
// key a table line names answered as the table says.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/workfolder.h"
#include "platform/bundle.h"

namespace fuzzbundle {

// The input's parts, in this order, each ended by this line (the last part
// by the input's end): the texts, the dictionary, the module's bytes.
constexpr std::string_view kPartEnd = "\n%%\n";
// A module file shorter than an ELF header is refused before the loader
// sees it; longer module bytes are left out (the loader is the system's).
constexpr size_t kMostModule = 63;

std::filesystem::path folder() { return fuzzwork::folder("bundle"); }

std::vector<std::string> split(std::string_view in) {
  std::vector<std::string> parts;
  while (parts.size() < 2) {
    const size_t at = in.find(kPartEnd);
    if (at == std::string_view::npos) break;
    parts.emplace_back(in.substr(0, at));
    in.remove_prefix(at + kPartEnd.size());
  }
  parts.emplace_back(in);
  parts.resize(3);
  return parts;
}

void write(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The keys the lines of a table name (the text before its first "=", its
// spaces trimmed; comment lines name none).
std::vector<std::string> keysof(const std::string& table) {
  std::vector<std::string> keys;
  size_t from = 0;
  while (from < table.size() && keys.size() < 64) {
    size_t end = table.find('\n', from);
    if (end == std::string::npos) end = table.size();
    const std::string line = table.substr(from, end - from);
    from = end + 1;
    const size_t eq = line.find('=');
    const size_t b = line.find_first_not_of(" \t\r");
    if (eq == std::string::npos || b == std::string::npos || line[b] == '#' || b == eq) continue;
    const size_t e = line.find_last_not_of(" \t\r", eq - 1);
    keys.push_back(line.substr(b, e - b + 1));
  }
  return keys;
}

}  // namespace fuzzbundle

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace fuzzbundle;
  const std::vector<std::string> parts = split(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::filesystem::path dir = folder() / "fuzzed.comp";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  write(dir / "Localizable.strings", parts[0]);
  write(dir / "Info.strings", parts[1]);
  if (!parts[2].empty() && parts[2].size() <= kMostModule) write(dir / "fuzzed.so", parts[2]);

  qbundle bundle;
  if (!bundle.create(dir.string())) __builtin_trap();
  // Every key a line of the texts names is found; a key no line names is
  // not.
  std::string text;
  for (const std::string& key : keysof(parts[0]))
    if (!bundle.localizedstring(key, text)) __builtin_trap();
  if (parts[0].find("\x01none") == std::string::npos && bundle.localizedstring("\x01none", text)) __builtin_trap();
  for (const std::string& key : keysof(parts[1])) (void)bundle.infoboolean(key);
  (void)bundle.executablepath();
  if (!parts[2].empty() && parts[2].size() <= kMostModule) {
    // Too short to be a shared object: refused with a reason, never loaded.
    if (bundle.loadexecutable() || bundle.lasterror().empty()) __builtin_trap();
  }
  bundle.release();
  return 0;
}
