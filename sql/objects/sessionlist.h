#pragma once
// The registered SQL sessions: a database access module's session object
// that logs on with a session name registers it here, and methods reach it
// as a member of the root's sessions group by that name or its ident. The
// notation items of a registered session (which forwards the session
// object's properties and methods) and of a statement object.
//
// The list holds each session's object only by pointer, with the object's
// unique number: an item tests it before every use, so a session object
// that went without unregistering answers as an invalid session.

#include <cstdint>
#include <string>

#include "engine/notation/tqitemref.h"

class objectinst;
class strxxx;
class superinst;

class tqSessionList {
 public:
  // Registers the session object inst under name: the new ident (1 for the
  // first of a run), or 0 when refused (no instance, not a session object,
  // a session of that name whatever its case, or an open SQL channel of
  // exactly that name).
  static int32_t addSession(objectinst* inst, const strxxx& name);
  // Removes the first line of exactly that name.
  static void removeSession(const strxxx& name);
  // The ident of a line (0 when none): by name whatever its case, the
  // first, the one after the line of ident (0 after the last line and for
  // an ident that is not registered), and the one holding inst.
  static int32_t findSessionByName(const strxxx& name);
  static int32_t firstSession();
  static int32_t nextSession(int32_t ident);
  static int32_t findSessionByObject(const objectinst* inst);
  // The registered name of ident; false when it is not registered.
  static bool findSessionByIdent(int32_t ident, std::string* name = nullptr);
  // The session object of ident while it is registered and alive (null
  // once it is gone).
  static objectinst* liveSession(int32_t ident);
  static void freeList();
};

// The item of a registered session (kind 94): the session object's
// properties and methods, its name and ident, a copy of the object (983)
// and a schema class made from a server table (996).
class tqiSession : public tqitemref {
 public:
  // Seen by every thread: counted and sorted once, under ensureCounted's
  // lock, as the first such item is made; then only read.
  static short attnum0[];
  tqiSession(int32_t ident, tqitemref* parent, short anum, int32_t* check);
  // Under parent, or without one under the root's sessions group.
  static tqiSession* make(int32_t ident, tqitemref* parent, short anum);
  static tqitemref* makegroup();

  tqitemref* dup1(int32_t* check) const override;
  bool isequal(const locptype& loc, tqitemref* other) override;
  bool hascustomatt(superinst** inst, seqpt* where, uchar flag) override;
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;

  int32_t sessionident() const { return mIdent; }
  // The session object while it is alive and registered; else null.
  objectinst* getSessionObj() const;

 private:
  int32_t mIdent;
};

// The item of a statement object (kind 95), for displays of its
// properties: its name is its session's followed by the statement text.
class tqiStatement : public tqitemref {
 public:
  // Seen by every thread: counted and sorted once, under ensureCounted's
  // lock, as the first such item is made; then only read.
  static short attnum0[];
  // The statement object stmt of the session ident (0: none).
  tqiStatement(objectinst* stmt, int32_t ident, tqitemref* parent, short anum, int32_t* check);
  static tqiStatement* make(objectinst* stmt, int32_t ident, tqitemref* parent, short anum);

  tqitemref* dup1(int32_t* check) const override;
  bool isequal(const locptype& loc, tqitemref* other) override;
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;

  // The statement object while it is alive; else null.
  objectinst* getStatementObj() const;

 private:
  objectinst* mStatement;
  int32_t mStatementIdent;
  int32_t mIdent;
};

// The session or statement object behind an item (a session, statement or
// instance item of a session object); null for any other item.
objectinst* gGetSqlObject(tqitemref* item);
