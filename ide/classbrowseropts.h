#pragma once
// The class browser's options dialog (window number 1501): the class
// types of one library's filter as a check-box list (field 3), with All
// (field 1) and None (field 2); OK applies the ticked types as the
// library's filter mask, Cancel or the library's closing leaves it. One
// options dialog exists at a time.

#include <cstdint>
#include <vector>

#include "fields/tqwfld.h"
#include "ide/expfields.h"

class tqappfile;
class tqfClassBrowser;
class tqfCheckBoxList;

class tqfClassBrowserOptions : public tqwfld, public expformfields {
 public:
  static constexpr int32_t kKind = 1501;
  enum : int32_t { kAll = 1, kNone = 2, kList = 3, kOK = 4, kCancel = 5 };
  tqfClassBrowserOptions(tqfClassBrowser* browser, tqappfile* library);
  ~tqfClassBrowserOptions() override;
  static tqfClassBrowserOptions* find();
  tqfCheckBoxList* list() const;
  tqappfile* library() const { return mLibrary; }
  // The mask the ticked lines give (saveList) and applying it; the window
  // closes between events.
  uint32_t mask() const;
  void ok();

  bool fieldevent(tqfld* field, int32_t what, int32_t line) override;
  std::vector<menuline> toolbarmenu() override { return {}; }
  void runmenu(int32_t) override {}
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  using tqwfld::WndProc;
  void windowDeleted() override;

 private:
  void makefields();
  void loadlist();
  tqfClassBrowser* mBrowser;
  tqappfile* mLibrary;
};

// Opens the dialog for the browser's current library, or brings the open
// one to the front. 0.
int16_t doBrowserOptions(tqfClassBrowser* browser);
