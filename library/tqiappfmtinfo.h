#pragma once
// What the class item's files share about a class's library record: the
// open store of a valid class, its type, flags, and the information items
// that hold names (HA9, HA13) or numbers (HA14, HA15) as bytes of text.
// Defined in library/tqiappfmtv2.cpp (loadedrow in library/tqiappfmtlinks.cpp).

#include <cstdint>
#include <memory>

#include "core/text/strxxx.h"
#include "library/fmtref.h"
#include "platform/types.h"

class appfmt;
class crbtype;
class fldval;
class strxxx;
class tqappfileStd;
class tqitemref;
class valpasstype;

using fmtty = short;

namespace clsitem {

// The library kept in a file of a valid class reference; null otherwise.
tqappfileStd* storeof(const fmtref& ref);
// A true or false answer.
void answer(fldval& result, bool on);
// The class type the library gives for a class (0: none).
fmtty classtype(tqappfileStd* lib, int32_t cls);
// Information item `item` read and written as text.
str255 infotext(tqappfileStd* lib, int32_t cls, short item);
short setinfotext(tqappfileStd* lib, int32_t cls, short item, const strxxx& text);
// The same as a number (0 for a text that is no number).
int32_t infonumber(tqappfileStd* lib, int32_t cls, short item);
short setinfonumber(tqappfileStd* lib, int32_t cls, short item, int32_t n);
// Sets the flag bits of mask to bits; false when the flags were not written
// (a locked class).
bool setflagbits(tqappfileStd* lib, int32_t cls, int32_t mask, int32_t bits);
// Parameter i of a call as text.
str255 parmtext(tqitemref& item, valpasstype& vp, short i = 1);

// The menu name of line n of a window class's menu list (a line "*" and
// a number names the menu class of that number, else the built-in menu of
// that number, by its "*" name); false when there is no such line.
bool wmenuname(const fmtref& window, int32_t n, strxxx& name);
// Line n of the menu list names the menu class text names (stored as for
// an added menu) and the class is saved; false when text names no menu
// class of the library, another line names it already (a menu stands once
// in the list) or there is no line n.
bool renamewmenu(const fmtref& window, int32_t n, const str255& text);

// The class row of a class while the object lives (loaded, then unloaded).
class loadedrow {
 public:
  loadedrow(tqappfileStd* lib, int32_t cls);
  ~loadedrow();
  loadedrow(const loadedrow&) = delete;
  loadedrow& operator=(const loadedrow&) = delete;
  // The class record over the row; null when the row could not be loaded.
  appfmt* fmt() { return mErr == 0 ? mFmt.get() : nullptr; }
  // Marks the row changed and writes the class; 0 or the save's error.
  short save();

 private:
  tqappfileStd* mLib;
  int32_t mCls;
  std::shared_ptr<crbtype> mRow;
  std::unique_ptr<appfmt> mFmt;
  short mErr = 0;
};

}  // namespace clsitem
