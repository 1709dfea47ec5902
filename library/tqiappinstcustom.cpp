// The custom attribute item (kind 53): one public class method of an
// instance reached by name, run, assigned or tested through the instance's
// levels; the enumeration of an instance's custom attributes; and the error
// of a message nobody takes.

#include <algorithm>
#include <string>

#include "core/iface/gmvars.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "engine/notation/attnums.h"
#include "engine/notation/valpass.h"
#include "library/appstore.h"
#include "library/instance.h"
#include "library/instlib.h"
#include "library/memberlist.h"
#include "library/tqiappinst.h"

namespace {

constexpr int32_t kMaxName = 255;
constexpr int32_t kErrSuppressedA = 101438;
constexpr int32_t kErrSuppressedB = 108740;

// The text of a value as a string.
std::string textof(const fldval& value) {
  str255 s;
  const_cast<fldval&>(value).getchar(s, 0);
  return std::string(s.view());
}

// Whether an enumerated method name is a custom attribute: public ($ first)
// and neither a path (the separator) nor an indexed name.
bool iscustomname(const std::string& name) {
  return !name.empty() && name[0] == '$' && name.find('.') == std::string::npos &&
         name.find('[') == std::string::npos;
}

// A library's settings item 51: its errors are reported with this added.
constexpr short kSettingLongErrors = 51;
constexpr int32_t kLongErrorBase = 100000;

}  // namespace

bool longerrors(const locptype* loc) {
  auto* lib = loc != nullptr && tqappfile::isvalid(loc->app) ? dynamic_cast<tqappfileStd*>(loc->app) : nullptr;
  fldval v;
  return lib != nullptr && lib->getmisc(kSettingLongErrors, v) == 0 && v.getlong() != 0;
}

tqiCustomatt::tqiCustomatt(uchar cset, const uchar* text, int32_t len, tqitemref* parent, short attnum,
                           int32_t* ident)
    : messageitem(kCustomattItem, parent, attnum, attnums::attnum0, ident) {
  mName.setchar(cset, text, std::clamp<int32_t>(len, 0, kMaxName), 0);
  // The name is the item's own, independent of the text it came from.
  mName.ctoCharacter(0, 0);
}

tqiCustomatt::~tqiCustomatt() { delete mList; }

tqiCustomatt* tqiCustomatt::make(uchar cset, const uchar* text, int32_t len, tqitemref* parent, short attnum) {
  return new tqiCustomatt(cset, text, len, parent, attnum, nullptr);
}

tqitemref* tqiCustomatt::dup1(int32_t* ident) const {
  str255 name;
  const_cast<fldval&>(mName).getchar(name, 0);
  auto* copy = new tqiCustomatt(kCsetNative, name.chars(), name.len(), nullptr, anum(), ident);
  if (mList != nullptr) copy->mList = instMVlist::duplicateList(mList);
  copyflags(copy);
  return copy;
}

bool tqiCustomatt::isequal(const locptype& loc, tqitemref* other) {
  auto* that = other && other->kind() == kCustomattItem ? dynamic_cast<tqiCustomatt*>(other) : nullptr;
  return that != nullptr && mName.compare(that->mName) == 0 && tqitemref::isequal(loc, other);
}

void tqiCustomatt::name1(const locptype&, fldval& name, uchar& separate, uchar& check, uchar) {
  name = mName;
  name.ctoCharacter(0, 0);
  separate = 1;
  check = 0;
}

bool tqiCustomatt::token1(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len) {
  str255 name;
  mName.getchar(name, 0);
  const std::string text(name.view());
  return addtoken(loc, capacity, buf, len, 8, reinterpret_cast<const uchar*>(text.data()),
                  static_cast<int32_t>(text.size()), implied(), bynumber());
}

bool tqiCustomatt::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  if (c != 0 || a > 11) return tqitemref::value1(a, b, c, vp, result);
  switch (a) {
    case attnums::kName:
      if (b == 0 && anum() == 0) {
        result = mName;
        return true;
      }
      return tqitemref::value1(a, b, c, vp, result);
    case attnums::kFullname:
      return tqitemref::value1(a, b, c, vp, result);
    case attnums::kType:
    case attnums::kSubtype:
    case attnums::kLength:
      if (b != 0) return tqitemref::value1(a, b, c, vp, result);
      finfotofval(a, kCharacter, 0, 100000000, result);
      return true;
    case attnums::kMinparms:
    case attnums::kMaxparms:
      if (b != 0) return tqitemref::value1(a, b, c, vp, result);
      result.setlong(a == 7 ? 0 : 999);
      return true;
    case attnums::kAssign:
      // The assign form takes one value at least.
      if (b == 7 || b == 8) {
        result.setlong(b == 7 ? 1 : 999);
        return true;
      }
      break;
    case 0:
    case attnums::kDesc:
    case attnums::kCanAssign:
    case attnums::kCanDo:
      break;
    default:
      return tqitemref::value1(a, b, c, vp, result);
  }
  // The call itself: offered to the parent's instance levels.
  tqitemref* parent = validparent();
  if (parent != nullptr && !vp.builtinonly()) {
    for (uchar second : {uchar{0}, uchar{1}}) {
      superinst* level = nullptr;
      seqpt where;
      if (!parent->hascustomatt(&level, &where, second) || level == nullptr) continue;
      if (offer(level, where.group, a, b, vp, result)) return true;
    }
  }
  // The properties and methods of a component behind the object.
  if (parent != nullptr && !vp.builtinonly() && parent->componentatt1(mName, a, b, vp, result)) return true;
  if (a == 0 || a == 9) doerror(parent != nullptr ? parent->componentfault(mName) : 0, anum(), vp);
  if (b != 0) return tqitemref::value1(a, b, c, vp, result);
  // A message nobody takes gives null, as a path that does not resolve
  // does, not an empty text a method could take for an answer.
  if (a == 0)
    result.setnull(kCharacter, 0);
  else
    result.setlong(0);
  return true;
}

[[gnu::hot]] bool tqiCustomatt::offer(superinst* level, short group, short a, short b, valpasstype& vp, fldval& result,
                         walkmark* mark) {
  tqitemref* parent = validparent();
  bool taken = false;
  if (mark != nullptr && group == 0 && a == 0 && b == 0 && level->sendkept(*mark, parent, &mName, vp, result, taken))
    return taken;
  return level->customattrib(parent, group, &mName, 0, a, b, vp, result);
}

void tqiCustomatt::doerror(short code, short attnum, valpasstype& vp) {
  threadGMvars& gm = threadGMvars::current();
  // A send-to-all may have asked for members without the attribute to be
  // passed over in silence.
  if (code == 0) code = kErrNoComponent;
  if (gm.suppress845 && (code == kErrNoComponent || code == kErrNoComponentName)) return;
  if (gm.errcode == kErrSuppressedA || gm.errcode == kErrSuppressedB) return;
  std::string suffix;
  if (attnum != 0) {
    str255 att;
    tqitemref::getanumtext(attnum, att);
    suffix = "." + std::string(att.view());
  }
  // The item's full name may ask this attribute again (a part named by
  // its number asks for its ident): an error while the name is made is
  // this one, not another.
  static thread_local bool naming = false;
  if (naming) return;
  std::string path;
  if (vp.item != nullptr && vp.location != nullptr) {
    fldval full;
    naming = true;
    vp.item->fullname(*vp.location, full, 0, 0, 1);
    naming = false;
    path = textof(full);
  }
  str255 reason;
  rstr(code, reason);
  const std::string parts[] = {path + suffix, textof(mName) + suffix, std::string(reason.view())};
  str255 pattern;
  rstr(kErrNotTaken, pattern);
  std::string text(pattern.view());
  size_t from = 0;
  for (const std::string& part : parts) {
    const size_t at = text.find('$', from);
    if (at == std::string::npos) break;
    text.replace(at, 1, part);
    from = at + part.size();
  }
  reportinsterror(longerrors(vp.location) ? kErrNotTaken + kLongErrorBase : kErrNotTaken,
                  str255(text.c_str(), kCsetNative));
}

tqiCustomatt* tqiCustomatt::next(tqitemref* item, tqitemref* previous) {
  superinst* level = nullptr;
  seqpt where;
  if (item == nullptr || !item->hascustomatt(&level, &where, 0) || level == nullptr) return nullptr;
  instMVlist* list = nullptr;
  int32_t line = 0;
  auto* prev = previous && tqitemref::liveident(previous) != 0 && previous->kind() == kCustomattItem
                   ? dynamic_cast<tqiCustomatt*>(previous)
                   : nullptr;
  if (prev != nullptr && prev->mList != nullptr) {
    // The list passes on along the enumeration.
    list = prev->mList;
    prev->mList = nullptr;
    line = list->curline();
  } else {
    list = instMVlist::makeMethodsList(level->getloc(), where.group, 0, 0, nullptr, 1, 0);
    if (list == nullptr) return nullptr;
    if (prev != nullptr) {
      str255 name;
      prev->mName.getchar(name, 0);
      line = list->findName(name);
    }
  }
  for (++line; line <= list->linecnt(); ++line) {
    str255 entry;
    list->getName(line, entry);
    std::string name(entry.view());
    if (!iscustomname(name)) continue;
    if (name.size() > 2 && name.compare(name.size() - 2, 2, "()") == 0) name.resize(name.size() - 2);
    tqiCustomatt* made = make(kCsetNative, reinterpret_cast<const uchar*>(name.data()),
                              static_cast<int32_t>(name.size()), item->dup(nullptr), 0);
    list->setcurline(line);
    made->mList = list;
    return made;
  }
  delete list;
  return nullptr;
}
