// The record section of a report class as the export dialogs fill their
// field list from it: its data fields of file classes, in order, and the
// class's main file. Installed when the program is loaded.

#include "core/iface/locptype.h"
#include "engine/impexp/expclasslist.h"
#include "library/fmtref.h"
#include "print/repobjs.h"
#include "print/repparms.h"

namespace {

class recordsection final : public reportfieldsservice {
 public:
  bool recordfields(const classref& cls, const locptype& loc, std::vector<fldfnxn>& fields,
                    fldfnxn& mainfile) override {
    fields.clear();
    mainfile = fldfnxn();
    repobjects objects;
    if (objects.read(cls, loc) != 0) return false;
    bool inrecord = false;
    for (size_t n = 1; n < objects.objs.size(); ++n) {
      const wrinfotype& obj = objects.objs[n];
      if (obj.issection()) {
        // Positioned sections sit inside the others: they end nothing.
        if (obj.section == kSecPositioned) continue;
        if (inrecord) break;
        inrecord = obj.section == kSecRecord;
        continue;
      }
      if (!inrecord || obj.type != kRepField) continue;
      if (obj.data.xn > 0 && fldfnxn::isfilefield(obj.data.fn)) fields.push_back(obj.data);
    }
    grttype settings;
    loadrepsettings(cls, settings);
    if (fldfnxn::isfilefield(settings.mainfile.fn)) mainfile = settings.mainfile;
    return true;
  }
};

const bool kInstalled = (setreportfieldsservice(new recordsection), true);

}  // namespace
