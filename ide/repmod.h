#pragma once
// The report class editor (window 500): a report class shown on its
// paper by a report design field filling the window, whose designer
// shows the class's sections and objects, selects them, and makes new
// objects with the field's creation tool; the class is written when the
// editor saves or closes.

#include <cstdint>

#include "ide/tqffmtref.h"

class tqfRepDesigner;
class tqfSortField;
class tqfURepMod;

class tqfRepMod final : public tqfFmtref {
 public:
  static constexpr int32_t kKind = kEditReport;

  explicit tqfRepMod(const fmtref& cls);
  ~tqfRepMod() override;
  // Opens the editor of cls or brings the open one forward: 0, or the
  // class command's error.
  static int16_t open(const fmtref& cls);
  static tqfRepMod* find(const fmtref& cls);

  tqfURepMod* designfield() const { return mField; }
  tqfRepDesigner* designer() const;
  int16_t dosave(uchar store) override;
  // The commands of the editor's context menu and toolbar.
  enum : int32_t { kCmdRulers = 21, kCmdPaper = 22, kCmdNarrow = 23, kCmdObjectMethods = 26, kCmdClassMethods = 27,
                   kCmdPageSetup = 28, kCmdSortFields = 47 };
  // Runs one: rulers, paper and narrow sections on or off; the method
  // editor on the one selected object (or the selected section; not a
  // background object) or on the class, after saving; page setup; the
  // sort fields dialog. False for a command the editor does not know or
  // cannot run now.
  bool doLocMenu(int32_t command);
  // The editor's sort fields dialog (null when none is open); it goes
  // with the editor.
  tqfSortField* sortdialog() const { return mSortDialog; }
  void setsortdialog(tqfSortField* dialog) { mSortDialog = dialog; }

 private:
  tqfURepMod* mField = nullptr;
  tqfSortField* mSortDialog = nullptr;
};
