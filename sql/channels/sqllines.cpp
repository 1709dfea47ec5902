// Lines of SQL text added to a channel's statement: square-bracket
// calculations replaced by their values (as literals, never read as SQL),
// bind variables "@[name]" turned into numbered bind references, and list
// keywords expanded into column names, insert and update clauses, column
// definitions or search conditions; the SQL names of fields; and what the
// SQL name list functions of calculations ask of the channels.

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/data/rdeftype.h"
#include "library/appfile.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/text/machine.h"
#include "engine/calc/calcrec.h"
#include "engine/calc/fieldlist.h"
#include "engine/calc/names.h"
#include "engine/calc/sqlnames.h"
#include "engine/calc/sqltext.h"
#include "engine/calc/tokens.h"
#include "sql/channels/sqlchan.h"

namespace {

// Third byte of a bind reference. It tells a finished reference from "@[name]", where a name or
// notation token starts at that place, so isbindref and bindref must agree on it.
constexpr uchar kRefMark = 255;
// Furthest distance, in characters from the "<", at which a list keyword may end. A keyword of 8
// characters that starts 3 after the "<" ends at 11 and is taken; one that starts 8 after it ends
// at 16 and is not.
constexpr size_t kKeywordReach = 15;
// The keyword number runs from 0 to 4 and serves twice: as the offset of the keyword's text from
// kResListKeywordBase and as the form that AddListText writes.
constexpr int kForms = 5;
// This context and the next have the character codes 60 and 61, the same numbers CheckText hands
// to dmcTokcalc for these lists.
constexpr uchar kContextNames = '<';
constexpr uchar kContextColumns = '=';
constexpr uchar kContextSearch = 10;
// Square-bracket values expanded inside each other (a name list whose
// square-bracket names give further ones) at most this deep.
constexpr uint32_t kMaxNesting = 32;

// Form 3 (column definitions) and form 4 (search conditions) have contexts of their own; forms 0
// to 2 share the one for names. The context decides which qualifiers ExpandQualifiers accepts and
// how the argument is tokenised.
uchar contextof(int k) { return k == 3 ? kContextColumns : k == 4 ? kContextSearch : kContextNames; }

// The 6 bytes of a bind reference to bind n.
std::string bindref(int32_t n) {
  // The number is stored low byte first in two bytes: bind 300 gives 44 and then 1. Numbers
  // therefore stay distinct up to 65535.
  std::string r = "@[";
  r.push_back(static_cast<char>(kRefMark));
  r.push_back(static_cast<char>(n & 0xFF));
  r.push_back(static_cast<char>((n >> 8) & 0xFF));
  r.push_back(']');
  return r;
}

// The two number bytes are not looked at, because they can hold whatever value the number gives.
// Bind 93 has a low byte equal to "]", so a reference has to be recognised and copied by its fixed
// length and not by searching for its closing bracket.
bool isbindref(const std::string& s, size_t at) {
  return at + 5 < s.size() + 0 && s[at] == '@' && s[at + 1] == '[' && static_cast<uchar>(s[at + 2]) == kRefMark &&
         s[at + 5] == ']';
}

// A field named by text, or by a notation token (first byte above 125),
// reduced to a simple reference.
bool bindfield(const locptype& loc, const std::string& name, fldfnxn& ref) {
  // An empty name is refused here because the next line reads its first byte.
  if (name.empty()) return false;
  if (static_cast<uchar>(name[0]) < 126) {
    if (!tqclientnames::findname(loc, str255(name.c_str(), kCsetNative), ref, 0) || ref.isempty1()) return false;
  } else {
    int32_t end = static_cast<int32_t>(name.size());
    if (!ref.setfromtoken(loc, reinterpret_cast<const uchar*>(name.data()), 0, end)) return false;
  }
  // A reference that carries an item is accepted only if it can be reduced to a simple one;
  // otherwise the name counts as not being a field, which makes ExpandQualifiers go on to try it
  // as a file, list or range.
  if (ref.getitemref() && !ref.issimplefnxn1(0, 0, 1, 0)) return false;
  return true;
}

// Strips blanks and tabs at both ends and keeps those inside, so "  a b " gives "a b". Text of
// nothing but blanks gives an empty string, which callers use as their test for a missing name or
// argument.
std::string trimmed(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

// Evaluates square-bracket text ("[" calculation "]") at loc; 0 or the
// calculation's error.
int16_t squarevalue(const locptype& loc, tqtrans* trans, const std::string& source, fldval& out) {
  // The source is passed with both its brackets. The token handle is local to the call and is
  // emptied after the evaluation, whether or not that gave an error; es and el are filled by the
  // tokeniser but not used here.
  handle tokens;
  int32_t es = 0, el = 0;
  if (const int16_t e = dmcTokcalc(loc, kTokSquare, kCsetNative, reinterpret_cast<const uchar*>(source.data()),
                                   static_cast<int32_t>(source.size()), tokens, es, el))
    return e;
  const int16_t e = evalcalc(trans, loc, kTokSquare, tokens.data(), tokens.used(), 127, 255, out);
  tokens.alloc(0);
  return e;
}

}  // namespace

// --- the SQL names of fields ---

bool GetSQLName(const locptype& loc, fldfnxn& field, int32_t qualifier, std::string& out) {
  // Gives the name under which a field stands in a statement. On false, out may still hold a name
  // with a "?" in it, so callers have to test the result and not whether out is empty.
  str255 name;
  out.clear();
  SQLGroup* g = gGroup ? gGroup : (curChan ? curChan->group : nullptr);
  const bool qualify = qualifier == kQualQ;
  // For an engine group that is logged on, the file part is added just for kQualQ, and a field of
  // another library gets no library prefix.
  if (g && g->isengine() && g->loggedon) {
    tqclientnames::getname(field, qualify ? 1 : 0, 1, name);
    out.assign(name.view());
    return !out.empty() && out.find('?') == std::string::npos;
  }
  // An unqualified field of the library the statement runs in needs no file part. A field of
  // another library falls through to the qualified name below even when no qualifier was given.
  if (!qualify && field.loc.app == loc.app) {
    tqclientnames::getname(field, 0, 1, name);
    out.assign(name.view());
    return !out.empty() && out.find('?') == std::string::npos;
  }
  tqclientnames::getname(field, 1, 1, name);
  out.assign(name.view());
  if (out.empty() || out.find('?') != std::string::npos) return false;
  // A name N of another library L becomes "L.N". The library pointer is checked first, since its
  // internal name is read through it.
  if (field.loc.app != loc.app && field.loc.app && tqappfile::isvalid(field.loc.app)) {
    str255 lib;
    lib = field.loc.app->getinternalname();
    out = std::string(lib.view()) + "." + out;
  }
  return true;
}

namespace {

// What the name lists of calculations ask of the channels.
class channelnames final : public sqlnameservice {
 public:
  // Answers a channel just while a statement is being built in channel mode, which MPXText
  // switches on around a square-bracket calculation. With a target, name functions can write
  // straight into the statement; MPXText notices this by the growth of its text.
  DAMscriptBase* target() override {
    const sqlcommandstate& s = sqlcommandstate::current();
    return s.insql && s.channelmode ? gChan : nullptr;
  }
  // handled and the result say different things: handled tells whether this service decides the
  // name at all, and the result whether the field has a usable one. Outside binding, and without
  // an engine group, the decision is left to the caller.
  bool sqlname(const locptype& loc, fldfnxn& ref, int32_t qualifier, bool forbind, std::string& out,
               bool& handled) override {
    SQLGroup* g = gGroup ? gGroup : (curChan ? curChan->group : nullptr);
    handled = forbind || (g && g->isengine());
    if (!handled) return false;
    return GetSQLName(loc, ref, qualifier, out);
  }
  std::string typetext(const finfotype& info) override {
    SQLChannel* c = gChan ? gChan : curChan;
    if (!c || !c->group || !c->group->loaded) return {};
    return typetextof(*c, info);
  }
  // Every qualifier other than kQualN gets the not-null text, so a caller that wants neither text
  // must not ask.
  std::string nulltext(int32_t qualifier) override {
    SQLChannel* c = gChan ? gChan : curChan;
    if (!c) return {};
    str15 t;
    if (qualifier == kQualN) c->NullText(t);
    else c->NotNullText(t);
    return std::string(t.view());
  }
  int16_t sysvalue(int32_t n, const locptype&, fldval& out) override { return evalsysremote(n, out); }
  void servervalue(const locptype& loc, fldval& value) override { evalserver(loc, value); }
  // The buffer has one byte more than the longest type text and starts as zeros, and the read back
  // is bounded by that length, so a text that fills it completely is still read correctly. A
  // negative answer gives an empty type.
  static std::string typetextof(SQLChannel& c, const finfotype& info) {
    mpxtyperecord type;
    type.type = static_cast<int16_t>(info.type);
    type.subtype = info.subtype;
    type.length = info.length;
    char buffer[kMpxTypeTextMax + 1] = {};
    mpxtypetext rec;
    rec.type = &type;
    rec.buffer = buffer;
    if (c.group->MPXExtcall(kMpxTypeText, &rec) < 0) return {};
    return std::string(buffer, strnlen(buffer, kMpxTypeTextMax));
  }
};

// Initialising this constant is what installs the service, as part of the program's static
// initialisation; the comma expression merely gives the constant its value.
const bool gNamesInstalled = (setsqlnameservice(new channelnames), true);

}  // namespace

// --- a line of text ---

namespace {

// A line's work: the statement as it was before the line, to go back to
// when the line fails.
struct linework {
  SQLChannel& chan;
  size_t textsize;
  size_t bindcount;
  linework(SQLChannel& c) : chan(c), textsize(c.text.size()), bindcount(c.binds.size()) {}
  // Cuts text and binds back to their sizes at construction. This is enough because a line appends
  // to both and changes nothing in front; code that edited earlier text or binds would not be
  // undone. Both must shrink together, or bind numbers in the text would no longer match the
  // binds.
  void undo() {
    chan.text.resize(textsize);
    chan.binds.resize(bindcount);
  }
};

}  // namespace

// Deals with one "[" at open. True means the bracket is settled, either with pos moved past it or
// with an error in code; false means it opens a calculation, which MPXText evaluates. On entry
// plain already ends with the text before the bracket, including a leading "@".
bool SQLChannel::FixUpBind(const locptype& loc, const std::string& line, size_t open, std::string& plain, size_t& pos,
                           int16_t& code) {
  code = 0;
  if (open > 0 && line[open - 1] == '@') {
    if (isbindref(line, open - 1)) {
      // A reference that is already numbered is taken over unchanged: the "@" is in plain, and the
      // five bytes from "[" to "]" follow it.
      plain.append(line, open, 5);
      pos = open + 5;
      return true;
    }
    const size_t close = line.find(']', open + 1);
    if (close == std::string::npos) {
      code = kErrSqlBindClose;
      return true;
    }
    fldfnxn ref;
    if (!bindfield(loc, line.substr(open + 1, close - open - 1), ref)) {
      code = kErrSqlBrackets;
      return true;
    }
    // The bind has to be added before the count is read, because the count after adding is the new
    // bind's number. The first bind of a statement is therefore number 1.
    AddBind(ref);
    plain.pop_back();  // the "@" begins the reference
    plain += bindref(GetBindCount());
    pos = close + 1;
    return true;
  }
  // A doubled bracket opens no calculation. Both characters are kept, and pos moves past the
  // second so that the next search does not find it as an opening bracket.
  if (open + 1 < line.size() && line[open + 1] == '[') {
    plain += "[[";
    pos = open + 2;
    return true;
  }
  return false;
}

// Splits a line into plain stretches, which go through CheckText for list keywords, and
// square-bracket calculations, whose values are added as literals. Bind references and "[[" stay
// inside the plain stretch, so a list keyword's argument may contain them, but it cannot reach
// across a calculation.
void SQLChannel::MPXText(const locptype& loc, fldval& linev, tqtrans* trans, short& error) {
  error = 0;
  SQLGroup* g = group;
  sqlcommandstate& s = sqlcommandstate::current();
  // Tested before anything is added, so this exit has nothing to undo. The count rises around each
  // square-bracket evaluation, which may lead back here through a calculation that adds text
  // itself.
  if (s.nesting >= kMaxNesting) {
    error = g ? g->TestErr(-kErrSqlNesting) : kErrSqlNesting;
    return;
  }
  // The sizes are noted before the separating return is added, so that undoing a failed line
  // removes the separator too.
  linework work(*this);
  if (!text.empty()) AddBytes(reinterpret_cast<const uchar*>("\r"), 1, kCsetNative);
  fldval value(linev);
  if (g) {
    const short sc = g->ShortCutKeys(loc, value);
    if (sc) error = sc;
  }
  const std::string line = sqlchars(value);
  std::string plain;
  auto fail = [&](int16_t code) {
    error = g ? g->TestErr(-code) : code;
    work.undo();
  };
  // Sends the collected plain text to the statement. CheckText can report an error while answering
  // something other than 2, for instance when an argument does not tokenise, so both are tested.
  auto flush = [&]() -> bool {
    if (plain.empty()) return true;
    short e = 0;
    const short r = CheckText(loc, plain, trans, e);
    plain.clear();
    if (r == 2 || e) {
      if (e) error = e;
      return false;
    }
    return true;
  };
  size_t pos = 0;
  while (pos < line.size()) {
    const size_t open = line.find('[', pos);
    if (open == std::string::npos) {
      plain.append(line, pos, std::string::npos);
      break;
    }
    plain.append(line, pos, open - pos);
    int16_t code = 0;
    if (FixUpBind(loc, line, open, plain, pos, code)) {
      if (code) return fail(code);
      continue;
    }
    // The first "]" ends the calculation, so brackets do not nest within one.
    const size_t close = line.find(']', open + 1);
    if (close == std::string::npos) return fail(kErrSqlBrackets);
    // The text before the bracket must be in the statement first: the calculation may append to
    // the statement itself, and the quote test below reads the statement up to this point.
    if (!flush()) return work.undo();
    const std::string source = line.substr(open, close - open + 1);
    // The size before the calculation shows afterwards whether its functions have written into the
    // statement. If they have, the value is dropped, as adding it would put the result in twice.
    const size_t before = text.size();
    fldval v;
    // The mode is saved and put back, not simply cleared, because this line may itself be running
    // inside an outer calculation that still needs it. Both mode and nesting are restored before
    // the error is looked at.
    const uchar savedmode = s.channelmode;
    s.channelmode = 1;
    ++s.nesting;
    const int16_t e = squarevalue(loc, trans, source, v);
    --s.nesting;
    s.channelmode = savedmode;
    if (e) return fail(e);
    if (text.size() == before) {
      // The value is a literal of the statement, whatever it holds.
      const uchar quote = sqlquoteafter(reinterpret_cast<const uchar*>(text.data()),
                                        static_cast<int32_t>(text.size()), 0);
      uchar cs = kCsetNative;
      const std::string literal = sqlsquaretext(v, quote, cs);
      if (!AddBytes(reinterpret_cast<const uchar*>(literal.data()), static_cast<int32_t>(literal.size()), cs))
        return work.undo();
    }
    pos = close + 1;
  }
  if (!flush()) work.undo();
}

// --- list keywords ---

namespace {

// Reads the operator of keyword 4 at text[pos]: its characters ("=", "<",
// ">", "!" and blanks; at most two count, the same one twice is an
// error). Answers 0 and the operator with a blank before and after it.
short GetOperator(const std::string& t, size_t& pos, std::string& op) {
  // Blanks are skipped between the characters too, so "< =" gives " <= ". A third operator
  // character is passed over without being kept, and without an operator the result is " = ". On
  // return pos stands at the first character that belongs to neither.
  std::string chars;
  while (pos < t.size()) {
    const char c = t[pos];
    if (c == ' ') {
      ++pos;
      continue;
    }
    if (c != '=' && c != '<' && c != '>' && c != '!') break;
    if (chars.size() == 1 && chars[0] == c) return kErrSqlOperator;
    if (chars.size() < 2) chars.push_back(c);
    ++pos;
  }
  if (chars.empty()) chars = "=";
  op = " " + chars + " ";
  return 0;
}

}  // namespace

// Works through rest from list keyword to list keyword. It answers 1 when the remainder went out
// as plain text, 0 when the text ended with a list, and 2 on a failure that stops it at once.
short SQLChannel::CheckText(const locptype& loc, std::string& rest, tqtrans* trans, short& error) {
  error = 0;
  for (;;) {
    // The search runs on an upper-case copy, but the positions found are used in rest, so upper
    // has to keep the length of the text.
    const std::string up = upper(rest);
    // The first "<" decides: if no keyword lies within its reach, the whole remainder goes out
    // unchanged.
    const size_t lt = up.find('<');
    if (lt == std::string::npos) {
      AddBytes(reinterpret_cast<const uchar*>(rest.data()), static_cast<int32_t>(rest.size()), kCsetNative);
      return 1;
    }
    int k = -1;
    size_t keylen = 0;
    for (int n = 0; n < kForms && k < 0; ++n) {
      const std::string key = upper(sqlresource(kResListKeywordBase + n));
      // An empty resource has to be skipped, because searching for an empty string succeeds at the
      // "<" itself and would match there.
      if (key.empty()) continue;
      // The keyword lies whole within the first characters from the "<".
      const size_t at = up.find(key, lt);
      if (at != std::string::npos && at + key.size() - lt <= kKeywordReach) {
        k = n;
        // The length is counted from the "<" to the end of the keyword, so characters between the
        // two are dropped with it.
        keylen = at - lt + key.size();
      }
    }
    if (k < 0) {
      AddBytes(reinterpret_cast<const uchar*>(rest.data()), static_cast<int32_t>(rest.size()), kCsetNative);
      return 1;
    }
    AddBytes(reinterpret_cast<const uchar*>(rest.data()), static_cast<int32_t>(lt), kCsetNative);
    size_t pos = lt + keylen;
    std::string op = " = ", conjunction = " AND ";
    if (k == 4) {
      if (GetOperator(rest, pos, op)) {
        error = group ? group->TestErr(-kErrSqlOperator) : kErrSqlOperator;
        return 2;
      }
      // The blank after the word is part of the test, so a field whose name merely begins with AND
      // or OR is not cut. For "OR CODE" pos moves on by 3 and the conditions are joined with " OR
      // ".
      const std::string after = upper(rest.substr(pos, 4));
      if (after.rfind("AND ", 0) == 0) {
        conjunction = " AND ";
        pos += 4;
      } else if (after.rfind("OR ", 0) == 0) {
        conjunction = " OR ";
        pos += 3;
      }
    }
    // Without a closing ">" a names, insert, update or columns list runs to the end of the text; a
    // search condition must be closed.
    const size_t gt = rest.find('>', pos);
    if (gt == std::string::npos && k == 4) {
      error = group ? group->TestErr(-kErrSqlOperator) : kErrSqlOperator;
      return 2;
    }
    std::string arg = rest.substr(pos, gt == std::string::npos ? std::string::npos : gt - pos);
    rest = gt == std::string::npos ? std::string() : rest.substr(gt + 1);
    if (!trimmed(arg).empty()) {
      // Qualifiers are expanded in the text before it is tokenised, so that files, lists and
      // ranges are already single fields when the list is evaluated.
      if (ExpandQualifiers(arg, error, contextof(k), loc) == 2) return 2;
      handle tokens;
      int32_t es = 0, el = 0;
      const int16_t te = dmcTokcalc(loc, contextof(k) == kContextSearch ? 10 : contextof(k) == kContextColumns ? 61 : 60,
                                    kCsetNative, reinterpret_cast<const uchar*>(arg.data()),
                                    static_cast<int32_t>(arg.size()), tokens, es, el);
      if (te) {
        error = group ? group->TestErr(te) : te;
      } else {
        fldlist list;
        evalfldlist(trans, loc, tokens.data(), tokens.used(), list, 0, 0, 0, 0);
        std::vector<std::pair<fldfnxn, int32_t>> items;
        // The line of a list entry travels along as the item's qualifier: AddListText compares it
        // with kQualN and kQualNN and passes it to GetSQLName.
        for (fldfnxnln& r : list) items.emplace_back(r, r.line);
        if (AddListText(static_cast<short>(k), items, trans, error, op, conjunction) == 99) {
          tokens.alloc(0);
          return 2;
        }
      }
      tokens.alloc(0);
    }
    if (rest.empty()) return 0;
  }
}

// Rewrites arg in place: a qualified file, "^" list or field range becomes its single fields, with
// the qualifier repeated on every one, while a plain qualified field stays as written. Answers 0,
// or 2 with error set.
short SQLChannel::ExpandQualifiers(std::string& arg, short& error, uchar context, const locptype& loc) {
  auto fail = [&](int16_t code) -> short {
    error = group ? group->TestErr(-code) : code;
    return 2;
  };
  const char sep = static_cast<char>(fsch);
  size_t scan = 0;
  for (;;) {
    const size_t slash = arg.find('/', scan);
    if (slash == std::string::npos) return 0;
    const char letter = slash + 1 < arg.size() ? static_cast<char>(toupper(static_cast<uchar>(arg[slash + 1]))) : 0;
    std::string q;
    if (letter == 'Q') q = "/Q";
    else if (letter == 'N') q = slash + 2 < arg.size() && toupper(static_cast<uchar>(arg[slash + 2])) == 'N' ? "/NN" : "/N";
    else return fail(kErrSqlQualifier);
    const bool forcolumns = context == kContextColumns;
    // Names and search conditions take /Q alone, column definitions /N and /NN alone.
    if ((q == "/Q" && forcolumns) || (q != "/Q" && !forcolumns)) return fail(kErrSqlQualifierPlace);
    const size_t qend = slash + q.size();
    // The name normally stands before the qualifier, back to the previous separator. If nothing is
    // there, the name after the qualifier is taken: in "/Q B" the slash is at 0 and the name
    // starts after 2, and the stretch from the slash to the next separator is replaced.
    size_t from = arg.rfind(sep, slash);
    from = from == std::string::npos ? 0 : from + 1;
    std::string name = trimmed(arg.substr(from, slash - from));
    size_t replacefrom = from, replaceto = qend;
    if (name.empty()) {
      size_t to = arg.find(sep, qend);
      if (to == std::string::npos) to = arg.size();
      name = trimmed(arg.substr(qend, to - qend));
      replacefrom = slash;
      replaceto = to;
    }
    if (name.empty()) return fail(kErrSqlQualifierName);
    fldfnxn ref;
    if (bindfield(loc, name, ref)) {
      scan = qend;
      continue;
    }
    std::vector<std::string> names;
    int32_t fileno = 0;
    locptype owner;
    if (tqclientnames::findfilename(loc, str255(name.c_str(), kCsetNative), owner, fileno)) {
      rdeftype* def = nullptr;
      uchar owned = 0;
      if (tqclientnames::gettokenffmt(owner, fileno, def, owned, nullptr) && def) {
        for (short f = 1; f <= def->fldcnt(); ++f) {
          str255 fname;
          def->getname(f, fname);
          const std::string fn(fname.view());
          if (fn.empty() || fn.find('?') != std::string::npos) continue;
          names.push_back(name + static_cast<char>(sepch) + fn);
        }
        // owned tells whether the definition was handed over; one that was not must be left alone.
        if (owned) delete def;
      }
    } else if (name[0] == '^') {
      fldfnxn lref;
      qlist ql;
      if (tqclientnames::findname(loc, str255(name.substr(1).c_str(), kCsetNative), lref, 1) && !lref.isempty1()) {
        fldfnxn probe(lref);
        ql = probe;
      }
      if (!ql.isvalid()) return fail(kErrSqlNotList);
      lsttype* list = ql.getlist();
      // The first column of each line names a field. One line that does not name a field fails the
      // whole argument.
      for (int32_t l = 1; l <= list->linecnt(); ++l) {
        fldval cell;
        list->getcval(l, 1, kCharacter, 0, cell);
        const std::string fname = trimmed(sqlchars(cell));
        fldfnxn f;
        if (!bindfield(loc, fname, f)) return fail(kErrSqlListLine);
        names.push_back(fname);
      }
    } else {
      const size_t dots = name.find("..");
      if (dots == std::string::npos) return fail(kErrSqlRange);
      fldfnxn a, b;
      if (!bindfield(loc, trimmed(name.substr(0, dots)), a) || !bindfield(loc, trimmed(name.substr(dots + 2)), b))
        return fail(kErrSqlRange);
      // A range makes sense only within one file of one library, since it is expanded by field
      // number below.
      if (a.fn != b.fn || a.loc.app != b.loc.app || !fldfnxn::isfilefield(a.fn)) return fail(kErrSqlRangeFiles);
      str255 file;
      tqclientnames::getfilename(a.loc, a.fn, file);
      std::string prefix = std::string(file.view()) + static_cast<char>(sepch);
      if (a.loc.app != loc.app && a.loc.app && tqappfile::isvalid(a.loc.app)) {
        str255 lib;
        lib = a.loc.app->getinternalname();
        prefix = std::string(lib.view()) + static_cast<char>(sepch) + prefix;
      }
      rdeftype* def = nullptr;
      uchar owned = 0;
      if (tqclientnames::gettokenffmt(a.loc, a.fn, def, owned, nullptr) && def) {
        // Both ends are included, in the order of the file definition: fields 3 to 5 give three
        // names. A range whose end lies before its start gives none.
        for (short f = a.xn; f <= b.xn && f <= def->fldcnt(); ++f) {
          str255 fname;
          def->getname(f, fname);
          const std::string fn(fname.view());
          if (fn.empty() || fn.find('?') != std::string::npos) continue;
          names.push_back(prefix + fn);
        }
        if (owned) delete def;
      }
    }
    std::string expansion;
    for (size_t i = 0; i < names.size(); ++i) {
      if (i) expansion += sep;
      expansion += names[i] + q;
    }
    arg.replace(replacefrom, replaceto - replacefrom, expansion);
    // The scan goes on behind the expansion; otherwise the slashes just written would be found and
    // worked on again.
    scan = replacefrom + expansion.size();
  }
}

// Writes one expanded list in the given form and adds its binds. Answers 0, or 99 when a column's
// type text cannot be had. Items without a usable SQL name are left out.
short SQLChannel::AddListText(short form, std::vector<std::pair<fldfnxn, int32_t>>& list, tqtrans*, short& error,
                              const std::string& op, const std::string& conjunction) {
  const locptype& loc = sqlcommandstate::current().loc;
  auto add = [&](const std::string& s) {
    AddBytes(reinterpret_cast<const uchar*>(s.data()), static_cast<int32_t>(s.size()), kCsetNative);
  };
  auto nameof = [&](std::pair<fldfnxn, int32_t>& item, std::string& out) {
    return GetSQLName(loc, item.first, item.second, out);
  };
  // An item's bind reference: the item becomes the statement's next bind,
  // and the reference carries that bind's number.
  auto reference = [&](std::pair<fldfnxn, int32_t>& item) {
    AddBind(item.first);
    add(bindref(GetBindCount()));
  };
  std::string name;
  bool first = true;
  switch (form) {
    case 0:
      for (auto& item : list)
        if (nameof(item, name)) {
          add(std::string(first ? "" : ",") + " " + name);
          first = false;
        }
      break;
    // Two fields A and B give " (A, B) VALUES (", their two bind references and ")". Both passes
    // apply the same name test, so columns and values keep the same number and order.
    case 1: {
      for (auto& item : list)
        if (nameof(item, name)) {
          add(std::string(first ? " (" : ", ") + name);
          first = false;
        }
      // With no usable name nothing is written, not even the VALUES part.
      if (first) break;
      add(") VALUES");
      first = true;
      for (auto& item : list)
        if (nameof(item, name)) {
          add(first ? " (" : ", ");
          reference(item);
          first = false;
        }
      add(")");
      break;
    }
    case 2:
      for (auto& item : list)
        if (nameof(item, name)) {
          add(std::string(first ? " SET " : ", ") + name + "=");
          reference(item);
          first = false;
        }
      break;
    case 3:
      for (auto& item : list) {
        if (!nameof(item, name)) continue;
        finfotype info{};
        tqclientsvc::getfinfo(item.first, info, nullptr, 0);
        std::string type;
        if (group && group->loaded) {
          mpxtyperecord t;
          t.type = static_cast<int16_t>(info.type);
          t.subtype = info.subtype;
          t.length = info.length;
          char buffer[kMpxTypeTextMax + 1] = {};
          mpxtypetext rec;
          rec.type = &t;
          rec.buffer = buffer;
          const short r = group->MPXExtcall(kMpxTypeText, &rec);
          // The 99 makes CheckText answer 2, and MPXText then takes the columns already written
          // out again.
          if (r < 0) {
            error = group->TestErr(r);
            return 99;
          }
          type.assign(buffer, strnlen(buffer, kMpxTypeTextMax));
        }
        std::string entry = std::string(first ? "" : ",") + " " + name + " " + type;
        if (item.second == kQualN || item.second == kQualNN) {
          str15 n;
          if (item.second == kQualN) NullText(n);
          else NotNullText(n);
          entry += " " + std::string(n.view());
        }
        add(entry);
        first = false;
      }
      break;
    case 4:
      for (auto& item : list)
        if (nameof(item, name)) {
          // op already has its blanks, so fields A and B give " A = " and a reference, then " AND
          // B = " and the next reference.
          add((first ? std::string(" ") : conjunction) + name + op);
          reference(item);
          first = false;
        }
      break;
    default:
      break;
  }
  return 0;
}
