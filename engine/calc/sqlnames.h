#pragma once
// The SQL name lists of functions 87 to 91 and 100: a field list of file
// class fields and variables as SQL text for a select list, an insert,
// update or create statement, or a where clause.

#include <cstdint>
#include <string>

#include "platform/types.h"

class DAMscriptBase;
class fldfnxn;
class fldval;
class tqtrans;
struct finfotype;
struct locptype;

enum class sqlnames : uint8_t { select, insert, update, create, where };

// The SQL names of the stored field list bytes[0, length) at loc, into
// result (a character value); 0, or the error of a square-bracket
// calculation in a field's name.
//
// In value mode the text is the value: fields are named by their plain
// names (qualified with the file class name for "/Q"), a bind variable is
// written "@[" name "]". While an SQL statement is being built (channel
// mode, the service below gives its target), every piece goes straight
// into that statement, each bind variable is registered with it and
// written as its marker, and the value is empty.
int16_t evalsqlnames(sqlnames form, tqtrans* trans, const locptype& loc, const uchar* bytes, int32_t length,
                  fldval& result);

// What calculations ask of the SQL channels (installed by the SQL layer):
// the statement the name lists build, the SQL names and type texts of
// fields, the SQL system values and the server values.
class sqlnameservice {
 public:
  virtual ~sqlnameservice() = default;
  // The statement the lists write into; null for value mode.
  virtual DAMscriptBase* target() = 0;
  // The SQL name of a field (forbind: as a bind variable names it) when
  // the SQL layer decides it: handled set, and false when the field has
  // none (it is left out).
  virtual bool sqlname(const locptype& loc, fldfnxn& ref, int32_t qualifier, bool forbind, std::string& out,
                       bool& handled) = 0;
  // The SQL type text of a field for create names (empty without an SQL
  // external); the text of "/N" (1) or "/NN" (2).
  virtual std::string typetext(const finfotype& info) = 0;
  virtual std::string nulltext(int32_t qualifier) = 0;
  // System value n (130 to 139) into out; 0, or 1 for a number outside them.
  virtual int16_t sysvalue(int32_t n, const locptype& loc, fldval& out) = 0;
  // The server value the current SQL group's external gives for the
  // value's text, into the value.
  virtual void servervalue(const locptype& loc, fldval& value) = 0;
};
// The service installed (null when none).
sqlnameservice* sqlnames_service();
// Installs the service; null: value mode, plain names, no type texts.
sqlnameservice* setsqlnameservice(sqlnameservice* service);
