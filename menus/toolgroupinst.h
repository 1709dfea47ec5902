#pragma once
// Toolbar instances: an open instance of a toolbar class, with its own copy
// of the class record, standing on one of the program's toolbars of the
// toolbar manager, or belonging to an open window whose own toolbar shows
// it (and which closes it as it closes).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fields/evcodes.h"
#include "library/instance.h"

class appfmt;
class crbtype;
class tqfToolGroup;
class tqfToolObj;
class tqfWndopen;

class toolgroupinst : public appinst {
 public:
  // A new instance of cls named name (null: the instance layer names it)
  // belonging to window, in task (null: the class type's choice); it
  // stands on none of the program's toolbars.
  toolgroupinst(const fmtref& cls, strxxx* name, tqfWndopen* window, appinst* task);
  // A new instance of cls named name (null: the instance layer names it),
  // placed on toolbar 0 to 4 (-1: the class's initial owner). It stands
  // on none when the manager is not there or refuses it.
  toolgroupinst(const fmtref& cls, strxxx* name, int16_t toolbar);
  ~toolgroupinst() override;

  // Opens an instance on toolbar (-1: the class's initial owner); with
  // construct its construction runs (at loc with the tokenised parameters
  // parms, else in its own location without any). 0 and the instance in
  // out; 0 with out null when no toolbar took it; 1 when the construction
  // failed.
  static int16_t open(const fmtref& cls, strxxx* name, int16_t toolbar, uchar construct, const locptype* loc,
                      uchar* parms, int32_t len, toolgroupinst** out);
  // Opens an instance of cls under a unique name for window, in the
  // window's task, and runs its construction in its own location (unless
  // construct is clear: a window in design): 0 and the instance in out; 1
  // when the construction failed (out null).
  static int16_t openinwindow(const fmtref& cls, tqfWndopen* window, toolgroupinst** out, uchar construct = 1);
  // By instance name among the toolbar instances the current task may see.
  static toolgroupinst* find(const locptype& loc, const strxxx& name);
  // The first instance of cls not private to another task; with named,
  // only one whose name is the class's name.
  static toolgroupinst* find(const fmtref& cls, uchar named);
  // The toolbar a toolbar class first stands on: its stored owner 1 to 5
  // names toolbars 0 to 4; any other value gives toolbar 0.
  static int16_t initialowner(const fmtref& cls);

  // Moves the instance to another toolbar; false when it cannot stand there.
  bool setDockArea(int16_t toolbar);
  // The toolbar it stands on, -1 for none.
  int16_t dockarea() const;

  // The destruct sequence runs only for an instance that was constructed.
  void forceclose(uchar destruct) override;
  // The window the instance belongs to, null for a program toolbar's (or
  // once the window went); a window's instance's current window is the
  // window's instance.
  tqfWndopen* getwindow() const;
  appinst* getCwind() override;
  // The item of tool n of the instance.
  tqitemref* getFieldNotation(short field) override;

  // A view of the instance's own copy of its class, null when it has none
  // or it cannot be read.
  std::unique_ptr<appfmt> ownclass();
  // The record of tool n of fmt (forChange marks it changed), null when
  // there is no tool n.
  static crbtype* toolrow(appfmt& fmt, short n, uchar forChange);
  // Whether a tool whose enabled column holds value is enabled: only 1 is.
  static bool enabledvalue(int32_t value) { return value == 1; }
  // The tools of the instance's copy of the class: how many, the text of
  // tool n (its calculation evaluated in the tool's location) and whether
  // it is enabled.
  short toolcount();
  void tooltext(short n, strxxx& text);
  // The title of the group (the class's title calculation evaluated).
  void grouptitle(strxxx& text);
  // The tooltip of tool n (its calculation evaluated the same way).
  void tooltip(short n, strxxx& text);
  bool toolenabled(short n);
  // The default lines of a list tool n (its lines text split at ","), and
  // the width of a tool that holds a field (0: the default).
  std::vector<std::string> toollines(short n);
  int32_t toolwidth(short n);
  // Tool n's icon id (0: none).
  int32_t toolicon(short n);
  // The platforms tool n shows its text on: bits 0 to 3, and every bit
  // above (-1 for a tool that never had them set). A tool record keeps the
  // four bits inverted, so that its empty column reads all set.
  int32_t tooltextplatforms(short n);
  static int32_t textplatformsof(crbtype* rec);
  // The platform bit of a tool whose text shows with selective text.
  static constexpr int32_t kSelectiveTextPlatform = 0x4;
  static void settextplatforms(crbtype* rec, int32_t platforms);
  // Whether tool n is a separator shown as blank space (never another
  // kind of tool).
  bool toolblank(short n);
  static bool blankof(crbtype* rec);
  // The variable a list tool shows and sets: its field name found in the
  // instance's location; false when it names none.
  bool toolfield(short n, fldfnxn& ref);
  // The lines of tool n's variable: a list's first column with its current
  // line chosen (from 0; -1 none), or for a variable of another kind the
  // tool's default lines with the one its value equals. False when the
  // tool names no variable.
  bool boundlines(short n, std::vector<std::string>& lines, int32_t& chosen);
  // Line k (from 0) of those chosen: a list's current line becomes it,
  // another variable takes the line's text. False when the tool names no
  // variable or the line is not there.
  bool setbound(short n, int32_t k);
  // The kind of tool n (its type column, the kTool constants below), -1
  // when there is no tool n.
  int32_t tooltype(short n);
  // Whether tool n is checked, and checking or unchecking it in the
  // instance's own copy of its class: a radio button checked unchecks the
  // radio buttons next to it (a run of them is one radio group).
  bool toolchecked(short n);
  void setchecked(short n, bool on);
  // 571 assigned to radio button n: checking it unchecks the others of its
  // run; unchecking it (or checking a checked one) changes nothing. 1.
  bool checkradio(tqitemref& item, short n, valpasstype& vp, fldval& result);
  // The level of the instance that declares tool n (0 the instance's own
  // class, 1 its superclass ...), null when there is no such tool.
  superinst* toollevel(short n);
  // Sends the click event of tool n to the instance (its event method
  // runs); an error of the method is reported. Nothing for a tool that is
  // not there or not enabled.
  void doclick(short n);

  // The notation of the instance (menus/toolgroupobjs.cpp): what every
  // instance answers, then its group of tools (151), the dock constant of
  // its toolbar (233 and 264, read), its title (400, in its own copy of
  // its class) and whether it hides while its task is not the active task
  // (450).
  bool attrib(tqitemref* item, short attnum, short op, short sub, valpasstype& block, fldval& result) override;
  // What tool n answers for the item of it: a method of the tool standing
  // for an attribute, copying another tool into it (9), and its properties
  // in the instance's own copy of the class, which the tool the
  // instance's group shows then follows. False when not answered.
  bool objattrib(tqitemref* item, short n, short a, short b, short c, valpasstype& vp, fldval& result);
  // The group of tools (attribute 151 of owner, the instance's item): the
  // group itself, a tool found by name, number or ident, the first and the
  // next, adding one (at the end, before or after a tool) and removing
  // one; the rest as every group answers it.
  bool objs(tqitemref& owner, short a, short b, short c, valpasstype& vp, fldval& result);
  // The tool group field showing the instance (a window's toolbar's), null
  // while none does; the tool of number n in it.
  tqfToolGroup* shown() const;
  tqfToolObj* showntool(short n) const;
  // The group showing the instance makes its tools afresh.
  void reloadshown();

  // Hidden while its task is not the active task: it keeps its place on
  // its toolbar, which shows it again when it is shown.
  bool hidden() const { return mHidden != 0; }
  void sethidden(uchar hidden) { mHidden = hidden; }
  // Whether it is to hide while its task is not the active task.
  bool hideinactive() const { return mHideInactive != 0; }
  // Sets it; the instance hides or shows at once by whether its task is
  // the active task.
  void sethideinactive(uchar on);

 private:
  // The text of a calculation column of tool n, evaluated in its place.
  void toolcalc(short n, short column, strxxx& text);
  // The text of a character column of tool n (empty for none).
  void tooltextcolumn(short n, short column, strxxx& text);
  // Runs the construction of an instance just made: false when it did not
  // survive it.
  static bool constructnew(toolgroupinst* inst, const locptype* loc, uchar* parms, int32_t len);
  // The inheritance level tools are found at for the caller of vp: the
  // level of the calling method's class when it runs in this instance,
  // else 0.
  short callerlevel(const valpasstype& vp);
  // Copies the tool an item of parameter 1 names (of a toolbar class or
  // of another open instance) into tool n of fmt, the instance's own copy
  // of its class (attribute 9); the group reloads and the answer is 0,
  // also for a parameter that names neither. False (left to the default
  // handling) when the named class or instance cannot be had or names no
  // tool.
  bool copytool(tqitemref& item, appfmt& fmt, short n, valpasstype& vp, fldval& result);
  // The head attributes (title, drag, resize, first toolbar, access) in
  // the instance's own copy of its class: read and assigned.
  bool headattrib(tqitemref& item, short a, short b, valpasstype& vp, fldval& result);

  uchar mHidden = 0;
  uchar mHideInactive = 0;
  tqfWndopen* mWindow = nullptr;
  int32_t mWindowUnique = 0;
};

// The kinds of tool a toolbar class holds (the type column of a tool).
inline constexpr int32_t kToolSeparator = 0, kToolButton = 1, kToolCheck = 2, kToolRadio = 3, kToolMenu = 4,
                         kToolList = 5, kToolDropList = 6, kToolCombo = 7, kToolFontCombo = 8, kToolSizeCombo = 9,
                         kToolColourPicker = 10, kToolLinePicker = 11, kToolPatternPicker = 12;
// Whether a kind of tool holds a field (its value shown in a box), and
// whether it pops up a choice of values.
inline bool toolholdsfield(int32_t type) { return type >= kToolDropList && type <= kToolSizeCombo; }
// The box of a tool that holds a field is at least and at most this wide,
// and this wide while its width is 0.
inline constexpr int32_t kToolBoxLeast = 40, kToolBoxMost = 450, kToolBoxDefault = 70;
inline bool toolchooses(int32_t type) { return type >= kToolList && type <= kToolPatternPicker; }

// The event code a clicked tool sends.
inline constexpr int32_t kEvToolClick = kEvClick;
