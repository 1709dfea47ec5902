#pragma once
// The dialog that deletes variables no method uses (window 220): the
// unused, own variables of the variable pane's scope in a list whose
// lines are selected (select all, select none); OK deletes the selected
// ones (asked with 22351 unless configuration group 5 item 1100 says not
// to), Cancel closes. At most one is open; the variable pane refills it.

#include <cstdint>
#include <string>
#include <vector>

#include "fields/tqflistfield.h"
#include "fields/tqfpush.h"
#include "fields/tqwfld.h"

class tqfMethodEditor;
class tqfDeleteSelectedVariables;

class tqfDeleteSelectedVariables : public tqwfld {
 public:
  static constexpr int32_t kKind = 220;
  enum : int32_t { kSelectAll = 1, kSelectNone = 2, kList = 3, kOK = 4, kCancel = 5 };
  static constexpr int32_t kAskDelete = 22351;
  static constexpr int32_t kDontAsk = 1100;
  explicit tqfDeleteSelectedVariables(tqfMethodEditor* editor);
  ~tqfDeleteSelectedVariables() override;
  // The unused variables of the editor's scope, as the list shows them.
  void loadVariables();
  // Deletes the selected ones: false when the user declined (the dialog
  // stays).
  bool deleteVariables();
  // A button of the dialog was clicked.
  void clicked(int32_t number);
  tqfListField* list() const { return mList; }
  tqfMethodEditor* editor() const { return mEditor; }
  bool busy() const { return mBusy; }
  void windowDeleted() override;

  // Opens the dialog for the editor, or refills the one open (refresh:
  // only refill it when it is open).
  static tqfDeleteSelectedVariables* deleteSelectedVariables(tqfMethodEditor* editor, bool refresh);
  static tqfDeleteSelectedVariables* open();

 private:
  void close();
  tqfMethodEditor* mEditor;
  tqfListField* mList = nullptr;
  bool mBusy = false;
};
