#pragma once
// The windows that edit a library's format tables entry by entry: 660 the
// date formats (#DFORMS), 661 to 664 the number, boolean and text formats
// and the input masks. One window per table and library. The window edits
// the library's own working copy of the table; OK saves it, Cancel (or any
// other close) reads it back from the library, dropping the edits.
//
// The window keeps its state: the 30 list lines, the current entry and the
// text of the edit field below the list, the title, the read-only flag;
// the user's actions are its members. Its fields show them (ide/
// fmttabpaint.cpp): field 1 the list, field 2 the edit field the user types
// in, field 3 OK and field 255 Cancel, which a read-only window keeps so
// that it can always be left.

#include <cstdint>

#include "core/text/strxxx.h"
#include "fields/tqwfld.h"
#include "library/fmtref.h"
#include "platform/types.h"

class tqappfile;
class tqfEdit;
class tqfListField;

class tqfChangetables : public tqwfld {
 public:
  static constexpr int32_t kDates = 660;
  static constexpr short kEntries = 30;
  static constexpr short kTabPosition = 4;  // the entry text's tab stop, in 8s

  ~tqfChangetables() override;

  // True when the window edits a table of lib.
  bool needsApp(const tqappfile* lib) const override { return mLib == lib; }
  tqappfile* library() const { return mLib; }
  int32_t number() const { return fldkind(); }
  const fmtref& tableclass() const { return mRef; }
  bool readonly() const { return mReadOnly; }
  const str255& title() const { return mTitle; }
  short current() const { return mCurrent; }
  const str255& edittext() const { return mEdit; }
  int32_t maxchars() const { return mMaxChars; }
  // List line n (1 to 30): the entry's number, a tab stop and its text.
  const str255& line(short n) const;
  // The window's fields.
  static constexpr int32_t kListField = 1, kEditField = 2, kOkField = 3, kCancelField = 255;
  tqfListField* listfield() const { return mListField; }
  tqfEdit* editfield() const { return mEditField; }

  // Stores the edit text in the current entry (when there is one); then,
  // for another index, makes it current and puts its text in the edit field.
  void setcurfldno(short index);
  // The title resource of the window with the library's name, marked when
  // the table is read-only.
  void setTitle();

  // The user's actions. Typing replaces the edit text (cut to the field's
  // most characters; nothing while read-only).
  void type(const strxxx& text);
  // Leaving the edit field: a valid text goes into the current entry
  // (true); an invalid one is shown and stays in the field (false).
  bool leaveedit();
  // A click on list line n: the edit field is left first, then line n
  // becomes current (nothing when the edit text is refused).
  void click(short n);
  // A double click on a list line: OK.
  void doubleclick(short n);
  // OK: after leaving the edit field, the table is saved and the window
  // closes. False (the window stays) when the edit text is refused or the
  // save fails; the failure is shown by its message.
  bool ok();
  // Cancel: the window closes and the table is read back from the library.
  void cancel();
  // Closing the window otherwise is a Cancel.
  bool wClose(uchar restart, uchar ask) override;

  // The read-only state of a class changed: the window over its table
  // takes it up (title, fields). Other classes are ignored.
  void readonlychanged(const fmtref& cls, bool readonly);
  // The window's size at opening: its smallest.
  static constexpr int32_t kOpenHeight = 460, kOpenWidth = 380;
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;
  using tqwfld::WndProc;
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;

 protected:
  tqfChangetables(int32_t number, tqappfile* lib, int32_t maxchars);
  // Fills the list and makes entry 1 current (the table already loaded).
  void setup();

  // Stores text as entry index and shows the stored text in its line.
  virtual void updatetablestring(const strxxx& text, short index);
  // Puts entry index into the edit field.
  virtual void updateeditstring(short index);
  virtual bool isvalidtablestring();
  // The window closes: with OK saves (0 or the error), else reloads (0).
  virtual int16_t willClose();
  // Entry index of the table as shown.
  virtual void entry(short index, str255& text) const = 0;
  virtual void setentry(short index, const strxxx& text) = 0;

  void setline(short index);
  // Makes the list, the edit field and the buttons (ide/fmttabpaint.cpp).
  void makefields();
  // What was typed in the edit field becomes the edit text (cut to the
  // most characters; a read-only window takes nothing).
  void takeedit();
  // The edit field shows the edit text, editable unless read-only.
  void showedit();
  tqfListField* mListField = nullptr;
  tqfEdit* mEditField = nullptr;
  tqappfile* mLib;
  fmtref mRef;
  uchar mOk = 0;
  bool mReadOnly = false;
  short mCurrent = 0;
  int32_t mMaxChars;
  str255 mEdit;
  str255 mTitle;
  str255 mLines[kEntries];
};

class tqfChangedates final : public tqfChangetables {
 public:
  explicit tqfChangedates(tqappfile* lib);

 protected:
  int16_t willClose() override;
  void entry(short index, str255& text) const override;
  void setentry(short index, const strxxx& text) override;
};

class tqfChangeformats final : public tqfChangetables {
 public:
  // kind: 1 number formats, 2 boolean, 3 text, 4 input masks.
  tqfChangeformats(short kind, tqappfile* lib);
  short kind() const { return mKind; }

 protected:
  bool isvalidtablestring() override;
  int16_t willClose() override;
  void entry(short index, str255& text) const override;
  void setentry(short index, const strxxx& text) override;

 private:
  short mKind;
};

// Opens the window of table kind (1 to 4) of lib, or brings the one open
// to the front. 0, or the code that says the table may not be written (no
// window then).
int16_t doChangeformats(short kind, tqappfile* lib);
// The same for the date formats.
int16_t doChangedates(tqappfile* lib);
// The open window of a table of lib by window number, or null.
tqfChangetables* findChangetables(int32_t number, const tqappfile* lib);
// Every open table window over cls takes up its read-only state.
void gSetReadOnlyInTableWindows(const fmtref& cls, bool readonly);
