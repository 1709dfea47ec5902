// The class browser's library model: the class lists of one library, the
// filter mask with its stored form, and the class types' table.

#include "ide/classbrowserlib.h"
#include "ide/classbrowser.h"

#include <algorithm>
#include <cassert>

#include "core/iface/appsvc.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "library/appfile.h"
#include "library/appfmt.h"

namespace {

// The library's stored filter mask.
constexpr short kMiscMask = 38;
// The class record items the lists show: the size.
constexpr short kItemSize = 12;
constexpr short kItemCreated = 6, kItemModified = 7;
// The users line's name.
constexpr int32_t kResUsersLine = 15008;
// The class flags: locked, checked out, and the edition's internal classes.
constexpr int32_t kFlagLocked = 0x01, kFlagCheckedOut = 0x20, kFlagEditionClass = 0x800;

struct typerow {
  fmtty type;
  int32_t icon;
};
// The rows also limit what sCBRsortedTypes can list: a type without a row gets icon 0 and no place
// in the name order.
constexpr typerow sCBRiconIds[] = {
    {kFmtFile, 1702},   {kFmtWindow, 1704}, {kFmtReport, 1707}, {kFmtSearch, 1708},      {kFmtMenu, 1703},
    {kFmtTask, 1706},   {kFmtCode, 1709},   {kFmtToolbar, 1705}, {kFmtSchema, 1700},     {kFmtTable, 1701},
    {kFmtObject, 1712}, {kFmtQuery, 1716},  {kFmtSystemTable, 1710}, {kFmtRemoteTask, 1718},
    {kFmtRemoteForm, 1719}, {kFmtFolder, 614},
};

}  // namespace

namespace cbrtypes {

// A type with an empty name yields an empty string, which sCBRsortedTypes takes as the sign to
// leave the type out.
std::string getClassTypeText(fmtty type) {
  str255 text;
  appfmt::gettyname(type, 0, 1, text);
  text.convcset(kCsetPlatform);
  std::string s(text.view());
  // The text after "$" is the type's notation name.
  if (const size_t dollar = s.find('$'); dollar != std::string::npos) s.resize(dollar);
  return s;
}

int32_t icon(fmtty type) {
  for (const typerow& r : sCBRiconIds)
    if (r.type == type) return r.icon;
  return 0;
}

const std::vector<fmtty>& sCBRsortedTypes() {
  // The lambda runs once, on the first call, so the order stays as the type names were at that
  // moment.
  static const std::vector<fmtty> order = [] {
    std::vector<fmtty> types;
    for (const typerow& r : sCBRiconIds)
      if (!getClassTypeText(r.type).empty()) types.push_back(r.type);
    std::stable_sort(types.begin(), types.end(), [](fmtty a, fmtty b) { return getClassTypeText(a) < getClassTypeText(b); });
    return types;
  }();
  return order;
}

// Positions count from 1, so a type 7 found third gives 0x30007. A type outside the order comes
// back unchanged; below 0x10000 its upper half is 0, and it sorts ahead of the listed types.
int32_t sCBRtypeList(fmtty type) {
  const std::vector<fmtty>& order = sCBRsortedTypes();
  const auto at = std::find(order.begin(), order.end(), type);
  if (at == order.end()) return type;
  return type | (static_cast<int32_t>(at - order.begin() + 1) << 16);
}

}  // namespace cbrtypes

// The pointer is kept but not owned, so the library has to outlive the model. A failed read and a
// null item both count as "never stored".
CBRlibrary::CBRlibrary(tqappfile* library) : mLibrary(library) {
  assert(library != nullptr);
  fldval item;
  if (library->getmisc(kMiscMask, item) == 0 && !item.isnull()) visibleClassMask = fromstored(item.getlong());
  else visibleClassMask = fromstored(0);
}

// The complement keeps 0 free to mean "never stored": mask 0x6 becomes ~0x10000006, and a mask of
// all ones becomes 0.
int32_t CBRlibrary::storedform(uint32_t mask) { return static_cast<int32_t>(~(mask | kCBRstoredForm)); }

// After the complement, an upper four bits value of exactly 1 marks the current form, and the mask
// is returned with bit 28 still in it. Other values get bit 12, the bit of type 12, switched on.
// Item 0 gives 0xFFFFFFFF, so every type passes.
uint32_t CBRlibrary::fromstored(int32_t item) {
  const uint32_t m = ~static_cast<uint32_t>(item);
  return (m >> 28) == 0x1 ? m : m | 0x1000;
}

bool CBRlibrary::isClassVisible(uint32_t mask, fmtty type, int32_t flags) {
  // For these classes bit 0 decides alone; the bit of their own type is not looked at.
  if (isquorvel() && (flags & kFlagEditionClass)) return (mask & 1) != 0;
  const int32_t b = tqfClassBrowser::fmttyToBit(type);
  return (mask & (1u << b)) != 0;
}

cbrclass CBRlibrary::makeline(int32_t cls, const strxxx& name, fmtty type) const {
  cbrclass line;
  line.cls = cls;
  line.type = type;
  line.name.assign(name);
  // The users line has no class record to read, so its size stays 0, its texts and dates stay
  // empty and it has no marker.
  if (cls == kCBRusersClass) return line;
  mLibrary->getdesc(cls, line.desc);
  fmtref super;
  str255 supername;
  if (mLibrary->getsuperclass(cls, super, &supername)) line.super.assign(supername);
  fldval size;
  mLibrary->getinfo(cls, kItemSize, size);
  line.size = size.isnull() ? 0 : size.getlong();
  mLibrary->getinfo(cls, kItemCreated, line.created);
  mLibrary->getinfo(cls, kItemModified, line.modified);
  const int32_t flags = mLibrary->getflag(cls);
  // Checked out wins over locked: flags 0x21 show the checked-out marker.
  line.marker = (flags & kFlagCheckedOut) ? cCBRiconIndexCheckedOut : (flags & kFlagLocked) ? cCBRiconIndexLocked : cCBRiconIndexNoMarker;
  return line;
}

// The sort column decides first, and the name breaks ties. Column 1 has no case of its own, so it
// compares as equal and goes straight to the name.
bool CBRlibrary::before(const cbrclass& a, const cbrclass& b) const {
  auto compare = [&]() -> int {
    switch (mSortColumn) {
      case 3: return a.super.compare(b.super);
      case 4: return a.desc.compare(b.desc);
      case 5: return const_cast<fldval&>(a.created).compare(const_cast<fldval&>(b.created));
      case 6: return const_cast<fldval&>(a.modified).compare(const_cast<fldval&>(b.modified));
      case 7: return a.size < b.size ? -1 : a.size > b.size ? 1 : 0;
      case 8: {
        // The users line follows the system tables.
        const int32_t ka = a.cls == kCBRusersClass ? 0x7FFFFFFF : cbrtypes::sCBRtypeList(a.type) >> 16;
        const int32_t kb = b.cls == kCBRusersClass ? 0x7FFFFFFF : cbrtypes::sCBRtypeList(b.type) >> 16;
        if (ka != kb) return ka < kb ? -1 : 1;
        return 0;
      }
      default: return 0;
    }
  };
  int c = compare();
  if (c == 0) {
    // Case is converted on copies, so names compare without regard to case while the lines keep
    // their spelling.
    str255 x(a.name), y(b.name);
    x.convcase(1);
    y.convcase(1);
    c = x.compare(y);
  }
  // Both directions use a strict comparison, so equal lines are never before each other, as the
  // standard sorts require. Descending turns the name tie-break round as well.
  return mDescending ? c > 0 : c < 0;
}

void CBRlibrary::insertsorted(std::vector<cbrclass>& list, cbrclass line) {
  // The binary search relies on the list already being in the order of before(). A line equal to
  // others goes after them.
  const auto at = std::upper_bound(list.begin(), list.end(), line,
                                   [this](const cbrclass& a, const cbrclass& b) { return before(a, b); });
  list.insert(at, std::move(line));
}

// Rebuilding replaces every line, so earlier line numbers and the selected marks do not survive
// it.
void CBRlibrary::buildClassLists() {
  classList.clear();
  hiddenClassList.clear();
  int32_t number = 0;
  fmtty type = 0;
  str255 name;
  // The walk starts from number 0, and next() moves number, name and type on until it returns
  // false.
  while (mLibrary->next(number, &name, type, 0, 1)) {
    cbrclass line = makeline(number, name, type);
    (isClassVisible(visibleClassMask, type, mLibrary->getflag(number)) ? classList : hiddenClassList).push_back(std::move(line));
  }
  str255 users;
  rstr(kResUsersLine, users);
  (isClassVisible(visibleClassMask, kFmtSystemTable, 0) ? classList : hiddenClassList).push_back(makeline(kCBRusersClass, users, kFmtSystemTable));
  const auto order = [this](const cbrclass& a, const cbrclass& b) { return before(a, b); };
  std::stable_sort(classList.begin(), classList.end(), order);
  std::stable_sort(hiddenClassList.begin(), hiddenClassList.end(), order);
  mBuilt = true;
}

int32_t CBRlibrary::findClass(int32_t cls, bool& hidden) const {
  hidden = false;
  // Before the first build the answer is the same as for an unknown class: 0 with hidden false.
  if (!mBuilt) return 0;
  for (size_t i = 0; i < classList.size(); ++i)
    if (classList[i].cls == cls) return static_cast<int32_t>(i + 1);
  for (size_t i = 0; i < hiddenClassList.size(); ++i)
    if (hiddenClassList[i].cls == cls) {
      hidden = true;
      return static_cast<int32_t>(i + 1);
    }
  return 0;
}

fmtref CBRlibrary::getFref(int32_t line) const {
  if (line < 1 || line > static_cast<int32_t>(classList.size())) return fmtref{nullptr, 0};
  return fmtref{mLibrary, classList[static_cast<size_t>(line - 1)].cls};
}

int32_t CBRlibrary::addClassLine(int32_t cls) {
  if (!mBuilt) return 0;
  // Removing the old line first prevents duplicates and lets a class change lists when its type or
  // flags changed. It also comes before the name check, so a class that no longer has a name ends
  // up without a line.
  removeClassLine(cls);
  str255 name;
  mLibrary->getname(cls, name);
  if (name.len() == 0) return 0;
  fmtty type = 0;
  mLibrary->getty(cls, type);
  cbrclass line = makeline(cls, name, type);
  if (!isClassVisible(visibleClassMask, type, mLibrary->getflag(cls))) {
    insertsorted(hiddenClassList, std::move(line));
    return 0;
  }
  insertsorted(classList, std::move(line));
  bool hidden = false;
  return findClass(cls, hidden);
}

bool CBRlibrary::removeClassLine(int32_t cls) {
  // A class has a line in at most one of the lists, so the search stops at the first match.
  for (std::vector<cbrclass>* list : {&classList, &hiddenClassList}) {
    const auto at = std::find_if(list->begin(), list->end(), [cls](const cbrclass& c) { return c.cls == cls; });
    if (at != list->end()) {
      list->erase(at);
      return true;
    }
  }
  return false;
}

bool CBRlibrary::setVisibleClassMask(uint32_t mask) {
  if (mask == visibleClassMask) return false;
  visibleClassMask = mask;
  fldval item;
  item.setlong(storedform(mask));
  mLibrary->setmisc(kMiscMask, item, 1);
  // The new mask must be in place before this, since the build sorts classes into the lists by it.
  // Lists not yet built are left for their first use.
  if (mBuilt) buildClassLists();
  return true;
}

void CBRlibrary::sCBRsortList(int16_t column, bool descending) {
  // Column and direction are kept because later builds and insertions order their lines by them
  // too.
  mSortColumn = column;
  mDescending = descending;
  std::stable_sort(classList.begin(), classList.end(), [this](const cbrclass& a, const cbrclass& b) { return before(a, b); });
}

// Types 1 to 13 use the bit of their own number, and 32 to 34 map to bits 14 to 16, so 33 is
// tested with 0x8000. Any other type shares bit 0, which kCBRallTypes leaves clear. The result
// never exceeds 16, which keeps the shift in isClassVisible in range.
int32_t tqfClassBrowser::fmttyToBit(fmtty type) {
  if (type >= 1 && type <= 13) return type;
  if (type >= 32 && type <= 34) return type - 18;
  return 0;
}
