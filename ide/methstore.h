#pragma once
// What the method editor does with method lines apart from its window:
// rendering a method's lines as the command list shows them (in a run of
// the method, so its local variables have their names), building one line
// from command text against the class and the method being edited (a line
// that does not build is refused with 25208, its reason, the token at
// fault and its position), and putting a method into its class and the
// class into its library file (one transaction of the data file engine,
// so a program killed at any moment leaves the library readable with the
// method either as it was or as stored).

#include <cstdint>
#include <string>

#include "core/iface/locptype.h"
#include "engine/method/seqnrec.h"
#include "engine/method/sqctype.h"
#include "engine/tqcseqn.h"
#include "library/fmtref.h"

namespace methstore {

// The error of command text that does not build into a line.
inline constexpr int16_t kErrLineText = 25208;

// A run of the method over its record: the local variables of the record
// are the run's while it lasts.
class linecontext {
 public:
  linecontext(const fmtref& cls, const seqnrec1& rec);
  ~linecontext();
  linecontext(const linecontext&) = delete;
  linecontext& operator=(const linecontext&) = delete;
  const locptype& loc() const { return mLoc; }
  // Line n as text, its colour runs (when asked) and command number.
  std::string text(seqnrec1& rec, short n, std::string* runs, uint16_t* command);

 private:
  tqcSeqn mRun;
  locptype mLoc;
  fmtref mRef;
};

// Builds text (one line) against cls and rec: 0 with line set and rec's
// local variables those of the built line (a superset of its own);
// kErrLineText with message the refusal's text (the reason, the token at
// fault and its 1-based position when known); another error of the
// builder with its message.
int16_t buildline(const fmtref& cls, seqnrec1& rec, const std::string& text, sqctype1& line, std::string& message);

// Puts rec into cls as method m of group g (in memory); 0 or an error.
int16_t putmethod(const fmtref& cls, short g, short m, seqnrec1& rec);
// Writes cls into its library's file, in one transaction; 0, or the
// store's error (1 for a library kept in memory only).
int16_t writeclass(const fmtref& cls);

}  // namespace methstore
