// The component library, control and element items, and the service
// through which the root's group 850 walks the manager's libraries.

#include "plugins/tqiextcomp.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "core/data/lsttype.h"
#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "engine/notation/attnums.h"
#include "engine/notation/compsvc.h"
#include "engine/notation/group1.h"
#include "engine/notation/tqiroot.h"
#include "engine/notation/valpass.h"
#include "platform/ostext.h"
#include "plugins/compattrib.h"
#include "plugins/compmanager.h"
#include "plugins/tqiextfuncs.h"

namespace {

constexpr short kGroupAnum = 850;
constexpr short kOwn[] = {102, 851, 852, 853, 854, 855, 856, 234, 143, 247, 1047};
constexpr int kTableSize = 1 + attnums::kCommonCount + sizeof(kOwn) / sizeof(kOwn[0]) + 1;

constexpr short kRead = 0;
constexpr short kMinParms = 7, kMaxParms = 8, kCanAssign = 10;
constexpr short kCanDo = 11;
constexpr short kAttControls = 234, kAttCall = 247, kAttConstant = 1047;
constexpr short kAttProperties = 857;  // 858 events, 859 methods
constexpr short kControlOwn[] = {857, 858, 859};
constexpr short kElementOwn[] = {860};
constexpr int kControlTableSize = 1 + attnums::kCommonCount + 3 + 1;
constexpr int kElementTableSize = 1 + attnums::kCommonCount + 1 + 1;
// The library call's message, and the parameter a handler list comes in.
constexpr uint32_t kMsgLibraryCall = 0x330000;
constexpr uint8_t kParmHandlers = 255;
// A property that a walk of its group passes over.
constexpr int32_t kSkippedProperty = 0x2000;
constexpr int32_t kControlNameMost = 80, kElementNameMost = 255, kPrefixMost = 15;

// The attribute table of an item class, its own numbers after the common
// ones, filled at the first use.
template <typename T, size_t N>
short* filledtable(const short (&own)[N]) {
  static const bool filled = (attnums::filltable(T::attnum0, own, static_cast<int>(N)), true);
  (void)filled;
  return T::attnum0;
}

// Whether lib is still one of the manager's libraries.
bool islive(const EXTCompItem* lib) {
  if (!lib || !gEXTCompManager) return false;
  for (const EXTCompItem* it = gEXTCompManager->first(); it; it = it->next())
    if (it == lib) return true;
  return false;
}

void settext(fldval& result, const std::string& text) {
  result.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()), 0);
}

// The text of parameter n in the platform set, at most most characters.
std::string parmtext(tqitemref& item, valpasstype& vp, short n, int32_t most) {
  fldval v;
  str255 text;
  if (item.getparmval(n, vp, v) && !v.isnull()) v.getchar(text, 0);
  text.convcset(kCsetPlatform);
  std::string out(text.view());
  if (static_cast<int32_t>(out.size()) > most) out.resize(static_cast<size_t>(most));
  return out;
}

// The member item of a group's walk a previous member of kind T, when the
// first parameter is one.
template <typename T>
T* previousmember(tqitemref& item, valpasstype& vp, fldval& holder) {
  if (item.getparmcount(vp) < 1 || !item.getparmval(1, vp, holder)) return nullptr;
  return dynamic_cast<T*>(holder.getliveitem());
}

// The group item among the request's parents (attribute anum), as group
// members and operation 0 take it; null when there is none.
tqitemref* groupfound(valpasstype& vp, short anum) { return vp.item ? vp.item->findparent(anum, anum) : nullptr; }

// The parent of a new member: a copy of the group item among the
// request's parents, else of the item asked.
tqitemref* memberparent(tqitemref& asked, short anum, valpasstype& vp) {
  tqitemref* group = groupfound(vp, anum);
  return (group ? group : &asked)->dup(nullptr);
}

// Operation 0 of a group: the group item found, not owned, else an empty
// item reference.
void groupitself(valpasstype& vp, short anum, fldval& result) {
  tqitemref* group = groupfound(vp, anum);
  if (group == nullptr) {
    result.setempty(kItemref, 0);
    return;
  }
  result.setitemref(group, 0);
  result.makemine1();
}

// The host's own text of a built-in element (a negative id): an event's
// (built-in constant 900 - id) or a property's or method's (attribute
// number - id).
std::string builtintext(int32_t id, bool event) {
  str255 text;
  if (event) fldval::cfmpreconst(static_cast<short>(900 - id), text);
  else tqitemref::getanumtext(static_cast<short>(-id), text);
  text.convcset(kCsetPlatform);
  return std::string(text.view());
}

std::string beforecolon(const std::string& text) { return text.substr(0, text.find(':')); }

bool beyondgroup(short a, short b, short c) { return a == 24 && c == 0 && b != kRead && b != kCanDo; }
// Every item here can be asked for its group (24) and ident (25).
bool groupidentcando(short a, short b, short c, fldval& result) {
  if (b != kCanDo || c != 0 || (a != 24 && a != 25)) return false;
  result.setlong(1);
  return true;
}

class complibs final : public complibservice {
 public:
  EXTCompItem* nextshown(EXTCompItem* lib) override {
    if (!gEXTCompManager || (lib && !islive(lib))) return nullptr;
    for (EXTCompItem* it = lib ? lib->next() : gEXTCompManager->first(); it; it = it->next())
      if (!(it->flags() & kCompHidden)) return it;
    return nullptr;
  }
  EXTCompItem* find(const strxxx& name) override {
    if (!gEXTCompManager) return nullptr;
    str255 platform;
    platform.set(name);
    platform.convcset(kCsetPlatform);
    return gEXTCompManager->find(std::string(platform.view()), 1, 0, 0);
  }
  tqitemref* makeitem(EXTCompItem* lib, tqitemref* parent) override {
    const locptype none;
    return tqiEXTCompLib::make(none, lib, parent, 0);
  }
  EXTCompItem* libraryof(tqitemref* item) override {
    auto* it = dynamic_cast<tqiEXTCompLib*>(item);
    return it ? it->library() : nullptr;
  }
  EXTCompItem* nextfunclib(EXTCompItem* lib) override {
    if (!gEXTCompManager || (lib && !islive(lib))) return nullptr;
    for (EXTCompItem* it = lib ? lib->next() : gEXTCompManager->first(); it; it = it->next())
      if (it->flags() & kCompObjectLists) return it;
    return nullptr;
  }
  EXTCompItem* findfunclib(const strxxx& name) override {
    str255 wanted;
    wanted.set(name);
    wanted.convcset(kCsetPlatform);
    for (EXTCompItem* it = nextfunclib(nullptr); it; it = nextfunclib(it)) {
      str255 have(it->libname().c_str(), kCsetPlatform);
      if (have.compare(wanted, 1) == 0) return it;
    }
    return nullptr;
  }
  tqitemref* makefuncitem(EXTCompItem* lib, tqitemref* parent) override {
    const locptype none;
    return tqiExtFuncs::make(none, lib, parent, 0);
  }
  EXTCompItem* funclibraryof(tqitemref* item) override {
    auto* it = dynamic_cast<tqiExtFuncs*>(item);
    return it ? it->library() : nullptr;
  }
  tqitemref* eventelement(tqitemref* parent, short anum) override {
    if (!gEXTCompManager || !gEXTCompManager->eventInProgress()) return nullptr;
    const EXTcurrentEvent& event = gEXTCompManager->getCurEvent();
    if (!islive(event.item) || !event.element) return nullptr;
    const locptype none;
    return tqiEXTCompCtrlElement::make(none, event.item, event.element->id(), event.id, tqiEXTCompCtrlElement::kEvents,
                                       parent, anum);
  }
};

const bool kInstalled = (setcomplibservice(new complibs), true);

}  // namespace

short tqiEXTCompLib::attnum0[kTableSize] = {0};

tqiEXTCompLib::tqiEXTCompLib(EXTCompItem* lib, tqitemref* parent, short anum, int32_t* check)
    : tqitemref(kEXTCompLibItem, parent, anum, filledtable<tqiEXTCompLib>(kOwn), check), mLib(lib) {}

tqitemref* tqiEXTCompLib::makegroup(const locptype& loc) { return tqiRoot::make()->makeattitem(loc, kGroupAnum, 0); }

tqiEXTCompLib* tqiEXTCompLib::make(const locptype& loc, EXTCompItem* lib, tqitemref* parent, short anum) {
  if (parent == nullptr) parent = makegroup(loc);
  return new tqiEXTCompLib(lib, parent, anum, nullptr);
}

tqitemref* tqiEXTCompLib::dup1(int32_t* check) const {
  auto* copy = new tqiEXTCompLib(mLib, nullptr, anum(), check);
  copyflags(copy);
  return copy;
}

bool tqiEXTCompLib::isequal(const locptype&, tqitemref* other) {
  if (other == nullptr || liveident(other) == 0 || other->kind() != kind()) return false;
  const auto* lib = dynamic_cast<const tqiEXTCompLib*>(other);
  return lib != nullptr && lib->mLib == mLib;
}

EXTCompItem* tqiEXTCompLib::library() const { return islive(mLib) ? mLib : nullptr; }

bool tqiEXTCompLib::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  if (c != 0 && c != kCanDo) return tqitemref::value1(a, b, c, vp, result);
  if (a == kAttControls) return controls(a, b, c, vp, result);
  const locptype none;
  if (beyondgroup(a, b, c)) return tqitemref::askbeyond(makegroup(none), b, c, vp, result);
  EXTCompItem* lib = library();
  if (c == 0 && a == kAttCall && b == kCanAssign) {
    result.setlong(0);
    return true;
  }
  if (c == 0 && a == kAttConstant && (b == kMinParms || b == kMaxParms)) {
    result.setlong(b == kMinParms ? 1 : 2);
    return true;
  }
  if (b == kRead && c == 0) {
    switch (a) {
      case kAttCall:
        if (lib && hasparms(vp)) librarycall(lib, vp, result);
        return true;
      case kAttConstant:
        if (lib) constanttext(lib, vp, result);
        return true;
      case 0:
        result.setitemref(make(none, mLib, nullptr, 0), 1);
        return true;
      case 24:
        result.setitemref(makegroup(none), 1);
        return true;
      case 1:
      case 25:
      case 102:
      case 143:
      case 851:
      case 852:
      case 853:
      case 854:
      case 855:
      case 856: {
        // A library that is not there sets nothing.
        if (!lib) return true;
        switch (a) {
          case 1: settext(result, lib->libname()); break;
          case 25: result.setlong(static_cast<int32_t>(lib->libhandle())); break;
          case 102: {
            std::string path, roman;
            lib->getPathFile(path, 0, 0);
            if (!ostext::utf8ToMacRoman(path, roman, 0xC0)) roman = path;
            settext(result, roman);
            break;
          }
          case 143: {
            int16_t major = 0, minor = 0;
            lib->getVersion(&major, &minor);
            settext(result, std::to_string(major) + "." + std::to_string(minor));
            break;
          }
          case 851: settext(result, lib->entryname()); break;
          case 852: result.setlong((lib->flags() & 0x4000) ? 1 : 0); break;
          case 853: result.setlong((lib->flags() & 0x2000) ? 1 : 0); break;
          case 854: settext(result, lib->prefix()); break;
          case 855: result.setlong(lib->flags()); break;
          default: result.setlong(lib->loadcount()); break;
        }
        return true;
      }
      default:
        break;
    }
  }
  if (groupidentcando(a, b, c, result)) return true;
  return tqitemref::value1(a, b, c, vp, result);
}

bool tqiEXTCompLib::controls(short a, short b, short c, valpasstype& vp, fldval& result) {
  using namespace groupops;
  EXTCompItem* lib = library();
  if (c == 0 && b == kOpGroup) {
    groupitself(vp, a, result);
    return true;
  }
  const bool member = b == kOpFindName || b == kOpFirst || b == kOpNext;
  int32_t found = 0;
  if (c == 0 && member && lib) {
    lib->makeUsable();
    if (b == kOpFirst) {
      const EXTCompElement* e = lib->findElementList(0, 1, 1);
      found = e ? e->id() : 0;
    } else if (b == kOpFindName) {
      const std::string wanted = parmtext(*this, vp, 1, kControlNameMost);
      for (const EXTCompElement* e = lib->firstElement(); e && !found; e = e->next())
        if (e->id() != 0 && e->name() == wanted) found = e->id();
    } else {
      fldval holder;
      const auto* previous = previousmember<tqiEXTCompControl>(*this, vp, holder);
      const EXTCompElement* at = previous ? lib->findElementList(previous->id(), 0, 1) : nullptr;
      found = at && at->next() ? at->next()->id() : 0;
    }
  }
  if (found) {
    const locptype none;
    result.setitemref(tqiEXTCompControl::make(none, lib, found, memberparent(*this, a, vp), 0), 1);
    return true;
  }
  group1(kEXTCompControlItem, 0, member ? 1 : 0, 0, a, b, c, vp, result);
  return true;
}

void tqiEXTCompLib::librarycall(EXTCompItem* lib, valpasstype& vp, fldval& result) {
  if (!lib->load()) return;
  librarycalled(lib, vp, result);
  lib->unload(0);
}

// The call itself: its record ends here, while the library is loaded, so
// that the library frees the parameters it made (its result among them).
void tqiEXTCompLib::librarycalled(EXTCompItem* lib, valpasstype& vp, fldval& result) {
  locptype calling, at;
  if (vp.location) calling = *vp.location;
  getLocp(at, 0);
  EXTCompInfo info(lib, &calling, &at, -1);
  const short count = getparmcount(vp);
  for (short n = 1; n <= count; ++n) {
    auto* value = new fldval();
    getparmval(n, vp, *value);
    info.pushFldVal(calling, static_cast<uint8_t>(n), value, this, &vp);
  }
  lib->call(nullptr, kMsgLibraryCall, 0, 0, &info);
  EXTwriteBack(info, this, vp, count, calling);
  // A library that serves as a handler for others names them in a list.
  fldval handlers;
  if (info.popFldVal(calling, kParmHandlers, handlers) && handlers.gettype() == kList && gEXTCompManager)
    if (lsttype* changes = handlers.getlist(0, 1, 0)) gEXTCompManager->loadHandlerLib(lib, changes);
  info.popFldVal(calling, kParmResult, result);
}

void tqiEXTCompLib::constanttext(EXTCompItem* lib, valpasstype& vp, fldval& result) {
  fldval v;
  const int32_t number = getparmcount(vp) >= 1 && getparmval(1, vp, v) ? v.getlong() : 0;
  const bool named = getparmcount(vp) == 2;
  const std::string given = named ? parmtext(*this, vp, 2, kPrefixMost) : std::string();
  str255 wanted(given.c_str(), kCsetPlatform);
  lib->makeUsable();
  int32_t first = 0, last = 0;
  lib->getConstantLns(first, last);
  std::string answer;
  for (int32_t line = first; first != 0 && line <= last; ++line) {
    std::string text;
    lib->getElementName(line, text, 0, 0);
    if (const size_t tilde = text.find('~'); tilde != std::string::npos) text.erase(0, tilde + 1);
    // Colon-separated: name, number, a third field, then the answer.
    std::string field = text, rest;
    if (const size_t one = text.find(':'); one != std::string::npos) {
      const size_t two = text.find(':', one + 1);
      field = text.substr(one + 1, two == std::string::npos ? std::string::npos : two - one - 1);
      const size_t three = two == std::string::npos ? std::string::npos : text.find(':', two + 1);
      rest = three == std::string::npos ? std::string() : text.substr(three + 1);
    }
    char* end = nullptr;
    const long read = std::strtol(field.c_str(), &end, 10);
    if (field.empty() || end == field.c_str() || *end != '\0' || read != number) continue;
    const std::string prefixed = lib->prefix() + text;
    if (named && static_cast<int32_t>(prefixed.size()) >= wanted.len()) {
      str255 head(prefixed.substr(0, static_cast<size_t>(wanted.len())).c_str(), kCsetPlatform);
      if (head.compare(wanted, 1) != 0) continue;
    }
    answer = rest;
    break;
  }
  settext(result, answer);
}

// ---------------------------------------------------------------- controls

short tqiEXTCompControl::attnum0[kControlTableSize] = {0};

tqiEXTCompControl::tqiEXTCompControl(EXTCompItem* lib, int32_t id, tqitemref* parent, short anum, int32_t* check)
    : tqitemref(kEXTCompControlItem, parent, anum, filledtable<tqiEXTCompControl>(kControlOwn), check),
      mLib(lib),
      mId(id) {}

tqitemref* tqiEXTCompControl::makegroup(const locptype& loc, EXTCompItem* lib) {
  return tqiEXTCompLib::make(loc, lib, nullptr, 0)->makeattitem(loc, kAttControls, 0);
}

tqiEXTCompControl* tqiEXTCompControl::make(const locptype& loc, EXTCompItem* lib, int32_t id, tqitemref* parent,
                                           short anum) {
  if (parent == nullptr) parent = makegroup(loc, lib);
  return new tqiEXTCompControl(lib, id, parent, anum, nullptr);
}

tqitemref* tqiEXTCompControl::dup1(int32_t* check) const {
  auto* copy = new tqiEXTCompControl(mLib, mId, nullptr, anum(), check);
  copyflags(copy);
  return copy;
}

bool tqiEXTCompControl::isequal(const locptype&, tqitemref* other) {
  if (other == nullptr || liveident(other) == 0 || other->kind() != kind()) return false;
  const auto* control = dynamic_cast<const tqiEXTCompControl*>(other);
  return control != nullptr && control->mLib == mLib && control->mId == mId;
}

EXTCompItem* tqiEXTCompControl::library() const { return islive(mLib) ? mLib : nullptr; }

bool tqiEXTCompControl::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  if (c != 0 && c != kCanDo) return tqitemref::value1(a, b, c, vp, result);
  if (a >= kAttProperties && a <= kAttProperties + 2) return elements(a, b, c, vp, result);
  const locptype none;
  if (beyondgroup(a, b, c)) return tqitemref::askbeyond(makegroup(none, mLib), b, c, vp, result);
  EXTCompItem* lib = library();
  if (b == kRead && c == 0) {
    switch (a) {
      case 0:
        result.setitemref(make(none, mLib, mId, nullptr, 0), 1);
        return true;
      case 1: {
        const EXTCompElement* e = lib ? lib->findElementList(mId, 0, 1) : nullptr;
        if (e) settext(result, e->name());
        return true;
      }
      case 24:
        result.setitemref(makegroup(none, mLib), 1);
        return true;
      case 25:
        result.setlong(mId);
        return true;
      default: break;
    }
  }
  if (groupidentcando(a, b, c, result)) return true;
  return tqitemref::value1(a, b, c, vp, result);
}

bool tqiEXTCompControl::elements(short a, short b, short c, valpasstype& vp, fldval& result) {
  using namespace groupops;
  using E = tqiEXTCompCtrlElement;
  if (c == 0 && b == kOpGroup) {
    groupitself(vp, a, result);
    return true;
  }
  const int32_t group = a - kAttProperties;
  EXTCompItem* lib = library();
  const bool member = b == kOpFindName || b == kOpFirst || b == kOpNext;
  const EXTCompElement* e = lib && member && c == 0 ? lib->findElementList(mId, 0, 1) : nullptr;
  const int32_t first = e ? e->first(static_cast<int16_t>(group)) : 0;
  const int32_t last = e ? e->last(static_cast<int16_t>(group)) : 0;
  int32_t found = 0;
  if (e && first != 0) {
    if (b == kOpFirst) {
      found = first;
    } else if (b == kOpFindName) {
      const std::string wanted = parmtext(*this, vp, 1, kElementNameMost);
      for (int32_t line = first; line <= last && !found; ++line) {
        const int32_t id = lib->getIdFromListLn(line);
        std::string text;
        if (id < 0) text = builtintext(id, group == E::kEvents);
        else lib->getElementName(line, text, 0, 0);
        if (beforecolon(text) == wanted) found = line;
      }
    } else {
      fldval holder;
      const auto* previous = previousmember<E>(*this, vp, holder);
      int32_t at = previous && previous->group() == group ? lib->getListLnFromId(previous->id(), first, last) : 0;
      for (found = at ? at + 1 : 0; found && found <= last; ++found)
        if (group != E::kProperties || !(lib->getDataType(found, 0, 0, nullptr, nullptr) & kSkippedProperty)) break;
      if (found > last) found = 0;
    }
  }
  const int32_t id = found ? lib->getIdFromListLn(found) : 0;
  if (id != 0) {
    const locptype none;
    result.setitemref(E::make(none, lib, mId, id, group, memberparent(*this, a, vp), 0), 1);
    return true;
  }
  group1(kEXTCompCtrlElementItem, 0, member ? 1 : 0, 0, a, b, c, vp, result);
  return true;
}

// ---------------------------------------------------------------- elements

short tqiEXTCompCtrlElement::attnum0[kElementTableSize] = {0};

tqiEXTCompCtrlElement::tqiEXTCompCtrlElement(EXTCompItem* lib, int32_t control, int32_t id, int32_t group,
                                             tqitemref* parent, short anum, int32_t* check)
    : tqitemref(kEXTCompCtrlElementItem, parent, anum, filledtable<tqiEXTCompCtrlElement>(kElementOwn), check),
      mLib(lib),
      mControl(control),
      mId(id),
      mGroup(group) {}

tqitemref* tqiEXTCompCtrlElement::makegroup(const locptype& loc, EXTCompItem* lib, int32_t control, int32_t group) {
  return tqiEXTCompControl::make(loc, lib, control, nullptr, 0)
      ->makeattitem(loc, static_cast<short>(kAttProperties + group), 0);
}

tqiEXTCompCtrlElement* tqiEXTCompCtrlElement::make(const locptype& loc, EXTCompItem* lib, int32_t control, int32_t id,
                                                   int32_t group, tqitemref* parent, short anum) {
  if (parent == nullptr) parent = makegroup(loc, lib, control, group);
  return new tqiEXTCompCtrlElement(lib, control, id, group, parent, anum, nullptr);
}

tqitemref* tqiEXTCompCtrlElement::dup1(int32_t* check) const {
  auto* copy = new tqiEXTCompCtrlElement(mLib, mControl, mId, mGroup, nullptr, anum(), check);
  copyflags(copy);
  return copy;
}

bool tqiEXTCompCtrlElement::isequal(const locptype&, tqitemref* other) {
  if (other == nullptr || liveident(other) == 0 || other->kind() != kind()) return false;
  const auto* e = dynamic_cast<const tqiEXTCompCtrlElement*>(other);
  return e != nullptr && e->mLib == mLib && e->mControl == mControl && e->mId == mId && e->mGroup == mGroup;
}

EXTCompItem* tqiEXTCompCtrlElement::library() const { return islive(mLib) ? mLib : nullptr; }

std::string tqiEXTCompCtrlElement::text(EXTCompItem* lib) const {
  const EXTCompElement* e = lib ? lib->findElementList(mControl, 0, 1) : nullptr;
  if (e == nullptr) return {};
  const auto g = static_cast<int16_t>(mGroup);
  const int32_t line = e->first(g) ? lib->getListLnFromId(mId, e->first(g), e->last(g)) : 0;
  if (line == 0) return {};
  const int32_t id = lib->getIdFromListLn(line);
  // The methods -1000 and -1001 are the library's own.
  if (id < 0 && !(mGroup == kMethods && (id == -1000 || id == -1001))) return builtintext(id, mGroup == kEvents);
  std::string whole;
  lib->getElementName(line, whole, 0, 0);
  return whole;
}

bool tqiEXTCompCtrlElement::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  if (c != 0 && c != kCanDo) return tqitemref::value1(a, b, c, vp, result);
  const locptype none;
  if (beyondgroup(a, b, c)) return tqitemref::askbeyond(makegroup(none, mLib, mControl, mGroup), b, c, vp, result);
  EXTCompItem* lib = library();
  if (c == 0 && (b == kMinParms || b == kMaxParms) && lib && lib->findElementList(mControl, 0, 1)) return true;
  if (b == kRead && c == 0) {
    switch (a) {
      case 0:
        result.setitemref(make(none, mLib, mControl, mId, mGroup, nullptr, 0), 1);
        return true;
      case 1:
      case 2: {
        const std::string whole = text(lib);
        const size_t colon = whole.find(':');
        settext(result, colon == std::string::npos ? whole : a == 1 ? whole.substr(0, colon) : whole.substr(colon + 1));
        return true;
      }
      case 24:
        result.setitemref(makegroup(none, mLib, mControl, mGroup), 1);
        return true;
      case 25:
        result.setlong(mId);
        return true;
      default: break;
    }
  }
  if (groupidentcando(a, b, c, result)) return true;
  return tqitemref::value1(a, b, c, vp, result);
}
