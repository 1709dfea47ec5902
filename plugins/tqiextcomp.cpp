// The component library item and the service through which the root's
// group 850 walks the manager's libraries.

#include "plugins/tqiextcomp.h"

#include <string>

#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "engine/notation/attnums.h"
#include "engine/notation/compsvc.h"
#include "engine/notation/tqiroot.h"
#include "platform/ostext.h"
#include "plugins/compmanager.h"
#include "plugins/tqiextfuncs.h"

namespace {

constexpr short kGroupAnum = 850;
constexpr short kOwn[] = {102, 851, 852, 853, 854, 855, 856, 234, 143, 247, 1047};
constexpr int kTableSize = 1 + attnums::kCommonCount + sizeof(kOwn) / sizeof(kOwn[0]) + 1;

constexpr short kRead = 0;
constexpr short kCanDo = 11;

short* filledtable() {
  static const bool filled =
      (attnums::filltable(tqiEXTCompLib::attnum0, kOwn, sizeof(kOwn) / sizeof(kOwn[0])), true);
  (void)filled;
  return tqiEXTCompLib::attnum0;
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
};

const bool kInstalled = (setcomplibservice(new complibs), true);

}  // namespace

short tqiEXTCompLib::attnum0[kTableSize] = {0};

tqiEXTCompLib::tqiEXTCompLib(EXTCompItem* lib, tqitemref* parent, short anum, int32_t* check)
    : tqitemref(kEXTCompLibItem, parent, anum, filledtable(), check), mLib(lib) {}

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
  const locptype none;
  EXTCompItem* lib = library();
  if (b == kRead && c == 0) {
    switch (a) {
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
  if (b == kCanDo && c == 0 && (a == 24 || a == 25)) {
    result.setlong(1);
    return true;
  }
  return tqitemref::value1(a, b, c, vp, result);
}
