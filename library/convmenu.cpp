// Old menu classes brought to the current record: the menu lines that
// older versions held as the class's methods 0 to 20 (title, shortcut,
// flags, submenu and help text) become lines of the menu, each calling the
// method it was made from; and, when menus were split into code classes,
// the submenus of menu lines follow the split. A file of its own because
// menus are the only class kind whose lines were methods.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/iface/dmc.h"
#include "core/util/handle.h"
#include "core/value/fldval.h"
#include "engine/method/instfmt.h"
#include "engine/method/sqcnums.h"
#include "engine/method/sqctype.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/convert.h"
#include "library/convrecords.h"
#include "library/convtext.h"

namespace {

using namespace convrec;

constexpr int32_t kMenuLines = 20;
constexpr int32_t kFirstLineIdent = 1001;
constexpr short kKindText = 16;
constexpr short kKindMethodList = 65;
constexpr short kEventAttrib = 300;
constexpr uint32_t kDisabledBit = 1u << 10;
constexpr uint32_t kCheckedBit = 1u << 11;
constexpr uint32_t kAccessBits = 0x1FEu;  // bits 1 to 8

locptype classloc(tqappfile* lib, int32_t cls) {
  locptype loc;
  loc.app = lib;
  loc.cls = cls + locptype::kClassBase;
  return loc;
}

}  // namespace

bool methodparm(const std::vector<uchar>& block, uint16_t command, bool markeronly, fldval& out) {
  if (block.size() < 2) return false;
  ownedhandle copy;
  handle& h = copy.h;
  if (!h.alloc(static_cast<int32_t>(block.size()))) return false;
  std::memcpy(h.data(), block.data(), block.size());
  h.setused(static_cast<int32_t>(block.size()));
  int32_t off = 0;
  uint16_t c = 0;
  while (sqctype::next(h.data(), static_cast<int32_t>(block.size()), off, c)) {
    if (c != command) {
      if (markeronly && c != kSqcComment && c != kSqcOldHelp) return false;
      continue;
    }
    sqctype line;
    line.set(hptr{h.phan(), off});
    short kind = 0;
    uchar* tokens = nullptr;
    int32_t n = 0;
    hptrlock lock;
    line.sqs(0, kind, tokens, n, lock, 0);
    if (n <= 0) return false;
    out.setcalc(kind, tokens, n);
    return true;
  }
  return false;
}

void splitmenutitle(std::string& title, std::string& shortcut) {
  shortcut.clear();
  if (const size_t at = title.rfind('\\'); at != std::string::npos) {
    shortcut = title.substr(at);
    title.erase(at);
  }
  while (title.size() >= 2 && title[title.size() - 2] == '<') {
    shortcut += title.substr(title.size() - 2);
    title.erase(title.size() - 2);
  }
}

bool convertmenulines(tqappfileStd* lib, int32_t number, crbtype* row, uchar fromVersion4) {
  short err = 0;
  appfmt fmt(row, 0, lib, &err);
  if (fromVersion4) {
    if (fmt.getownfldcnt() > 0) return false;  // lines made before: nothing to do
  } else {
    fmt.getfvalp(kFmtColFields, 1)->setnull(kList, 0);
  }
  fldval* v = fmt.getfvalp(kFmtColMethods, 1);
  lsttype* methods = v->isnull() || v->isempty() ? nullptr : v->getlist(0, 1, 0);
  if (!methods) return true;
  const locptype loc = classloc(lib, number);
  bool lastempty = false;
  for (int32_t i = 0; i <= kMenuLines && i < methods->linecnt(); ++i) {
    const int32_t line = i + 1;
    std::string title;
    fldval* p = nullptr;
    methods->getcvalp(line, 1, p, 0);
    title = calcvaluetext(loc, p);
    if (i > 0 && title.empty()) {
      if (lastempty) break;  // two empty titles end the menu
      lastempty = true;
      continue;
    }
    lastempty = false;
    std::string shortcut;
    splitmenutitle(title, shortcut);
    crbtype* target = nullptr;
    if (i == 0) {
      target = rowin(fmt.getfvalp(kFmtColHeader, 1), menulinedef(), kLineColumns);
    } else {
      while (fmt.getownfldcnt() < i) {
        const short k = static_cast<short>(fmt.getownfldcnt() + 1);
        fmt.getfldcrb(k, 1);
        fmt.setfldident(k, kFirstLineIdent + k - 1);
      }
      fmt.setfldname(static_cast<short>(i), str255());
      target = definitionrow(fmt.getfldcrb(static_cast<short>(i), 1), i, menulinedef(), kLineColumns);
    }
    if (!target) continue;
    fldval text;
    if (text.toksetcalc(loc, kKindText, kCsetNative, reinterpret_cast<const uchar*>(title.data()),
                        static_cast<int32_t>(title.size())) == 0)
      target->putfval(kLineText, text);
    fldval flagsval;
    methods->getcval(line, 2, kInteger, 0, flagsval);
    const uint32_t flags = static_cast<uint16_t>(flagsval.getlong());
    target->setlong(kLineEnabled, (flags & kDisabledBit) ? 0 : 1);
    if (i > 0) {
      target->setlong(kLineChecked, (flags & kCheckedBit) ? 1 : 0);
      target->setlong(kLineAccess, static_cast<int32_t>(flags & kAccessBits));
      if (!shortcut.empty()) {
        fldval s;
        s.setchar(str255(shortcut.c_str(), kCsetNative), 0);
        target->putfval(kLineShortcut, s);
        // The method keeps the title without its shortcut.
        fldval name;
        if (name.toksetcalc(loc, kKindText, kCsetNative, reinterpret_cast<const uchar*>(title.data()),
                            static_cast<int32_t>(title.size())) == 0)
          methods->putcval(line, 1, name);
      }
      methods->getcvalp(line, 3, p, 0);
      const std::vector<uchar> block = appfmt::binaryof(p);
      fldval cascade, help;
      if (methodparm(block, kSqcCascade, true, cascade)) target->putfval(kLineCascade, cascade);
      if (methodparm(block, kSqcOldHelp, false, help)) target->putfval(kLineHelp, help);
    }
  }
  row->setaltered(1);
  return true;
}

void convertmenumethods(instfmt& cls) {
  const short lines = cls.getfldcount(0);
  for (short j = 1; j <= lines; ++j) {
    str255 name;
    if (j < cls.getscnt(0)) cls.getseqnname(0, j, name);
    if (name.empty()) continue;
    methodcall(cls, j, kEventAttrib, kSqcDo, kKindMethodList, std::string(name.view()));
  }
}

bool convertmenucascades(tqappfileStd* lib, int32_t menu) {
  std::shared_ptr<crbtype> row;
  if (lib->getfmt(menu, row, 0) != 0 || !row) return false;
  short err = 0;
  appfmt fmt(row.get(), 0, lib, &err);
  const locptype loc = classloc(lib, menu);
  bool changed = false;
  for (short k = 1; k <= fmt.getownfldcnt(); ++k) {
    crbtype* line = definitionrow(fmt.getfldcrb(k, 1), k, menulinedef(), kLineColumns);
    if (!line) continue;
    fldval* p = nullptr;
    line->getfvalp(kLineCascade, p, 0);
    std::string menuname;
    if (!codeclassmenu(lib, calcvaluetext(loc, p), menuname)) continue;
    short kind = 0;
    uchar* tokens = nullptr;
    int32_t n = 0;
    hptrlock lock;
    p->getcalc(kind, tokens, n, lock);
    fldval cascade;
    if (cascade.toksetcalc(loc, kind, kCsetNative, reinterpret_cast<const uchar*>(menuname.data()),
                           static_cast<int32_t>(menuname.size())) != 0)
      continue;
    line->putfval(kLineCascade, cascade);
    changed = true;
  }
  if (changed) row->setaltered(1);
  return changed;
}
