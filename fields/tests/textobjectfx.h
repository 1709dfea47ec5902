#pragma once
// The object a pop-up text editor test edits: it keeps what its attributes
// are given (the text as it is, others as numbers), and may refuse its
// text.

#include <map>
#include <string>

#include "core/text/strxxx.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/tqitemref.h"
#include "fields/tqfld.h"
#include "fields/tqfpopupedit.h"

namespace fieldtest {

class textobject : public tqfld {
 public:
  explicit textobject(FLDcreateStruct* c, int32_t kind = 0) : tqfld(kind, c) {}
  bool udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                fldval& result) override {
    if (operation != kOpAssign) return tqfld::udAttrib(item, attribute, operation, subItem, params, result);
    fldval v;
    if (!item->getparmval(1, params, v)) return false;
    str255 t;
    v.getchar(t, 0);
    given[attribute] = attribute == kAttText ? std::string(t.view()) : std::to_string(v.getlong());
    result.setlong(refuse ? 0 : 1);
    return true;
  }
  std::map<short, std::string> given;
  bool refuse = false;
};

}  // namespace fieldtest
