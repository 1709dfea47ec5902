#pragma once
// What the engine asks of class instances (library/instance.h) beyond what
// every lower layer asks through core/iface/instview.h: the global list of
// instances by class type, finding one by name, the active task, whether
// an instance is hidden from the current task, whether an instance's field
// has a method, keeping a construct run's termination records, the task
// check of every method call and a Do line's message walk.
// The library layer installs the answers when the program is loaded
// (library/appinstsvc.cpp); the built-in ones know no instance.

#include <atomic>
#include <cstdint>

#include "platform/types.h"

class appinst;
class fldfnxn;
class fldval;
class handle;
struct locptype;
class lsttype;
class strxxx;
class superinst;
class tqappfile;
class tqitemref;
class valpasstype;
using fmtty = short;

class appinstservice {
 public:
  virtual ~appinstservice() = default;
  // The pointer names a live instance and unq is 0 or its unique number;
  // with inlist the global list must hold it (searched from the newest
  // when backwards).
  virtual bool isinst(const appinst* inst, int32_t unq, uchar inlist, uchar backwards);
  // The instance a level is when it is a whole instance (a top level);
  // null for a lower level or none.
  virtual appinst* asinst(superinst* level);
  // From null the oldest (newest when backwards) instance of a class type,
  // else the next one that way; false and null at the end.
  virtual bool next(appinst*& cursor, fmtty type, uchar backwards);
  // By name among the instances of a class type that the current task may
  // see (its own first); with bynotation, then as notation text. Null when
  // none.
  virtual appinst* find(fmtty type, const locptype& loc, const strxxx& name, uchar bynotation);
  // The task whose menus and toolbars are installed (null: none).
  virtual appinst* activetask();
  // True when the instance must be hidden from the current task.
  virtual bool isprivate(appinst* inst, uchar sharedtaskssee);
  // Whether a level of the instance, for the field whose methods are group
  // of level's class, has a method of that name at a level that defines
  // the field (false when the instance gives no levels for it).
  virtual bool fieldhasmethod(superinst* level, short group, const strxxx& name);
  // The object instance level a plain instance item stands for; null for
  // any other item.
  virtual superinst* objectlevel(tqitemref* item);
  // Hands a construct run's termination records to the instance, which
  // frees the ones it had.
  virtual void settermination(appinst* inst, handle& records);
  // The total a report instance keeps for a field or a list column while
  // it prints its totals (op the total's attribute), asked of the instance
  // a level belongs to: false when it keeps none.
  virtual bool totalattrib(superinst* level, short op, fldfnxn* field, lsttype* list, short column,
                           fldval& result);
  // A level's own attribute request (a, b, c) as its item holder asks it,
  // and whether the level is an object instance's: false for none.
  virtual bool levelattrib(superinst* level, tqitemref* holder, short a, short b, short c, valpasstype& vp,
                           fldval& result);
  virtual bool isobjectlevel(const superinst* level);
  // The class type of a level (engine/classtypes.h; built in: none).
  virtual fmtty leveltype(const superinst* level);
  // A message (name or attribute, for field) sent to the methods of a
  // level and those below it, as the level's own walk offers it: true when
  // a method took it.
  virtual bool levelmessage(superinst* level, tqitemref* item, short field, fldval* name, short attnum, short op,
                            short sub, valpasstype& vp, fldval& result);
  // The same walk for a method line's Do call: message attnum (or, with
  // attnum 0, the name) for field with the parameters of a token list
  // (null: none), evaluated at loc; the method's result into result.
  virtual bool levelsend(superinst* level, short field, fldval* name, short attnum, const locptype* loc,
                         uchar* params, int32_t paramlen, fldval* result);
  // The window an instance shows now, whose messages a Do line with the
  // window prefix sends (null: none).
  virtual appinst* shownwindow(appinst* inst);
  // True when task is the task the instance of a level belongs to (null:
  // it belongs to none), as every method call of an instance checks (built
  // in: the instance belongs to none).
  virtual bool intask(const superinst* level, const superinst* task);
  // The task a method of a library runs for when no instance runs it: the
  // library's start-up task, else the built-in task (lib null: the
  // built-in task; null when there is none).
  virtual superinst* libtask(const tqappfile* lib);

  // The stamp of libtask's answers: the library layer raises it whenever a
  // library's start-up task may change (set or cleared, the library
  // deleted) and installing a service raises it, so the task check of every
  // call keeps the last answer while the stamp (and the built-in task) stay
  // the same.
  // Raised on the thread that sets the task (the main thread); read by
  // every method stack's thread.
  static uint32_t taskstamp() { return sTaskStamp.load(std::memory_order_acquire); }
  static void starttaskchanged() { sTaskStamp.fetch_add(1, std::memory_order_acq_rel); }

 private:
  // The stamp: raised on the main thread, read by every method stack's
  // thread (see taskstamp).
  static inline std::atomic<uint32_t> sTaskStamp{0};
};

// The installed service (the built-in one until the library layer installs
// its own); installing null restores the built-in one, and answers the
// previous. Installing raises the task stamp.
appinstservice& appinsts();
appinstservice* setappinstservice(appinstservice* service);
