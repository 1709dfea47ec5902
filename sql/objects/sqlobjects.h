#pragma once
// What SQL session objects do with the SQL classes: a schema class filled
// from the columns of a server table, and the attribute of a session
// object (or of its session item) that asks for it.

#include <string>

struct fmtref;
class fldval;
class objectinst;
class tqitemref;
class valpasstype;
struct locptype;

namespace sqlobjects {

// Fills the schema class with the columns of the server table as the
// session object session reads them; true on success. The class changes
// only once the column list has been fetched.
bool makeSchema(objectinst* session, const locptype& loc, const fmtref& schema, const std::string& table);

// The make-schema attribute of a session object: parameter 1 an item of a
// schema class, parameter 2 the server table name; result 1 when made,
// else 0. False when session is no session object.
bool makeschemaattrib(objectinst* session, tqitemref* item, valpasstype& vp, fldval& result);

}  // namespace sqlobjects
