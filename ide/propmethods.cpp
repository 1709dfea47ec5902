// The method property list: the properties and built-in methods the
// property inspector lists, in notation mode, for an attribute item that
// stands for a list or group of its parent (its count, list making,
// sending to all, first and next, finding, adding and removing).

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "engine/notation/attnums.h"
#include "engine/notation/tqitemref.h"
#include "ide/propinsp.h"
#include "library/tqiappfmt.h"

namespace {

// The entries every list keeps, and what the bits add: 4 find by name,
// 8 find by ident; 1 add and remove, else 2 add, add after or before and
// remove, else 16 remove.
constexpr short kKept[] = {attnums::kCount,  attnums::kMakelist, attnums::kAppendlist, attnums::kInsertlist,
                           attnums::kSendall, attnums::kFirst,   attnums::kNext};
enum : short { kBitAdd = 1, kBitAddAt = 2, kBitFindName = 4, kBitFindIdent = 8, kBitRemove = 16 };
// A list that gets one more entry after its own: a class's methods find
// the method by its line.
constexpr short kAnumWithLine = 350, kAnumLine = 620;
// The parents some lists depend on: an open window, a library, a remote
// form that runs, the component's element; and the query class type.
constexpr itemtype kKindOpenWindow = 24, kKindLibrary = 9, kKindElement = 86, kKindOpenForm = 91;
constexpr fmtty kQueryClass = 12;

struct listbits {
  std::initializer_list<short> attributes;
  short bits;
};

// The lists whose bits do not depend on their parent.
const listbits kLists[] = {
    {{27, 159, 234, 319, 850, 857, 858, 859, 950, 951}, 4},
    {{68, 69, 70, 78, 81, 85}, 5},
    {{532}, 6},
    {{350, 354, 686, 687, 689, 735, 736, 737, 738}, 8},
    {{485, 587, 592}, 9},
    {{71, 72, 73, 87, 106, 146, 155, 156, 183, 211, 491, 653, 1010}, 12},
    {{82, 107, 108, 109, 110, 112, 113, 115, 116, 119, 120, 123, 126, 147, 153, 157, 158, 184, 492, 581, 582, 801, 886,
      954, 955},
     13},
    {{624}, 14},
    {{981}, 20},
};

itemtype kindof(const tqitemref* parent) { return parent != nullptr ? parent->kind() : 0; }

// The bits of the list an attribute item stands for under its parent (0:
// it has no method list).
short bitsof(short anum, tqitemref* parent) {
  for (const listbits& l : kLists)
    if (std::find(l.attributes.begin(), l.attributes.end(), anum) != l.attributes.end()) return l.bits;
  const itemtype kind = kindof(parent);
  switch (anum) {
    case 125: return kind == kKindElement ? 4 : 13;
    case 152: return kind == kKindOpenForm ? 8 : 10;
    case 111: return kind == kKindOpenWindow || kind == kKindLibrary ? 13 : 14;
    case 118: return kind == kKindLibrary ? 13 : 14;
    case 151: {
      if (kind == kKindOpenForm) return 12;
      const tqiAppfmt* cls = tqiAppfmt::classof(parent);
      return cls != nullptr && cls->fmttype() == kQueryClass ? 10 : 14;
    }
    default: return 0;
  }
}

}  // namespace

std::vector<short> sBuildMethodProps(short bits) {
  std::vector<short> list(std::begin(kKept), std::end(kKept));
  if (bits & kBitFindName) list.push_back(attnums::kFindname);
  if (bits & kBitFindIdent) list.push_back(attnums::kFindident);
  if (bits & kBitAdd) list.insert(list.end(), {attnums::kAdd, attnums::kRemove});
  else if (bits & kBitAddAt) list.insert(list.end(), {attnums::kAdd, attnums::kAddafter, attnums::kAddbefore, attnums::kRemove});
  else if (bits & kBitRemove) list.push_back(attnums::kRemove);
  return list;
}

std::vector<short> methodpropsfor(tqitemref* item) {
  if (item == nullptr || item->kind() != 0 || item->validparent() == nullptr) return {};
  const short bits = bitsof(item->anum(), item->validparent());
  if (bits == 0) return {};
  std::vector<short> list = sBuildMethodProps(bits);
  if (item->anum() == kAnumWithLine) list.push_back(kAnumLine);
  return list;
}
