// The mounted volumes from the system's mount table.

#include "platform/volumes.h"

#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

namespace {

std::string gTable;                 // the table read; empty: the system's
std::vector<std::string> gVolumes;  // the mount points of the last walk

// File systems of the kernel itself, which hold no files of users.
bool pseudo(std::string_view type) {
  static constexpr std::string_view kTypes[] = {
      "proc",   "sysfs",      "devtmpfs", "devpts",  "cgroup",     "cgroup2",     "securityfs",
      "pstore", "debugfs",    "tracefs",  "mqueue",  "hugetlbfs",  "configfs",    "fusectl",
      "bpf",    "binfmt_misc", "autofs",  "nsfs",    "rpc_pipefs", "efivarfs",    "selinuxfs"};
  for (std::string_view t : kTypes)
    if (type == t) return true;
  return false;
}

// The table writes blanks, tabs, newlines and backslashes in a mount point
// as three octal digits after a backslash.
std::string unescaped(const std::string& field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '3' &&
        field[i + 2] >= '0' && field[i + 2] <= '7' && field[i + 3] >= '0' && field[i + 3] <= '7') {
      out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

void readtable() {
  gVolumes.clear();
  std::ifstream in(gTable.empty() ? std::string("/proc/self/mounts") : gTable);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string device, point, type;
    if (!(fields >> device >> point >> type) || pseudo(type)) continue;
    std::string path = unescaped(point);
    if (path.empty() || path[0] != '/') continue;
    bool seen = false;
    for (const std::string& v : gVolumes) seen = seen || v == path;
    if (!seen) gVolumes.push_back(path);
  }
}

}  // namespace

bool nextvref(int16_t& vref) {
  if (vref <= 0) {
    readtable();
    vref = 0;
  }
  if (vref >= static_cast<int16_t>(gVolumes.size()) || vref >= INT16_MAX) return false;
  ++vref;
  return true;
}

bool fullfnam(int16_t vref, std::string& path) {
  path.clear();
  if (vref < 1 || vref > static_cast<int16_t>(gVolumes.size())) return false;
  path = gVolumes[static_cast<size_t>(vref - 1)];
  return true;
}

void setmounttable(const std::string& path) { gTable = path; }
