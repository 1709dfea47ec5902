// Icons of bus programs: the desktop entry of an executable through GIO's
// desktop app info, its icon's name looked up as a PNG file.

#include "platform/busicons.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <limits.h>
#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace {

// The sizes looked for, smallest first: the list shows 16 x 16.
constexpr const char* kSizes[] = {"16x16", "22x22", "24x24", "32x32", "48x48", "64x64", "128x128", "256x256"};
constexpr std::size_t kMaxIconBytes = 4 << 20;

std::string canonical(const std::string& path) {
  char buffer[PATH_MAX];
  return ::realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

// An entry's command resolved to the file it runs.
std::string commandfile(GAppInfo* info) {
  const char* exec = g_app_info_get_executable(info);
  if (!exec || !*exec) return {};
  gchar* found = g_find_program_in_path(exec);
  if (!found) return {};
  std::string file = canonical(found);
  g_free(found);
  return file;
}

// The icon's name (or path) of the entry that runs the executable.
std::string iconof(const std::string& executable) {
  std::string icon;
  GList* all = g_app_info_get_all();
  for (GList* l = all; l && icon.empty(); l = l->next) {
    auto* info = static_cast<GAppInfo*>(l->data);
    if (!G_IS_DESKTOP_APP_INFO(info) || commandfile(info) != executable) continue;
    if (gchar* name = g_desktop_app_info_get_string(G_DESKTOP_APP_INFO(info), "Icon")) {
      icon = name;
      g_free(name);
    }
  }
  g_list_free_full(all, g_object_unref);
  return icon;
}

bool readpng(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  static constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
  if (bytes.size() < 8 || bytes.size() > kMaxIconBytes || bytes.compare(0, 8, kSignature, 8) != 0) return false;
  out.swap(bytes);
  return true;
}

std::vector<std::string> datafolders() {
  std::vector<std::string> out{g_get_user_data_dir()};
  for (const gchar* const* d = g_get_system_data_dirs(); d && *d; ++d) out.emplace_back(*d);
  return out;
}

}  // namespace

std::string busprogramicon(const std::string& executable) {
  const std::string exe = canonical(executable);
  if (exe.empty()) return {};
  const std::string icon = iconof(exe);
  if (icon.empty()) return {};
  std::string png;
  if (icon.front() == '/') return readpng(icon, png) ? png : std::string();
  // A plain name only: no folder parts may lead out of the theme.
  if (icon.find('/') != std::string::npos || icon == "." || icon == "..") return {};
  const std::vector<std::string> folders = datafolders();
  for (const char* size : kSizes)
    for (const std::string& f : folders)
      if (readpng(f + "/icons/hicolor/" + size + "/apps/" + icon + ".png", png)) return png;
  for (const std::string& f : folders)
    if (readpng(f + "/pixmaps/" + icon + ".png", png)) return png;
  return {};
}
