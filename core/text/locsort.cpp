// The current language's sort ordering applied: comparing two values by it,
// and telling whether a data file uses it or converting the file to it
// (through the data layer's view, core/iface/sortorder.h).

#include <vector>

#include "core/iface/appsvc.h"
#include "core/iface/sortorder.h"
#include "core/text/locdata.h"
#include "core/text/natorder.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"

namespace {

// The working message's texts: the conversion, a slot's indexes dropped,
// the ordering set, a slot's indexes built.
constexpr int32_t kMsgConverting = 25915;
constexpr int32_t kMsgDropping = 25916;
constexpr int32_t kMsgSetting = 25917;
constexpr int32_t kMsgBuilding = 25918;

// The working message of one conversion, shown only when no other was open.
class progress {
 public:
  progress() : mOwn(!isworkwind()) {
    if (mOwn) workwind(nullptr, 0, 1, kMsgConverting, nullptr, 0, 1, nullptr);
  }
  ~progress() {
    if (mOwn) workclose();
  }
  progress(const progress&) = delete;
  progress& operator=(const progress&) = delete;
  void step(int32_t message, const strxxx* slot) {
    if (!mOwn) return;
    workinc(1, 1, 1);
    str255 text;
    rstr(message, text);
    if (slot) text.insertstr(*slot);
    workmess(text, nullptr);
  }

 private:
  bool mOwn;
};

struct slotentry {
  int32_t number;
  str255 name;
};

// The slots of the file that are not system slots.
std::vector<slotentry> userslots(tqchan* chan) {
  std::vector<slotentry> out;
  int32_t number = 0;
  str255 name;
  uchar system = 0;
  while (sortordersvc().nextslot(chan, number, name, system))
    if (!system) out.push_back({number, name});
  return out;
}

}  // namespace

int16_t LOCdata::nationalCompare(fldval& a, fldval& b) const {
  uchar *pa = nullptr, *pb = nullptr;
  int32_t na = 0, nb = 0;
  hptrlock la, lb;
  a.getchar(kCsetNative, pa, na, la, 0);
  b.getchar(kCsetNative, pb, nb, lb, 0);
  return readNationalOrdering()->compare(pa, na, pb, nb);
}

uchar LOCdata::isCurrLangSortOrder(tqchan* chan) const {
  const NATordering* file = sortordersvc().fileordering(chan);
  return file && *file == *readNationalOrdering() ? 1 : 0;
}

uchar LOCdata::setCurrLangSortOrder(tqchan* chan, uchar ask) {
  if (isCurrLangSortOrder(chan)) return 1;
  if (!sortordersvc().fileordering(chan)) return 0;
  if (ask && !noyesWithIcon(kMsgLocConvertOrder, 1)) return 0;
  progress work;
  const std::vector<slotentry> slots = userslots(chan);
  int16_t err = 0;
  size_t dropped = 0;
  for (; dropped < slots.size() && !err; ++dropped) {
    work.step(kMsgDropping, &slots[dropped].name);
    err = sortordersvc().dropindexes(chan, slots[dropped].number);
  }
  if (!err) {
    work.step(kMsgSetting, nullptr);
    err = sortordersvc().setsortorder(chan);
    if (!err && !isCurrLangSortOrder(chan)) err = kErrLocOrderNotSet;
  }
  // Every slot whose indexes were dropped gets them back, also after an
  // error: a file is never left without its indexes.
  for (size_t k = 0; k < dropped; ++k) {
    work.step(kMsgBuilding, &slots[k].name);
    const int16_t built = sortordersvc().buildindexes(chan, slots[k].number);
    if (!err) err = built;
  }
  if (!err) return 1;
  sortordersvc().dataerrmessage(err);
  return 0;
}
