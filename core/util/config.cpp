// The configuration store: its two-column table, reading it at start-up,
// writing it whole through a file beside the old one, and the typed getters
// and setters of items.

#include "core/util/config.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/text/number.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "platform/errors.h"
#include "platform/ostext.h"
#include "platform/qfile.h"
#include "platform/screen.h"

namespace {

// Resource texts of the store.
// (Texts 60 and 66 give the file's creator and type codes; files here carry
// no such codes, so they are not asked for.)
constexpr int32_t kResFileName = 54;

// Errors of the store.
constexpr int16_t kErrCfgCannotCreate = 1110;
constexpr int16_t kErrCfgMalformed = 1111;
constexpr int16_t kErrCfgNoBuffer = 1249;
// The text that names the copy a damaged file is kept as.
constexpr int32_t kResCfgKeptAs = 1112;
// The names a damaged file's copy may take: the file's own name with this
// ending, then with a number after it, never over an earlier copy.
constexpr const char* kDamagedEnding = ".damaged";
constexpr int kDamagedNames = 9;

// The two columns of the table.
constexpr short kColKey = 1;
constexpr short kColValue = 2;

// The table, with the first line of each key remembered for lines 1 to
// counted(): a lookup counts the lines added since, and a table replaced or
// emptied is counted again from its first line.
class cfgtable : public qlist {
 public:
  cfgtable& operator=(lsttype* list) {
    forget();
    qlist::operator=(list);
    return *this;
  }
  cfgtable& operator=(qniltype nil) {
    forget();
    qlist::operator=(nil);
    return *this;
  }
  short clear(listtype kind) {
    forget();
    return qlist::clear(kind);
  }
  // The line of the key, 0 when absent; keyat reads a line's key.
  template <class Keyat>
  int32_t lineof(int32_t key, Keyat keyat) {
    const int32_t count = linecnt();
    if (count < mCounted) forget();
    for (; mCounted < count; ++mCounted) mLines.emplace(keyat(mCounted + 1), mCounted + 1);
    const auto at = mLines.find(key);
    return at == mLines.end() ? 0 : at->second;
  }
  // A line inserted at line: lines after it move, so they are counted again.
  void inserted(int32_t line) {
    if (line <= mCounted) forget();
  }

 private:
  void forget() {
    mLines.clear();
    mCounted = 0;
  }
  std::unordered_map<int32_t, int32_t> mLines;
  int32_t mCounted = 0;
};

// The table (null until CFGinitialise) and the path of its file (empty: the
// store has no file, and saving answers 1201). Owned by the main thread; no
// lock guards them.
cfgtable sCFGlist;
std::string sCFGpathName;
// The stored form the file holds, as last read or written: a save that
// would write the same bytes writes nothing, so a program that changed no
// setting never needs to write its store (and never reports a folder it may
// not write to).
std::vector<uchar> sCFGstored;
// The problems reported since the store was last opened (a file that could
// not be read, made or written): the program's exit status tells of them.
int32_t sCFGfailures = 0;

int32_t keyof(CFGgroup group, int32_t item) {
  // A bitwise or, not an addition: an item number above 65535 overlaps the
  // group bits.
  return static_cast<int32_t>((static_cast<uint32_t>(group) << 16) | static_cast<uint32_t>(item));
}

// Reports a problem of the store on the message path: the file, the text
// of the code and the code; with a cause, the file layer's code as well.
void sCFGreport(int16_t code, const std::string& path, int16_t cause = 0) {
  auto text = [](int16_t n) {
    str255 s;
    rstr(n, s);
    return ostext::macRomanToUtf8(s.chars(), s.len());
  };
  std::string line = "zemra: ";
  if (!path.empty()) line += path + ": ";
  line += text(code) + " (" + std::to_string(code) + ")";
  // A cause that is the code itself would only say it twice.
  if (cause && cause != code) line += ": " + text(cause) + " (" + std::to_string(cause) + ")";
  std::fprintf(stderr, "%s\n", line.c_str());
  ++sCFGfailures;
}

// The line of an item, 0 when absent.
int32_t sCFGfindConfigItem(CFGgroup group, int32_t item) {
  if (!sCFGlist.isvalid()) return 0;
  lsttype* list = sCFGlist.getlist();
  return sCFGlist.lineof(keyof(group, item), [list](int32_t line) {
    // The key straight from the line's bytes where it is packed there.
    int32_t key = 0;
    if (!list->getclong(line, kColKey, key)) {
      fldval cell;
      sCFGlist.getcval(line, kColKey, kInteger, kLongint, cell);
      key = cell.getlong();
    }
    return key;
  });
}

// Makes the table a new empty two-column list; 0 or the list's error.
int16_t sCFGnewTable() {
  sCFGlist = qnil;
  short err = sCFGlist.clear(listVariable);
  if (err) return err;
  finfotype any;  // data type 20, subtype 0: each cell keeps its value's type
  for (short col : {kColKey, kColValue})
    if (sCFGlist.addcol(col, any, nullptr) != col) {
      sCFGlist = qnil;
      return kErrListBadArg;
    }
  return 0;
}

// A table read from the file must have the shape the store writes: a
// variable list (not a row, not smart) with the full line maximum and two
// columns of no fixed type. Anything else would make later writes fail.
bool sCFGwellFormed(lsttype* list) {
  if (list->isrow() || list->getltyp() != listVariable || list->linemax() != kLineMaxDefault) return false;
  if (list->colcnt() != 2) return false;
  for (short col : {kColKey, kColValue}) {
    finfotype type;
    list->getctyp(col, type);
    if (type.type != fftNone) return false;
  }
  return true;
}

// The table's stored form.
int16_t sCFGstoredForm(std::vector<uchar>& out) {
  const int32_t len = sCFGlist.getdisklen();
  try {
    out.assign(static_cast<size_t>(len > 0 ? len : 0), 0);
  } catch (const std::bad_alloc&) {
    return kErrCfgNoBuffer;
  }
  if (len > 0) sCFGlist.todisk(out.data());
  return 0;
}

// Writes a stored form into an open file.
int16_t sCFGsaveListToFile(qfile& file, const std::vector<uchar>& form) {
  return file.write(form.data(), 0, static_cast<int32_t>(form.size()));
}

// Writes bytes to a new file beside place, flushed and closed; its path in
// temp (which the caller renames or deletes).
int16_t sCFGwriteBeside(const std::string& place, const std::vector<uchar>& bytes, std::string& temp) {
  qfile file;
  if (int16_t err = file.createbeside(place, temp)) return err;
  int16_t err = sCFGsaveListToFile(file, bytes);
  if (!err) err = file.flush(0);
  const int16_t closed = file.close();
  return err ? err : closed;
}

// Writes the table's stored form to a file. The new contents go to a new file beside the
// old one, which is flushed and then renamed over it: at every moment the
// path names a whole file, the old one or the new one. With mustExist the
// existing file must open for writing first, so that a file the program may
// not write is never replaced. A path that is a link keeps it: the file the
// link names is the one replaced.
int16_t sCFGwriteStore(const std::string& path, bool mustExist, std::vector<uchar>&& form) {
  if (mustExist) {
    qfile old;
    if (int16_t err = old.openpath(path, 0)) return err;
    old.close();
  }
  std::string place;
  if (int16_t err = qfile::replacetarget(path, place)) return err;
  std::string temp;
  int16_t err = sCFGwriteBeside(place, form, temp);
  if (!err) err = qfile::renamepath(temp, place);
  if (err)
    qfile::deleetpath(temp);
  else
    sCFGstored = std::move(form);
  return err;
}


// Starts an empty table that is written to a new file at path (replacing a
// file that held no valid table when replace is set). On success the store
// has its file; otherwise the table serves this session only.
void sCFGstartEmpty(const std::string& path, bool replace) {
  if (int16_t err = sCFGnewTable()) {
    sCFGreport(err, path);
    return;
  }
  std::vector<uchar> form;
  int16_t err = sCFGstoredForm(form);
  if (!err) err = sCFGwriteStore(path, replace, std::move(form));
  if (err) {
    sCFGreport(kErrCfgCannotCreate, path, err);
    return;
  }
  sCFGpathName = path;
}

// The whole of an open file; 0 or the file layer's code (kErrCfgNoBuffer
// when memory is short).
int16_t sCFGreadAll(qfile& file, std::vector<uchar>& bytes) {
  const int32_t len = file.getlength();
  try {
    bytes.assign(static_cast<size_t>(len > 0 ? len : 0), 0);
  } catch (const std::bad_alloc&) {
    return kErrCfgNoBuffer;
  }
  return len > 0 ? file.read(bytes.data(), 0, len) : 0;
}

// The table held by a store's bytes: null, with lerr the list's code or
// kErrListBadArg for a list of another shape, when they hold none.
lsttype* sCFGparse(const std::vector<uchar>& bytes, short& lerr) {
  lerr = 0;
  lsttype* list = new (std::nothrow)
      lsttype(nullptr, bytes.data(), static_cast<int32_t>(bytes.size()), lerr, 0, nullptr);
  if (!list) {
    lerr = kErrNoMemory;
    return nullptr;
  }
  if (lerr == 0 && !sCFGwellFormed(list)) lerr = kErrListBadArg;
  if (lerr) {
    delete list;
    return nullptr;
  }
  return list;
}

// The user's settings folder: $XDG_CONFIG_HOME/zemra, else
// $HOME/.config/zemra (a relative XDG_CONFIG_HOME counts as none). False
// when neither names a folder.
bool sCFGuserFolder(std::string& folder) {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && xdg[0] == '/') {
    folder = std::string(xdg) + "/zemra";
    return true;
  }
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') {
    folder = std::string(home) + "/.config/zemra";
    return true;
  }
  return false;
}

// Makes the folder and those above it that are missing (the user's own:
// only the user may enter it). 0 or the file layer's code.
int16_t sCFGmakeFolder(const std::string& folder) {
  std::error_code ec;
  if (std::filesystem::is_directory(folder, ec)) return 0;
  const std::filesystem::path parent = std::filesystem::path(folder).parent_path();
  std::filesystem::create_directories(parent, ec);
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return kErrCfgCannotCreate;
  return std::filesystem::is_directory(folder, ec) ? 0 : kErrCfgCannotCreate;
}

// A user without a settings file of their own starts from the one beside
// the program, when it is there and holds a store: its table is written to
// the user's file, and the program's own file is never written. False when
// there is none to read (the store then starts empty); one that holds no
// store is reported and left as it is.
bool sCFGadoptDefault(const std::string& beside, const std::string& path) {
  qfile file;
  if (file.openpath(beside, 1) != 0) return false;
  std::vector<uchar> bytes;
  const int16_t err = sCFGreadAll(file, bytes);
  file.close();
  if (err) {
    sCFGreport(err, beside);
    return false;
  }
  short lerr = 0;
  lsttype* list = sCFGparse(bytes, lerr);
  if (!list) {
    sCFGreport(lerr == kErrListBadArg ? kErrCfgMalformed : lerr, beside);
    return false;
  }
  sCFGlist = list;
  std::vector<uchar> form;
  int16_t werr = sCFGstoredForm(form);
  if (!werr) werr = sCFGwriteStore(path, false, std::move(form));
  if (werr) {
    // The defaults serve this session; the user's file could not be made.
    sCFGreport(kErrCfgCannotCreate, path, werr);
    return true;
  }
  sCFGpathName = path;
  return true;
}

}  // namespace

int16_t keepdamagedcopy(const std::string& path, const std::vector<uchar>& bytes, std::string& copy) {
  std::string place;
  if (int16_t err = qfile::replacetarget(path, place)) return err;
  std::string temp;
  int16_t err = sCFGwriteBeside(place, bytes, temp);
  for (int n = 1; !err; ++n) {
    copy = place + kDamagedEnding + (n == 1 ? std::string() : std::to_string(n));
    err = qfile::renamenew(temp, copy);
    if (err != kErrDuplicateName || n == kDamagedNames) break;
    err = 0;
  }
  if (err) qfile::deleetpath(temp);
  return err;
}

int16_t CFGinitialise() {
  sCFGlist = qnil;
  sCFGpathName.clear();
  sCFGstored.clear();
  sCFGfailures = 0;

  str255 name;
  rstr(kResFileName, name);
  // The settings are the user's own, in the user's settings folder; the
  // file beside the program, when there is one, is only their first
  // default. Without a home the file beside the program is the store.
  std::string beside;
  const bool nearby = qfile::insertZemraFolder(name.view(), beside);
  std::string path, folder;
  if (sCFGuserFolder(folder)) {
    path = folder + "/" + std::string(name.view());
    if (int16_t err = sCFGmakeFolder(folder)) {
      sCFGreport(kErrCfgCannotCreate, path, err);
      if (int16_t e = sCFGnewTable()) sCFGreport(e, path);
      return 0;
    }
  } else if (nearby) {
    path = beside;
  } else {
    // The name cannot lead to a file in the program's folder.
    sCFGreport(kErrCfgCannotCreate, beside, kErrFileNotFound);
    if (int16_t err = sCFGnewTable()) sCFGreport(err, beside);
    return 0;
  }

  qfile file;
  int16_t err = file.openpath(path, 1);
  if (err == kErrFileNotFound) {
    if (nearby && beside != path && sCFGadoptDefault(beside, path)) return 0;
    sCFGstartEmpty(path, false);
    return 0;
  }
  if (err) {
    // The file is there but cannot be read: keep it as it is, and work
    // without a file this session.
    sCFGreport(err, path);
    if (int16_t e = sCFGnewTable()) sCFGreport(e, path);
    return 0;
  }

  if (file.getlength() <= 0) {
    file.close();
    sCFGstartEmpty(path, true);
    return 0;
  }
  std::vector<uchar> bytes;
  err = sCFGreadAll(file, bytes);
  file.close();
  if (err) {
    sCFGreport(err, path);
    if (int16_t e = sCFGnewTable()) sCFGreport(e, path);
    return 0;
  }

  short lerr = 0;
  lsttype* list = sCFGparse(bytes, lerr);
  if (lerr == kErrNoMemory) {
    sCFGreport(kErrNoMemory, path);
    if (int16_t e = sCFGnewTable()) sCFGreport(e, path);
    return 0;
  }
  if (lerr) {
    // Forged, truncated or foreign contents: their settings cannot be read,
    // so the store starts again with the defaults. The bytes may still be
    // the user's settings (a repair may read them): the store's new file
    // replaces the old one only once a copy of it is kept; without a copy
    // the file stays as it is and the store has none this session.
    sCFGreport(lerr == kErrListBadArg ? kErrCfgMalformed : lerr, path);
    std::vector<uchar> damaged = std::move(bytes);
    std::string copy;
    if (int16_t e = keepdamagedcopy(path, damaged, copy)) {
      sCFGreport(kErrCfgCannotCreate, copy.empty() ? path : copy, e);
      if (int16_t e2 = sCFGnewTable()) sCFGreport(e2, path);
      return 0;
    }
    str255 text;
    rstr(kResCfgKeptAs, text);
    std::string kept = ostext::macRomanToUtf8(text.chars(), text.len());
    if (const size_t at = kept.find('$'); at != std::string::npos) kept.replace(at, 1, copy);
    std::fprintf(stderr, "zemra: %s: %s\n", path.c_str(), kept.c_str());
    sCFGstartEmpty(path, true);
    return 0;
  }
  sCFGlist = list;
  sCFGpathName = path;
  sCFGstored = std::move(bytes);
  return 0;
}

int16_t CFGsave() {
  if (sCFGpathName.empty() || !sCFGlist.isvalid()) return kErrFileNotFound;
  std::vector<uchar> form;
  int16_t err = sCFGstoredForm(form);
  if (!err && form == sCFGstored) return 0;
  if (!err) err = sCFGwriteStore(sCFGpathName, true, std::move(form));
  if (err) ++sCFGfailures;
  return err;
}

int32_t CFGfailures() { return sCFGfailures; }

void CFGterminate() {
  const int16_t err = CFGsave();
  // Without a file the loss was reported when the store opened.
  if (err && err != kErrFileNotFound) sCFGreport(err, sCFGpathName);
  sCFGlist = qnil;
  sCFGpathName.clear();
  sCFGstored.clear();
}

const std::string& CFGpathName() { return sCFGpathName; }

bool CFGgetConfigItem(CFGgroup group, int32_t item, fldval*& value) {
  value = nullptr;
  const int32_t line = sCFGfindConfigItem(group, item);
  if (line) sCFGlist.getcvalp(line, kColValue, value, 0);
  return value != nullptr;
}

void CFGsetConfigItem(CFGgroup group, int32_t item, fldval& value) {
  // Before the store is open there is no table to keep the value in.
  if (!sCFGlist.isvalid()) return;
  int32_t line = sCFGfindConfigItem(group, item);
  if (!line) {
    line = sCFGlist.insline(0, nullptr, 0);
    if (line < 0) gerror(-line);
    sCFGlist.inserted(line);
    fldval key;
    key.setlong(keyof(group, item));
    sCFGlist.putcval(line, kColKey, key);
  }
  // The cell fetched for writing takes over an owned copy of the value as it
  // stands, so that it keeps the value's own type and subtype.
  fldval* cell = nullptr;
  sCFGlist.getcvalp(line, kColValue, cell, 1);
  if (!cell) return;
  fldval copy;
  copy = value;
  copy.makemine1();
  cell->makefrom(copy);
}

void CFGgetConfigLong(CFGgroup group, int32_t item, int32_t& out, int32_t dflt) {
  fldval* value = nullptr;
  out = CFGgetConfigItem(group, item, value) ? value->getlong() : dflt;
}

void CFGsetConfigLong(CFGgroup group, int32_t item, int32_t value) {
  fldval v;
  v.setlong(value);
  CFGsetConfigItem(group, item, v);
}

void CFGgetConfigString(CFGgroup group, int32_t item, strxxx& out, const strxxx& dflt) {
  fldval* value = nullptr;
  if (CFGgetConfigItem(group, item, value))
    value->getchar(out, 0);
  else
    out = dflt;
}

void CFGsetConfigString(CFGgroup group, int32_t item, const strxxx& value) {
  fldval v;
  v.setchar(value, kSimplechar);
  CFGsetConfigItem(group, item, v);
}

void CFGsetConfigRect(CFGgroup group, const qrect& rect) {
  auto pack = [](int32_t high, int32_t low) {
    return static_cast<int32_t>((static_cast<uint32_t>(high) << 16) | (static_cast<uint32_t>(low) & 0xFFFFu));
  };
  CFGsetConfigLong(group, cfgRectItem1, pack(rect.left, rect.right));
  CFGsetConfigLong(group, cfgRectItem2, pack(rect.top, rect.bottom));
}

void CFGgetConfigRect(CFGgroup group, qrect& rect) {
  int32_t horizontal = 0, vertical = 0;
  CFGgetConfigLong(group, cfgRectItem1, horizontal, 0);
  CFGgetConfigLong(group, cfgRectItem2, vertical, 0);
  qrect r;
  r.left = horizontal >> 16;
  r.right = static_cast<int16_t>(horizontal & 0xFFFF);
  r.top = vertical >> 16;
  r.bottom = static_cast<int16_t>(vertical & 0xFFFF);
  // Never stored: the caller's rectangle stays as it is.
  if (r.left == 0 && r.top == 0 && r.right <= 0 && r.bottom <= 0) return;

  const int32_t width = r.right - r.left + 1;
  const int32_t height = r.bottom - r.top + 1;
  qrect usable, main;
  GDIgetScreenRect(kScreenAll | 0x0F, &usable);
  GDIgetScreenRect(kScreenWithMenuBar | 0x0F, &main);
  if (r.right < main.left || r.left > main.right || r.top > main.bottom || r.bottom < main.top) {
    // Wholly off the main screen: the menu bar and the reserved strips may
    // be covered too.
    usable.top -= GetThemeMenuBarHeight() + GDIgetScreenRestriction(1);
    usable.bottom += GDIgetScreenRestriction(2);
    usable.left -= GDIgetScreenRestriction(3);
    usable.right += GDIgetScreenRestriction(4);
  }
  qrect common;
  if (!GDIintersectRect(&common, &r, &usable)) {
    r.left = usable.left;
    r.top = usable.top;
    r.right = r.left + width - 1;
    r.bottom = r.top + height - 1;
  } else {
    // Shift without resizing; when the rectangle is larger than the area,
    // the later shifts win, so its top left corner stays visible.
    auto shift = [](int32_t& a, int32_t& b, int32_t by) {
      a += by;
      b += by;
    };
    if (r.right > usable.right) shift(r.left, r.right, usable.right - r.right);
    if (r.bottom > usable.bottom) shift(r.top, r.bottom, usable.bottom - r.bottom);
    if (r.left < usable.left) shift(r.left, r.right, usable.left - r.left);
    if (r.top < usable.top) shift(r.top, r.bottom, usable.top - r.top);
  }
  rect = r;
}

bool CFGgetConfigArray(CFGgroup group, int32_t item, short* values, short count) {
  str255 text;
  CFGgetConfigString(group, item, text, str255());
  if (text.empty()) return false;
  for (short i = 0; i < count; ++i) {
    const short comma = text.pos(static_cast<uchar>(','), text.cset());
    str15 entry;
    entry.copy(text, 1, comma ? comma - 1 : text.len());
    int32_t n = 0;
    vali(entry, n);  // a text that is no number reads as 0
    values[i] = static_cast<short>(n);
    if (comma)
      text.deleet(1, comma);
    else
      text.clear();
  }
  return true;
}

void CFGsetConfigArray(CFGgroup group, int32_t item, const short* values, short count) {
  str255 text(kCsetNeutral);
  for (short i = 0; i < count; ++i) {
    if (i) text.concat(static_cast<uchar>(','), kCsetNeutral);
    str15 number;
    stri(values[i], number);
    text.concat(number);
  }
  CFGsetConfigString(group, item, text);
}

bool CFGreadPortText(const std::string& text, std::string& address, int& port) {
  address = "127.0.0.1";
  port = 0;
  std::string digits = text;
  const size_t colon = text.rfind(':');
  if (colon != std::string::npos) {
    address = text.substr(0, colon);
    digits = text.substr(colon + 1);
    if (address.empty()) return false;
  }
  if (digits.empty() || digits.size() > 5) return false;
  int n = 0;
  for (char ch : digits) {
    if (ch < '0' || ch > '9') return false;
    n = n * 10 + (ch - '0');
  }
  if (n < 1 || n > 65535) return false;
  port = n;
  return true;
}
