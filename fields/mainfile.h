#pragma once
// The main file dialog (window 5010): a list of the file classes of the open
// libraries from which the user chooses the main file, the choice taking
// effect as the dialog closes. The dialog keeps its list as a model and the
// user answers through a hook, which the program fills with the dialog's
// window (app/mainfilewnd.h); where nobody can answer, the dialog says so
// on the standard error stream and closes as Cancel.

#include <cstdint>
#include <string>
#include <vector>

#include "fields/tqflist.h"
#include "library/fmtref.h"
#include "platform/types.h"

class tqappfile;

class tqfMainfile {
 public:
  static constexpr int32_t kWindowNumber = 5010;
  // The event numbers of the old-style codes: OK and Cancel, and the code
  // of a double-click or Return on a line of the list (field 1).
  static constexpr int32_t kOK = 6;
  static constexpr int32_t kCancel = 7;
  static constexpr int32_t kCodeOpenLine = 5;
  static constexpr short kListField = 1;

  // The dialog for a library, whose file classes come first; the list is
  // loaded at once.
  explicit tqfMainfile(tqappfile* library);

  // Fills the list: the library's file classes (internal ones too), then
  // those of every other open library that no task owns, each prefixed by
  // its library's name; classes whose file has no data file (data mode 2
  // or more) are left out. The main file's line is current when the main
  // file is bound to the current data file.
  void loadlist();
  // An event: Cancel clears the acceptance and closes, OK or a line
  // opened closes.
  void sendp(int32_t code, int32_t number, short field);
  // The group field changed to none: the dialog closes.
  void groupFieldChanged(uchar to);
  // Closing: when accepted, the class of the current line (still open in
  // its library) becomes the main file on the current data file (on its
  // own when the class is bound fixed to one), and the flag is set, also
  // with no line current. After Cancel nothing changes.
  void willClose();

  const tqfList& list() const { return mList; }
  tqfList& list() { return mList; }
  tqappfile* library() const { return mLibrary; }
  bool accepted() const { return mAccepted != 0; }
  bool closed() const { return mClosed; }
  // The class of a line (an empty reference for no such line).
  fmtref classof(int32_t line) const;

 private:
  void addlibrary(tqappfile* lib, bool own, bool mark);
  void close();

  tqappfile* mLibrary;
  uchar mAccepted = 1;
  bool mClosed = false;
  tqfList mList;
  // The class reference of each line, in line order (the list's second
  // column).
  std::vector<fmtref> mClasses;
};

// What the user does with the open dialog: the line made current first
// (0: the current line stays), then the event (an old-style code and
// number for a field, as sendp takes them).
struct mainfilechoice {
  int32_t line = 0;
  int32_t code = 0;
  int32_t number = tqfMainfile::kCancel;
  short field = 0;
};

// The user, shown the dialog (the program's is the dialog's window; a test
// answers for the user): false when nobody can answer. Null: nobody.
using mainfileuser = bool (*)(const tqfMainfile& dialog, mainfilechoice& choice);
void setmainfileuser(mainfileuser user);

// Opens the dialog for the library and lets the user answer until it
// closes; a dialog open already stays as it is. 0, or 22278 without a
// library.
int16_t doMainfiledialog(tqappfile* library);
