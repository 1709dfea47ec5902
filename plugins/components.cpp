// The plug-in host's answers to calculation functions, installed when the
// program is loaded, and the reading of component archives (a 500-byte
// header naming the bundle, then a tar of the bundle folder).

#include "plugins/components.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <type_traits>

#include "core/data/lsttype.h"
#include "platform/bundle.h"
#include "platform/ostext.h"
#include "platform/syslib.h"
#include "plugins/comppict.h"

bool readBundleResource(const std::string& bundle, const char* key, std::string& text) {
  text.clear();
  qbundle b;
  std::string utf8;
  if (!key || !b.create(bundle) || !b.localizedstring(key, utf8)) return false;
  if (!ostext::utf8ToMacRoman(utf8, text, 0xC0)) text = utf8;
  return true;
}

int16_t createComponentArchive(const std::string&, std::string& archive) {
  archive.clear();
  return 0;
}

namespace {

// libarchive, opened when the first archive is read (its headers only at
// build time): a program that reads none never loads it, nor the libraries
// under it (libxml2 among them). Null calls when it cannot be opened.
struct archivecalls {
  decltype(&::archive_read_new) read_new = nullptr;
  decltype(&::archive_read_support_format_tar) support_tar = nullptr;
  decltype(&::archive_read_open_FILE) open_file = nullptr;
  decltype(&::archive_read_next_header) next_header = nullptr;
  decltype(&::archive_read_data_block) data_block = nullptr;
  decltype(&::archive_read_free) read_free = nullptr;
  decltype(&::archive_write_disk_new) disk_new = nullptr;
  decltype(&::archive_write_disk_set_options) disk_options = nullptr;
  decltype(&::archive_write_header) write_header = nullptr;
  decltype(&::archive_write_data_block) write_block = nullptr;
  decltype(&::archive_write_finish_entry) finish_entry = nullptr;
  decltype(&::archive_write_free) write_free = nullptr;
  decltype(&::archive_entry_pathname) pathname = nullptr;
  decltype(&::archive_entry_set_pathname) set_pathname = nullptr;
  decltype(&::archive_entry_filetype) filetype = nullptr;
  decltype(&::archive_entry_hardlink) hardlink = nullptr;
  decltype(&::archive_entry_symlink) symlink = nullptr;
  decltype(&::archive_entry_perm) perm = nullptr;
  decltype(&::archive_entry_set_perm) set_perm = nullptr;

  bool ok() const {
    return read_new && support_tar && open_file && next_header && data_block && read_free && disk_new &&
           disk_options && write_header && write_block && finish_entry && write_free && pathname && set_pathname &&
           filetype && hardlink && symlink && perm && set_perm;
  }
};

const archivecalls& arc() {
  static const archivecalls calls = [] {
    static qsyslib lib("libarchive.so.13");
    archivecalls c;
    const auto get = [](auto& f, const char* name) { f = reinterpret_cast<std::decay_t<decltype(f)>>(lib.symbol(name)); };
    get(c.read_new, "archive_read_new");
    get(c.support_tar, "archive_read_support_format_tar");
    get(c.open_file, "archive_read_open_FILE");
    get(c.next_header, "archive_read_next_header");
    get(c.data_block, "archive_read_data_block");
    get(c.read_free, "archive_read_free");
    get(c.disk_new, "archive_write_disk_new");
    get(c.disk_options, "archive_write_disk_set_options");
    get(c.write_header, "archive_write_header");
    get(c.write_block, "archive_write_data_block");
    get(c.finish_entry, "archive_write_finish_entry");
    get(c.write_free, "archive_write_free");
    get(c.pathname, "archive_entry_pathname");
    get(c.set_pathname, "archive_entry_set_pathname");
    get(c.filetype, "archive_entry_filetype");
    get(c.hardlink, "archive_entry_hardlink");
    get(c.symlink, "archive_entry_symlink");
    get(c.perm, "archive_entry_perm");
    get(c.set_perm, "archive_entry_set_perm");
    return c;
  }();
  return calls;
}

constexpr size_t kArchiveHeader = 500;
constexpr size_t kHeaderFileName = 205, kHeaderFieldLength = 200;

// An entry of the archive is the bundle folder or lies inside it: a plain
// path (no root, no "." or ".." part) below the bundle's file name, a
// folder or a regular file.
bool entryInside(struct archive_entry* e, const std::string& top) {
  const char* p = arc().pathname(e);
  if (!p || !*p) return false;
  std::string path(p);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (path != top && path.rfind(top + "/", 0) != 0) return false;
  for (size_t at = 0; at <= path.size();) {
    const size_t end = std::min(path.find('/', at), path.size());
    const std::string part = path.substr(at, end - at);
    if (part.empty() || part == "." || part == "..") return false;
    at = end + 1;
  }
  const mode_t type = arc().filetype(e);
  return (type == AE_IFDIR || type == AE_IFREG) && !arc().hardlink(e) && !arc().symlink(e);
}

// Opens the tar after the header; null when it cannot be read as one.
struct archive* opentar(FILE* f) {
  if (std::fseek(f, static_cast<long>(kArchiveHeader), SEEK_SET) != 0) return nullptr;
  struct archive* a = arc().read_new();
  arc().support_tar(a);
  if (arc().open_file(a, f) != ARCHIVE_OK) {
    arc().read_free(a);
    return nullptr;
  }
  return a;
}

}  // namespace

int16_t extractComponent(const std::string& archivePath, std::string& bundle) {
  bundle.clear();
  if (!arc().ok()) return 0;
  FILE* f = std::fopen(archivePath.c_str(), "rb");
  if (!f) return -2;
  char header[kArchiveHeader] = {};
  const size_t got = std::fread(header, 1, sizeof header, f);
  if (got < 4 || std::memcmp(header, "1.0", 4) != 0) {
    std::fclose(f);
    return -1;
  }
  const std::string name(header + kHeaderFileName, strnlen(header + kHeaderFileName, kHeaderFieldLength - 1));
  const std::filesystem::path folder = std::filesystem::path(archivePath).parent_path();
  // The archive names its bundle: a plain name, so that nothing lands
  // outside the archive's folder.
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
    std::fclose(f);
    return 0;
  }
  // First every entry is checked, then the bundle is written: an archive
  // with one entry outside its bundle writes nothing.
  bool ok = true;
  if (struct archive* a = opentar(f)) {
    struct archive_entry* e = nullptr;
    int r = ARCHIVE_OK;
    while (ok && (r = arc().next_header(a, &e)) == ARCHIVE_OK) ok = entryInside(e, name);
    ok = ok && r == ARCHIVE_EOF;
    arc().read_free(a);
  } else {
    ok = false;
  }
  if (ok) {
    struct archive* a = opentar(f);
    struct archive* disk = arc().disk_new();
    // The entries were checked; the paths written are the folder's own,
    // and no link on the way may lead elsewhere.
    arc().disk_options(disk, ARCHIVE_EXTRACT_SECURE_SYMLINKS | ARCHIVE_EXTRACT_SECURE_NODOTDOT);
    struct archive_entry* e = nullptr;
    while (ok && a && arc().next_header(a, &e) == ARCHIVE_OK) {
      const std::string target = (folder / arc().pathname(e)).string();
      arc().set_pathname(e, target.c_str());
      arc().set_perm(e, arc().filetype(e) == AE_IFDIR ? 0755 : (arc().perm(e) & 0755));
      ok = arc().write_header(disk, e) == ARCHIVE_OK;
      const void* block = nullptr;
      size_t size = 0;
      la_int64_t offset = 0;
      int r = ARCHIVE_OK;
      while (ok && (r = arc().data_block(a, &block, &size, &offset)) == ARCHIVE_OK)
        ok = arc().write_block(disk, block, size, offset) == ARCHIVE_OK;
      ok = ok && r == ARCHIVE_EOF && arc().finish_entry(disk) == ARCHIVE_OK;
    }
    ok = ok && a;
    if (a) arc().read_free(a);
    arc().write_free(disk);
  }
  std::fclose(f);
  if (!ok) return 0;
  std::error_code ec;
  if (!std::filesystem::remove(archivePath, ec) || ec) return 0;
  bundle = (folder / name).string();
  return 1;
}

bool getCompressedComponentName(const std::string&, std::string& name) {
  name.clear();
  return false;
}

namespace {
class componenthost final : public pluginservice {
 public:
  int16_t callExtFunction(const locptype& loc, const strxxx& name) override { return ::callExtFunction(loc, name); }
  bool readBundleResource(const std::string& bundle, const char* key, std::string& text) override {
    return ::readBundleResource(bundle, key, text);
  }
  int16_t createComponentArchive(const std::string& bundle, std::string& archive) override {
    return ::createComponentArchive(bundle, archive);
  }
  int16_t extractComponent(const std::string& archive, std::string& bundle) override {
    return ::extractComponent(archive, bundle);
  }
  bool getCompressedComponentName(const std::string& bundle, std::string& name) override {
    return ::getCompressedComponentName(bundle, name);
  }
  bool pictConvTo(const std::string& from, fldval& picture, const std::string& to, fldval& out) override {
    return gPictConvTo(from, picture, to, out);
  }
  bool pictConvFrom(const std::string& format, fldval& picture, fldval& out) override {
    return gPictConvFrom(format, picture, out);
  }
  void pictType(fldval& picture, std::string& name) override { gGetPictType(picture, name); }
  lsttype* pictFormats() override { return gBuildPictList(0, 0); }
  bool pictSize(fldval& picture, int32_t& width, int32_t& height) override {
    return gPictSize(picture, width, height);
  }
};
const bool kInstalled = (setpluginservice(new componenthost), true);
}  // namespace
