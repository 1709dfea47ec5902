// String resources, the bundle's resource file and pictures, interface
// files, library records of other files, text tables and file dialogs.

#include "sdk/sdkres.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "platform/stringtable.h"
#include "sdk/hostcalls.h"
#include "sdk/sdkplat.h"

namespace {

// The number is appended to a prefix to form the key: id 1200 is looked up as "COMP_RES_1200" in a
// bundle's own strings and as "CORE_RES_1200" in the program's.
const char kCompPrefix[] = "COMP_RES_";
const char kCorePrefix[] = "CORE_RES_";
const char kStringsFile[] = "Localizable.strings";
const char kResourceFolder[] = "xcomp.rsrc";
const char kDialogPrefix[] = "DIALOG";
const char kDialogSuffix[] = ".nib";
constexpr int32_t kResourceRef = 1;  // the reference of an open resource folder
constexpr int32_t kGdiFromShared = 138;
constexpr int32_t kPngHeaderLength = 24;  // signature, IHDR length, type, width, height
constexpr uint8_t kPictKindPng = 10;
constexpr int kPictPrefix = 16;
constexpr int kSharedHeader = 40;
constexpr uint16_t kSharedSize = 40;
// The marker bytes of the program's shared picture record.
constexpr uint8_t kSharedMarker1 = 204;
constexpr uint8_t kSharedMarker2 = 16;

// True means that the file could be opened, not that it held anything; the caller checks the size.
bool readfile(const std::string& path, std::vector<uint8_t>& out) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  out.clear();
  uint8_t buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
  std::fclose(f);
  return true;
}

// The strings of each bundle folder read so far, never changed once read;
// they go with the bundle when it is unloaded.
std::mutex sStringsMutex;
// A map keeps its entries in place when others are added, so the views that lookup hands out stay
// good while more folders are read. Resetting the pointer ends them all.
std::unique_ptr<std::map<std::string, stringtable>> sStrings;

// A text of a folder's strings (a view of its table, good until the bundle
// is unloaded), or false.
bool lookup(const std::string& folder, const std::string& key, std::string_view& text) {
  // Held while the file is read too, so two threads asking for the same new folder do not both
  // read it.
  std::lock_guard lock(sStringsMutex);
  if (!sStrings) sStrings = std::make_unique<std::map<std::string, stringtable>>();
  auto at = sStrings->find(folder);
  if (at == sStrings->end()) {
    const std::string path = folder + "/" + kStringsFile;
    // The table is stored whatever the read gave, so a folder without usable strings is not read
    // again until RESforgetStrings.
    at = sStrings->emplace(folder, stringtable::read(path.c_str())).first;
  }
  const std::string_view* found = at->second.find(key);
  if (!found) return false;
  text = *found;
  return true;
}

bool isfolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void putbig16(uint8_t* at, uint16_t v) {
  at[0] = static_cast<uint8_t>(v >> 8);
  at[1] = static_cast<uint8_t>(v & 0xff);
}
uint32_t getbig32(const uint8_t* at) {
  // Each byte is widened to unsigned before the shift; a byte of 128 or more moved up 24 bits
  // would overflow a signed int.
  return (uint32_t(at[0]) << 24) | (uint32_t(at[1]) << 16) | (uint32_t(at[2]) << 8) | uint32_t(at[3]);
}

std::string tostd(const strxxx& s) { return std::string(reinterpret_cast<const char*>(s.chars()), s.len()); }

// ---------------------------------------------------------------- dialog filters

str255 sFileFilters;   // the filter text, then the list of patterns
// The dialog's callbacks have no other way to reach these two strings: filedialog stores the
// filter text, createFilters turns it into patterns, handlePopup picks one and myNavFilterProc
// tests files against it. They are shared by all dialogs, so one open dialog at a time may use
// them.
str255 sFileFilter;    // the current pattern
const str255 sShowAllFilter("*.*");
const str255 sPackStr("PACK");
const str255 sApplStr("APPL");

// A four-character code of up to four characters, padded with blanks.
uint32_t fourcc(const std::string& s) {
  uint32_t code = 0;
  // The first character lands in the highest byte: "PDF" becomes 0x50444620, with a blank as its
  // fourth. The cast keeps characters above 127 from spreading their sign over the code.
  for (int i = 0; i < 4; ++i) code = (code << 8) | static_cast<uint8_t>(i < static_cast<int>(s.size()) ? s[i] : ' ');
  return code;
}

void setfromstd(strxxx& s, const std::string& v) {
  s.setbytes(reinterpret_cast<const uint8_t*>(v.data()), static_cast<int32_t>(v.size()));
}

}  // namespace

// ---------------------------------------------------------------- strings

int32_t RESloadMachOString(HINSTANCEstruct*, const strxxx& prefix, EXTbundleRef* bundle, int32_t id,
                           uint8_t* buffer, int32_t maxLength) {
  // Answers -1 when there is no such string, 0 for an empty one, else the number of bytes put in
  // the buffer, without an ending zero. RESloadString relies on the difference between -1 and 0 to
  // decide whether to look further.
  str15 number;
  qlongToString(id, number);
  const std::string key = tostd(prefix) + tostd(number);
  uint8_t converted[1024];
  int32_t n = 0;
  if (bundle) {
    std::string_view text;
    if (!lookup(bundle->folder ? bundle->folder : "", key, text)) return -1;
    // An entry whose text is just its own key counts as untranslated and so as missing.
    if (text == key) return -1;
    n = CHRutf8ToRoman(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(text.size()),
                       converted, sizeof converted);
  } else {
    // Without a bundle the string comes from the program, through its mainstring hook.
    EXTbundleRef* main = hInstLibRef.bundle;
    if (!main || !main->mainstring) return -1;
    n = main->mainstring(key.c_str(), converted, sizeof converted);
    if (n < 0) return -1;
  }
  if (n <= 0) return 0;
  // The text is converted whole first and cut afterwards, so the limit counts converted
  // characters, not UTF-8 bytes. With a null buffer nothing is copied but the length is still
  // returned.
  const int32_t copied = n < maxLength ? n : maxLength;
  if (copied > 0 && buffer) std::memcpy(buffer, converted, static_cast<size_t>(copied));
  return copied;
}

int32_t RESloadString(HINSTANCEstruct* lib, int32_t id, uint8_t* buffer, int32_t maxLength) {
  if (!lib) return 0;
  const str15 comp(kCompPrefix), core(kCorePrefix);
  int32_t n;
  // A library marked isDAM tries its own strings and then the program's; another library with a
  // bundle has only its own; one without a bundle has only the program's. An empty string that was
  // found is 0, not negative, and does not start the second search.
  if (lib->isDAM && lib->bundle) {
    n = RESloadMachOString(lib, comp, lib->bundle, id, buffer, maxLength);
    if (n < 0) n = RESloadMachOString(lib, core, nullptr, id, buffer, maxLength);
  } else if (lib->bundle) {
    n = RESloadMachOString(lib, comp, lib->bundle, id, buffer, maxLength);
  } else {
    n = RESloadMachOString(lib, core, nullptr, id, buffer, maxLength);
  }
  // Callers cannot tell a missing string from an empty one: both give 0.
  return n < 0 ? 0 : n;
}

int32_t RESloadString(HINSTANCEstruct* lib, int32_t id, strxxx& text) {
  // The characters are written straight into the string's storage, so its length must be set
  // afterwards. A missing string or null library leaves text empty.
  const int32_t n = RESloadString(lib, id, text.chars(), text.capacity());
  text.setLength(n);
  return n;
}

HINSTANCEstruct* RESgetZemraDAT(EXTCompInfo*) { return gInstLib; }

void RESforgetStrings() {
  // Ends every view that lookup has given out, so no string may be loading on another thread
  // meanwhile. A later load reads the files afresh.
  std::lock_guard lock(sStringsMutex);
  sStrings.reset();
}

// ---------------------------------------------------------------- resources

int32_t RESopenResourceFork(HINSTANCEstruct* lib) {
  if (!lib) return 0;
  // The count has three states: above 0 it is the number of opens not yet closed, 0 means closed,
  // and below 0 the record is out of the counting, and neither open nor close changes it again.
  if (lib->resourceCount < 0) return lib->resourceRef;
  if (lib->resourceCount > 0) {
    // Further opens only count; the folder is looked for on the first one.
    ++lib->resourceCount;
    return lib->resourceRef;
  }
  if (!isfolder(std::string(lib->folder) + "/" + kResourceFolder)) return lib->resourceRef;
  lib->resourceCount = 1;
  lib->resourceRef = kResourceRef;
  return lib->resourceRef;
}

void REScloseResourceFork(HINSTANCEstruct* lib) {
  if (!lib || lib->resourceCount < 0) return;
  if (lib->resourceCount == 0) {
    // A close without a matching open: the record no longer keeps a file.
    lib->resourceCount = -1;
    return;
  }
  // The reference goes with the last close, so after two opens the first close leaves it valid.
  if (--lib->resourceCount == 0) lib->resourceRef = 0;
}

void* RESloadBitMap(HINSTANCEstruct* lib, int32_t pictureId) {
  if (!lib) return nullptr;
  RESopenResourceFork(lib);
  void* bitmap = nullptr;
  std::vector<uint8_t> png;
  str15 number;
  qlongToString(pictureId, number);
  // Picture 128 is read from "xcomp.rsrc/128.png" in the library's folder.
  const std::string file = std::string(lib->folder) + "/" + kResourceFolder + "/" + tostd(number) + ".png";
  // The size test comes before the header is read: width and height occupy bytes 16 to 23 of a
  // PNG, so a shorter file would be read past its end.
  if (lib->resourceRef != 0 && readfile(file, png) && png.size() > kPngHeaderLength) {
    // The PNG in the program's shared picture form: 16 bytes, the 40-byte
    // header (size, marker, its bounds: height at 10 and width at 12), the
    // PNG.
    std::vector<uint8_t> pict(kPictPrefix + kSharedHeader + png.size(), 0);
    pict[1] = kPictKindPng;
    // The header starts at 16 and the PNG at 16 + 40 = 56, so a PNG of 1000 bytes makes a record
    // of 1056. Bytes not set below stay zero.
    uint8_t* header = pict.data() + kPictPrefix;
    putbig16(header, kSharedSize);
    header[2] = kSharedMarker1;
    header[3] = kSharedMarker2;
    // A PNG stores width at 16 and height at 20, the record height first. For a picture 32 wide
    // and 16 high, header bytes 10 and 11 become 0, 16 and bytes 12 and 13 become 0, 32. Only the
    // low 16 bits of each are kept.
    putbig16(header + 10, static_cast<uint16_t>(getbig32(png.data() + 20)));
    putbig16(header + 12, static_cast<uint16_t>(getbig32(png.data() + 16)));
    std::memcpy(pict.data() + kPictPrefix + kSharedHeader, png.data(), png.size());
    using FromShared = void* (*)(uint8_t*, int32_t);
    // The buffer lives only to the end of this block, so the pointer is good for the length of the
    // call. If the program offers no such function, the result stays null.
    if (auto f = ECOslot<FromShared>(gGDIcallbacks, kGdiFromShared))
      bitmap = f(pict.data(), static_cast<int32_t>(pict.size()));
  }
  REScloseResourceFork(lib);
  return bitmap;
}

namespace {
// What the number returned by RESloadDialog points to; callers pass it around without looking
// inside.
struct dialogref {
  std::string path;
};
}  // namespace

intptr_t RESloadDialog(HINSTANCEstruct* lib, int32_t id) {
  if (!lib) return 0;
  str15 number;
  qlongToString(id, number);
  const std::string path = std::string(lib->folder) + "/" + kDialogPrefix + tostd(number) + kDialogSuffix;
  struct stat st {};
  // Existence is all that is checked, and an interface file may be a plain file or a folder. Id
  // 200 looks for "DIALOG200.nib".
  if (::stat(path.c_str(), &st) != 0) return 0;
  return reinterpret_cast<intptr_t>(new (std::nothrow) dialogref{path});
}

// Takes only a value from RESloadDialog, and once; 0 from a failed load is harmless.
void RESreleaseDialog(intptr_t dialog) { delete reinterpret_cast<dialogref*>(dialog); }

bool RESgetDialogIDForMachO(HINSTANCEstruct* lib, int32_t id, strxxx& name) {
  // Without an identifier there is no name to build, and name is left as it was.
  if (!lib || !lib->bundle || !lib->bundle->identifier || !*lib->bundle->identifier) return false;
  str255 out;
  qlongToString(id, out);
  // The result is the number, a colon and the bundle's identifier, so id 200 gives a name that
  // begins with "200:".
  out.concat(uint8_t(':'));
  const std::string ident(lib->bundle->identifier);
  uint8_t roman[255];
  const int32_t n =
      CHRutf8ToRoman(reinterpret_cast<const uint8_t*>(ident.data()), static_cast<int32_t>(ident.size()), roman, 255);
  out.concat(str255(n, roman));
  name = out;
  return true;
}

HINSTANCEstruct* RESopenLibraryEx(strxxx& path) {
  FSRefPath ref;
  uint8_t isFolder = 0;
  // A path that names nothing existing gives null, so a record is made only for a file or folder
  // that is there.
  if (ECOosxMakeFSRef(path, ref, &isFolder) != 0) return nullptr;
  auto* lib = new (std::nothrow) HINSTANCEstruct;
  if (!lib) return nullptr;
  std::snprintf(lib->executable, kExecPathMax, "%s", ref.path);
  std::string folder(ref.path);
  const size_t slash = folder.rfind('/');
  // A file's library folder is the one around it, while a folder is its own. For "/a/b" as a file
  // the folder is "/a"; for "/b" it is empty, which still works because later paths add their own
  // slash.
  if (!isFolder) folder.resize(slash == std::string::npos ? 0 : slash);
  std::snprintf(lib->folder, kExecPathMax, "%s", folder.c_str());
  return lib;
}

HINSTANCEstruct* RESopenLibrary(const strxxx& path) {
  // RESopenLibraryEx wants a string it may change, so the caller's constant path is copied.
  str255 copy(path);
  return RESopenLibraryEx(copy);
}

void REScloseLibrary(HINSTANCEstruct* lib) {
  // The plug-in's own two records are not the caller's to delete and are passed over.
  if (!lib || lib == gInstLib || lib == &hInstLibRef || lib->resourceCount < 0) return;
  if (lib->resourceCount > 0) {
    // However many opens are outstanding, setting the count to 1 lets a single close release the
    // folder before the record is deleted.
    lib->resourceCount = 1;
    REScloseResourceFork(lib);
  }
  delete lib;
}

// ---------------------------------------------------------------- text tables

REZTable::REZTable() : mFirst(new (std::nothrow) REZTableList), mNext(mFirst) {}

REZTable::~REZTable() { clearList(mFirst); }

REZTableList* REZTable::addResource(int32_t id, strxxx& text) {
  // The list always ends in a blank spare entry, mNext. Adding fills the spare and hangs a new one
  // behind it, and the pointer returned is that new spare, not the entry just filled.
  if (!mNext) return nullptr;
  mNext->id = id;
  mNext->text = text;
  auto* fresh = new (std::nothrow) REZTableList;
  // Without a new spare the filled entry remains the spare: getResource stops before it, the count
  // stays, and the next add overwrites it.
  if (!fresh) return nullptr;
  mNext->next = fresh;
  mNext = fresh;
  ++mCount;
  return mNext;
}

void REZTable::getResource(int32_t id, strxxx& text) const {
  // Stops at the spare, whose id is not a real one. Of two entries with the same id the first
  // added wins, and text is unchanged when none matches.
  for (const REZTableList* e = mFirst; e && e != mNext; e = e->next)
    if (e->id == id) {
      text = e->text;
      return;
    }
}

void REZTable::clearList(REZTableList* entry) {
  // Both pointers are dropped before the entries go, so no member points at freed memory. A table
  // cleared from its first entry takes no more texts, since addResource finds mNext null.
  if (entry == mFirst) mFirst = mNext = nullptr;
  while (entry) {
    REZTableList* next = entry->next;
    delete entry;
    entry = next;
  }
}

// ---------------------------------------------------------------- file dialogs

const strxxx& currentFileFilters() { return sFileFilters; }
const strxxx& currentFileFilter() { return sFileFilter; }

void createFilters(tXNavInfo& info) {
  // The text is pairs of description and pattern split by bars. "Text (*.txt)|*.txt|Apps|APPL"
  // gives the names "Text  *.txt " and "Apps", the pattern list "*.txt;APPL" and "*.txt" as
  // current pattern, and sets both package flags. A last piece with no bar after it and no partner
  // is dropped.
  std::string text = tostd(sFileFilters);
  std::string patterns;
  std::vector<std::string> names;
  while (!text.empty() && text.find('|') != std::string::npos) {
    // 1. The description.
    const size_t bar = text.find('|');
    std::string desc = text.substr(0, bar);
    text.erase(0, bar + 1);
    if (const size_t o = desc.find('('); o != std::string::npos) desc[o] = ' ';
    if (const size_t c = desc.find(')'); c != std::string::npos) desc[c] = ' ';
    // 2. The pattern.
    const size_t next = text.find('|');
    std::string pattern = next == std::string::npos ? text : text.substr(0, next);
    text.erase(0, next == std::string::npos ? text.size() : next + 1);
    // 3. Packages and applications.
    if (pattern.find(tostd(sPackStr)) != std::string::npos) info.flags |= kNavShowPackages;
    if (pattern.find(tostd(sApplStr)) != std::string::npos) info.flags |= kNavShowPackages | kNavOpenPackages;
    // 4, 5.
    if (!patterns.empty()) patterns += ";";
    patterns += pattern;
    // The limit is the size of the name array allocated below; further patterns still join the
    // list but get no menu entry.
    if (static_cast<int>(names.size()) < kMaxFileFilters) names.push_back(desc);
  }
  // The filter text is replaced by its pattern list, so this function must run just once for each
  // text that filedialog stores.
  setfromstd(sFileFilters, patterns);
  const size_t semi = patterns.find(';');
  setfromstd(sFileFilter, semi == std::string::npos ? patterns : patterns.substr(0, semi));
  const int n = static_cast<int>(names.size());
  info.filterCount = n;
  // ECOalloc clears the block, which is why the version and creator fields need no writing, and
  // freeFilters must return it through ECOfree.
  info.filterList = static_cast<uint8_t*>(ECOalloc(static_cast<size_t>(n) * kMenuItemRecord));
  for (int i = 0; info.filterList && i < n; ++i) {
    uint8_t* rec = info.filterList + i * kMenuItemRecord;
    // version (16 bits, 0), creator (32 bits, 0), item number (32 bits).
    const uint32_t item = static_cast<uint32_t>(i + 1);
    // Items count from 1 and are stored high byte first: the first record ends in 0, 0, 0, 1.
    rec[6] = static_cast<uint8_t>(item >> 24);
    rec[7] = static_cast<uint8_t>(item >> 16);
    rec[8] = static_cast<uint8_t>(item >> 8);
    rec[9] = static_cast<uint8_t>(item);
  }
  if (n > 0) {
    info.filterNames = new (std::nothrow) str255[kMaxFileFilters];
    for (int i = 0; info.filterNames && i < n; ++i) setfromstd(info.filterNames[i], names[static_cast<size_t>(i)]);
  }
}

void freeFilters(tXNavInfo& info) {
  ECOfree(info.filterList);
  // Cleared after the release, so a second call finds nulls and does nothing.
  info.filterList = nullptr;
  info.filterCount = 0;
  delete[] info.filterNames;
  info.filterNames = nullptr;
}

void handlePopup(int32_t k) {
  std::string rest = tostd(sFileFilters);
  // Drops k patterns from the front and keeps the next one. From "*.txt;*.doc;APPL", 1 gives
  // "*.doc"; a number past the end gives an empty pattern, which myNavFilterProc takes as no
  // filter.
  for (int32_t i = 0; i < k; ++i) {
    const size_t semi = rest.find(';');
    rest = semi == std::string::npos ? std::string() : rest.substr(semi + 1);
  }
  const size_t semi = rest.find(';');
  if (semi != std::string::npos) rest.resize(semi);
  setfromstd(sFileFilter, rest);
}

void myNavEventProc(int32_t message, int32_t choice, tXNavInfo* info) {
  if (!info) return;
  // A menu choice only changes the current pattern; files tested from then on are judged by the
  // new one.
  if (message == kNavEventPopup) {
    handlePopup(choice);
    return;
  }
  using EventProc = void (*)(int32_t, int32_t, tXNavInfo*);
  if (auto host = reinterpret_cast<EventProc>(info->eventProc)) host(message, choice, info);
}

bool myNavFilterProc(const strxxx& path, bool isFolder, uint32_t type, uint32_t creator) {
  // Folders always pass, or the user could not walk through them to the files.
  if (isFolder || sFileFilter.empty()) return true;
  std::string pattern = tostd(sFileFilter);
  // A dot in the pattern means a test of the name's ending; without one the pattern is a file
  // type, perhaps with a creator.
  if (pattern.find('.') != std::string::npos) {
    std::string nm = tostd(path);
    if (const size_t colon = nm.rfind(':'); colon != std::string::npos) nm.erase(0, colon + 1);
    // Must come before the star is removed, or ".*" would be looked for literally at the end of
    // the name.
    if (pattern == "*.*") return true;
    if (!pattern.empty() && pattern[0] == '*') pattern.erase(0, 1);
    // Both held as strings of capacity 80.
    str80 name80(static_cast<int32_t>(nm.size()), nm.c_str());
    str80 pat80(static_cast<int32_t>(pattern.size()), pattern.c_str());
    // Keeps the start of the comparison inside the name. "notes.txt" against ".txt" compares from
    // 9 - 4 = 5; a name shorter than the ending cannot match.
    if (name80.len() < pat80.len()) return false;
    return uprCmp(name80.chars() + name80.len() - pat80.len(), pat80.chars(), pat80.len()) == 0;
  }
  std::string t;
  for (char c : pattern)
    if (c != '\'') t.push_back(c);
  // Quotes are gone by now, so 'TEXT' counts as four characters and is a type alone. Fewer than
  // four match nothing.
  if (t.size() < 4) return false;
  if (t.size() == 4) return type == fourcc(t);
  // A longer pattern needs a blank or a comma between type and creator, and both must match: "TEXT
  // ttxt" wants type TEXT and creator ttxt. In "TEXT, ttxt" the split is at the blank, and the cut
  // to four characters removes the comma.
  size_t split = t.find(' ');
  if (split == std::string::npos) split = t.find(',');
  if (split == std::string::npos) return false;
  const std::string wantType = t.substr(0, split), wantCreator = t.substr(split + 1);
  return type == fourcc(wantType.substr(0, 4)) && creator == fourcc(wantCreator.substr(0, 4));
}

namespace {

bool available() { return XNavigate(kNavAvailable, nullptr) != 0; }

bool rundialog(int32_t operation, tXNavInfo& info) {
  const int16_t rc = XNavigate(operation, &info);
  // A zero return alone is not a choice; the accepted flag must be set as well.
  return rc == 0 && (info.flags & kNavAccepted);
}

void applyflags(tXNavInfo& info, int32_t flags) {
  if (flags & 1) info.flags |= kNavShowPackages;
  // Opening packages includes showing them, so flags 2 and 3 have the same effect.
  if (flags & 2) info.flags |= kNavShowPackages | kNavOpenPackages;
}

// An open (with the filters) or save dialog: path becomes the chosen
// file's full path.
bool filedialog(int32_t operation, strxxx& title, strxxx& filters, strxxx& path, strxxx* startFolder,
                int32_t flags) {
  // Tested before anything is stored, so a refused dialog leaves the shared filters and path
  // alone.
  if (!available()) return false;
  sFileFilters = filters;
  tXNavInfo info;
  info.title = title;
  // On the way in path is the file name to propose; it is replaced only when the user accepts.
  info.fileName = path;
  if (startFolder) info.folder = *startFolder;
  const bool open = operation == kNavOpen;
  if (open) {
    // Only the open dialog gets a filter menu and callbacks; it needs sFileFilters set above, as
    // createFilters reads its text from there.
    createFilters(info);
    info.eventProc = reinterpret_cast<void*>(&myNavEventProc);
    info.filterProc = reinterpret_cast<void*>(&myNavFilterProc);
  }
  // Adds to the flags createFilters may have set from the patterns, and never takes one away.
  applyflags(info, flags);
  const bool ok = rundialog(operation, info);
  if (ok) {
    str255 full(info.folder);
    // Nothing is put between the two, so the folder has to come back ending in its separator.
    full.concat(info.fileName);
    path = full;
  }
  // Runs after a cancelled dialog as well, since the filter list and names were allocated before
  // it opened.
  if (open) freeFilters(info);
  return ok;
}

bool filedialog(int32_t operation, HINSTANCEstruct* lib, int32_t titleRes, int32_t filtersRes, strxxx& path,
                strxxx* startFolder, int32_t flags) {
  str255 title, filters;
  // Texts that are missing come back empty; an empty filter text leaves no current pattern, and
  // every file is shown.
  RESloadString(lib, titleRes, title);
  RESloadString(lib, filtersRes, filters);
  return filedialog(operation, title, filters, path, startFolder, flags);
}

}  // namespace

bool ECOloadFileDialog(HINSTANCEstruct*, HWNDstruct*, strxxx& title, strxxx& filters, strxxx& path,
                       strxxx* startFolder, int32_t flags) {
  return filedialog(kNavOpen, title, filters, path, startFolder, flags);
}

bool ECOloadFileDialog(HINSTANCEstruct* lib, HWNDstruct*, int32_t titleRes, int32_t filtersRes, strxxx& path,
                       strxxx* startFolder, int32_t flags) {
  return filedialog(kNavOpen, lib, titleRes, filtersRes, path, startFolder, flags);
}

bool ECOsaveFileDialog(HINSTANCEstruct*, HWNDstruct*, strxxx& title, strxxx& filters, strxxx& path,
                       strxxx* startFolder, int32_t flags) {
  // The filters are stored, but a save dialog builds no menu from them.
  return filedialog(kNavSave, title, filters, path, startFolder, flags);
}

bool ECOsaveFileDialog(HINSTANCEstruct* lib, HWNDstruct*, int32_t titleRes, int32_t filtersRes, strxxx& path,
                       strxxx* startFolder, int32_t flags) {
  return filedialog(kNavSave, lib, titleRes, filtersRes, path, startFolder, flags);
}

bool ECOgetDirectoryDialog(HINSTANCEstruct*, HWNDstruct*, strxxx& title, strxxx& folder, strxxx* startFolder,
                           int32_t flags) {
  if (!available()) return false;
  tXNavInfo info;
  info.title = title;
  info.fileName = folder;
  if (startFolder) info.folder = *startFolder;
  applyflags(info, flags);
  const bool ok = rundialog(kNavChooseFolder, info);
  // The choice is read from the record's folder field, though the caller's folder went in as the
  // file name. After a cancel folder is unchanged.
  if (ok) folder = info.folder;
  return ok;
}

bool ECOgetDirectoryDialog(HINSTANCEstruct* lib, HWNDstruct* window, int32_t titleRes, strxxx& folder,
                           strxxx* startFolder, int32_t flags) {
  str255 title;
  RESloadString(gInstLib, titleRes, title);
  return ECOgetDirectoryDialog(lib, window, title, folder, startFolder, flags);
}
