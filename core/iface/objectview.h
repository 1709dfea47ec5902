#pragma once
// What values and rows ask of the object instances and object references
// they hold (library/objectinst.h, library/objectref.h): making, copying, storing
// and releasing instances, constructing them, and references' instances and
// stored form. Values hold both by pointer only; the library layer, which
// defines them, installs the service when the program is loaded
// (library/objectviewsvc.cpp). The built-in one knows no live instance and
// makes none.

#include <cstdint>

#include "platform/types.h"

class fldfnxn;
class fldval;
class handle;
class lsttype;
class objectinst;
class objectref;
class strxxx;
class superinst;
class tqappfile;
class tqitemref;
struct locptype;

class objectservice {
 public:
  virtual ~objectservice() = default;
  // --- instances ---
  // Whether the pointer names a live instance.
  virtual bool islive(const objectinst* inst);
  // The instance as the instance level it is (null for null).
  virtual superinst* level(objectinst* inst);
  // A new instance of the object class a name gives (in lib, or a full
  // name), from the stored form of one, or a copy of one; null with err set
  // (above 99: an error to report) when none is made.
  virtual objectinst* make(const strxxx& cls, tqappfile* lib, short& err);
  virtual objectinst* fromdisk(const locptype& loc, const uchar* bytes, int32_t length, short& err);
  virtual objectinst* duplicate(objectinst* inst, short& err);
  // The length of an instance's stored form, and the form.
  virtual int32_t disklen(objectinst* inst);
  virtual void todisk(objectinst* inst, handle& form);
  // The owner of a value lets go of the instance: deleted, or given back
  // to its pool.
  virtual void release(objectinst* inst);
  // The instance's name for texts.
  virtual void name(objectinst* inst, strxxx& name);
  // Whether the instance was constructed; constructing it with a parameter
  // (null: none); keeping the parameter for a construction to come; the
  // variable whose task the instance works for.
  virtual bool constructed(objectinst* inst);
  virtual void construct(objectinst* inst, const locptype& loc, fldval* parm);
  virtual void setconstructparm(objectinst* inst, fldval& parm);
  virtual void setobjecttask(objectinst* inst, fldfnxn& holder);
  // Tells an instance the variable or list cell that holds it (the first
  // time only), with the item that names it (owned by the instance from
  // then on with adopt).
  virtual void setholder(objectinst* inst, fldfnxn& ref, tqitemref* item, uchar adopt);
  // Whether the instance has been told what holds it.
  virtual bool bound(const objectinst* inst);
  // A list or row variable whose definition names a schema, query or table
  // class cls (seen from lib) is defined from it (a table instance made for
  // the variable; with construct it is constructed with parm, null for
  // none, else parm is kept for its construction to come): false when cls
  // names no such class.
  virtual bool initlist(lsttype* list, const strxxx& cls, tqappfile* lib, fldval* parm, uchar construct);
  // The same for a variable that holds its list already: its table
  // instance, if any, is constructed (once) or keeps parm.
  virtual void initheldlist(lsttype* list, fldval* parm, uchar construct);
  // --- references ---
  // A new reference to an instance (with check, only to a live one); the
  // instance a reference names while it lives, else null; deleting one.
  virtual objectref* makeref(objectinst* inst, uchar check);
  virtual objectinst* refinst(const objectref* ref);
  virtual void freeref(objectref* ref);
  // The eight bytes a reference is stored as, and a new reference from
  // them (null when they name no instance of this run).
  virtual void flatten(const objectref* ref, uchar* bytes);
  virtual objectref* unflatten(const uchar* bytes);
};

// The installed service (the built-in one until the library layer installs
// its own); installing null restores the built-in one, and answers the previous.
objectservice& objects();
objectservice* setobjectservice(objectservice* service);
