#pragma once
// What object instances ask of the session pools of the SQL layer: taking
// back a session that its borrower lets go of. The SQL layer installs the
// service; until then no instance is a lent-out pool member.

class fldval;
class objectinst;
class tqitemref;
class valpasstype;
struct fmtref;

class sessionpoolservice {
 public:
  virtual ~sessionpoolservice() = default;
  // True when a pool took the lent-out instance back.
  virtual bool returnToPool(objectinst* inst);
};

// Installs the service (null: the built-in one); answers the one before.
sessionpoolservice* setsessionpoolservice(sessionpoolservice* service);
sessionpoolservice& sessionpools();

// What the class item of an object class asks for its attribute 982: a new
// pool of sessions of the class, answered as its notation item (parameters
// name, count, host, user, password). Callers of the class item's methods
// are not the instances' callers, so this is a service of its own.
class poolmakerservice {
 public:
  virtual ~poolmakerservice() = default;
  // True when answered (an empty item when no pool was made).
  virtual bool makepool(const fmtref& cls, tqitemref* item, valpasstype& vp, fldval& result);
};
poolmakerservice* setpoolmakerservice(poolmakerservice* maker);
poolmakerservice& poolmakers();

// What a session object asks for its make-schema attribute (996): a schema
// class filled from a server table's columns. Built in nothing is made.
class sqlschemaservice {
 public:
  virtual ~sqlschemaservice() = default;
  // True when answered (the result 1 when the schema was made).
  virtual bool makeschema(objectinst* session, tqitemref* item, valpasstype& vp, fldval& result);
};
sqlschemaservice* setsqlschemaservice(sqlschemaservice* service);
sqlschemaservice& sqlschemas();
