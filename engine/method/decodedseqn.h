#pragma once
// The decoded lines of a method kept with it for runs that did not ask for
// the fast form: every call of a method read each line's operands from its
// stored bytes again and evaluated its calculations uncompiled. Kept apart from
// the fast forms' index, so that keeping a method's lines decoded never
// turns its runs into fast-form runs.
//
// A method's entry is dropped whenever its fast form would be released (the
// method or its class is stored, renumbered, dropped, or its library
// closed), and replaced when a run reads other bytes for the method; runs
// that hold the old lines keep them until they end.

#include <atomic>
#include <cstdint>
#include <memory>

#include "core/iface/classref.h"
#include "engine/method/sqctype.h"

class rdeftype;
class seqnrec;
class tqFastseqn;
class tqappfile;
class tqcSeqn;
class tqcSstack;

// A count raised at every change of a class's methods or their local
// definitions, and whenever a class is made, replaced or leaves the store or
// kept lines are dropped: kept lines found to be the class's bytes stay so
// while it holds. Never 0. Read in line: every call asks it more than once.
// Raised only by methodschanged; atomic, so any thread may raise or read it.
extern std::atomic<uint64_t> gMethodChanges;
inline uint64_t methodchanges() { return gMethodChanges.load(std::memory_order_acquire); }
void methodschanged();

// The decoded form of lines a run of a method has just read (never null):
// the kept one when it holds the same bytes, else one decoded from them now
// and kept in its place. Only touched by the stack that holds the execution
// turn (see threadCritical).
std::shared_ptr<tqFastseqn> decodedlines(const classref& cls, short owner, short method, const seqnrec& lines);
// The decoded form kept for a method, whatever bytes it holds; null when
// none is kept.
std::shared_ptr<tqFastseqn> kepteddecoded(const classref& cls, short owner, short method);
// The kept form when it was found to hold the bytes the class holds for the
// method with nothing changed since (see methodchanges), with the local
// definitions the class held with them then; null otherwise.
std::shared_ptr<tqFastseqn> currentdecoded(const classref& cls, short owner, short method,
                                           std::shared_ptr<const rdeftype>& locals);
// Records that the kept form holds the class's bytes for the method and
// locals its definitions, as found with the count at changes (read before
// the class was asked).
void markcurrent(const classref& cls, short owner, short method, uint64_t changes,
                 std::shared_ptr<const rdeftype> locals);
// Drops the entries of a method, of a class, of a library, or all of them.
void dropdecoded(const classref& cls, short owner, short method);
void dropdecoded(const classref& cls);
void dropdecoded(const tqappfile* app);
void dropdecoded();

// While a decoded line runs, the location its main parameter is compiled
// for (fastcalclocp), restored however the line ends.
struct calclocscope {
  explicit calclocscope(const locptype* loc) : saved(fastcalclocp) { fastcalclocp = loc; }
  ~calclocscope() { fastcalclocp = saved; }
  calclocscope(const calclocscope&) = delete;
  calclocscope& operator=(const calclocscope&) = delete;
  const locptype* saved;
};

// The first line of a run that the run loop has just begun with the
// emptying of its return waiting (retpending: the first decoded line is a
// return that sqcQuit runs, with no place for the result and no return by
// reference), when the line returns two of the run's own numbers with an
// operator into a number variable: the value is worked out and stored as
// sqcQuit stores it, nothing runs, and the run stands past the line as the
// loop would leave it (the method has ended; the loop's checks after the
// line remain the caller's). False, with nothing evaluated or stored, for
// anything else: the loop runs the line.
bool runfirstreturn(tqcSeqn& run, tqcSstack* stack);

// A return into a run's result holder (a message's answer) worked wholly
// from the run's own numbers is worked out without the evaluation machine,
// as runfirstreturn and a first line's return work one into a variable.
struct runreturns {
  // While false every such return goes through the machine: the path the
  // worked-out values are compared with. Only tests change it, between
  // runs; the stack that holds the execution turn reads it.
  static inline bool ownpairs = true;
};
