#pragma once
// What object instances ask of the session pools of the SQL layer: taking
// back a session that its borrower lets go of. The SQL layer installs the
// service; until then no instance is a lent-out pool member.

class objectinst;

class sessionpoolservice {
 public:
  virtual ~sessionpoolservice() = default;
  // True when a pool took the lent-out instance back.
  virtual bool returnToPool(objectinst* inst);
};

// Installs the service (null: the built-in one); answers the one before.
sessionpoolservice* setsessionpoolservice(sessionpoolservice* service);
sessionpoolservice& sessionpools();
