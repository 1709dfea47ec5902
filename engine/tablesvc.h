#pragma once
// What the runtime asks of the table instances of the SQL layer: the table
// instance a list gets when it is defined from a schema, query or table
// class, and the copy a list's copy takes. The SQL layer installs the
// service; until then no list gets a table instance.

#include <cstdint>
#include <vector>

#include "platform/types.h"

class appinst;
class crbtype;
class fldfnxn;
class fldval;
class lsttype;
class tqitemref;
class valpasstype;
struct classref;

class tableservice {
 public:
  virtual ~tableservice() = default;
  // Defines list from a schema, query or table class and gives it a table
  // instance; item and parameters are the define call's (parameters 2 on
  // name the columns of a schema class to take). 0, or the error code.
  virtual int16_t definefromclass(lsttype* list, const classref& cls, tqitemref* item, valpasstype* vp,
                                  uchar forVariable);
  // Defines the list of a list or row variable whose definition names the
  // schema, query or table class cls: a table instance made for the
  // variable (see initheld for construct and parm), or for a schema class
  // that makes no instance for a subtype, only its columns. 0, or the
  // error code.
  virtual int16_t initforvariable(lsttype* list, const classref& cls, fldval* parm, uchar construct);
  // A variable's list: with construct its table instance, if it has one
  // not constructed yet, is constructed with parm (null: none); without, a
  // given parm is kept for the instance's construction to come.
  virtual void initheld(lsttype* list, fldval* parm, uchar construct);
  // The list commands' forms: list (cleared to a plain list) becomes a
  // new table instance of class cls, known by the list reference ref and
  // constructed with params (a parameter list's bytes; empty: none). 0, or
  // the error code.
  virtual int16_t definefromcommand(lsttype* list, const classref& cls, fldfnxn& ref,
                                    const std::vector<uchar>& params);
  // list (cleared to a plain list) becomes a new table instance of the
  // class of the table instance from, over the same SQL class, known by
  // ref and constructed with no parameters. 0, or the error code.
  virtual int16_t newlike(lsttype* list, appinst* from, fldfnxn& ref);
  // The table instance of class cls read back for list from its stored
  // row (the list has its stored columns); null when none is made.
  virtual appinst* fromdisk(lsttype* list, const classref& cls, crbtype* row);
  // A table instance for list copied from another one; null when from is
  // none.
  virtual appinst* copyfor(lsttype* list, appinst* from);
  // The flags of a table instance's list column that leave it out of
  // INSERT, UPDATE or WHERE (attributes 911, 912, 949): true when answered.
  virtual bool columnattrib(appinst* inst, short column, short attnum, short op, short sub, fldval& param,
                            fldval& result);
};

// Installs the service (null: the built-in one); answers the one before.
tableservice* settableservice(tableservice* service);
tableservice& tables();
