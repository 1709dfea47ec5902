// The class list window of the export and import windows: its list, its
// title and what choosing a line does to the dialogs' field list.

#include "engine/impexp/expclasslist.h"

#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "core/util/service.h"
#include "engine/classtypes.h"
#include "engine/impexp/expwindow.h"
#include "engine/liblistsvc.h"

namespace {

// Takes the names to offer once, when the window is built, and turns a chosen name into a change
// of the parent window or of the export list. Library modes and file classes are handed to the
// parent; report classes are looked up again here and read through the installed service.
constexpr int32_t kResFileClasses = 17001, kResReportClasses = 17002, kResLibraries = 17011;
constexpr short kMaxFields = exportlist::kMaxFields;

serviceslot<reportfieldsservice>& reportslot() {
  static serviceslot<reportfieldsservice> slot;
  return slot;
}

bool islibrarymode(int16_t mode) {
  return mode == classlistwindow::kExportLibraries || mode == classlistwindow::kImportLibraries;
}

// The class of the list's kind that a name names (0: none).
int32_t classnamed(tqappfile* lib, const strxxx& name, fmtty kind) {
  if (lib == nullptr) return 0;
  int32_t cls = 0;
  fmtty type = 0;
  // A name that belongs to a class of another kind counts as not found: a file class named in a
  // report list gives 0.
  if (!liblist().findclass(lib, name, cls, type) || type != kind) return 0;
  return cls;
}

}  // namespace

bool reportfieldsservice::recordfields(const classref&, const locptype&, std::vector<fldfnxn>& fields,
                                       fldfnxn& mainfile) {
  fields.clear();
  mainfile = fldfnxn();
  return false;
}

reportfieldsservice* setreportfieldsservice(reportfieldsservice* service) { return reportslot().set(service); }

classlistwindow::classlistwindow(expwindow* parent, tqappfile* lib, int16_t mode)
    : mParent(parent), mLib(lib), mMode(mode) {
  // Library modes don't use lib, so null is fine here; in the class modes it leaves the list
  // empty.
  if (islibrarymode(mode)) {
    for (tqappfile* open : liblist().open()) mNames.push_back(liblist().name(open));
    return;
  }
  if (lib == nullptr) return;
  const fmtty kind = mode == kFileClasses ? kFmtFile : kFmtReport;
  str255 name;
  // cls is both cursor and result, starting at 0 for the first class.
  for (int32_t cls = 0; liblist().nextclass(lib, cls, kind, &name) && cls != 0;) mNames.emplace_back(name.view());
}

std::string classlistwindow::title() const {
  str255 text;
  rstr(islibrarymode(mMode) ? kResLibraries : mMode == kFileClasses ? kResFileClasses : kResReportClasses, text);
  return std::string(text.view());
}

bool classlistwindow::accept(const strxxx& name) {
  if (islibrarymode(mMode)) {
    if (!mParent->resetapp(name)) {
      bellp();
      return false;
    }
    return true;
  }
  const bool filled = mMode == kFileClasses ? mParent->fillfromfile(name) : fillfromreport(name);
  if (!filled) bellp();
  return filled;
}

bool classlistwindow::fillfromreport(const strxxx& name) {
  const int32_t cls = classnamed(mLib, name, kFmtReport);
  if (cls == 0) return false;
  std::vector<fldfnxn> fields;
  fldfnxn mainfile;
  // Read into locals before zeroflds, so a refusal leaves the current field list untouched.
  if (!reportslot().get().recordfields(classref{mLib, cls}, mParent->location(), fields, mainfile)) return false;
  exportlist& l = explist();
  l.zeroflds();
  short n = 0;
  for (const fldfnxn& f : fields) {
    if (n == kMaxFields) break;
    // Slots count from 1: the first field goes to fields[1], and n ends as the number stored.
    // Fields beyond kMaxFields are dropped.
    l.fields[++n] = f;
  }
  l.count = n;
  if (mainfile.fn != 0) l.mainfile = mainfile;
  // Must follow the fields and main file, which decide the order field.
  orderbyfirstindex(l);
  return true;
}
