#pragma once
// The component store type dialog (window number 1502): the role a class
// plays in the component store, kept in five bits of its flag word, shown
// as a choice of six radio buttons (fields 1 to 6) and written back on OK
// (field 7); Cancel (field 8) or closing writes nothing. Not modal:
// several may be open for different classes.

#include <cstdint>
#include <vector>

#include "core/text/strxxx.h"
#include "fields/tqwfld.h"
#include "ide/expfields.h"
#include "library/fmtref.h"

class tqfClassBrowser;

class tqfCompStoreType : public tqwfld, public expformfields {
 public:
  static constexpr int32_t kKind = 1502;
  enum : int32_t { kOK = 7, kCancel = 8 };
  // Opens the dialog for the class, its button checked from the class's
  // flags; with a browser, at the browser window's top-left corner.
  tqfCompStoreType(const fmtref& cls, tqfClassBrowser* browser);
  ~tqfCompStoreType() override;

  // Checks radio button 1 to 6 (the others are cleared).
  void check(int16_t button);
  int16_t checked() const { return mChecked; }
  const str255& title() const { return mTitle; }
  // OK: the checked button's bit replaces the five role bits; the dialog
  // closes (and is deleted).
  void ok();
  // Cancel, or a close request: the dialog closes (and is deleted) with
  // nothing written.
  void cancel();

  bool fieldevent(tqfld* field, int32_t what, int32_t line) override;
  std::vector<menuline> toolbarmenu() override { return {}; }
  void runmenu(int32_t) override {}
  bool closeInstance(uchar ask) override;
  void windowDeleted() override;

 private:
  void makefields();
  void showchecked();
  // The checked button's bit into the class's flags.
  void write();
  tqappfile* mLibrary = nullptr;
  int32_t mClass = 0;
  int16_t mChecked = 1;
  str255 mTitle;
};

// Opens the dialog for the class, with no browser.
void sOpenCompStoreDialog(const fmtref& cls);
