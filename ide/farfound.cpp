// The found item of find and replace: reset, copies that own their object
// item, and taking a class.

#include "ide/farfound.h"

#include "engine/notation/tqitemref.h"

FARfoundItem::FARfoundItem(const FARfoundItem& other) { *this = other; }

FARfoundItem& FARfoundItem::operator=(const FARfoundItem& other) {
  if (this == &other) return *this;
  tqitemref* mine = other.objitem ? other.objitem->dup(nullptr) : nullptr;
  delete objitem;
  library = other.library;
  classref = other.classref;
  element = other.element;
  elementident = other.elementident;
  owner = other.owner;
  method = other.method;
  position = other.position;
  inmethods = other.inmethods;
  replaced = other.replaced;
  propindex = other.propindex;
  proptable = other.proptable;
  restartline = other.restartline;
  classline = other.classline;
  objitem = mine;
  objitemtype = other.objitemtype;
  done = other.done;
  done2 = other.done2;
  return *this;
}

FARfoundItem::~FARfoundItem() { delete objitem; }

void FARfoundItem::zero() {
  library = nullptr;
  classref = fmtref{};
  element = owner = method = position = -1;
  elementident = 0;
  propindex = -1;
  proptable = nullptr;
  inmethods = replaced = 0;
  restartline = 0;
  classline = 0;
  delete objitem;
  objitem = nullptr;
  objitemtype = 0;
  done &= kVarIsParameter;
  done2 &= static_cast<uchar>(~(kDoneSecond | kDoneBackground));
}

void FARfoundItem::setSearchClass(const fmtref& cls) {
  zero();
  classref = cls;
  library = cls.app;
}
