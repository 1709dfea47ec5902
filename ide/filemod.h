#pragma once
// The file class editor (window 300): the fields of a file class of the
// native data file (name, data type, subtype, length, description, null
// options) and its indexes (one field's, or compound over up to nine
// fields, unique, case-sensitive, index length). Every edit is stored at
// once in the class record the editor holds, after the checks that keep
// names unique and lengths in range; saving writes the class and either
// reorganises the data at once (a command on the stack) or leaves the data
// file browser to mark it as needing it.
//
// The window shows its two headed lists (fields 10 and 17) and draws the
// details of the current field or index; a click picks a line or a
// detail, typing edits the detail, Return stores it, Tab goes to the
// next, and the up and down keys walk the field list.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/text/strxxx.h"
#include "ide/tqffmtref.h"

class FCEheadingList;
class FARfoundItem;
class filefmt;
class qmenu;
class tqfFileModDroplist;
class tqitemref;
class tqfFilemodWindow;

class tqfMNewfilemod final : public tqfFmtref {
 public:
  static constexpr int32_t kKind = kEditFile;
  static constexpr short kFieldLines = 400;
  static constexpr short kMostCompoundFields = 9;
  // The details that take typing, in Tab order.
  // The access mask's button closes the list, shown with the field's
  // details.
  enum detail : short { kName = 0, kType, kSubtype, kLength, kDescription, kIndexed, kIndexName, kCompound,
                        kIndexLength, kUnique, kAccess, kDetails };
  // Whether a detail belongs to the index (shown in index mode).
  static bool isindexdetail(detail d) { return d >= kIndexName && d != kAccess; }

  // The editor's local commands (its context menu's; a number below 2001
  // is taken as 2300 and it).
  enum : int32_t { kCmdBase = 2300, kCmdConnections = 2304, kCmdDataMode = 2305, kCmdEstimate = 2306,
                   kCmdNextField = 2311, kCmdNewIndex = 2312, kCmdSaveSetup = 3301 };

  explicit tqfMNewfilemod(const fmtref& cls);
  ~tqfMNewfilemod() override;

  static tqfMNewfilemod* find(const fmtref& cls);
  filefmt& fmt() { return *mFmt; }

  // --- the current field and index ---
  short current() const { return mCurrent; }
  void setcurrent(short n);
  bool indexmode() const { return mIndexMode; }
  void setindexmode(bool on);

  // --- edits of the current field: 0, or the message that refuses it ---
  // The name: refused (1547) when another field of the class has it, or
  // a field of another file class of the library while its field names
  // must be unique. An empty name deletes the field (taking it out of
  // compound indexes when removeFromCompounds, else refused with 3283).
  int16_t checkfieldnameedwc(const strxxx& name, bool removeFromCompounds = true);
  // The type and subtype from the pickers' lines.
  int16_t savedatatypes(short typeLine, short subtypeLine);
  // The length, for the types that keep one.
  int16_t checkfldlenedwc(const strxxx& text);
  void setDescription(const strxxx& text);
  // The class of an object field (a name of another library whole), and
  // the name as the list shows it (past the library's part).
  void setFieldClass(const strxxx& name);
  std::string fieldclass();
  static std::string shownclassname(const std::string& name);
  void setNulls(bool initiallyNull, bool nullsAllowed);
  int16_t setIndexed(bool on, bool removeFromCompounds = true);
  // --- edits of the current index ---
  int16_t setIndexName(const strxxx& name);
  int16_t setCompound(const strxxx& names);
  int16_t setIndexLength(const strxxx& text);
  void setUnique(bool on);
  void setCaseSensitive(bool on);
  // The access mask of the current field (all bits while it has never
  // been set; 0 for a type that keeps none), and setting it: its line
  // shows it at once.
  int32_t fieldAccessMask();
  void setFieldAccessMask(int32_t mask);
  // Whether the current field's type keeps an access mask (its button
  // takes no click otherwise).
  bool hasAccessMask();
  // The access mask of the field being edited while its pop-up is open
  // (the pop-up's work, on the main thread).
  static int32_t smCurAccessMask;
  // Opens the pop-up of the 32 access bits under the access button, open
  // on the current field's mask; the choice comes back to this editor
  // (while it is open). False when the field keeps no mask.
  bool openAccessMask();
  // A new empty index becomes current (index mode); its number.
  short newIndex();
  // Deletes the current index (taking its field out of the other indexes
  // when removeFromOthers).
  void checkforindexdelete(bool removeFromOthers);
  // Whether the current field may take name (upper-cased for a library of
  // standard names, spaces made "_"): the field's own name, or one no
  // other field has (in the library too when names must be unique there).
  static bool newNameOk(filefmt& fmt, str255& name);
  // Whether a field of another file class of fmt's library has name while
  // the library's field names must be unique.
  static bool nameInOtherClass(filefmt& fmt, const str255& name);

  // --- what the lists show ---
  short fieldcount();
  std::string fieldline(short n);
  // The icon line n shows before its object class (0: none).
  int32_t fieldicon(short n);
  std::string indexline(short n);

  // --- saving ---
  // Writes the class (store: the library too), without reorganising.
  int16_t dosave(uchar store) override;
  // Saves; with reorganise the data of the class is reorganised by a
  // command pushed on the current stack, else the data file browser
  // marks it as needing it. 0 or the error of writing.
  int16_t save(bool reorganise);

  // --- the local commands and the small windows ---
  // Runs a local command: false when it did nothing (a read-only class
  // takes none but the next field).
  bool localCommand(int32_t command);
  // The context menu's lines, each enabled as the class allows.
  bool buildContextMenu(qmenu& menu);
  // The connections, data mode or estimated count window comes up, the
  // class saved first (without reorganising) and another of the three
  // closed.
  tqfFilemodWindow* openConnections();
  tqfFilemodWindow* openDataMode();
  tqfFilemodWindow* openEstimate();
  tqfFilemodWindow* satellite() const { return mSatellite; }
  // The subtype picker over the subtype detail (shown for number, date
  // and object fields).
  tqfFileModDroplist* picker() const { return mPicker; }
  // Whether the current field's length detail shows (not for a type
  // without a length).
  bool lengthshown();
  void setsatellite(tqfFilemodWindow* w) { mSatellite = w; }
  // The next field line becomes current (a beep at the last or with none).
  bool nextField();
  // The window's place, the two lists' column widths and the field list's
  // height are kept as the editors' own (the next editor opens so).
  void saveSetup();
  // Shows a place find and replace found: its field current in field
  // mode, the focus on the name, the class or the description the found
  // part names.
  void select(const FARfoundItem* found);

  // --- the File menu ---
  // Its state (window message 1038 with 1): save, print and revert named
  // by the class, always enabled (the editor holds changes of its own).
  // Its commands (1039 with 1): 1 save, 2 print (the class saved first),
  // 3 revert (after question 4002: the changes since the last save are
  // dropped and the class shown as the library holds it).
  using tqfFmtref::WndProc;
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  // Window messages: the notation item under the mouse (1044) and the
  // least size (72: the width the editor opened with, the height of its
  // lists and details).
  uint32_t WndProc(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;
  // The notation item at a point of the window: over a field's line that
  // field's definition, over an index's line that index, else the class.
  // The caller's to delete.
  tqitemref* notationItem(const qpoint& at);
  // Becoming the window group's current field the editor shows the class
  // anew in design mode; leaving it, the class is saved (without
  // reorganising), its small window closes and the editor's menu (300,
  // the context menu's lines, its commands run here) goes into the menu
  // bar, where it stays while the editor is open.
  void groupFieldChanged(uchar became) override;
  static constexpr int32_t kEditorMenu = 300;
  void installmenu();
  bool filecommand(int32_t command);
  void revert();

  // --- the window ---
  detail focus() const { return mFocus; }
  void setfocus(detail d);
  const str255& edittext() const { return mTyping.text; }
  // The user types text into the focused detail (replacing what it
  // showed), Returns (the detail is stored: 0 or the message shown), or
  // Tabs to the next detail.
  void type(const strxxx& text);
  int16_t savefldtoformat();
  // What is typed into the current field's detail and not yet stored is
  // stored (before a save): 0 or the message shown.
  int16_t savecurfld();
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  // The two headed lists (null without a window) and a line of either
  // picked by the mouse: a field line makes its field current in field
  // mode, an index line its field (when it has one) in index mode.
  FCEheadingList* fieldlist() const { return mFieldList; }
  FCEheadingList* indexlist() const { return mIndexList; }
  void listclicked(bool indexes, short line);
  // The place of the field list and of the index list with their
  // headings, and the detail boxes (client coordinates).
  static qrect listrect(bool indexes);
  static qrect detailbox(detail d);
  // The keys of the kept setup: the column widths of the field list and
  // of the index list, and the field list's height.
  enum : int32_t { kCfgFieldWidths = 1000, kCfgIndexWidths = 1001, kCfgFieldListHeight = 1002 };

 private:
  // The current field's type information.
  void info(finfotype& out);
  // The text a detail shows for the current field or index.
  std::string detailtext(detail d);
  bool compoundUses(short field);
  void removeFromCompounds(short field);
  void uppercase(str255& name);
  void redraw();
  // The subtype picker and the length follow the current field's type.
  void showhidedatatypes2();
  // Closes the open small window (applying it as its flag says).
  void closeSatellite();
  // The two lists made (with the kept column widths and height) and their
  // lines following the class: a line whose text changed is put again.
  void makelists();
  void restorelists();
  void synclists();
  // The text of field line n in the list: its number, then fieldline's
  // cells, an object's class after its icon.
  std::string listline(short n);
  template <class W>
  tqfFilemodWindow* openSatellite();

  std::unique_ptr<filefmt> mFmt;
  tqfFilemodWindow* mSatellite = nullptr;
  tqfFileModDroplist* mPicker = nullptr;
  short mCurrent = 1;
  bool mIndexMode = false;
  detail mFocus = kName;
  editbuffer mTyping;
  FCEheadingList* mFieldList = nullptr;
  FCEheadingList* mIndexList = nullptr;
  // The window's width as the editor opened (its least width).
  int32_t mInitialWidth = 0;
  bool mMenuInstalled = false;
};

// Opens the editor of cls or brings the open one forward: 0, or the class
// command's error (1551 for a private class).
// With found, the editor shows that place.
int16_t doFilemod(const fmtref& cls, const FARfoundItem* found = nullptr);
