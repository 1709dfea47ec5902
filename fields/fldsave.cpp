// Saving a tree of fields into the object records of a class: each child
// its record, linked to its container, with its name, ident, user info and
// methods, and its own children after it.

#include "fields/fldsave.h"

#include "core/data/crbtype.h"
#include "core/text/strxxx.h"
#include "library/convrecords.h"
#include "fields/tqfld.h"
#include "fields/tqwfld.h"

int32_t tqfld::udSaveChild(tqfld* child, int32_t container, FLDrecordStore& store) {
  if (!isValid(child)) return 0;
  const int32_t number = (state(2) & kState2Design) ? child->udnumber() : store.fieldcount() + 1;
  crbtype* record = store.record(number);
  if (record == nullptr) return 0;
  // The link's high word is the container's own: one that sets none
  // (a plain container, the window) keeps what the record had.
  constexpr int32_t kLinkNumberMask = 0xFFFF;
  const int32_t kept = static_cast<int32_t>(record->getlong(convrec::kObjLink)) & ~kLinkNumberMask;
  record->setlong(convrec::kObjLink, (container & ~kLinkNumberMask) != 0 ? container : kept | container);
  child->saveStyledField(record);
  str255 name;
  if (tqwfld* top = child->getWrfmtField()) top->getUdName(child, name);
  store.setfieldname(number, name);
  store.setfieldident(number, child->fieldnumber());
  store.setuserinfo(number, child->userinfo());
  store.setmethods(number, child);
  child->udSaveChildren(number, store);
  return number;
}

void tqfld::udSaveChildren(int32_t container, FLDrecordStore& store) {
  for (tqfld* c = firstchild(); c; c = c->nextsibling())
    if ((c->state(3) & kState3UserDefined) && c->classlevel() == 0) udSaveChild(c, container, store);
}
