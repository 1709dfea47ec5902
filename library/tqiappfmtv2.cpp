// The class item's value2: the class's identity (name, description, number,
// type, item references to itself) and the properties its library record
// keeps (dates, information items, flags, superclass, design task, parent
// folder). Apart from the dispatch because it is the whole of the record's
// notation, row by row.

#include <algorithm>
#include <climits>
#include <iterator>
#include <set>
#include <string>

#include "core/iface/appsvc.h"
#include "core/iface/locptype.h"
#include "core/text/machine.h"
#include "core/util/handle.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/notation/attnums.h"
#include "engine/notation/compsvc.h"
#include "engine/notation/valpass.h"
#include "engine/stacks.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/classdir.h"
#include "library/instlib.h"
#include "library/tqiappfmt.h"
#include "library/tqiappfmthooks.h"
#include "library/tqiappfmtinfo.h"
#include "platform/errors.h"

namespace {

// Columns of the class record (library/appstore.h).
constexpr short kColCreated = 6;
constexpr short kColChanged = 7;
constexpr short kColInfo8 = 8;
constexpr short kColSuper = 9;
constexpr short kColRowLength = 12;
constexpr short kColTask = 13;
constexpr short kColFolder = 15;

// Class flags.
constexpr int32_t kFlagLocked = 1 << 0;
constexpr int32_t kFlag145 = 1 << 1;
constexpr int32_t kFlagCheckedOut = 1 << 5;
constexpr int kFirstKindBit = 7;
constexpr int kKindBits = 5;

// Constants: the class types, the component store kinds.
constexpr short kConstTypeFirst = 14;
constexpr short kConstTypeLast = 29;
constexpr short kConstKindNone = 1080;
constexpr short kConstKindLast = 1087;

// Texts.
// A name the class cannot take (too long, or one notation cannot reach).
constexpr int16_t kErrBadName = 1546;
constexpr short kDescIdent = 2033;
constexpr short kDescFolderPath = 2016;
constexpr int32_t kTextFolderLoop = 8929;
constexpr int32_t kMsgSuperInEditor = 25164;

// The most folders a folder walk follows, and the levels "is a" looks up.
constexpr int kMaxFolders = 256;
constexpr int kIsaLevels = 9;

}  // namespace

namespace clsitem {

tqappfileStd* storeof(const fmtref& ref) { return fmtref::isvalid(ref) ? tqappfileStd::openstore(ref.app) : nullptr; }

void answer(fldval& result, bool on) { result.setlong(on ? 1 : 0); }

fmtty classtype(tqappfileStd* lib, int32_t cls) {
  fmtty type = 0;
  classdir(lib).getty(cls, type);
  return type;
}

// A class name kept in a binary column (HA9, HA13).
str255 infotext(tqappfileStd* lib, int32_t cls, short item) {
  fldval v;
  classdir(lib).getinfo(cls, item, v);
  return classdir::nametext(v);
}

short setinfotext(tqappfileStd* lib, int32_t cls, short item, const strxxx& text) {
  fldval v;
  if (text.len() == 0)
    v.setempty(kBinary, 0);
  else
    v.setbinary(kBinary, text.chars(), text.len(), 0);
  return classdir(lib).setinfo(cls, item, v);
}

// A number kept in a binary column (HA14, HA15) as its decimal text; 0 for
// anything else.
int32_t infonumber(tqappfileStd* lib, int32_t cls, short item) {
  const str255 text = infotext(lib, cls, item);
  const std::string s(text.view());
  if (s.empty() || s.size() > 11) return 0;
  size_t i = s[0] == '-' ? 1 : 0;
  if (i == s.size()) return 0;
  int64_t n = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return 0;
    n = n * 10 + (s[i] - '0');
  }
  if (s[0] == '-') n = -n;
  return n < INT32_MIN || n > INT32_MAX ? 0 : static_cast<int32_t>(n);
}

short setinfonumber(tqappfileStd* lib, int32_t cls, short item, int32_t n) {
  const std::string s = std::to_string(n);
  return setinfotext(lib, cls, item, str255(s.c_str(), kCsetNative));
}

bool setflagbits(tqappfileStd* lib, int32_t cls, int32_t mask, int32_t bits) {
  classdir dir(lib);
  const int32_t flags = dir.getflag(cls);
  return dir.setflag(cls, (flags & ~mask) | (bits & mask)) == 0;
}

str255 parmtext(tqitemref& item, valpasstype& vp, short i) {
  fldval v;
  item.getparmval(i, vp, v);
  str255 text;
  v.getchar(text, 0);
  return text;
}

}  // namespace clsitem

using namespace clsitem;

namespace {

// The rows of value2 that answer a can-assign test (operation 10) from the
// class (102 and 160 answer theirs without one).
// Whether the superclass chain from a class comes back to cls (as far as
// a chain can go: one longer holds a cycle already, and counts as one). A
// class whose superclass leads back to it would inherit from itself.
constexpr int kMaxChain = 64;
bool leadsback(fmtref at, const fmtref& cls) {
  for (int level = 0; level < kMaxChain; ++level) {
    if (at.app == cls.app && at.cls == cls.cls) return true;
    tqappfileStd* lib = storeof(at);
    fmtref up;
    if (lib == nullptr || !classdir(lib).getsuperclass(at.cls, up, nullptr) || up.app == nullptr || up.cls == 0)
      return false;
    at = up;
  }
  return true;
}

bool hascanassign(short a) {
  switch (a) {
    case attnums::kName: case attnums::kDesc: case kClassModified: case kClassInfo: case kClassLocked:
    case kClassShared: case kClassSuperclass: case kClassCheckedOut: case kClassSuperName: case kClassStoreKind:
    case kClassFolder:
      return true;
    default:
      return false;
  }
}

}  // namespace

void pendstoreerror(int16_t err) {
  setrterror(err);
  if (tqcSstack* stack = tqcSstack::getStackForCurrentThread()) stack->setpending(err + 100000);
}

bool refusedreadonly(int16_t err) {
  if (err != kErrLibReadOnly) return false;
  pendstoreerror(err);
  return true;
}

// The rows of value2 the class record answers, each with its read (b 0),
// assignment and can-assign test: one handler per row, found by number in
// a table in number order (a friend of the class item).
struct appfmtrows {
  tqiAppfmt& item;
  tqappfileStd* lib;
  const locptype& loc;
  valpasstype& vp;
  fldval& result;
  // The class's flags and whether it is locked; its type in the library.
  int32_t flags = classdir(lib).getflag(item.mRef.cls);
  bool locked = (flags & kFlagLocked) != 0;
  fmtty libty = classtype(lib, item.mRef.cls);

  using handler = bool (*)(appfmtrows& call, short b);
  struct entry {
    short attribute;
    handler run;
  };
  static bool row(appfmtrows& call, short a, short b);

  // The class item itself (0, $cclass).
  static bool self(appfmtrows& call, short b) {
    if (b != 0) return false;
    call.result.setitemref(tqiAppfmt::make(call.loc, call.item.mRef, call.item.mType, nullptr, 0), 1);
    return true;
  }
  // The method, container, library and window items of the class's group
  // ($cmethod, $container, $clib, $cwind).
  template <short kAttribute>
  static bool context(appfmtrows& call, short b) {
    if (b != 0) return false;
    tqiAppfmt* top = tqiAppfmt::make(call.loc, call.item.mRef, call.item.mType, nullptr, 0);
    tqitemref* group = top->validparent();
    if (group)
      group->value(kAttribute, 0, 0, call.loc, valpasstype::kAnyType, valpasstype::kAnySubtype, nullptr, 0,
                   call.result, 0);
    else
      call.result.setitemref(nullptr, 0);
    delete top;
    return true;
  }
  static bool name(appfmtrows& call, short b) {
    tqiAppfmt& item = call.item;
    if (b == 0) {
      if (item.anum() != 0) return false;
      str255 name;
      classdir(call.lib).getname(item.mRef.cls, name);
      call.result.setchar(name, 0);
      return true;
    }
    if (b == attnums::kAssign) {
      // A name too long to keep, or one notation could not reach (the
      // rename command's refusal), is refused with the bad name error;
      // the class keeps its name.
      str255 name;
      const int16_t err = !item.getparmname(1, call.vp, name) ? kErrBadName
                          : name.len() > 0                    ? item.mRef.dofcmd(70, &name)
                                                              : int16_t{1};
      if (err == kErrBadName) setrterror(err);
      answer(call.result, err == 0);
      return true;
    }
    if (b == attnums::kCanAssign) {
      answer(call.result, call.libty != kFmtSystemTable && call.libty != kFmtLibraryHeader);
      return true;
    }
    return false;
  }
  static bool desc(appfmtrows& call, short b) {
    tqiAppfmt& item = call.item;
    if (b == 0) {
      if (item.anum() != 0) return false;
      str255 desc;
      classdir(call.lib).getdesc(item.mRef.cls, desc);
      call.result.setchar(desc, 0);
      return true;
    }
    if (b == attnums::kAssign) {
      str255 desc = parmtext(item, call.vp);
      answer(call.result, item.mRef.dofcmd(72, &desc) == 0);
      return true;
    }
    if (b == attnums::kCanAssign) {
      answer(call.result, call.libty != kFmtLibraryHeader);
      return true;
    }
    return false;
  }
  static bool assign(appfmtrows& call, short b) { return b == 0 && call.item.copyclass(call.vp, call.result); }
  static bool group(appfmtrows& call, short b) {
    if (b != 0) return false;
    uchar owned = 0;
    tqitemref* group = call.item.getgroup(call.loc, owned);
    call.result.setitemref(group, owned);
    return true;
  }
  static bool ident(appfmtrows& call, short b) {
    if (b != 0) return false;
    call.result.setlong(call.item.mRef.cls);
    return true;
  }
  static bool folderpath(appfmtrows& call, short b) {
    if (b != 0) return false;
    call.item.folderpath(call.result);
    return true;
  }
  // The dates the class was changed and made; only the first is assigned.
  static bool dates(appfmtrows& call, short a, short b) {
    tqiAppfmt& item = call.item;
    const short column = a == kClassModified ? kColChanged : kColCreated;
    if (b == 0) {
      classdir(call.lib).getinfo(item.mRef.cls, column, call.result);
      if (call.result.gettype() == kDate) call.result.setsubtype(7);
      return true;
    }
    if (a == kClassModified && b == attnums::kAssign) {
      fldval date;
      item.getparmval(1, call.vp, date);
      date.conv(kDate, 7);
      // The class is held in memory (the reference was checked), so the
      // save writes it with the date.
      answer(call.result, call.lib->save(item.mRef.cls, &date) == 0);
      return true;
    }
    if (a == kClassModified && b == attnums::kCanAssign) {
      answer(call.result, true);
      return true;
    }
    return false;
  }
  static bool modified(appfmtrows& call, short b) { return dates(call, kClassModified, b); }
  static bool created(appfmtrows& call, short b) { return dates(call, kClassCreated, b); }
  static bool info(appfmtrows& call, short b) {
    tqiAppfmt& item = call.item;
    if (b == 0) {
      str255 text = infotext(call.lib, item.mRef.cls, kColInfo8);
      call.result.setchar(text, 0);
      return true;
    }
    if (b == attnums::kAssign) {
      answer(call.result, setinfotext(call.lib, item.mRef.cls, kColInfo8, parmtext(item, call.vp)) == 0);
      return true;
    }
    if (b == attnums::kCanAssign) {
      answer(call.result, true);
      return true;
    }
    return false;
  }
  static bool lockedrow(appfmtrows& call, short b) {
    if (b == 0) {
      answer(call.result, call.locked);
    } else if (b == attnums::kAssign) {
      // A class is locked for good: it is never unlocked this way.
      fldval v;
      call.item.getparmval(1, call.vp, v);
      answer(call.result, !call.locked && v.getlong() != 0 && call.item.mRef.setprot() == 0);
    } else if (b == attnums::kCanAssign) {
      answer(call.result, !call.locked);
    } else {
      return false;
    }
    return true;
  }
  static bool shared(appfmtrows& call, short b) {
    if (b == 0) {
      answer(call.result, (call.flags & kFlag145) != 0);
    } else if (b == attnums::kAssign) {
      fldval v;
      call.item.getparmval(1, call.vp, v);
      answer(call.result, !call.locked && setflagbits(call.lib, call.item.mRef.cls, kFlag145,
                                                       v.getlong() != 0 ? kFlag145 : 0));
    } else if (b == attnums::kCanAssign) {
      answer(call.result, !call.locked && call.libty != kFmtSystemTable && call.libty != kFmtLibraryHeader);
    } else {
      return false;
    }
    return true;
  }
  static bool checkedout(appfmtrows& call, short b) {
    if (b == 0) {
      answer(call.result, (call.flags & kFlagCheckedOut) != 0);
    } else if (b == attnums::kAssign) {
      if (call.locked) {
        answer(call.result, false);
        return true;
      }
      // No development environment is built to refuse the change or to be
      // told of it.
      fldval v;
      call.item.getparmval(1, call.vp, v);
      setflagbits(call.lib, call.item.mRef.cls, kFlagCheckedOut, v.getlong() != 0 ? kFlagCheckedOut : 0);
      answer(call.result, true);
    } else if (b == attnums::kCanAssign) {
      answer(call.result, !call.locked && call.libty != kFmtLibraryHeader);
    } else {
      return false;
    }
    return true;
  }
  static bool storekind(appfmtrows& call, short b) {
    tqiAppfmt& item = call.item;
    tqappfileStd* const lib = call.lib;
    if (b == 0) {
      // Only the classes of the component store's library have a kind.
      short k = kConstKindNone;
      if (lib && lib == compstore().storelibrary()) {
        const int32_t flags = classdir(lib).getflag(item.mRef.cls);
        for (int bit = 0; bit < kKindBits; ++bit)
          if (flags & (1 << (kFirstKindBit + bit))) {
            k = static_cast<short>(kConstKindNone + 1 + bit);
            break;
          }
      }
      call.result.setconstant(k);
      return true;
    }
    if (b == attnums::kCanAssign) {
      answer(call.result,
             lib && lib == compstore().storelibrary() && !call.locked && item.mType != 13 && item.mType != 14);
      return true;
    }
    if (b == attnums::kAssign) {
      if (call.locked) {
        answer(call.result, false);
        return true;
      }
      fldval v;
      item.getparmval(1, call.vp, v);
      uchar ok = 0;
      const short k = v.getconstant(kConstKindNone, kConstKindLast, &ok);
      if (!ok) {
        answer(call.result, false);
        return true;
      }
      const int32_t mask = ((1 << kKindBits) - 1) << kFirstKindBit;
      const int32_t bits = k >= kConstKindNone + 1 && k < kConstKindNone + 1 + kKindBits
                               ? 1 << (kFirstKindBit + k - kConstKindNone - 1)
                               : 0;
      answer(call.result, setflagbits(lib, item.mRef.cls, mask, bits));
      return true;
    }
    return false;
  }
  static bool folder(appfmtrows& call, short b) {
    if (b == 0) {
      call.result.setlong(infonumber(call.lib, call.item.mRef.cls, kColFolder));
      return true;
    }
    if (b == attnums::kAssign) return call.item.parentfolder(call.vp, call.result);
    if (b == attnums::kCanAssign) {
      answer(call.result, true);
      return true;
    }
    return false;
  }
};

namespace {

constexpr appfmtrows::entry kClassRows[] = {
    {0, appfmtrows::self},
    {attnums::kName, appfmtrows::name},
    {attnums::kDesc, appfmtrows::desc},
    {attnums::kAssign, appfmtrows::assign},
    {attnums::kCmethod, appfmtrows::context<attnums::kCmethod>},
    {attnums::kContainer, appfmtrows::context<attnums::kContainer>},
    {attnums::kCclass, appfmtrows::self},
    {attnums::kClib, appfmtrows::context<attnums::kClib>},
    {attnums::kCwind, appfmtrows::context<attnums::kCwind>},
    {attnums::kGroup, appfmtrows::group},
    {attnums::kIdent, appfmtrows::ident},
    {kClassFolderPath, appfmtrows::folderpath},
    {kClassModified, appfmtrows::modified},
    {kClassCreated, appfmtrows::created},
    {kClassInfo, appfmtrows::info},
    {kClassLocked, appfmtrows::lockedrow},
    {kClassShared, appfmtrows::shared},
    {kClassCheckedOut, appfmtrows::checkedout},
    {kClassStoreKind, appfmtrows::storekind},
    {kClassFolder, appfmtrows::folder},
};

constexpr bool rowsinorder() {
  for (size_t i = 1; i < std::size(kClassRows); ++i)
    if (kClassRows[i - 1].attribute >= kClassRows[i].attribute) return false;
  return true;
}
static_assert(rowsinorder(), "the class record's rows are listed once each, in number order");

}  // namespace

bool appfmtrows::row(appfmtrows& call, short a, short b) {
  const entry* end = std::end(kClassRows);
  const entry* at =
      std::lower_bound(std::begin(kClassRows), end, a, [](const entry& e, short n) { return e.attribute < n; });
  return at != end && at->attribute == a && at->run(call, b);
}

bool tqiAppfmt::value2(short a, short b, short c, valpasstype& vp, fldval& result) {
  tqappfileStd* lib = storeof(mRef);
  const locptype& loc = *vp.location;
  // Rows that answer a constant or type information need no reference.
  if (c == 0 && b == 0 && ((a >= 4 && a <= 6) || a == attnums::kCanAssign)) {
    if (a == attnums::kCanAssign)
      answer(result, true);
    else
      finfotofval(a, kItemref, kAppfmtItem, 0, result);
    return true;
  }
  if (a == kClassType && b == 0) {
    result.setconstant(kConstTypeFirst, kConstTypeLast, mType);
    return true;
  }
  if (c == 0 && ((a == attnums::kIdent && b == attnums::kCanDo) || (a == attnums::kGroup && b == attnums::kCanDo))) {
    answer(result, true);
    return true;
  }
  if (c == 0 && ((a == attnums::kIdent && b == attnums::kDesc) || (a == kClassFolderPath && b == attnums::kDesc))) {
    str255 text;
    attnums::getanumdesc(a == attnums::kIdent ? kDescIdent : kDescFolderPath, text);
    result.setchar(text, 0);
    if (a == kClassFolderPath && vp.frominspector && lib) {
      fldval path;
      folderpath(path);
      result.concat(" (", 2, kCsetNative);
      result.concat(path);
      result.concat(")", 1, kCsetNative);
    }
    return true;
  }
  if (c == 0 && b >= 4 && b <= 6 &&
      (a == kClassModified || a == kClassCreated || a == kClassInfo || a == kClassFolder)) {
    if (a == kClassModified || a == kClassCreated)
      finfotofval(b, kDate, 4, 0, result);
    else
      finfotofval(b, kCharacter, 0, 255, result);
    return true;
  }
  if (c == 0 && a == kClassFolderPath && b == attnums::kCanAssign) {
    answer(result, false);
    return true;
  }
  if (a == kClassDesignTask && b == attnums::kCanAssign) return designtask(b, vp, result);
  if (lib == nullptr) {
    // The class or its library has gone: the item references are empty,
    // the can-assign tests and the assignments that need an unlocked class
    // answer false, and everything else is left to the base.
    if (c == 0 && b == 0 &&
        (a == 0 || a == attnums::kCmethod || a == attnums::kContainer || a == attnums::kCclass ||
         a == attnums::kClib || a == attnums::kCwind)) {
      result.setitemref(nullptr, 0);
      return true;
    }
    if (c == 0 && ((b == attnums::kCanAssign && hascanassign(a)) ||
                   (b == attnums::kAssign && (a == kClassShared || a == kClassCheckedOut || a == kClassStoreKind)))) {
      answer(result, false);
      return true;
    }
    return false;
  }
  // Nothing of a library that may only be read is changed: an assignment
  // is refused as a class command is.
  if (b == attnums::kAssign && lib->isreadonly() && refusedreadonly(kErrLibReadOnly)) {
    answer(result, false);
    return true;
  }
  if (a == kClassIsa && b == 0) return isa(vp, result);
  if (a == kClassMakeSubclass && b == 0) return subclass(vp, result);
  if (a == kClassStoredLength && b == 0) {
    fldval v;
    classdir(lib).getinfo(mRef.cls, kColRowLength, v);
    result.setlong(v.isnull() ? 0 : v.getlong());
    return true;
  }
  if (a == kClassDesignTask) return designtask(b, vp, result);
  if (a == kClassSuperclass || a == kClassSuperName) return superclass(b, vp, result);
  if (c != 0) return false;

  appfmtrows call{*this, lib, loc, vp, result};
  return appfmtrows::row(call, a, b);
}

// The folder path: ":" and the class name, each parent folder's name and a
// ":" in front, and after 256 folders text 8929 and a ":" in front of all.
void tqiAppfmt::folderpath(fldval& result) {
  tqappfileStd* lib = storeof(mRef);
  if (lib == nullptr) {
    result.setchar(qnil, 0);
    return;
  }
  classdir dir(lib);
  str255 name;
  dir.getname(mRef.cls, name);
  std::string path = ":" + std::string(name.view());
  int32_t folder = infonumber(lib, mRef.cls, kColFolder);
  int steps = 0;
  for (; folder != 0 && steps < kMaxFolders; ++steps) {
    dir.getname(folder, name);
    path = ":" + std::string(name.view()) + path;
    folder = infonumber(lib, folder, kColFolder);
  }
  if (folder != 0) {
    str255 loop;
    rstr(kTextFolderLoop, loop);
    path = ":" + std::string(loop.view()) + path;
  }
  result.setchar(kCsetNative, reinterpret_cast<const uchar*>(path.data()), static_cast<int32_t>(path.size()), 0);
}

// Design task (160): none for task and remote task classes.
bool tqiAppfmt::designtask(short b, valpasstype& vp, fldval& result) {
  if (mType == kFmtTask || mType == kFmtRemoteTask) {
    if (b != attnums::kCanAssign) return false;
    answer(result, false);
    return true;
  }
  if (b == attnums::kCanAssign) {
    answer(result, true);
    return true;
  }
  tqappfileStd* lib = storeof(mRef);
  if (lib == nullptr) return false;
  switch (b) {
    case 0:
      result.setchar(infotext(lib, mRef.cls, kColTask), 0);
      return true;
    case 29: {
      const bool remote = mType == kFmtRemoteForm;
      const bool both = mType == kFmtObject || mType == kFmtReport || mType == kFmtTable;
      attnums::doPropList(result, mRef.app, remote ? kFmtRemoteTask : kFmtTask, both ? kFmtRemoteTask : 0);
      return true;
    }
    case 9: {
      classitemhooks& hooks = classitem();
      if (!hooks.inloadinherited() && hooks.isinherited(mRef, 160)) {
        answer(result, false);
        return true;
      }
      const str255 name = parmtext(*this, vp);
      const str255 old = infotext(lib, mRef.cls, kColTask);
      if (name.compare(old, 0) == 0) {
        answer(result, true);
        return true;
      }
      if (setinfotext(lib, mRef.cls, kColTask, name) != 0) {
        answer(result, false);
        return true;
      }
      fmtref task;
      classdir(lib).gettvarsfref(mRef.cls, task);
      if (name.len() > 0 && task.cls == 0) {
        setinfotext(lib, mRef.cls, kColTask, old);
        answer(result, false);
        return true;
      }
      answer(result, hooks.inloadinherited() || lib->save(mRef.cls, nullptr) == 0);
      return true;
    }
    default:
      return false;
  }
}

// Superclass (161, 883).
bool tqiAppfmt::superclass(short b, valpasstype& vp, fldval& result) {
  tqappfileStd* lib = storeof(mRef);
  if (lib == nullptr) return false;
  classdir dir(lib);
  switch (b) {
    case 0:
      result.setchar(infotext(lib, mRef.cls, kColSuper), 0);
      return true;
    case 29:
      attnums::doPropList(result, mRef.app, mType, 0, mRef.cls);
      return true;
    case 10:
      // The edition mode that limits superclasses is not built.
      answer(result, true);
      return true;
    case 9: {
      if (lib->getwh(mRef.cls, 0) || lib->getwh(mRef.cls, 1)) {
        // A class open in an editor keeps its superclass; the inspector
        // says why.
        if (vp.frominspector) okText(kMsgSuperInEditor, str255());
        answer(result, vp.frominspector != 0);
        return true;
      }
      const str255 name = parmtext(*this, vp);
      const str255 old = infotext(lib, mRef.cls, kColSuper);
      if (setinfotext(lib, mRef.cls, kColSuper, name) != 0) {
        answer(result, false);
        return true;
      }
      classitemhooks& hooks = classitem();
      const auto putback = [&] {
        setinfotext(lib, mRef.cls, kColSuper, old);
        answer(result, false);
        return true;
      };
      if (name.len() == 0) {
        if (hooks.clearinherited(mRef) != 0) return putback();
        lib->setsuperclass(mRef.cls, 0);
      } else {
        // (An object class naming an external component's object class
        // would be accepted here; external components are not built.)
        fmtref super;
        if (!dir.getsuperclass(mRef.cls, super, nullptr) || super.cls == 0) return putback();
        fmtty type = 0;
        if (tqappfileStd* superlib = tqappfileStd::openstore(super.app)) classdir(superlib).getty(super.cls, type);
        // Neither the class itself nor a class whose chain leads back to it.
        if (type != mType || leadsback(super, mRef)) return putback();
        if (hooks.loadinherited(mRef) != 0) return putback();
        if (super.app == mRef.app) lib->setsuperclass(mRef.cls, super.cls);
      }
      const bool saved = lib->save(mRef.cls, nullptr) == 0;
      // The development environment's browsers show the new superclass.
      if (saved) classbrowser().informchanged(mRef, kColSuper);
      answer(result, saved);
      return true;
    }
    default:
      return false;
  }
}

// "Is a" (162): parameter 1 names this class or a superclass up to nine
// levels up.
bool tqiAppfmt::isa(valpasstype& vp, fldval& result) {
  fldval v;
  getparmval(1, vp, v);
  tqiAppfmt* other = classof(v.getliveitem());
  bool found = false;
  if (other != nullptr && other->mRef.app != nullptr) {
    fmtref at = mRef;
    for (int level = 0; level <= kIsaLevels && at.cls != 0 && !found; ++level) {
      found = at.app == other->mRef.app && at.cls == other->mRef.cls;
      tqappfileStd* lib = storeof(at);
      fmtref up;
      if (lib == nullptr || !classdir(lib).getsuperclass(at.cls, up, nullptr)) break;
      at = up;
    }
  }
  answer(result, found);
  return true;
}

// Make a subclass (163): a name with a library name and the separator in
// front goes into that library when one of that name is open.
bool tqiAppfmt::subclass(valpasstype& vp, fldval& result) {
  const locptype& loc = *vp.location;
  // A name too long for a class is refused, not cut.
  str255 name;
  if (!getparmname(1, vp, name)) {
    setrterror(kErrBadName);
    result.setitemref(nullptr, 0);
    return true;
  }
  fldval flag;
  if (getparmcount(vp) >= 2) getparmval(2, vp, flag);
  if (name.len() == 0 || storeof(mRef) == nullptr) {
    result.setitemref(nullptr, 0);
    return true;
  }
  // "library<sep>class": into the open library of that name, when there is
  // one; else the whole text is the name, in this class's library.
  tqappfile* into = mRef.app;
  for (short p = 2; p < name.len(); ++p) {
    if (name[p] != sepch) continue;
    str255 libname;
    libname.set(name.chars(), static_cast<short>(p - 1), name.cset());
    if (tqappfile* found = findlibrary(libname)) {
      into = found;
      str255 rest;
      rest.set(name.chars() + p, static_cast<short>(name.len() - p), name.cset());
      name = rest;
    }
    break;
  }
  fmtref made;
  if (mRef.makesubclass(name, into, made, static_cast<uchar>(flag.isnull() ? 0 : flag.getlong())) != 0) {
    result.setitemref(nullptr, 0);
    return true;
  }
  result.setitemref(make(loc, made, mType, nullptr, 0), 1);
  return true;
}

// Parent folder number (1052, assign): a folder that would be its own
// ancestor is put in no folder.
bool tqiAppfmt::parentfolder(valpasstype& vp, fldval& result) {
  tqappfileStd* lib = storeof(mRef);
  if (lib == nullptr) return false;
  fldval v;
  getparmval(1, vp, v);
  int32_t number = v.getlong();
  if (mType == kFmtFolder && number != 0) {
    std::set<int32_t> met{mRef.cls};
    int32_t at = number;
    for (int step = 0; step < kMaxFolders && at != 0; ++step) {
      if (!met.insert(at).second) {
        number = 0;
        break;
      }
      at = infonumber(lib, at, kColFolder);
    }
  }
  answer(result, setinfonumber(lib, mRef.cls, kColFolder, number) == 0);
  return true;
}

// Copy another class of the same type into this one (9).
bool tqiAppfmt::copyclass(valpasstype& vp, fldval& result) {
  fldval v;
  getparmval(1, vp, v);
  tqiAppfmt* other = classof(v.getliveitem());
  if (other == nullptr || !fmtref::isvalid(other->mRef) || other->mType != mType || storeof(mRef) == nullptr) {
    answer(result, false);
    return true;
  }
  if (other->mRef.app == mRef.app && other->mRef.cls == mRef.cls) {
    answer(result, true);
    return true;
  }
  ownedhandle bytes;
  const int16_t err = other->mRef.getbinary(bytes.h);
  if (err == kErrClassNoMemory) merror();
  if (err != 0) {
    answer(result, false);
    return true;
  }
  const bool ok = mRef.setbinary(bytes.h) == 0;
  if (ok) mRef.redrawmods(1);
  answer(result, ok);
  return true;
}
