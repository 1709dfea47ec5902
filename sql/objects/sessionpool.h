#pragma once
// Session pools: a named set of SQL session objects logged on in advance,
// which methods on any thread borrow and give back. A borrowed session is
// an ordinary object instance marked lent out; when its borrower lets go of
// it, it comes back to its pool instead of being deleted. Every change to a
// pool's members happens under the pools' lock, so no session is lent to
// two borrowers at once and none is lost.

#include <cstdint>
#include <string>
#include <vector>

#include "core/iface/locptype.h"

class objectinst;
class tqappfile;

class tqSessionpool {
 public:
  // A pool of count members made of the object class (or external session
  // object) named cls, as seen from lib; members are logged on with host,
  // user and password when host or user is given. error: 0, or the code
  // that stopped the making of members (the pool keeps those made).
  tqSessionpool(const locptype& loc, const std::string& name, int32_t count, const std::string& cls, tqappfile* lib,
                const std::string& host, const std::string& user, const std::string& password, short& error);
  ~tqSessionpool();
  tqSessionpool(const tqSessionpool&) = delete;
  tqSessionpool& operator=(const tqSessionpool&) = delete;

  // Makes a pool: null when the count is negative, the name empty or used
  // by another pool (whatever its case), or its members could not be made.
  static tqSessionpool* makepool(const locptype& loc, const std::string& name, int32_t count, const std::string& cls,
                                 tqappfile* lib, const std::string& host, const std::string& user,
                                 const std::string& password);
  static tqSessionpool* find(const std::string& name);
  // From null the first pool, else the one after pool; false at the end.
  static bool next(tqSessionpool*& pool);
  static void deletepools();

  const std::string& name() const { return mName; }
  short addMembers(const locptype& loc, int32_t n);
  short removeMembers(int32_t target);
  short setCount(const locptype& loc, int32_t size);
  // The members, and those lent out.
  int32_t membercount();
  int32_t busycount();
  // A free member's instance, now lent out; null when none is free.
  objectinst* assignFromPool();
  // True when a pool took the lent-out instance back.
  static bool returnToPool(objectinst* inst);
  bool returnToPool1(objectinst* inst);

 private:
  struct member {
    objectinst* inst = nullptr;
    bool lent = false;
  };
  void destroy(member& m);

  std::string mName;
  std::string mClass;
  tqappfile* mLib = nullptr;
  std::string mHost, mUser, mPassword;  // the password is never shown, only passed to the logon
  std::vector<member> mMembers;
  int32_t mTarget = 0;
};
