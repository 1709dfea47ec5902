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

#include "core/data/lsttype.h"
#include "platform/bundle.h"
#include "platform/ostext.h"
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

constexpr size_t kArchiveHeader = 500;
constexpr size_t kHeaderFileName = 205, kHeaderFieldLength = 200;

// An entry of the archive is the bundle folder or lies inside it: a plain
// path (no root, no "." or ".." part) below the bundle's file name, a
// folder or a regular file.
bool entryInside(struct archive_entry* e, const std::string& top) {
  const char* p = archive_entry_pathname(e);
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
  const mode_t type = archive_entry_filetype(e);
  return (type == AE_IFDIR || type == AE_IFREG) && !archive_entry_hardlink(e) && !archive_entry_symlink(e);
}

// Opens the tar after the header; null when it cannot be read as one.
struct archive* opentar(FILE* f) {
  if (std::fseek(f, static_cast<long>(kArchiveHeader), SEEK_SET) != 0) return nullptr;
  struct archive* a = archive_read_new();
  archive_read_support_format_tar(a);
  if (archive_read_open_FILE(a, f) != ARCHIVE_OK) {
    archive_read_free(a);
    return nullptr;
  }
  return a;
}

}  // namespace

int16_t extractComponent(const std::string& archivePath, std::string& bundle) {
  bundle.clear();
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
    while (ok && (r = archive_read_next_header(a, &e)) == ARCHIVE_OK) ok = entryInside(e, name);
    ok = ok && r == ARCHIVE_EOF;
    archive_read_free(a);
  } else {
    ok = false;
  }
  if (ok) {
    struct archive* a = opentar(f);
    struct archive* disk = archive_write_disk_new();
    // The entries were checked; the paths written are the folder's own,
    // and no link on the way may lead elsewhere.
    archive_write_disk_set_options(disk, ARCHIVE_EXTRACT_SECURE_SYMLINKS | ARCHIVE_EXTRACT_SECURE_NODOTDOT);
    struct archive_entry* e = nullptr;
    while (ok && a && archive_read_next_header(a, &e) == ARCHIVE_OK) {
      const std::string target = (folder / archive_entry_pathname(e)).string();
      archive_entry_set_pathname(e, target.c_str());
      archive_entry_set_perm(e, archive_entry_filetype(e) == AE_IFDIR ? 0755 : (archive_entry_perm(e) & 0755));
      ok = archive_write_header(disk, e) == ARCHIVE_OK;
      const void* block = nullptr;
      size_t size = 0;
      la_int64_t offset = 0;
      int r = ARCHIVE_OK;
      while (ok && (r = archive_read_data_block(a, &block, &size, &offset)) == ARCHIVE_OK)
        ok = archive_write_data_block(disk, block, size, offset) == ARCHIVE_OK;
      ok = ok && r == ARCHIVE_EOF && archive_write_finish_entry(disk) == ARCHIVE_OK;
    }
    ok = ok && a;
    if (a) archive_read_free(a);
    archive_write_free(disk);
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
