#pragma once
// The object record the field tests make fields from (an entry field 100
// wide and 20 high at 10 across and 20 down, in the default colours), and
// a field made from a record with its window.

#include <gtest/gtest.h>

#include <memory>

#include "core/data/crbtype.h"
#include "core/iface/locptype.h"
#include "fields/tqfld.h"
#include "library/convrecords.h"

namespace fieldtest {

inline std::unique_ptr<crbtype> fieldrecord() {
  short err = 0;
  auto record = std::make_unique<crbtype>(convrec::objectdef(), 0, 1, err);
  EXPECT_EQ(err, 0);
  record->setlong(convrec::kObjType, 0);
  record->setlong(convrec::kObjLeft, 10);
  record->setlong(convrec::kObjTop, 20);
  record->setlong(convrec::kObjWidth, 100);
  record->setlong(convrec::kObjHeight, 20);
  for (short col : {convrec::kObjForeground, convrec::kObjBackground, convrec::kObjColour31, convrec::kObjColour32})
    record->setlong(col, static_cast<int32_t>(tqfld::kColourDefault));
  return record;
}

// A field of class F made from record (of library lib) as the last child
// of parent, with its window.
template <class F = tqfld>
F* madefromrecord(tqfld* parent, crbtype* record, tqappfile* lib = nullptr) {
  FLDcreateStruct c;
  c.parent = parent;
  c.insertafter = parent->lastchild();
  c.fieldnumber = 1;
  auto* f = new F(&c);
  f->applyrecord(record, lib, locptype{}, nullptr);
  EXPECT_TRUE(f->setupFromRecord(record, c));
  return f;
}

}  // namespace fieldtest
