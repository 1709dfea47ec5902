// The class notation item: its attribute tables by class type, how it is
// made, copied, compared and written as a token, the order in which value1
// answers, the default chain, and the built-in answers of its hooks.

#include "library/tqiappfmt.h"

#include "engine/notation/tqiappfile.h"

#include <atomic>
#include <memory>
#include <vector>

#include "core/iface/locptype.h"
#include "core/value/fldval.h"
#include "engine/notation/attnums.h"
#include "engine/notation/nottokens.h"
#include "engine/notation/valpass.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/tqiappfmthooks.h"
#include "library/tqifiledatahead.h"

namespace {

// Attributes every class answers, after the common ones.
constexpr short kClassAnums[] = {102, 107, 122, 124, 140, 141, 142, 143, 144, 145, 147, 149, 150, 151, 152, 153, 154, 156,
                                 157, 159, 160, 161, 162, 163, 164, 180, 230, 820, 922, 957, 990, 1037, 1052, 1091, 1167};
// Always last before the end mark.
constexpr short kLastAnum = 1144;

// The further numbers of each class type's table.
const std::vector<short> kFileAnums = {580, 246, 581, 582, 148};
const std::vector<short> kMenuAnums = {400, 506, 575, 578, 759, 434};
const std::vector<short> kToolbarAnums = {400, 231, 236, 271, 575, 506, 759, 434};
const std::vector<short> kSchemaAnums = {364, 1160};
const std::vector<short> kTableAnums = {371};
const std::vector<short> kObjectAnums = {920, 982, 921, 1012, 1013, 1077, 1081};
const std::vector<short> kQueryAnums = {136};
const std::vector<short> kRemoteTaskAnums = {1012, 945, 946, 947, 1145, 1161};
const std::vector<short> kWindowAnums = {
    121, 400, 401, 402, 403, 404, 405, 406, 407, 408, 426, 431, 409, 410, 411, 412, 413, 509, 414, 415, 416,
    417, 418, 419, 420, 421, 422, 423, 424, 425, 430, 464, 1019, 494, 804, 1100, 759, 434, 760, 805, 470, 956,
    1035, 1036, 1054, 1055, 1092, 800, 812, 813, 653, 111, 811, 212, 1095, 899, 654, 655, 656, 948, 1134, 1051, 1070, 980, 985, 1045};
const std::vector<short> kReportAnums = {
    520, 521, 522, 568, 523, 524, 525, 526, 527, 528, 529, 534, 530, 664, 531, 532, 924, 418, 419, 420, 421, 422, 533,
    134, 165, 166, 167, 170, 178, 179, 956, 1035, 1036, 1051, 213, 214, 215, 216, 217, 218, 219, 220, 221, 222,
    223, 224, 225, 226, 227, 228, 229, 237, 238, 239, 240, 241, 242, 243, 1069, 494, 720, 469, 464, 416, 417,
    1070, 1072, 986, 1067, 1068, 1073, 1074, 1119, 1120, 1152, 1056, 1057, 1058, 1059, 1060, 1061, 1062, 1063, 1064};
const std::vector<short> kNoAnums = {};

// One attribute table: count slot, common, class, type numbers, 1144, 0.
struct anumtable {
  std::vector<short> slots;
  explicit anumtable(const std::vector<short>& own) {
    slots.push_back(0);
    for (short a : attnums::kCommonAnums) slots.push_back(a);
    for (short a : kClassAnums) slots.push_back(a);
    for (short a : own) slots.push_back(a);
    slots.push_back(kLastAnum);
    slots.push_back(0);
    attnums::countAndSortAnums(slots.data());
  }
};

enum tableid { kEmpty, kFile, kWindow, kReport, kSearch, kMenu, kTask, kCode, kToolbar, kSchema, kTable, kObject,
               kQuery, kRemoteTask, kFolder, kTables };

// Built once, never freed: items of every thread read them.
std::vector<anumtable>& tables() {
  static std::vector<anumtable>* t = [] {
    const std::vector<short>* own[kTables] = {&kNoAnums, &kFileAnums, &kWindowAnums, &kReportAnums, &kNoAnums,
                                              &kMenuAnums, &kNoAnums, &kNoAnums, &kToolbarAnums, &kSchemaAnums,
                                              &kTableAnums, &kObjectAnums, &kQueryAnums, &kRemoteTaskAnums,
                                              &kNoAnums};
    auto* all = new std::vector<anumtable>;
    all->reserve(kTables);
    for (int i = 0; i < kTables; ++i) all->emplace_back(*own[i]);
    return all;
  }();
  return *t;
}

tableid tableof(fmtty type) {
  switch (type) {
    case kFmtFile: return kFile;
    case kFmtWindow:
    case kFmtRemoteForm: return kWindow;
    case kFmtReport: return kReport;
    case kFmtSearch: return kSearch;
    case kFmtMenu: return kMenu;
    case kFmtTask: return kTask;
    case kFmtCode: return kCode;
    case kFmtToolbar: return kToolbar;
    case kFmtSchema: return kSchema;
    case kFmtTable: return kTable;
    case kFmtObject: return kObject;
    case kFmtQuery: return kQuery;
    case kFmtRemoteTask: return kRemoteTask;
    case kFmtFolder: return kFolder;
    default: return kEmpty;
  }
}

constexpr short kAnumHead = 150;
constexpr short kAnumFileData = 148;
constexpr short kAnumStatusBar = 800;
constexpr short kGeneralGroup = 113;

// The library item (kind 9) of an open library, under the root's library
// group; null for a library that is not open.
tqitemref* makelibraryitem(const locptype& loc, tqappfile* lib) {
  return tqappfile::isvalid(lib) ? tqiAppfile::make(loc, lib, nullptr, 0) : nullptr;
}

// Set when the program is loaded (and by tests), before any item asks.
classitemhooks* gHooks = nullptr;

}  // namespace

// ---------------------------------------------------------------------------
// Built-in hook answers: nothing done.

bool classitemhooks::inloadinherited() { return false; }
bool classitemhooks::isinherited(const fmtref&, short) { return false; }
int16_t classitemhooks::loadinherited(const fmtref&) { return kErrCmdUnavailable; }
int16_t classitemhooks::clearinherited(const fmtref&) { return kErrCmdUnavailable; }
bool classitemhooks::inheritedheadattrib(appfmt&, short, short, short, valpasstype&, fldval&) { return false; }
bool classitemhooks::headattrib(appfmt&, tqiAppfmt&, short, short, short, valpasstype&, fldval&) { return false; }
bool classitemhooks::openclass(tqiAppfmt&, short, valpasstype&, fldval&) { return false; }
bool classitemhooks::objectmethod(tqiAppfmt&, short, valpasstype&, fldval&) { return false; }
bool classitemhooks::formatgroup(tqiAppfmt&, short, short, short, valpasstype&, fldval&) { return false; }

namespace {
// Class types run from 0 to 34; set when the program is loaded, then only read.
constexpr int kHeadAnswerTypes = 64;
headattribanswer gHeadAnswers[kHeadAnswerTypes] = {};
}  // namespace

void setheadattribanswer(fmtty type, headattribanswer answer) {
  if (type >= 0 && type < kHeadAnswerTypes) gHeadAnswers[type] = answer;
}

headattribanswer getheadattribanswer(fmtty type) {
  return type >= 0 && type < kHeadAnswerTypes ? gHeadAnswers[type] : nullptr;
}

classitemhooks* setclassitemhooks(classitemhooks* hooks) {
  classitemhooks* old = gHooks;
  gHooks = hooks;
  return old;
}

classitemhooks& classitem() {
  static classitemhooks builtin;
  return gHooks ? *gHooks : builtin;
}

// ---------------------------------------------------------------------------
// Making and finding

short* tqiAppfmt::attnumsof(fmtty type) { return tables()[tableof(type)].slots.data(); }

short tqiAppfmt::getformatanum(fmtty type) {
  switch (type) {
    case kFmtFile: return 108;
    case kFmtWindow: return 109;
    case kFmtReport: return 110;
    case kFmtSearch: return 112;
    case kFmtMenu: return 111;
    case kFmtTask: return 115;
    case kFmtCode: return 116;
    case kFmtToolbar: return 118;
    case kFmtSchema: return 119;
    case kFmtTable: return 120;
    case kFmtObject: return 125;
    case kFmtQuery: return 126;
    case kFmtRemoteTask: return 954;
    case kFmtRemoteForm: return 955;
    default: return kGeneralGroup;
  }
}

tqiAppfmt::tqiAppfmt(const fmtref& ref, fmtty type, tqitemref* parent, short anum, int32_t* ident)
    : tqitemref(kAppfmtItem, parent, anum, attnumsof(type), ident), mType(type), mRef(ref) {}

tqiAppfmt::~tqiAppfmt() = default;

tqiAppfmt* tqiAppfmt::make(const locptype& loc, const fmtref& ref, fmtty type, tqitemref* parent, short anum) {
  if (parent == nullptr) parent = makegroup(loc, ref.app, type);
  // Items are allocated by the item base, which reports running out of
  // memory as the memory error.
  return new tqiAppfmt(ref, type, parent, anum, nullptr);
}

namespace {

// The class group item of a type under a library item (which it then owns).
tqitemref* groupunder(tqitemref* library, const locptype& at, fmtty type) {
  return library->makeattitem(at, tqiAppfmt::getformatanum(type), 0);
}

}  // namespace

tqitemref* tqiAppfmt::makegroup(const locptype& loc, tqappfile* lib, fmtty type) {
  locptype at;
  at.setfref(lib, 0);
  at.stack = loc.stack;
  tqitemref* library = makelibraryitem(at, lib);
  if (library == nullptr) return nullptr;
  return groupunder(library, at, type);
}

tqiAppfmt* tqiAppfmt::makeopened(const fmtref& ref, fmtty type) {
  // The library item reads nothing of the library when it is made.
  locptype none;
  tqitemref* group = groupunder(tqiAppfile::make(none, ref.app, nullptr, 0), none, type);
  return new tqiAppfmt(ref, type, group, 0, nullptr);
}

tqitemref* tqiAppfmt::getgroup(const locptype& loc, uchar& owned) {
  owned = 0;
  const short group = getformatanum(mType);
  if (tqitemref* found = findparent(group, group)) return found;
  if (!fmtref::isvalid(mRef)) return nullptr;
  tqitemref* made = makegroup(loc, mRef.app, mType);
  owned = made != nullptr;
  return made;
}

tqiAppfmt* tqiAppfmt::classof(tqitemref* item) {
  if (item == nullptr || liveident(item) == 0 || item->kind() != kAppfmtItem) return nullptr;
  return dynamic_cast<tqiAppfmt*>(item);
}

// ---------------------------------------------------------------------------
// Virtual operations

tqitemref* tqiAppfmt::dup1(int32_t* ident) const {
  auto* copy = new tqiAppfmt(mRef, mType, nullptr, anum(), ident);
  copyflags(copy);
  return copy;
}

bool tqiAppfmt::isequal(const locptype&, tqitemref* other) {
  tqiAppfmt* cls = classof(other);
  return cls != nullptr && cls->mRef.app == mRef.app && cls->mRef.cls == mRef.cls;
}

namespace {
std::atomic<statusbaritemmaker> gStatusBarMaker{nullptr};
}  // namespace

statusbaritemmaker setstatusbaritemmaker(statusbaritemmaker maker) { return gStatusBarMaker.exchange(maker); }

tqitemref* tqiAppfmt::makeattitem1(const locptype& loc, short anum) {
  if (anum == kAnumHead) return new tqiAppfmt(mRef, mType, this, kAnumHead, nullptr);
  if (anum == kAnumStatusBar && mType == kFmtWindow)
    if (const statusbaritemmaker maker = gStatusBarMaker.load()) return maker(loc, *this);
  // A file class's data head (148): its bound data file, slot and mode.
  if (anum == kAnumFileData && mType == kFmtFile && fmtref::isvalid(mRef))
    return tqiFiledatahead::make(loc, mRef.app, mRef.cls, this, anum);
  return tqitemref::makeattitem1(loc, anum);
}

bool tqiAppfmt::token1(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len) {
  if (mType == kFmtFile && anum() == 0) {
    bool byname = false;
    if (untokextfiles) {
      for (tqitemref* up = this; up != nullptr && !byname; up = up->validparent())
        byname = up->kind() == kAppfileItem && up->anum() == 0;
    }
    if (!byname) return addtoken(loc, capacity, buf, len, ntyIdent, mRef.cls, implied(), bynumber());
  }
  return tqitemref::token1(loc, capacity, buf, len);
}

// ---------------------------------------------------------------------------
// Dispatch

bool tqiAppfmt::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  if (value2(a, b, c, vp, result)) return true;
  if (links(a, b, c, vp, result)) return true;
  return defaultchain(a, b, c, vp, result);
}

bool tqiAppfmt::defaultchain(short a, short b, short c, valpasstype& vp, fldval& result) {
  // A window class open in its design editor would answer first; design
  // editors are not built, so no class is ever open in one.
  tqappfileStd* lib = fmtref::isvalid(mRef) ? tqappfileStd::openstore(mRef.app) : nullptr;
  if (lib != nullptr) {
    std::shared_ptr<crbtype> row;
    if (lib->load(mRef.cls, row, 0) == 0 && row) {
      bool answered = false;
      short err = 0;
      appfmt plain(mRef, row.get());
      std::unique_ptr<appfmt> fmt(appfmt::makenew(mType, plain, &err));
      if (fmt) {
        classitemhooks& hooks = classitem();
        if (!hooks.inloadinherited() && b == 9 && c == 0 && hooks.isinherited(mRef, a)) {
          // An inherited attribute cannot be assigned.
          result.setlong(0);
          answered = true;
        } else {
          answered = hooks.headattrib(*fmt, *this, a, b, c, vp, result) ||
                     hooks.inheritedheadattrib(*fmt, a, b, c, vp, result);
        }
      }
      fmt.reset();
      lib->unload(mRef.cls);
      if (answered) return true;
    }
  }
  return tqitemref::value1(a, b, c, vp, result);
}

bool tqiAppfmt::locp1(locptype& loc, uchar) { return classlocp(loc, mRef, nullptr); }

bool tqiAppfmt::classlocp(locptype& loc, const fmtref& ref, superinst* inst) {
  if (!fmtref::isvalid(ref)) return false;
  loc = locptype(inst, ref);
  return true;
}
