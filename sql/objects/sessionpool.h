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

// The pool attributes its counts answer.
inline constexpr short kAttPoolSize = 988;
inline constexpr short kAttInUse = 989;

class tqSessionpool {
 public:
  // A pool of count members made of the object class (or external session
  // object) named cls, as seen from lib; members are logged on with host,
  // user and password when host or user is given; each new member is first
  // passed (as a reference) to the method the text init names, when it
  // names one. error: 0, or the code that stopped the making of members
  // (the pool keeps those made).
  tqSessionpool(const locptype& loc, const std::string& name, int32_t count, const std::string& cls, tqappfile* lib,
                const std::string& host, const std::string& user, const std::string& password,
                const std::string& init, short& error);
  ~tqSessionpool();
  tqSessionpool(const tqSessionpool&) = delete;
  tqSessionpool& operator=(const tqSessionpool&) = delete;

  // Makes a pool: null when the count is negative, the name empty or used
  // by another pool (whatever its case), or its members could not be made.
  static tqSessionpool* makepool(const locptype& loc, const std::string& name, int32_t count, const std::string& cls,
                                 tqappfile* lib, const std::string& host, const std::string& user,
                                 const std::string& password, const std::string& init = {});
  static tqSessionpool* find(const std::string& name);
  // From null the first pool, else the one after pool; false at the end.
  static bool next(tqSessionpool*& pool);
  static void deletepools();

  const std::string& name() const { return mName; }
  short addMembers(const locptype& loc, int32_t n);
  short removeMembers(int32_t target);
  short setCount(const locptype& loc, int32_t size);
  // The members, and those not free: lent out, or shared by a copy of
  // their session object.
  int32_t membercount();
  int32_t busycount();
  // Attribute 988 the member count, 989 the members not free; 0 otherwise.
  int32_t getCount(short attnum);
  // A free member's instance, now lent out; null when none is free.
  objectinst* assignFromPool();
  // True when a pool took the lent-out instance back.
  static bool returnToPool(objectinst* inst);
  bool returnToPool1(objectinst* inst);

 private:
  struct tqSPmember {
    objectinst* inst = nullptr;
    bool lent = false;
    // The member sits free in the pool: not lent out, and no copy of its
    // session object shares its session.
    bool canAssign() const;
  };
  void destroy(tqSPmember& m);
  // Runs the initialisation method for a new member: 0, the method
  // reference's own error, or 1 when the method failed.
  short initialise(const locptype& loc, objectinst* inst);

  std::string mName;
  std::string mClass;
  tqappfile* mLib = nullptr;
  std::string mHost, mUser, mPassword;  // the password is never shown, only passed to the logon
  std::string mInit;                    // the initialisation method's reference, or empty
  std::vector<tqSPmember> mMembers;
  int32_t mTarget = 0;
};
