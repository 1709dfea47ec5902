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

// Packs a component bundle folder into one archive file and unpacks it again, reads single fields
// of an archive's header, and offers these and other functions to the engine through one service
// object. Packing fills the fixed header, then has libarchive append a sorted tar to the same open
// file. Unpacking reads the tar twice from the end of the header, once to check the entries and
// once to write them, and deletes the archive when that succeeds. Both directions take their
// libarchive functions from one table, which must be tested before use because its pointers may be
// null. The service object is registered while static objects are initialised.
bool readBundleResource(const std::string& bundle, const char* key, std::string& text) {
  text.clear();
  qbundle b;
  std::string utf8;
  // The text is fetched into utf8 rather than text, so each failure here, a null key included,
  // leaves the caller with the empty string set above.
  if (!key || !b.create(bundle) || !b.localizedstring(key, utf8)) return false;
  // When the conversion reports failure the UTF-8 bytes are handed over instead and the answer is
  // still true, so a caller may get either encoding.
  if (!ostext::utf8ToMacRoman(utf8, text, 0xC0)) text = utf8;
  return true;
}

namespace {

// libarchive, opened when the first archive is read (its headers only at
// build time): a program that reads none never loads it, nor the libraries
// under it (libxml2 among them). Null calls when it cannot be opened.
struct archivecalls {
  // Each pointer takes its type from the libarchive header through decltype, which is not
  // evaluated: calls are type-checked, yet the program gets no link-time need for the library.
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
  // Writing a tar.
  decltype(&::archive_write_new) write_new = nullptr;
  decltype(&::archive_write_set_format_ustar) format_ustar = nullptr;
  decltype(&::archive_write_open_FILE) write_open_file = nullptr;
  decltype(&::archive_write_data) write_data = nullptr;
  decltype(&::archive_write_close) write_close = nullptr;
  decltype(&::archive_entry_new) entry_new = nullptr;
  decltype(&::archive_entry_free) entry_free = nullptr;
  decltype(&::archive_entry_set_filetype) set_filetype = nullptr;
  decltype(&::archive_entry_set_size) set_size = nullptr;

  // Covers the functions extractComponent and its helpers call. A new call on that path must be
  // added here too, or it could go through a null pointer.
  bool ok() const {
    return read_new && support_tar && open_file && next_header && data_block && read_free && disk_new &&
           disk_options && write_header && write_block && finish_entry && write_free && pathname && set_pathname &&
           filetype && hardlink && symlink && perm && set_perm;
  }
  // The same test for writetar and writeentry. The two are kept apart so that a library lacking a
  // symbol needed for writing can still serve extraction, and the other way round.
  bool canwrite() const {
    return write_new && format_ustar && write_open_file && write_data && write_close && write_header && write_free &&
           entry_new && entry_free && set_filetype && set_size && set_pathname && set_perm;
  }
};

const archivecalls& arc() {
  // Filled once, at the first call, and kept: an open that failed is not tried again in this run.
  static const archivecalls calls = [] {
    // Static because the pointers in the table stay valid only while the library is loaded; a
    // local object could take them away at the end of the lambda.
    static qsyslib lib("libarchive.so.13");
    archivecalls c;
    // Casts the symbol to the type of the field it fills. The compiler cannot check that name and
    // field belong together, so each pair below has to match by hand.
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
    get(c.write_new, "archive_write_new");
    get(c.format_ustar, "archive_write_set_format_ustar");
    get(c.write_open_file, "archive_write_open_FILE");
    get(c.write_data, "archive_write_data");
    get(c.write_close, "archive_write_close");
    get(c.entry_new, "archive_entry_new");
    get(c.entry_free, "archive_entry_free");
    get(c.set_filetype, "archive_entry_set_filetype");
    get(c.set_size, "archive_entry_set_size");
    return c;
  }();
  return calls;
}

constexpr size_t kArchiveHeader = 500;
// Repeats the offset and length of the third entry of kHeaderFields for extractComponent; the two
// must change together.
constexpr size_t kHeaderFileName = 205, kHeaderFieldLength = 200;
constexpr size_t kCopyBlock = 16384;
constexpr const char* kArchiveVersion = "1.0";
constexpr const char* kArchiveTarget = "webclient";
constexpr const char* kArchiveExtension = ".cmpz";
constexpr const char* kInfoName = "CFBundleName";
constexpr const char* kInfoVersion = "CFBundleVersion";

// Where each header item lies and how long its field is.
struct headerfield {
  size_t offset, length;
};
// Items are numbered from 1, so item 3 is the entry {205, 200}. Byte 4 belongs to no field, and
// the last field ends at 420 + 80 = 500, the whole header.
constexpr headerfield kHeaderFields[] = {{0, 4}, {5, 200}, {205, 200}, {405, 15}, {420, 80}};

// Puts a text into a header field, cut to leave its zero byte.
void putfield(char (&header)[kArchiveHeader], int item, const std::string& text) {
  // The header must be zeroed beforehand, since no terminator is written. A version of 100 bytes
  // in the 80-byte field 5 is cut to 79, and the zero already at byte 499 ends it.
  const headerfield& f = kHeaderFields[item - 1];
  std::memcpy(header + f.offset, text.data(), std::min(text.size(), f.length - 1));
}

// Writes one file or folder of the bundle into the tar under its name
// there; false when it cannot be read or written.
bool writeentry(struct archive* a, const std::filesystem::path& file, const std::string& name) {
  std::error_code ec;
  // Looks at the entry itself and does not follow a link. An error here returns before the archive
  // entry is allocated, so there is nothing to free.
  const std::filesystem::file_status st = std::filesystem::symlink_status(file, ec);
  if (ec) return false;
  struct archive_entry* e = arc().entry_new();
  arc().set_pathname(e, name.c_str());
  bool ok = true;
  if (std::filesystem::is_directory(st)) {
    arc().set_filetype(e, AE_IFDIR);
    arc().set_perm(e, 0755);
    arc().set_size(e, 0);
    ok = arc().write_header(a, e) == ARCHIVE_OK;
  } else {
    const auto size = std::filesystem::file_size(file, ec);
    FILE* in = ec ? nullptr : std::fopen(file.c_str(), "rb");
    ok = in != nullptr;
    if (ok) {
      // Owner rights survive as far as 0755 allows, and reading is granted to everyone: 0700
      // becomes 0744, 0600 becomes 0644 and 0777 becomes 0755.
      const auto perms = static_cast<int>(st.permissions()) & 0755;
      arc().set_filetype(e, AE_IFREG);
      arc().set_perm(e, static_cast<mode_t>(perms | 0644));
      // A tar header carries the size ahead of the data, so it must be set before the header is
      // written. If the file grows meanwhile, libarchive accepts no more than this size, the byte
      // counts below differ and the entry fails.
      arc().set_size(e, static_cast<la_int64_t>(size));
      ok = arc().write_header(a, e) == ARCHIVE_OK;
      char block[kCopyBlock];
      for (size_t n = 0; ok && (n = std::fread(block, 1, sizeof block, in)) > 0;)
        ok = arc().write_data(a, block, n) == static_cast<la_ssize_t>(n);
      // fread returns 0 both at the end of the file and on an error; ferror tells them apart, so a
      // partly read file is not reported as written.
      ok = ok && !std::ferror(in);
      std::fclose(in);
    }
  }
  arc().entry_free(e);
  return ok;
}

// Writes the tar of a bundle folder (its folders and regular files, under
// the folder's file name, parents before what they hold) after the header.
bool writetar(FILE* out, const std::filesystem::path& bundle, const std::string& top) {
  // The iterator does not yield the folder it starts from, so the bundle folder itself is put in
  // first, under its own name.
  std::vector<std::pair<std::string, std::filesystem::path>> entries{{top, bundle}};
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(bundle, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    // A link is left out: extraction refuses links, and one could reach
    // outside the bundle.
    const auto status = it->symlink_status(ec);
    if (ec) break;
    if (std::filesystem::is_symlink(status)) {
      if (std::filesystem::is_directory(status)) it.disable_recursion_pending();
      continue;
    }
    // Sockets, pipes and devices are passed over without failing the archive.
    if (!std::filesystem::is_directory(status) && !std::filesystem::is_regular_file(status)) continue;
    entries.emplace_back(top + "/" + std::filesystem::relative(it->path(), bundle, ec).generic_string(), it->path());
  }
  // A failed step also ends the loop, so the error is looked at afterwards: an incomplete listing
  // must not become an archive.
  if (ec) return false;
  // Directory order is unspecified. Sorting by name puts a folder before its contents, because a
  // prefix sorts before the longer text: "x.b/js" comes before "x.b/js/a.js".
  std::sort(entries.begin(), entries.end());
  struct archive* a = arc().write_new();
  bool ok = arc().format_ustar(a) == ARCHIVE_OK && arc().write_open_file(a, out) == ARCHIVE_OK;
  for (const auto& [name, file] : entries) {
    if (!ok) break;
    ok = writeentry(a, file, name);
  }
  // The close writes the end of the tar, so its result counts. It stands left of && to run even
  // after an earlier failure. It does not close out, which the caller still owns.
  ok = arc().write_close(a) == ARCHIVE_OK && ok;
  arc().write_free(a);
  return ok;
}

// An entry of the archive is the bundle folder or lies inside it: a plain
// path (no root, no "." or ".." part) below the bundle's file name, a
// folder or a regular file.
bool entryInside(struct archive_entry* e, const std::string& top) {
  const char* p = arc().pathname(e);
  if (!p || !*p) return false;
  std::string path(p);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  // The slash is part of the comparison: with top "x.b", the path "x.b/a" passes while "x.b2/a"
  // does not.
  if (path != top && path.rfind(top + "/", 0) != 0) return false;
  // Walks the parts between slashes. For "x.b/js/../a" it takes "x.b", then "js", then ".." and
  // refuses. A doubled slash gives an empty part and is refused as well.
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
  // Always seeks from the start of the file, so it can be called again on the same FILE after an
  // earlier pass has read to the end.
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

// Returns 1 when the bundle was written and the archive deleted, -2 when the archive cannot be
// opened, -1 when it does not start with the expected version, and 0 for the other failures.
// bundle is filled only with 1.
int16_t extractComponent(const std::string& archivePath, std::string& bundle) {
  bundle.clear();
  if (!arc().ok()) return 0;
  FILE* f = std::fopen(archivePath.c_str(), "rb");
  if (!f) return -2;
  char header[kArchiveHeader] = {};
  const size_t got = std::fread(header, 1, sizeof header, f);
  // Four bytes are compared, the terminating zero among them, so "1.0" matches and "1.05" does
  // not. A file may be shorter than the header and pass; the unread rest stays zero, which then
  // gives an empty name.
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
    // The listing has to end in ARCHIVE_EOF. Another code means a damaged or cut tar, which is
    // refused before anything is written.
    ok = ok && r == ARCHIVE_EOF;
    arc().read_free(a);
  } else {
    ok = false;
  }
  if (ok) {
    // A fresh reader is needed because the first one has run through the archive. Freeing that one
    // left f open, as libarchive does not close a FILE it was given.
    struct archive* a = opentar(f);
    struct archive* disk = arc().disk_new();
    // The entries were checked; the paths written are the folder's own,
    // and no link on the way may lead elsewhere.
    arc().disk_options(disk, ARCHIVE_EXTRACT_SECURE_SYMLINKS | ARCHIVE_EXTRACT_SECURE_NODOTDOT);
    struct archive_entry* e = nullptr;
    while (ok && a && arc().next_header(a, &e) == ARCHIVE_OK) {
      // The joined path is built as a string of its own before it is set, since setting it
      // replaces the name that pathname points to.
      const std::string target = (folder / arc().pathname(e)).string();
      arc().set_pathname(e, target.c_str());
      // Folders get 0755 whatever the archive says. Files lose the special bits and the write
      // rights of group and others: 04777 becomes 0755, 0666 becomes 0644.
      arc().set_perm(e, arc().filetype(e) == AE_IFDIR ? 0755 : (arc().perm(e) & 0755));
      ok = arc().write_header(disk, e) == ARCHIVE_OK;
      const void* block = nullptr;
      size_t size = 0;
      la_int64_t offset = 0;
      int r = ARCHIVE_OK;
      while (ok && (r = arc().data_block(a, &block, &size, &offset)) == ARCHIVE_OK)
        ok = arc().write_block(disk, block, size, offset) == ARCHIVE_OK;
      // The data must end in ARCHIVE_EOF, as a read error also leaves the loop above. A folder has
      // no data and reaches it at once.
      ok = ok && r == ARCHIVE_EOF && arc().finish_entry(disk) == ARCHIVE_OK;
    }
    ok = ok && a;
    if (a) arc().read_free(a);
    arc().write_free(disk);
  }
  std::fclose(f);
  if (!ok) return 0;
  std::error_code ec;
  // When the archive cannot be deleted the answer is 0 and bundle stays empty, although the folder
  // is already on disk.
  if (!std::filesystem::remove(archivePath, ec) || ec) return 0;
  bundle = (folder / name).string();
  return 1;
}

// Returns 1 with the path of the archive, -4 when the bundle cannot be opened, -3 when the target
// file cannot be created, and 0 when the name has no dot, libarchive cannot write, or writing
// failed.
int16_t createComponentArchive(const std::string& bundlePath, std::string& archive) {
  archive.clear();
  qbundle b;
  if (!b.create(bundlePath)) return -4;
  std::string name, version;
  b.infotext(kInfoName, name);
  b.infotext(kInfoVersion, version);
  std::string path = bundlePath;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  std::string folder, fileName, base, extension;
  splitFilePath(path, folder, fileName);
  // Both tests come before the file is opened for writing, which would empty an existing archive
  // of that name.
  if (!splitFileName(fileName, base, extension) || !arc().canwrite()) return 0;
  // The base ends at the first dot, so "/c/a.b.webclient" gives "/c/a.cmpz".
  const std::string target = (folder.empty() ? std::string("/") : folder + "/") + base + kArchiveExtension;
  FILE* out = std::fopen(target.c_str(), "wb");
  if (!out) return -3;
  char header[kArchiveHeader] = {};
  putfield(header, 1, kArchiveVersion);
  putfield(header, 2, name);
  putfield(header, 3, fileName);
  putfield(header, 4, kArchiveTarget);
  putfield(header, 5, version);
  bool ok = std::fwrite(header, 1, sizeof header, out) == sizeof header && writetar(out, path, fileName);
  // Closing flushes buffered bytes, so a full disk may show up only here. The close stands first
  // in the expression so that it also runs after a failure.
  ok = std::fclose(out) == 0 && ok;
  if (!ok) {
    // A half-written archive is not left to be taken for a whole one.
    std::error_code ec;
    std::filesystem::remove(target, ec);
    return 0;
  }
  archive = target;
  return 1;
}

compHeaderInfo::compHeaderInfo(const std::string& archivePath) : mFile(std::fopen(archivePath.c_str(), "rb")) {
  if (mFile) mRead = std::fread(mHeader, 1, sizeof mHeader, mFile);
}

compHeaderInfo::~compHeaderInfo() {
  if (mFile) std::fclose(mFile);
}

bool compHeaderInfo::getItemFromHeader(int item, std::string& text) const {
  text.clear();
  // True says that the file was opened and the item is 1 to 5, not that the field holds a text.
  if (!mFile || item < 1 || item > static_cast<int>(std::size(kHeaderFields))) return false;
  const headerfield& f = kHeaderFields[item - 1];
  text.assign(mHeader + f.offset, strnlen(mHeader + f.offset, f.length));
  return true;
}

bool getCompressedComponentName(const std::string& archivePath, std::string& name) {
  // Item 3 is the bundle's file name, the one extractComponent unpacks under, not the CFBundleName
  // text in item 2.
  return compHeaderInfo(archivePath).getItemFromHeader(3, name);
}

void splitFilePath(const std::string& path, std::string& folder, std::string& name) {
  const size_t slash = path.rfind('/');
  // A bare name and an entry directly in the root both give an empty folder: "/a" gives "" and
  // "a", "/c/a" gives "/c" and "a".
  folder = slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
  name = slash == std::string::npos ? path : path.substr(slash + 1);
}

bool splitFileName(const std::string& name, std::string& base, std::string& extension) {
  // Splits at the first dot, not the last: "a.b.c" gives "a" and "b.c", and ".x" gives an empty
  // base and "x".
  const size_t dot = name.find('.');
  if (dot == std::string::npos) {
    base.clear();
    extension.clear();
    return false;
  }
  base = name.substr(0, dot);
  extension = name.substr(dot + 1);
  return true;
}

namespace {
class componenthost final : public pluginservice {
 public:
  // Here and below, the leading :: selects the free function; without it the name would find this
  // method and call itself without end.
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
// The constant exists for its initialiser, which registers the service before main begins; the
// comma operator then yields true. Static objects of other source files may not be constructed yet
// at that point, so neither the registration nor a constructor added to componenthost may depend
// on them.
const bool kInstalled = (setpluginservice(new componenthost), true);
}  // namespace
