// The items of a list's session and statement objects: a path through a
// list or row variable's $sessionobject or $statementobject goes on into
// the object's own attributes and methods, which the variable's table
// instance holds (a statement object is made from the session object when
// there is none yet).

#include <memory>

#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "data/dmcparms.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/tqivar.h"
#include "library/objectinst.h"
#include "library/tqiappinst.h"
#include "sql/tables/tableinst.h"

namespace {

// The attribute item under a variable item: a plain attribute item whose
// custom attributes are those of the object the table instance holds.
class tqiTableObject final : public tqitemref {
 public:
  tqiTableObject(tqitemref* parent, short anum, int32_t* check) : tqitemref(kPlainItem, parent, anum, check) {}

  tqitemref* dup1(int32_t* check) const override {
    auto* copy = new tqiTableObject(nullptr, anum(), check);
    copyflags(copy);
    return copy;
  }

  // Bound to its variable: nothing is left to find when the path runs.
  bool isresolved1(uchar) const override { return true; }

  bool hascustomatt(superinst** inst, seqpt* where, uchar flag) override {
    // While a path is built any name may follow: the object is known only
    // when the path runs.
    if (inst == nullptr) return true;
    *inst = nullptr;
    objectinst* object = flag == 0 ? heldobject() : nullptr;
    if (object == nullptr) return false;
    *inst = object;
    if (where) {
      *where = seqpt{};
      where->app = object->getfref().app;
      where->cls = object->getfref().cls;
    }
    return true;
  }

 private:
  objectinst* heldobject() const {
    tqitemref* up = parent();
    if (up == nullptr || liveident(up) == 0 || up->kind() != kVarItem) return nullptr;
    fldfnxn ref;
    static_cast<tqiVar*>(up)->getfnxn(ref, 1);
    fldval* held = nullptr;
    if (ref.isempty1() || !dmcGetfvalp(ref, held) || held == nullptr) return nullptr;
    if (held->gettype() != kList && held->gettype() != kRow) return nullptr;
    tableinst* table = tableof(held->getlist(0, 1, 0));
    if (table == nullptr) return nullptr;
    return anum() == kAttStatementObject ? table->statementobject(true) : table->session();
  }
};

class maker final : public tableobjectservice {
 public:
  tqitemref* make(tqiVar* parent, short anum) override { return new tqiTableObject(parent, anum, nullptr); }
};

const bool kInstalled = [] {
  static maker m;
  settableobjectservice(&m);
  return true;
}();

}  // namespace
