#pragma once
// Method text built against a class and stored as one of its methods, with
// its local variables: what the tests' fixtures and the fuzz targets that
// set up a library of their own share, so it asserts nothing itself and
// answers what failed.

#include <string>
#include <utility>
#include <vector>

#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/text/csetclass.h"
#include "core/text/strxxx.h"
#include "engine/method/instfmt.h"
#include "engine/method/seqnrec.h"
#include "library/appfile.h"

namespace methodtext {

// The steps of storing a method, as its answer names the one that failed.
enum : int16_t {
  kStored = 0,
  kNotBuilt = 1,     // the text does not build (message says why)
  kNoMethod = 2,     // no method m could be made in the group
  kNotStored = 3,    // the built lines were not taken
  kNotNamed = 4,     // the name was not taken
};

// Builds text (lines apart by line feeds) against class cls of app and
// stores it as method m of group g named name, with its local variables
// (name, type: the first params of them its parameters; classes names the
// class of some of them). Answers kStored or the step that failed, the
// builder's message in message.
inline int16_t store(tqappfile* app, int32_t cls, short g, short m, const std::string& name, const std::string& text,
                     const std::vector<std::pair<const char*, ffttype>>& locals, short params,
                     const std::vector<std::pair<const char*, const char*>>& classes, std::string& message) {
  std::string t = text;
  for (char& ch : t)
    if (ch == '\n') ch = '\r';
  const fmtref ref{app, cls};
  seqnrec source;
  if (!locals.empty()) {
    short err = 0;
    source.locvars = new rdeftype(err);
    short n = 0;
    for (const auto& [vname, type] : locals) {
      ++n;
      source.locvars->setname(n, str255(vname, kCsetNative));
      finfotype info;
      info.type = type;
      info.length = type == kCharacter ? 100 : 0;
      source.locvars->setfinfo(n, info);
      source.locvars->setparmno(n, n <= params ? n : 0, 0);
      for (const auto& [cname, cclass] : classes)
        if (std::string(cname) == vname) source.locvars->setclass(n, str255(cclass, kCsetNative));
    }
  }
  fmtref temp;
  str255 built;
  const int16_t r = instfmt::buildscript(app, kCsetNative, reinterpret_cast<const uchar*>(t.data()),
                                         static_cast<int32_t>(t.size()), temp, built, &ref,
                                         locals.empty() ? nullptr : &source, nullptr, 0, 0);
  message = std::string(built.view());
  if (r != 0) {
    if (temp.app) instfmt::release(temp);
    return kNotBuilt;
  }
  seqnrec1 rec;
  instfmt lines(temp);
  lines.getseqnrec1(0, 0, rec);
  instfmt::release(temp);
  instfmt view(ref);
  while (view.getscnt(g) <= m)
    if (view.insert(g, view.getscnt(g)) < 0) return kNoMethod;
  view.setsqnum(g, m);
  if (view.setseqnrec(rec, 1) != 0) return kNotStored;
  if (view.setseqnname(str255(name.c_str(), kCsetNative)) != 0) return kNotNamed;
  return kStored;
}

}  // namespace methodtext
