// The element table of a component library: the lines made from the
// declaration lists its library sends, the layouts of their data, the
// accessors every reader of the declarations uses, parameter signatures,
// and the component records and lines.

#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/text/strxxx.h"
#include "core/util/interror.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "data/vartables.h"
#include "platform/ostext.h"
#include "plugins/compcells.h"
#include "plugins/compicons.h"
#include "plugins/compindex.h"
#include "plugins/compmanager.h"

namespace {

constexpr int32_t kResEventPrefix = 29200;
constexpr int32_t kResParamPrefix = 29201;
constexpr int32_t kResDuplicateId = 24977;
constexpr int32_t kErrMissingLine = 1070;
constexpr int32_t kComponentLineType = 4;
constexpr int32_t kMissingType = 20;
// Both flags lie above the low byte, so they survive the packing that keeps the type in bits 0 to
// 7 and the flags in the rest of the same word.
constexpr int32_t kParamOptional = 0x4000;
constexpr int32_t kParamByReference = 0x200000;
// Three 32-bit words: the extended word at offset 0, then the first and last constant at 4 and 8.
constexpr int kPropertyData = 12;
constexpr int kParamRecord = 7;   // type (4), number (2), name length (1)
constexpr int kBlockStep = 256;
constexpr size_t kMaxElementName = 80;
// Columns of the declaration lists.
constexpr short kDeclId = 1;
// The same column number means different things by kind: column 6 is the first constant of a
// property but the parameter list of a method, event or function, and column 4 holds flags or an
// object's group. Pick the constant by the kind of the declaration, not by its number.
constexpr short kDeclText = 2;
constexpr short kDeclType = 3;
constexpr short kDeclFlags = 4;
constexpr short kDeclExtended = 5;
constexpr short kDeclFirstConst = 6;
constexpr short kDeclLastConst = 7;
constexpr short kDeclParams = 6;
constexpr short kDeclGroup = 4;
constexpr short kDeclObjectFlags = 3;
constexpr short kParamName = 1;
constexpr short kParamType = 2;
constexpr short kParamFlags = 3;

// A list given by the caller wins over the library's own table. The result can be null, which
// lineexists also catches.
lsttype* tableof(EXTCompItem* item, lsttype* list) { return list ? list : item->elements(); }

std::string celltext(lsttype* list, int32_t line, short col) {
  qlist q(list);
  fldval v;
  q.getcval(line, col, kCharacter, 0, v);
  str255 s;
  v.getchar(s, 0);
  s.convcset(kCsetPlatform);
  return std::string(s.view());
}

void putint(lsttype* list, int32_t line, short col, int32_t n) {
  qlist q(list);
  fldval v;
  v.setlong(n);
  q.putcval(line, col, v);
}

void puttext(lsttype* list, int32_t line, short col, const std::string& s) {
  qlist q(list);
  fldval v;
  v.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(s.data()), static_cast<int32_t>(s.size()), 0);
  q.putcval(line, col, v);
}

void putbytes(lsttype* list, int32_t line, short col, const std::string& b) {
  qlist q(list);
  fldval v;
  v.setbinary(kBinary, reinterpret_cast<const uchar*>(b.data()), static_cast<int32_t>(b.size()), 0);
  q.putcval(line, col, v);
}

int32_t appendline(lsttype* list) {
  qlist q(list);
  return q.insline(0, nullptr, 0);
}

bool lineexists(lsttype* list, int32_t line) { return list && line >= 1 && line <= qlist(list).linecnt(); }

// Only the part before the first colon changes case; the rest keeps its spelling, so "$WIDTH:The
// Width" becomes "$width:The Width". Without a colon the whole text is converted.
std::string lowerbeforecolon(std::string s) {
  const size_t colon = s.find(':');
  const size_t end = colon == std::string::npos ? s.size() : colon;
  str255 part(static_cast<short>(end), s.data(), kCsetPlatform);
  part.convcase(0);
  s.replace(0, end, std::string(part.view()));
  return s;
}

std::string upperfirst(std::string s) {
  if (!s.empty()) s[0] = static_cast<char>(ostext::upperMacRoman(static_cast<unsigned char>(s[0])));
  return s;
}

void put32(std::string& b, int32_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  b.append(reinterpret_cast<const char*>(&u), 4);
}
// Gives 0 when fewer than four bytes are left, so readers of short or empty data get 0 and not a
// read past the end.
int32_t get32(const std::string& b, size_t at) {
  uint32_t u = 0;
  if (at + 4 <= b.size()) std::memcpy(&u, b.data() + at, 4);
  return static_cast<int32_t>(u);
}

// The value of a declaration cell, as a whole number.
int32_t declint(qlist& decl, int32_t row, short col) {
  // A declaration list may have fewer columns than are asked for; a missing column reads as 0, and
  // as empty text in decltext.
  if (col > decl.colcnt()) return 0;
  // A whole number as it lies in the line, else by conversion.
  int32_t n = 0;
  if (lsttype* list = decl.getlist(); list && list->getclong(row, col, n)) return n;
  fldval v;
  decl.getcval(row, col, kInteger, 0, v);
  return v.getlong(nullptr);
}
std::string decltext(qlist& decl, int32_t row, short col) {
  if (col > decl.colcnt()) return {};
  fldval v;
  decl.getcval(row, col, 127, 255, v);
  uchar* p = nullptr;
  int32_t n = 0;
  // Declared here and not inside a smaller scope because p is read in the return statement, and
  // the lock has to live until the bytes are copied.
  hptrlock lock;
  v.getchar(kCsetPlatform, p, n, lock, 0);
  return p && n > 0 ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}

// The block of parameters of a method, event or function declaration.
std::string paramblock(qlist& params) {
  // Layout: byte 0 is the number of optional parameters, byte 1 the number of parameters, then one
  // record for each. One parameter with a stored name of 6 bytes takes 2 + 7 + 6 = 15 bytes.
  std::string block;
  const int32_t rows = params.linecnt();
  // No parameters gives an empty block, which the caller does not store; getMinMaxParams then
  // reports 0 and 0.
  if (rows <= 0) return block;
  block.reserve(kBlockStep);
  // A placeholder: the optional count is known only after the loop, which overwrites this byte.
  block.push_back(0);
  block.push_back(static_cast<char>(rows > 255 ? 255 : rows));
  int optional = 0;
  const std::string prefix = extcells::restext(kResParamPrefix);
  for (int32_t r = 1; r <= rows && r <= 255; ++r) {
    const int32_t type = declint(params, r, kParamType);
    const int32_t flags = declint(params, r, kParamFlags);
    // The low byte comes from the type and everything above it from the flags: type 0x15 with
    // flags 0x4003 gives 0x4015. Flag bits inside the low byte are dropped, so they can't change
    // the type.
    const int32_t word = (type & 0xff) | (flags & ~0xff);
    if (word & kParamOptional) ++optional;
    std::string name = prefix + upperfirst(decltext(params, r, kParamName));
    // The length is stored in one byte, so a longer name would make the walk in params lose its
    // place.
    if (name.size() > 255) name.resize(255);
    put32(block, word);
    // The parameter's number is 0 for now; setParamXN fills these two bytes once the program has
    // numbered the event parameters.
    block.push_back(0);
    block.push_back(0);
    block.push_back(static_cast<char>(name.size()));
    block += name;
  }
  block[0] = static_cast<char>(optional > 255 ? 255 : optional);
  return block;
}

// Walks the parameter records of a block: each gives its offset, word,
// number and name.
struct paramrec {
  // The offset of the record's first byte in the block, which lets setParamXN patch the record in
  // place.
  size_t at;
  int32_t word;
  int16_t number;
  std::string name;
};
std::vector<paramrec> params(const std::string& block) {
  std::vector<paramrec> out;
  // The two count bytes come before the first record.
  size_t at = 2;
  while (at + kParamRecord <= block.size()) {
    paramrec r;
    r.at = at;
    r.word = get32(block, at);
    // Low byte first, as setParamXN writes it: the bytes 0x2C and 0x01 give 300. The unsigned
    // casts keep a byte above 127 from spreading its sign into the high byte.
    r.number = static_cast<int16_t>(static_cast<uint8_t>(block[at + 4]) | (static_cast<uint8_t>(block[at + 5]) << 8));
    const size_t len = static_cast<uint8_t>(block[at + 6]);
    // A record whose name runs past the end of the block ends the walk, so the result can be
    // shorter than the count in byte 1. Callers check against the size of the result before they
    // index it.
    if (at + kParamRecord + len > block.size()) break;
    r.name = block.substr(at + kParamRecord, len);
    out.push_back(r);
    at += kParamRecord + len;
  }
  return out;
}

}  // namespace

// ---------------------------------------------------------------- tables and elements

namespace {
// The element table's columns, made column by column.
lsttype* makeElementShape() {
  short err = 0;
  auto* list = new lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
  qlist q(list);
  // The columns get no names here, so their order has to agree with the kElemCol constants through
  // which the rest of the code addresses them.
  const ffttype types[] = {kInteger, kInteger, kBinary, kCharacter, kInteger};
  for (ffttype t : types) {
    finfotype info;
    info.type = t;
    if (t == kCharacter || t == kBinary) info.length = finfotype::kMaxVarLength;
    q.addcol(0, info, nullptr);
  }
  return list;
}
}  // namespace

// The caller owns the returned table; newElementTable stores it in mList and deletes it when the
// next one is made.
lsttype* EXTCompManager::newList() {
  // Each table a copy of one made once: a start makes one for every library.
  // A copy flushes the shape's line buffer and reads its row, so copies
  // are made one at a time.
  static lsttype* const shape = makeElementShape();
  static std::mutex copying;
  std::lock_guard lock(copying);
  short err = 0;
  return new lsttype(shape, err);
}

void EXTCompItem::newElementTable() {
  delete mList;
  mList = EXTCompManager::newList();
  // These ranges are line numbers in the table just deleted, so they go back to 0, which stands
  // for no lines. The ranges held by the components are not touched here; buildLoadInfo sets them
  // again.
  mConstFirst = mConstLast = mObjFirst = mObjLast = mFuncFirst = mFuncLast = 0;
}

EXTCompElement::~EXTCompElement() { delete mIndex; }

void EXTCompElement::setindex(EXTobjectIndex* index) {
  // Setting the index already held must do nothing, since the delete below would leave mIndex
  // pointing at freed memory. Otherwise the element takes over the new index, and null just drops
  // the old one.
  if (index == mIndex) return;
  delete mIndex;
  mIndex = index;
}

// Finds a component by its id or, with byindex, by its position counted from 0. When there is
// none, nocreate gives null; otherwise a new element is appended, so the chain keeps the order in
// which components were added.
EXTCompElement* EXTCompItem::findElementList(int32_t comp, uchar byindex, uchar nocreate) {
  int32_t n = 0;
  // Points at the link to follow and not at an element, so after a search without a match it is
  // the null link at the end. Appending there needs no special case for an empty chain.
  EXTCompElement** link = &mElements;
  for (; *link; link = &(*link)->mNext, ++n) {
    if (byindex ? n == comp : (*link)->mId == comp) return *link;
  }
  if (nocreate) return nullptr;
  auto* e = new EXTCompElement(byindex ? 0 : comp);
  *link = e;
  return e;
}

// Constants, objects and functions belong to the library as a whole, so compid is ignored for
// them. It matters only for the default case, where the range goes to one component.
void EXTCompItem::setLine(int32_t compid, int16_t kind, int32_t first, int32_t last) {
  switch (kind) {
    case kElemConstants:
      mConstFirst = first;
      mConstLast = last;
      return;
    case kElemObjects:
      mObjFirst = first;
      mObjLast = last;
      return;
    case kElemFunctions:
      mFuncFirst = first;
      mFuncLast = last;
      return;
    default:
      setElementList(compid, 0, kind, first, last);
  }
}

void EXTCompItem::setElementList(int32_t comp, uchar byindex, int16_t kind, int32_t first, int32_t last) {
  // Relies on properties, events and methods having consecutive kind numbers. Other kinds must
  // stop here, because findElementList below creates a component that is not found.
  if (kind < kElemProperties || kind > kElemMethods) return;
  findElementList(comp, byindex, 0)->setrange(kind, first, last);
}

// Never creates a component, unlike setElementList. True means the component exists and the kind
// fits, not that it has lines: an empty range still returns true with first at 0.
bool EXTCompItem::getElements(int32_t comp, uchar byindex, int16_t kind, int32_t& first, int32_t& last) {
  first = last = 0;
  EXTCompElement* e = findElementList(comp, byindex, 1);
  if (!e || kind < kElemProperties || kind > kElemMethods) return false;
  first = e->first(kind);
  last = e->last(kind);
  return true;
}

// 0 selects the objects and any other value the functions. A first line of 0 is the sign of an
// empty range, because lines count from 1.
bool EXTCompItem::getObjectLns(int16_t which, int32_t& first, int32_t& last) const {
  first = which == 0 ? mObjFirst : mFuncFirst;
  last = which == 0 ? mObjLast : mFuncLast;
  return first != 0;
}

// ---------------------------------------------------------------- building the lines

void EXTCompItem::getComponentLst(lsttype* list, int32_t compid, int16_t kind, int32_t& first, int32_t& last,
                                  intptr_t lparam) {
  // Set before any return, so a library that is not asked, does not answer or declares nothing
  // leaves the empty range 0 to 0.
  first = last = 0;
  if ((kind == kElemObjects || kind == kElemFunctions) && !(mFlags & kCompObjectLists)) return;
  uint32_t message = 0;
  switch (kind) {
    case kElemProperties: message = kCompProperties; break;
    case kElemEvents: message = kCompEvents; break;
    case kElemMethods: message = kCompMethods; break;
    case kElemConstants: message = kCompConstants; break;
    case kElemObjects: message = kCompObjects; break;
    case kElemFunctions: message = kCompFunctions; break;
    default: return;
  }
  lsttype* table = tableof(this, list);
  EXTCompInfo info(this, nullptr, nullptr, compid);
  const intptr_t answer = call(nullptr, message, 0, lparam, &info);
  tag_EXTParamInfo* p = info.firstParam();
  if (answer == 0 || !p || !p->value) return;
  // The range is measured from the table itself and not taken from the number of declarations,
  // because buildComponentLst can stop early when a line can't be added. With 12 lines before and
  // 3 added, it is 13 to 15.
  const int32_t before = qlist(table).linecnt();
  buildComponentLst(table, *p->value, kind);
  const int32_t after = qlist(table).linecnt();
  if (after > before) {
    first = before + 1;
    last = after;
  }
}

void EXTCompItem::buildComponentLst(lsttype* list, fldval& declarations, int16_t kind) {
  lsttype* table = tableof(this, list);
  lsttype* decl = declarations.getlist(0, 1, 0);
  if (!decl || !table) return;
  qlist d(decl);
  const int32_t rows = d.linecnt();
  // 1. Duplicate ids, while diagnostics are on.
  if (EXTdiagnostics() && kind != kElemConstants) {
    std::map<int32_t, int> seen;
    int32_t duplicate = 0;
    for (int32_t r = 1; r <= rows; ++r) {
      const int32_t id = declint(d, r, kDeclId);
      // Counting to exactly 2 notes an id once, at its second appearance, and a later duplicate
      // replaces an earlier one. Ids 5, 7, 5, 7, 5 therefore lead to a single message, naming 7.
      if (id > 0 && ++seen[id] == 2) duplicate = id;
    }
    if (duplicate) {
      str255 line;
      rstr(kResDuplicateId, line, kCsetNative);
      line.insertstrAtChar(str255(std::to_string(duplicate).c_str(), kCsetNative), '+');
      line.insertstrAtChar(str255(std::to_string(kind).c_str(), kCsetNative), '%');
      std::string path;
      getPathFile(path, 0, 0);
      line.insertstr(str255(path.c_str(), kCsetPlatform));
      EXTCompManager::addTraceStr(std::string(line.view()).c_str(), nullptr);
    }
  }
  const std::string eventPrefix = extcells::restext(kResEventPrefix);
  for (int32_t r = 1; r <= rows; ++r) {
    const int32_t line = appendline(table);
    // The lines already added stay in the table; getComponentLst counts them and so still gives a
    // correct range.
    if (line <= 0) return;
    const int32_t id = declint(d, r, kDeclId);
    std::string text = decltext(d, r, kDeclText);
    putint(table, line, kElemColId, id);
    switch (kind) {
      case kElemProperties: {
        // 2.
        puttext(table, line, kElemColText, lowerbeforecolon(text));
        const int32_t type = declint(d, r, kDeclType), flags = declint(d, r, kDeclFlags);
        putint(table, line, kElemColType, (type & 0xff) | (flags & ~0xff));
        std::string data;
        // The order of these three words is fixed by their readers: getElementFlags takes the
        // first with fromdata set, and getPropConstants takes the second and third.
        put32(data, declint(d, r, kDeclExtended));
        put32(data, declint(d, r, kDeclFirstConst));
        put32(data, declint(d, r, kDeclLastConst));
        putbytes(table, line, kElemColData, data);
        break;
      }
      // Event names get the prefix from the resources and a capital first letter, while method and
      // function names are put in lower case up to the colon. Whatever compares names with the
      // table has to expect these spellings.
      case kElemEvents:
      case kElemMethods:
      case kElemFunctions: {
        // 3.
        puttext(table, line, kElemColText,
                kind == kElemEvents ? eventPrefix + upperfirst(text) : lowerbeforecolon(text));
        const int32_t type = declint(d, r, kDeclType), flags = declint(d, r, kDeclFlags);
        putint(table, line, kElemColType, (type & 0xff) | (flags & ~0xff));
        if (d.colcnt() >= kDeclParams) {
          // The cell's own list, read in place (not copied).
          fldval* pv = nullptr;
          d.getcvalp(r, kDeclParams, pv, 0);
          if (lsttype* plist = pv ? pv->getlist(0, 1, 0) : nullptr) {
            qlist pq(plist);
            const std::string block = paramblock(pq);
            if (!block.empty()) putbytes(table, line, kElemColData, block);
          }
        }
        break;
      }
      // Only the id and the text come from the declaration. The type column is filled later, when
      // initDMConsts stores the constant's number there through setDataType.
      case kElemConstants:
        // 4.
        puttext(table, line, kElemColText, text);
        break;
      case kElemObjects: {
        // 5.
        puttext(table, line, kElemColText, text);
        // Stored whole, without the packing of type and flags used for the other kinds. The group
        // goes into the data column, where getElementName finds it when it qualifies a name.
        putint(table, line, kElemColType, declint(d, r, kDeclObjectFlags));
        const std::string group = decltext(d, r, kDeclGroup);
        if (!group.empty()) puttext(table, line, kElemColData, group);
        break;
      }
      default: break;
    }
  }
}

// With build set, asks the library for its components 1 to count and adds an element and a table
// line for each. Without it, count is unused and the existing lines are completed where they have
// no icon.
void EXTCompItem::getIconsLst(uchar build, int32_t count) {
  if (!mList) return;
  if (build) {
    for (int32_t n = 1; n <= count; ++n) {
      EXTCompInfo info(this, nullptr, nullptr, 0);
      // One call gives three things: the answer is the component's kind, info.compid its id, and
      // the first parameter, if there is one, its name.
      const intptr_t kind = call(nullptr, kCompComponentInfo, static_cast<uintptr_t>(n), 0, &info);
      std::string name;
      if (tag_EXTParamInfo* p = info.firstParam(); p && p->value) {
        str255 s;
        p->value->getchar(s, 0);
        s.convcset(kCsetPlatform);
        name = std::string(s.view());
      }
      if (name.size() > kMaxElementName) name.resize(kMaxElementName);
      EXTCompElement* e = findElementList(info.compid, 0, 0);
      e->setkind(static_cast<uint8_t>(kind));
      e->setname(name);
      const int32_t line = appendline(mList);
      if (line <= 0) continue;
      putint(mList, line, kElemColId, info.compid);
      putint(mList, line, kElemColType, kComponentLineType);
      // A library not yet usable gets its lines without icons here; the refreshing branch asks for
      // them later.
      if (mFlags & kCompUsable) fetchIcon(this, line, info.compid, 1);
    }
    return;
  }
  // Refreshing: only the lines without an icon are asked.
  int32_t n = 0;
  for (EXTCompElement* e = mElements; e; e = e->next()) {
    // Matches the nth element of the chain with line n of the table. This holds because components
    // are added before any other line and in the same order as the chain.
    const int32_t line = ++n;
    if (!lineexists(mList, line)) break;
    int32_t position = 0;
    if (getControlIcon(line, position)) continue;
    fetchIcon(this, line, e->id(), (mFlags & kCompUsable) ? 1 : 0);
    putint(mList, line, kElemColId, e->id());
    putint(mList, line, kElemColType, kComponentLineType);
  }
}

void EXTCompItem::forgetIndexes() {
  delete mFunctionIndex;
  // Cleared along with the delete, so that the freed index can't be used or deleted again.
  mFunctionIndex = nullptr;
  for (EXTCompElement* e = mElements; e; e = e->next()) {
    e->setindex(nullptr);
    e->mAttBuilt = false;
  }
}

void EXTCompItem::buildLoadInfo(uchar refreshIcons) {
  if (!mList) return;
  if (refreshIcons) getIconsLst(0, 0);
  // Everything after the component lines is built again.
  int32_t components = 0;
  for (EXTCompElement* e = mElements; e; e = e->next()) ++components;
  // Deleting from the end keeps the numbers of the remaining lines as they are, so the component
  // lines need no renumbering.
  qlist q(mList);
  while (q.linecnt() > components) q.delline(q.linecnt());
  // Has to happen along with the rebuilding, since the same line number may now hold a different
  // element.
  forgetIndexes();
  int32_t first = 0, last = 0;
  getComponentLst(nullptr, 0, kElemConstants, first, last, 0);
  setLine(0, kElemConstants, first, last);
  getComponentLst(nullptr, 0, kElemObjects, first, last, 0);
  setLine(0, kElemObjects, first, last);
  getComponentLst(nullptr, 0, kElemFunctions, first, last, 0);
  setLine(0, kElemFunctions, first, last);
  for (EXTCompElement* e = mElements; e; e = e->next()) {
    for (int16_t kind : {kElemProperties, kElemEvents, kElemMethods}) {
      getComponentLst(nullptr, e->id(), kind, first, last, 0);
      e->setrange(kind, first, last);
    }
  }
  // Set only after the ranges are in place. The icon refresh above therefore still sees the old
  // state of the flag when a library is built for the first time.
  mFlags |= kCompUsable;
}

// ---------------------------------------------------------------- accessors

int32_t EXTCompItem::getIdFromListLn(int32_t line, lsttype* list) {
  lsttype* t = tableof(this, list);
  if (!lineexists(t, line)) {
    gReportInternalError("extcomp", kErrMissingLine, line);
    return 0;
  }
  return extcells::integer(t, line, kElemColId);
}

// Searches from and to inclusive and returns the first line with the id, or 0. An empty range of 0
// to 0 finds nothing, because the loop demands a line of at least 1.
int32_t EXTCompItem::getListLnFromId(int32_t id, int32_t from, int32_t to, lsttype* list) {
  lsttype* t = tableof(this, list);
  if (!t) return 0;
  for (int32_t line = from; line >= 1 && line <= to && lineexists(t, line); ++line)
    if (extcells::integer(t, line, kElemColId) == id) return line;
  return 0;
}

// False covers a missing table, a missing line and an empty data cell alike.
bool EXTCompItem::getData(int32_t line, std::string& data, lsttype* list) {
  data.clear();
  lsttype* t = tableof(this, list);
  if (!lineexists(t, line)) return false;
  data = extcells::bytes(t, line, kElemColData);
  return !data.empty();
}

// Turns a list of event names separated by commas into ids, in the order of the text and with
// repeats kept. Names of built-in event constants are tried first, then the events of the
// component; a name found in neither is dropped without a message.
std::vector<int32_t> EXTCompItem::eventsFromText(EXTCompItem* item, EXTCompElement* element,
                                                 const std::string& text) {
  constexpr short kFirstEventConstant = 900, kLastEventConstant = 1049;
  constexpr char kEventSeparator = ',';
  std::vector<int32_t> ids;
  size_t from = 0;
  // Equality is allowed so that an empty text or a trailing comma ends cleanly with one empty
  // piece. For "evA, evB", 8 characters long, from goes 0, 4, 9 and the loop ends.
  while (from <= text.size()) {
    size_t to = text.find(kEventSeparator, from);
    if (to == std::string::npos) to = text.size();
    std::string name = text.substr(from, to - from);
    while (!name.empty() && name.front() == ' ') name.erase(0, 1);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    from = to + 1;
    int32_t id = 0;
    short constant = 0;
    if (fldval::ctopreconst(kFirstEventConstant, kLastEventConstant, str255(name.c_str(), kCsetPlatform), constant)) {
      int32_t value = 0;
      fldval::cfmpreconst(constant, value);
      // Built-in events have negative ids, which keeps them apart from positive ids declared by a
      // library: a constant with the value 5 becomes -5, the id compEvent handles as a standard
      // event.
      id = -value;
    } else if (item && element) {
      for (int32_t line = element->first(kElemEvents), last = element->last(kElemEvents); line > 0 && line <= last;
           ++line) {
        std::string event;
        item->getElementName(line, event, 1, 0);
        // An exact comparison, including case, against the stored text with its prefix and up to
        // its colon.
        if (event != name) continue;
        id = item->getIdFromListLn(line);
        break;
      }
    }
    if (id != 0) ids.push_back(id);
  }
  return ids;
}

bool EXTCompItem::getElementName(int32_t line, std::string& text, uchar cutit, uchar qualify, lsttype* list) {
  text.clear();
  // Line 0 is no line: it gives nothing.
  if (line == 0) return false;
  lsttype* t = tableof(this, list);
  if (!lineexists(t, line)) {
    gReportInternalError("extcomp", kErrMissingLine, line);
    return false;
  }
  text = extcells::text(t, line, kElemColText);
  if (cutit) {
    const size_t colon = text.find(':');
    if (colon != std::string::npos) text.resize(colon);
  }
  // Only libraries with this text in mFileName, in this exact case, get the group put before the
  // name, with a backslash between them.
  if (qualify && mFileName.find("beanhall") != std::string::npos) {
    const std::string group = celltext(t, line, kElemColData);
    if (!group.empty()) text = group + "\\" + text;
  }
  return true;
}

// With param 0, gives the type column of the line itself; from 1 on, the word of that parameter in
// the data block. name and number are written only when that parameter is found, so callers set
// them beforehand.
int32_t EXTCompItem::getDataType(int32_t line, uchar lowbyte, int16_t param, std::string* name, int16_t* number,
                                 lsttype* list) {
  // The numbers of constants and event parameters are set when those are
  // first used.
  vtSettleTokenDefs();
  lsttype* t = tableof(this, list);
  if (!lineexists(t, line)) return kMissingType;
  int32_t word = kMissingType;
  if (param == 0) {
    word = extcells::integer(t, line, kElemColType);
  } else {
    const std::vector<paramrec> recs = params(extcells::bytes(t, line, kElemColData));
    // Parameters count from 1. One out of range gives the same value as a missing line, so the two
    // can't be told apart by the result.
    if (param < 1 || param > static_cast<int16_t>(recs.size())) return kMissingType;
    const paramrec& r = recs[static_cast<size_t>(param - 1)];
    word = r.word;
    if (name) *name = r.name;
    if (number) *number = r.number;
  }
  return lowbyte ? (word & 0xff) : word;
}

void EXTCompItem::setDataType(int32_t line, int32_t value) {
  if (!lineexists(mList, line)) {
    gReportInternalError("extcomp", kErrMissingLine, line);
    return;
  }
  // Replaces the whole word, flags included. For a constant this column holds its number.
  putint(mList, line, kElemColType, value);
}

int32_t EXTCompItem::getElementFlags(int32_t line, uchar fromdata, lsttype* list) {
  lsttype* t = tableof(this, list);
  if (line == 0 || !lineexists(t, line)) return 0;
  // Reads the first word of the data, which is the extended word only on a property line. On a
  // method or event line the same bytes are the parameter counts and the start of a record.
  if (fromdata) return get32(extcells::bytes(t, line, kElemColData), 0);
  return extcells::integer(t, line, kElemColFlags);
}

void EXTcompSetFlags(lsttype* list, int32_t line, int32_t value) {
  if (line != 0 && lineexists(list, line)) putint(list, line, kElemColFlags, value);
}

void EXTCompItem::setElementFlags(int32_t line, int32_t value) { EXTcompSetFlags(mList, line, value); }

bool EXTCompItem::getPropConstants(int32_t line, int32_t& first, int32_t& last, lsttype* list) {
  first = last = 0;
  lsttype* t = tableof(this, list);
  if (!lineexists(t, line)) return false;
  const std::string data = extcells::bytes(t, line, kElemColData);
  // Checks the length, not the kind: a parameter block can also be 12 bytes or longer, so the
  // caller must pass a property line. True with 0 and 0 is possible when the declaration names no
  // constants.
  if (data.size() < kPropertyData) return false;
  first = get32(data, 4);
  last = get32(data, 8);
  return true;
}

void EXTCompItem::getMinMaxParams(int32_t line, int16_t& optional, int16_t& count, lsttype* list) {
  optional = count = 0;
  lsttype* t = tableof(this, list);
  if (!lineexists(t, line)) return;
  const std::string block = extcells::bytes(t, line, kElemColData);
  if (block.size() < 2) return;
  // The unsigned cast matters for counts above 127: where char is signed, 200 would otherwise come
  // out as -56.
  optional = static_cast<uint8_t>(block[0]);
  count = static_cast<uint8_t>(block[1]);
}

void EXTCompItem::setParamXN(int32_t line, int16_t param, int16_t number) {
  if (!lineexists(mList, line)) return;
  // Works on a copy of the block, so the change reaches the table only with the putbytes at the
  // end. The record keeps its size, and the offsets of the others stay valid.
  std::string block = extcells::bytes(mList, line, kElemColData);
  const std::vector<paramrec> recs = params(block);
  if (param < 1 || param > static_cast<int16_t>(recs.size())) return;
  const size_t at = recs[static_cast<size_t>(param - 1)].at;
  block[at + 4] = static_cast<char>(number & 0xff);
  block[at + 5] = static_cast<char>((number >> 8) & 0xff);
  putbytes(mList, line, kElemColData, block);
}

// Several codes share a letter, and a code not listed gives 'c', so the letter can't be turned
// back into the type.
char gEXTgetDataTypeChar(int32_t type) {
  switch (type) {
    case 20: return 'v';
    case 22: return 'b';
    case 23: return 'd';
    case 24:
    case 26:
    case 35: return 'i';
    case 25: return 'n';
    case 27: return 'p';
    case 28: return 'x';
    case 29: return 'l';
    case 32: return 'f';
    case 33: return 'r';
    case 36: return 'w';
    case 37: return 'o';
    case 38: return 'z';
    default: return 'c';
  }
}

// Appends to text and does not clear it. Stored names pWIDTH of type 21 and an optional pHEIGHT of
// type 26 give "(cWidth,[iHeight])"; no parameters give "()".
void EXTCompItem::getFunctionParams(int32_t line, std::string& text, lsttype* list) {
  lsttype* t = tableof(this, list);
  const std::vector<paramrec> recs = lineexists(t, line) ? params(extcells::bytes(t, line, kElemColData))
                                                         : std::vector<paramrec>();
  text += "(";
  // The bracket opens at the first optional parameter and closes after the last parameter, so
  // whatever follows the first optional one stands inside it.
  bool optional = false;
  for (size_t i = 0; i < recs.size(); ++i) {
    const paramrec& r = recs[i];
    if ((r.word & kParamOptional) && !optional) {
      optional = true;
      if (!text.empty() && text.back() == ',') text.pop_back();
      if (i > 0) text += ",";
      text += "[";
    }
    if (r.word & kParamByReference) text += "&";
    text += gEXTgetDataTypeChar(r.word & 0xff);
    // Drops the first character of the stored name, where the type letter goes instead. The rest
    // is put in lower case with a capital first letter.
    std::string n = r.name.size() > 1 ? r.name.substr(1) : std::string();
    str255 lower(static_cast<short>(n.size()), n.data(), kCsetPlatform);
    lower.convcase(0);
    text += upperfirst(std::string(lower.view()));
    text += ",";
  }
  if (!text.empty() && text.back() == ',') text.pop_back();
  if (optional) text += "]";
  text += ")";
}
