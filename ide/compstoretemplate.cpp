// The component store library's templates: the fields of its component
// definition classes that new fields of their types are made from, and
// the temporary class holding one of them that a design pastes.

#include <algorithm>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/text/strxxx.h"
#include "core/util/handle.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "fields/tqfextcomp.h"
#include "ide/compstore.h"
#include "ide/wndmod.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/classdir.h"
#include "library/convrecords.h"
#include "library/inherit.h"
#include "ide/cstlibrary.h"
#include "windows/wrcomp.h"
#include "windows/wrrecords.h"

namespace {

// The names of the component definition classes (up to the first empty
// one); the first names the window fields'.
constexpr int32_t kResDefinitionNames = 15640, kMostDefinitionNames = 10;

bool named(const str255& name) {
  for (int32_t k = 0; k < kMostDefinitionNames; ++k) {
    str255 text;
    rstr(kResDefinitionNames + k, text, kCsetNative);
    if (text.empty()) return false;
    if (text.compare(name) == 0) return true;
  }
  return false;
}

// The template classes of the window and remote form components.
constexpr int32_t kResWindowComponents = 15652, kResRemoteFormComponents = 15653;

// A record's text in a column, in the platform's characters.
std::string recordname(crbtype& record, short column) {
  fldval v;
  record.getfval(column, kCharacter, 0, v);
  return wrcomp::platformtext(v);
}

// Field types from this one on are background objects.
constexpr int32_t kFirstBackgroundType = 64;

// The first field (the first background object, for their types) of a
// type in class cls of the store library (0: none).
short fieldoftype(const fmtref& cls, int32_t fieldtype) {
  classholder c(cls);
  if (c.get() == nullptr) return 0;
  const bool object = fieldtype >= kFirstBackgroundType;
  const short base = object ? kFirstBackground : 0;
  for (short k = 1, count = object ? c->getbfldcnt() : c->getownfldcnt(); k <= count; ++k)
    if (crbtype* r = wrrec::recordof(*c.get(), static_cast<short>(base + k), 0);
        r != nullptr && r->getlong(convrec::kObjType) == fieldtype)
      return static_cast<short>(base + k);
  return 0;
}

// Empties a class of its fields and background objects.
void emptyclass(appfmt& fmt) {
  for (short n = fmt.getownfldcnt(); n >= 1; --n) fmt.deletefld(n);
  if (lsttype* objects = fmt.getbfldcnt() > 0 ? fmt.getfldcrb(kFirstBackground + 1, 1) : nullptr) {
    while (objects->linecnt() > 0) objects->delline(objects->linecnt());
    fmt.setalt(kFmtColBackground);
  }
}

}  // namespace

bool compStoreTemplate(int32_t fieldtype, fmtref& cls, short& number) {
  cls = fmtref{};
  number = 0;
  tqappfileStd* store = gCSTlibrary != nullptr ? tqappfileStd::openstore(gCSTlibrary->library()) : nullptr;
  if (store == nullptr) return false;
  // The named classes first, then the others, each in library order.
  classdir dir(store);
  for (const bool wantnamed : {true, false}) {
    int32_t at = 0;
    fmtty kind = 0;
    while (dir.nextid(at, kind)) {
      if (kind != kFmtWindow || (dir.getflag(at) & kCSTflagDefinition) == 0) continue;
      str255 name;
      dir.getname(at, name);
      if (named(name) != wantnamed) continue;
      const fmtref candidate{gCSTlibrary->library(), at};
      if (const short n = fieldoftype(candidate, fieldtype)) {
        cls = candidate;
        number = n;
        return true;
      }
    }
  }
  return false;
}

bool compStoreComponentTemplate(const std::string& library, const std::string& control, bool remoteform,
                                fmtref& cls, short& number) {
  cls = fmtref{};
  number = 0;
  tqappfileStd* store = gCSTlibrary != nullptr ? tqappfileStd::openstore(gCSTlibrary->library()) : nullptr;
  if (store == nullptr || library.empty() || control.empty()) return false;
  str255 wanted;
  rstr(remoteform ? kResRemoteFormComponents : kResWindowComponents, wanted, kCsetNative);
  classdir dir(store);
  int32_t at = 0;
  fmtty kind = 0;
  while (dir.nextid(at, kind)) {
    str255 name;
    dir.getname(at, name);
    if (kind != (remoteform ? kFmtRemoteForm : kFmtWindow) || name.empty() || name.compare(wanted) != 0) continue;
    const fmtref candidate{gCSTlibrary->library(), at};
    classholder c(candidate);
    if (c.get() == nullptr) return false;
    // The last field naming the component is its template.
    for (short n = 1, count = c->getownfldcnt(); n <= count; ++n) {
      crbtype* r = wrrec::recordof(*c.get(), n, 0);
      if (r == nullptr || r->getlong(convrec::kObjType) != wrrec::kComponentType) continue;
      if (recordname(*r, tqfBaseExtcomp::kColLibrary) == library &&
          recordname(*r, tqfBaseExtcomp::kColComponent) == control) {
        cls = candidate;
        number = n;
      }
    }
    return number != 0;
  }
  return false;
}

fmtref copyClassLines(const fmtref& cls, const std::vector<short>& numbers, wrrec::stylemode mode) {
  ownedhandle data;
  if (numbers.empty() || cls.app == nullptr || cls.getbinary(data.h) != 0) return {};
  fmtref temp{cls.app, 0};
  if (temp.createtemp(data.h, nullptr, nullptr) != 0 || temp.cls == 0) return {};
  bool made = false;
  {
    classholder t(temp), source(cls);
    if (t.get() != nullptr && source.get() != nullptr) {
      emptyclass(*t.get());
      // Fields and objects each numbered from 1 in the copy, in order.
      std::vector<short> ordered(numbers);
      std::sort(ordered.begin(), ordered.end());
      made = std::all_of(ordered.begin(), ordered.end(),
                         [&](short n) { return wrrec::copyOneLine(*t.get(), *source.get(), n, mode) != 0; });
      // A container left behind: its fields lie in the window.
      if (made) tqfWndMod::resetObjLnks(*t.get(), ordered);
    }
  }
  if (!made) {
    releaseCompStoreFmtField(temp);
    return {};
  }
  return temp;
}

fmtref getCompStoreFmtField(const fmtref& cls, short number) {
  return copyClassLines(cls, {number}, wrrec::stylemode::carried);
}

void releaseCompStoreFmtField(const fmtref& temp) {
  if (temp.cls == 0 || !tqappfile::isvalid(temp.app)) return;
  temp.app->unload(temp.cls);
  temp.app->release(temp.cls);
}

short pasteCompStoreField(const fmtref& entryClass, appfmt& target) {
  classholder entry(entryClass);
  if (entry.get() == nullptr) return 0;
  // The one field, or else the one background object, of the class.
  const short line = entry->getownfldcnt() >= 1 ? short{1} : entry->getbfldcnt() >= 1 ? static_cast<short>(kFirstBackground + 1) : short{0};
  return line != 0 ? wrrec::copyOneLine(target, *entry.get(), line, wrrec::stylemode::takenback) : 0;
}
