#pragma once
// The property inspector: the one IDE tool window (window number 63) that
// shows the properties of the objects the rest of the IDE hands it
// (classes, libraries, fields, notation items), with the owner token of
// whoever handed them, and the global functions that drive it. The window
// has a status line and the property list: a line per property the objects
// share (name, value; a blank value where they differ). A click makes a
// line current, and the current line (ide/propcurline.h) covers it with the
// control its value is edited in and the button of its list of values or
// picker; a double click steps a value, Return edits it (booleans toggle),
// and the value goes to every object shown through notation (written to
// the library, the editors and browsers told).

#include <memory>
#include <string>
#include <vector>

#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "fields/tqwfld.h"
#include "ide/expfields.h"

class EXTCompItem;
class tqappfile;
class tqitemref;
class tqfPropertyInspector;
class propCurrentLine;

// One line of the property list.
struct propline {
  short anum = 0;
  std::string name;
  std::string value;  // empty where the objects differ
  bool assignable = false;
  int16_t kind = 0;   // the value kind of the attribute's row
  uchar tab = 0;      // the tab it shows under
  ffttype type = 0;   // the value's data type
};

// The property list: the lines, the separator between names and values.
class tqfPropertyList : public tqfExplist {
 public:
  static constexpr int32_t kKind = 1079;
  // Where the line between names and values starts; the user drags it
  // (a press within kSeparatorGrip of it), no nearer the edges than the
  // margins.
  static constexpr int32_t kSeparatorX = 110;
  static constexpr int32_t kSeparatorGrip = 2, kSeparatorMarginLeft = 4, kSeparatorMarginRight = 20;
  tqfPropertyList(FLDcreateStruct* create, tqfPropertyInspector* inspector);
  // The x of the line between the names and the values.
  int32_t separator() const { return mSeparatorX; }
  // A separator drag is under way, and where the separator was as it began.
  static bool sTrackingSeparator;
  static int32_t sOrigStart;
  // Makes the current line over the first row (hidden until a row is
  // current).
  bool setup(FLDcreateStruct* create) override;
  // The current line field (null before setup).
  propCurrentLine* currentline() const { return mCurrentLine; }
  // The current line follows the current row: a row newly current gets its
  // control (a value typed into the one before assigned to it first), the
  // line lies over the row where it shows and is hidden where it does not.
  void checkPropertyField();
  // The text a row's value shows: its constant's name, a set's names, a
  // cursor's kind and id, or the value as it is.
  static std::string shownvalue(const propline& p, const std::vector<std::pair<std::string, int32_t>>& choices);
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;
  // The rectangle of a line's value (empty when not shown).
  qrect valuecell(int32_t line) const;
  // The same on the screen.
  qrect valuecellonscreen(int32_t line) const;
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  // A double click edits the line once the click is over (the list is
  // made current by it).
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  // The select-object dialog's answer (1025 with 1 and the name): the
  // class picked becomes the value of the attribute the dialog was opened
  // for (not of whatever line is current by then).
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  short mPickingFor = 0;
  // Letters typed in a row pick the first property whose name (without
  // its "$") begins with them; a pause starts the name afresh.
  void typeahead(uchar c, uint32_t now);
  // The next button-down in the list is ignored: set while a long value's
  // pop-up stays open for a name taken from the catalog, so the click
  // back into the inspector does not move off the row being typed in.
  bool mIgnoreNextClick = false;

 private:
  bool listkey(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods);
  // The separator's drag: true for a mouse message it took.
  bool trackseparator(HWNDstruct* hwnd, unsigned msg, const qpoint& at);
  // The separator moved to x (kept within the margins): the rows and the
  // current line are laid out again.
  void moveseparator(int32_t x);
  int32_t mSeparatorX = kSeparatorX;
  tqfPropertyInspector* mInspector;
  propCurrentLine* mCurrentLine = nullptr;
  bool mChecking = false;
  std::string mTyped;
  uint32_t mTypedAt = 0;
};

class tqfPropertyInspector : public tqwfld, public expformfields {
 public:
  static constexpr int32_t kKind = 63;
  enum : int32_t { kStatus = 1, kList = 2, kTabs = 4 };

  // An object shown: its own copy of the item (shared: a value that owns
  // an item loses it when moved), the item's library and its full name at
  // the location it was handed from.
  struct object {
    std::shared_ptr<fldval> item = std::make_shared<fldval>();
    tqappfile* library = nullptr;
    locptype loc;
    str255 name;
  };

  // Makes the window (from the stored rectangle, else a column 250 wide
  // at the right edge of the screen) and brings it to the front;
  // gPropInspector points to it.
  tqfPropertyInspector();
  // Deletes the window; gPropInspector becomes null.
  ~tqfPropertyInspector() override;

  // Adds an object (clear: the ones shown go first, unless a batch is
  // being added).
  void add(const locptype& loc, tqappfile* library, tqitemref* item, uchar clear);
  // Forgets every object and the owner.
  void clear();
  // Starts and ends a batch; the status line is rewritten at the end.
  void startAdd(uchar clear);
  void endAdd();
  // Rewrites the status line: resource 21234 for one object, 21233 for any
  // other count, the count in place of "$".
  void updateStatus();
  // Reads every line's value again and redraws.
  void updateAll();
  // Marks the line of an attribute for redrawing (force: even when its
  // value looks unchanged); its value is read again.
  void updateAnum(short attribute, uchar force = 0);
  const std::vector<short>& redrawlines() const { return mRedrawLines; }
  const std::vector<short>& forcedlines() const { return mForcedLines; }

  const std::vector<object>& objects() const { return mObjects; }
  void* owner() const { return mOwner; }
  void setowner(void* owner) { mOwner = owner; }
  bool adding() const { return mAdding; }
  const str255& status() const { return mStatusText; }
  void setstatus(const strxxx& text);
  int32_t redraws() const { return mRedraws; }

  // --- the property list ---
  // Builds the lines from the objects: the properties of the first
  // object's attribute table that every object answers, with their values.
  void rebuild();
  // The lines of the current tab.
  const std::vector<propline>& lines() const { return mShown; }
  // Every property's line, of every tab.
  const std::vector<propline>& alllines() const { return mLines; }
  // The tabs the lines fall under (from 0), the one shown, and showing one.
  std::vector<uchar> tabs() const;
  uchar tab() const { return mTab; }
  void settab(uchar tab);
  // The line of an attribute (from 1) in the tab shown, 0 for none; the
  // line of any tab (null: none).
  int32_t lineof(short anum) const;
  const propline* anyline(short anum) const;
  // Shows the tab of an attribute's line and makes that line current (kept
  // in view); false when no line shows the attribute.
  bool selectanum(short anum);
  // The current line of the tab shown (from 1), 0 for none.
  int32_t currentline();
  // The value of an attribute for one object: false when it gives none.
  bool getvalue(size_t object, short anum, fldval& value) const;
  // Assigns a value (as text, converted by the notation) to the attribute
  // of every object shown; false, after its message, when one refuses.
  bool assign(short anum, const fldval& value);
  // Edits the current line (Return, a double click): a boolean turns
  // over, a value with a list of values opens the current line's list, one
  // with a picker its picker, any other value is typed in the current
  // line's text edit.
  void editcurrent();
  // Opens the picker of the current line's property (its button, when the
  // property has no list of values).
  void pickcurrent();
  // Whether the current line shows a button for a property: it has a list
  // of values or a picker.
  bool haspicker(const propline& p) const;
  // Whether a property's values are picked from a list of values (its
  // constants, the languages, the fonts the object gives).
  bool haslist(const propline& p) const;
  // Steps the current line's value to the next (or previous) of its
  // constants, or a pattern to the next pattern, wrapping at the ends:
  // false, nothing changed, for a line that does not step (its value is
  // none of its constants, or it has no constants).
  bool stepcurrent(bool forward);
  // Set by a double click on a line that does not step: the edit starts
  // when the mouse lets go.
  bool mEditPending = false;
  // The attributes picked from other windows: the superclass, from the
  // select-object dialog.
  static constexpr short kAnumSuperclass = 161;
  // The font, picked from the library's window fonts.
  static constexpr short kAnumFont = 465;
  // Copies the properties of the one object shown to the clipboard (format
  // 27: a list of attribute number, component property name and value),
  // and pastes them onto every object shown; a property an object refuses
  // is passed over. 0, or the error (shown).
  int16_t copyProperties();
  int16_t pasteProperties();
  // The choices of a line with a list: (text, value) pairs; empty for none.
  std::vector<std::pair<std::string, int32_t>> choices(const propline& line) const;
  // The list of values the first object shown gives for an attribute
  // (asked of its field first when it has one, then of its item): kList
  // with the entries (text, and the number of a second column, else 0),
  // kObject when the object has no list and its picker is to be used, 0
  // when it gives none (the constants serve).
  ffttype objectlist(short anum, std::vector<std::pair<std::string, int32_t>>& entries) const;

  // Made the group field (its window came to the front): a row typed in
  // takes the keys in the current line's edit.
  void groupFieldChanged(uchar became) override;
  bool fieldevent(tqfld* field, int32_t what, int32_t line) override;
  std::vector<menuline> toolbarmenu() override;
  void runmenu(int32_t item) override { settab(static_cast<uchar>(item)); }
  void windowDeleted() override;

 private:
  void makefields();
  // The current row of the tab shown and its list: false, with a beep for
  // a row that cannot be assigned, when there is none to edit.
  bool editablerow(tqfPropertyList*& list, propline& p);
  void readvalues();
  void showlines();
  std::vector<object> mObjects;
  std::vector<propline> mLines;
  std::vector<propline> mShown;  // the lines of the tab shown
  uchar mTab = 0;
  void* mOwner = nullptr;
  bool mAdding = false;
  str255 mStatusText;
  int32_t mRedraws = 0;
  std::vector<short> mRedrawLines;
  std::vector<short> mForcedLines;
};

// The open inspector, or null.
extern tqfPropertyInspector* gPropInspector;

// Brings the inspector to the front, or makes it: 0.
int16_t doPropertyInspector();
// Shows an item for owner (opening the inspector when it is closed); clear:
// the objects shown go first. The owner becomes the inspector's owner;
// outside a batch the status line is rewritten.
void doPropInspector(const locptype& loc, void* owner, tqappfile* library, tqitemref* item, uchar clear);
// A batch of objects: opens the inspector when needed.
void gPropertyInspectorStartAdd(uchar clear);
void gPropertyInspectorEndAdd();
// Empties the inspector when owner is the owner of what it shows.
void gPropertyInspectorClearAll(void* owner);
// The owner of what the inspector shows (null when closed).
void* gPropertyInspectorGetLastOwner();
// Reads every line of the inspector again.
void gPropInspectorUpdateAll();
// Reads the line of one attribute again (force: even when its value looks
// unchanged).
void gPropertyInspectorUpdateAnum(short attribute, uchar force = 0);
// The inspector's status line becomes text (nothing when it is closed).
void gPropertyInspectorUpdateStatus(const strxxx& text);
// The attributes the inspector lists for an item, in its table's order:
// the name and description, then its table's own attributes (a
// component's object: the component's table, its own properties
// negative), no methods; library: the component, when there is one.
std::vector<short> inspectorproperties(tqitemref* item, EXTCompItem*& library);
// An attribute's name as the inspector shows it (a component's property
// by the component's name for it).
std::string inspectorpropertyname(EXTCompItem* library, short n);
