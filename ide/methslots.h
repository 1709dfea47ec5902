#pragma once
// The command entry's slots drawn in the method editor: a control for each
// slot a line's command uses (the calculation and operand fields with
// their labels, the option check boxes, the radio buttons, the pickers'
// lists and the comment), laid out in a strip under the entry line. The
// slots' values live in methentrypane; the strip shows them, and gives
// back what the user changed in a control since it was shown.
//
// Layout, three rows on the left and the lists on the right:
//   [label] calculation                                     | list | list
//   [label] first operand      [label] second operand        |      |
//   [x] option  (o) choice ...          [label] comment      |      |

#include <array>
#include <cstdint>
#include <string>

#include "fields/tqfld.h"
#include "ide/methentry.h"

class methpaneowner;
class tqfEdit;
class tqfFldname;

class methslotview {
 public:
  static constexpr int32_t kRowHeight = 22, kGap = 3;
  static constexpr int32_t kHeight = 3 * kRowHeight + 2 * kGap;
  // The number of slot s's control (labels kLabelNumber + s), clear of
  // the editor's own panes.
  static constexpr int32_t kControlNumber = 1000, kLabelNumber = 1900, kNameNumber = 1950;
  // The most lists shown side by side, and the widest one.
  static constexpr int32_t kMostLists = 2, kListWidth = 200;

  // Makes the controls, hidden, as children of parent (the editor); the
  // entry fields report Return and Escape to owner, the lists their rows.
  void make(tqfld* parent, methpaneowner* owner, const GDItextSpecStruct& font, uint32_t paneback,
            uint32_t back);
  // Lays the used slots' controls out in r and shows the pane's values in
  // them; with shown false (or an empty r) every control is hidden.
  void show(const methentrypane& pane, const qrect& r, bool shown);
  // Shows the pane again in the place it last had (shown: as show).
  void refresh(const methentrypane& pane, bool shown) { show(pane, mPlace, shown); }
  // What the user changed in a control since it was shown, into the pane:
  // whether anything was.
  bool read(methentrypane& pane);
  // A row picked in a slot's list: what the pane makes of the choice goes
  // into the calculation field (a class row of a class-and-entry list
  // opens the class's entries instead). Whether list is a slot's.
  bool picked(methentrypane& pane, const tqfld* list, int32_t row);
  // Slot s is shown in a field one types into (else a box or a list).
  static bool isfield(short s);
  // A slot's push button clicked: 27 starts recording keys into the
  // calculation field (27 then read-only, 28 not), 28 stops it and gives
  // the field the keys again;
  void pressed(short s);
  // 38 opens the working message dialog on the first operand's text,
  // which takes the dialog's text with its square brackets completed (a
  // text that does not build as a calculation shows message
  // kMsgNotCalculation, and stays).
  // The slots' push buttons, and their texts (kButtonText + the slot).
  static constexpr short kRecordSlot = 27, kStopSlot = 28, kMessageSlot = 38;
  // The external data button (shown beside the options for an external
  // command that keeps design data): the pane attached edits the data,
  // and the calculation field shows it.
  static constexpr short kDataButton = 52;
  void attach(methentrypane* pane) { mPane = pane; }
  tqfld* databutton() const { return tqfld::isValid(mDataButton) ? mDataButton : nullptr; }
  static constexpr int32_t kMsgNotCalculation = 2892;
  static constexpr int32_t kButtonText = 900;

  // The place the operands' field names are found in (the method's line
  // context; it must stay valid until the next one is given).
  void setnamelocation(const locptype& loc);

  // Slot s's control and label (null: none, or gone with the window); an
  // operand's is a field-name entry while the command takes a field or
  // variable name there, else a plain entry.
  tqfld* control(short s) const;
  tqfld* label(short s) const;
  // The slot whose control f is (0: none).
  short slotof(const tqfld* f) const;

 private:
  static constexpr short kSlots = methentrypane::kLastSlot + 1;
  enum class look : uchar { none, edit, check, radio, list, button };
  static look lookof(short s);
  void testmessage();
  void placeslot(short s, const methentrypane::slot& value, const qrect& r);
  void hideall();
  // The values a control shows (a list's current row, an edit's text, a
  // box's check), as the pane gave them.
  std::array<methentrypane::slot, kSlots> mValues{};
  std::array<tqfld*, kSlots> mControls{};
  // The operands' field-name entries (slots 6 and 7), shown in place of
  // their plain entries while names are wanted.
  std::array<tqfFldname*, 2> mNames{};
  bool mNamed = false;
  locptype mNameLoc{};
  tqfFldname* namecontrol(short s) const;
  std::array<tqfEdit*, kSlots> mLabels{};
  GDItextSpecStruct mFont{};
  qrect mPlace{0, 0, -1, -1};
  tqfld* mDataButton = nullptr;
  methentrypane* mPane = nullptr;
  tqfld* newbutton(FLDcreateStruct& c, short s);
  void editdata();
};
