// The standard file dialog's model: listing and filtering a folder, the
// folder a choice is confined to, and the answer of the scripted user.

#include "platform/navigate.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "platform/navdialog.h"
#include "platform/oswindow.h"

namespace {

namespace fs = std::filesystem;

std::atomic<navanswer> sAnswer{nullptr};

// Places the program never lets a file dialog choose from (the system's
// own trees of devices and kernel state).
constexpr std::string_view kRefused[] = {"/proc/", "/sys/", "/dev/"};
constexpr size_t kExtensionLength = 4;

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool refused(const std::string& path) {
  const std::string p = path.back() == '/' ? path : path + "/";
  for (std::string_view r : kRefused)
    if (p.compare(0, r.size(), r) == 0) return true;
  return false;
}

// A path lexically inside a folder (both normalised and absolute).
bool within(const fs::path& folder, const fs::path& p) {
  auto f = folder.begin(), q = p.begin();
  for (; f != folder.end(); ++f, ++q) {
    if (f->empty()) continue;
    if (q == p.end() || *f != *q) return false;
  }
  return true;
}

// The path with every part that exists resolved (links followed).
fs::path resolved(const fs::path& p) {
  std::error_code ec;
  fs::path r = fs::weakly_canonical(p, ec);
  return ec ? p.lexically_normal() : r;
}

std::string folderof(const std::string& p) {
  const size_t slash = p.rfind('/');
  return slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
}

}  // namespace

void setnavanswer(navanswer answer) { sAnswer.store(answer); }

bool navanswered() { return sAnswer.load() != nullptr || OSdisplay(); }

void tXNavInfo::setFromName(std::string_view fullname) {
  name.clear();
  vref = filevref_struct{};
  const size_t slash = fullname.rfind('/');
  if (slash == std::string_view::npos) {
    name.assign(fullname);
    return;
  }
  name.assign(fullname.substr(slash + 1));
  const std::string folder(fullname.substr(0, slash + 1));
  std::error_code ec;
  if (fs::is_directory(folder, ec)) vref = qfile::getVrefFromPath(folder);
  path = folder;
}

bool navshows(const std::string& path, const tXNavInfo& info) {
  // Finder types do not exist here: a type test lets the extension test
  // decide, and with no extensions every file of the types' kind shows.
  const std::string filter = lower(info.filter);
  if (filter.empty()) return true;
  if (path.size() <= kExtensionLength) return false;
  const std::string low = lower(path);
  // The path must end with one of the filter's extensions, whole (".pict"
  // as well as ".lbs"), after a name.
  size_t start = 0;
  while (start <= filter.size()) {
    const size_t bar = filter.find('|', start);
    const std::string one = filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    if (!one.empty() && low.size() > one.size() && low.compare(low.size() - one.size(), one.size(), one) == 0)
      return true;
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return false;
}

std::vector<navitem> navlisting(const std::string& folder, const tXNavInfo& info) {
  std::vector<navitem> items;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    std::error_code tec;
    const bool isfolder = it->is_directory(tec);
    if (!isfolder && !it->is_regular_file(tec)) continue;
    if (!isfolder && !navshows(it->path().string(), info)) continue;
    items.push_back({name, isfolder});
  }
  std::sort(items.begin(), items.end(), [](const navitem& a, const navitem& b) {
    return a.folder != b.folder ? a.folder : a.name < b.name;
  });
  return items;
}

bool navconfined(const std::string& folder, std::string_view given, std::string& out) {
  out.clear();
  std::error_code ec;
  const fs::path root = resolved(fs::absolute(folder, ec));
  fs::path p(given);
  if (!p.is_absolute()) p = root / p;
  const fs::path r = resolved(p.lexically_normal());
  if (!within(root, r)) return false;
  out = r.string();
  return true;
}

int16_t XNavigate(eXNavigate kind, tXNavInfo& info, uchar) {
  if (kind == kNavAvailable) return 1;
  info.flags &= static_cast<uchar>(~tXNavInfo::kNavConfirmed);
  info.list.clear();
  info.filter = lower(info.filter);
  // A scripted answer stands for the user; else, on a display, the
  // dialog's window asks; else nobody can answer.
  navanswer answer = sAnswer.load();
  if (answer == nullptr && OSdisplay()) answer = navdialoganswer;
  std::error_code ec;
  std::string start = info.path.empty() ? fs::current_path(ec).string() : info.path;
  if (!info.confine.empty()) {
    std::string inside;
    // A start folder outside the confining folder starts at its top.
    start = navconfined(info.confine, start, inside) ? inside : resolved(fs::absolute(info.confine, ec)).string();
  }
  if (!start.empty() && start.back() != '/') start += '/';
  if (answer == nullptr) return 0;
  navshown shown;
  shown.kind = kind;
  shown.info = &info;
  shown.folder = start;
  for (;;) {
    shown.items = navlisting(shown.folder, info);
    std::vector<std::string> chosen;
    if (!answer(shown, chosen) || chosen.empty()) return 0;
    // Every choice is made absolute, checked against the confining folder
    // and the refused places, and (a file to open) the filter.
    std::vector<std::string> paths;
    for (const std::string& c : chosen) {
      std::string p;
      if (!info.confine.empty()) {
        if (!navconfined(info.confine, c, p)) return kErrNavRefused;
      } else {
        fs::path q(c);
        if (!q.is_absolute()) q = fs::path(shown.folder) / q;
        p = q.lexically_normal().string();
      }
      if (refused(p)) return kErrNavRefused;
      paths.push_back(p);
    }
    const std::string& first = paths.front();
    const bool isfolder = fs::is_directory(first, ec);
    // Opening a folder walks into it.
    if (isfolder && (kind == kNavOpen || kind == kNavChooseFile) && paths.size() == 1) {
      shown.folder = first.back() == '/' ? first : first + "/";
      continue;
    }
    if ((kind == kNavOpen || kind == kNavChooseFile) && !navshows(first, info)) return 0;
    if (info.flags & tXNavInfo::kNavSeveral) {
      info.list = paths;
    }
    if (kind == kNavChooseFolder) {
      info.path = isfolder && first.back() != '/' ? first + "/" : first;
      info.name.clear();
      info.vref = qfile::getVrefFromPath(info.path);
    } else {
      info.path = folderof(first);
      info.name = first.substr(info.path.size());
      info.vref = qfile::getVrefFromPath(info.path);
    }
    info.flags |= tXNavInfo::kNavConfirmed;
    return 0;
  }
}
