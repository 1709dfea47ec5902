// Makes the example library at build time through the library interface:
// a file class of fruit records, the window of a record's fields, a report
// of the records and the start-up task, whose construct method (built from
// the method text below by the script builder) opens or creates a data
// file, stores three records the first time, shows the records it finds in
// it, prints the report to a PDF file and to the screen and opens the
// window.
//
// Usage: makeexample <library path> <data file path>: the data file is
//        named so beside the library (its folder is the library's, found
//        when the library runs, so that a copy uses a data file of its own)
//        makeexample --minimal <library path>: a library whose start-up
//        method has one line (for the start-up benchmark)
//        makeexample --failing <library path>: a library whose start-up
//        method stops with an error after its first line (for the test of
//        the exit status)
//        makeexample --closing <library path>: a library whose start-up
//        closes it
//        makeexample --reopening <library path>: a library whose start-up
//        opens it again, and then as a data file
//        makeexample --server <library path> <folder> [item=value ...]
//        [--threads]: the library of the web server's tests and the settings
//        of the program folder it runs from
//        makeexample --method <library path> <method text>: a library whose
//        start-up method is the text given (lines apart by new lines; LIB
//        stands for the library's path; the file class fruit is there), for
//        the tests of what a run shows
//        makeexample --windows <library path> <count> <fields>: a library
//        whose start-up method opens and closes a window of that many
//        fields count times (for the benchmark of opening windows)
//        makeexample --startup <library path> <name>: a library whose
//        start-up task setting names the class given (its task class is
//        still Startup_Task, whose method shows "started"; the file class
//        fruit is there too)
//        makeexample --contacts <library path>: the contacts library the
//        environment's own test makes in its editors, made here for the
//        same description (the file class contact, the window class
//        wContact, the start-up task), to compare the two class by class

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/text/csetclass.h"
#include "core/text/machine.h"
#include "core/value/fldval.h"
#include "engine/calc/names.h"
#include "engine/method/instfmt.h"
#include "engine/method/seqnrec.h"
#include "engine/stacks.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/classdir.h"
#include "library/filefmt.h"
#include "library/convrecords.h"
#include "library/inherit.h"
#include "library/wrhead.h"
#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/util/fldfnxn.h"
#include "core/iface/locptype.h"
#include "fields/bobjarray.h"
#include "fields/tqbobj.h"
#include "fields/tqfeditmask.h"
#include "windows/wrprops.h"
#include "windows/wrrecords.h"
#include "server/rtaskfmt.h"
#include "sql/schemafmt.h"
#include "platform/osstring.h"
#include "platform/ostext.h"
#include "platform/qfile.h"
#include "core/util/config.h"

namespace {

constexpr short kItemStartupTask = 36;
const char* const kTaskName = "Startup_Task";

// The start-up task's construct method. The data file lies beside the
// library, wherever the library is (#S2 becomes its folder, taken from the
// library's path, sys(10)); DATA is replaced by the data file's name. A
// data file without records gets three; then every record is read in the
// order of the amount index and shown.
const char* const kConstruct =
    "set #S1 to sys(10)\n"
    "set #S2 to ''\n"
    "while pos('/',#S1)>0\n"
    "set #S2 to concat(#S2,mid(#S1,1,pos('/',#S1)))\n"
    "set #S1 to mid(#S1,pos('/',#S1)+1,len(#S1))\n"
    "end while\n"
    "open data file {[#S2]DATA,fruit}\n"
    "if flag false\n"
    "create data file {[#S2]DATA,fruit}\n"
    "end if\n"
    "use main file {fruit}\n"
    "find first fr_amount\n"
    "if flag false\n"
    "begin insert\n"
    "set fr_name to \"apple\"\n"
    "set fr_amount to 3\n"
    "save records\n"
    "begin insert\n"
    "set fr_name to \"plum\"\n"
    "set fr_amount to 7\n"
    "save records\n"
    "begin insert\n"
    "set fr_name to \"pear\"\n"
    "set fr_amount to 5\n"
    "save records\n"
    "show message {stored 3 records in the data file}\n"
    "end if\n"
    "set found to \"\"\n"
    "find first fr_amount\n"
    "while flag true\n"
    "set found to concat(found,\" \",fr_name,\"=\",fr_amount)\n"
    "next record\n"
    "end while\n"
    "show message {records found:[found]}\n"
    // The report of the records: to a PDF file beside the library through
    // the printer device, then to the screen.
    "set $root.$prefs.$output to kOutputPdf\n"
    "set $root.$prefs.$outputfile to concat(#S2,'fruit.pdf')\n"
    "output to printer\n"
    "use report class fruitReport\n"
    "set report main file {fruit}\n"
    "print report\n"
    "show message {printed the fruit report to fruit.pdf}\n"
    "set $root.$prefs.$output to kOutputPrinter\n"
    // The preview shows without holding the method (option "close").
    "output to screen (close)\n"
    "print report\n"
    "find first fr_amount\n"
    // The lines the window's drop list offers for a fruit's kind, the
    // first record's kind current.
    "set r to #L1.$cols.$add('kind',kCharacter,kSimplechar,10)\n"
    "set r to #L1.$add('fresh')\n"
    "set r to #L1.$add('dried')\n"
    "set r to #L1.$add('frozen')\n"
    "set r to #L1.$search(#L1.kind=fr_kind,1,0,0,0)\n"
    "open window fruitWindow\n"
    "wait for entry\n";

str255 nat(const std::string& s) { return str255(s.c_str(), kCsetNative); }

// The fields of a fruit record: its name and amount (indexed), a code the
// window enters through a mask, whether it is ripe, its colour (the radio
// group's button: 0 green, 1 yellow, 2 red) and its kind (a line of the
// drop list).
struct filefield {
  const char* name;
  ffttype type;
  int32_t length;
  bool indexed;
};
const filefield kFruitFields[] = {
    {"fr_name", kCharacter, 30, true}, {"fr_amount", kInteger, 0, true}, {"fr_code", kCharacter, 10, false},
    {"fr_ripe", kBoolean, 0, false},   {"fr_colour", kInteger, 0, false}, {"fr_kind", kCharacter, 10, false},
};

finfotype field(ffttype type, int32_t length, bool indexed) {
  finfotype f;
  f.type = type;
  f.length = length;
  f.indexed = indexed ? 1 : 0;
  return f;
}

bool fail(const char* what, int code) {
  std::fprintf(stderr, "makeexample: %s (%d)\n", what, code);
  return false;
}

// A library made beside its place, in a folder of its own, and renamed
// into place only once it is whole: a maker that fails leaves nothing
// half made, and the file an earlier run made stays as it was. The folder
// goes with the object (after the library object declared after it).
class besideplace {
 public:
  explicit besideplace(const std::string& path) : mPath(path) {
    const std::filesystem::path target(path);
    mFolder = (target.has_parent_path() ? target.parent_path() : std::filesystem::path("."));
    mFolder /= "." + target.filename().string() + ".making-" + std::to_string(::getpid());
    std::error_code ec;
    std::filesystem::remove_all(mFolder, ec);
    std::filesystem::create_directory(mFolder, ec);
    mMade = (mFolder / target.filename()).string();
  }
  ~besideplace() {
    std::error_code ec;
    std::filesystem::remove_all(mFolder, ec);
  }
  besideplace(const besideplace&) = delete;
  besideplace& operator=(const besideplace&) = delete;
  // Where the library is made.
  const std::string& made() const { return mMade; }
  // Puts the whole library in place.
  bool commit() {
    std::error_code ec;
    std::filesystem::rename(mMade, mPath, ec);
    return !ec || fail("putting the library in place", ec.value());
  }

 private:
  std::string mPath;
  std::filesystem::path mFolder;
  std::string mMade;
};

// A file class of those fields. With named indexes each index is named as
// its field and keeps the field's whole length, as the file class editor
// makes an index.
bool addfileclass(tqappfileStd& lib, const char* name, const std::vector<filefield>& fields,
                  bool namedindexes = false) {
  int32_t cls = 0;
  if (short err = classdir(&lib).insert(nat(name), kFmtFile, cls)) return fail("file class", err);
  short err = 0;
  filefmt fmt(fmtref{&lib, cls}, &err);
  if (err) return fail("file class record", err);
  short n = 0;
  for (const filefield& f : fields) {
    fmt.setnum(++n);
    fmt.setname(nat(f.name));
    finfotype info = field(f.type, f.length, f.indexed);
    if (f.indexed && namedindexes) info.indexlength = static_cast<int16_t>(f.length);
    fmt.setfinfo(info);
    if (f.indexed && namedindexes) {
      fmt.setinum(fmt.getindfromxn(n));
      fmt.setiname(nat(f.name));
    }
  }
  if ((err = fmt.save(1))) return fail("saving the file class", err);
  return true;
}
bool addfileclass(tqappfileStd& lib) {
  return addfileclass(lib, "fruit", std::vector<filefield>(std::begin(kFruitFields), std::end(kFruitFields)));
}

// The method text comes from the command line in UTF-8, but methods hold
// their text in the platform's set: a character the set lacks becomes "?".
// Bytes that are not UTF-8 are taken as they are.
std::string platformtext(const std::string& utf8) {
  osstring s;
  if (!osstring::fromUtf8(utf8, s)) return utf8;
  return s.toMacRoman('?');
}

// A local variable of a method: its name, type and length, and its
// parameter number (0: not a parameter).
struct local {
  const char* name;
  ffttype type;
  int32_t length;
  short parm;
  const char* schema = nullptr;  // the schema class of a list
};

// Builds the method text against the class and stores it as method m of
// method group group (0: the class methods; n: those of field n), named
// name, with its local variables.
// A method that does not build: its library, class and method, the line
// number, what is wrong, the line and the name or token at fault.
void saybuildfault(tqappfileStd& lib, int32_t cls, const char* method, const str255& message,
                   const instfmt::buildfault& fault) {
  str255 library;
  lib.getappname(library, 0);
  str255 classname;
  lib.getname(cls, classname);
  auto utf8 = [](const strxxx& s) { return ostext::macRomanToUtf8(s.chars(), s.len()); };
  str255 text;
  instfmt::faulttext(message, fault, text);
  std::fprintf(stderr, "makeexample: %s, class %s, method %s, %s\n", utf8(library).c_str(), utf8(classname).c_str(),
               method, utf8(text).c_str());
}

bool addmethodof(tqappfileStd& lib, int32_t cls, short group, short m, const char* name, const std::string& text,
                 const std::vector<local>& locals, bool asnew = false) {
  std::string t = platformtext(text);
  for (char& ch : t)
    if (ch == '\n') ch = '\r';
  const fmtref ref{&lib, cls};
  seqnrec source;
  short err = 0;
  source.locvars = new rdeftype(err);
  short n = 0;
  for (const local& l : locals) {
    ++n;
    source.locvars->setname(n, nat(l.name));
    finfotype info;
    info.type = l.type;
    info.length = l.length;
    source.locvars->setfinfo(n, info);
    source.locvars->setparmno(n, l.parm, 0);
    if (l.schema) source.locvars->setclass(n, nat(l.schema));
  }
  fmtref temp;
  str255 message;
  instfmt::buildfault fault;
  if (int16_t e = instfmt::buildscript(&lib, kCsetNative, reinterpret_cast<const uchar*>(t.data()),
                                       static_cast<int32_t>(t.size()), temp, message, &ref, &source, nullptr, 0, 0,
                                       &fault)) {
    saybuildfault(lib, cls, name, message, fault);
    return fail("building the method", e);
  }
  // A method whose blocks do not close is refused, as a line that does not
  // build is.
  if (int16_t e = instfmt::blockerror(temp, message, &fault)) {
    instfmt::release(temp);
    saybuildfault(lib, cls, name, message, fault);
    return fail("building the method", e);
  }
  seqnrec1 rec;
  instfmt built(temp);
  built.getseqnrec1(0, 0, rec);
  instfmt::release(temp);
  instfmt view(ref);
  // A method made new takes the next empty slot and its order position,
  // as the method editor's new method does.
  if (asnew && view.findempty(group) != m) return fail("a new method's place", m);
  while (view.getscnt(group) <= m)
    if (view.insert(group, view.getscnt(group)) < 0) return fail("method", 0);
  view.setsqnum(group, m);
  if ((err = view.setseqnrec(rec, 1))) return fail("storing the method", err);
  if ((err = view.setseqnname(nat(name)))) return fail("naming the method", err);
  return true;
}

bool addmethod(tqappfileStd& lib, int32_t cls, short m, const char* name, const std::string& text,
               const std::vector<local>& locals) {
  return addmethodof(lib, cls, 0, m, name, text, locals);
}

// The window class of the example: the fields of a fruit record (an entry
// field each for the name and the amount, a masked entry field for the
// code, a check box for ripe, a radio group for the colour and a drop list
// of the kinds) and the buttons that move through the records and store a
// changed one. Its fields are enterable at all times (modeless enter
// data). On a display the start-up method opens it and waits for entry
// until it is closed; without one that wait is given up at once.
struct windowfield {
  const char* name;
  int32_t type;  // a field type below
  const char* data;  // the field (or variable) it shows, or a button's text
  int32_t top, left, height, width;
  const char* event;  // its event method
  const std::vector<local>* locals = nullptr;  // its local variables
  const char* text = nullptr;  // a check box's or a radio button's text
  const char* mask = nullptr;  // a masked entry field's mask
  int32_t justification = 0;   // its text's: 0 left, 1 right, 2 centred
};
// A text label of a window class: a background text object.
struct windowlabel {
  const char* text;
  int32_t top, left, height, width;
};
constexpr int32_t kEntryField = 0, kCheckBox = 1, kRadioButton = 2, kPushButton = 3, kDropList = 8,
                  kMaskedEntry = 15;
// The window class style that keeps its fields enterable.
constexpr int32_t kModelessEnterData = 0x2000;
// The columns of a field's text and a masked field's mask, and the kinds
// of calculation they hold.
constexpr short kColText = 11, kColMask = 37;
constexpr short kCalcExpression = 1, kCalcMask = 16;
// A push button's style (column 42) and text justification (column 18).
constexpr int32_t kSystemButton = 1, kCentred = 2;
constexpr short kColJustification = 18;
// The border of a plain frame (its pen one pixel wide, line style 0) and
// the column of its colour, the theme's edge grey (0x00BBGGRR).
constexpr int32_t kPlainFrame = 1;
constexpr short kColBorderColour = convrec::kObjColour31;
constexpr int32_t kEdgeColour = 0x8A8A8A;
// The flags that keep a button active while a record is being entered
// and while none is.
constexpr int32_t kActiveInEnterData = 0x200, kActiveOutsideEnterData = 0x400;
constexpr int32_t kDefaultColour = static_cast<int32_t>(0x80000031u);
constexpr int32_t kFirstIdent = 1000, kFirstLabelIdent = 2000;
constexpr qrect kFruitBounds{60, 80, 240, 380};
const std::vector<local> kMoveLocals = {{"r", kNumber, 0, 0}};
const std::vector<local> kSaveLocals = {{"keptname", kCharacter, 30, 0},  {"keptamount", kInteger, 0, 0},
                                        {"keptcode", kCharacter, 10, 0},   {"keptripe", kBoolean, 0, 0},
                                        {"keptcolour", kInteger, 0, 0}, {"keptkind", kCharacter, 10, 0}};
// The drop list's line follows the record shown.
#define FOLLOWKIND "set r to #L1.$search(#L1.kind=fr_kind,1,0,0,0)\n"
const windowfield kFruitWindow[] = {
    {"name", kEntryField, "fr_name", 20, 90, 22, 180, nullptr},
    // A number sits at the right of its field.
    {"amount", kEntryField, "fr_amount", 52, 90, 22, 60, nullptr, nullptr, nullptr, nullptr, 1},
    {"code", kMaskedEntry, "fr_code", 52, 210, 22, 60, nullptr, nullptr, nullptr, "##-##"},
    {"ripe", kCheckBox, "fr_ripe", 84, 20, 20, 70, nullptr, nullptr, "Ripe"},
    {"green", kRadioButton, "fr_colour", 84, 100, 20, 65, nullptr, nullptr, "Green"},
    {"yellow", kRadioButton, "fr_colour", 84, 165, 20, 70, nullptr, nullptr, "Yellow"},
    {"red", kRadioButton, "fr_colour", 84, 235, 20, 55, nullptr, nullptr, "Red"},
    // Picking a line (the drop list's click, event 5: it takes the press
    // of the mouse itself, raising no event 10) sets the record's kind.
    {"kind", kDropList, "#L1", 112, 90, 22, 120, "on event 5\nset fr_kind to #L1.kind"},
    {"previous", kPushButton, "Previous", 146, 20, 26, 80,
     "on event 5\nprevious record\nif flag false\nfind first fr_amount\nend if\n" FOLLOWKIND "redraw fields",
     &kMoveLocals},
    {"next", kPushButton, "Next", 146, 110, 26, 80,
     "on event 5\nnext record\nif flag false\nfind last fr_amount\nend if\n" FOLLOWKIND "redraw fields",
     &kMoveLocals},
    // Beginning an edit reads the record again as it is stored (and locks
    // it): what the user entered is kept across it.
    {"save", kPushButton, "Save", 146, 200, 26, 80,
     "on event 5\nset keptname to fr_name\nset keptamount to fr_amount\nset keptcode to fr_code\n"
     "set keptripe to fr_ripe\nset keptcolour to fr_colour\nset keptkind to fr_kind\nbegin edit\n"
     "set fr_name to keptname\nset fr_amount to keptamount\nset fr_code to keptcode\nset fr_ripe to keptripe\n"
     "set fr_colour to keptcolour\nset fr_kind to keptkind\nsave records\nredraw fields",
     &kSaveLocals},
};
#undef FOLLOWKIND
// What each field of the window is.
const windowlabel kFruitLabels[] = {
    {"Name", 23, 20, 16, 64}, {"Amount", 55, 20, 16, 64}, {"Code", 55, 162, 16, 44}, {"Kind", 115, 20, 16, 64}};

// The field (or variable) a window field shows, by its name.
bool putdataname(crbtype& record, const locptype& at, const char* name) {
  fldfnxn data;
  int32_t errpos = 0, errlen = 0;
  const str255 shown = nat(name);
  if (data.setfromname(at, kCsetNative, shown.chars(), shown.len(), errpos, errlen, 0) != 0)
    return fail("the field a window field shows", 0);
  record.setfnxn(convrec::kObjDataName, at, data);
  return true;
}

bool addwindowfield(tqappfileStd& lib, int32_t cls, short n, const windowfield& f) {
  const fmtref ref{&lib, cls};
  classholder c(ref);
  if (c.get() == nullptr) return fail("window class record", 0);
  lsttype* list = c->getfldcrb(n, 1);
  if (list == nullptr) return fail("window field list", 0);
  c->setfldname(n, nat(f.name));
  c->setfldident(n, kFirstIdent + n);
  short err = 0;
  auto* record = new crbtype(convrec::objectdef(), 0, 1, err);
  if (err) return fail("window field record", err);
  locptype at;
  at.set(ref);
  // A calculation of that kind into a column: of the text given (quoted)
  // for a text, as it stands for a mask (the stored form of its text).
  const auto putcalc = [&](short col, const std::string& source, short kind) {
    fldval calc;
    if (calc.toksetcalc(at, kind, 0, reinterpret_cast<const uchar*>(source.data()), static_cast<int32_t>(source.size())))
      return false;
    record->putfval(col, calc);
    return true;
  };
  const auto puttext = [&](short col, const char* text) {
    return putcalc(col, std::string("\"") + text + "\"", kCalcExpression);
  };
  if (f.type == kPushButton) {
    if (!puttext(convrec::kObjData, f.data)) return fail("a button's text", 0);
    // The system push button with its text centred, as a new button is.
    record->setlong(convrec::kObj3DKind, kSystemButton);
    record->setlong(kColJustification, kCentred);
    record->setlong(convrec::kObjFlags, kActiveInEnterData | kActiveOutsideEnterData);
  } else {
    if (!putdataname(*record, at, f.data)) return false;
    if (f.text && !puttext(kColText, f.text)) return fail("a field's text", 0);
    record->setlong(kColJustification, f.justification);
    if (f.mask && !putcalc(kColMask, tqfEditMask::storedform(&lib, f.mask, tqfEditMask::kMaskTable), kCalcMask))
      return fail("a field's mask", 0);
  }
  record->setlong(convrec::kObjType, f.type);
  record->setlong(convrec::kObjTop, f.top);
  record->setlong(convrec::kObjLeft, f.left);
  record->setlong(convrec::kObjHeight, f.height);
  record->setlong(convrec::kObjWidth, f.width);
  for (short col : {convrec::kObjForeground, convrec::kObjBackground, convrec::kObjColour31, convrec::kObjColour32})
    record->setlong(col, kDefaultColour);
  // A field the user types into or picks from shows its edge: a plain
  // frame of one pixel in the theme's edge colour.
  if (f.type == kEntryField || f.type == kMaskedEntry || f.type == kDropList) {
    record->setlong(convrec::kObj3DKind, kPlainFrame);
    record->setlong(kColBorderColour, kEdgeColour);
  }
  fldval nested;
  nested.setcrbptr(record, 1);
  list->putcval(n, kFldColDefinition, nested);
  c->setalt(kFmtColFields);
  if ((err = lib.save(cls, nullptr))) return fail("saving the window class", err);
  return true;
}

// The labels of a window class, saved as its background text objects.
bool addwindowlabels(tqappfileStd& lib, int32_t cls, const std::vector<windowlabel>& labels) {
  classholder c(fmtref{&lib, cls});
  if (c.get() == nullptr) return fail("window class record", 0);
  BOBJarray objects;
  int32_t ident = kFirstLabelIdent;
  for (const windowlabel& l : labels) {
    tqbobj* o = bobjarray::addBobj(-1, objects);
    o->setDefaults();
    o->kind = tqbobj::kText;
    o->library = &lib;
    o->ident = ident++;
    o->rect = qrect{l.top, l.left, l.top + l.height, l.left + l.width};
    o->pattern = tqbobj::kNoFill;
    o->data = platformtext(l.text);
  }
  bobjarray::saveBobjs(*c.get(), objects, 0);
  c->setalt(kFmtColFields);
  if (short err = lib.save(cls, nullptr)) return fail("saving the window class", err);
  return true;
}

bool addwindowclass(tqappfileStd& lib, const char* name, const char* title, const qrect& bounds,
                    const std::vector<windowfield>& fields, int32_t& cls, bool enterable = false,
                    const std::vector<windowlabel>& labels = {}) {
  if (short err = classdir(&lib).insert(nat(name), kFmtWindow, cls)) return fail("window class", err);
  {
    classholder c(fmtref{&lib, cls});
    if (c.get() == nullptr || !wrprops::setwbnd(*c.get(), bounds)) return fail("window bounds", 0);
    wrprops::setwbcol(*c.get(), static_cast<uint32_t>(kDefaultColour), false);
    int32_t style = 0;
    uint32_t flags = 0;
    wrprops::getwsty(*c.get(), style, flags);
    if (enterable && !wrprops::setwsty(*c.get(), style | kModelessEnterData, flags)) return fail("window style", 0);
    if (title != nullptr) {
      crbtype* h = wrhead::head(*c.get());
      fldval calc;
      locptype at;
      at.set(fmtref{&lib, cls});
      const std::string quoted = std::string("\"") + title + "\"";
      if (h == nullptr ||
          calc.toksetcalc(at, 1, 0, reinterpret_cast<const uchar*>(quoted.data()), static_cast<int32_t>(quoted.size())))
        return fail("window title", 0);
      h->putfval(wrprops::kColTitle, calc);
      h->setaltered(1);
      c->setalt(kFmtColHeader);
    }
  }
  short n = 0;
  for (const windowfield& f : fields)
    if (!addwindowfield(lib, cls, ++n, f)) return false;
  if (!labels.empty() && !addwindowlabels(lib, cls, labels)) return false;
  n = 0;
  for (const windowfield& f : fields) {
    ++n;
    if (f.event == nullptr) continue;
    if (!addmethodof(lib, cls, n, 0, "$event", f.event, f.locals ? *f.locals : std::vector<local>{})) return false;
  }
  return true;
}

// A window class made as the design makes one, for the same description:
// the defaults of a new window class (its title, style, colours and its
// first method), then each object as design mode adds it, in the order the
// user adds them (the labels first): the next ident of the class, the
// values a new object of its type starts with, its place and size, then
// what the user gives it (a label's and a button's text as plain text, a
// field's name and the field it shows); a field's methods stay its own,
// and its click method is made as the method editor makes a new one.
constexpr int32_t kTypeText = 64;
bool designobject(appfmt& fmt, const locptype& at, short n, int32_t type, const qrect& place) {
  fmt.setfldident(n, wrrec::newident(fmt));
  crbtype* record = wrrec::recordof(fmt, n, 1);
  if (record == nullptr) return fail("window object record", 0);
  wrrec::setDefaultFieldValues(*record, type, 0, place, at, false);
  return true;
}
bool designtext(crbtype& record, const locptype& at, int32_t type, const char* text) {
  fldval calc;
  if (calc.toksetcalc(at, wrrec::getdataty(record, type), kCsetNative, reinterpret_cast<const uchar*>(text),
                      static_cast<int32_t>(std::strlen(text))))
    return fail("an object's text", 0);
  record.putfval(convrec::kObjData, calc);
  return true;
}
// Top, left, height and width as a rectangle whose right and bottom are
// inside it.
qrect inclusive(int32_t top, int32_t left, int32_t height, int32_t width) {
  return qrect{top, left, top + height - 1, left + width - 1};
}

bool adddesignedwindow(tqappfileStd& lib, const char* name, const char* title, const qrect& bounds,
                       const std::vector<windowlabel>& labels, const std::vector<windowfield>& fields, int32_t& cls) {
  if (short err = classdir(&lib).insert(nat(name), kFmtWindow, cls)) return fail("window class", err);
  const fmtref ref{&lib, cls};
  locptype at;
  at.set(ref);
  {
    classholder c(ref);
    if (c.get() == nullptr) return fail("window class record", 0);
    appfmt& fmt = *c.get();
    if (!wrprops::initnewwindow(fmt) || !wrprops::setwbnd(fmt, bounds)) return fail("a new window class", 0);
    if (wrprops::toksetwtitle(fmt, at, nat(title)) != 0) return fail("window title", 0);
    for (const windowlabel& l : labels) {
      const auto n = static_cast<short>(kFirstBackground + fmt.getbfldcnt() + 1);
      if (fmt.getfldcrb(n, 1) == nullptr ||
          !designobject(fmt, at, n, kTypeText, inclusive(l.top, l.left, l.height, l.width)) ||
          !designtext(*wrrec::recordof(fmt, n, 1), at, kTypeText, l.text))
        return false;
    }
    for (const windowfield& f : fields) {
      const short n = fmt.insertfld(0);
      if (n == 0 || !designobject(fmt, at, n, f.type, inclusive(f.top, f.left, f.height, f.width)))
        return fail("window field", 0);
      crbtype* record = wrrec::recordof(fmt, n, 1);
      fmt.setfldname(n, nat(f.name));
      fmt.udMethod(n, n);
      if (f.type == kPushButton) {
        if (!designtext(*record, at, f.type, f.data)) return false;
      } else if (!putdataname(*record, at, f.data)) {
        return false;
      }
    }
    fmt.setalt(kFmtColFields);
    fmt.setalt(kFmtColBackground);
  }
  if (short err = lib.save(cls, nullptr)) return fail("saving the window class", err);
  short n = 0;
  for (const windowfield& f : fields) {
    ++n;
    if (f.event == nullptr) continue;
    if (!addmethodof(lib, cls, n, 0, "$event", f.event, f.locals ? *f.locals : std::vector<local>{}, true))
      return false;
  }
  return true;
}

// The report class fruitReport: a heading, one line a record (its name
// and amount) and the amounts' total. Positions and widths in thousandths
// of an inch; kinds and option bits as report classes store them.
struct reportobject {
  short type;        // 0 a field, 64 a text, 80 a section marker
  short line;
  int32_t left, width;
  short section;     // section markers: 2 page header, 13 record, 24 totals, 25 end
  const char* text;  // fields: the data name; texts: the text
  bool totalled;
};
constexpr short kReportField = 0, kReportText = 64, kReportSection = 80;
constexpr int32_t kTotalledBit = 1 << 20;
constexpr int16_t kReportLineColumn = 5, kReportDataColumn = 9;
const reportobject kFruitReport[] = {
    {kReportSection, 1, 0, 0, 2, nullptr, false},
    {kReportText, 2, 0, 3000, 0, "Fruit in the data file", false},
    {kReportSection, 3, 0, 0, 13, nullptr, false},
    {kReportField, 4, 0, 1500, 0, "fr_name", false},
    {kReportField, 4, 1600, 800, 0, "fr_amount", true},
    {kReportSection, 5, 0, 0, 24, nullptr, false},
    {kReportText, 6, 0, 1500, 0, "Total", false},
    {kReportField, 6, 1600, 800, 0, "fr_amount", true},
    {kReportSection, 7, 0, 0, 25, nullptr, false},
};

bool addreportclass(tqappfileStd& lib) {
  int32_t cls = 0;
  if (short err = classdir(&lib).insert(nat("fruitReport"), kFmtReport, cls)) return fail("report class", err);
  const fmtref ref{&lib, cls};
  classholder c(ref);
  if (c.get() == nullptr) return fail("report class record", 0);
  locptype at;
  at.set(ref);
  short n = 0;
  for (const reportobject& o : kFruitReport) {
    lsttype* list = c->getfldcrb(++n, 1);
    if (list == nullptr) return fail("report object list", 0);
    c->setfldident(n, kFirstIdent + n);
    short err = 0;
    auto* record = new crbtype(convrec::objectdef(), 0, 1, err);
    if (err) return fail("report object record", err);
    record->setlong(convrec::kObjType, o.type);
    record->setlong(kReportLineColumn, o.line);
    record->setlong(convrec::kObjLeft, o.left);
    record->setlong(convrec::kObjWidth, o.width);
    record->setlong(convrec::kObjHeight, -1);
    record->setlong(convrec::kObjSection, o.section);
    record->setlong(convrec::kObjFlags, o.totalled ? kTotalledBit : 0);
    if (o.type == kReportField) {
      fldfnxn data;
      int32_t errpos = 0, errlen = 0;
      const str255 name = nat(o.text);
      if (data.setfromname(at, kCsetNative, name.chars(), name.len(), errpos, errlen, 0) != 0)
        return fail("the field a report shows", 0);
      record->setfnxn(kReportDataColumn, at, data);
    } else if (o.type == kReportText) {
      constexpr short kTextCalc = 14;
      fldval text;
      const std::string t = o.text;
      if (text.toksetcalc(at, kTextCalc, kCsetNative, reinterpret_cast<const uchar*>(t.data()),
                          static_cast<int32_t>(t.size())))
        return fail("a report text", 0);
      record->putfval(convrec::kObjData, text);
    }
    fldval nested;
    nested.setcrbptr(record, 1);
    list->putcval(n, kFldColDefinition, nested);
  }
  c->setalt(kFmtColFields);
  if (short err = lib.save(cls, nullptr)) return fail("saving the report class", err);
  return true;
}

// The start-up method, with one local variable.
bool addconstruct(tqappfileStd& lib, int32_t cls, const std::string& text) {
  return addmethod(lib, cls, 0, "$construct", text, {{"found", kCharacter, 1000, 0}, {"r", kNumber, 0, 0}});
}

// A remote task class whose methods of names beginning "$" are published
// as a web service of that name, each a stateless web-service method
// (type 1) unless the method's entry says otherwise.
struct wsmethod {
  const char* name;
  const char* text;
  std::vector<local> locals;
  short type;
};
bool addremotetask(tqappfileStd& lib, const char* name, const char* service, const std::vector<wsmethod>& methods,
                   int32_t* out = nullptr) {
  int32_t cls = 0;
  if (short err = classdir(&lib).insert(nat(name), kFmtRemoteTask, cls)) return fail("remote task class", err);
  if (out) *out = cls;
  short m = 0;
  for (const wsmethod& w : methods) {
    if (!addmethod(lib, cls, m, w.name, w.text, w.locals)) return false;
    instfmt view(fmtref{&lib, cls});
    view.setsqnum(0, m);
    if (w.type && !view.setWebServiceMethodType(0, m, w.type, true)) return fail("web-service method type", 0);
    ++m;
  }
  if (service) {
    short err = 0;
    rtaskfmt fmt(fmtref{&lib, cls}, &err);
    if (err) return fail("remote task class record", err);
    fmt.setWebService(nat(service));
    if ((err = fmt.save(1))) return fail("saving the remote task class", err);
  }
  return true;
}

// The example's web service "fruit": $add(a, b) gives a + b. (A method of a
// web service returns a variable, whose type is the result's.)
bool addfruitservice(tqappfileStd& lib) {
  return addremotetask(
      lib, "rtFruit", "fruit",
      {{"$add", "set r to a+b\nReturn r", {{"a", kInteger, 0, 1}, {"b", kInteger, 0, 2}, {"r", kInteger, 0, 0}}, 1}});
}

// A schema class of columns (name, type, length), for a web service's
// lists.
bool addschema(tqappfileStd& lib, const char* name,
               const std::vector<std::tuple<const char*, ffttype, int32_t>>& columns) {
  int32_t cls = 0;
  if (short err = classdir(&lib).insert(nat(name), kFmtSchema, cls)) return fail("schema class", err);
  short err = 0;
  schemafmt fmt(fmtref{&lib, cls}, &err);
  if (err) return fail("schema class record", err);
  for (const auto& [cname, type, length] : columns) {
    if ((err = fmt.insertColumn(nat(cname), type, 0, nat(""), 0, 0, length))) return fail("schema column", err);
    fmt.setColumnNumber(0);
  }
  fmt.setClass(nat(name));
  if ((err = fmt.save(1))) return fail("saving the schema class", err);
  return true;
}

// The classes the web server's tests call (--server).
bool addserverclasses(tqappfileStd& lib) {
  if (!addschema(lib, "item", {{"name", kCharacter, 20}, {"qty", kInteger, 0}})) return false;
  const std::vector<wsmethod> shop = {
      {"$add", "set r to a+b\nReturn r", {{"a", kInteger, 0, 1}, {"b", kInteger, 0, 2}, {"r", kInteger, 0, 0}}, 1},
      // A small list built by the method, given back as the text of its
      // lines (a method's list result has no schema to describe it).
      {"$items",
       "set r to lst.$cols.$add('name',kCharacter,kSimplechar,20)\n"
       "set r to lst.$cols.$add('qty',kInteger,kLongint,0)\n"
       "set i to 1\n"
       "while i<=n\n"
       "set r to lst.$add(concat('item',i),i)\n"
       "set i to i+1\n"
       "end while\n"
       "set t to ''\n"
       "set i to 1\n"
       "while i<=lst.$linecount\n"
       "set t to concat(t,lst.[i].name,'=',lst.[i].qty,';')\n"
       "set i to i+1\n"
       "end while\n"
       "Return t",
       {{"n", kInteger, 0, 1},
        {"lst", kList, 0, 0},
        {"r", kNumber, 0, 0},
        {"i", kInteger, 0, 0},
        {"t", kCharacter, 100000, 0}},
       1},
      // A list parameter, its columns those of the schema "item".
      {"$count", "set r to lst.$linecount\nReturn r", {{"lst", kList, 0, 1, "item"}, {"r", kInteger, 0, 0}}, 1},
      {"$echo", "Return t", {{"t", kCharacter, 100000, 1}}, 1},
      {"$fail", "do method nosuchmethod\nReturn r", {{"r", kInteger, 0, 0}}, 1},
      {"$open", "set r to concat('opened ',who)\nReturn r", {{"who", kCharacter, 100, 1}, {"r", kCharacter, 100, 0}},
       2},
      {"$whoami", "set r to 'shop'\nReturn r", {{"r", kCharacter, 100, 0}}, 3},
  };
  if (!addremotetask(lib, "rtShop", "shop", shop)) return false;
  // HTML requests: the page lists the fields and the uploaded files.
  const char* page =
      "set out to concat('<html><body>who=',prow.who)\n"
      "set f to prow.files\n"
      "set i to 1\n"
      "while i<=f.$linecount\n"
      "set out to concat(out,';',f.[i].filename,'|',f.[i].tempfile,'|',f.[i].length,'|',f.[i].text)\n"
      "set i to i+1\n"
      "end while\n"
      "set out to concat(out,'</body></html>')\n"
      "Return concat('Content-type: text/html',chr(13),chr(10),'Content-length: ',len(out),chr(13),chr(10),chr(13),"
      "chr(10),out)";
  if (!addremotetask(lib, "rtPage", nullptr,
                     {{"$construct", page,
                       {{"prow", kList, 0, 1}, {"out", kCharacter, 100000, 0}, {"f", kList, 0, 0}, {"i", kInteger, 0, 0}},
                       0}}))
    return false;
  // A web client's connection: the remote form names its remote task.
  int32_t client = 0;
  if (!addremotetask(lib, "rtClient", nullptr, {{"$construct", "", {{"prow", kList, 0, 1}}, 0}}, &client)) return false;
  int32_t form = 0;
  if (short err = classdir(&lib).insert(nat("rfShop"), kFmtRemoteForm, form)) return fail("remote form class", err);
  fldval tname;
  tname.setchar(nat("rtClient"), 0);
  if (short err = classdir(&lib).setinfo(form, 13, tname)) return fail("remote form's task class", err);
  if (!addmethod(lib, form, 0, "$construct", "", {{"prow", kList, 0, 1}})) return false;
  if (!addmethod(lib, form, 1, "$greet", "Return concat('hello ',who)", {{"who", kCharacter, 100, 1}})) return false;
  return true;
}

// The start-up method of --failing: the call names no method, so the
// method stops there and the last line is never reached.
const char* const kFailing =
    "show message {started}\n"
    "do method nosuchmethod\n"
    "show message {not reached}\n";

// The start-up method of --closing: it closes its own library at once.
const char* const kClosing =
    "show message {closing}\n"
    "close library {}\n";

// The start-up method of --reopening: the first run opens its own library
// (LIB) again, which replaces the library while the run still goes on; the
// second run only says so. Then it tries to open its library as a data
// file, which the library's own file is not while it is open here.
const char* const kReopening =
    "set #S1 to #S1+1\n"
    "show message {run [#S1]}\n"
    "if #S1<2\n"
    "open library {LIB}\n"
    "end if\n"
    "open data file {LIB,itself}\n"
    "show message {as a data file: [#F] [#ERRCODE]}\n";

bool make(const std::string& path, const std::string& data, bool minimal, bool failing, bool closing,
          bool reopening, const char* method, const char* startup) {
  besideplace place(path);
  tqappfileStd lib;
  uchar converted = 0;
  if (short err = lib.create(str255(place.made().c_str(), kCsetPlatform), filevref_struct{}, 0, converted))
    return fail("creating the library", err);
  // (A wrong start-up task may name the file class.)
  if ((!minimal || startup || method) && !addfileclass(lib)) return false;
  if (!minimal && !addfruitservice(lib)) return false;

  // Its fields are known to the method text once the data manager knows
  // the file class.
  lib.buildlfarr();
  int32_t window = 0;
  if (!minimal && !addwindowclass(lib, "fruitWindow", "Fruit", kFruitBounds,
                                  std::vector<windowfield>(std::begin(kFruitWindow), std::end(kFruitWindow)), window,
                                  true, std::vector<windowlabel>(std::begin(kFruitLabels), std::end(kFruitLabels))))
    return false;
  if (!minimal && !addreportclass(lib)) return false;
  int32_t task = 0;
  if (short err = classdir(&lib).insert(nat(kTaskName), kFmtTask, task)) return fail("task class", err);
  std::string text = method    ? method
                     : reopening ? kReopening
                     : closing   ? kClosing
                     : failing   ? kFailing
                     : minimal   ? "show message {started}\n"
                                 : kConstruct;
  const std::string dataname = std::filesystem::path(data).filename().string();
  for (size_t at; (at = text.find("DATA")) != std::string::npos;) text.replace(at, 4, dataname);
  for (size_t at = 0; (at = text.find("LIB", at)) != std::string::npos; at += path.size()) text.replace(at, 3, path);
  if (!addconstruct(lib, task, text)) return false;
  fldval v;
  v.setchar(nat(startup ? startup : kTaskName), 0);
  if (short err = lib.setmisc(kItemStartupTask, v, 1)) return fail("start-up task setting", err);
  if (short err = lib.close()) return fail("closing the library", err);
  return place.commit();
}

}  // namespace

// The leak checker of the sanitizer builds runs this program at build time.
// The font library leaves 288 bytes of its own unreachable once it has
// listed the fonts (a program of nothing but those calls does the same):
// no leak of this program's.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

// The contacts library: the file class contact (name, phone and city, an
// index on name named as its field), the window class wContact (labels,
// an entry field of each field, Previous, Next, New and Save buttons with
// their click methods) and the start-up task opening the data file and
// the window.
const filefield kContactFields[] = {
    {"name", kCharacter, 40, true}, {"phone", kCharacter, 20, false}, {"city", kCharacter, 30, false}};
const windowfield kContactWindow[] = {
    {"eName", kEntryField, "contact.name", 20, 150, 20, 120, nullptr},
    {"ePhone", kEntryField, "contact.phone", 50, 150, 20, 120, nullptr},
    {"eCity", kEntryField, "contact.city", 80, 150, 20, 120, nullptr},
    {"bPrevious", kPushButton, "Previous", 120, 10, 20, 100,
     "on event kEvClick\nprevious record\nbegin edit\nredraw fields"},
    {"bNext", kPushButton, "Next", 120, 120, 20, 100, "on event kEvClick\nnext record\nbegin edit\nredraw fields"},
    {"bNew", kPushButton, "New", 120, 230, 20, 100, "on event kEvClick\nbegin insert\nredraw fields"},
    {"bSave", kPushButton, "Save", 120, 340, 20, 100,
     "on event kEvClick\nsave records\nbegin edit\nredraw fields"},
};
const windowlabel kContactLabels[] = {{"Name", 20, 10, 20, 70}, {"Phone", 50, 10, 20, 70}, {"City", 80, 10, 20, 70}};
const char* const kContactConstruct =
    "open data file {contacts.df,contact}\nif flag false\ncreate data file {contacts.df,contact}\nend if\n"
    "use main file {contact}\nfind first contact.name\nif flag true\nbegin edit\nelse\nbegin insert\nend if\n"
    "open window wContact\nwait for entry\n";
// The window keeps the place a new class takes: the user does not move
// or size it.
constexpr qrect kContactBounds = wrprops::kDefaultBounds;

bool makecontacts(const std::string& path) {
  besideplace place(path);
  tqappfileStd lib;
  uchar converted = 0;
  if (short err = lib.create(str255(place.made().c_str(), kCsetPlatform), filevref_struct{}, 0, converted))
    return fail("creating the library", err);
  if (!addfileclass(lib, "contact", std::vector<filefield>(std::begin(kContactFields), std::end(kContactFields)), true))
    return false;
  lib.buildlfarr();
  int32_t task = 0;
  if (short err = classdir(&lib).insert(nat(kTaskName), kFmtTask, task)) return fail("task class", err);
  int32_t window = 0;
  if (!adddesignedwindow(lib, "wContact", "'Contacts'", kContactBounds,
                         std::vector<windowlabel>(std::begin(kContactLabels), std::end(kContactLabels)),
                         std::vector<windowfield>(std::begin(kContactWindow), std::end(kContactWindow)), window))
    return false;
  // Its $destruct stays empty, as a task class the environment makes has
  // one.
  if (!addmethod(lib, task, 0, "$construct", kContactConstruct, {}) || !addmethod(lib, task, 1, "$destruct", "", {}))
    return false;
  fldval v;
  v.setchar(nat(kTaskName), 0);
  if (short err = lib.setmisc(kItemStartupTask, v, 1)) return fail("start-up task setting", err);
  if (short err = lib.close()) return fail("closing the library", err);
  return place.commit();
}

int contactsmode(const std::string& path) { return makecontacts(path) ? 0 : 1; }

// --server <library> <folder> [item=value ...] [--threads]: the library of
// the web server's tests, and the settings of a program folder: each item
// of the configuration's group 0 given, the port text 1017 among them
// (items 1017, 1116 and 1117 are texts, the others numbers). With
// --threads the start-up task starts the server's method threads.
int servermode(int argc, char** argv) {
  if (argc < 4) return 2;
  const std::string path = argv[2];
  const std::string folder = argv[3];
  bool threads = false;
  qfile::setProgramFolder(folder);
  if (CFGinitialise() != 0) return fail("the settings", 0) ? 0 : 1;
  for (int i = 4; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--threads") {
      threads = true;
      continue;
    }
    const size_t eq = arg.find('=');
    if (eq == std::string::npos) return 2;
    const int32_t item = std::atoi(arg.substr(0, eq).c_str());
    const std::string value = arg.substr(eq + 1);
    if (item == 1017 || item == 1116 || item == 1117)
      CFGsetConfigString(cfgPrefs, item, str255(value.c_str(), kCsetPlatform));
    else
      CFGsetConfigLong(cfgPrefs, item, std::atoi(value.c_str()));
  }
  if (CFGsave() != 0) return fail("saving the settings", 0) ? 0 : 1;
  besideplace place(path);
  tqappfileStd lib;
  uchar converted = 0;
  if (short err = lib.create(str255(place.made().c_str(), kCsetPlatform), filevref_struct{}, 0, converted))
    return fail("creating the library", err) ? 0 : 1;
  if (!addserverclasses(lib)) return 1;
  int32_t task = 0;
  if (short err = classdir(&lib).insert(nat(kTaskName), kFmtTask, task)) return fail("task class", err) ? 0 : 1;
  if (!addconstruct(lib, task, threads ? "start server\nshow message {serving}\n" : "show message {serving}\n"))
    return 1;
  fldval v;
  v.setchar(nat(kTaskName), 0);
  if (short err = lib.setmisc(kItemStartupTask, v, 1)) return fail("start-up task setting", err) ? 0 : 1;
  if (short err = lib.close()) return fail("closing the library", err) ? 0 : 1;
  return place.commit() ? 0 : 1;
}

// --windows <library> <count> <fields>: a window class of that many push
// buttons (in rows of four) whose start-up method opens and closes a
// window of it count times (for the benchmark of opening windows).
int windowsmode(const std::string& path, int count, int fields) {
  besideplace place(path);
  tqappfileStd lib;
  uchar converted = 0;
  if (short err = lib.create(str255(place.made().c_str(), kCsetPlatform), filevref_struct{}, 0, converted))
    return fail("creating the library", err) ? 0 : 1;
  // The fields are push buttons, each showing its name.
  constexpr int kPerRow = 4, kCellW = 110, kCellH = 28;
  std::vector<windowfield> made;
  std::vector<std::string> names;
  names.reserve(static_cast<size_t>(fields));
  for (int i = 0; i < fields; ++i) names.push_back("f" + std::to_string(i + 1));
  for (int i = 0; i < fields; ++i)
    made.push_back({names[static_cast<size_t>(i)].c_str(), kPushButton, names[static_cast<size_t>(i)].c_str(),
                    10 + (i / kPerRow) * kCellH, 10 + (i % kPerRow) * kCellW, kCellH - 6, kCellW - 10, nullptr});
  int32_t window = 0;
  const qrect bounds{40, 40, 40 + 20 + ((fields + kPerRow - 1) / kPerRow) * kCellH, 40 + 20 + kPerRow * kCellW};
  if (!addwindowclass(lib, "Win", "Fields", bounds, made, window)) return 1;
  int32_t starter = 0;
  if (short err = classdir(&lib).insert(nat("Opener"), kFmtTask, starter)) return fail("task class", err) ? 0 : 1;
  const std::string text = "set #S1 to 1\nwhile #S1<=" + std::to_string(count) +
                           "\nopen window Win/w\nset #S2 to $root.$windows.w.$objs.$count()\nclose window w\nset #S1 to #S1+1\n"
                           "end while\nshow message {opened [#S1-1] windows of [#S2] fields}\n";
  if (!addconstruct(lib, starter, text)) return 1;
  fldval v;
  v.setchar(nat("Opener"), 0);
  if (short err = lib.setmisc(kItemStartupTask, v, 1)) return fail("start-up task setting", err) ? 0 : 1;
  if (short err = lib.close()) return fail("closing the library", err) ? 0 : 1;
  return place.commit() ? 0 : 1;
}

int main(int argc, char** argv) {
  const bool server = argc >= 4 && std::string(argv[1]) == "--server";
  const bool failing = argc == 3 && std::string(argv[1]) == "--failing";
  const bool closing = argc == 3 && std::string(argv[1]) == "--closing";
  const bool reopening = argc == 3 && std::string(argv[1]) == "--reopening";
  const char* method = argc == 4 && std::string(argv[1]) == "--method" ? argv[3] : nullptr;
  const char* startup = argc == 4 && std::string(argv[1]) == "--startup" ? argv[3] : nullptr;
  const bool minimal =
      failing || closing || reopening || method || startup || (argc == 3 && std::string(argv[1]) == "--minimal");
  const bool windows = argc == 5 && std::string(argv[1]) == "--windows";
  if (argc != 3 && !method && !startup && !server && !windows) {
    std::fprintf(stderr,
                 "usage: makeexample <library> <data file> | --minimal <library> | --failing <library> | --closing "
                 "<library> | --reopening <library> | --method <library> <method text> | --startup <library> "
                 "<name> | --server <library> <folder> [item=value ...] [--threads] | --windows <library> <count> "
                 "<fields> | --contacts <library>\n");
    return 2;
  }
  if (csetclass::initialise() != 0) return 1;
  gxmachine().Start();
  setclientservice(namesclientservice());
  setdmcservice(namesdmcservice());
  stacksStart();
  if (argc == 5 && std::string(argv[1]) == "--windows") {
    const int status = windowsmode(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    stacksEnd();
    return status;
  }
  if (argc == 3 && std::string(argv[1]) == "--contacts") {
    const int status = contactsmode(argv[2]);
    stacksEnd();
    return status;
  }
  if (server) {
    const int status = servermode(argc, argv);
    stacksEnd();
    return status;
  }
  const std::string lib = minimal ? argv[2] : argv[1];
  const std::string data = minimal ? std::string() : argv[2];
  // A data file left by an earlier build would hold the records already.
  if (!minimal) std::filesystem::remove(data);
  const bool ok = make(lib, data, minimal, failing, closing, reopening, method, startup);
  stacksEnd();
  return ok ? 0 : 1;
}
