#pragma once
// What a window does for the fields that show a list's rows: a changed
// data column passed to every field that may show it, and the fields
// after a list field that show its current row shown again.

#include <cstdint>
#include <memory>

#include "platform/types.h"

struct HWNDstruct;
class fldfnxn;
class qlist;
class shadowlist;
class tqfld;

// The state-byte-4 flag of a field that shows its list field's current line.
inline constexpr uchar kFLDstate4ListLine = 0x08;

// The kind of the complex grid field.
inline constexpr int32_t kFLDcomplexGridKind = 1046;

// The kinds of field that show a list: lists, the drop list, combo box
// and pop-up list, the complex grid, the icon array and the headed list.
bool FLDislistkind(const tqfld* field);
// The field whose list's current line field shows (field has the
// list-line flag, 0x08 of state byte 4): the first list field among the
// fields made before it, passing over only fields that show the line too;
// else the complex grid field lies in. Null when none.
tqfld* FLDlistfield(tqfld* field);
// While it lives, the data names of field read and write the current
// line of its list field's list (nothing for a field without the
// list-line flag, or with bound false: a prompted find, say, stores into
// the variables themselves).
class FLDlistline {
 public:
  explicit FLDlistline(tqfld* field, bool bound = true);
  ~FLDlistline();
  FLDlistline(const FLDlistline&) = delete;
  FLDlistline& operator=(const FLDlistline&) = delete;
  // Whether the names go to a list's line.
  bool bound() const { return mShadow != nullptr; }
  // After the field stored into changed: when bound, the list field hears
  // that the column changed in its line, and the fields after the field
  // that show that line show it anew.
  void stored(const fldfnxn& changed) const;

 private:
  tqfld* mField;
  int32_t mLine = 0;
  std::unique_ptr<qlist> mList;
  std::unique_ptr<shadowlist> mShadow;
};

// The list field whose current line field shows (flag kFLDstate4ListLine)
// hears that the column changed in line (0: the list as a whole); other
// fields ignore it.
void colchanged(tqfld* field, const fldfnxn& changed, int32_t line);
// After field changed its current line: the fields made after it that
// show that line (flag kFLDstate4ListLine), up to the first that does not,
// show their data anew. A radio button passes over the rest of its group
// first.
void setlocflds(tqfld* field);
// Paints field through its window's paint (begun and ended here).
void FLDpaintnow(tqfld* field, HWNDstruct* hwnd);
