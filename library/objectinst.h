#pragma once
// Object instances: instances of object classes, held by value in object
// variables and list cells, addressed through object references, or lent
// out by session pools.
//
// An instance is made from the name of an object class of a library, from
// its stored form, or as a duplicate of another. The objects of external
// component libraries (a name beginning with the notation separator) are
// made by the plug-in host, which installs its maker (setextobjectmaker).
//
// Values, rows and the data layer hold instances by pointer and reach them
// through their own view (core/iface/objectview.h), which
// library/objectviewsvc.cpp fills in.

#include <cstdint>
#include <string>

#include "core/util/handle.h"
#include "library/instance.h"
#include "platform/types.h"

class crbtype;
struct EXTCompInfo;
class fldval;
class fldfnxn;
class objectref;
class strxxx;
class tqappfile;
class tqitemref;
class valpasstype;
struct locptype;

// Errors of making and constructing object instances: the runtime's code,
// and the code the instance keeps and reports at every later use.
inline constexpr int16_t kErrObjectClassMissing = 25234;      // no object class $
inline constexpr int16_t kErrObjectClassMissingHere = 24234;
inline constexpr int16_t kErrObjectTooDeep = 25235;           // $ constructed more than three times over
inline constexpr int16_t kErrObjectTooDeepHere = 24235;

class objectinst;

// The operations of SQL session and statement objects (objectinst::doSQL).
enum : short {
  kDoSqlLogon = 1,            // host, user, password, session name: 1 when logged on
  kDoSqlLogoff = 2,
  kDoSqlAttr627 = 3,
  kDoSqlAttr323 = 4,
  kDoSqlPrepare = 5,          // statement text: 1 when prepared
  kDoSqlExecute = 6,          // non-zero when executed
  kDoSqlFetch = 7,            // list, row count, append: 2 failed, 1 no rows left
  kDoSqlRowsFetched = 8,
  kDoSqlRowsAffected = 9,
  kDoSqlErrorCode = 10,
  kDoSqlErrorText = 11,
  kDoSqlNewStatement = 12,    // statement name: a statement object
  kDoSqlColumns = 13,         // server table: 1 when its column list can be fetched
  kDoSqlColumnCount = 14,
  kDoSqlNativeErrorCode = 15,
  kDoSqlNativeErrorText = 16,
  kDoSqlState = 17,
};

// What the object layer asks of the plug-in host: an instance of an
// external component object named in the separator form; null when no
// loaded library has such an object. The built-in maker knows none.
class extobjectmaker {
 public:
  virtual ~extobjectmaker() = default;
  virtual objectinst* make(const strxxx& name);
  // A method of inst by name for a component (objectinst::doMethod); the
  // built-in maker knows no components: 1, not done.
  virtual int16_t domethod(objectinst* inst, strxxx* name, EXTCompInfo* info, uint8_t mode);
};
// Installs the maker (null: the built-in one again); answers the one
// installed before.
extobjectmaker* setextobjectmaker(extobjectmaker* maker);

class objectinst : public appinst {
 public:
  objectinst();
  // An instance of an object class (the instance constructor of
  // core/iface/instance.h), read back from its stored row when diskRow is
  // given.
  objectinst(const fmtref& cls, strxxx* name, crbtype* diskRow);
  // The copy constructor: a new instance like the source.
  explicit objectinst(objectinst* source);
  ~objectinst() override;

  // A new, unconstructed instance of the object class named in text (a full
  // name, or a class of lib); null for an empty name. Any other name gives
  // an instance without a class that keeps error 24234 (and sets the
  // runtime's 25234), so that every use of it reports the missing class.
  static objectinst* make(const strxxx& name, tqappfile* lib, short& err);
  // An unconstructed object of an external component library named in the
  // separator form; null when no loaded library has such an object.
  static objectinst* makeexternal(const strxxx& name);
  // Makes an object of a component library that stands by itself (not
  // bound below the levels of a class) an object instance of its own: of
  // type 11, with the task objects take.
  void standalone();
  // A duplicate of an instance (the source is constructed first); error 0
  // or 100 and above on failure.
  static objectinst* makeduplicate(objectinst* source, short& err);
  // The duplicate itself: a new instance like this one (an object of an
  // external component makes one of its own kind).
  virtual objectinst* duplicate();
  // An instance from its stored form; null when none can be made.
  static objectinst* makefromdisk(const locptype& loc, const uchar* bytes, int32_t length, short& err);

  // The construct sequence; without parameters of its own it passes the
  // construction parameter the instance keeps. An instance of a class of
  // which more than three instances are in construction is not constructed
  // and keeps error 24235.
  bool construct(const locptype& loc, uchar* params, int32_t paramLen, fldval& result, uchar withFields) override;

  // Lets go of an instance: leaves it with the pool that keeps it, or runs
  // its destruction step and deletes it.
  void deleteOrReuse();
  // The destruction step, once: an instance that was ever referenced runs
  // the destruct sequence (its destruct method); one only ever held by
  // value is deleted without it.
  void doDestruct();
  // The virtual destruct sequence only marks an object destructed: its
  // destruct method runs through doDestruct, which decides whether it does.
  void destruct(uchar withFields) override;
  // Closing an object runs its destruction step and lets it outlive its
  // class; the value that owns it deletes it.
  void forceclose(uchar destruct) override;
  // An object may always close.
  bool canclose(uchar ask, appinst* task, uchar force) override;
  // What an object answers besides every instance's attributes: 921
  // whether it runs on a copy of its class of its own, 1013 its class's
  // editor data, 1132 a reference to it once a reference was ever made.
  bool attrib(tqitemref* item, short attnum, short op, short sub, valpasstype& block, fldval& result) override;

  // The stored form: the record of the instance's stored row; a
  // self-contained object's own level carries its class record. The
  // level-by-level forms of every instance stay reachable beside these.
  using superinst::getdisklen;
  using superinst::todisk;
  int32_t getdisklen();
  void todisk(uchar* bytes);
  // The same record made once, into form (empty for none). Writers of an
  // object's bytes use this: asking the length and then the bytes builds
  // the row twice, and an object held in an instance variable of another
  // is built within its holder's row, so the two calls at every level of a
  // nesting multiplied the work by two per level.
  void todisk(handle& form);

  // The value passed to the construct method when construction is asked
  // for without parameters (a copy, owned by the instance); the first
  // value given stays.
  void setconstructparm(fldval& value);
  fldval* getconstructparm() const { return mConstructParm; }

  // An object held in a variable of a task, an instance or a method (ref
  // names the variable) takes the task of the instance that holds it.
  void setobjecttask(fldfnxn& ref);
  // Tells the object the variable or list cell that holds it (ref, and
  // the item that names it, freed here with adopt): the first call only,
  // which gives it the holder's task (setobjecttask). The object keeps its
  // own item (see library/objectinst.cpp).
  void setfnxn(fldfnxn& ref, tqitemref* item, uchar adopt);
  bool bound() const { return mBound != 0; }
  // The open window of the window instance whose variable holds the
  // object (the first holder named by setfnxn); null otherwise.
  appinst* getCwind() override;

  // True when the pointer names an open library.
  static bool isvalid(tqappfile* lib);
  using appinst::isvalid;

  // State of the instance.
  bool constructed() const { return mConstructed != 0; }
  void setconstructed(uchar on) { mConstructed = on; }
  bool referenced() const { return mReferenced != 0; }
  void setreferenced(uchar on) { mReferenced = on; }
  bool selfcontained() const { return mSelfContained != 0; }
  // An object read from a stored form that carried its class record runs on
  // the temporary class made from that record: it is self-contained, so
  // that its own stored form and its copies carry the record again. It
  // takes over the load the class was made with.
  void runonstoredclass();
  bool poolmember() const { return mPoolMember != 0; }
  bool assigned() const { return mAssigned != 0; }
  // The marks a session pool keeps on its members: a member, and lent out.
  void setpoolmember(uchar on) { mPoolMember = on; }
  void setassigned(uchar on) { mAssigned = on; }
  void setbound(uchar on) { mBound = on; }
  objectref* firstref() const { return mFirstRef; }
  void setfirstref(objectref* ref) { mFirstRef = ref; }

  // --- SQL session and statement objects (library/objectsql.cpp) ---
  // Whether the object is a session object of a database access module
  // (the plug-in host's objects answer; an object whose class has a
  // component object as its superclass answers for that object).
  virtual bool isSQLsession() { return mExtSuper != nullptr && mExtSuper->isSQLsession(); }
  // The component object an object class's superclass names in the
  // separator form, made with the instance and owned by it (null when the
  // class has none); and, for such a component object, the instance that
  // holds it.
  objectinst* extsuper() const { return mExtSuper; }
  objectinst* extholder() const { return mExtHolder; }
  // How many instances use the binding to the object's component object:
  // the object and every live copy of it (the copies of a session object
  // share its binding), so 1 when none shares it. Objects bound to no
  // component answer 1.
  virtual int32_t extUseCount() const;
  // False when the instance holds a binding that copies still share: its
  // deletion then waits, and deleteOrReuse runs again for it once the last
  // copy lets go. Objects of a component library answer for themselves.
  virtual bool candelete();
  // Applies a component object's instance information (a list of one line,
  // a column for each property, named as it) to its properties; nothing for
  // objects of no component.
  virtual void setInstanceInfo(fldval& value);
  // Sends the object's component a message of its own (wparam as the
  // message says, the object as its key) with the location loc; the
  // component's answer, 0 for objects of no component.
  virtual intptr_t componentmessage(uint32_t message, void* wparam, const locptype& loc);
  // The calls no level of the object's classes takes go to its component
  // superclass.
  using appinst::customattrib;
  bool customattrib(tqitemref* item, short field, fldval* name, short attnum, short op, short sub,
                    valpasstype& block, fldval& result) override;
  // Calls the object's method or reads its property name with count
  // values, as a method running at loc would: true when the object has
  // one. A value the method changes (a fetch's list) is written back into
  // the value given.
  bool callnamed(const char* name, fldval** params, short count, const locptype& loc, fldval& result);
  // The same for the method or property name, or (name null) the property
  // of number attnum.
  bool callattrib(fldval* name, short attnum, fldval** params, short count, const locptype& loc, fldval& result);
  // A method of the object by name, for a component calling back with its
  // call information: mode 1 runs it at once, others leave it to run when
  // the stack next executes (the plug-in host's gObjInstdoMethod). 0 when
  // done, 1 otherwise.
  int16_t doMethod(strxxx* name, EXTCompInfo* info, uint8_t mode);
  // Calls operation code (kDoSql...) of the object with up to four values
  // (a missing one before a given one passes as missing): true when some
  // level of the object handled it, with its answer in result. The second
  // form answers the result as a number, 0 when nothing handled it.
  bool doSQL(const locptype& loc, short code, fldval* p1, fldval* p2, fldval* p3, fldval* p4, fldval& result);
  int32_t doSQL(const locptype& loc, short code, fldval* p1, fldval* p2, fldval* p3, fldval* p4);
  // A new statement object of a session object, named by the program's
  // statement counter, as an object value owning it (empty when the
  // session makes none).
  bool newStatement(const locptype& loc, fldval& statement);
  // The next statement name: oStatement_1 first, counted over all sessions.
  static std::string nextStatementName();

 protected:
  uchar mConstructed = 0;
  uchar mBound = 0;
  uchar mSelfContained = 0;
  uchar mAssigned = 0;
  uchar mReferenced = 0;
  uchar mDestructDone = 0;
  uchar mPoolMember = 0;
  fldval* mConstructParm = nullptr;
  objectref* mFirstRef = nullptr;

 private:
  // The row of the stored form, written by the instance's own kind.
  crbtype* storedrow();
  void bindextsuper(objectinst* from);
  objectinst* mExtSuper = nullptr;
  objectinst* mExtHolder = nullptr;
  appinst* mHolder = nullptr;  // the instance whose variable holds the object
  int32_t mHolderIdent = 0;
  // A self-contained object runs on a temporary copy of its class and holds
  // one load of it, which it gives back once (when it loses its class or
  // goes). The copy goes with the last load.
  void runonown(const fmtref& source, const fmtref& copy, uchar keepvalues);
  void releaseown();
  bool switchclass(tqitemref* item, valpasstype& block);
  // The class whose objects in construction this one counts with.
  fmtref countedclass() const;
  fmtref mOwnClass;
  fmtref mCopiedFrom;  // the class the copy was made from
};
