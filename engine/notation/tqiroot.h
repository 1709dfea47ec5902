#pragma once
// The root item of the notation tree (item kind 1, attribute number 60).
// Every notation path starts at a root. The root stands for the running
// system as a whole: its attributes are the groups of everything that is
// open, the variable groups, the current objects of the running method and
// a few methods of the system. It holds nothing beyond the item base and
// answers every request by attribute number: child items for the attributes
// that stand for single objects (makeattitem1), dispatch for the groups and
// methods (value1). Root items hold no state, so any number may exist and
// all are equal.
//
// Group requests (every group of the root follows this): the handler gets
// a = the group attribute, b = the member operation (0 the group itself,
// 40 find by name, 41 find by ident, 42 first, 47 next, 44/45/46 add, 49
// remove), c = the attribute asked of that operation (0 to perform it).
// A found member is returned as a new chain owned by the result: a copy of
// the group's item with the member item under it. What a group does not
// answer goes on to the common group handling.

#include <cstdint>

#include "engine/notation/tqitemref.h"

class fldval;
class tqiAppfmt;
class valpasstype;

class tqiRoot : public tqitemref {
 public:
  // The root's own item kind and attribute number.
  static constexpr itemtype kRootKind = 1;
  static constexpr short kRootAnum = 60;
  // The current objects the root makes items of its own for.
  static constexpr short kThisClass = 63;
  static constexpr short kThisLibrary = 64;
  static constexpr short kThisDatafile = 65;
  // The root's own methods and groups (each one's name is the resource text
  // 26000 + number).
  static constexpr short kRunScript = 34;
  static constexpr short kPrinters = 35;
  static constexpr short kToFront = 36;
  static constexpr short kIconChoice = 958;
  static constexpr short kLibraryGroup = 68;
  static constexpr short kDataGroup = 69;
  static constexpr short kWindowsGroup = 70;
  static constexpr short kConstantsGroup = 71;
  static constexpr short kOpenTasks = 78;
  static constexpr short kOpenReports = 81;
  static constexpr short kInstalledMenus = 82;
  static constexpr short kInstalledToolbars = 85;
  static constexpr short kExternalsGroup = 319;
  static constexpr short kComplibsGroup = 850;
  // The element of the component event being handled ($thiscompevent).
  static constexpr short kThisCompEvent = 863;
  static constexpr short kRemoteTasksGroup = 950;
  static constexpr short kRemoteFormsGroup = 951;
  static constexpr short kSessionPoolsGroup = 981;
  static constexpr short kSessionsGroup = 1010;
  static constexpr short kParmCountAnum = 1111;
  // Empties the web client's cache of remote forms.
  static constexpr short kClearCachedForms = 953;

  // The root's attribute table: the common numbers followed by the root's
  // own (count slot first, 0 last); filled and counted by initialise().
  static short attnum0[];
  // The same numbers in their stored order (not sorted by name), for the
  // search of groups that may be left out of a path. Filled with the table,
  // once, by the thread that makes the root first; only read after.
  static short unsortedAttnum0[];
  // Fills and counts the root's table (once; make() calls it).
  static void initialise();

  // A root item; its identity number is stored through ident when given.
  explicit tqiRoot(int32_t* ident = nullptr);
  ~tqiRoot() override;

  // A new root item. Out of memory is fatal.
  static tqiRoot* make();

  // A new root with the hidden and by-number flags of this one.
  tqitemref* dup1(int32_t* ident) const override;
  // Every root equals every other root, whatever its flags and parents.
  bool isequal(const locptype& loc, tqitemref* other) override;
  // Answers a request that starts at the root (a the root's attribute, b
  // the attribute or member operation asked of it, c the attribute asked of
  // that); what the root does not answer goes to the base.
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;
  // The child item of an attribute that stands for a single current object
  // (made for no object when there is none); others are plain items.
  tqitemref* makeattitem1(const locptype& loc, short anum) override;
  // The class, library and data file of loc ($thisclass, $thislib,
  // $thisfile) as their own items under this root; null for any other
  // number, and for the class where class items cannot be made.
  tqitemref* currentobject(const locptype& loc, short anum);

  // The groups of the root. Each answers what it can and hands the rest to
  // the common group handling; false when the request was not answered.
  bool processExtCompGroup(short a, short b, short c, valpasstype& vp, fldval& result);
  bool devices(short a, short b, short c, valpasstype& vp, fldval& result);
  bool winds(short a, short b, short c, valpasstype& vp, fldval& result);
  bool datas(short a, short b, short c, valpasstype& vp, fldval& result);
  bool constants(short a, short b, short c, valpasstype& vp, fldval& result);
  bool reports(short a, short b, short c, valpasstype& vp, fldval& result, tqiAppfmt* cls);
  bool imenus(short a, short b, short c, valpasstype& vp, fldval& result, tqiAppfmt* cls);
  bool tasks(short a, short b, short c, valpasstype& vp, fldval& result, tqiAppfmt* cls);
  bool remotetasks(short a, short b, short c, valpasstype& vp, fldval& result, tqiAppfmt* cls);
  bool remoteforms(short a, short b, short c, valpasstype& vp, fldval& result, tqiAppfmt* cls);
  bool toolgroups(short a, short b, short c, valpasstype& vp, fldval& result, tqiAppfmt* cls);

  // Methods of the system reached through the root; each answers only when
  // b is 0 and gives false when it did not answer.
  bool runAppleScript(short a, short b, short c, valpasstype& vp, fldval& result);
  bool getPrinterList(short a, short b, short c, valpasstype& vp, fldval& result);
  bool bringAppToFront(short a, short b, short c, valpasstype& vp, fldval& result);
  bool processExtFuncGroup(short a, short b, short c, valpasstype& vp, fldval& result);
  bool sessionpools(short a, short b, short c, valpasstype& vp, fldval& result);
  bool sessions(short a, short b, short c, valpasstype& vp, fldval& result);
};
