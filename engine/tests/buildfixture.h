#pragma once
// Reading back what the script builder built: the command numbers, the
// text the line renderer gives for every line, and the stored line block of
// method 0 of a class built from text.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/data/rdeftype.h"
#include "core/iface/locptype.h"
#include "core/value/fldval.h"
#include "data/vartables.h"
#include "engine/method/instfmt.h"
#include "engine/method/seqnrec.h"
#include "engine/method/sqctype.h"
#include "engine/method/sqstr.h"
#include "engine/tqcseqn.h"
#include "library/appfile.h"

namespace buildtest {

// The characters of a character value.
inline std::string chars(fldval& v) {
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  uchar cs = 0;
  v.getchar(p, n, lock, cs, 0);
  return p && n > 0 ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}

// The text with the runs of its colour list shown as {class:text}.
inline std::string paint(const std::string& text, fldval& colours) {
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  if (colours.gettype() == kBinary) colours.getbinary(p, n, lock);
  std::string out;
  size_t at = 0;
  for (const auto& r : sqstrs::chromaruns(p, n, static_cast<int32_t>(text.size()))) {
    const size_t from = static_cast<size_t>(r.start - 1);
    if (from < at || from >= text.size()) {
      out += "{?}";
      continue;
    }
    out += text.substr(at, from - at);
    out += "{" + std::to_string(r.cls) + ":" + text.substr(from, static_cast<size_t>(r.length)) + "}";
    at = std::min(text.size(), from + static_cast<size_t>(r.length));
  }
  return out + text.substr(at);
}

struct rendered {
  std::vector<uint16_t> commands;
  std::vector<std::string> texts;
  // The text of every line rendered with its colour list, and that list.
  std::vector<std::string> colouredtexts;
  std::vector<std::string> colours;
  std::string bytes;  // the method's line block
};

// Renders every line of method 0 of group 0 of a built class as text, with
// the method's local variables known while it does.
inline rendered renderback(tqappfile& lib, const fmtref& cls) {
  rendered r;
  instfmt view(cls);
  seqnrec1 rec;
  view.getseqnrec1(0, 0, rec);
  if (rec.bytes() && rec.getsize() > 0)
    r.bytes.assign(reinterpret_cast<const char*>(rec.bytes()), static_cast<size_t>(rec.getsize()));
  tqcSeqn context;
  locptype loc;
  loc.app = &lib;
  loc.seqn = &context;
  loc.cls = cls.cls + locptype::kClassBase;
  if (rec.locvars) {
    if (rdeftype* locals = vtGetffmt(loc, 127, 1)) locals->dup(rec.locvars);
  }
  for (short n = 1; n <= rec.getccnt(); n++) {
    sqctype line;
    rec.getsqc(n, line);
    r.commands.push_back(line.getsqc());
    fldval t;
    line.getsqstr(cls, loc, t, nullptr, 0);
    r.texts.push_back(chars(t));
    fldval t2, list;
    line.getsqstr(cls, loc, t2, &list, 0);
    r.colouredtexts.push_back(chars(t2));
    uchar* p = nullptr;
    int32_t len = 0;
    hptrlock lock;
    if (list.gettype() == kBinary) list.getbinary(p, len, lock);
    r.colours.push_back(p && len > 0 ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(len))
                                     : std::string());
  }
  vtEndmethod(&context);
  return r;
}

}  // namespace buildtest
