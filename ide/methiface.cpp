// The interface of a class: its methods with their call texts, parameters,
// return types and descriptions, gathered and printed in columns.

#include "ide/methiface.h"

#include <algorithm>
#include <memory>

#include "core/data/fieldtext.h"
#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/iface/locptype.h"
#include "core/text/machine.h"
#include "core/util/resources.h"
#include "engine/method/instfmt.h"
#include "engine/method/seqnrec.h"
#include "ide/methcomp.h"
#include "library/appfile.h"
#include "library/memberlist.h"
#include "plugins/compattrib.h"
#include "print/prilist.h"

namespace methiface {

namespace {

// Texts: the title, the columns' headings and layout, the return types.
constexpr int32_t kResTitle = 20780;
constexpr int32_t kResHeadings = 20764, kResLayout = 20765;
constexpr int32_t kResPropertiesTitle = 20781, kResPropertyHeadings = 20762, kResPropertyLayout = 20763;
constexpr int32_t kResNoReturn = 20782;
constexpr int32_t kResAnyReturn = 20783;
constexpr int32_t kBodySpec = 3;

std::string text(const strxxx& s) { return std::string(s.view()); }

// A variable of the "%" and digit kind is the method's own, never a
// parameter shown.
bool hiddenname(const std::string& name) {
  return name.size() == 2 && name[0] == '%' && name[1] >= '0' && name[1] <= '9';
}

// The parameters of a method from its local variables, in parameter order.
std::vector<parameter> parametersof(const fmtref& cls, short g, short m) {
  std::vector<parameter> out;
  seqnrec1 rec;
  if (!instfmt(cls).getseqnrec1(g, m, rec) || rec.locvars == nullptr) return out;
  rdeftype* def = rec.locvars;
  std::vector<std::pair<short, short>> order;  // (parameter number, variable)
  for (short n = 1; n <= def->fldcnt(); ++n) {
    short flags = 0;
    const short p = def->getparmno(n, flags);
    str255 name;
    def->getname(n, name);
    if (p > 0 && !def->isempty(n) && !hiddenname(text(name))) order.emplace_back(p, n);
  }
  std::stable_sort(order.begin(), order.end());
  for (const auto& [p, n] : order) {
    (void)p;
    parameter v;
    str255 name, type, sub, desc;
    def->getname(n, name);
    finfotype info;
    def->getfinfo(n, info);
    ffttext(info, cls.app, type, 1, 0, 0, nullptr);
    if (info.type == kList || info.type == kRow || info.type == kObject) def->getclass(n, sub, 0);
    else ffttext(info, cls.app, sub, 0, 1, 1, nullptr);
    def->getdesc(n, desc);
    v.name = text(name);
    v.type = text(type);
    v.subtype = text(sub);
    v.desc = text(desc);
    out.push_back(v);
  }
  return out;
}

}  // namespace

std::string parameter::line() const { return name + "\t" + type + "\t" + subtype + "\t" + desc; }

std::string entry::calltext() const {
  std::string call = name + "(";
  for (size_t i = 0; i < params.size(); ++i) {
    if (i > 0) call += static_cast<char>(fsch);
    call += params[i].name;
  }
  return call + ")";
}

std::vector<entry> classinterface(const fmtref& cls, short group) {
  std::vector<entry> out;
  if (!tqappfile::isvalid(cls.app)) return out;
  locptype loc;
  loc.setfref(cls.app, cls.cls);
  std::unique_ptr<instMVlist> methods(instMVlist::makeMethodsList(loc, group, 0, 0, nullptr, 0, 1));
  // A class with a component class behind it shows its names without
  // their suffix from "{".
  str255 component;
  gEXTgetExtClass(cls, component);
  for (int32_t line = 1; methods && line <= methods->linecnt(); ++line) {
    entry e;
    str255 name;
    methods->getName(line, name);
    e.name = text(name);
    if (!component.empty()) e.name = methcomp::entryname(e.name);
    if (!methods->getMethod(line, e.owner, e.group, e.method) || e.method < 0) continue;
    e.inherited = methods->isInherited(line);
    instfmt view(e.owner);
    view.setsqnum(e.group, e.method);
    str255 desc;
    view.getseqndesc(desc);
    e.desc = text(desc);
    // A class method names no return type of its own.
    str255 none;
    rstr(kResNoReturn, none);
    e.returns = text(none);
    e.params = parametersof(e.owner, e.group, e.method);
    out.push_back(e);
  }
  return out;
}

std::string interfacename(const fmtref& cls) {
  str255 name;
  fmtref(cls).getfullname(name);
  return text(name);
}

uint32_t printinterface(const fmtref& cls, short group) {
  return printentries(interfacename(cls), classinterface(cls, group));
}

uint32_t printentries(const std::string& name, const std::vector<entry>& entries, bool properties) {
  str255 title;
  rstr(properties ? kResPropertiesTitle : kResTitle, title);
  title.insertstr(str255(name.c_str(), kCsetNative));
  uint32_t error = 0;
  // The printer belongs to its job, which deletes it when it ends.
  auto* job = new printClass(&title, error, 0, 1);
  if (error != 0) {
    job->end(0);
    return error;
  }
  if (const int32_t err = job->start(&title); err != 0) return static_cast<uint32_t>(err);
  printClass& printer = *job;
  str255 headings, layout;
  rstr(properties ? kResPropertyHeadings : kResHeadings, headings);
  rstr(properties ? kResPropertyLayout : kResLayout, layout);
  printer.setColumns(&headings, &layout, 1);
  uint32_t err = 0;
  if (properties) {
    // A property: its name, then its type (italic when inherited) and its
    // description on the same line.
    for (size_t i = 0; i < entries.size() && err == 0; ++i) {
      const entry& e = entries[i];
      printer.setInheritedStyles(e.inherited ? 1 : 0, kBodySpec);
      str255 n(e.name.c_str(), kCsetNative), t(e.returns.c_str(), kCsetNative), d(e.desc.c_str(), kCsetNative);
      err = printer.printOneColumn(&n, 0, 0);
      if (err == 0) err = printer.printOneColumn(&t, 1, 0);
      if (err == 0) err = printer.printOneColumn(&d, 2, 0);
      if (i + 1 < entries.size()) printer.newLine();
    }
    const int32_t ended = job->end(1);
    return err != 0 ? err : static_cast<uint32_t>(ended);
  }
  for (size_t i = 0; i < entries.size() && err == 0; ++i) {
    const entry& e = entries[i];
    printer.setInheritedStyles(e.inherited ? 1 : 0, kBodySpec);
    str255 call(e.calltext().c_str(), kCsetNative);
    err = printer.printOneColumn(&call, 0, 1);
    str255 returns(e.returns.c_str(), kCsetNative);
    if (err == 0) err = printer.printOneColumn(&returns, 1, 0);
    std::string desc = e.desc;
    desc.erase(0, desc.find_first_not_of(' '));
    if (err == 0 && !desc.empty()) {
      desc[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(desc[0])));
      printer.newLine();
      str255 d(desc.c_str(), kCsetNative);
      err = printer.printOneColumn(&d, 0, 0);
    }
    for (const parameter& p : e.params) {
      if (err != 0) break;
      printer.newLine();
      str255 line((p.name + ": " + p.type + "(" + p.subtype + ") " + p.desc).c_str(), kCsetNative);
      err = printer.printOneColumn(&line, 0, 0);
    }
    printer.newLine();
    // A blank line between methods.
    if (i + 1 < entries.size()) printer.newLine();
  }
  const int32_t ended = job->end(1);
  return err != 0 ? err : static_cast<uint32_t>(ended);
}

}  // namespace methiface
