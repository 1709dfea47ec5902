#pragma once
// What lists, rows and the runtime variables ask of the class instances
// they hold (library/instance.h): the instance of a list's class (its copy,
// stored form and closing), the instance level a remote form's row belongs
// to (whether it lives, and the marks of its changed variables), and the
// built-in task a method stack starts in. They hold instances by pointer
// only; the library layer installs the service when the program is loaded
// (library/instviewsvc.cpp). The built-in one knows no live instance.

#include <cstdint>

#include "core/iface/classref.h"
#include "platform/types.h"

class appinst;
class crbtype;
class fldfnxn;
class lsttype;
class strxxx;
class superinst;
struct locptype;

class instanceservice {
 public:
  virtual ~instanceservice() = default;
  // Whether the pointer names a live instance (of that identity); a live
  // level; a live level of that identity.
  virtual bool islive(const appinst* inst);
  virtual bool islive(const appinst* inst, int32_t ident);
  virtual bool islevel(const superinst* level);
  virtual bool islevel(const superinst* level, int32_t ident);
  // A level's (an instance's) identity number, the task it belongs to (null: none) and the
  // top level of its instance.
  virtual int32_t ident(const superinst* level);
  virtual int32_t instident(const appinst* inst);
  virtual superinst* task(superinst* level);
  virtual superinst* top(superinst* level);
  // The whole instance a level belongs to: its top level as the instance
  // (null for a free-standing level).
  virtual appinst* whole(superinst* level);
  // The level of the superclass below a level (null for the last).
  virtual superinst* next(const superinst* level);
  // The location of an instance's own level; of a level.
  virtual void location(appinst* inst, locptype& loc);
  virtual void levellocation(const superinst* level, locptype& loc);
  // The class of a live level (the empty reference for any other).
  virtual classref classof(const superinst* level);
  // The instance as its top level (null for null).
  virtual superinst* level(appinst* inst);
  // An instance's name for texts.
  virtual void name(appinst* inst, strxxx& name);
  // The notation item of a list's instance is the place that holds the
  // list (the variable or cell ref names).
  virtual void setnotation(appinst* inst, fldfnxn& place);
  // Whether a level keeps marks of its changed variables; marking variable
  // var's value (or, with selection, its selection) changed.
  virtual bool hasvarstates(superinst* level);
  virtual void markvarstate(superinst* level, short var, uchar selection);
  // Closes an instance (as its owner goes, or as a group removes it): true
  // when closed or closing already (built in: false).
  virtual bool close(appinst* inst, uchar destruct, uchar ask, uchar spare);
  // The instance of a list copied from another's, or made from its stored
  // form (reported errors with report); null when none is made.
  virtual appinst* copyfor(lsttype* list, appinst* from);
  virtual appinst* fromdisk(lsttype* list, const uchar* bytes, int32_t length, uchar report);
  // The stored form of an instance (a row the caller owns; with withClass
  // the class record); null when it has none.
  virtual crbtype* todisk(appinst* inst, uchar withClass);
  // The built-in task: the task with no class a method stack starts in;
  // null before the shell makes it.
  virtual superinst* builtintask();
};

// The installed service (the built-in one until the library layer installs
// its own); installing null restores the built-in one, and answers the
// previous.
instanceservice& instances();
instanceservice* setinstanceservice(instanceservice* service);
