#pragma once
// The notation chain an evaluation slot last read from a calculation's
// token, kept so that the next reading of the same token (the next turn of
// a loop, the next call of a method) takes the chain it built then instead
// of building it again. A chain is kept only when nothing in it depends on
// the state of the run: unresolved names, ident numbers, texts and
// parameter lists, plain attribute items and the root, each of which
// resolution looks up afresh every time. Whether the chain stands for a
// simple reference was decided at the location and with the methods and
// definitions as they were then, so those are part of the key.
//
// A chain that sends a message to the methods of the current object
// instance ($cinst.$name(...)) also keeps the message item resolution made
// for it, so that the next reading sends the list straight to it: it stands
// while the instance level that took the message lives and the counts are
// those of the chain.

#include <cstdint>
#include <memory>
#include <string>

#include "core/iface/locptype.h"
#include "engine/calc/walkmark.h"

class fldfnxn;
class fldval;
class superinst;
class tqitemref;
class messageitem;
class tqiUnresPlist;

struct keptchain {
  std::string token;           // the token's bytes
  locptype loc;                // where it was read
  const void* item = nullptr;  // the chain's leaf, owned by the slot's reference
  int32_t ident = 0;           // the leaf's identity when it was made
  uint64_t methods = 0;        // the method change count then
  uint64_t names = 0;          // the count of changes of definitions found by name then

  keptchain();
  ~keptchain();
  keptchain(keptchain&&) noexcept;
  keptchain& operator=(keptchain&&) noexcept;

  // Takes the chain ref holds when it was made from the token at text[pos]
  // (reading at most up to end) at loc with the counts as they are now: ref
  // is moved to loc and end set after the token. False, ref untouched,
  // when ref holds anything else.
  bool reuse(fldfnxn& ref, const locptype& at, const uchar* text, int32_t pos, int32_t& end) const;
  // Keeps ref's chain, just read from text[pos] to end, when it qualifies;
  // otherwise forgets any chain kept before.
  void keep(const fldfnxn& ref, const locptype& at, const uchar* text, int32_t pos, int32_t end);
  // Reads the value of the chain ref holds, just taken or kept at at, when
  // it is a message to the current instance's methods, by sending it to
  // the message item kept for it (made now when there is none); the answer
  // in out. False, nothing run, for any other chain.
  bool send(const fldfnxn& ref, const locptype& at, fldval& out);

 private:
  struct message {
    std::unique_ptr<tqitemref> item;  // the message item, owning its parents
    superinst* level = nullptr;       // the instance level that takes it
    int32_t ident = 0;                // the level's identity then
    // The count of level changes (superinst::chainchanges) read before the
    // level was last found live: while it stands no level has gone since,
    // so the level is still the one found.
    uint64_t chain = 0;
    tqiUnresPlist* list = nullptr;    // the chain's leaf, the list sent
    // The item as a custom attribute item that reading its value would
    // offer straight to level (resolved, not for built-in attributes only:
    // neither changes while the item is kept); null when it is read.
    messageitem* direct = nullptr;
    walkmark walk;                    // the walk that took it last
  };
  message mMessage;
  bool mNoMessage = false;  // the chain was found to send no message
};
