// The built-in answers of the shell's services to the notation items
// (classes and tools, the data file browser, preferences, the report
// destination, web services) and their slots.

#include "core/util/config.h"
#include "core/util/service.h"
#include "core/value/fldval.h"
#include "engine/notation/destsvc.h"
#include "engine/notation/dfbsvc.h"
#include "engine/notation/prefsvc.h"
#include "engine/notation/shellclasssvc.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/websvc.h"
#include "platform/screen.h"

// ---------------------------------------------------------------- shellclassservice

tqitemref* shellclassservice::maketaskitem(appinst*, tqitemref* parent, short) {
  // The parent belongs to this call as soon as it is passed in, so even an answer that makes
  // nothing has to free it; deleting a null parent does nothing. A caller must not touch parent
  // afterwards, whatever comes back.
  delete parent;
  return nullptr;
}
bool shellclassservice::classofitem(tqitemref*, classref&, short& type) {
  // Only type is reset. cls stays as the caller passed it, so it may be read only after a true
  // answer.
  type = 0;
  return false;
}
tqitemref* shellclassservice::makeclassitem(const locptype&, const classref&, short) { return nullptr; }
// This goes together with the null of makeclassitemlater: a service that overrides one has to
// override the other, or callers that ask here first are misled.
bool shellclassservice::makesclassitemslater() { return false; }
tqitemref* shellclassservice::makeclassitemlater(const classref&, short) { return nullptr; }
int32_t shellclassservice::editoricon(const classref&, short) { return 0; }
bool shellclassservice::canchangecheckedout(const fmtref&) { return false; }
bool shellclassservice::classofclassitem(tqiAppfmt*, classref&, short& type) {
  type = 0;
  return false;
}
uchar shellclassservice::installtool(short, const strxxx&, int32_t, const strxxx&, uchar) { return 0; }
appinst* shellclassservice::tooltask(short) { return nullptr; }
// answer is not written, so the caller has to give it beforehand the value it wants to see when no
// tool runs.
void shellclassservice::callbrowser(const strxxx&, fldval&, fldval*, fldval*, fldval*, fldval*, short) {}
// Without the library layer nothing is kept.
void shellclassservice::recordrecent(const classref&, uchar) {}
void shellclassservice::recentclasslines(lsttype*, int32_t) {}

namespace {
// Every virtual method above has a body, so the base class can be instantiated and serve as the
// fallback. An installed service need override only what it can answer.
serviceslot<shellclassservice> gClasses;
}  // namespace

shellclassservice* setshellclassservice(shellclassservice* service) { return gClasses.set(service); }
// Ask for the service at each use: a reference kept across setshellclassservice would still name
// the earlier one.
shellclassservice& shellclasses() { return gClasses.get(); }

// ---------------------------------------------------------------- dfbrowserservice

bool dfbrowserservice::datafilecommand(int32_t, tqchan*, lsttype*, uchar) { return false; }
// Like its neighbours, this refuses without touching the channel or the list, so whatever the
// caller had in them is unchanged after false.
bool dfbrowserservice::datafilerename(int32_t, const strxxx&, tqchan*, lsttype*) { return false; }
bool dfbrowserservice::datafileunique(tqchan*, lsttype*) { return false; }
bool dfbrowserservice::datafiledelete(tqchan*, lsttype*) { return false; }
bool dfbrowserservice::datafileslots(tqchan*, lsttype*, uchar) { return false; }
bool dfbrowserservice::datafileprint(lsttype*) { return false; }

namespace {
serviceslot<dfbrowserservice> gBrowser;
}  // namespace

dfbrowserservice* setdfbrowserservice(dfbrowserservice* service) { return gBrowser.set(service); }
dfbrowserservice& dfbrowser() { return gBrowser.get(); }

// ---------------------------------------------------------------- shellprefservice

bool shellprefservice::getpref(int32_t item, int32_t& value) {
  // Set before the search, so an item that the table does not list, or lists only with a capacity,
  // gives 0. An entry with default 5 and no capacity gives value 5, still with a false answer:
  // false here does not mean that value is unusable.
  value = 0;
  // The loop does not stop at a match, so of several entries with the same item number the last
  // one without a capacity decides.
  for (const CFGprefItem& it : CFGprefItems)
    if (it.item == item && !it.capacity) value = it.defaultValue;
  return false;
}
bool shellprefservice::getpreftext(int32_t, strxxx& value) {
  // Unlike getpref, no default is looked up for a text; the caller gets an empty string.
  value.setlen(0);
  return false;
}
bool shellprefservice::setpref(int32_t, int32_t) { return false; }
bool shellprefservice::setpreftext(int32_t, const strxxx&) { return false; }
// The text passed in keeps its content here, where getpreftext empties it.
bool shellprefservice::gethelpfont(strxxx&) { return false; }
bool shellprefservice::sethelpfont(const strxxx&) { return false; }
bool shellprefservice::idetoolstext(fldval&) { return false; }
bool shellprefservice::getappflag(short, uchar& on) {
  on = 0;
  return false;
}
bool shellprefservice::setappflag(short, uchar) { return false; }
bool shellprefservice::getzdbserver(strxxx& address) {
  address.setlen(0);
  return false;
}
bool shellprefservice::setzdbserver(const strxxx&) { return false; }
int16_t shellprefservice::togglecasefilenames(tqappfile*, uchar) { return 1; }
void shellprefservice::helpfilechanged() {}

namespace {
serviceslot<shellprefservice> gPrefs;
}  // namespace

shellprefservice* setshellprefservice(shellprefservice* service) { return gPrefs.set(service); }
shellprefservice& shellprefs() { return gPrefs.get(); }

// ---------------------------------------------------------------- destinationservice

bool destinationservice::getdestvalue(short, int32_t& size) {
  // Reset so that a caller which ignores the false answer reads 0 and not an uninitialised number.
  size = 0;
  return false;
}
bool destinationservice::setdestvalue(short, int32_t) { return false; }
bool destinationservice::getdesttext(short, strxxx& text) {
  text.clear();
  return false;
}
bool destinationservice::setdesttext(short, const strxxx&) { return false; }
bool destinationservice::setdestport(const strxxx&) { return false; }
// The list is not emptied, here or in profilelist: entries it already had remain after false.
bool destinationservice::portlist(qlist&) { return false; }
bool destinationservice::profilelist(qlist&) { return false; }
bool destinationservice::getdestwindow(qrect& rect, uchar& stacked, uchar& centred) {
  // All three outputs get a defined value although the answer is false, so none of them can carry
  // over an earlier window's position or flags.
  rect = qrect{};
  stacked = centred = 0;
  return false;
}
bool destinationservice::setdestwindow(const qrect&, uchar, uchar) { return false; }
// With no variable to give out, cleardestvariable below has nothing to undo.
fldval* destinationservice::destvariable(bool) { return nullptr; }
void destinationservice::cleardestvariable() {}

namespace {
serviceslot<destinationservice> gDestinations;
}  // namespace

destinationservice* setdestinationservice(destinationservice* service) { return gDestinations.set(service); }
destinationservice& destinations() { return gDestinations.get(); }

// ---------------------------------------------------------------- webshellservice

bool webshellservice::webserviceop(int32_t, tqappfile*, const strxxx&, fldval*, short, fldval&) { return false; }
bool webshellservice::remotetasksaved(const fmtref&, bool) { return false; }
// The last argument, meant for the result, is left unwritten, as in webserviceop, so only the bool
// tells whether anything ran.
bool webshellservice::testservicemethod(tqitemref&, valpasstype&, tqappfile*, fldval&) { return false; }
bool webshellservice::haslistener() { return false; }
bool webshellservice::listenerrunning() { return false; }
bool webshellservice::serverstarted() { return false; }
// Agrees with serverstarted, which stays false as well: a caller that waits for the server to come
// up must heed this answer first, or it would wait for ever.
bool webshellservice::startserver() { return false; }
void webshellservice::needwsdl(uchar) {}

namespace {
serviceslot<webshellservice> gWeb;
}  // namespace

webshellservice* setwebshellservice(webshellservice* service) { return gWeb.set(service); }
webshellservice& webshell() { return gWeb.get(); }
