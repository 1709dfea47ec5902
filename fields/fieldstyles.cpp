// A library's field style table: its lists and counters, the stored form
// in #STYLES (the 24-byte system table header, then the counters and both
// lists with big-endian lengths), the older form in the library's
// miscellaneous values, and the table each open library keeps.

#include "fields/fieldstyles.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/iface/appfile.h"
#include "core/value/fldval.h"
#include "library/stylesvc.h"
#include "library/systable.h"

namespace {

constexpr const char* kStylesName = "#STYLES";
constexpr uchar kStylesKind = 4;
// The miscellaneous values of a library older than #STYLES.
constexpr short kOldStyles = 24, kOldNextStyle = 25, kOldPlatforms = 26, kOldNextPlatform = 27;

uint32_t getbig(const uchar* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}
void putbig(uchar* p, uint32_t v) {
  p[0] = static_cast<uchar>(v >> 24);
  p[1] = static_cast<uchar>(v >> 16);
  p[2] = static_cast<uchar>(v >> 8);
  p[3] = static_cast<uchar>(v);
}
// A header number of the block, turned when the block is in the other order.
uint32_t headernum(const std::vector<uchar>& b, int at, int width, bool turned) {
  uint32_t v = 0;
  for (int i = 0; i < width; i++) {
    const int byte = turned ? width - 1 - i : i;
    v |= static_cast<uint32_t>(b[static_cast<size_t>(at + i)]) << (8 * byte);
  }
  return v;
}

bool addcolumns(qlist& list, std::initializer_list<finfotype> types) {
  short col = list.colcnt();
  for (finfotype t : types) {
    ++col;
    if (list.addcol(col, t, nullptr) != col) return false;
  }
  return true;
}

finfotype coltype(ffttype type, int16_t subtype = 0, int32_t length = 0) {
  finfotype t;
  t.type = type;
  t.subtype = subtype;
  t.length = length;
  return t;
}

// A list from a stored form; null when the bytes do not read as one.
lsttype* fromstored(const uchar* bytes, int32_t n) {
  short err = 0;
  auto* list = new lsttype(nullptr, bytes, n, err, 0, nullptr);
  if (err == 0) return list;
  delete list;
  return nullptr;
}

int32_t storedlen(qlist& list) { return list.isvalid() ? list.getdisklen() : 0; }

// The tables of the open libraries.
struct registry {
  std::mutex lock;
  std::map<const tqappfile*, std::unique_ptr<STYfieldstyles>> tables;
};
registry& tables() {
  static registry* r = new registry;  // never freed: libraries may go in static destructors
  return *r;
}

// The table a library has; asking makes none.
STYfieldstyles* kept(const tqappfile* lib) {
  std::lock_guard<std::mutex> hold(tables().lock);
  auto it = tables().tables.find(lib);
  return it == tables().tables.end() ? nullptr : it->second.get();
}

class fieldstyletables : public styletableservice {
 public:
  bool load(tqappfile* lib, bool writedefaults) override { return gSTYloadStyleTable(lib, writedefaults) != 0; }
  int16_t save(tqappfile* lib) override { return gSTYsaveStyleTable(lib); }
  lsttype* styles(tqappfile* lib) override {
    STYfieldstyles* t = kept(lib);
    return t ? t->styles() : nullptr;
  }
  lsttype* platforms(tqappfile* lib) override {
    STYfieldstyles* t = kept(lib);
    return t ? t->platforms() : nullptr;
  }
  void drop(tqappfile* lib) override {
    std::unique_ptr<STYfieldstyles> gone;
    std::lock_guard<std::mutex> hold(tables().lock);
    auto it = tables().tables.find(lib);
    if (it == tables().tables.end()) return;
    gone = std::move(it->second);
    tables().tables.erase(it);
  }
};

const bool gInstalled = [] {
  static fieldstyletables service;
  setstyletableservice(&service);
  return true;
}();

}  // namespace

STYfieldstyles::~STYfieldstyles() { droplists(); }

void STYfieldstyles::droplists() {
  mStyles = qnil;
  mPlatforms = qnil;
}

void STYfieldstyles::newlists(bool styles, bool platforms) {
  if (styles && mStyles.clear(listVariable) == 0)
    addcolumns(mStyles, {coltype(kInteger), coltype(kCharacter), coltype(kCharacter), coltype(kInteger),
                         coltype(kList)});
  if (platforms && mPlatforms.clear(listVariable) == 0)
    addcolumns(mPlatforms, {coltype(kInteger), coltype(kCharacter)});
  checkColumns();
}

void STYfieldstyles::initlstcols() {
  droplists();
  mNextStyle = 1;
  newlists(true, true);
  mNextPlatform = kFirstAddedPlatform;
}

void STYfieldstyles::checkColumns() {
  if (!mStyles.isvalid() || mStyles.colcnt() != kFirstColumns) return;
  addcolumns(mStyles, {coltype(kInteger), coltype(kCharacter, 0, finfotype::kMaxVarLength),
                       coltype(kCharacter, 0, finfotype::kMaxVarLength), coltype(kBinary, 255, 0x7FFFFFF0),
                       coltype(kInteger)});
}

bool STYfieldstyles::readstored() {
  std::vector<uchar> b;
  if (getsystable(mLib, str255(kStylesName, kCsetNative), b) != 0 || b.size() < fmtptr::kHeader) return false;
  const bool turned = (b[fmtptr::kKind] & fmtptr::kOtherOrder) != 0;
  const uint32_t start = headernum(b, fmtptr::kHeaderLen, 2, turned);
  const uint32_t payload = headernum(b, fmtptr::kRecordsLen, 4, turned);
  if (payload < kPayloadHead || start > b.size() || payload > b.size() - start) return false;
  const uchar* p = b.data() + start;
  const uint32_t l1 = getbig(p + 8);
  if (l1 > payload - kPayloadHead) return false;
  const uint32_t l2 = getbig(p + 12 + l1);
  if (l2 > payload - kPayloadHead - l1) return false;
  lsttype* styles = fromstored(p + 12, static_cast<int32_t>(l1));
  if (!styles) return false;
  lsttype* platforms = fromstored(p + 16 + l1, static_cast<int32_t>(l2));
  if (!platforms) {
    delete styles;
    return false;
  }
  droplists();
  mStyles = styles;
  mPlatforms = platforms;
  const int32_t next = static_cast<int32_t>(getbig(p));
  const int32_t nextplatform = static_cast<int32_t>(getbig(p + 4));
  mNextStyle = next == 0 ? 1 : next;
  mNextPlatform = nextplatform == 0 ? kFirstAddedPlatform : nextplatform;
  return true;
}

bool STYfieldstyles::readold() {
  droplists();
  // A value that holds no list gives a new empty one.
  auto listof = [&](short item, qlist& into) {
    fldval v;
    mLib->getmisc(item, v);
    lsttype* copy = v.gettype() == kList ? v.getlist(1, 1, 0) : nullptr;
    if (copy) into = copy;
    return copy != nullptr;
  };
  const bool platforms = listof(kOldPlatforms, mPlatforms);
  const bool styles = listof(kOldStyles, mStyles);
  newlists(!styles, !platforms);
  fldval v;
  mLib->getmisc(kOldNextStyle, v);
  mNextStyle = v.getlong();
  v = qnil;
  mLib->getmisc(kOldNextPlatform, v);
  mNextPlatform = v.getlong();
  if (mNextPlatform != 0) return true;
  initlstcols();  // the library never had a table
  return false;
}

bool STYfieldstyles::load(bool writedefaults) {
  if (!tqappfile::isvalid(mLib)) return false;
  if (readstored()) return true;
  const bool old = readold();
  if (!writedefaults) return false;
  if (save() != 0) return false;
  if (old) {
    // The older form is emptied once the table is in #STYLES.
    fldval zero;
    zero.setlong(0);
    mLib->setmisc(kOldPlatforms, zero, 1);
    mLib->setmisc(kOldStyles, zero, 1);
  }
  return true;
}

int16_t STYfieldstyles::save() {
  if (!tqappfile::isvalid(mLib)) return 1;
  const int32_t l1 = storedlen(mStyles);
  const int32_t l2 = storedlen(mPlatforms);
  if (l1 < 0 || l2 < 0) return kErrSysTableNoMemory;
  const int64_t payload = int64_t{kPayloadHead} + l1 + l2;
  // Header, payload, then the one byte each of the method area and the
  // record data area.
  std::vector<uchar> b;
  try {
    b.assign(static_cast<size_t>(fmtptr::kHeader + payload + 2), 0);
  } catch (const std::bad_alloc&) {
    return kErrSysTableNoMemory;
  }
  b[fmtptr::kKind] = kStylesKind;
  const uint16_t headerlen = fmtptr::kHeader;
  const uint32_t records = static_cast<uint32_t>(payload), one = 1;
  std::memcpy(b.data() + fmtptr::kHeaderLen, &headerlen, 2);
  std::memcpy(b.data() + fmtptr::kRecordsLen, &records, 4);
  std::memcpy(b.data() + fmtptr::kDataLen, &one, 4);
  std::memcpy(b.data() + fmtptr::kMethodsLen, &one, 4);
  uchar* p = b.data() + fmtptr::kHeader;
  putbig(p, static_cast<uint32_t>(mNextStyle));
  putbig(p + 4, static_cast<uint32_t>(mNextPlatform));
  putbig(p + 8, static_cast<uint32_t>(l1));
  if (l1 > 0) mStyles.todisk(p + 12);
  putbig(p + 12 + l1, static_cast<uint32_t>(l2));
  if (l2 > 0) mPlatforms.todisk(p + 16 + l1);
  return putsystable(mLib, str255(kStylesName, kCsetNative), b.data(), static_cast<int32_t>(b.size()));
}

int32_t STYfieldstyles::findstyleln(int32_t number) {
  if (!mStyles.isvalid()) return 0;
  for (int32_t line = 1; line <= mStyles.linecnt(); line++) {
    fldval v;
    mStyles.getcval(line, kColNumber, kInteger, 0, v);
    if (v.getlong() == number) return line;
  }
  return 0;
}

uchar STYfieldstyles::addstyle(const strxxx& name, int32_t& line, uchar save) {
  if (!mStyles.isvalid() && mStyles.clear(listVariable) != 0) return 0;
  if (mNextStyle == 0) mNextStyle = 1;
  while (findstyleln(mNextStyle) != 0) mNextStyle++;
  line = mStyles.insline(mStyles.linecnt() + 1, nullptr, 0);
  if (line <= 0) {
    line = 0;
    return 0;
  }
  fldval v;
  v.setchar(name, 0);
  mStyles.putcval(line, kColName, v);
  v.setlong(mNextStyle);
  mStyles.putcval(line, kColNumber, v);
  mNextStyle++;
  if (save) this->save();
  return 1;
}

STYfieldstyles* gSTYgetStyleTable(tqappfile* lib) {
  if (!tqappfile::isvalid(lib)) return nullptr;
  std::lock_guard<std::mutex> hold(tables().lock);
  std::unique_ptr<STYfieldstyles>& t = tables().tables[lib];
  if (!t) t = std::make_unique<STYfieldstyles>(lib);
  return t.get();
}

uchar gSTYloadStyleTable(tqappfile* lib, bool writedefaults) {
  STYfieldstyles* t = gSTYgetStyleTable(lib);
  return t && t->load(writedefaults) ? 1 : 0;
}

int16_t gSTYsaveStyleTable(tqappfile* lib) {
  STYfieldstyles* t = gSTYgetStyleTable(lib);
  return t ? t->save() : 1;
}
