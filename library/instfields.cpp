// Where the methods of an instance's fields live across its levels, the
// temporary field numbers handed to objects made at run time, and the
// search for a message's method along the levels.

#include <vector>

#include "core/iface/appfile.h"
#include "core/text/strxxx.h"
#include "engine/method/aparr.h"
#include "engine/method/instfmt.h"
#include "engine/tstack.h"
#include "library/instlib.h"

namespace {

constexpr short kFirstTempGroup = 24576;   // temporary field number of line 0
constexpr int32_t kLastGoodTemp = 32512;   // numbers past this are reported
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
  lines.push_back(templine{this, field});
  const int32_t n = static_cast<int32_t>(lines.size());
  if (kFirstTempGroup + n > kLastGoodTemp) {
    // Reported, and the number is still handed out.
    str255 none;
    setinsterror(kErrInstTempFields, none);
  }
  if (mFirstTemp == 0 || n < mFirstTemp) mFirstTemp = n;
  if (n > mLastTemp) mLastTemp = n;
  return static_cast<short>(kFirstTempGroup + n);
}

void instaccess::releasetempnumbers(superinst* level) {
  int32_t& first = firsttemp(level);
  int32_t& last = lasttemp(level);
  if (first == 0) return;
  threadCritical crit;
  std::vector<templine>& lines = instprocs();
  for (int32_t n = last; n >= first; --n) {
    if (n > static_cast<int32_t>(lines.size()) || lines[n - 1].owner != level) continue;
    if (n == static_cast<int32_t>(lines.size())) {
      lines.pop_back();
      // Lines cleared earlier that now end the list go too.
      while (!lines.empty() && lines.back().owner == nullptr) lines.pop_back();
    } else {
      lines[n - 1] = templine{};
    }
  }
  first = last = 0;
  methodgroup(level) = 0;
}

void superinst::getsfldno(short field, superinst*& level, short& group, uchar) {
  level = this;
  group = field;
  if (mRef.app == nullptr) return;
  if (field == 0) {
    // A copy of the class methods for this level alone (the create form)
    // is kept by the class content groups, which are not built yet: the
    // level's group stays as it is.
    group = mMethodGroup;
    return;
  }
  if (static_cast<superinst*>(mTop) == this && field <= kLastFixedGroup && tqappfile::isvalid(mRef.app)) {
    // The field's method place: the group in the low 15 bits, the number
    // of levels down in bits 16 to 30.
    const int32_t place = classlib().methodowner(mRef.app, mRef.cls, field);
    const short steps = static_cast<short>((place >> 16) & 0x7FFF);
    if (superinst* at = getsuperinst(steps)) {
      level = at;
      group = static_cast<short>(place & 0x7FFF);
    }
  }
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
  for (superinst* at = level->getnext(); at != nullptr; at = at->getnext()) {
    const short found = instfindfield(at->getfref(), name);
    if (found > 0) {
      level = at;
      group = found;
      return true;
    }
  }
  return false;
}

bool appinst::hascustom(short field, short attnum, uchar nonEmpty) {
  superinst* level = nullptr;
  short group = 0;
  getsfldno(field, level, group, 0);
  while (level != nullptr) {
    if (tqappfile::isvalid(level->getfref().app)) {
      instfmt view(level->getfref());
      const short m = view.findattribno(group, attnum, 0, nullptr);
      if (m != kNoMethod && (!nonEmpty || !view.isseqnempty(group, m, 0))) return true;
    }
    if (!nextinherited(field, level, group)) break;
  }
  return false;
}
