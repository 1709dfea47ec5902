// The case-sensitive file class names switch: the clash check over the
// names of a library's file classes and the switch that uses it.

#include "ide/filenamecase.h"

#include <new>

#include "core/iface/appsvc.h"
#include "core/util/resources.h"
#include "engine/method/instfmt.h"
#include "ide/farlog.h"
#include "ide/farwindow.h"
#include "library/appfile.h"
#include "library/appfmt.h"

namespace {

constexpr int32_t kMsgClash = 5040;
constexpr int32_t kHeading = 5041;
constexpr int16_t kErrNoMemory = 1109;

}  // namespace

filelist::filelist() { rstr(kHeading, heading); }

void filelist::add(const str255& name) {
  str255 upper(name);
  upps(upper);
  for (filelistentry& e : mEntries) {
    if (e.upper.view() != upper.view()) continue;
    clashes = true;
    if (!headinglogged) {
      FALinitLogList();
      FALaddLogList(&heading, nullptr, 0);
      headinglogged = true;
    }
    if (!e.logged) {
      FALaddLogList(&e.name, nullptr, 0);
      e.logged = true;
    }
    FALaddLogList(&name, nullptr, 0);
    return;
  }
  try {
    // Newest first.
    mEntries.insert(mEntries.begin(), filelistentry{name, upper, false});
  } catch (const std::bad_alloc&) {
    outofmemory = true;
  }
}

int16_t toggleCaseSensitiveFileNames(tqappfile* library, uchar quiet) {
  if (!tqappfile::isvalid(library)) return 0;
  // 1. Turning it on is never refused.
  if (!library->CaseSensitiveFileNames()) {
    library->setCaseSensitiveFileNames(1);
    return 0;
  }
  // 2. Off only without two names that differ in case alone.
  filelist names;
  int32_t cls = 0;
  while (instfmt::nextclass(library, cls)) {
    if (instfmt(fmtref{library, cls}).gettype() != kFmtFile) continue;
    str255 name;
    library->getname(cls, name);
    names.add(name);
  }
  if (names.outofmemory) {
    if (quiet) return kErrNoMemory;
    str255 text;
    rstr(kErrNoMemory, text);
    okText(kErrNoMemory, text);
    return 0;
  }
  if (names.clashes) {
    if (quiet) return 1;
    str255 text;
    rstr(kMsgClash, text);
    okText(kMsgClash, text);
    // The find and replace window shows the log of the clashing names.
    doFindAndReplace(nullptr, nullptr, nullptr);
    return 0;
  }
  library->setCaseSensitiveFileNames(0);
  return 0;
}
