// A bundle's strings file read whole, its lines cut as views of the bytes
// and sorted by key (the program's bundles and the component SDK).

#include "platform/stringtable.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

std::string_view trim(std::string_view s) {
  const size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string_view::npos) return {};
  const size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

bool readwhole(const char* path, std::vector<char>& out) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buf[8192];
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    out.insert(out.end(), buf, buf + n);
  }
  ::close(fd);
  return true;
}

}  // namespace

stringtable stringtable::read(const char* path) {
  stringtable table;
  if (!path || !readwhole(path, table.mBytes)) return table;
  const std::string_view whole(table.mBytes.data(), table.mBytes.size());
  std::vector<entry>& entries = table.mEntries;
  for (size_t from = 0; from <= whole.size();) {
    size_t nl = whole.find('\n', from);
    if (nl == std::string_view::npos) nl = whole.size();
    const std::string_view t = trim(whole.substr(from, nl - from));
    from = nl + 1;
    if (t.empty() || t[0] == '#') continue;
    const size_t eq = t.find('=');
    if (eq == std::string_view::npos) continue;
    entries.emplace_back(trim(t.substr(0, eq)), trim(t.substr(eq + 1)));
  }
  // Equal keys stay in the order of their lines: the last of each is kept.
  std::stable_sort(entries.begin(), entries.end(), [](const entry& a, const entry& b) { return a.first < b.first; });
  size_t kept = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (i + 1 < entries.size() && entries[i + 1].first == entries[i].first) continue;
    entries[kept++] = entries[i];
  }
  entries.resize(kept);
  return table;
}

const std::string_view* stringtable::find(std::string_view key) const {
  const auto it = std::lower_bound(mEntries.begin(), mEntries.end(), key,
                                   [](const entry& e, std::string_view k) { return e.first < k; });
  return it != mEntries.end() && it->first == key ? &it->second : nullptr;
}
