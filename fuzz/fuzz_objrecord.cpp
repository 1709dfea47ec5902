// Window classes from outside: a class row read from stored bytes, each of
// its own fields' object records taken as a window takes them, made into
// the field class of its type (which reads its own columns), given the
// record's settings and place and saved back into a fresh record. Nothing
// may read outside the bytes, whatever the record claims.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/iface/locptype.h"
#include "core/text/csetclass.h"
#include "core/text/machine.h"
#include "fields/stdfields.h"
#include "fields/tqfld.h"
#include "library/appfmt.h"
#include "library/convrecords.h"

namespace fuzzobjrecord {

// More fields than a class of the corpus holds, few enough that a run
// stays short.
constexpr short kMostFields = 64;

// The record of field n, as the window reads it: the line of the field's
// list that getfldcrb makes current.
crbtype* recordof(appfmt& fmt, short n) {
  lsttype* l = fmt.getfldcrb(n, 0);
  return l ? convrec::definitionrow(l, l->curline(), convrec::objectdef(), convrec::kObjColumns) : nullptr;
}

// Field n of fmt made under top from its record, set from it, measured
// and saved again.
void makefield(appfmt& fmt, short n, tqfld& top) {
  crbtype* record = recordof(fmt, n);
  if (record == nullptr) return;
  FLDcreateStruct create;
  create.parent = &top;
  create.insertafter = top.lastchild();
  create.fieldnumber = n;
  const locptype loc;
  const auto type = static_cast<int32_t>(record->getlong(convrec::kObjType));
  tqfld* field = FLDmakeStandardField(type, record, create, loc);
  if (field == nullptr) field = new tqfld(&create);
  // Making the field may have read the class's other records: the row
  // pointer is taken again.
  record = recordof(fmt, n);
  if (record == nullptr) return;
  field->applyrecord(record, nullptr, loc, nullptr);
  qrect place;
  tqfld::getFormatRect(field, record, &place);
  short err = 0;
  crbtype saved(convrec::objectdef(), 0, 1, err);
  if (err == 0) field->udSaveField(&saved);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The character maps and the machine's characters, as the program
  // starts them.
  static const bool started = [] {
    if (csetclass::initialise() != 0) return false;
    gxmachine().Start();
    return true;
  }();
  if (!started || size < 1 || size > (1u << 20)) return 0;
  // An exact-size copy, so that reading one byte too far is caught.
  const std::vector<uchar> bytes(data, data + size);
  crbtype* row = nullptr;
  if (appfmt::fmtcrb(bytes.data(), static_cast<int32_t>(bytes.size()), row) != 0 || row == nullptr) return 0;
  short err = 0;
  appfmt fmt(row, 1, nullptr, &err);
  if (err != 0) return 0;
  tqfld top(nullptr);
  const short count = std::min(fmt.getownfldcnt(), kMostFields);
  for (short n = 1; n <= count; ++n) makefield(fmt, n, top);
  while (tqfld* f = top.lastchild()) delete f;
  return 0;
}

}  // namespace fuzzobjrecord
