// The enter-data variables record and the command that carries one.

#include "engine/edvars.h"

#include "core/iface/locptype.h"
#include "core/iface/rtsvc.h"
#include "data/dmcparms.h"
#include "engine/stacks.h"

namespace {

// Hash variable 122: the field reference of the current event.
constexpr int16_t kHashEventField = 122;

fldfnxn hash122() {
  fldfnxn ref;
  ref.set(locptype(), kFnHash, kHashEventField);
  return ref;
}

}  // namespace

edvarstype* edvarstype::HashEfldEdvars = nullptr;

edvarstype* edvarstype::ofapplication() {
  if (mainStack != nullptr)
    if (edvarstype* v = mainStack->getEdvars()) return v;
  return rtsvc().ownedvars();
}

edvarstype::edvarstype(const edvarstype& other) { copyfields(other); }

edvarstype& edvarstype::operator=(const edvarstype& other) {
  // copyfields deletes cmd before it duplicates the other record's command, so assigning a record
  // to itself would duplicate a command just deleted.
  if (this != &other) copyfields(other);
  return *this;
}

edvarstype::~edvarstype() { reset(); }

void edvarstype::copyfields(const edvarstype& other) {
  // The copy constructor comes here too; its cmd is still null from the member initializer, so the
  // delete does nothing then.
  delete cmd;
  cmd = other.cmd ? other.cmd->dup() : nullptr;
  text.assign(other.text);
  fieldref = other.fieldref;
  evcode = other.evcode;
  startcode = other.startcode;
  evkind = other.evkind;
  fieldno = other.fieldno;
  wrfmt = other.wrfmt;
  target = other.target;
  startwnd = other.startwnd;
  key = other.key;
  secondfieldno = other.secondfieldno;
  secondwrfmt = other.secondwrfmt;
  flag = other.flag;
  tested = other.tested;
}

void edvarstype::reset() {
  text.clear();
  fieldref = fldfnxn();
  evcode = startcode = 1;
  evkind = fieldno = secondfieldno = 0;
  wrfmt = target = startwnd = secondwrfmt = nullptr;
  key = qkey();
  flag = tested = 0;
  delete cmd;
  cmd = nullptr;
  // A record that is not the current one leaves hash variable 122 alone. The destructor runs
  // through here as well, so HashEfldEdvars is not left pointing at a destroyed record.
  if (HashEfldEdvars == this) {
    fldfnxn ref = hash122();
    dmcPutchain(ref, fldfnxn());
    HashEfldEdvars = nullptr;
  }
}

void edvarstype::setedvars() {
  startcode = evcode;
  startwnd = target;
  fldfnxn ref = hash122();
  dmcPutchain(ref, fieldref);
  // A record that was current before is replaced without being reset. Its own later reset then no
  // longer matches HashEfldEdvars and leaves the new chain in place.
  HashEfldEdvars = this;
}

void edvarstype::setcommand(tqcmd* c) {
  // Handing over the command already held must be a no-op, or the record would delete it and keep
  // the dead pointer.
  if (c == cmd) return;
  delete cmd;
  cmd = c;
}

tqcEdvars::tqcEdvars() : tqcmd(kCmdEdvars) {}

tqcEdvars::tqcEdvars(const edvarstype& v) : tqcmd(kCmdEdvars), vars(v) {}

void tqcEdvars::exec() { delete this; }

uchar tqcEdvars::canexec() { return 1; }

tqcmd* tqcEdvars::dup() const { return new tqcEdvars(vars); }

edvarstype* tqcEdvars::getEdvars() { return &vars; }
