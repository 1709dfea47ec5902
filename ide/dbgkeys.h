#pragma once
// The debugger keys dialog (window 230): one key field per debugger key of
// a method editor's debugger pane (fields 100 to 108, in the order of the
// pane's keys). A key typed into a field becomes its key unless another
// field or a line of the method editor's own menus has it; backspace and
// clear empty it. The defaults button (120) puts the default keys into the
// pane at once; OK stores the fields' keys, and any close reloads the
// pane's keys from the configuration store (so only OK keeps a change).

#include <cstdint>
#include <string>

#include "core/util/keys.h"
#include "fields/tqfld.h"
#include "fields/tqwfld.h"

class tqfDebug;
class tqfDBeditKeys;
class tqfMethodEditor;

class tqfEditKey : public tqfld {
 public:
  tqfEditKey(const qkey& key, FLDcreateStruct* create, tqfDBeditKeys* dialog);
  const qkey& getkey() const { return mKey; }
  void setkey(const qkey& k);
  // The key's shortcut text (empty for no key).
  static std::string getText(const qkey& key);
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;

 private:
  qkey mKey;
  tqfDBeditKeys* mDialog;
};

class tqfDBeditKeys : public tqwfld {
 public:
  static constexpr int32_t kKind = 230;
  static constexpr int32_t kFirstKeyField = 100;
  explicit tqfDBeditKeys(tqfDebug* pane);
  ~tqfDBeditKeys() override;
  void windowWillClose() override;
  tqfEditKey* keyfield(int n) const { return mFields[n]; }
  // Another key field (not the given one) has the key, or the pane's
  // method editor menus do.
  bool findKey(const tqfEditKey* field, const qkey& key) const;
  // The default keys into the pane and the fields.
  void defaults();
  // OK: the fields' keys stored, then the window closes.
  void ok();
  static tqfDBeditKeys* find();
  // The labels of the keys, left of their fields.
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  // The buttons: defaults, cancel, OK.
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  enum : int32_t { kDefaults = 0, kCancel = 1, kOK = 2 };
  static qrect buttonrect(int32_t which);

 private:
  tqfDebug* mPane;
  tqfEditKey* mFields[9] = {};
};

// Opens the keys dialog for the editor's debugger pane (command 3422). 0.
int16_t gEditDebuggerKeys(tqfMethodEditor* editor);
