#pragma once
// The shortcut editor the property inspector opens for a menu line's
// shortcut keys: the key pressed is shown as the shortcut's text when it
// makes one (any other key beeps), Delete or the Clear button empties it,
// Return assigns it to the inspector's attribute and closes, Escape
// closes without assigning.

#include <cstdint>
#include <string>

#include "fields/tqfedit.h"
#include "fields/tqwfld.h"

class tqfShortcut;

// The shortcut's text: every key goes to the editor first.
class tqfShortcutEdit : public tqfEdit {
 public:
  tqfShortcutEdit(FLDcreateStruct* create, tqfShortcut* owner);
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;

 private:
  tqfShortcut* mOwner;
};

class tqfShortcut : public tqwfld {
 public:
  static constexpr int32_t kKind = 416;
  // The menu line's own shortcut (slot 0): its stricter modifier rules.
  static constexpr short kAnumMenuShortcut = 900;
  // Opens at a point of the screen for the attribute, showing its value.
  tqfShortcut(short attribute, const std::string& value, const qpoint& at);
  ~tqfShortcut() override;
  const std::string& text() const { return mText; }
  // A key down: true when the editor took it (a shortcut shown, Delete,
  // a beep); Return, Enter and Escape end the editor.
  bool takekey(const qkey& key);
  void clear();
  // Assigns the text: true, and the window closes, when it was taken.
  bool save();
  void cancel();
  void windowDeleted() override;
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;

 private:
  void show(const std::string& text);
  short mAttribute;
  bool mMenuShortcut;
  std::string mText;
  tqfShortcutEdit* mEdit = nullptr;
};
