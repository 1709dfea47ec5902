#pragma once
// Message sheets: a message with up to three buttons shown as a sheet on a
// window (a modal window of our own over the parent's top edge: Linux has
// no sheets), run in its own modal loop until a button, Return or Enter
// (the default button), Escape or Command-period (no button) ends it. A
// sheet may carry a check box, ticked by a click or the space bar.

#include <cstdint>
#include <string>

#include "platform/screen.h"

class tqwnd;

// The styles: which buttons show, which is the default and which the
// cancel button. Button 1 is OK, 2 Cancel, 3 the other button.
//   0: button 1 alone; 1 and 2: 1 and 2, 1 the default, 2 cancels;
//   3: 1 and 2, 2 the default, 1 cancels; 4: all three, 1 the default,
//   2 cancels; 5: all three, 2 the default, 1 cancels.
enum eSheetStyle : int32_t {
  kSheetOk = 0, kSheetOkCancel = 1, kSheetOkCancel2 = 2, kSheetCancelDefault = 3, kSheetThree = 4,
  kSheetThreeCancelDefault = 5,
};

struct message_sheet_info_struct {
  message_sheet_info_struct(eSheetStyle s, const char* msg, const char* expl, unsigned char withIcon,
                            unsigned char withBell, unsigned char withHelp)
      : style(s), icon(withIcon), bell(withBell), help(withHelp), message(msg), explanation(expl) {}
  // The buttons' texts (null: the standard text).
  void setButtonText(const char* b1, const char* b2, const char* b3) {
    button1 = b1;
    button2 = b2;
    button3 = b3;
  }
  // A check box under the texts with its caption (null: none); ticked
  // holds its state, the one it shows at first and the user's choice after.
  void setCheckBox(const char* caption, bool* state) {
    checkbox = caption;
    ticked = state;
  }
  eSheetStyle style;
  unsigned char icon;  // 0: a plain message, else stop (style 0) or caution
  unsigned char bell;  // sound the bell when it shows
  unsigned char help;  // a help button (this platform has none to show)
  // Texts in the platform set, not owned; null for none.
  const char* message;
  const char* explanation;
  const char* button1 = nullptr;
  const char* button2 = nullptr;
  const char* button3 = nullptr;
  const char* checkbox = nullptr;
  bool* ticked = nullptr;
};

namespace msgsheet {

// The size of a message's sheet (v its height, h its width): the width of
// every sheet, and tall enough for the text cut into lines of it.
qpoint size(const message_sheet_info_struct& info);
// How many buttons a style shows, its default button and its cancel button
// (1 to 3; 0: none).
int32_t buttons(eSheetStyle style);
int32_t defaultButton(eSheetStyle style);
int32_t cancelButton(eSheetStyle style);

// The standard texts of the three buttons (set by the code above from the
// program's resources; the English words until then).
void setStandardTexts(const std::string& ok, const std::string& cancel, const std::string& other);
// The bell the sheet sounds (installed above; null: none).
using bellproc = void (*)();
void setbell(bellproc proc);
// Sounds that bell (nothing when none is installed).
void ring();

}  // namespace msgsheet

// Shows the message sheet on parent and waits for it: 0 for button 1, 1 for
// button 2, 2 for button 3, -1 when it went without a button (Escape,
// Command-period, or nothing left that could end it without a display).
// While it runs only the sheet takes input; a click elsewhere rings the
// bell, and posted messages wait.
int32_t openMessageSheet(tqwnd& parent, const message_sheet_info_struct& info);
// The parent of the sheet whose modal loop runs now (null: none).
tqwnd* modalSheetParent();
