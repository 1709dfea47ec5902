#pragma once
// Instances of classes: running objects of a class of an open library.
//
// An instance is a chain of levels. The top level is the instance itself
// (appinst); each superclass of its class adds one further level
// (superinst), in superclass order. Each level has its class reference, its
// execution location (where that class's methods run and where its instance
// variables live) and a unique number that no other level of the run ever
// gets. A level is valid while the registry of live levels holds it under
// that number; a destroyed level leaves the registry, so a stale (pointer,
// unique number) pair never passes isvalid, even when the memory is reused.
//
// Every top level is in the global list of instances (oldest to newest,
// unique numbers rising along it) from construction to destruction. The
// list, the destroy watchers and every walk of them are guarded by the
// shared critical region (threadCritical).
//
// Defined in library/instance.cpp and the other library/inst*.cpp. The
// engine asks what it needs of levels through its views
// (engine/appinstsvc.h, core/iface/instview.h). Values, lists, rows and the
// data layer hold instances by pointer only and ask what they need through
// their own view (core/iface/instview.h), which library/instviewsvc.cpp
// fills in.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/util/handle.h"
#include "engine/builtintask.h"
#include "engine/calc/walkmark.h"
#include "engine/livelevels.h"
#include "library/fmtref.h"
#include "platform/types.h"

class appinst;
class crbtype;
class fldfnxn;
class fldval;
class lsttype;
class rdeftype;
class set255;
class tqitemref;
struct seqpt;
class valpasstype;

using fmtty = short;

// Class types an instance treats specially.
inline constexpr fmtty kInstNoType = 0;
inline constexpr fmtty kInstWindow = 2;
inline constexpr fmtty kInstReport = 3;
inline constexpr fmtty kInstMenu = 5;
inline constexpr fmtty kInstTask = 6;
inline constexpr fmtty kInstTable = 10;
inline constexpr fmtty kInstObject = 11;
inline constexpr fmtty kInstSubwindow = 24;  // a subwindow instance without a class
inline constexpr fmtty kInstRemoteTask = 32;
inline constexpr fmtty kInstRemoteForm = 33;

// Messages an instance sends to its class methods (attribute numbers).
inline constexpr short kMsgConstruct = 302;
inline constexpr short kMsgDestruct = 303;
inline constexpr short kMsgCanClose = 324;

// Errors of instances (texts in resources/core/instances.txt).
inline constexpr int16_t kErrInstNotMade = 25215;     // no instance of class $ could be made
inline constexpr int16_t kErrInstNoSuper = 25226;     // the superclass $ was not found
inline constexpr int16_t kErrInstTempFields = 8928;   // too many objects made at run time

// A field's method place (its method number): the group of its methods
// in bits 0-14, the levels down to them in bits 16-30.
struct methodplace {
  short levels;
  short group;
};
inline constexpr methodplace methodplaceof(int32_t place) {
  return {static_cast<short>((place >> 16) & 0x7FFF), static_cast<short>(place & 0x7FFF)};
}

// One level of an instance.
class superinst {
 public:
  // The validity tag: "INST" as a big-endian number; cleared when the level
  // is destroyed.
  static constexpr uint32_t kTag = 0x494E5354;

  // A level with no class and no top (a free-standing instance of tests
  // and of values that only need an identity).
  superinst();
  // A fresh level of top for a class (the empty reference: none): its type
  // asked from the class, its location set; a superclass location unless
  // it is top itself.
  superinst(appinst* top, const fmtref& cls);
  // A copy of a level of another instance: its class and type, and a copy
  // of each of its instance variable values.
  superinst(appinst* top, superinst* source);
  // Destroys the levels below, tells the variable tables that the level's
  // variables are gone, releases its temporary field numbers, and leaves
  // the registry.
  virtual ~superinst();
  superinst(const superinst&) = delete;
  superinst& operator=(const superinst&) = delete;

  // True while the pointer names a live level that carries the unique
  // number ident (never reads a freed level); false for ident 0.
  static bool isvalid(const superinst* inst, int32_t ident);
  // True while the pointer names a live level.
  static bool isvalid(const superinst* inst);
  // The live level of a unique number, null when none has it.
  static superinst* find(int32_t ident);
  // The unique number (0 once destroyed).
  int32_t ident() const { return mIdent; }
  // Counts every change of any instance's levels: a level made or gone, a
  // level linked below another, a level's class or class method group
  // changed. While it stands, every chain of levels is as it was.
  static uint64_t chainchanges() { return levelchainchanges(); }

  // --- the levels ---
  // The top level (null for a free-standing level).
  appinst* gettop() const { return mTop; }
  // The whole instance a live level belongs to, whichever level it is (a
  // method of a superclass runs at that class's level); null for a level
  // not live and for a free-standing one.
  static appinst* wholeof(const superinst* level) { return isvalid(level) ? level->mTop : nullptr; }
  // The level of the superclass, null for the last level.
  superinst* getnext() const { return mNext; }
  // The level n steps down (0: this one); null past the end.
  superinst* getsuperinst(short n);
  // The first level from this one down whose class is cls; null.
  superinst* getsuperinst(const fmtref& cls);
  // How many steps this level lies below the top.
  short getlevel() const;
  const fmtref& getfref() const { return mRef; }
  fmtty gettype() const { return mType; }
  // The level's execution location.
  const locptype& getloc() const { return mLoc; }
  // The record definition of the level class's instance variables (126) or
  // task variables (125); false for other kinds or without a class.
  bool getffmt(int32_t kind, rdeftype*& def);
  // The row of the level's instance variable values (made on first use);
  // null without a class or without instance variables.
  crbtype* getivars();

  // Builds the levels below this one: from the class's superclass chain
  // (row null), or from the stored row of the next level (inst_store.cpp).
  void makesuperinst(crbtype* row);
  // Builds copies of the levels below source under this level.
  void makesuperinst(superinst* source);

  // --- the task and the variable states ---
  // The task the instance belongs to (task variables live there) and the
  // task's class; null while the task is not alive. Levels below the top
  // answer their top's task.
  void settask(superinst* task, int32_t taskcls);
  superinst* gettask() const;
  int32_t gettaskcls() const;
  // True when task is the task the instance belongs to (null: it belongs
  // to none): two compares, no look-up, for the check every method call
  // makes. The unique number keeps a task made later at a freed task's
  // address from passing; an instance whose task went answers false for
  // every task, and the slow path finds out.
  bool intask(const superinst* task) const;

  // --- messages (library/instmsg.cpp) ---
  // Sends message attnum with no parameters (field 0, no result).
  virtual bool customattrib(short attnum);
  // Sends message attnum to field (0: the class) with a name (null: by
  // number), a location (null: the level's), parameters (null: none;
  // paramLen as valpasstype reads it) and a result (null: a scratch value).
  // The levels are walked from this one down; the first whose class has a
  // method for the message runs it. True when one did (or, on a top level
  // that may not take messages now, when it was refused).
  virtual bool customattrib(tqitemref* item, short field, fldval* name, short attnum, const locptype* loc,
                            uchar* params, int32_t paramLen, fldval* result);
  // The same walk with the caller's item and call record, passing the
  // notation operation and sub-operation on to the methods.
  virtual bool customattrib(tqitemref* item, short field, fldval* name, short attnum, short op, short sub,
                            valpasstype& block, fldval& result);
  // The message name (field 0, no operation) sent again to this level by
  // a sender that holds mark for it, run at once by the walk the thread
  // keeps for it when that walk stands as the walk of customattrib would
  // find it: true, with taken as customattrib answers (the walk's end
  // answers the same for every kind of level). False, with nothing asked
  // or run, when no kept walk stands or the level may not take messages
  // at once: customattrib then takes the message.
  bool sendkept(walkmark& mark, tqitemref* item, fldval* name, valpasstype& block, fldval& result, bool& taken);
  // The built-in attributes of the level as notation asks them (a class
  // method registered under a number above 59 is tried first); true when
  // answered (library/tqiappinstattr.cpp).
  virtual bool attrib(tqitemref* item, short attnum, short op, short sub, valpasstype& block, fldval& result);

  // --- where the methods of a field live (library/instfields.cpp) ---
  // The level and method group of field (0: the class itself). With
  // create, the class methods of a level get a temporary group of their
  // own (a copy) when asked for field 0, and on a top level with a class
  // row of its own a field whose methods live at another level or in the
  // class gets a temporary group (a copy) of the top level.
  virtual void getsfldno(short field, superinst*& level, short& group, uchar create);
  // Gives field a copy of the methods of group from of source, in a group
  // of this level's own (getsfldno with create), so that the library's
  // class keeps its methods. False when the field can have no group of
  // its own here.
  bool takefieldmethods(short field, const fmtref& source, short from);
  // A new temporary field number (24576 + n) owned by this level for
  // field; past 32512 error 8928 is reported and the number still given,
  // past 32767 (which a field number cannot hold) 0 is given instead.
  short newsfldno(short field);
  // The level's class-method group (0: none yet).
  short getmethodgroup() const { return mMethodGroup; }

  // --- stored form (library/inststore.cpp) ---
  // A new row (the caller owns it) holding this level and all below: the
  // class's full name (or, with withClass on this level, the class record),
  // the instance variable record, the level's own data, the next level.
  virtual crbtype* todisk(uchar withClass);
  // The length of the stored record of todisk(withClass).
  virtual int32_t getdisklen(uchar withClass);
  // The level's own data for the stored form (nothing here).
  virtual void getInstanceInfo(fldval& value);
  // Restores the level's instance variables from column 2 of a stored row:
  // by name, each value converted to the variable's present type.
  void setivars(crbtype* row);
  // Recognises "library<sep>#TEMPTABLE": type becomes 10 and cls the
  // library's temporary table class when the library has one (none is
  // kept yet: cls stays as it was). False for any other name.
  static bool isTempTable(const strxxx& name, fmtref& cls, fmtty& type);

  // --- variable states (remote forms) ---
  bool hasvarstates() const { return !mVarStates.empty(); }
  // Gives the level a table of n variables (all clear).
  void setvarcount(short n);
  // Marks variable var (1-based) changed: its selection-changed byte with
  // selection set, else its value-changed byte. Nothing outside the table.
  void markvarstate(short var, uchar selection);
  // The two bytes of variable var (0 outside the table).
  uchar valuechanged(short var) const;
  uchar selectionchanged(short var) const;
  // Clears both bytes of variable var.
  void clearvarstate(short var);

 protected:
  friend class appinst;
  friend struct instaccess;  // the library layer's helpers (library/instlib.h)
  // Copies of the values of the instance variables from into to, variable
  // by variable (both rows of one definition); nothing when either is null.
  static void copyivars(crbtype* from, crbtype* to);
  // Appends a fresh level for cls below this one (null when out of memory
  // is reported fatally).
  superinst* appendlevel(const fmtref& cls);
  // True when a level from the top down to this one has cls.
  bool chainhas(const fmtref& cls) const;
  // Tells the variable tables that the level's variables are gone.
  void dropvariables();

  // Counts one change of the levels (chainchanges).
  static void chainchanged() { levelchainchanged(); }

  uint32_t mTag = kTag;
  int32_t mIdent = 0;
  appinst* mTop = nullptr;
  superinst* mNext = nullptr;  // owned
  fmtref mRef;
  fmtty mType = kInstNoType;
  locptype mLoc;
  short mMethodGroup = 0;        // temporary group of the class methods; 0: none
  int32_t mFirstTemp = 0;        // owned lines of the temporary number list; 0: none
  int32_t mLastTemp = 0;

 private:
  superinst* mTask = nullptr;
  int32_t mTaskIdent = 0;
  int32_t mTaskCls = 0;
  std::vector<uchar> mVarStates;  // two bytes per variable, from variable 1
};

// A destroy watcher: made on the stack by code that calls out (messages,
// methods, closes) while it holds an instance pointer; alive() tells
// afterwards whether the instance still exists.
class instDestroyNotify {
 public:
  explicit instDestroyNotify(appinst* inst);
  ~instDestroyNotify();
  instDestroyNotify(const instDestroyNotify&) = delete;
  instDestroyNotify& operator=(const instDestroyNotify&) = delete;

  bool alive() const { return mAlive != 0; }
  appinst* instance() const { return mInst; }
  // Every watcher of inst loses its alive flag.
  static void setDestroyed(appinst* inst);

 private:
  appinst* mInst;
  uchar mAlive = 1;
  instDestroyNotify* mNextW = nullptr;
  instDestroyNotify* mPrevW = nullptr;
  // The watchers of every instance: read and written inside the critical
  // region (threadCritical) only.
  static instDestroyNotify* mFirst;
  static instDestroyNotify* mLast;
};

// The top level of an instance.
class appinst : public superinst {
  friend struct instaccess;

 public:
  // Flags.
  static constexpr uchar kPrivate = 0x01;       // private to its task
  static constexpr uchar kConstructing = 0x02;  // construction under way
  static constexpr uchar kDestructed = 0x04;    // the destruct sequence ran or must not run
  static constexpr uchar kClosing = 0x08;
  static constexpr uchar kWithFields = 0x10;    // fields were sent construct, so they get destruct
  static constexpr uchar kConstructed = 0x20;   // the construct message was sent
  static constexpr uchar kOwnsRow = 0x40;       // owns its class row
  // Task flags (kept on task instances).
  static constexpr uchar kTaskShared = 0x01;    // instances of the task may be seen by other shared tasks
  static constexpr uchar kTaskNoActivate = 0x02;  // the task may not become the active task

  // An instance with no class, of type 0 and no task, in the global list.
  appinst();
  // A new instance of a class (the empty reference: none, and type is its
  // type): in the global list, named, with its task and all its superclass
  // levels. diskRow: the stored form it is read back from (null: none).
  appinst(const fmtref& cls, strxxx* name, crbtype* diskRow, fmtty type, appinst* task);
  // A copy of another instance with all its levels (counts as constructed).
  appinst(appinst* source, strxxx* name);
  // Clears the instance's method stacks, wakes its destroy watchers and
  // leaves the global list; the levels go with it.
  ~appinst() override;

  // The pointer names a live instance and unq is 0 or its unique number;
  // with inList the global list must hold it (searched from the newest when
  // backwards).
  static bool isvalid(const appinst* inst, int32_t unq, uchar inList, uchar backwards);
  using superinst::isvalid;

  // --- the global list ---
  // From null, the oldest (newest) instance, else the next one that way;
  // false at the end.
  static bool next(appinst*& cursor, uchar backwards);
  // Only instances of a class type.
  static bool next(appinst*& cursor, fmtty type, uchar backwards);
  // Only instances whose class is in lib (with anyLevel: at any level).
  static bool next(appinst*& cursor, tqappfile* lib, uchar backwards, uchar anyLevel);
  // Forwards, only instances of a task (the task itself excluded).
  static bool next(appinst*& cursor, appinst* task);
  // Forwards, only instances of a class (with anyLevel: at any level).
  static bool next(appinst*& cursor, const fmtref& cls, uchar anyLevel);
  // The number of instances in the global list.
  static int32_t count();

  // The built-in task: the task with no class that the shell makes at
  // start-up and deletes at the end (null outside that span). It stands in
  // wherever no other task is: no instance, a task that went, a new stack.
  static inline appinst*& builtintask = gBuiltinTask;
  // The active task: the one whose menus and toolbars are installed, the
  // built-in task when no other is (null without one). Program-wide, where
  // the current task belongs to each method stack. Only the main thread
  // changes it (making a task active installs its menus and toolbars).
  static appinst* activetask;

  // --- state ---
  uchar getflags() const { return mFlags; }
  bool isprivate() const { return (mFlags & kPrivate) != 0; }
  void setprivate(bool on);
  // The destruct sequence counts as run: the instance's destruct message
  // is never sent.
  void setdestructed() { mFlags |= kDestructed; }
  // The library of the instance's location, where its methods look names
  // up; its class stays where it is.
  void setloclibrary(tqappfile* lib) { mLoc.app = lib; }
  uchar gettaskflags() const { return mTaskFlags; }
  void settaskflags(uchar flags) { mTaskFlags = flags; }
  // A task's related task: the task that what it makes belongs to (see
  // choosetask). The task itself until another is set, and again once the
  // one set has gone.
  appinst* relatedtask();
  void setrelatedtask(appinst* task);
  // The task instance (null: none, or not alive).
  appinst* gettaskinst() const;

  // --- deferred errors ---
  // Stores a deferred error (code 0 clears it) with a copy of text (null:
  // none).
  void seterrcode(int32_t code, const strxxx* text);
  int32_t geterrcode() const { return mErrCode; }
  // When an error is stored, reports it as the runtime's error; true then.
  bool testerrcode();
  // Whether attributes and messages may be used now: a stored error is
  // reported (false); a table or object nobody constructed is constructed
  // first (false when that fails).
  bool candoattrib();
  // Whether candoattrib would answer true at once, reporting and running
  // nothing: no stored error, and constructed if it needs to be.
  bool takesattribnow() const {
    return mErrCode == 0 && !((mType == kInstTable || mType == kInstObject) && !(mFlags & kConstructed));
  }

  // The termination records of the construct run, kept until destruction:
  // frees the current ones and takes over h's.
  void settermhan(handle& h);
  bool hastermhan() const { return !mTermHan.isnull(); }

  // --- notation (library/tqiappinstattr.cpp) ---
  using superinst::attrib;
  // The level's built-in attributes, then the top level's own (name,
  // private flag, close, can close) and a task's (below).
  bool attrib(tqitemref* item, short attnum, short op, short sub, valpasstype& block, fldval& result) override;
  // A task's attributes: its related task (an item of a live task), whether
  // it may become the active task, whether it belongs to the development
  // environment (then it sees the instances of other such tasks, and
  // switches to them without task events). Each is changed by the current
  // task only; the first two also on the built-in task.
  static constexpr short kRelatedTask = 325;
  static constexpr short kCanBeActive = 326;
  static constexpr short kIdeTask = 328;
  // Runs built-in attribute attnum (operation 0) with parameters; false when
  // not answered or when the instance may not take attributes now.
  bool attrib(short attnum, locptype* loc, uchar* params, int32_t paramLen, fldval* result);

  // --- virtual operations ---
  virtual bool canclose(uchar ask, appinst* task, uchar force);
  // Closes the instance (when ask: only when canclose agrees), with the
  // destruct sequence when destruct is set, and deletes it. True when
  // closed (or closing already).
  virtual bool close(uchar destruct, uchar ask, uchar spare);
  virtual void getFieldName(short field, strxxx& name);
  virtual short findField(const strxxx& name);
  // The notation item of the instance's object of number field (a form's
  // field, a menu's line, a toolbar's tool), owned by the caller; null
  // here, for an instance whose objects have no items of their own.
  virtual tqitemref* getFieldNotation(short field);
  // Where the methods of the field of user field number field live, as
  // the window that made the field recorded it (its methodplace), so that
  // a field keeps its own methods when the window's fields are numbered anew;
  // false when the instance has no such field of its own (the class row
  // then tells). setfieldmethods records a new place for it.
  virtual bool fieldmethods(short field, int32_t& place);
  virtual void setfieldmethods(short field, int32_t place);
  // The window the instance shows now, whose messages a Do-method line
  // with the window prefix sends (a remote form gives its client form).
  // None here: an instance without a window of its own answers null.
  virtual appinst* getCwind();
  // A total of a field or of a list's column (53 count, 615 sum, 616
  // average, 617 least, 618 greatest) that the instance keeps; false when
  // it keeps none (only a report keeps totals, while it prints them).
  virtual bool totalattrib(short op, fldfnxn* field, lsttype* list, short column, fldval& result) {
    (void)op, (void)field, (void)list, (void)column, (void)result;
    return false;
  }
  // The construct sequence: construct messages to the fields (withFields)
  // and to the instance. False when the instance was destroyed meanwhile
  // (or force-closed at the end).
  virtual bool construct(const locptype& loc, uchar* params, int32_t paramLen, fldval& result, uchar withFields);
  // The destruct sequence (once only).
  virtual void destruct(uchar withFields);
  // Closes without asking; deletes the instance.
  virtual void forceclose(uchar destruct);
  // Lets the instance outlive its class (object instances, whose owners
  // delete them): its method stacks are cleared, its own class row and
  // termination records freed, and every level drops its variables and its
  // class, keeping a location without class.
  void clearclass();

  // --- closing groups ---
  static void closeall(appinst* task, uchar destruct, uchar useClose);
  static void closeall(tqappfile* lib, uchar destruct, uchar useClose);
  static void closeall(const fmtref& cls, uchar destruct, uchar useClose);
  // Closes the qualifying instances one by one (see library/instlife.cpp).
  static void closeloop(uchar destruct, uchar useClose, uchar backwards, tqappfile** lib, const fmtref* cls,
                        const fmtty* onlyType, const fmtty* exceptType, appinst** task);
  static void closeAllBeforeDmcDisconnect();

  // --- names and lookup (library/instnames.cpp; the walk over the levels
  // that have methods for a field in library/instfields.cpp) ---
  virtual void getname(strxxx& name);
  // Sets the name (see instnames.cpp); false when refused (adjust off).
  bool setname(const strxxx* name, uchar adjust);
  static bool checkuniquename(const strxxx& name, fmtty type, appinst* task);
  static bool isuniquestring(const strxxx& text);
  static void createuniquename(fmtty type, int32_t n, strxxx& text);
  static void parseinstname(strxxx& name, strxxx& instName);
  static appinst* findfromunq(int32_t unq);
  // By name among the instances of a class type that the current task may
  // see (its own first); with byNotation, then as notation text.
  static appinst* find(fmtty type, const locptype& loc, const strxxx& name, uchar byNotation);
  // True when the instance must be hidden from the current task.
  bool checkprivate(uchar sharedTasksSee);
  // An instance named by notation text at loc (a path only: nothing in
  // it is called or calculated) whose value refers to a top level; type
  // receives its class type. Null when the text does not name one.
  static appinst* notationfind(const locptype& loc, const strxxx& text, fmtty& type);
  // The level and group of the next level that has methods for field.
  bool nextinherited(short field, superinst*& level, short& group);
  // Whether some level has a method for attnum in field's group (with
  // nonEmpty: one whose lines are not empty).
  bool hascustom(short field, short attnum, uchar nonEmpty);
  // The field number that field of level (a temporary group: the field it
  // stands for) has in this instance: 0 for 0, -1 when it has none.
  short getfldno(superinst* level, short field);
  // The location of the level that field is inherited from (the top
  // level's for 0 and for fields of its own).
  const locptype& getfldlocp(short field);

  // --- event methods (library/instevents.cpp) ---
  // The first method of message attnum with lines along the levels that
  // have methods for field: where receives its level, class, group and
  // number. With codes (emptied first), the event codes of every such
  // method along the levels are added. False when none has one.
  bool getEventMethod(short field, short attnum, seqpt& where, set255* codes);
  // The same from a methodplace, looking further up under field; false
  // for group 0.
  bool getEventMethodAt(int32_t place, short field, short attnum, seqpt& where, set255* codes);
  // The next event handler of field (0: the instance) for an event, state
  // starting at 0 and ending at 6: the field's own event method (message
  // 300), then for a field the class's handler of field events (message
  // 301). True with the handler's level, class, field (0 for the class's),
  // group, method and the message searched.
  bool getEventHandler(int32_t code, short field, superinst*& level, fmtref& cls, short& fieldOut, short& group,
                       short& method, short& attnum, short& state);

  // --- the instance's own class row (library/instrow.cpp) ---
  // make off: an owned row is freed and the instance has none. make on
  // (nothing when it has one or no class): with combined, the class's
  // fields merged with those of its superclasses, each inherited field's
  // methods placed at the nearest level that keeps methods of its own for
  // it; otherwise a copy of the class row (an empty row of the class type
  // when the class cannot be read), every field keeping its own methods.
  void setownfmtcrb(uchar make, uchar combined);
  // The instance's row, else the class row the library holds loaded now
  // (not the instance's, valid while the library holds it), else null.
  crbtype* getfmtcrb();
  // row becomes the instance's class row; the caller keeps it.
  void setFmtCrb(crbtype* row);
  // The instance stops owning its own class row and hands it over (it
  // still uses it); null when it owns none.
  crbtype* releasefmtcrb();
  bool ownsfmtcrb() const { return (mFlags & kOwnsRow) != 0; }

  // --- the notation item that names the instance (library/instrow.cpp) ---
  // Null when none was given.
  tqitemref* getnotation() const { return mNotation; }
  // The old item is freed; item itself is kept with adopt, else a copy.
  void setnotation(tqitemref* item, uchar adopt);
  // The item ref names (kept when ref hands a new one over, else a copy);
  // nothing when an item is there and replace is off.
  void setnotation(fldfnxn& ref, uchar replace);

  // --- stored form (library/inststore.cpp) ---
  // Reads an instance from a stored record; null when none can be made
  // (with report: error 25215 naming the class).
  static appinst* makefromdisk(lsttype* list, const uchar* bytes, int32_t length, uchar report);
  // A new instance for list that duplicates a table instance; null for any
  // other (table instances are not built yet: always null).
  static appinst* makefrominst(lsttype* list, appinst* from);

 private:
  // getEventMethod, from place when given.
  bool eventmethod(short field, short attnum, seqpt& where, set255* codes, const int32_t* place);

 protected:
  // Undoes what the construct run did reversibly: runs the termination
  // records it left, while the instance is listed and its class is there.
  // For an instance that closes without its destruct sequence, which would
  // have run them. False when the instance went meanwhile.
  bool undoconstruct();
  // The lookup by name of find.
  static appinst* findbyname(fmtty type, const strxxx& name);
  // Sets the name and keeps the index of names up to date.
  void rename(const std::string& name);
  // Appends the instance at the newest end of the global list.
  void link();
  void unlink();
  // Sets the task and private flag from the class type (see instance.cpp).
  void choosetask(appinst* task);
  // Attributes 325, 326 and 328 of a task (false for other instances).
  bool taskattrib(tqitemref* item, short attnum, short op, valpasstype& block, fldval& result);

  appinst* mNextInst = nullptr;  // towards the newest
  appinst* mPrevInst = nullptr;  // towards the oldest
  str255 mName;
  handle mTermHan;
  uchar mFlags = 0;
  uchar mTaskFlags = 0;
  appinst* mRelated = nullptr;  // with its unique number; null: the task itself
  int32_t mRelatedIdent = 0;
  int32_t mErrCode = 0;
  str255* mErrText = nullptr;  // owned, made on demand
  crbtype* mFmtCrb = nullptr;  // the instance's class row; owned with kOwnsRow
  tqitemref* mNotation = nullptr;  // owned

  // The ends of the global list: read and written inside the critical
  // region (threadCritical) only, as the list itself.
  static appinst* fstinst;
  static appinst* lstinst;
};

inline bool superinst::intask(const superinst* task) const {
  const superinst* top = mTop != nullptr ? static_cast<const superinst*>(mTop) : this;
  if (task == nullptr) return top->mTask == nullptr;
  return top->mTask == task && top->mTaskIdent == task->mIdent;
}

// Reports error code with its resource text, name in place of "$" ("???"
// for an empty name); text (when given) receives the text reported.
void setinsterror(int16_t code, const strxxx& name, strxxx* text = nullptr);
