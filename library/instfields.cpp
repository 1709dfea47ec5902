// Where the methods of an instance's fields live across its levels, the
// temporary field numbers handed to objects made at run time, and the
// search for a message's method along the levels.

#include <vector>

#include "core/text/strxxx.h"
#include "engine/method/aparr.h"
#include "engine/method/instfmt.h"
#include "engine/tstack.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/instlib.h"

namespace {

constexpr short kFirstTempGroup = 24576;   // temporary field number of line 0
constexpr int32_t kLastGoodTemp = 32512;   // numbers past this are reported
constexpr int32_t kLastTempNumber = 32767; // the last number a field number can hold
constexpr short kLastClassField = 8191;
constexpr short kLastFixedGroup = 24575;

// A line of the temporary field numbers: the owning level and the field
// number it stands for. Line n (from 1) stands for 24576 + n; a cleared
// line has no owner.
struct templine {
  superinst* owner = nullptr;
  short field = 0;
};

// The temporary field numbers; read and written inside the critical region.
std::vector<templine>& instprocs() {
  static auto* lines = new std::vector<templine>;
  return *lines;
}

}  // namespace

short superinst::newsfldno(short field) {
  threadCritical crit;
  std::vector<templine>& lines = instprocs();
  const int32_t n = static_cast<int32_t>(lines.size()) + 1;
  if (kFirstTempGroup + n > kLastGoodTemp) {
    // Reported, and the number is still handed out while it fits.
    str255 none;
    setinsterror(kErrInstTempFields, none);
    // Past 32767 a 16-bit number would wrap to a negative group that
    // stands for nothing: none is handed out.
    if (kFirstTempGroup + n > kLastTempNumber) return 0;
  }
  lines.push_back(templine{this, field});
  if (mFirstTemp == 0 || n < mFirstTemp) mFirstTemp = n;
  if (n > mLastTemp) mLastTemp = n;
  return static_cast<short>(kFirstTempGroup + n);
}

void instaccess::releasetempnumbers(superinst* level) {
  int32_t& first = firsttemp(level);
  int32_t& last = lasttemp(level);
  if (first == 0) return;
  std::vector<short> groups;
  {
    threadCritical crit;
    std::vector<templine>& lines = instprocs();
    for (int32_t n = last; n >= first; --n) {
      if (n > static_cast<int32_t>(lines.size()) || lines[n - 1].owner != level) continue;
      groups.push_back(static_cast<short>(kFirstTempGroup + n));
      if (n == static_cast<int32_t>(lines.size())) {
        lines.pop_back();
        // Lines cleared earlier that now end the list go too.
        while (!lines.empty() && lines.back().owner == nullptr) lines.pop_back();
      } else {
        lines[n - 1] = templine{};
      }
    }
  }
  // The copies of methods made for those numbers live with the level's
  // class; a later level handed the same number starts from none.
  instfmt view(level->getfref());
  for (short g : groups) view.dropgroup(g);
  first = last = 0;
  methodgroup(level) = 0;
  superinst::chainchanged();
}

namespace {

// Gives group g of to a copy of the methods of group from of source,
// leaving the altered mark of to as it was: the copy belongs to one
// instance and is never written to the library.
void copymethods(const fmtref& to, short g, const fmtref& source, short from) {
  instfmt target(to);
  const bool altered = target.isaltered();
  instfmt origin(source);
  target.setfldprocs(g, origin, from);
  target.setaltered(altered);
}

}  // namespace

void superinst::getsfldno(short field, superinst*& level, short& group, uchar create) {
  level = this;
  group = field;
  // 1.
  if (mRef.app == nullptr) return;
  // 2. The class itself.
  if (field == 0) {
    if (create && mMethodGroup == 0 && tqappfile::isvalid(mRef.app)) {
      if (const short g = newsfldno(0); g != 0) {
        mMethodGroup = g;
        chainchanged();
        copymethods(mRef, g, mRef, 0);
      }
    }
    group = mMethodGroup;
    return;
  }
  // 3. The field's method place: the group in the low 15 bits, the number
  // of levels down in bits 16 to 30. An instance with a class row of its
  // own keeps it there (and may change it); otherwise the class row of
  // the library gives it.
  // A field its window made carries its place itself.
  if (static_cast<superinst*>(mTop) != this || !tqappfile::isvalid(mRef.app)) return;
  crbtype* own = instaccess::fmtcrbof(mTop);
  int32_t place = 0;
  const bool recorded = mTop->fieldmethods(field, place);
  if (!recorded) {
    if (own == nullptr && field > kLastFixedGroup) return;
    place = own != nullptr ? appfmt(mRef, own).udMethod(field) : classlib().methodowner(mRef.app, mRef.cls, field);
    if (own != nullptr && place == 0) return;  // not a field of the row: 4.
  }
  const methodplace where = methodplaceof(place);
  superinst* at = getsuperinst(where.levels);
  if (at == nullptr) return;
  level = at;
  group = where.group;
  // With create, a field whose methods live elsewhere gets a group of the
  // top level holding a copy of them; its method place records it.
  if (create && own != nullptr && group <= kLastFixedGroup) {
    const short g = newsfldno(field);
    if (g == 0) return;  // no number left: the methods stay where they are
    appfmt(mRef, own).udMethod(field, g);
    if (recorded) mTop->setfieldmethods(field, g);
    copymethods(mRef, g, at->getfref(), group);
    level = this;
    group = g;
  }
}

bool superinst::takefieldmethods(short field, const fmtref& source, short from) {
  superinst* level = nullptr;
  short group = 0;
  getsfldno(field, level, group, 1);
  if (level != this || group <= kLastFixedGroup || !fmtref::isvalid(source)) return false;
  copymethods(mRef, group, source, from);
  return true;
}

bool appinst::fieldmethods(short, int32_t&) { return false; }

void appinst::setfieldmethods(short, int32_t) {}

short appinst::getfldno(superinst* level, short field) {
  if (field == 0) return 0;
  if (field > kLastFixedGroup) {
    threadCritical crit;
    const std::vector<templine>& lines = instprocs();
    const int32_t n = field - kFirstTempGroup;
    return n >= 1 && n <= static_cast<int32_t>(lines.size()) && lines[n - 1].owner != nullptr ? lines[n - 1].field
                                                                                               : -1;
  }
  if (field <= kLastClassField && level == this) return field;
  if (level == nullptr) return -1;
  str255 name;
  instfieldname(level->getfref(), field, name);
  const short found = name.len() > 0 ? findField(name) : 0;
  return found > 0 ? found : -1;
}

bool appinst::nextinherited(short field, superinst*& level, short& group) {
  if (level == nullptr || level->getnext() == nullptr) return false;
  if (field == 0) {
    level = level->getnext();
    group = 0;
    return true;
  }
  if (group <= kLastClassField) return false;
  str255 name;
  getFieldName(field, name);
  if (name.len() == 0) return false;
  // A level keeps methods for an inherited field among its superclass
  // fields; a class that defines the field has them in its own fields.
  for (superinst* at = level->getnext(); at != nullptr; at = at->getnext()) {
    short found = instfindfield(at->getfref(), name, 1);
    if (found == 0) found = instfindfield(at->getfref(), name, 0);
    if (found > 0) {
      level = at;
      group = found;
      return true;
    }
  }
  return false;
}

namespace {

// Visits the levels from level and group on.
bool visitfrom(appinst* inst, superinst* level, short group, short field, short attnum,
               const instmethodvisit& visit) {
  // Levels with an external object would hand messages to their component;
  // components are not built, so every level is searched.
  while (level != nullptr) {
    if (tqappfile::isvalid(level->getfref().app)) {
      instfmt view(level->getfref());
      const short m = view.findattribno(group, attnum, 0, nullptr);
      if (m != kNoMethod && visit(level, view, group, m)) return true;
    }
    if (!inst->nextinherited(field, level, group)) break;
  }
  return false;
}

}  // namespace

bool instvisitmethods(appinst* inst, short field, short attnum, const instmethodvisit& visit) {
  superinst* level = nullptr;
  short group = 0;
  inst->getsfldno(field, level, group, 0);
  return visitfrom(inst, level, group, field, attnum, visit);
}

bool instvisitmethodsat(appinst* inst, int32_t place, short field, short attnum, const instmethodvisit& visit) {
  const methodplace where = methodplaceof(place);
  if (where.group == 0) return false;
  return visitfrom(inst, inst->getsuperinst(where.levels), where.group, field, attnum, visit);
}

bool appinst::hascustom(short field, short attnum, uchar nonEmpty) {
  return instvisitmethods(this, field, attnum, [nonEmpty](superinst*, instfmt& view, short group, short m) {
    return !nonEmpty || !view.isseqnempty(group, m, 0);
  });
}
