// Which members of the groups the documentation walks get pages: only what
// lives in the documentation's own library and its marked classes, one
// task, one method, one data slot and the fixed components, so that the
// pages do not follow whatever else happens to be open.

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>

#include "core/iface/itemkinds.h"
#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attnums.h"
#include "engine/notation/tqiroot.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "ide/docmembers.h"
#include "ide/docnotation.h"
#include "ide/docstate.h"
#include "ide/doctables.h"
#include "ide/docwriter.h"
#include "library/appfile.h"
#include "library/fmtref.h"
#include "library/instlib.h"
#include "library/instance.h"
#include "library/tqiappfmt.h"
#include "library/tqiappinst.h"

namespace {


// The groups whose members are never, always or selectively documented.
constexpr short kGroupAttributes = 27;
constexpr short kAlwaysGroups[] = {350, 354, 582, 624};
constexpr short kTaskInstances = 78, kMethods = 153, kDataSlots = 183, kIconLibraries = 850, kDams = 319,
                kExtObjects = 125;
constexpr short kVariableGroups[] = {146, 147};
constexpr const char* kIconLibrary = "ZemraIcn Library";
constexpr const char* kSqlDam = "ZMSQLDAM";
constexpr const char* kSqlSession = "ZMSQLSESS";

template <size_t N>
bool among(const short (&table)[N], short v) {
  return std::find(std::begin(table), std::end(table), v) != std::end(table);
}

std::string nameof(tqitemref* item) {
  std::string name;
  sReadAnum(item, kAttName, locptype(), name);
  return name;
}

bool marked(tqitemref* classItem) {
  std::string info;
  return sReadAnum(classItem, kAttUserInfo, locptype(), info) && info == dgtext::kDoDocGen;
}

// The member and its parents, nearest first.
template <typename F>
tqitemref* findup(tqitemref* member, F wanted) {
  for (tqitemref* i = member; i != nullptr; i = i->validparent())
    if (wanted(i)) return i;
  return nullptr;
}

// The library test: the nearest library item must be an open library
// named as the documentation's; members outside every library pass.
bool inDocLibrary(tqitemref* member) {
  tqitemref* lib = findup(member, [](tqitemref* i) { return i->kind() == itemkinds::kAppfileItem; });
  if (lib == nullptr) return true;
  std::string name;
  return sReadAnum(lib, kAttName, locptype(), name) && name == dgtext::kDocGen;
}

bool everyClassMarked(tqitemref* member) {
  return findup(member, [](tqitemref* i) { return i->kind() == itemkinds::kAppfmtItem && !marked(i); }) == nullptr;
}

// The walk's last word: a member of an instance of a class is documented
// only when that class is marked.
bool locationOk(tqitemref* member) {
  fmtref cls;
  superinst* level = nullptr;
  if (!dgitemclass(member, cls, level) || level == nullptr) return true;
  return sClassOk(cls);
}

// The root's group of open instances of each class kind.
struct instancegroup {
  fmtty classKind;
  short rootGroup;
};
constexpr instancegroup kInstanceGroups[] = {{2, 70}, {3, 81}, {5, 82}, {6, 78}, {8, 85}, {32, 950}, {33, 951}};
constexpr int32_t kResInstancesLink = 16730;
// The names of the class kinds: 5100 + kind, and 5081 + kind from 32 on.
constexpr int32_t kResClassKinds = 5100, kResLaterClassKinds = 5081;
constexpr fmtty kFirstLaterKind = 32;

}  // namespace

// The member after member of group (the first for null), owned by the
// caller; null at the end.
tqitemref* dgnextmember(tqitemref* group, tqitemref* member, const locptype& loc) {
  fldval answer;
  if (member != nullptr) {
    fldval current;
    current.setitemref(member, 0);
    fldval* parms[1] = {&current};
    valpasstype vp(group, loc, reinterpret_cast<uchar*>(parms), -1);
    group->value(attnums::kNext, 0, 0, vp, answer);
  } else {
    valpasstype vp(group, loc, nullptr, 0);
    group->value(attnums::kFirst, 0, 0, vp, answer);
  }
  if (answer.gettype() != kItemref) return nullptr;
  tqitemref* next = answer.getitemref(1, 1);
  if (next != nullptr && next->isemptyitem(loc)) {
    delete next;
    return nullptr;
  }
  return next;
}

bool sLinkInstancesPage(const std::string& page, long depth, short, tqitemref* first, DGjumpLinkInfo& jump) {
  DGtableRows rows;
  // The instance: the member's own, else that of its location.
  fmtref cls;
  if (auto* instance = dynamic_cast<tqiAppinst*>(first)) {
    if (superinst* level = instance->level()) cls = level->getfref();
  } else {
    fmtref found;
    superinst* level = nullptr;
    if (dgitemclass(first, found, level) && level != nullptr) cls = found;
  }
  if (!fmtref::isvalid(cls)) {
    sOutputChildLinks(page, rows, jump, kDGresChildren, true);
    return true;
  }
  fmtty classKind = 0;
  cls.app->getty(cls.cls, classKind);
  const auto* kind = std::find_if(std::begin(kInstanceGroups), std::end(kInstanceGroups),
                                  [classKind](const instancegroup& g) { return g.classKind == classKind; });
  if (kind == std::end(kInstanceGroups)) return false;
  const locptype none;
  std::unique_ptr<tqitemref> group(tqiRoot::make()->makeattitem(none, kind->rootGroup, 0));
  if (!group) return false;
  std::string name;
  for (std::unique_ptr<tqitemref> member(dgnextmember(group.get(), nullptr, none)); member;
       member.reset(dgnextmember(group.get(), member.get(), none)))
    if (sMemberOk(kind->rootGroup, member.get(), 0)) {
      name = nameof(member.get());
      break;
    }
  if (name.empty()) return false;
  const int32_t kindText = classKind < kFirstLaterKind ? kResClassKinds + classKind : kResLaterClassKinds + classKind;
  std::string link;
  for (long i = 0; i < depth; i++) link += "../";
  std::string groupName = sGetAnumText(kind->rootGroup);
  if (!groupName.empty()) groupName.erase(0, 1);
  link += dglower(dgstate().root) + "/" + dglower(groupName) + "/" + dglower(name) + std::string(dgtext::kHtm);
  sAddTableRowToList(kDGrowStandard, rows, dgres(kResInstancesLink, dgres(kindText)), link, true);
  sOutputChildLinks(page, rows, jump, kDGresChildren, true);
  return true;
}

tqitemref* sFirstDocumentedMember(tqitemref* owner, short groupAnum, const locptype& loc, long commonPage) {
  std::unique_ptr<tqitemref> base(owner->dup(nullptr));
  std::unique_ptr<tqitemref> group(base ? base->makeattitem(loc, groupAnum, 0) : nullptr);
  if (!group) return nullptr;
  base.release();  // the group owns its chain
  // Without the documentation's library open, whatever is open is
  // documented: the first member stands for its group.
  const bool rules = findlibrary(str255(std::string(dgtext::kDocGen).c_str(), kCsetPlatform)) != nullptr;
  for (std::unique_ptr<tqitemref> member(dgnextmember(group.get(), nullptr, loc)); member;
       member.reset(dgnextmember(group.get(), member.get(), loc)))
    if (!rules || sMemberOk(groupAnum, member.get(), commonPage)) return member.release();
  return nullptr;
}

bool sReadAnum(tqitemref* item, short attribute, const locptype& loc, std::string& text) {
  fldval v;
  text.clear();
  if (!item->value(attribute, 0, 0, loc, 127, 0, nullptr, 0, v, 0)) return false;
  str255 t;
  v.getchar(t, 0);
  t.convcset(kCsetPlatform);
  text.assign(t.view());
  return true;
}

bool sClassOk(const fmtref& cls) {
  if (!fmtref::isvalid(cls)) return false;
  fmtty type{};
  cls.app->getty(cls.cls, type);
  locptype loc;
  loc.setfref(cls.app, cls.cls);
  tqitemref* item = tqiAppfmt::make(loc, cls, type, nullptr, 0);
  if (item == nullptr) return false;
  const bool ok = marked(item);
  delete item;
  return ok;
}

bool sMemberOk(short groupAnum, tqitemref* member, long commonPage) {
  if (groupAnum == kGroupAttributes) return false;
  if (!inDocLibrary(member)) return false;
  if (among(kAlwaysGroups, groupAnum)) return true;
  if (commonPage == 0 && !everyClassMarked(member)) return false;
  const itemtype kind = member->kind();
  const DGstate& st = dgstate();
  // A task instance that is gone answers no name and falls through.
  if (std::string task; groupAnum == kTaskInstances && kind == itemkinds::kTaskopenItem &&
                        sReadAnum(member, kAttName, locptype(), task))
    return task == dgtext::kDocGen;
  if (groupAnum == kMethods && kind == itemkinds::kAppfmtprocItem) return nameof(member) == st.method;
  if (groupAnum == kDataSlots && kind == itemkinds::kDataslotItem) {
    const std::string name = nameof(member);
    return (!name.empty() && name[0] == '#') || name == st.file;
  }
  if (groupAnum == kIconLibraries) return nameof(member) == kIconLibrary;
  if (groupAnum == kDams) return nameof(member) == kSqlDam;
  if (groupAnum == kExtObjects && kind == itemkinds::kExtFuncObjItem) return nameof(member) == kSqlSession;
  if (among(kVariableGroups, groupAnum)) return nameof(member) != st.excludeIvar;
  if (commonPage != 0) return true;
  return locationOk(member);
}
