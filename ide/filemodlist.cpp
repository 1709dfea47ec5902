// The file class editor's headed lists: type-ahead by field name, clicks
// and keys handed to the editor.

#include "ide/filemodlist.h"

#include "ide/filemod.h"
#include "library/filefmt.h"
#include "platform/hwnd.h"

// Passes what happens in the lists on to the editor: keys go straight to it, right presses after
// their point is converted, and left presses once the list itself has handled them.
FCEheadingList::FCEheadingList(FLDcreateStruct* create, tqfMNewfilemod* editor) : tqfHList(create), mEditor(editor) {}

std::string FCEheadingList::getLineForSearch(int32_t line) {
  filefmt& fmt = mEditor->fmt();
  if (line < 1 || line > fmt.getfcnt()) return {};
  // getname reads the field that setnum made current, so the record's own current number is put
  // back before returning.
  const short keep = fmt.getnum();
  fmt.setnum(static_cast<short>(line));
  str255 name;
  fmt.getname(name);
  fmt.setnum(keep);
  return platformtext(name);
}

bool FCEheadingList::mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) {
  // The editor's context menu serves the lists too.
  if (msg == kWMrButtonDown && point != nullptr) {
    qpoint at = *point;
    WNDmapWindowPoint(this->hwnd(), mEditor->hwnd(), &at);
    return mEditor->mouse(mEditor->hwnd(), msg, key, &at, mayRunMethods);
  }
  // Taken before the list handles the press, so it is the line under the pointer at that moment.
  const int32_t line = point != nullptr && msg == kWMlButtonDown ? lineNumberFromPoint(*point) : 0;
  const bool taken = tqfHList::mouse(hwnd, msg, key, point, mayRunMethods);
  if (line >= 1 && line <= lineCnt()) mEditor->listclicked(indexes(), static_cast<short>(line));
  return taken;
}

bool FCEheadingList::key(HWNDstruct*, unsigned msg, qkey* key, uchar mayRunMethods) {
  return mEditor->key(mEditor->hwnd(), msg, key, mayRunMethods);
}
