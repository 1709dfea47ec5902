// Methods moved between classes: a group's methods, or one method, packed
// with the variables they use into the stored form of a code class, and
// stored back into another class with its variables merged. A file of its
// own because it is the one user of the class store's packed form.

#include <algorithm>
#include <utility>
#include <vector>

#include "core/iface/classref.h"
#include "core/iface/locptype.h"
#include "core/util/handle.h"
#include "data/vartables.h"
#include "engine/method/aparr.h"
#include "engine/method/instfmt.h"

namespace {

constexpr int32_t kClassVars = 121;
constexpr int32_t kTaskVars = 125;
constexpr int32_t kInstVars = 126;

// What a method takes with it: its name, client flag, lines and locals.
instfmt::storedmethod carried(const instfmt::storedmethod& m) {
  instfmt::storedmethod out;
  out.name = m.name;
  out.flags = m.flags & 1;
  out.lines = m.lines;
  out.locals = m.locals;
  return out;
}

}  // namespace

int16_t instfmt::getseqnbinary(handle& out, short g, short n) {
  out.alloc(0);
  if (!hasclass()) return 1;
  classref temp;
  int16_t err = createtempfmt(mRef.app, kClassTypeCode, &mRef, temp);
  if (err) return err;
  std::vector<storedmethod> from, moved;
  std::vector<uchar> index;
  getgroup(g, from, index);
  if (n < 0) {
    for (const storedmethod& m : from) moved.push_back(carried(m));
  } else if (n < static_cast<short>(from.size())) {
    moved.push_back(carried(from[static_cast<size_t>(n)]));
  }
  instfmt packed(temp);
  packed.setgroup(0, std::move(moved), {});
  // Only the variables the moved methods use go with them.
  err = packed.checkfmtvar(0, 1, 1, 1);
  if (!err) err = classlib().packclass(temp, out);
  release(temp);
  if (err) out.alloc(0);
  return err;
}

int16_t instfmt::setseqnbinary(const handle& data, short g, short n) {
  if (data.isnull() || data.used() <= 0 || !hasclass()) return 1;
  classref temp;
  int16_t err = classlib().unpackclass(mRef.app, data, temp);
  if (err) return err;
  instfmt moved(temp);
  // The moved methods follow the merged numbering of the variables.
  err = mergefmtvar(moved, 0, 0, nullptr);
  if (!err) {
    std::vector<storedmethod> from, group;
    std::vector<uchar> index;
    moved.getgroup(0, from, index);
    getgroup(g, group, index);
    if (n < 0) {
      if (group.size() < from.size()) group.resize(from.size());
      for (size_t i = 0; i < group.size(); i++) {
        if (i < from.size()) {
          const int32_t order = group[i].order;
          str255 desc = group[i].desc;
          group[i] = from[i];
          group[i].order = order;
          group[i].desc = desc;
        } else {
          group[i].lines.clear();
          group[i].name.clear();
        }
      }
    } else if (!from.empty() && n <= kMaxMethodNumber) {
      if (group.size() <= static_cast<size_t>(n)) group.resize(static_cast<size_t>(n) + 1);
      group[static_cast<size_t>(n)].name = from[0].name;
      group[static_cast<size_t>(n)].flags = from[0].flags;
      group[static_cast<size_t>(n)].lines = from[0].lines;
      group[static_cast<size_t>(n)].locals = from[0].locals;
    }
    setgroup(g, std::move(group), {});
    locptype loc;
    loc.app = mRef.app;
    loc.cls = mRef.cls + locptype::kClassBase;
    vtFfmtchanged(loc, kClassVars);
    vtFfmtchanged(loc, kInstVars);
    if (gettype() == kClassTypeTask || gettype() == kClassTypeRemoteTask) vtFfmtchanged(loc, kTaskVars);
  }
  release(temp);
  return err;
}

int16_t instfmt::setfldprocs(short g, instfmt& source, short sourceGroup) {
  std::vector<storedmethod> from;
  std::vector<uchar> index;
  source.getgroup(sourceGroup, from, index);
  if (from.empty() || (from.size() == 1 && from[0].isempty(true))) {
    if (getscnt(g) > 0) setgroup(g, {}, {});
    return 0;
  }
  if (source.getfref().app == mRef.app && source.getfref().cls == mRef.cls) {
    setgroup(g, std::move(from), index);
    return 0;
  }
  ownedhandle moved;
  if (const int16_t err = source.getseqnbinary(moved.h, sourceGroup, -1); err != 0) return err;
  return setseqnbinary(moved.h, g, -1);
}
