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
// the library, the editors and browsers told). The list stands in a tab
// pane, a tab for each kind of property the objects show.

#include <memory>
#include <string>
#include <vector>

#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "engine/tqcmd.h"
#include "fields/tqftabpane.h"
#include "fields/tqwfld.h"
#include "ide/expfields.h"
#include "ide/proptable.h"

class EXTCompItem;
struct FLDcontextMenuRequest;
struct FLDtoolTip;
class qmenu;
class tqappfile;
class tqitemref;
class tqfPropertyInspector;
class propCurrentLine;

// What reading a property over the objects shown tells besides its value:
// whether every object can take a new one, whether some object inherits
// it, and (when asked for) the display type of the first object's value.
struct cPropsValueInfo {
  bool canAssign = true;
  bool inherited = false;
  bool wantType = false;
  int16_t displayType = 16;
};

// The value of a property where the objects shown differ: empty, of this
// type, and shown blank.
inline constexpr ffttype kMixedValue = 126;

// One line of the property list.
struct propDisplayEntry {
  short anum = 0;
  std::string name;
  std::string value;  // empty where the objects differ
  bool assignable = false;
  bool inherited = false;  // some object inherits it
  int16_t kind = 0;   // the value kind of the attribute's row
  uchar tab = 0;      // the tab it shows under
  ffttype type = 0;   // the value's data type
  short parent = 0;   // the group property it is a sub-property of (0: none)
  bool method = false;  // a built-in method of the item: listed, never read or assigned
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
  // The x of the line between the names and the values, and setting it
  // (kept within the margins).
  int32_t separator() const { return mSeparatorX; }
  void setseparator(int32_t x) { moveseparator(x); }
  // A separator drag is under way, and where the separator was as it began
  // (the main thread's, where the list's window procedure runs).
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
  // Another row became current (from oldLine to newLine): a value typed
  // for the row before is assigned to it, and the current line takes the
  // new row's control.
  void newLineSelected(int32_t newLine, int32_t oldLine);
  tqfPropertyInspector* inspector() const { return mInspector; }
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;
  // Fills a tooltip request with the description of the line under its
  // point (descriptions shown, no value list open): true when it did.
  bool descriptionTip(FLDtoolTip& tip) const;
  // The rectangle of a line's value (empty when not shown).
  qrect valuecell(int32_t line) const;
  // The same on the screen.
  qrect valuecellonscreen(int32_t line) const;
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  // A double click edits the line once the click is over (the list is
  // made current by it).
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  // Letters typed in a row pick the first property whose name (without
  // its "$") begins with them; a pause starts the name afresh.
  void typeahead(uchar c, uint32_t now);
  // A property dragged out of its name (more than kDragMargin left of the
  // separator) carries its notation: the object's name and the
  // property's, or the property's alone for several objects.
  static constexpr int32_t kDragMargin = 5;
  bool dragDrop(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam, uchar mayRun) override;
  // The context menu of a line (a right click on it, or the menu key on
  // the current line): the property's inheritance made its own or the
  // superclass's again, or the property shown on the design's objects.
  static constexpr int32_t kMenuProperty = 15480;
  enum : int32_t { kCmdOverride = 1205, kCmdInherit = 1206, kCmdNotInherited = 1207 };
  int32_t contextMenuRequest(FLDcontextMenuRequest& request) override;
  // Removes, enables and ticks the menu's lines for a line's property.
  void prepareContextMenu(qmenu& menu, int32_t line) const;
  // The line the context menu opened on.
  int32_t mContextLine = 0;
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

// Whether attribute n names a method: its help text shows a call of it.
bool ismethod(short n);
// The text a row's value shows: its constant's name, a set's names, a
// cursor's kind and id, or the value as it is.
std::string gGetPropertyText(const propDisplayEntry& p, const std::vector<std::pair<std::string, int32_t>>& choices);
// A property's name as its line shows it: a blank after the first
// character goes; outside notation mode the leading "$" goes; a class
// level property (display flag 0x0400) gets "::" after the "$", or first.
std::string sPRPadjustTextForAttnum(bool notationMode, uint16_t display, std::string name);
// Paints row line of the list in r: its name (grey when it cannot be
// assigned), its value's swatch and text, the line under it (the current
// row's lie under the current line, which paints its own).
void sPaintPropInfo(HDCstruct* dc, const qrect& r, const tqfPropertyList* list, int32_t line);

// The pane every tab of the inspector shows: it holds the property list
// (made with the window, the flag set once it is there). Shown again, for
// another tab, it shows that tab's lines.
class PropInspectorPane : public TPCpane {
 public:
  explicit PropInspectorPane(tqfPropertyInspector* inspector) : mInspector(inspector) {}
  void loadFields() override;
  void saveFields() override {}
  bool mListMade = false;

 private:
  tqfPropertyInspector* mInspector;
};

// How the objects shown are seen: 0 by notation, 1 in design, 2 running
// (each hides the properties its rows mark hidden for it).
using PROPmode = int32_t;

class tqfPropertyInspector : public tqwfld, public expformfields {
 public:
  static constexpr int32_t kKind = 63;
  // The tab pane, the status line under it, and the list standing on
  // every pane of the tab pane.
  enum : int32_t { kTabs = 1, kStatus = 2, kList = 3 };
  // The pane records made with the window (more are added when more kinds
  // of property show).
  static constexpr int16_t kPaneRecords = 8;

  // An object shown: its own copy of the item (shared: a value that owns
  // an item loses it when moved), the item's library and its full name at
  // the location it was handed from.
  struct propDisplayObject {
    std::shared_ptr<fldval> item = std::make_shared<fldval>();
    tqappfile* library = nullptr;
    locptype loc;
    str255 name;
    // The field the object is, when it is one (else null), and whether its
    // class editor keeps its changes for undo.
    tqfld* field = nullptr;
    int32_t fieldunique = 0;
    bool undoable = false;
  };

  // Makes the window (from the stored rectangle, else a column 250 wide
  // at the right edge of the screen) and brings it to the front;
  // gPropInspector points to it.
  tqfPropertyInspector();
  // Deletes the window; gPropInspector becomes null.
  ~tqfPropertyInspector() override;

  // Adds an object (clear: the ones shown go first, unless a batch is
  // being added); nothing while frozen.
  void showObjectProps(const locptype& loc, tqappfile* library, tqitemref* item, tqfld* field, uchar clear,
                       uchar undoable = 0);
  // The one object shown becomes another (nothing with more than one
  // shown): its values are read again, the lines kept.
  void replaceObjectProps(const locptype& loc, tqitemref* item, tqfld* field, uchar updateNow);
  // Forgets every object (a value being typed is dropped).
  void clearObjectsBeingDisplayed();
  // Forgets every object, the owner and notation mode, and shows it.
  void clear();
  // Starts and ends a batch (nothing while frozen); the status line is
  // rewritten at the end.
  void startAdd(uchar clear);
  void endAdd();
  // Rewrites the status line: resource 21234 for one object, 21233 for any
  // other count, the count in place of "$", and the locked ones; in
  // notation mode the owner's text.
  void updateStatus();
  // Reads every line's value again and redraws.
  void updateAll();
  // Marks the line of an attribute for redrawing (force: even when its
  // value looks unchanged); its value is read again.
  void updateAnum(short attribute, uchar force = 0);
  const std::vector<short>& redrawlines() const { return mRedrawLines; }
  const std::vector<short>& forcedlines() const { return mForcedLines; }

  const std::vector<propDisplayObject>& objects() const { return mObjects; }
  void* owner() const { return mOwner; }
  void setowner(void* owner) { mOwner = owner; }
  bool adding() const { return mInAddBatch; }
  const str255& status() const { return mStatusText; }
  void setstatus(const strxxx& text);
  int32_t redraws() const { return mRedraws; }

  // --- the property list ---
  // Builds the lines from the objects: the properties of the first
  // object's attribute table that every object answers and that show, with
  // their values; then shows the tab of tabKind (else the first) from its
  // first line.
  void rebuidAndUpdate(uchar tabKind);
  void rebuildDisplayTable();
  // Shows the lines of a tab (sorted by name when the option is on), the
  // first line current.
  void rebuildForTab(uchar tab);
  // The lines of the current tab.
  const std::vector<propDisplayEntry>& lines() const { return mShown; }
  // The name line p shows (its name adjusted for the mode).
  std::string shownname(const propDisplayEntry& p) const;
  // Every property's line, of every tab.
  const std::vector<propDisplayEntry>& alllines() const { return mDisplayTable; }
  // The tab kinds the lines fall under (in the order their first lines
  // come), the one shown, and showing one.
  std::vector<uchar> tabs() const;
  uchar tab() const { return mTab; }
  void settab(uchar tab);
  // The tabs of the tab pane: one for each kind a line falls under, made
  // as the lines are (the first line of the kind names the tab's
  // attribute); a kind's caption is text 21200 + kind for kinds 1 to 13
  // (21200 for any other), or for the component tab (7) the caption the
  // first object's component gives; the text after a "~" is the tab's tip
  // as a text calculation, worked out as the tip shows (none when it does
  // not tokenise). removeTabs leaves none.
  struct tabentry {
    uchar kind = 0;
    short anum = 0;
  };
  static constexpr int32_t kResTabCaptions = 21200;
  static constexpr uchar kLastCaptionedTab = 13;
  void addAttnumTabs();
  void addNewTab(uchar kind, short anum);
  bool canAddTab(uchar kind) const;
  void removeTabs();
  const std::vector<tabentry>& tabentries() const { return mTabs; }
  tqfTabPane* tabpane() const { return mTabPane; }
  // The user picked a tab of the tab pane: its kind's lines show.
  void tabpicked();
  // The line of an attribute (from 1) in the tab shown, 0 for none; the
  // line of any tab (null: none).
  int32_t lineof(short anum) const;
  const propDisplayEntry* anyline(short anum) const;
  // The group property a line's attribute stands under (0: none).
  short groupof(short anum) const;
  // Shows the tab of an attribute's line and makes that line current (kept
  // in view); false when no line shows the attribute.
  bool selectAnum(short anum);
  // The current line of the tab shown (from 1), 0 for none.
  int32_t currentline();
  // The value of an attribute for one object: false when it gives none.
  bool getvalue(size_t object, short anum, fldval& value) const;
  // Assigns a value (as text, converted by the notation) to the attribute
  // of every object shown; false, after its message, when one refuses.
  bool assign(short anum, const fldval& value);
  friend bool gSetPropsValue(fldval* value, tqfPropertyInspector* inspector, short attnum, uchar reportErrors);
  // Edits the current line (Return, a double click): a boolean turns
  // over, a value with a list of values opens the current line's list, one
  // with a picker its picker, any other value is typed in the current
  // line's text edit.
  void editcurrent();
  // Opens the picker of the current line's property (its button, when the
  // property has no list of values).
  void pickcurrent();
  // The value editor a line's attribute opens (null: none): the property
  // table's picker, or for a component's property the one its type's kind
  // names.
  attpicker linepicker(const propDisplayEntry& p) const;
  // Whether the current line shows a button for a property: it has a list
  // of values or a picker.
  bool haspicker(const propDisplayEntry& p) const;
  // Whether a property's values are picked from a list of values (its
  // constants, the languages, the fonts the object gives).
  bool haslist(const propDisplayEntry& p) const;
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
  std::vector<std::pair<std::string, int32_t>> choices(const propDisplayEntry& line) const;
  // The list of values the first object shown gives for an attribute
  // (asked of its field first when it has one, then of its item): kList
  // with the entries (text, and the number of a second column, else 0),
  // kObject when the object has no list and its picker is to be used, 0
  // when it gives none (the constants serve).
  ffttype objectlist(short anum, std::vector<std::pair<std::string, int32_t>>& entries) const;

  // Made the group field (its window came to the front): in notation mode
  // an object whose field has gone clears the inspector for its owner; a
  // row typed in takes the keys in the current line's edit.
  void groupFieldChanged(uchar became) override;

  // --- options and settings ---
  // The options menu (window message 1036, a context request) and its
  // commands (1031).
  static constexpr int32_t kMenuOptions = 21008;
  static constexpr int32_t kMsgOptionsCommand = tqcLocmenu::kLocmenuMessage, kMsgOptionsMenu = 1036;
  enum : int32_t {
    kCmdFreeze = 1201, kCmdSaveConfig = 1202, kCmdDescriptions = 1204, kCmdSorted = 1208,
    kCmdRuntimeProps = 1209, kCmdIdeTabs = 1210, kCmdCopy = 1211, kCmdPaste = 1212
  };
  // The settings' keys in the inspector's group of the configuration:
  // the separator, the editor-context properties of window, remote form
  // and report classes; the options keep their commands' numbers.
  static constexpr int32_t kCfgSeparator = 1001, kCfgWindowContext = 1213, kCfgRemoteFormContext = 1300,
                           kCfgReportContext = 1301;
  // Reads the settings (the window's rectangle apart: it is read as the
  // window is made) into the list, the options and the design windows'
  // editor-context properties; saveConfig writes them and the rectangle,
  // and saves the store (its answer).
  void loadConfig();
  int16_t saveConfig();
  // Ticks and enables the options menu's lines as things stand.
  void prepareOptions(qmenu& menu) const;
  // Runs an options command: false for a number that is none.
  bool optionsCommand(int32_t command);
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  using tqwfld::WndProc;
  // A right click anywhere in the window: the options menu.
  int32_t contextMenuRequest(FLDcontextMenuRequest& request) override;
  // Locked: new objects and batches are ignored, what is shown stays.
  bool mFrozen = false;
  // The properties' descriptions are their tips.
  bool mShowDescriptions = true;
  // The lines are sorted by name.
  bool mSorted = true;
  // Design objects show their runtime-only properties too.
  bool mShowRuntimeProps = true;
  // The tabs take the development environment's style.
  bool mIdeTabStyle = true;
  // The objects come from the notation inspector: method items list
  // their methods' properties, properties hidden there are hidden, the
  // status line is the owner's.
  bool mNotationMode = false;
  // The group whose sub-properties are being listed (0: none): their
  // values are read through it before their lines exist.
  short mBuildingGroup = 0;
  // The current line's edit reads its value again when it next paints.
  bool mEditorStale = false;
  // How the objects shown are shown: 0 as notation items, 1 as design
  // objects (classes, libraries, objects of classes), 2 as objects that
  // run (open windows, instances, sessions).
  PROPmode mDisplayMode = 0;
  // The lines of the first object's table (numbers; methodlist: a list's
  // methods in notation mode) that every object shown shares and the
  // display mode lets show, groups as the lines of their items.
  void addDisplayTableEntries(tqitemref* first, const std::vector<short>& numbers, bool methodlist);
  // The sub-properties of a group property (those of the item it names
  // that the object's own properties do not stand for) as lines under it.
  void addgroup(short group, const std::vector<short>& shown);
  // Whether every object shown answers a property (the objects share
  // it), and the type of the first one's value.
  bool isPropertyInAllObjects(short anum, ffttype& type) const;
  // The display mode of an item, by its kind.
  static PROPmode displaymode(tqitemref* item);
  // Whether a property's row lets it show as things stand (the display
  // mode, runtime properties, notation mode).
  bool shows(short anum) const;
  // The objects shown whose design is locked (attribute 723).
  int32_t getLockedObjectCnt() const;
  // The current line's property as notation names it: its name after the
  // separator character (empty with no current line).
  void getCurrentLinePropNameText(str255& text);
  // The notation a property dragged from the current line carries (empty
  // with no current line).
  std::string dragtext();
  // What property anum does, as the object tells it (a component's
  // property as its component describes it).
  std::string description(short anum) const;
  bool fieldevent(tqfld* field, int32_t what, int32_t line) override;
  // The inspector has no toolbar: its tabs are the tab pane's.
  std::vector<menuline> toolbarmenu() override { return {}; }
  void runmenu(int32_t item) override { settab(static_cast<uchar>(item)); }
  void windowDeleted() override;

 private:
  void makefields();
  // The list fills the tab pane's pane (which moves with the tab style).
  void placelist();
  // The tab pane's current tab is the tab of kind mTab.
  void showtab();
  // The current row of the tab shown and its list: false, with a beep for
  // a row that cannot be assigned, when there is none to edit.
  bool editablerow(tqfPropertyList*& list, propDisplayEntry& p);
  void readvalues();
  // Shows the values read again, the current line kept.
  void refreshlines();
  std::vector<propDisplayObject> mObjects;
  std::vector<propDisplayEntry> mDisplayTable;  // every tab's lines, filtered
  std::vector<propDisplayEntry> mShown;  // the lines of the tab shown
  uchar mTab = 0;
  std::vector<tabentry> mTabs;
  tqfTabPane* mTabPane = nullptr;
  // What every pane of the tab pane holds.
  PropInspectorPane mPane{this};
  void* mOwner = nullptr;
  bool mInAddBatch = false;
  str255 mStatusText;
  int32_t mRedraws = 0;
  std::vector<short> mRedrawLines;
  std::vector<short> mForcedLines;
  // The tab to show when a batch ends.
  uchar mBatchTab = 0;
};

// The open inspector, or null: set and cleared as it opens and closes on
// the main thread, where the IDE's windows read it; also read by the IDE's
// notation service, on the stack that has the engine's turn.
extern tqfPropertyInspector* gPropInspector;

// The value of a property over every object the inspector shows (the
// mixed value where they differ; unset with no object); info, when given,
// gets whether it can be assigned and is inherited, and the display type.
void gGetPropsValue(fldval* value, const tqfPropertyInspector* inspector, short attnum, cPropsValueInfo* info);
// A value as a line shows it (every line of a text; a list of codes by its
// numbers; nothing for a row, binary or picture).
std::string valuetext(fldval& v);
// The value of a line of the tab shown, and whether it can be assigned.
bool sGetPropsDataValue(const tqfPropertyInspector* inspector, int32_t line, fldval& value, uchar* canAssign);
// Assigns a value to the property of every object shown, written to the
// classes (their editors and the browsers told): false when one refuses,
// after its message with reportErrors.
bool gSetPropsValue(fldval* value, tqfPropertyInspector* inspector, short attnum, uchar reportErrors);
// The inheritance of a property: 1 whether every object's can change, 2
// whether the first object's is inherited, 3 inherit it and 4 override it
// on every object; true only when every answer was.
bool sDoInheritedProps(short action, tqfPropertyInspector* inspector, short attnum);

// Brings the inspector to the front, or makes it: 0.
int16_t doPropertyInspector();
// Shows an item for owner (opening the inspector when it is closed); clear:
// the objects shown go first; field: the field the item is (else null);
// notationMode: handed by the notation inspector. The owner becomes the
// inspector's owner; outside a batch the status line is rewritten.
void doPropInspector(const locptype& loc, void* owner, tqappfile* library, tqitemref* item, uchar clear,
                     tqfld* field = nullptr, uchar undoable = 0, uchar notationMode = 0);
// A batch of objects: opens the inspector when needed.
void gPropertyInspectorStartAdd(uchar clear);
void gPropertyInspectorEndAdd();
// Empties the inspector when owner is the owner of what it shows.
void gPropertyInspectorClearAll(void* owner);
// The owner of what the inspector shows (null when closed).
void* gPropertyInspectorGetLastOwner();
// Whether the inspector shows what the notation inspector handed it.
bool gPropertyInspectorNotationMode();
// Makes an attribute's line current (its tab shown) and brings the
// inspector to the front.
void gPropertyInspectorSelectAnum(short attribute);
// The first object shown that is the field or the item given reads its
// properties again, the current line's property kept current: false when
// no object shown is either.
bool gPropertyInspectorRebuild(tqfld* field, tqitemref* item);
// The one object shown becomes another (see replaceObjectProps).
void gPropertyInspectorReplaceObject(const locptype& loc, tqitemref* item, tqfld* field, uchar updateNow);
// The names of the properties an item has, sorted, as a list of one
// character column (a null list when none can be made).
void gPropertyInspectorGetPropertyNameList(tqitemref* item, fldval& value);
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
std::vector<short> getPropTableForItem(tqitemref* item, EXTCompItem*& library);
// A window or remote form class's field object keeps of its table only
// the properties of its field kind's design table (entries: the table's
// attribute numbers); any other item keeps them all.
void keepkindsown(tqitemref* item, std::vector<short>& entries);
// The method property list (ide/propmethods.cpp): the count, the list
// making, sending, first and next every list keeps, then by the bits 4
// and 8 the finds by name and ident, by 1 add and remove, else by 2 add,
// add after, add before and remove, else by 16 remove.
std::vector<short> sBuildMethodProps(short bits);
// The list of an attribute item (kind 0, with a valid parent) that stands
// for a list or group of its parent, by its number and parent; empty for
// any other item.
std::vector<short> methodpropsfor(tqitemref* item);
// An attribute's name as the inspector shows it (a component's property
// of the item's object by the component's name for it).
std::string sPRPgetTextForAttnum(tqitemref* item, short n);
