#pragma once
// Menu instances: an open instance of a menu class, with its own copy of
// the class record, the menu record its lines are built into, and its place
// among the listed instances (standard slots 1 to 200 replace the built-in
// menu of that number, 201 up are the user menus of the bar, left to right).

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>

#include "fields/evcodes.h"
#include "library/instance.h"
#include "menus/qmenu.h"

class appfmt;
struct FLDeditState;
class fldval;
class strxxx;
class tqfld;
class tqfWndMenubar;
class tqitemref;

class menuinst : public appinst {
 public:
  // Positions.
  static constexpr int32_t kUnlisted = -1;
  static constexpr int32_t kListed = 0;
  static constexpr int32_t kLastStandard = 200;
  static constexpr int32_t kFirstUser = 201;
  // A place past the last user menu: the end of the bar.
  static constexpr int32_t kBarEnd = 299;

  // A new instance of cls named name (null: the instance layer names it)
  // at posn, of task (null: the class type's choice).
  menuinst(const fmtref& cls, strxxx* name, int32_t posn, appinst* task);
  ~menuinst() override;
  // The item of line n of the menu.
  tqitemref* getFieldNotation(short field) override;
  // Unless forced, an instance a reversal record still holds stays open
  // until the record has run.
  bool canclose(uchar ask, appinst* task, uchar force) override;
  // A reversal record of a menu command takes (1) or lets go of (-1) the
  // instance.
  void hold(int32_t change) { mUseCount = std::max(0, mUseCount + change); }
  int32_t usecount() const { return mUseCount; }

  // Opens an instance at posn, of task (null: the class type's choice);
  // with construct, its construction runs (at loc with the tokenised
  // parameters parms, else in its own location without any). 0 and the
  // instance in out, 1 when the construction failed (out stays null).
  // A context menu's owner: the top field of the window it opens over,
  // and the notation item of the user field it opens for (the instance
  // takes the item).
  struct owner {
    tqfld* top = nullptr;
    tqitemref* field = nullptr;
  };
  // An owner, when given, is the instance's before its construction runs.
  static int16_t open(const fmtref& cls, strxxx* name, int32_t posn, uchar construct, const locptype* loc,
                      uchar* parms, int32_t len, menuinst** out, appinst* task = nullptr, owner* by = nullptr);
  // The first listed instance at posn.
  static menuinst* find(int32_t posn);
  // The first instance of cls the current task may see; with named, only
  // one whose name is the class's name.
  static menuinst* find(const fmtref& cls, uchar named);
  // By instance name among the menu instances the current task may see.
  static menuinst* find(const locptype& loc, const strxxx& name);
  // Steps through the listed instances (from null: the first, or with
  // backwards the last), passing over those at 0 unless all is set and
  // those in standard slots unless standard is set. False at the end.
  static bool next(menuinst*& cursor, uchar all, uchar standard, uchar backwards);

  // Moves the instance to posn (see menuinst.cpp); keepstandard leaves a
  // standard slot it leaves empty.
  void setposn(int32_t posn, uchar keepstandard);
  int32_t getposn() const { return mPosn; }
  // Where the menu goes in the bar when its task becomes the active task
  // (0: it stays where it is): the place a task other than the built-in
  // one last installed it at, or where it stood when its task was
  // deactivated.
  int32_t taskposn() const { return mTaskPosn; }
  void settaskposn(int32_t posn) { mTaskPosn = posn; }

  // The owner a context menu opened with: its top field while that field
  // lives (null after, and for other menus), and its user field's item.
  tqfld* ownertop() const;
  const tqitemref* ownerfield() const { return mOwnerField.get(); }

  // The window menu bar that shows the instance: closed by itself, the
  // instance takes its title off the bar, which draws again.
  void setbar(tqfWndMenubar* bar);
  // That bar while it lives, null for none.
  tqfWndMenubar* bar() const;

  // Fills the menu record from the lines of the instance's class row.
  void buildmenu(qmenu& menu);
  // Sends the click event of a line to the instance; an error of its
  // handler is reported. 0.
  int16_t doclick(short line);
  // The enabled and checked states of the instance's copy of a line (0:
  // the title), and their changes, shown on the menu record too.
  bool isenabled(short line);
  bool ischecked(short line);
  void setenable(short line, uchar on);
  void setcheck(short line, uchar on);
  // The instance's menu record.
  const qmenu& platformmenu() const { return mMenu; }
  // The title of the instance's copy of the class as its calculation's
  // text; a new text (false when it does not tokenise) retitles the menu
  // record.
  void gettitle(fldval& result);
  // The title as it shows, its "&" mark kept ("???" for none).
  void titletext(strxxx& text);
  bool settitle(fldval& text);
  // The lines of the instance's copy of the class: how many, the ident
  // and name of line n, the line of an ident or a name (case ignored; 0
  // for none), and the text of its calculation.
  short linecount();
  int32_t lineident(short n);
  void linename(short n, strxxx& name);
  short findline(int32_t ident);
  short findline(const strxxx& name);
  void getlinetext(short n, fldval& result);

  // In the Edit menu's place: each line whose method only runs a standard
  // Edit command (1 to 6, 65) is enabled as the state says that command
  // is; other lines are left alone.
  void setEditState(const FLDeditState& state);
  // Runs work on the instance's own copy of its class; false (work not
  // run) when the copy cannot be read.
  bool oncopy(const std::function<void(appfmt&)>& work);
  // The menu record follows a change of the copy: line 0 rebuilds the
  // whole menu, another line takes its text, key, style and icon again.
  void redrawtext(short line);
  // A line (0: the title) takes the user level's access again.
  void checkusers(short line);
  // A line's cascade is attached again.
  void checkcascade(short line);
  // While rebuilding is deferred, lines added or removed and cascades
  // changed through notation leave the menu record as it is; clearing it
  // rebuilds the record.
  bool deferred() const { return mDeferred != 0; }
  void setdeferred(uchar on);

 private:
  // Sets the menu record's title from the title calculation.
  void showtitle(qmenu& menu, appfmt* fmt);
  // Attaches the menu the cascade of line n names (empty, or naming no
  // menu class: none) under line n of menu.
  void docascade(qmenu& menu, appfmt& fmt, short n);
  void linkmenu();
  void unlinkmenu();

  int32_t mPosn = kUnlisted;
  int32_t mUseCount = 0;  // the reversal records that hold the instance
  int32_t mTaskPosn = 0;
  menuinst* mNext = nullptr;
  menuinst* mPrev = nullptr;
  uchar mBuilding = 0;
  uchar mDeferred = 0;
  uchar mConstructCascades = 0;
  qmenu mMenu;
  tqfld* mOwnerTop = nullptr;
  int32_t mOwnerTopUnique = 0;
  std::unique_ptr<tqitemref> mOwnerField;
  tqfld* mBar = nullptr;
  int32_t mBarUnique = 0;
};

// The event code a chosen line sends, and the event parameter that holds
// the line number.
inline constexpr int32_t kEvMenuClick = kEvClick;
inline constexpr short kParmMenuLine = 21;
