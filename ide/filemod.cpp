// The file class editor: its edits of the fields and indexes of a file
// class with their checks, the lines its lists show, saving with or
// without reorganising the data, and the window's drawing, clicks and
// typing.

#include "ide/filemod.h"

#include <algorithm>
#include <vector>

#include "core/data/finfotype.h"
#include "core/iface/appsvc.h"
#include "core/text/machine.h"
#include "core/util/config.h"
#include "core/util/keys.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "data/dmclient.h"
#include "engine/stacks.h"
#include "engine/tqcmd.h"
#include "ide/datatypes.h"
#include "ide/dfbreorg.h"
#include "ide/dfbrowser.h"
#include "ide/farfound.h"
#include "ide/filemoddroplist.h"
#include "ide/filemodlist.h"
#include "ide/filemodwindows.h"
#include "ide/idedialog.h"
#include "ide/proppopups.h"
#include "library/appfile.h"
#include "library/filefmt.h"
#include "library/tqiappfmt.h"
#include "library/tqiappfmtmember.h"
#include "engine/notation/classline.h"
#include "engine/notation/tqivardef.h"
#include "fields/fldevent.h"
#include "fields/editcmds.h"
#include "ide/designmenu.h"
#include "ide/fmtprint.h"
#include "menus/menumsg.h"
#include "menus/qmenu.h"
#include "platform/dlgdraw.h"
#include "platform/hwnd.h"
#include "platform/tqwnd.h"
#include "platform/wndtheme.h"

namespace {

// The check methods below return one of these, or 0 when the edit is taken, and savefldtoformat
// hands a code to designmenu::refuse. kErrAskRemove is also returned before anything has changed:
// the same call made again with removeOthers true goes through with the removal.
constexpr int16_t kErrBadName = 1546, kErrNameTaken = 1547, kErrBadLength = 3001, kErrBadIndexLength = 3007;
constexpr int16_t kErrSameIndex = 3271, kErrTooManyLevels = 3280, kErrAskRemove = 3283, kErrFirstNotCurrent = 3284;
constexpr int16_t kErrUnknownField = 4062;
constexpr int32_t kTitle = 3000, kYes = 3269, kNo = 3268;
constexpr int32_t kDocumentStyle = 0x100;
// The attribute whose picker the access bits' pop-up is (a field's access
// mask).
constexpr short gATTNUM_anumPublicdataFCE = 246;
// A qrect here is top, left, bottom, right, with the last pixel included: 719 - 80 + 1 gives 640,
// the same as kWidth.
constexpr qrect kPlace{60, 80, 579, 719};
// The first character a name may start with.
constexpr uchar kFirstNameChar = 65;

// The window's layout: the field list, the details, the index list.
// Each list has a row of column headings above its lines.
constexpr int32_t kMargin = 8, kListTop = 8, kListRows = 12, kDetailTop = 248, kDetailHeight = 24,
                  kLabelWidth = 110, kValueWidth = 220, kIndexTop = 392, kIndexRows = 5, kWidth = 640;
constexpr int32_t kHeadingHeight = dlgdraw::kRowHeight;
// One heading row and twelve lines, and 3 more pixels. restorelists takes this rectangle as the
// greatest height the list can have, so the list cannot grow down over the details.
constexpr qrect kFieldList{kListTop, kMargin, kListTop + kHeadingHeight + kListRows * dlgdraw::kRowHeight + 3,
                           kWidth - kMargin};
// The bottom of this rectangle also sets the least height of the window in WndProc, so moving or
// growing the list moves that limit with it.
constexpr qrect kIndexList{kIndexTop, kMargin, kIndexTop + kHeadingHeight + kIndexRows * dlgdraw::kRowHeight + 3,
                           kWidth - kMargin};
// The column headings (each ending with "+") and the columns' widths: the
// field list's number, name, type, length or subtype, nulls, description
// and access; the index list's name, unique, case-sensitive and fields.
constexpr int32_t kResFieldHeadings = 3214, kResIndexHeadings = 3216;
// makelists takes these by column position, and the access heading takes the width after the last
// heading of the resource text. A heading added to the text therefore needs a width here at the
// same place. Both rows of widths add up to 622, just inside the 624 between the margins.
constexpr short kFieldWidths[] = {30, 118, 82, 110, 40, 170, 72};
constexpr short kIndexWidths[] = {176, 100, 100, 246};
// A kept column width of 0 at the end takes the one before it and this.
constexpr short kLastWidthStep = 100;
// paint looks these up by the detail's value, so their order must follow the detail enumeration.
const char* const kLabels[tqfMNewfilemod::kDetails] = {"Name",       "Type",         "Subtype", "Length",
                                                       "Description", "Indexed",     "Index name",
                                                       "Index fields", "Index length", "Unique",
                                                       "Access"};
// The heading of the field list's access mask column, after the others.
constexpr int32_t kResAccessHeading = 3217;
// The context menu: its title and lines (the editor's bar menu's too),
// and the bar menu's place (among those the bar keeps).
constexpr int32_t kContextMenu = 17510;
constexpr int32_t kMenuKeptPosition = 300;
// The File menu's lines and commands.
constexpr intptr_t kFileMenuKind = 1;
constexpr int32_t kResSave = 14210, kResRevert = 14211, kResPrint = 14212;
enum : int32_t { kFileSave = 1, kFilePrint, kFileRevert };

// Spaces in a name become "_".
void underscores(str255& name) {
  // Works in place and keeps the length. It has to run before validchars, which refuses a space:
  // "my field" becomes "my_field" and passes.
  for (short k = 0; k < name.len(); ++k)
    if (name.chars()[k] == ' ') name.chars()[k] = '_';
}

// The first character has to be 65 or higher, which rules out a leading digit but lets "_" (95)
// through: "1st" is refused, "_st" is taken. Bytes from 128 up are accepted as letters of the
// character set, without a closer look.
bool validchars(const str255& name) {
  if (name.len() == 0 || name.chars()[0] < kFirstNameChar) return false;
  for (short k = 0; k < name.len(); ++k) {
    const uchar c = name.chars()[k];
    if (!(c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 128))
      return false;
  }
  return true;
}

// Takes plain digits only, so a sign, a space or an empty text is refused, while "0" is accepted.
// On refusal out keeps its value.
bool parsecount(const strxxx& t, int64_t limit, int32_t& out) {
  const std::string s(t.view());
  if (s.empty() || s.size() > 10 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  // At most ten digits get here, which an int64_t always holds, so stoll cannot throw. The limit
  // is tested on the wide value, before it is narrowed to 32 bits.
  const int64_t v = std::stoll(s);
  if (v > limit) return false;
  out = static_cast<int32_t>(v);
  return true;
}

// Takes off spaces at both ends but no other white space. A text of spaces alone comes back empty,
// which setCompound then refuses as an unknown field.
std::string trim(const std::string& s) {
  const size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

}  // namespace

// The picker and the lists are made only when the window came up, so mPicker, mFieldList and
// mIndexList can be null and the methods that use them test for it. setcurrent comes last because
// it redraws, which fills the picker and the lists from mFmt.
tqfMNewfilemod::tqfMNewfilemod(const fmtref& cls) : tqfFmtref(kKind, kDocumentStyle, 0, cls) {
  short err = 0;
  mFmt = std::make_unique<filefmt>(cls, &err);
  // The first error is the one kept. While mRegError is set, neither the destructor nor
  // groupFieldChanged saves, so a class that could not be read is not written back.
  if (err != 0 && mRegError == 0) mRegError = err;
  str255 title;
  rstr(kTitle, title);
  str255 name;
  if (cls.app != nullptr) cls.app->getname(cls.cls, name);
  title.insertstr(name);
  // Where the editors' kept setup put the window, else the place of a new
  // editor.
  qrect place = kPlace;
  CFGgetConfigRect(cfgFileClassEditor, place);
  setupownwindow(place, title);
  if (haswindow()) {
    FLDcreateStruct c = idedialog::child(this, tqfFileModDroplist::kField, tqfDroplist::kKind, detailbox(kSubtype), 1);
    mPicker = static_cast<tqfFileModDroplist*>(idedialog::place(new tqfFileModDroplist(&c, this), c));
    qrect r{};
    mWnd->getwrect(r);
    // The width of the window as opened, its last pixel included. WndProc gives it as the least
    // width the window can be dragged to.
    mInitialWidth = r.right - r.left + 1;
    makelists();
  }
  setcurrent(1);
}

tqfMNewfilemod::~tqfMNewfilemod() {
  // The small window goes first, its changes kept in the class.
  closeSatellite();
  // The flag is set by installmenu, so an editor that did not put its menu on the bar leaves the
  // bar alone.
  if (mMenuInstalled) {
    qmenu menu;
    if (menu.open(kEditorMenu)) {
      menu.install(0);
      menu.close();
    }
  }
  // Closing writes the class; the data waits for a reorganisation.
  if (mFmt && mRegError == 0) save(false);
}

int16_t doFilemod(const fmtref& cls, const FARfoundItem* found) {
  return openclasseditor<tqfMNewfilemod>(cls, found);
}

void tqfMNewfilemod::select(const FARfoundItem* found) {
  // The found item's part: 1 the name, 2 the class, 3 the description.
  constexpr int32_t kPartName = 1, kPartClass = 2, kPartDescription = 3;
  // With no found item, or an element outside the list's lines, the editor stays as it is, and
  // text being typed stays open.
  if (found == nullptr || found->element < 1 || found->element > kFieldLines) return;
  // Must come before setcurrent and setfocus: savefldtoformat stores the text by mCurrent and
  // mFocus, and both of those calls drop whatever is still being typed.
  savefldtoformat();
  setcurrent(static_cast<short>(found->element));
  setindexmode(false);
  switch (found->position) {
    case kPartClass: setfocus(kSubtype); break;
    case kPartDescription: setfocus(kDescription); break;
    case kPartName: default: setfocus(kName); break;
  }
}

// ---------------------------------------------------------------- the lists

void tqfMNewfilemod::makelists() {
  // Builds the field list first, then the index list, each as a child field of the window. A list
  // that could not be placed leaves its member null and the editor goes on without it.
  for (const bool indexes : {false, true}) {
    const int32_t number = indexes ? FCEheadingList::kIndexList : FCEheadingList::kFieldList;
    FLDcreateStruct c = idedialog::child(this, number, tqfHList::kKind, listrect(indexes), 1);
    auto* list = static_cast<FCEheadingList*>(idedialog::place(new FCEheadingList(&c, this), c));
    if (list == nullptr) continue;
    const std::string text = resourcetext(indexes ? kResIndexHeadings : kResFieldHeadings);
    size_t from = 0;
    short col = 0;
    // Each "+" closes a heading, so "A+B+" gives the columns A and B, and text after the last "+"
    // is ignored. col moves on in step to pick the width.
    for (size_t plus; (plus = text.find('+', from)) != std::string::npos; from = plus + 1, ++col)
      list->addHeadingColumn(text.substr(from, plus - from), indexes ? kIndexWidths[col] : kFieldWidths[col]);
    // After the loop col is the number of headings read, so this takes the next width: after six
    // headings that is kFieldWidths[6], 72.
    if (!indexes) list->addHeadingColumn(resourcetext(kResAccessHeading), kFieldWidths[col]);
    // The object column's icon escape is drawn, not shown as text; the
    // rows as high as the details' boxes.
    list->setoption(tqfListField::kStyledText, true);
    list->fixlineheight(dlgdraw::kRowHeight);
    (indexes ? mIndexList : mFieldList) = list;
  }
  restorelists();
  synclists();
}

void tqfMNewfilemod::restorelists() {
  for (FCEheadingList* list : {mFieldList, mIndexList}) {
    if (list == nullptr) continue;
    const short count = static_cast<short>(list->columnCount());
    std::vector<short> widths(static_cast<size_t>(count));
    // When no widths can be read for the list, it keeps those makelists gave it.
    if (!CFGgetConfigArray(cfgFileClassEditor, list->indexes() ? kCfgIndexWidths : kCfgFieldWidths, widths.data(),
                           count))
      continue;
    // For example, a last width of 0 after one of 170 becomes 270. A single column has none before
    // it, hence the test of the count.
    if (count > 1 && widths.back() == 0) widths.back() = static_cast<short>(widths[widths.size() - 2] + kLastWidthStep);
    std::string text;
    // Builds the text setwidthstext takes, such as "30,118,82".
    for (const short w : widths) text += (text.empty() ? "" : ",") + std::to_string(w);
    list->setwidthstext(text);
  }
  int32_t height = 0;
  CFGgetConfigLong(cfgFileClassEditor, kCfgFieldListHeight, height, 0);
  if (mFieldList != nullptr && height > 0) {
    // Between the least the list asks and the room above the details.
    const qrect whole = listrect(false);
    // The kept height can make the list shorter than its layout but not taller. std::clamp needs
    // its lower bound not above its upper one, so kMinHeight must stay within the height of the
    // list's rectangle.
    const int32_t h = std::clamp<int32_t>(height, FCEheadingList::kMinHeight, whole.bottom - whole.top + 1);
    WNDmoveWindow(mFieldList->hwnd(), whole.left, whole.top, whole.right - whole.left, h, 1);
  }
}

// Puts the slot number in front of fieldline's columns. An empty slot therefore still shows its
// number, followed by a tab and nothing else.
std::string tqfMNewfilemod::listline(short n) {
  std::string line = fieldline(n);
  if (const int32_t icon = fieldicon(n)) {
    // The class after a space and its icon.
    size_t at = 0;
    // Moves to just after the second tab of "name, type, detail", where the class name begins. An
    // icon is given only for a named field, whose line always has these tabs, so both searches
    // succeed.
    for (int k = 0; k < 2; ++k) at = line.find('\t', at) + 1;
    str255 escape;
    iconescape(icon, escape);
    line.insert(at, " " + platformtext(escape));
  }
  return std::to_string(n) + "\t" + line;
}

// Brings both lists in line with the class by comparing texts and writing only the lines that
// differ. It can therefore be called after every edit, as redraw does.
void tqfMNewfilemod::synclists() {
  if (mFieldList != nullptr) {
    // The field list always has kFieldLines lines, those past the class's last field included, so
    // that a new field can be started on an empty line.
    for (short n = 1; n <= kFieldLines; ++n) {
      const std::string text = listline(n);
      if (n > mFieldList->lineCnt()) mFieldList->insertLine(0, text, n);
      else if (mFieldList->getLine(n) != text) mFieldList->putLine(n, &text, n);
    }
    if (mFieldList->curLine() != mCurrent) mFieldList->setcline(mCurrent, 1, 1, 0);
  }
  if (mIndexList != nullptr) {
    // Unlike the field list, this one has a line for each index, so surplus lines are taken off
    // the end before the rest are compared.
    const short indexes = mFmt->geticnt();
    while (mIndexList->lineCnt() > indexes) mIndexList->deleteLine(mIndexList->lineCnt());
    for (short n = 1; n <= indexes; ++n) {
      const std::string text = indexline(n);
      if (n > mIndexList->lineCnt()) mIndexList->insertLine(0, text, n);
      else if (mIndexList->getLine(n) != text) mIndexList->putLine(n, &text, n);
    }
    // An empty class shows no current index.
    const short current = indexes > 0 ? mFmt->getinum() : 0;
    if (mIndexList->curLine() != current) mIndexList->setcline(current, 1, 1, 0);
  }
}

// Typed text is stored first, while mCurrent, mFocus and the current index still name the detail
// it belongs to.
void tqfMNewfilemod::listclicked(bool indexes, short line) {
  savefldtoformat();
  if (!indexes) {
    setcurrent(line);
    setindexmode(false);
    return;
  }
  // A click below the last index changes neither the current field nor the current index.
  if (line < 1 || line > mFmt->geticnt()) return;
  // The field whose index it is becomes current.
  for (short f = 1; f <= mFmt->getfcnt(); ++f)
    if (mFmt->getindfromxn(f) == line) {
      // setcurrent also makes the field's index current, drops typing and redraws.
      setcurrent(f);
      break;
    }
  // Set again for an index that getindfromxn gives for no field: the loop then finds nothing, the
  // current field stays, and only the index changes.
  mFmt->setinum(line);
  setindexmode(true);
}

tqfMNewfilemod* tqfMNewfilemod::find(const fmtref& cls) { return findclasseditor<tqfMNewfilemod>(cls); }

// ---------------------------------------------------------------- current

void tqfMNewfilemod::setcurrent(short n) {
  // Keeps the current line within 1 to kFieldLines, so Up on the first line stays there. It may be
  // greater than the number of fields; the methods that edit or read a field compare it with
  // getfcnt before they rely on there being one.
  mCurrent = std::clamp<short>(n, 1, kFieldLines);
  // Typing is dropped here, not stored, so callers that want it kept run savefldtoformat first.
  mTyping.active = false;
  // Its index, when it has one, is the current index.
  if (mCurrent <= mFmt->getfcnt())
    if (const short ind = mFmt->getindfromxn(mCurrent)) mFmt->setinum(ind);
  redraw();
}

void tqfMNewfilemod::setindexmode(bool on) {
  // The focus must be on a detail of the side whose values are shown, so it moves to the first
  // detail of that side when it is on the other. A focus already on the right side is left alone.
  mIndexMode = on;
  if (on && !isindexdetail(mFocus)) mFocus = kIndexName;
  if (!on && isindexdetail(mFocus)) mFocus = kName;
  redraw();
}

// An empty slot past the last field reads as a character field, so the details have something to
// show. For a real field this also leaves mFmt on mCurrent, which some callers go on to write to.
void tqfMNewfilemod::info(finfotype& out) {
  out = finfotype{};
  if (mCurrent > mFmt->getfcnt()) {
    out.type = kCharacter;
    return;
  }
  mFmt->setnum(mCurrent);
  mFmt->getfinfo(out);
}

short tqfMNewfilemod::fieldcount() { return mFmt->getfcnt(); }

// ---------------------------------------------------------------- field edits

void tqfMNewfilemod::uppercase(str255& name) {
  if (mRef.app != nullptr && mRef.app->StdFldNames()) uppc(name.chars(), name.len(), kCsetNative);
}

// Changes name itself to the form that would be stored: capitals where the library asks for them,
// and "_" for spaces. It works on the filefmt passed in and on that filefmt's current field.
bool tqfMNewfilemod::newNameOk(filefmt& fmt, str255& name) {
  tqappfile* lib = fmt.getfref().app;
  if (lib != nullptr && lib->StdFldNames()) uppc(name.chars(), name.len(), kCsetNative);
  underscores(name);
  str255 own;
  fmt.getname(own);
  // Compared before validchars, so a field may keep the name it already has whatever characters
  // are in it.
  if (own.len() > 0 && own.compare(name) == 0) return true;
  if (!validchars(name)) return false;
  // findname moves the current field to the one it finds, so the number is kept and put back
  // before any answer is given.
  const short at = fmt.getnum();
  const bool found = fmt.findname(name);
  const short other = fmt.getnum();
  fmt.setnum(at);
  // A match on the field itself is no clash, since the name is about to replace that field's own.
  if (found && other != at) return false;
  return !nameInOtherClass(fmt, name);
}

// Applies only when the library asks for field names to be unique across its file classes;
// otherwise the answer is false at once. Each other class is read through its own filefmt, so the
// position in fmt is not disturbed.
bool tqfMNewfilemod::nameInOtherClass(filefmt& fmt, const str255& name) {
  const fmtref& own = fmt.getfref();
  if (own.app == nullptr || !own.app->uniquefldname()) return false;
  str255 cls;
  // next moves n on to the following file class, and the walk ends when it fails or gives 0.
  for (int32_t n = 0; own.app->next(n, kFmtFile, &cls, 1, 1) && n != 0;) {
    if (n == own.cls) continue;
    short err = 0;
    filefmt other(fmtref{own.app, n}, &err);
    // A class that could not be read is passed over and counts as not having the name.
    if (err == 0 && other.findname(name)) return true;
  }
  return false;
}

// Looks only at indexes of two or more fields: an index on the field alone goes away with the
// field and needs no question. The current index is put back before returning.
bool tqfMNewfilemod::compoundUses(short field) {
  const short keep = mFmt->getinum();
  bool used = false;
  for (short i = 1, n = mFmt->geticnt(); i <= n && !used; ++i) {
    mFmt->setinum(i);
    if (mFmt->getilev() < 2) continue;
    for (short l = 1; l <= mFmt->getilev(); ++l) {
      short f = 0, len = 0, start = 0;
      uchar upper = 0;
      mFmt->getiinfo(l, f, len, start, upper);
      if (f == field) used = true;
    }
  }
  mFmt->setinum(keep);
  return used;
}

// Levels are deleted from the last to the first, so a deletion does not shift those still to be
// looked at. An index keeps at least one level: for field A, an index on A,B,A is left with B, and
// one on A,A with a single A. The current index is not restored.
void tqfMNewfilemod::removeFromCompounds(short field) {
  for (short i = mFmt->geticnt(); i >= 1; --i) {
    mFmt->setinum(i);
    for (short l = mFmt->getilev(); l >= 1; --l) {
      short f = 0, len = 0, start = 0;
      uchar upper = 0;
      mFmt->getiinfo(l, f, len, start, upper);
      if (f == field && mFmt->getilev() > 1) mFmt->delindlev(l);
    }
  }
}

// The typed name is first brought to its stored form, so a text differing only by a space for "_"
// counts as unchanged. A refusal returns before anything in the class is written.
int16_t tqfMNewfilemod::checkfieldnameedwc(const strxxx& typed, bool removeOthers) {
  str255 name(typed);
  uppercase(name);
  underscores(name);
  const bool exists = mCurrent <= mFmt->getfcnt();
  mFmt->setnum(mCurrent);
  str255 old;
  mFmt->getname(old);
  if (old.compare(name) == 0 && exists) return 0;
  if (name.empty()) {
    // Emptying a slot that has no name is nothing to do.
    if (!exists || old.empty()) return 0;
    // The field goes: an empty character field with no index is left.
    if (compoundUses(mCurrent)) {
      // Nothing has been removed yet at this point, so the caller can ask and then repeat the call
      // with removeOthers true.
      if (!removeOthers) return kErrAskRemove;
      removeFromCompounds(mCurrent);
    }
    // The field may still have its own index once the compound ones are dealt with. It goes before
    // the definition is replaced.
    if (const short ind = mFmt->getindfromxn(mCurrent)) {
      mFmt->setinum(ind);
      mFmt->deleetind();
    }
    // The slot is emptied but not taken out, so the fields after it keep their numbers and the
    // indexes that name them stay right.
    mFmt->setnum(mCurrent);
    mFmt->setname(str255());
    mFmt->setdesc(str255());
    finfotype none;
    none.type = kCharacter;
    mFmt->setfinfo(none);
    redraw();
    return 0;
  }
  if (!validchars(name)) return kErrBadName;
  // findname leaves the current field on the one it found. Both the refusal and the writes that
  // follow need it back on mCurrent, else the new name would go to another field.
  if (mFmt->findname(name) && mFmt->getnum() != mCurrent) {
    mFmt->setnum(mCurrent);
    return kErrNameTaken;
  }
  mFmt->setnum(mCurrent);
  if (nameInOtherClass(*mFmt, name)) return kErrNameTaken;
  if (!exists) {
    // A new field: character, 10 long.
    finfotype start;
    start.type = kCharacter;
    start.length = 10;
    mFmt->setfinfo(start);
  }
  mFmt->setname(name);
  redraw();
  return 0;
}

// The new definition is built from the two picker lines and the old length, then adjusted to what
// the new type allows. An empty slot has no type to change, so it is left alone.
int16_t tqfMNewfilemod::savedatatypes(short typeLine, short subtypeLine) {
  if (mCurrent > mFmt->getfcnt()) return 0;
  finfotype was;
  info(was);
  finfotype now = datatypes::setfinfofromtype(typeLine, subtypeLine, was.length);
  // A type that needs a length cannot stay at 0 when coming from one without a length, so it gets
  // 10, as a new field does.
  if (now.needsfln() && now.length == 0) now.length = 10;
  // The type decides first: one that must be indexed is, one that can be keeps its setting, and
  // one that cannot loses it.
  now.indexed = now.mustindex() ? 1 : (now.canindex() ? was.indexed : 0);
  // The key may not be longer than the field: an index length of 20 with a new length of 10
  // becomes 10. Types that take no index length get 0.
  now.indexlength = now.needsiln() ? std::min<int32_t>(was.indexlength, now.length) : 0;
  mFmt->setnum(mCurrent);
  mFmt->setfinfo(now);
  if (now.mustindex()) mFmt->setinitnull(0, 0);
  // When the new type cannot be indexed, the index the field had goes too, so the class does not
  // keep an index on a field marked as not indexed.
  if (was.indexed && !now.indexed)
    if (const short ind = mFmt->getindfromxn(mCurrent)) {
      mFmt->setinum(ind);
      mFmt->deleetind();
    }
  redraw();
  return 0;
}

// Edits past the last field, and on types that have no length, are ignored and answered with 0.
// The greatest length comes from the field's present type.
int16_t tqfMNewfilemod::checkfldlenedwc(const strxxx& typed) {
  if (mCurrent > mFmt->getfcnt()) return 0;
  finfotype was;
  info(was);
  if (!was.needsfln()) return 0;
  int32_t length = 0;
  if (!parsecount(typed, was.maxfln(), length)) return kErrBadLength;
  finfotype now = was;
  now.length = length;
  // An index on the whole field follows its length; a shorter one stays as long as it fits. With
  // length 30 and index 30, typing 50 gives 50; with index 10 it stays 10; typing 8 cuts either to
  // 8. kMaxIndexKey caps the result.
  if (was.indexlength == was.length || was.indexlength >= length)
    now.indexlength = static_cast<int16_t>(std::min<int32_t>(length, finfotype::kMaxIndexKey));
  mFmt->setnum(mCurrent);
  mFmt->setfinfo(now);
  redraw();
  return 0;
}

void tqfMNewfilemod::setDescription(const strxxx& typed) {
  if (mCurrent > mFmt->getfcnt()) return;
  mFmt->setnum(mCurrent);
  mFmt->setdesc(typed);
  redraw();
}

void tqfMNewfilemod::setFieldClass(const strxxx& name) {
  if (mCurrent > mFmt->getfcnt()) return;
  finfotype fi;
  info(fi);
  // Only an object field has a class; on other types the call does nothing.
  if (fi.type != kObject) return;
  mFmt->setnum(mCurrent);
  str255 was;
  mFmt->getclass(was);
  // An unchanged name is not written again, which also saves the redraw.
  if (was.compare(name) == 0) return;
  mFmt->setclass(name);
  redraw();
}

std::string tqfMNewfilemod::fieldclass() {
  if (mCurrent > mFmt->getfcnt()) return {};
  mFmt->setnum(mCurrent);
  str255 name;
  mFmt->getclass(name);
  return platformtext(name);
}

// Cuts a leading library part off the name. With / standing for sepch, "/LIB/Pic" shows as "Pic",
// and a plain "Pic" stays as it is. A leading separator with no second one gives "?Pic".
std::string tqfMNewfilemod::shownclassname(const std::string& name) {
  const char sep = static_cast<char>(sepch);
  if (name.empty() || name.front() != sep) return name;
  const size_t next = name.find(sep, 1);
  if (next != std::string::npos) return name.substr(next + 1);
  return "?" + name.substr(1);
}

void tqfMNewfilemod::setNulls(bool initiallyNull, bool nullsAllowed) {
  finfotype f;
  info(f);
  // A sequence field takes no null settings, in keeping with savedatatypes, which clears both for
  // a type that must be indexed.
  if (mCurrent > mFmt->getfcnt() || f.type == kSequence) return;
  mFmt->setnum(mCurrent);
  mFmt->setinitnull(initiallyNull ? 1 : 0, nullsAllowed ? 1 : 0);
}

// The type overrules what was asked: one that cannot be indexed turns it off and one that must be
// turns it on. If that leaves the setting as it was, nothing is written.
int16_t tqfMNewfilemod::setIndexed(bool on, bool removeOthers) {
  if (mCurrent > mFmt->getfcnt()) return 0;
  finfotype f;
  info(f);
  if (!f.canindex()) on = false;
  if (f.mustindex()) on = true;
  if (static_cast<bool>(f.indexed) == on) return 0;
  if (!on && compoundUses(mCurrent)) {
    // The question comes before any change, so a refusal leaves both the field and the indexes as
    // they were.
    if (!removeOthers) return kErrAskRemove;
    removeFromCompounds(mCurrent);
  }
  f.indexed = on ? 1 : 0;
  // An index length set earlier is kept. Only 0 is filled in, with the field's length up to the
  // longest key.
  if (on && f.needsiln() && f.indexlength == 0)
    f.indexlength = static_cast<int16_t>(std::min<int32_t>(f.length, finfotype::kMaxIndexKey));
  mFmt->setnum(mCurrent);
  mFmt->setfinfo(f);
  if (on) {
    // Its index, named as the field when it has no name.
    if (const short ind = mFmt->getindfromxn(mCurrent)) {
      // The index is looked up only after setfinfo has stored the field as indexed. A name it
      // already has is kept.
      mFmt->setinum(ind);
      str255 iname;
      mFmt->getiname(iname);
      if (iname.empty()) {
        mFmt->setnum(mCurrent);
        str255 name;
        mFmt->getname(name);
        mFmt->setiname(name);
      }
    }
  } else {
    // With the field no longer indexed, the details go back to the field's side and the focus with
    // them.
    setindexmode(false);
  }
  redraw();
  return 0;
}

// ---------------------------------------------------------------- index edits

int16_t tqfMNewfilemod::setIndexName(const strxxx& typed) {
  // The index edits work on mFmt's current index, and a number below 1 means there is none. They
  // then do nothing and report no error.
  if (mFmt->getinum() < 1) return 0;
  str255 name(typed);
  uppercase(name);
  underscores(name);
  mFmt->setiname(name);
  redraw();
  return 0;
}

// Works in steps: every name is resolved, the list is checked, and only then are the old levels
// deleted and the new ones written. A refusal at any check therefore leaves the index as it was.
int16_t tqfMNewfilemod::setCompound(const strxxx& typed) {
  const short ind = mFmt->getinum();
  if (ind < 1) return 0;
  str255 all(typed);
  uppercase(all);
  std::vector<short> fields;
  const std::string s(all.view());
  // The test is <= so that the part after a last comma is also looked at. "A, B" gives A, then B
  // with its space trimmed; "A," gives A and an empty part, which is refused, as is an empty text.
  for (size_t at = 0; at <= s.size();) {
    const size_t comma = std::min(s.find(',', at), s.size());
    str255 part(trim(s.substr(at, comma - at)).c_str(), kCsetNative);
    underscores(part);
    // findname moves the current field, so it is put back both when the name is unknown and after
    // its number has been taken.
    const short keep = mFmt->getnum();
    if (part.empty() || !mFmt->findname(part)) {
      mFmt->setnum(keep);
      return kErrUnknownField;
    }
    fields.push_back(mFmt->getnum());
    mFmt->setnum(keep);
    at = comma + 1;
  }
  if (fields.size() > static_cast<size_t>(kMostCompoundFields)) return kErrTooManyLevels;
  // On the field's side the index belongs to the current field, which must come first in it. On
  // the index side any field may lead.
  if (!mIndexMode && mCurrent <= mFmt->getfcnt() && fields.front() != mCurrent) return kErrFirstNotCurrent;
  // An index of the same fields in the same order is there already.
  for (short i = 1, n = mFmt->geticnt(); i <= n; ++i) {
    if (i == ind) continue;
    mFmt->setinum(i);
    // Two indexes are the same when they have as many fields in the same order, so A,B and B,A may
    // both exist. Lengths and case are not compared.
    bool same = mFmt->getilev() == static_cast<short>(fields.size());
    for (short l = 1; same && l <= mFmt->getilev(); ++l) {
      short f = 0, len = 0, start = 0;
      uchar upper = 0;
      mFmt->getiinfo(l, f, len, start, upper);
      same = f == fields[static_cast<size_t>(l - 1)];
    }
    if (same) {
      // The search has moved the current index, so it goes back to the one being edited before the
      // refusal.
      mFmt->setinum(ind);
      return kErrSameIndex;
    }
  }
  mFmt->setinum(ind);
  short keeplen = 0, start = 0, f = 0;
  uchar upper = 0;
  // The first level's length and case setting are read now, because the loop below deletes all the
  // levels that hold them.
  if (mFmt->getilev() >= 1) mFmt->getiinfo(1, f, keeplen, start, upper);
  while (mFmt->getilev() > 0) mFmt->delindlev(mFmt->getilev());
  for (size_t l = 0; l < fields.size(); ++l) {
    short length = 0;
    // An index on one field keeps the length it had, or takes the field's length up to
    // kMaxIndexKey when that was 0. With several fields each level is stored with length 0.
    if (fields.size() == 1) {
      length = keeplen;
      if (length == 0) {
        const short keep = mFmt->getnum();
        mFmt->setnum(fields[0]);
        finfotype fi;
        mFmt->getfinfo(fi);
        mFmt->setnum(keep);
        if (fi.needsiln()) length = static_cast<short>(std::min<int32_t>(fi.length, finfotype::kMaxIndexKey));
      }
    }
    // Levels are numbered from 1 and the vector from 0. All the new levels take the case setting
    // the first one had.
    mFmt->setiinfo(static_cast<short>(l + 1), fields[l], length, 0, upper);
  }
  redraw();
  return 0;
}

int16_t tqfMNewfilemod::setIndexLength(const strxxx& typed) {
  // A length is set only on an index of exactly one field; on any other the edit is ignored, as it
  // is for a type that takes no index length.
  if (mFmt->getinum() < 1 || mFmt->getilev() != 1) return 0;
  short f = 0, len = 0, start = 0;
  uchar upper = 0;
  mFmt->getiinfo(1, f, len, start, upper);
  const short keep = mFmt->getnum();
  mFmt->setnum(f);
  finfotype fi;
  mFmt->getfinfo(fi);
  mFmt->setnum(keep);
  if (!fi.needsiln()) return 0;
  // The key can be no longer than the field or kMaxIndexKey, whichever is smaller: with a field of
  // 30, typing 40 is refused.
  const int32_t most = std::min<int32_t>(fi.length, finfotype::kMaxIndexKey);
  int32_t length = 0;
  if (!parsecount(typed, most, length)) return kErrBadIndexLength;
  mFmt->setiinfo(1, f, static_cast<short>(length), start, upper);
  redraw();
  return 0;
}

void tqfMNewfilemod::setUnique(bool on) {
  if (mFmt->getinum() < 1) return;
  mFmt->setiunique(on ? 1 : 0);
  redraw();
}

void tqfMNewfilemod::setCaseSensitive(bool on) {
  if (mFmt->getinum() < 1) return;
  // The stored flag means the opposite of on: 1 is not case-sensitive. It is written to every
  // level so they agree, since indexline shows only the first one's.
  for (short l = 1; l <= mFmt->getilev(); ++l) {
    short f = 0, len = 0, start = 0;
    uchar upper = 0;
    mFmt->getiinfo(l, f, len, start, upper);
    mFmt->setiinfo(l, f, len, start, on ? 0 : 1);
  }
}

// ---------------------------------------------------------------- access mask

int32_t tqfMNewfilemod::smCurAccessMask = 0;

bool tqfMNewfilemod::hasAccessMask() {
  if (mCurrent > mFmt->getfcnt()) return false;
  finfotype fi;
  info(fi);
  // A range test, which relies on kCharacter to kInteger standing together in the type
  // enumeration, with every type between them having a mask.
  return fi.type >= kCharacter && fi.type <= kInteger;
}

int32_t tqfMNewfilemod::fieldAccessMask() {
  if (!hasAccessMask()) return 0;
  mFmt->setnum(mCurrent);
  return mFmt->getfieldaccessmask();
}

void tqfMNewfilemod::setFieldAccessMask(int32_t mask) {
  if (!hasAccessMask()) return;
  mFmt->setnum(mCurrent);
  mFmt->setfieldaccessmask(mask);
  redraw();
}

bool tqfMNewfilemod::openAccessMask() {
  if (!hasAccessMask() || !haswindow()) return false;
  smCurAccessMask = fieldAccessMask();
  // Under the button, as wide as it.
  const qrect box = detailbox(kAccess);
  // A qpoint is vertical first, then horizontal. The box is in the window's coordinates, so the
  // point is mapped to the desktop's before the pop-up gets it.
  qpoint at{static_cast<int16_t>(box.bottom + 1), static_cast<int16_t>(box.left)};
  WNDmapWindowPoint(hwnd(), kHWNDdesktop, &at);
  auto* popup = new popupProperties(gATTNUM_anumPublicdataFCE, at, box.right - box.left + 2, popupProperties::kRangeAccessMask,
                                    popupProperties::kRangeAccessMask, smCurAccessMask);
  // The choice goes to this editor only while it is still open.
  const int32_t unique = uniqueid();
  // The answer comes after this method has returned. The id is taken now because a later object
  // could lie at the same address; a null mask changes nothing.
  popup->setreceiver([this, unique](const int32_t* mask) {
    if (mask != nullptr && tqfld::isValid(this, unique)) setFieldAccessMask(*mask);
  });
  return true;
}

short tqfMNewfilemod::newIndex() {
  const short n = static_cast<short>(mFmt->geticnt() + 1);
  // Moves to the number after the last index, which then gets an empty name for the user to fill
  // in.
  mFmt->setinum(n);
  mFmt->setiname(str255());
  setindexmode(true);
  // setindexmode leaves the focus alone when it is already on an index detail, so it is put on the
  // name here in any case.
  mFocus = kIndexName;
  return mFmt->getinum();
}

void tqfMNewfilemod::checkforindexdelete(bool removeFromOthers) {
  if (mFmt->getinum() < 1) return;
  short f = 0, len = 0, start = 0;
  uchar upper = 0;
  // The leading field has to be read before the index is deleted, since it is needed afterwards to
  // update that field. It stays 0 when the index has no levels.
  if (mFmt->getilev() >= 1) mFmt->getiinfo(1, f, len, start, upper);
  mFmt->deleetind();
  if (removeFromOthers && f != 0) removeFromCompounds(f);
  if (f != 0 && f <= mFmt->getfcnt()) {
    const short keep = mFmt->getnum();
    mFmt->setnum(f);
    finfotype fi;
    mFmt->getfinfo(fi);
    // The field's indexed mark goes only when no index is left for it and its type does not insist
    // on one.
    if (!fi.mustindex() && mFmt->getindfromxn(f) == 0) {
      fi.indexed = 0;
      mFmt->setfinfo(fi);
    }
    mFmt->setnum(keep);
  }
  redraw();
}

// ---------------------------------------------------------------- lines

std::string tqfMNewfilemod::fieldline(short n) {
  // The lists call this for every line at each redraw, so the current field is put back on every
  // way out. An empty result stands for an empty slot, and notationItem relies on that.
  if (n < 1 || n > mFmt->getfcnt()) return {};
  const short keep = mFmt->getnum();
  mFmt->setnum(n);
  str255 name, desc;
  mFmt->getname(name);
  if (name.empty()) {
    mFmt->setnum(keep);
    return {};
  }
  mFmt->getdesc(desc);
  finfotype fi;
  mFmt->getfinfo(fi);
  uchar initnull = 0, nulls = 0;
  mFmt->getinitnull(initnull, nulls);
  str255 access;
  accessMaskToString(mFmt->getfieldaccessmask(), access);
  mFmt->setnum(keep);
  str255 type, sub;
  const short line = datatypes::typeline(fi);
  datatypes::typetext(line, type);
  datatypes::subtypetext(line, datatypes::subtypeline(fi), sub);
  std::string detail = platformtext(sub);
  // The third column has one of three things: the length when the type needs one, the class for an
  // object field, else the subtype.
  if (fi.needsfln()) detail = std::to_string(fi.length);
  if (fi.type == kObject) {
    const short at = mFmt->getnum();
    mFmt->setnum(n);
    str255 cls;
    mFmt->getclass(cls);
    mFmt->setnum(at);
    detail = shownclassname(platformtext(cls));
  }
  // The order of these tabbed columns must match the field list's headings after the number, which
  // listline puts in front. listline also finds the class by counting tabs here.
  return platformtext(name) + "\t" + platformtext(type) + "\t" + detail + "\t" + resourcetext(nulls ? kYes : kNo) + "\t" + platformtext(desc) +
         "\t" + platformtext(access);
}

int32_t tqfMNewfilemod::fieldicon(short n) {
  if (n < 1 || n > mFmt->getfcnt()) return 0;
  const short keep = mFmt->getnum();
  mFmt->setnum(n);
  finfotype fi;
  mFmt->getfinfo(fi);
  str255 cls, name;
  mFmt->getname(name);
  mFmt->getclass(cls);
  mFmt->setnum(keep);
  // 0 means no icon, and listline then leaves the text without an escape.
  if (fi.type != kObject || name.empty()) return 0;
  return datatypes::gMapObjToIcon(&cls, kObject);
}

std::string tqfMNewfilemod::indexline(short n) {
  if (n < 1 || n > mFmt->geticnt()) return {};
  // The loop below moves both the current index and the current field, so both are kept and put
  // back.
  const short keep = mFmt->getinum(), keepf = mFmt->getnum();
  mFmt->setinum(n);
  str255 iname;
  mFmt->getiname(iname);
  std::string fields;
  uchar upper = 0;
  for (short l = 1; l <= mFmt->getilev(); ++l) {
    short f = 0, len = 0, start = 0;
    uchar up = 0;
    mFmt->getiinfo(l, f, len, start, up);
    // The case setting shown for the whole index is that of its first level.
    if (l == 1) upper = up;
    mFmt->setnum(f);
    str255 fname;
    mFmt->getname(fname);
    fields += (l > 1 ? "," : "") + platformtext(fname);
  }
  const bool unique = mFmt->getiunique() != 0;
  mFmt->setinum(keep);
  mFmt->setnum(keepf);
  // A set flag means not case-sensitive, so it shows as No. detailtext splits this line at the
  // tabs and takes the name, unique and fields by position, so a column added here must be
  // reflected there.
  return platformtext(iname) + "\t" + resourcetext(unique ? kYes : kNo) + "\t" + resourcetext(upper ? kNo : kYes) + "\t" + fields;
}

// ---------------------------------------------------------------- saving

int16_t tqfMNewfilemod::dosave(uchar store) {
  if (!store) return 0;
  return save(false);
}

// Stores the typed text if there is any; otherwise there is nothing to do and the answer is 0.
int16_t tqfMNewfilemod::savecurfld() { return mTyping.active ? savefldtoformat() : 0; }

int16_t tqfMNewfilemod::save(bool reorganise) {
  // What is being typed goes into the class with it.
  savecurfld();
  // Stays 0 when the library is no longer valid or gives no file number. The steps for the data
  // and the variable tables are then skipped.
  int32_t fileno = 0;
  if (tqappfile::isvalid(mRef.app)) mRef.app->getfn(mRef.cls, fileno);
  if (fileno != 0) dmcFfmtchanged(mLoc, fileno);
  const short keep = mFmt->getnum();
  const int16_t err = mFmt->save(1);
  mFmt->setnum(keep);
  // When writing fails, the variable tables keep the old definition and no reorganisation is asked
  // for.
  if (err != 0) return err;
  // Methods and the fields of windows name the class's fields through the
  // variable tables, which take its new definition.
  if (fileno != 0) mRef.app->addlfarr(mRef.cls);
  if (reorganise) {
    // The reorganisation is not run here: it is pushed as a command on the current stack, or on
    // the main one when there is none.
    if (tqcStack* stack = gstack ? gstack : mainStack) stack->push(new tqcReorg(mRef.app, mRef.cls));
  } else {
    // Without a reorganisation, a data file browser that is open is asked to check the class's
    // status again.
    if (tqfDataFileBrowser* browser = tqfDataFileBrowser::find())
      browser->checkReorgStatus(nullptr, 0, mRef.app, mRef.cls);
  }
  return 0;
}

// ---------------------------------------------------------------- local commands

void tqfMNewfilemod::closeSatellite() {
  // The member is cleared before finish runs, so a call back into the editor from there finds no
  // small window and cannot delete it a second time.
  tqfFilemodWindow* open = mSatellite;
  if (open == nullptr) return;
  mSatellite = nullptr;
  open->finish();
  delete open;
}

template <class W>
tqfFilemodWindow* tqfMNewfilemod::openSatellite() {
  // A read-only class opens none of the small windows. Otherwise the class is saved and any window
  // still open is closed first, so the new one starts from the stored class.
  if (mReadOnly) return nullptr;
  save(false);
  closeSatellite();
  return new W(this);
}

tqfFilemodWindow* tqfMNewfilemod::openConnections() { return openSatellite<tqfCfilemod>(); }
tqfFilemodWindow* tqfMNewfilemod::openDataMode() { return openSatellite<tqfSfilemod>(); }
tqfFilemodWindow* tqfMNewfilemod::openEstimate() { return openSatellite<tqfEfilemod>(); }

bool tqfMNewfilemod::nextField() {
  // There is no wrapping round: on the last line it beeps and reports false, leaving typed text
  // open.
  if (mCurrent < 1 || mCurrent >= kFieldLines) {
    bellp();
    return false;
  }
  savefldtoformat();
  setcurrent(static_cast<short>(mCurrent + 1));
  setindexmode(false);
  setfocus(kName);
  return true;
}

void tqfMNewfilemod::saveSetup() {
  if (mWnd == nullptr) return;
  qrect r{};
  mWnd->getwrect(r);
  CFGsetConfigRect(cfgFileClassEditor, r);
  for (FCEheadingList* list : {mFieldList, mIndexList}) {
    if (list == nullptr) continue;
    std::vector<short> widths;
    for (int32_t k = 0; k < list->columnCount(); ++k) widths.push_back(list->columnat(k).width);
    // The key is chosen as in restorelists, which reads the widths back for the same list, so the
    // two must change together.
    CFGsetConfigArray(cfgFileClassEditor, list->indexes() ? kCfgIndexWidths : kCfgFieldWidths, widths.data(),
                      static_cast<short>(widths.size()));
  }
  if (mFieldList != nullptr) {
    qrect lr{};
    WNDgetWindowRect(mFieldList->hwnd(), &lr);
    // Counts the last pixel row. restorelists takes a height of 0 as none kept.
    CFGsetConfigLong(cfgFileClassEditor, kCfgFieldListHeight, lr.bottom - lr.top + 1);
  }
  CFGsave();
}

bool tqfMNewfilemod::localCommand(int32_t command) {
  // A command from 1 to 2000 is taken as relative to kCmdBase, so 5 means kCmdBase + 5. Larger
  // numbers are taken as full command numbers already.
  if (command > 0 && command < 2001) command += kCmdBase;
  // On a read-only class only moving to the next field and keeping the window setup remain.
  if (mReadOnly && command != kCmdNextField && command != kCmdSaveSetup) return false;
  switch (command) {
    case kCmdConnections: return openConnections() != nullptr;
    case kCmdDataMode: return openDataMode() != nullptr;
    case kCmdEstimate: return openEstimate() != nullptr;
    case kCmdNextField: return nextField();
    case kCmdNewIndex: newIndex(); return true;
    case kCmdSaveSetup: saveSetup(); return true;
    default: return false;
  }
}

bool tqfMNewfilemod::buildContextMenu(qmenu& menu) {
  // False when the menu cannot be opened or has no lines. The caller closes the menu in either
  // case, as mouse does.
  if (!menu.open(kContextMenu, kContextMenu) || menu.countlines(0) == 0) return false;
  for (const int32_t command : {kCmdConnections, kCmdDataMode, kCmdEstimate, kCmdNewIndex})
    menu.enable(command, mReadOnly ? 0 : 1);
  return true;
}

// ---------------------------------------------------------------- the File menu

intptr_t tqfMNewfilemod::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  // lParam points to a record of 32-bit numbers, and the second is the command picked from the bar
  // menu.
  if (message == tqcLocmenu::kLocmenuMessage && wParam == tqcLocmenu::kLocmenuRecord && lParam != 0)
    return localCommand(reinterpret_cast<const int32_t*>(lParam)[1]) ? 1 : 0;
  if (message == kMsgEditState && wParam == kFileMenuKind && lParam != 0) {
    auto& state = *reinterpret_cast<FLDfileState*>(lParam);
    designmenu::classfilestate(state, mRef, kResSave, kResPrint, kResRevert);
    // The shared state is filled in first and then adjusted: Save and Revert are always offered
    // here, and Properties is not.
    state.flags |= FLDfileState::kSave | FLDfileState::kRevert;
    state.flags &= static_cast<uchar>(~FLDfileState::kProperties);
    return 1;
  }
  if (message == tqfld::kMsgEditCommand && wParam == kFileMenuKind) return filecommand(static_cast<int32_t>(lParam)) ? 1 : 0;
  return tqfFmtref::WndProc(message, wParam, lParam);
}

// ---------------------------------------------------------------- window messages

tqitemref* tqfMNewfilemod::notationItem(const qpoint& at) {
  locptype loc;
  loc.setfref(mRef.app, mRef.cls);
  if (!tqappfile::isvalid(mRef.app)) return nullptr;
  // The line under the point in either list (0: none).
  const auto lineat = [&](FCEheadingList* list) -> int32_t {
    if (list == nullptr || !list->isVisible(0)) return 0;
    // The point comes in the editor's coordinates and has to be in the list's own before it is
    // compared with the list's rectangle and lines.
    qpoint p = at;
    WNDmapWindowPoint(hwnd(), list->hwnd(), &p);
    qrect r{};
    WNDgetClientRect(list->hwnd(), &r);
    if (!dlgdraw::inside(r, p.h, p.v)) return 0;
    const int32_t line = list->lineNumberFromPoint(p);
    return line >= 1 && line <= list->lineCnt() ? line : 0;
  };
  // Lines count from 1 and lineat gives 0 for none, so this is a position from 0, or -1 when the
  // point is not on a line.
  const int32_t field = lineat(mFieldList) - 1;
  int32_t fileno = 0;
  mRef.app->getfn(mRef.cls, fileno);
  // A field's line stands for its definition (an empty slot for nothing
  // of its own: the class).
  if (field >= 0 && field < mFmt->getfcnt() && fileno != 0 && !fieldline(static_cast<short>(field + 1)).empty())
    return tqiVardef::make(loc, fileno, static_cast<short>(field + 1), -1, -1, nullptr, 0);
  const int32_t index = lineat(mIndexList) - 1;
  if (index >= 0) return tqiFilefmtindex::make(loc, mRef, static_cast<short>(index + 1), nullptr);
  return tqiAppfmt::make(loc, mRef, kFmtFile, nullptr, 0);
}

uint32_t tqfMNewfilemod::WndProc(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam,
                                 unsigned long extra) {
  if (msg == tqfld::kMsgFieldItem && extra != 0 && haswindow()) {
    // extra is the address the item is written to. The point comes from the last mouse event, in
    // screen coordinates, and is mapped to this window first.
    qpoint at = tqfld::smLastMouseEventPoint;
    WNDmapWindowPoint(kHWNDscreen, hwnd(), &at);
    *reinterpret_cast<tqitemref**>(extra) = notationItem(at);
    return 1;
  }
  // The base class answers first, so the least sizes set below replace whatever it put there.
  const uint32_t answer = tqfFmtref::WndProc(h, msg, wParam, lParam, extra);
  if (msg == kWMminMax && lParam != 0 && h == hwnd()) {
    // The lists and details keep their places: the window shows them all,
    // its frame around them.
    qrect outer{}, client{};
    mWnd->getwrect(outer);
    WNDgetClientRect(hwnd(), &client);
    // The height of the title and borders: the whole window less its client area. The layout is
    // measured in the client area, so this is added to the least height.
    const int32_t frame = (outer.bottom - outer.top) - (client.bottom - client.top);
    auto* info = reinterpret_cast<WNDminMaxInfo*>(lParam);
    info->mintrackh = mInitialWidth;
    info->mintrackv = kIndexList.bottom + kMargin + frame;
  }
  return answer;
}

void tqfMNewfilemod::groupFieldChanged(uchar became) {
  if (became) {
    redraw();
    if (buildmodehook hook = getbuildmodehook()) hook(1, 0, 1);
    else gDesignMode = 1;
    return;
  }
  // The small window goes between events (this runs while the program
  // looks for its current field), its changes kept as its flag says.
  if (mSatellite != nullptr) mSatellite->closeKeeping();
  // What was edited is written without reorganising the data. A class that failed to open, or a
  // read-only one, is left alone.
  if (mRegError == 0 && !mReadOnly) save(false);
  installmenu();
}

void tqfMNewfilemod::installmenu() {
  qmenu menu;
  if (!menu.open(kEditorMenu, kContextMenu)) return;
  // Its lines are the editor's local commands, run by this editor.
  menu.setcmd(0, new tqcLocmenu(this, 0, 0, 0));
  for (const int32_t command : {kCmdConnections, kCmdDataMode, kCmdEstimate, kCmdNewIndex})
    menu.enable(command, mReadOnly ? 0 : 1);
  // A position the bar keeps however wide it grows.
  menu.install(kMenuKeptPosition);
  mMenuInstalled = true;
}

bool tqfMNewfilemod::filecommand(int32_t command) {
  if (!tqappfile::isvalid(mRef.app)) return false;
  switch (command) {
    case kFileSave: return save(false) == 0;
    // Printing needs the class stored first, so a failed save stops it.
    case kFilePrint: return save(false) == 0 && fmtprint::print(mRef, this, 0);
    case kFileRevert:
      // Declining the question counts as a command not carried out, and nothing is dropped.
      if (!designmenu::askRevert()) return false;
      revert();
      return true;
    default: return false;
  }
}

void tqfMNewfilemod::revert() {
  // Goes first because finishing the small window may still need mFmt, which is let go just below.
  closeSatellite();
  mTyping.active = false;
  // The class row the editor changed goes, and is read again as stored.
  mFmt.reset();
  if (tqappfile::isvalid(mRef.app)) mRef.app->release(mRef.cls);
  short err = 0;
  mFmt = std::make_unique<filefmt>(mRef, &err);
  mIndexMode = false;
  mFocus = kName;
  // Comes last, since it reads the new mFmt to choose the index and redraw the details.
  setcurrent(1);
}

// ---------------------------------------------------------------- the window

std::string tqfMNewfilemod::detailtext(detail d) {
  // While a detail is being typed in, its box shows the typed text, not what the class has.
  if (mTyping.active && d == mFocus) return platformtext(mTyping.text);
  finfotype fi;
  info(fi);
  const bool field = mCurrent <= mFmt->getfcnt();
  str255 s;
  switch (d) {
    case kName:
      if (field) {
        mFmt->setnum(mCurrent);
        mFmt->getname(s);
      }
      return platformtext(s);
    case kType: datatypes::gGENgetDataTypeText(s, fi); return platformtext(s);
    case kSubtype:
      if (fi.type == kObject) return field ? fieldclass() : std::string();
      datatypes::subtypetext(datatypes::typeline(fi), datatypes::subtypeline(fi), s);
      return platformtext(s);
    case kLength: return fi.needsfln() ? std::to_string(fi.length) : std::string();
    case kDescription:
      if (field) {
        mFmt->setnum(mCurrent);
        mFmt->getdesc(s);
      }
      return platformtext(s);
    case kIndexed: return resourcetext(fi.indexed ? kYes : kNo);
    case kAccess: {
      if (!field || !hasAccessMask()) return {};
      str255 mask;
      accessMaskToString(fieldAccessMask(), mask);
      return platformtext(mask);
    }
    default: break;
  }
  // What is left are the index's details, which are empty when there is no current index.
  if (mFmt->getinum() < 1) return {};
  const std::string line = indexline(mFmt->getinum());
  std::vector<std::string> parts;
  for (size_t at = 0; at <= line.size();) {
    const size_t tab = std::min(line.find('\t', at), line.size());
    parts.push_back(line.substr(at, tab - at));
    at = tab + 1;
  }
  // Makes sure there are four parts, so the look-ups below stay in range even when indexline gave
  // an empty line.
  parts.resize(4);
  switch (d) {
    case kIndexName: return parts[0];
    case kCompound: return parts[3];
    case kUnique: return parts[1];
    case kIndexLength: {
      // An index on several fields has no one length to show, and setIndexLength refuses to change
      // one there.
      if (mFmt->getilev() != 1) return {};
      short f = 0, len = 0, start = 0;
      uchar upper = 0;
      mFmt->getiinfo(1, f, len, start, upper);
      return std::to_string(len);
    }
    default: return {};
  }
}

qrect tqfMNewfilemod::listrect(bool indexes) { return indexes ? kIndexList : kFieldList; }

// Details before kIndexName fill the left column, the rest the right one, each from row 0. The
// left boxes begin at 8 + 110 = 118, the right ones at 8 + 338 + 110 = 456. A right box would end
// at 676, so it is cut to the margin at 632, less 1.
qrect tqfMNewfilemod::detailbox(detail d) {
  const int32_t col = d < kIndexName ? 0 : 1;
  const int32_t row = d < kIndexName ? d : d - kIndexName;
  const int32_t left = kMargin + col * (kLabelWidth + kValueWidth + kMargin) + kLabelWidth;
  const int32_t top = kDetailTop + row * kDetailHeight;
  // The right column's boxes end inside the window.
  return qrect{top, left, top + dlgdraw::kRowHeight + 3, std::min(left + kValueWidth, kWidth - kMargin) - 1};
}

// The edits end here, so the picker, the lists and the painted details all follow the class. It
// also works without a window, as the parts it calls test for what is there.
void tqfMNewfilemod::redraw() {
  showhidedatatypes2();
  synclists();
  if (haswindow()) WNDinvalidateRect(hwnd(), nullptr);
}

bool tqfMNewfilemod::lengthshown() {
  finfotype fi;
  info(fi);
  return mCurrent > mFmt->getfcnt() || fi.needsfln();
}

void tqfMNewfilemod::showhidedatatypes2() {
  if (mPicker == nullptr) return;
  finfotype fi;
  info(fi);
  const bool field = mCurrent <= mFmt->getfcnt();
  mPicker->setReadOnly(mReadOnly);
  mPicker->showfor(field ? datatypes::typeline(fi) : 0, datatypes::subtypeline(fi), field ? fieldclass() : std::string());
}

bool tqfMNewfilemod::paint(HWNDstruct*, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  // The two lists draw themselves.
  // The details of the field (left) and of its index (right).
  for (short d = 0; d < kDetails; ++d) {
    const qrect box = detailbox(static_cast<detail>(d));
    // A type without a length shows none.
    if (d == kLength && !lengthshown()) continue;
    dlgdraw::text(ps->dc, box.left - kLabelWidth, box.top + 2, kLabels[d]);
    const bool index = isindexdetail(static_cast<detail>(d));
    // The labels of both sides are drawn, but values only for the side in use. Indexed is shown in
    // both modes.
    if (index != mIndexMode && d != kIndexed) continue;
    // The picker draws the subtype itself where it shows.
    if (d == kSubtype && mPicker != nullptr && mPicker->isVisible(0)) continue;
    // The value in its box, the focused detail's box marked.
    dlgdraw::listbox(ps->dc, box, {std::string()}, 0, d == mFocus ? 0 : -1, false);
    dlgdraw::text(ps->dc, box.left + 4, box.top + 2, detailtext(static_cast<detail>(d)));
  }
  return true;
}

void tqfMNewfilemod::setfocus(detail d) {
  mFocus = d;
  // Typing is dropped, so callers store it first. The focus must be set before setindexmode runs,
  // because that moves a focus that does not suit the mode.
  mTyping.active = false;
  if (isindexdetail(d)) setindexmode(true);
  if (d == kAccess) setindexmode(false);
  redraw();
}

void tqfMNewfilemod::type(const strxxx& t) {
  if (mReadOnly) return;
  mTyping.type(t);
  redraw();
}

int16_t tqfMNewfilemod::savefldtoformat() {
  // A read-only class takes nothing typed.
  if (mReadOnly) mTyping.active = false;
  if (!mTyping.active) return 0;
  const str255 typed(mTyping.text);
  int16_t err = 0;
  // The text goes to the detail that has the focus. Details changed by a click, an arrow key or a
  // pop-up have no case here.
  switch (mFocus) {
    case kName: err = checkfieldnameedwc(typed); break;
    case kLength: err = checkfldlenedwc(typed); break;
    case kDescription: setDescription(typed); break;
    case kIndexName: err = setIndexName(typed); break;
    case kCompound: err = setCompound(typed); break;
    case kIndexLength: err = setIndexLength(typed); break;
    default: break;
  }
  // A refused text stays open so it can be corrected, for as long as the focus and the current
  // field do not move.
  if (err == 0) mTyping.active = false;
  redraw();
  if (err >= 100) designmenu::refuse(err);
  return err;
}

bool tqfMNewfilemod::mouse(HWNDstruct*, unsigned msg, qkey*, qpoint* point, uchar) {
  if (msg == kWMrButtonDown && point != nullptr && haswindow()) {
    // The context menu at the mouse; its command runs here.
    savefldtoformat();
    qmenu menu;
    const int32_t picked = buildContextMenu(menu) ? menu.popup(hwnd(), *point) : 0;
    // The menu is closed before the command runs, as the command may open another window. This
    // also closes a menu that was opened but had no lines.
    menu.close(0, 0);
    if (picked != 0) localCommand(picked);
    return true;
  }
  if (msg != kWMlButtonDown || point == nullptr) return true;
  for (short d = 0; d < kDetails; ++d) {
    if (!dlgdraw::inside(detailbox(static_cast<detail>(d)), point->h, point->v)) continue;
    // Typed text belongs to the detail that had the focus before the click, so it is stored before
    // anything is turned or the focus moves.
    savefldtoformat();
    // A click on a choice turns it (not on a read-only class).
    if (d == kIndexed && !mReadOnly) setIndexed(!(detailtext(kIndexed) == resourcetext(kYes)));
    // The new setting is the opposite of the text shown, which detailtext takes from the same
    // resource.
    if (d == kUnique && !mReadOnly) setUnique(detailtext(kUnique) != resourcetext(kYes));
    setfocus(static_cast<detail>(d));
    if (d == kAccess && !mReadOnly) openAccessMask();
    return true;
  }
  return true;
}

bool tqfMNewfilemod::key(HWNDstruct*, unsigned msg, qkey* k, uchar) {
  if (msg != kWMkeyDown || k == nullptr) return false;
  finfotype fi;
  const vchar vk = k->getvchar();
  // A read-only class is looked through: the keys that change nothing.
  const bool moves = vk == vkTab || vk == vkUp || vk == vkDown || vk == vkReturn || vk == vkEnter;
  // True here means the key is taken without effect, so typing, Backspace and the left and right
  // arrows do nothing on a read-only class. Other keys are passed on.
  if (mReadOnly && !moves) {
    const uchar c = k->getpchar() ? k->getpchar() : static_cast<uchar>(k->character);
    return vk == vkLeft || vk == vkRight || vk == vkBackspace || (c >= ' ' && !k->iscontrol());
  }
  switch (vk) {
    case vkReturn: case vkEnter:
      // The access detail is chosen in a pop-up and not typed, so Return opens that.
      if (mFocus == kAccess) {
        openAccessMask();
        return true;
      }
      savefldtoformat();
      return true;
    case vkTab: {
      savefldtoformat();
      const short step = k->isshift() ? -1 : 1;
      // Adding kDetails keeps the sum from going below 0: Shift+Tab on the first detail gives
      // kDetails - 1, the last one.
      short d = static_cast<short>((mFocus + step + kDetails) % kDetails);
      setfocus(static_cast<detail>(d));
      return true;
    }
    case vkUp: case vkDown:
      savefldtoformat();
      // setcurrent keeps the number within the list, so the arrows stop at either end.
      setcurrent(static_cast<short>(mCurrent + (k->getvchar() == vkUp ? -1 : 1)));
      return true;
    case vkLeft: case vkRight: {
      const short step = k->getvchar() == vkLeft ? -1 : 1;
      info(fi);
      if (mFocus == kType) {
        const short line = static_cast<short>((datatypes::typeline(fi) - 1 + step + datatypes::kTypeLines - 1) %
                                                   (datatypes::kTypeLines - 1) + 1);
        // A new type starts at its first subtype, since the old subtype line need not exist for
        // it.
        savedatatypes(line, 1);
        return true;
      }
      if (mFocus == kSubtype) {
        const short type = datatypes::typeline(fi);
        const short most = datatypes::subtypecount(type);
        if (most == 0) return true;
        // Goes round 1 to most: with three subtypes, Right on 3 gives (2 + 1 + 3) % 3 + 1 = 1, and
        // Left on 1 gives 3. A type without subtypes has returned above, which also avoids
        // dividing by 0.
        const short sub = static_cast<short>((datatypes::subtypeline(fi) - 1 + step + most) % most + 1);
        savedatatypes(type, sub);
        return true;
      }
      return true;
    }
    case vkBackspace:
      // Backspace edits the stored value: with nothing typed yet it starts from the text shown,
      // brought to the native character set, and then takes off its last character.
      if (!mTyping.active) {
        mTyping.text.assign(str255(detailtext(mFocus).c_str(), kCsetPlatform));
        mTyping.text.convcset(kCsetNative);
        mTyping.active = true;
      }
      if (mTyping.text.len() > 0) mTyping.text.setlen(static_cast<short>(mTyping.text.len() - 1));
      redraw();
      return true;
    default: break;
  }
  // Uses the key's printable character when there is one, else its plain character code. Control
  // combinations and codes below a space are not typed and go back to the caller as not handled.
  const uchar c = k->getpchar() ? k->getpchar() : static_cast<uchar>(k->character);
  if (c >= ' ' && !k->iscontrol()) {
    mTyping.typechar(c);
    redraw();
    return true;
  }
  return false;
}
