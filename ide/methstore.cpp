// Rendering, building and storing method lines for the method editor.

#include "ide/methstore.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "core/data/rdeftype.h"
#include "core/text/machine.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "data/vartables.h"
#include "engine/method/instfmt.h"
#include "library/appfile.h"

namespace methstore {

// Copies rec's local variables into the run's own definition, so lines can be rendered with names
// while mRun lasts. The record's definition is only read here. A record without locals leaves the
// run without any.
linecontext::linecontext(const fmtref& cls, const seqnrec1& rec) : mRef(cls) {
  mLoc.app = cls.app;
  mLoc.seqn = &mRun;
  mLoc.cls = cls.cls + locptype::kClassBase;
  if (rec.locvars != nullptr) {
    if (rdeftype* locals = vtGetffmt(mLoc, 127, 1)) locals->dup(rec.locvars);
  }
}

// Ends the run that the constructor's variable lookup was made under, which pairs each linecontext
// with one vtEndmethod.
linecontext::~linecontext() { vtEndmethod(&mRun); }

std::string linecontext::text(seqnrec1& rec, short n, std::string* runs, uint16_t* command) {
  sqctype line;
  rec.getsqc(n, line);
  // The command number and the cleared runs are handed back before the empty-line return, so a
  // caller that reuses its variables sees 0 and no runs for an empty line, not the previous line's
  // values.
  if (command != nullptr) *command = line.getsqc();
  if (runs != nullptr) runs->clear();
  if (line.getsqc() == 0) return std::string();
  fldval shown, colours;
  line.getsqstr(mRef, mLoc, shown, runs != nullptr ? &colours : nullptr, 0);
  uchar* p = nullptr;
  int32_t len = 0;
  hptrlock lock;
  // p points into shown's data and is held by lock, so the bytes are copied into out while both
  // are still in scope.
  shown.getchar(kCsetNative, p, len, lock, 0);
  std::string out = len > 0 ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(len)) : std::string();
  if (runs != nullptr && colours.gettype() == kBinary) {
    uchar* c = nullptr;
    int32_t clen = 0;
    hptrlock clock;
    colours.getbinary(c, clen, clock);
    if (c != nullptr && clen > 0) runs->assign(reinterpret_cast<const char*>(c), static_cast<size_t>(clen));
  }
  return out;
}

namespace {

// The 1-based place of token in text (letter case ignored), 0 when absent.
size_t placeof(const std::string& text, const std::string& token) {
  // Searching for an empty string succeeds at offset 0, which would be reported as position 1;
  // absent has to be 0.
  if (token.empty()) return 0;
  auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  // With text "Calculate x as y" and token "X", the lowered search finds offset 10 and the result
  // is 11.
  const size_t at = lower(text).find(lower(token));
  return at == std::string::npos ? 0 : at + 1;
}

// The refusal's text: the reason, then the token at fault and its place.
std::string refusal(const std::string& text, const str255& reason, const instfmt::buildfault& fault) {
  // Reason R with token foo in the text "Do foo" gives R (at "foo", position 4). The position is
  // left out when the token isn't found in the text, and the whole bracket when there is no token.
  std::string why(reason.view());
  if (!fault.token.empty()) {
    const std::string token(fault.token.view());
    why += " (at \"" + token + "\"";
    if (const size_t place = placeof(text, token)) why += ", position " + std::to_string(place);
    why += ")";
  }
  str255 message;
  rstr(kErrLineText, message);
  message.insertstr(str255(why.c_str(), kCsetNative));
  return std::string(message.view());
}

}  // namespace

int16_t buildline(const fmtref& cls, seqnrec1& rec, const std::string& text, sqctype1& line, std::string& message) {
  message.clear();
  fmtref temp;
  str255 reason;
  instfmt::buildfault fault;
  const auto* bytes = reinterpret_cast<const uchar*>(text.data());
  const int16_t r = instfmt::buildscript(cls.app, kCsetNative, bytes, static_cast<int32_t>(text.size()), temp, reason,
                                         &cls, &rec, nullptr, 0, 0, &fault);
  // The guard owns no memory: temp is on the stack, and the deleter just gives back the class the
  // builder made in it. It runs on every return below, after built is gone, and does nothing when
  // the builder set no app.
  std::unique_ptr<fmtref, void (*)(fmtref*)> release(&temp, [](fmtref* t) {
    if (t->app != nullptr) instfmt::release(*t);
  });
  if (r == 1) {
    message = refusal(text, reason, fault);
    return kErrLineText;
  }
  // Other errors keep the builder's own code and its bare reason, without a token or position.
  if (r != 0) {
    message = std::string(reason.view());
    return r;
  }
  seqnrec1 built;
  instfmt(temp).getseqnrec1(0, 0, built);
  if (built.getccnt() != 1) {
    // Empty text, or more than one line: not a line.
    instfmt::buildfault none;
    str255 why;
    rstr(24060, why);
    message = refusal(text, why, none);
    return kErrLineText;
  }
  built.getsqc(1, line);
  // The variables the line's text made are the method's from now on.
  if (built.locvars != nullptr) {
    short err = 0;
    // built ends with this function, so rec gets its own copy. The copy is made and checked before
    // the old definition is deleted, so a failed copy leaves rec's variables as they were. A line
    // built without locals leaves them alone too.
    auto* copy = new rdeftype(built.locvars, err);
    if (err != 0) {
      delete copy;
      return 1109;
    }
    delete rec.locvars;
    rec.locvars = copy;
  }
  return 0;
}

int16_t putmethod(const fmtref& cls, short g, short m, seqnrec1& rec) {
  if (!tqappfile::isvalid(cls.app)) return 1;
  instfmt view(cls);
  // m counts from 0, so a group of three methods takes 0 to 2. Nothing is appended: the method
  // must already exist.
  if (m < 0 || m >= view.getscnt(g)) return 1;
  rec.checksqlen();
  // Selects the method that setseqnrec then replaces; without it the record would not go to g and
  // m.
  view.setsqnum(g, m);
  return view.setseqnrec(rec, 1);
}

int16_t writeclass(const fmtref& cls) {
  if (!tqappfile::isvalid(cls.app)) return 1;
  return cls.app->save(cls.cls, nullptr);
}

}  // namespace methstore
