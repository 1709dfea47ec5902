// The command entry's slots drawn: making their controls, laying out the
// ones a command uses and filling them from the pane, and reading back
// what the user changed in them.

#include "ide/methslots.h"

#include <algorithm>
#include <vector>

#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "fields/tqfcheck.h"
#include "fields/tqfedit.h"
#include "fields/tqfpush.h"
#include "ide/fldname.h"
#include "ide/fvalwindow.h"
#include "ide/workdialog.h"
#include "core/iface/appsvc.h"
#include "ide/methpanes.h"
#include "platform/fontmetrics.h"
#include "platform/hwnd.h"

namespace {

using pane = methentrypane;
// The room a label takes beyond its text, and the space before its field;
// the box of a check box or radio button before its text.
constexpr int32_t kLabelPad = 3, kLabelSpace = 4, kBoxWidth = 24;
// The room a push button takes beyond its text.
constexpr int32_t kButtonPad = 20;
// The least width of the comment field when the options share its row.
constexpr int32_t kLeastComment = 150;
// The slots whose control is a list (the pickers, the numbered choices).
constexpr short kListSlots[] = {12, 13, 14, 15, 17, 18, 19, 20, 21, 22, 36, 37};
// The single-choice pickers whose row goes into the calculation.
constexpr short kPickSlots[] = {12, 36, 37};

// Two overloads, because a braced list of constants does not deduce for the array template below,
// and a named array does not convert to an initializer list.
bool among(short s, std::initializer_list<short> set) { return std::find(set.begin(), set.end(), s) != set.end(); }
template <size_t N>
bool among(short s, const short (&set)[N]) {
  return std::find(std::begin(set), std::end(set), s) != std::end(set);
}

// A slot's check box or radio button: a click commits the line, as
// Return in a field does.
template <class box>
class slotbox : public box {
 public:
  // An owner may be null: the click then only changes the box. The box's own handling runs before
  // the owner hears of the click.
  slotbox(FLDcreateStruct* create, methpaneowner* owner) : box(create), mOwner(owner) {}
  void buttNotify(const qkey& key, uchar mayRunMethods) override {
    box::buttNotify(key, mayRunMethods);
    if (mOwner != nullptr) mOwner->paneEntered(this, std::string());
  }

 private:
  methpaneowner* mOwner;
};

// A check box's or radio button's tooltip: its description, a
// calculation; none when there is none or it does not tokenise.
void setCheckOrRadioTooltip(const std::string& description, tqfld* f) {
  // The controls are reused from command to command, so the old tooltip goes first. Both early
  // returns below then leave the box with no tooltip rather than the one of the command shown
  // before.
  f->toolTipCalc(nullptr, 0);
  if (description.empty()) return;
  fldval calc;
  if (calc.toksetcalc(locptype{}, 0, kCsetNative, reinterpret_cast<const uchar*>(description.data()),
                      static_cast<int32_t>(description.size())) != 0)
    return;
  // The stored form: the kind, then the tokens.
  uchar* stored = nullptr;
  int32_t n = 0;
  // The lock lives until the function ends, so it still covers the stored form while the field is
  // given it.
  hptrlock lock;
  calc.getbinary(stored, n, lock);
  f->toolTipCalc(stored, static_cast<short>(n));
}

// An operand's field-name entry: Return and Escape go to the editor, as
// in the other entries; leaving it checks the name.
class tqfMethName : public tqfFldname {
 public:
  tqfMethName(FLDcreateStruct* create, methpaneowner* owner) : tqfFldname(create), mOwner(owner) {}
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) override {
    // The shared entry handling sees the key first. When it returns true the key is used up and
    // the field-name entry never gets it.
    if (methentrykey(this, mOwner, msg, k, gettext())) return true;
    return tqfFldname::key(hwnd, msg, k, mayRunMethods);
  }

 private:
  methpaneowner* mOwner;
};

// A slot's push button: a click goes to the slots.
class slotbutton : public tqfPush {
 public:
  // One class serves all the push buttons, the data button included, so the button carries its
  // slot number and the view decides in pressed what the click means.
  slotbutton(FLDcreateStruct* create, methslotview* view, short s) : tqfPush(create), mView(view), mSlot(s) {}
  void buttNotify(const qkey& key, uchar mayRunMethods) override {
    tqfPush::buttNotify(key, mayRunMethods);
    mView->pressed(mSlot);
  }

 private:
  methslotview* mView;
  short mSlot;
};

// The edges of a qrect are both inside it, hence the 1 added to each size: left 10 and right 109
// make a window 100 wide.
void moveto(tqfld* f, const qrect& r) {
  WNDmoveWindow(f->frameHwnd(), r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1, 1);
}

}  // namespace

// The single place that decides what kind of control a slot has. make, show, placeslot and read
// all switch on the answer and cast the control to match, so a slot that changes kind must change
// here and nowhere else. A slot answered as none gets no control, and placeslot then does nothing
// for it.
methslotview::look methslotview::lookof(short s) {
  if (among(s, {pane::kCalc, pane::kOp1, pane::kOp2, pane::kComment})) return look::edit;
  if ((s >= 8 && s <= 11) || s == 29 || s == 30 || (s >= 32 && s <= 35)) return look::check;
  if (s >= pane::kRadioFirst && s <= pane::kRadioLast) return look::radio;
  if (among(s, kListSlots)) return look::list;
  if (s == kRecordSlot || s == kStopSlot || s == kMessageSlot) return look::button;
  // 16 is never shown.
  return look::none;
}

// Makes the controls once, hidden, for all the slots that have a look; show later only fills,
// moves and reveals them. It has to run before show, which also measures labels with the font kept
// here. Labels, controls and name entries take their field numbers from separate bases plus the
// slot number.
void methslotview::make(tqfld* parent, methpaneowner* owner, const GDItextSpecStruct& font, uint32_t paneback,
                        uint32_t back) {
  mFont = font;
  // A placeholder one row high and 40 wide; placeslot or moveto gives the real place before a
  // control is shown.
  const qrect nowhere{0, 0, kRowHeight - 1, 39};
  for (short s = pane::kFirstSlot; s <= pane::kLastSlot; ++s) {
    const look l = lookof(s);
    if (l == look::none) continue;
    if (l == look::edit) {
      // The field's label: a read-only entry without a frame.
      FLDcreateStruct c = panerecord(parent, kLabelNumber + s, nowhere, 0, 0);
      c.border = WNDborderStruct(0);
      c.kind = tqfEdit::kKind;
      auto* label = new tqfEdit(&c);
      label->setTextSpec(font);
      label->setBackgroundFill(0, 0, back);
      label->setup(&c);
      label->setReadOnly(true);
      label->setVisible(false);
      mLabels[static_cast<size_t>(s)] = label;
    }
    // Entries and lists have a frame and the pane's background; boxes and buttons sit unframed on
    // the surrounding one.
    const bool framed = l == look::edit || l == look::list;
    FLDcreateStruct c = panerecord(parent, kControlNumber + s, nowhere, l == look::list ? kWSvScroll : 0,
                                   framed ? 1 : 0);
    if (!framed) c.border = WNDborderStruct(0);
    tqfld* f = nullptr;
    switch (l) {
      case look::edit:
        c.kind = tqfEdit::kKind;
        f = new tqfMethEntry(&c, owner);
        break;
      case look::check:
        c.kind = tqfCheck::kKind;
        f = new slotbox<tqfCheck>(&c, owner);
        break;
      case look::radio: {
        c.kind = tqfRadio::kKind;
        auto* radio = new slotbox<tqfRadio>(&c, owner);
        // The four buttons are one group, made one after the other.
        radio->setgroupstart(s == pane::kRadioFirst ? 1 : 0);
        f = radio;
        break;
      }
      case look::list:
        c.kind = tqfListField::kKind;
        f = new tqfMethList(tqfListField::kKind, &c, owner);
        break;
      case look::button:
        f = newbutton(c, s);
        break;
      case look::none:
        break;
    }
    f->setTextSpec(font);
    f->setBackgroundFill(0, 0, framed ? paneback : back);
    f->setup(&c);
    f->setVisible(false);
    mControls[static_cast<size_t>(s)] = f;
    // An operand slot has two controls, the plain entry made above and this field-name entry.
    // control() picks between them by mNamed, so the rest of the code need not know which is in
    // use. The array counts from the first operand.
    if (s == pane::kOp1 || s == pane::kOp2) {
      FLDcreateStruct n = panerecord(parent, kNameNumber + s, nowhere, 0, 1);
      n.kind = tqfEdit::kKind;
      auto* name = new tqfMethName(&n, owner);
      name->setTextSpec(font);
      name->setBackgroundFill(0, 0, paneback);
      name->setup(&n);
      name->setVisible(false);
      mNames[static_cast<size_t>(s - pane::kOp1)] = name;
    }
  }
  // The data button is no slot of the loop and is not in mControls, so slotof does not find it,
  // and hideall and show have to treat it separately.
  FLDcreateStruct d = panerecord(parent, kControlNumber + kDataButton, nowhere, 0, 0);
  d.border = WNDborderStruct(0);
  mDataButton = newbutton(d, kDataButton);
  mDataButton->setTextSpec(font);
  mDataButton->setBackgroundFill(0, 0, back);
  mDataButton->setup(&d);
  mDataButton->setVisible(false);
}

// Sets the kind in the caller's record, which the caller then passes to setup. Font, background
// and setup are left to the caller; the button's text comes from the resource at kButtonText plus
// the slot number.
tqfld* methslotview::newbutton(FLDcreateStruct& c, short s) {
  c.kind = tqfPush::kKind;
  auto* button = new slotbutton(&c, this, s);
  str255 text;
  rstr(kButtonText + s, text);
  button->setlabel(std::string(text.view()));
  return button;
}

// Answers the operand's name entry whether or not names are in use now; null for any other slot,
// or when the field is no longer valid.
tqfFldname* methslotview::namecontrol(short s) const {
  if (s != pane::kOp1 && s != pane::kOp2) return nullptr;
  tqfFldname* f = mNames[static_cast<size_t>(s - pane::kOp1)];
  return tqfld::isValid(f) ? f : nullptr;
}

// The location is kept for later calls of show and for testmessage. Entries that exist already are
// given it at once: setfldname is passed an empty name, so the text is taken before and put back
// after, and the option chosen by show is passed on unchanged.
void methslotview::setnamelocation(const locptype& loc) {
  mNameLoc = loc;
  for (short s : {pane::kOp1, pane::kOp2})
    if (tqfFldname* f = namecontrol(s)) {
      const std::string text = f->gettext();
      fldfnxn none;
      f->setfldname(loc, none, f->option());
      f->settext(text);
    }
}

tqfld* methslotview::label(short s) const {
  return s >= 0 && s < kSlots && tqfld::isValid(mLabels[static_cast<size_t>(s)]) ? mLabels[static_cast<size_t>(s)]
                                                                                  : nullptr;
}

// While names are in use an operand answers with its name entry, otherwise with its plain one.
// Callers must allow for null, since a slot may have no control or one that is no longer valid.
tqfld* methslotview::control(short s) const {
  if (mNamed)
    if (tqfFldname* f = namecontrol(s)) return f;
  return s >= 0 && s < kSlots && tqfld::isValid(mControls[static_cast<size_t>(s)]) ? mControls[static_cast<size_t>(s)]
                                                                                    : nullptr;
}

// 0 means that the field belongs to no slot. Both controls of an operand are compared, whichever
// is in use. The null test comes first because a null field could otherwise match a slot without a
// control.
short methslotview::slotof(const tqfld* f) const {
  if (f == nullptr) return 0;
  for (short s = pane::kFirstSlot; s <= pane::kLastSlot; ++s)
    if (mControls[static_cast<size_t>(s)] == f || (namecontrol(s) != nullptr && namecontrol(s) == f)) return s;
  return 0;
}

// Goes to mControls and namecontrol directly, not through control(), which would answer only one
// of an operand's two controls and could leave the other visible after a change of mode.
void methslotview::hideall() {
  if (tqfld* data = databutton()) data->setVisible(false);
  for (short s = pane::kFirstSlot; s <= pane::kLastSlot; ++s) {
    if (tqfld* f = mControls[static_cast<size_t>(s)]; tqfld::isValid(f)) f->setVisible(false);
    if (tqfld* f = namecontrol(s)) f->setVisible(false);
    if (tqfld* l = label(s)) l->setVisible(false);
  }
}

// Lays the command out in three rows: the calculation, the operands, then the options with the
// comment. Lists take the right side over the full height. All is hidden first, so whatever is not
// placed below stays hidden, and read passes over it.
void methslotview::show(const methentrypane& pane, const qrect& r, bool shown) {
  mPlace = r;
  hideall();
  // Operands that name a field or variable (the numbered mode also a
  // field number) are typed into field-name entries.
  const short mode = pane.info().opkind;
  // Must be set before anything is placed, since placeslot finds its control through control(),
  // which depends on it. It is set even when nothing is to be shown.
  mNamed = mode == sqcinfo::kOpName || mode == sqcinfo::kOpNameFlag;
  for (short s : {pane::kOp1, pane::kOp2})
    if (tqfFldname* f = namecontrol(s)) {
      fldfnxn none;
      f->setfldname(mNameLoc, none, mode == sqcinfo::kOpNameFlag ? 1 : 0);
    }
  if (!shown || r.right < r.left || r.bottom < r.top) return;
  const std::vector<short> used = pane.usedslots();
  const auto uses = [&](short s) { return std::find(used.begin(), used.end(), s) != used.end(); };
  const auto row = [&](int32_t n) { return r.top + n * (kRowHeight + kGap); };

  // The lists on the right, side by side.
  std::vector<short> lists;
  // Lists beyond kMostLists are not placed and stay hidden.
  for (short s : used)
    if (lookof(s) == look::list && lists.size() < static_cast<size_t>(kMostLists)) lists.push_back(s);
  // A list takes at most a quarter of the width. In a place from 0 to 399, with kListWidth at
  // least 100, the last list covers 300 to 399 and the one before it ends at 299 less the gap.
  // Going backwards keeps the slots' order from left to right, and right ends up as the limit for
  // the fields.
  const int32_t listwidth = std::min(kListWidth, (r.right - r.left + 1) / 4);
  int32_t right = r.right;
  for (auto it = lists.rbegin(); it != lists.rend(); ++it) {
    placeslot(*it, pane.at(*it), qrect{r.top, right - listwidth + 1, r.bottom, right});
    right -= listwidth + kGap;
  }

  // A field and its label from left to last: the label as wide as its
  // text, the field from just after it.
  const auto labelled = [&](short s, int32_t top, int32_t left, int32_t last) {
    auto* label = static_cast<tqfEdit*>(this->label(s));
    const std::string& text = pane.at(s).label;
    // With left 10 and a text 50 wide, the label covers 10 to 62 and the field starts at 64.
    // Without a text the field starts at left. The field's right edge is at least 20 past its left
    // one, even if that goes beyond last.
    const int32_t width = text.empty() ? 0 : GDItextWidth(text, mFont.font, mFont.style);
    if (label != nullptr && !text.empty()) {
      label->settext(text);
      moveto(label, qrect{top + 3, left, top + kRowHeight - 1, left + width + kLabelPad - 1});
      label->setVisible(true);
    }
    const int32_t fieldleft = text.empty() ? left : left + width + kLabelSpace;
    placeslot(s, pane.at(s), qrect{top, fieldleft, top + kRowHeight - 1, std::max(fieldleft + 20, last)});
  };
  if (uses(pane::kCalc)) labelled(pane::kCalc, row(0), r.left, right);
  if (uses(pane::kOp1) && uses(pane::kOp2)) {
    const int32_t middle = r.left + (right - r.left) / 2;
    labelled(pane::kOp1, row(1), r.left, middle - kGap);
    labelled(pane::kOp2, row(1), middle + kGap, right);
  } else if (uses(pane::kOp1)) {
    labelled(pane::kOp1, row(1), r.left, right);
  }

  // The options and choices in a row, the comment after them.
  int32_t x = r.left;
  // With a comment and right at 599, the options must end by 449.
  const int32_t optionsright = uses(pane::kComment) ? right - kLeastComment : right;
  for (short s : used) {
    const look l = lookof(s);
    if (l != look::check && l != look::radio && l != look::button) continue;
    const int32_t width = l == look::button
                              ? kButtonPad + GDItextWidth(static_cast<tqfPush*>(control(s))->label(), mFont.font,
                                                          mFont.style)
                              : kBoxWidth + GDItextWidth(pane.at(s).label, mFont.font, mFont.style);
    // The first option that does not fit ends the row, so later ones stay hidden even if they are
    // narrower. With the limit at 449, a box 30 wide starting at 430 would end at 459 and is left
    // out.
    if (x + width - 1 > optionsright) break;
    placeslot(s, pane.at(s), qrect{row(2), x, row(2) + kRowHeight - 1, x + width - 1});
    x += width + kGap;
  }
  if (tqfld* data = databutton(); data != nullptr && pane.hasexternaldata()) {
    const int32_t width = kButtonPad + GDItextWidth(static_cast<tqfPush*>(data)->label(), mFont.font, mFont.style);
    if (x + width - 1 <= optionsright) {
      moveto(data, qrect{row(2), x, row(2) + kRowHeight - 1, x + width - 1});
      data->setVisible(true);
      data->inval(nullptr);
      x += width + kGap;
    }
  }
  // The comment starts where the options ended and takes the rest of the row.
  if (uses(pane::kComment)) labelled(pane::kComment, row(2), x, right);
}

void methslotview::placeslot(short s, const methentrypane::slot& value, const qrect& r) {
  tqfld* f = control(s);
  if (f == nullptr) return;
  // The copy is what read later compares the control with, so it must be taken whenever a control
  // is filled; otherwise the program's own filling would count as a change by the user.
  mValues[static_cast<size_t>(s)] = value;
  switch (lookof(s)) {
    case look::edit: {
      auto* edit = static_cast<tqfEdit*>(f);
      edit->settext(value.text);
      edit->setSelection(0, 0);
      break;
    }
    case look::check:
    case look::radio: {
      // Radio buttons are handled through the check box type too, here and in read. The state is
      // set without drawing because the field is invalidated at the end.
      auto* box = static_cast<tqfCheck*>(f);
      box->setlabel(value.label);
      box->checkNoDraw(value.checked ? 1 : 0);
      setCheckOrRadioTooltip(value.tip, box);
      break;
    }
    case look::button: {
      if (s == kMessageSlot) break;
      // Shown anew, nothing records: recording starts with 27.
      const bool record = s == kRecordSlot;
      // Record can be pressed and stop cannot, the state that pressed keeps while nothing records.
      f->setReadOnly(!record);
      if (auto* calc = dynamic_cast<tqfMethEntry*>(control(pane::kCalc)); calc != nullptr && record)
        calc->setrecording(false);
      break;
    }
    case look::list: {
      auto* list = static_cast<tqfListField*>(f);
      list->clear();
      for (const std::string& text : value.rows) list->insertLine(0, text, 0);
      for (size_t n = 0; n < value.selected.size(); ++n)
        if (value.selected[n]) list->selectLine(static_cast<int32_t>(n + 1), 1);
      list->setcline(value.current, 0, value.current > 0 ? 1 : 0, 0);
      list->setUpScrollRange(0);
      break;
    }
    case look::none:
      return;
  }
  moveto(f, r);
  f->setVisible(true);
  f->inval(nullptr);
}

// Takes over only what differs from the values last shown, so a value the pane changed meanwhile
// is not overwritten by an untouched control. Both copies are updated together: a second call with
// nothing typed in between answers false. Hidden controls are skipped.
bool methslotview::read(methentrypane& pane) {
  bool any = false;
  for (short s = pane::kFirstSlot; s <= pane::kLastSlot; ++s) {
    tqfld* f = control(s);
    if (f == nullptr || !f->isVisible(0)) continue;
    methentrypane::slot& shown = mValues[static_cast<size_t>(s)];
    methentrypane::slot& into = pane.at(s);
    switch (lookof(s)) {
      case look::edit:
        if (const std::string now = static_cast<tqfEdit*>(f)->gettext(); now != shown.text) {
          into.text = shown.text = now;
          any = true;
        }
        break;
      case look::check:
      case look::radio:
        if (const bool now = static_cast<tqfCheck*>(f)->isChecked(); now != shown.checked) {
          into.checked = shown.checked = now;
          any = true;
        }
        break;
      case look::list: {
        auto* list = static_cast<tqfListField*>(f);
        if (const int32_t now = list->curLine(); now != shown.current) {
          into.current = shown.current = now;
          any = true;
        }
        // Bounded by both sizes, as the pane's rows may no longer be as many as those drawn.
        for (size_t n = 0; n < shown.selected.size() && n < into.selected.size(); ++n)
          if (const bool now = list->isLineSelected(static_cast<int32_t>(n + 1)); now != shown.selected[n]) {
            into.selected[n] = shown.selected[n] = now;
            any = true;
          }
        break;
      }
      case look::button:
      case look::none:
        break;
    }
  }
  return any;
}

// False when the list is none of the slots' controls, so that the caller can go on with it.
// Otherwise the pane either expands the row, and the list is filled again in its place, or makes a
// new calculation text from the choice.
bool methslotview::picked(methentrypane& pane, const tqfld* list, int32_t row) {
  const short s = slotof(list);
  if (s == 0) return false;
  // The list's selection as it is now.
  read(pane);
  tqfld* f = control(s);
  if (f == nullptr) return true;
  if (pane.expand(s, row)) {
    qrect r;
    f->getHwndRect(&r);
    placeslot(s, pane.at(s), r);
    return true;
  }
  auto* calc = static_cast<tqfEdit*>(control(pane::kCalc));
  if (calc == nullptr || !calc->isVisible(0)) return true;
  const std::string text = pane.choicetext(s, row, calc->gettext());
  // An empty answer leaves the calculation alone. The new text is not noted in mValues, so the
  // next read finds it different and passes it to the pane as if it had been typed.
  if (!text.empty()) {
    calc->settext(text);
    calc->inval(nullptr);
  }
  return true;
}

bool methslotview::isfield(short s) { return lookof(s) == look::edit; }

void methslotview::pressed(short s) {
  if (s == kMessageSlot) {
    testmessage();
    return;
  }
  if (s == kDataButton) {
    editdata();
    return;
  }
  // Recording needs the calculation entry and both buttons; if one is missing or the calculation
  // is hidden, the click does nothing.
  auto* calc = dynamic_cast<tqfMethEntry*>(control(pane::kCalc));
  tqfld* record = control(kRecordSlot);
  tqfld* stop = control(kStopSlot);
  if (calc == nullptr || record == nullptr || stop == nullptr || !calc->isVisible(0)) return;
  const bool start = s == kRecordSlot;
  // Record while recording, or stop while not, changes nothing.
  if (start == calc->recording()) return;
  if (start) {
    calc->setrecording(true);
  } else {
    calc->setrecording(false);
    // After stop the developer is back in the calculation, ready to type.
    tqfld::setCurField(calc);
    tqfld::setFocusField(calc);
  }
  record->setReadOnly(start);
  stop->setReadOnly(!start);
  record->inval(nullptr);
  stop->inval(nullptr);
}

void methslotview::editdata() {
  tqfld* calc = control(pane::kCalc);
  if (mPane == nullptr || calc == nullptr) return;
  // What was typed first; the calculation then shows the data answered.
  read(*mPane);
  if (!mPane->editexternaldata()) return;
  qrect r;
  calc->getHwndRect(&r);
  // placeslot also renews the copy in mValues, so the data is not taken for typing at the next
  // read.
  placeslot(pane::kCalc, mPane->at(pane::kCalc), r);
}

void methslotview::testmessage() {
  auto* operand = static_cast<tqfEdit*>(control(pane::kOp1));
  if (operand == nullptr || !operand->isVisible(0)) return;
  str255 text(operand->gettext().c_str(), kCsetNative);
  uchar accepted = 0;
  auto* dialog = new tqfWorkDialog(&text, &accepted, mNameLoc.app);
  // The dialog holds the addresses of text and accepted, so both must outlive the wait.
  gWaitModal(dialog->getwnd());
  if (!accepted) return;
  std::string typed(text.view());
  applyEndSqBrack(typed);
  // Tokenised only as a test against the name location; the result is dropped and the operand gets
  // the text. If it fails, the message is shown and the operand keeps what it had.
  fldval calc;
  if (calc.toksetcalc(mNameLoc, 0, kCsetNative, reinterpret_cast<const uchar*>(typed.data()),
                      static_cast<int32_t>(typed.size())) != 0) {
    str255 why;
    rstr(kMsgNotCalculation, why);
    okText(kMsgNotCalculation, why);
    return;
  }
  operand->settext(typed);
  operand->inval(nullptr);
}
