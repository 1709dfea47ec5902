// Plug-in bundle folders: their two text tables and their shared module.

#include "platform/bundle.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <vector>

namespace {

// Whether n bytes at off lie inside a file of size bytes (without overflow).
bool inside(uint64_t off, uint64_t n, uint64_t size) { return off <= size && n <= size - off; }

// The program headers of an ELF file whose header is eh (of class Ehdr):
// each loadable segment's file bytes must lie inside the file. The loader
// maps them without looking at the file's size, and touching a page past
// the end of a truncated file kills the process (SIGBUS).
template <class Ehdr, class Phdr>
std::string checkheaders(int fd, const unsigned char* ident, uint64_t size) {
  Ehdr eh;
  std::memcpy(&eh, ident, sizeof eh);
  if (eh.e_phnum == 0) return "no program headers";
  if (eh.e_phentsize != sizeof(Phdr)) return "bad program header size";
  const uint64_t tablen = uint64_t(eh.e_phnum) * sizeof(Phdr);
  if (!inside(eh.e_phoff, tablen, size)) return "truncated: its program headers run past the end of the file";
  for (uint16_t i = 0; i < eh.e_phnum; ++i) {
    Phdr ph;
    if (::pread(fd, &ph, sizeof ph, static_cast<off_t>(eh.e_phoff + uint64_t(i) * sizeof ph)) !=
        static_cast<ssize_t>(sizeof ph))
      return "program headers cannot be read";
    if (ph.p_type == PT_LOAD && !inside(ph.p_offset, ph.p_filesz, size))
      return "truncated: a loadable segment runs past the end of the file";
  }
  return {};
}

// The ELF identity of this program (class, byte order, machine), read once
// from its own executable.
struct elfkind {
  unsigned char cls = 0;
  unsigned char data = 0;
  uint16_t machine = 0;
};
const elfkind& ownkind() {
  static const elfkind kind = [] {
    elfkind k;
    unsigned char head[sizeof(Elf64_Ehdr)] = {};
    const int fd = ::open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
    if (fd >= 0 && ::pread(fd, head, sizeof head, 0) == static_cast<ssize_t>(sizeof head)) {
      k.cls = head[EI_CLASS];
      k.data = head[EI_DATA];
      Elf64_Ehdr eh;
      std::memcpy(&eh, head, sizeof eh);
      k.machine = eh.e_machine;
    }
    if (fd >= 0) ::close(fd);
    return k;
  }();
  return kind;
}

// Why the file at path cannot be handed to the loader: it is no plain file,
// no ELF file, a truncated one, or no shared object of this machine's kind
// (another class, byte order or machine, or an executable). Empty when it
// may be loaded.
std::string checkmodule(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return path + ": " + std::strerror(errno);
  struct stat st {};
  std::string why;
  unsigned char head[sizeof(Elf64_Ehdr)] = {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = "not a plain file";
  } else {
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    const ssize_t got = ::pread(fd, head, sizeof head, 0);
    const elfkind& own = ownkind();
    // The machine and type words lie at the same offsets in both classes.
    Elf64_Ehdr eh{};
    std::memcpy(&eh, head, sizeof eh);
    const bool whole = got >= static_cast<ssize_t>(offsetof(Elf64_Ehdr, e_machine) + sizeof eh.e_machine);
    if (got < static_cast<ssize_t>(EI_NIDENT) || std::memcmp(head, ELFMAG, SELFMAG) != 0)
      why = "not an ELF file";
    else if (head[EI_CLASS] != own.cls || head[EI_DATA] != own.data)
      why = "not a module of this machine's kind: another class or byte order";
    else if (whole && eh.e_machine != own.machine)
      why = "not a module of this machine's kind: built for another machine";
    else if (whole && eh.e_type != ET_DYN)
      why = "not a shared object";
    else if (head[EI_CLASS] == ELFCLASS64)
      why = got < static_cast<ssize_t>(sizeof(Elf64_Ehdr)) ? "truncated: its ELF header is cut short"
                                                          : checkheaders<Elf64_Ehdr, Elf64_Phdr>(fd, head, size);
    else if (head[EI_CLASS] == ELFCLASS32)
      why = got < static_cast<ssize_t>(sizeof(Elf32_Ehdr)) ? "truncated: its ELF header is cut short"
                                                          : checkheaders<Elf32_Ehdr, Elf32_Phdr>(fd, head, size);
  }
  ::close(fd);
  return why.empty() ? why : path + ": " + why;
}

// The modules bundles hold loaded, once per hold (two bundles made on one
// folder hold the same module twice).
std::mutex gModulesMutex;
std::vector<const link_map*>& heldmodules() {
  static auto* list = new std::vector<const link_map*>;
  return *list;
}
const link_map* linkmapof(void* handle) {
  link_map* map = nullptr;
  return handle && ::dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 ? map : nullptr;
}
void hold(void* handle) {
  if (const link_map* map = linkmapof(handle)) {
    std::lock_guard lock(gModulesMutex);
    heldmodules().push_back(map);
  }
}
void letgo(void* handle) {
  const link_map* map = linkmapof(handle);
  std::lock_guard lock(gModulesMutex);
  auto& list = heldmodules();
  for (auto it = list.begin(); it != list.end(); ++it)
    if (*it == map) {
      list.erase(it);
      return;
    }
}

// The module a bundle holds that address lies in (code or data), null when
// none. The loader finds the module; the address must also lie in one of
// its loaded segments, executable ones only when code is asked for.
struct segmentlook {
  const link_map* map;
  uintptr_t address;
  bool code;
  bool found = false;
};
int looksegments(dl_phdr_info* info, size_t, void* data) {
  auto* look = static_cast<segmentlook*>(data);
  if (info->dlpi_addr != look->map->l_addr || !info->dlpi_name || !look->map->l_name ||
      std::strcmp(info->dlpi_name, look->map->l_name) != 0)
    return 0;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const auto& ph = info->dlpi_phdr[i];
    if (ph.p_type != PT_LOAD || (look->code && !(ph.p_flags & PF_X))) continue;
    const uintptr_t start = info->dlpi_addr + ph.p_vaddr;
    if (look->address >= start && look->address - start < ph.p_memsz) look->found = true;
  }
  return 1;
}
const link_map* heldmoduleat(const void* address, bool code) {
  Dl_info info{};
  link_map* map = nullptr;
  if (!address || ::dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0 || !map)
    return nullptr;
  {
    std::lock_guard lock(gModulesMutex);
    const auto& list = heldmodules();
    bool held = false;
    for (const link_map* m : list) held = held || m == map;
    if (!held) return nullptr;
  }
  segmentlook look{map, reinterpret_cast<uintptr_t>(address), code};
  ::dl_iterate_phdr(&looksegments, &look);
  return look.found ? map : nullptr;
}

// Copies n bytes at address, false (nothing read) when any of them is not
// mapped memory of this process.
bool readmapped(const void* address, void* out, size_t n) {
  iovec local{out, n};
  iovec remote{const_cast<void*>(address), n};
  return ::process_vm_readv(::getpid(), &local, 1, &remote, 1, 0) == static_cast<ssize_t>(n);
}

}  // namespace

bool qbundle::isbundlecode(const void* address) { return heldmoduleat(address, true) != nullptr; }

std::string qbundle::loadedfolder(const std::string& identifier) {
  if (identifier.empty()) return {};
  std::lock_guard lock(gModulesMutex);
  for (const link_map* m : heldmodules()) {
    if (!m->l_name) continue;
    const std::filesystem::path folder = std::filesystem::path(m->l_name).parent_path();
    if (folder.filename() == identifier) return folder.string();
  }
  return {};
}

bool qbundle::isbundleobject(const void* object) {
  const void* table = nullptr;
  if (!object || !readmapped(object, &table, sizeof table)) return false;
  const link_map* module = heldmoduleat(table, false);
  const void* first = nullptr;
  return module && readmapped(table, &first, sizeof first) && heldmoduleat(first, true) == module;
}

qbundle::~qbundle() { release(); }

bool qbundle::create(const std::string& path) {
  release();
  mStrings = stringtable();
  mInfo = stringtable();
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_directory(path, ec)) {
    mPath.clear();
    return false;
  }
  mPath = path;
  mStrings = stringtable::read((path + "/Localizable.strings").c_str());
  mInfo = stringtable::read((path + "/Info.strings").c_str());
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
  const std::string file = executablepath();
  mError = checkmodule(file);
  if (!mError.empty()) return false;
  // Local symbols: two bundles may export the same names.
  mHandle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!mHandle) {
    const char* why = ::dlerror();
    mError = why ? why : "cannot load";
  }
  hold(mHandle);
  return mHandle != nullptr;
}

void* qbundle::symbol(const char* name) const { return mHandle && name ? ::dlsym(mHandle, name) : nullptr; }

void qbundle::release() {
  if (mHandle) {
    letgo(mHandle);
    ::dlclose(mHandle);
  }
  mHandle = nullptr;
}

bool qbundle::localizedstring(const std::string& key, std::string& text) const {
  const std::string_view* found = mStrings.find(key);
  if (!found) return false;
  text = *found;
  return true;
}

bool qbundle::infotext(const std::string& key, std::string& text) const {
  const std::string_view* found = mInfo.find(key);
  if (!found) return false;
  text = *found;
  return true;
}

bool qbundle::infoboolean(const std::string& key) const {
  const std::string_view* found = mInfo.find(key);
  return found && (*found == "true" || *found == "yes" || *found == "1");
}
