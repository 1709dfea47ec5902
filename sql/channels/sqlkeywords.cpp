// Keyword lines of SQL text: a line that begins with a keyword in angle
// brackets drives the SQL interface from text (starting the external,
// choosing channels, logging on and off, host, user and password, running,
// fetching and listing, moving statement text to and from variables, and
// keywords the program does not know, which go to the external); and the
// short-cut functions that statement text may call without brackets.

#include <cstring>
#include <string>

#include "core/data/finfotype.h"
#include "library/appfile.h"
#include "core/iface/dmc.h"
#include "core/iface/tqtrans.h"
#include "core/text/strxxx.h"
#include "engine/calc/calcrec.h"
#include "engine/calc/fieldlist.h"
#include "engine/calc/names.h"
#include "engine/calc/tokens.h"
#include "sql/channels/sqlchan.h"

namespace {

// Parses a line that opens with a keyword in angle brackets, looks its number up in a resource
// table, evaluates what follows and runs the matching action. MPXKeyword does the parsing and sees
// that a channel is chosen, then passes number, argument and whole line to DoKeyword, which
// branches to the action. A return of 0 from MPXKeyword leaves the line as statement text, 1 means
// it was dealt with, and failures travel separately in error. Lines without a known number go
// through UnknownKey to the external. ShortCutKeys replaces function calls inside a text by their
// results.
constexpr size_t kMaxLine = 255;
constexpr short kMaxKeywords = 100;
constexpr size_t kMaxShortCut = 15;
constexpr short kDefineKind = 3;

std::string trimmedleft(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  return a == std::string::npos ? std::string() : s.substr(a);
}

// Evaluates square-bracket text at loc as characters; 0 or an error.
int16_t squaretext(const locptype& loc, tqtrans* trans, const std::string& source, fldval& out, ffttype type) {
  // Empty text skips the tokeniser and counts as success with an empty character value.
  if (source.empty()) {
    out.setchar(qnil, 0);
    return 0;
  }
  handle tokens;
  int32_t es = 0, el = 0;
  if (const int16_t e = dmcTokcalc(loc, kTokSquare, kCsetNative, reinterpret_cast<const uchar*>(source.data()),
                                   static_cast<int32_t>(source.size()), tokens, es, el))
    return e;
  const int16_t e = evalcalc(trans, loc, kTokSquare, tokens.data(), tokens.used(), type, type == 127 ? 255 : 0, out);
  tokens.alloc(0);
  return e;
}

// A line that begins with "[" and has a "]": the calculation up to it
// evaluated, followed by the rest of the line.
bool CheckFullSquareBrackets(const locptype& loc, tqtrans* trans, std::string& full) {
  // With "[x] rest", where x evaluates to "abc", full becomes "abc rest". Only a bracket in the
  // very first position counts.
  if (full.empty() || full[0] != '[') return false;
  const size_t close = full.find(']');
  if (close == std::string::npos) return false;
  fldval v;
  // When the evaluation fails, full is left as it was, so the caller goes on with the literal
  // text.
  if (squaretext(loc, trans, full.substr(0, close + 1), v, kCharacter)) return false;
  full = sqlchars(v) + full.substr(close + 1);
  return true;
}

// The keyword number of a keyword text K (upper case): 0 for a list
// keyword (statement text), -1 for none.
short keywordof(const std::string& k) {
  for (short n = 1; n <= kMaxKeywords; ++n) {
    const std::string key = upper(sqlresource(kResKeywordBase + n));
    // The first empty resource ends the table, so keyword numbers must run on without a gap: an
    // entry after a hole would not be found.
    if (key.empty()) return -1;
    if (n >= kKeyListFirst && n <= kKeyListLast) {
      // List keywords need only begin the text, so anything may follow them inside it; the other
      // keywords must match in full.
      if (k.rfind(key, 0) == 0) return 0;
    } else if (k == key) {
      return n;
    }
  }
  return -1;
}

}  // namespace

// Returns 0 when the line is statement text and 1 when it was consumed, which includes an empty
// line and a line whose action failed; error holds the outcome of the action.
short SQLGroup::MPXKeyword(const locptype& loc, const uchar* bytes, int32_t length, tqtrans* trans, short& error) {
  error = 0;
  std::string full(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length > 0 ? length : 0));
  // The keyword and its argument are looked for in the first 255 characters only, while full keeps
  // the whole line for the keywords that need it.
  std::string s = full.substr(0, kMaxLine);
  if (s.empty()) return 1;
  // A leading calculation may itself produce the keyword, so it is evaluated before the search for
  // ">" and s is cut again from the new text.
  if (CheckFullSquareBrackets(loc, trans, full)) s = full.substr(0, kMaxLine);
  short n = 0;
  std::string k;
  const size_t gt = s.find('>');
  if (!s.empty() && s[0] == '<' && gt != std::string::npos) {
    fldval kv;
    // Square brackets inside the keyword are evaluated as well; if that fails, the keyword is
    // compared as typed.
    if (squaretext(loc, trans, s.substr(0, gt + 1), kv, kCharacter) == 0) k = upper(sqlchars(kv));
    else k = upper(s.substr(0, gt + 1));
    n = keywordof(k);
  }
  // Covers both a line without a keyword, where n was never set, and a list keyword.
  if (n == 0) return 0;
  // A number other than 0 is set only where ">" was found, so gt is a real position here. For
  // "<abc>x" gt is 4 and keylen is 5. It fits full as well as s, because s is the start of full.
  const size_t keylen = gt + 1;
  std::string argument;
  fldval argvalue;
  if (n >= 1 || n == -1) {
    // The version keyword and unknown keywords keep their keyword, since the external is sent the
    // line with it.
    if (n != kKeyVersion && n != -1) s = s.substr(keylen);
    // Only the evaluation matters for this keyword: the result is dropped and DoKeyword does
    // nothing more. It works on full, so a calculation beyond the first 255 characters still runs.
    if (n == kKeyEffect) {
      std::string rest = full.substr(keylen);
      CheckFullSquareBrackets(loc, trans, rest);
    } else if (n != -1) {
      squaretext(loc, trans, s, argvalue, 127);
      // The define keyword reads argvalue itself in DoKeyword, so its argument string stays empty.
      if (n != kKeyDefine) argument = trimmedleft(sqlchars(argvalue));
    }
  }
  // The two channel keywords choose a channel themselves; all others need one first. The current
  // channel is kept, else the first channel is taken, else one is opened under the default name.
  // If that fails, the line is consumed with the error set and the keyword does not run.
  if (!curChan && n != kKeyChannel && n != kKeySameGroupChannel) {
    if (fstChan) {
      curChan = fstChan;
    } else {
      const short r = SQLChannel::Open(0, str255(sqlresource(kResDefaultChannel).c_str(), kCsetNative), 0, 0);
      if (r) {
        error = TestErr(r);
        return 1;
      }
    }
    SQLChannel::LockChan(1);
  }
  // The keyword runs on the global group when there is one, which need not be the group this
  // method was called on.
  SQLGroup* g = gGroup ? gGroup : this;
  fldval fullv;
  sqlsetchars(fullv, full);
  g->DoKeyword(n, argvalue, str255(argument.c_str(), kCsetNative), trans, loc, error, fullv,
               static_cast<int32_t>(keylen));
  return 1;
}

// Returns 1 for every number but 0, whether or not the action succeeded; the outcome is in error.
// Import, define, channel listing and text keywords need a current channel and are passed over
// without an error when there is none.
short SQLGroup::DoKeyword(short n, fldval& argvalue, const strxxx& argument, tqtrans* trans, const locptype& loc,
                          short& error, fldval& full, int32_t keylength) {
  if (n == 0) return 0;
  SQLChannel* c = gChan;
  short r = 0;
  switch (n) {
    case kKeyStart: {
      str255 lib;
      // The library pointer is checked before it is followed; otherwise the external is started
      // with an empty library name.
      if (loc.app && tqappfile::isvalid(loc.app)) lib = loc.app->getinternalname();
      error = TestErr(PerformStart(std::string(argument.view()), std::string(lib.view())));
      break;
    }
    case kKeyHost: SetHostName(argument); break;
    case kKeyUser: SetUserName(argument); break;
    case kKeyPassword: SetPassword(argument); break;
    case kKeyImportName: if (c) error = c->SetImportFile(argument); break;
    case kKeyImportDelete: if (c) c->DeleteImportFile(); break;
    case kKeyImportOpen: if (c && !c->OpenImportFile()) error = TestErr(kSqlFailed); break;
    case kKeyImportClose: if (c) c->CloseImportFile(); break;
    case kKeyLogon: DoLogging(error, kKeyLogon, kDoChannel); break;
    case kKeyLogoff: DoLogging(error, kKeyLogoff, kDoChannel); break;
    case kKeyExecute: error = SQLExecute(); break;
    case kKeyQuit: error = SQLQuit(argument); break;
    // One fetch routine serves all these targets: n tells it which one, and the argument goes
    // along as a character value.
    case kKeyRetrieveFile: case kKeyRetrieveList: case kKeyRetrieveFields: case kKeyMakeClass:
    case kKeyRetrieveInternalList: case kKeyRetrieveInternal: {
      if (n == kKeyMakeClass && c) c->makeschema = 0;
      fldval t;
      t.setchar(argument, 0);
      error = SQLGetData(loc, n, t, 0, 1, 0);
      break;
    }
    case kKeyReset: error = Reset(argument); break;
    case kKeyDefine: {
      std::string t = trimmedleft(sqlchars(argvalue));
      uchar replace = 1;
      // A leading plus sign clears replace and is removed before tokenising: "+a,b" gives replace
      // 0 and the list "a,b". Leading spaces are trimmed first, so " +a,b" does the same.
      if (!t.empty() && t[0] == '+') {
        replace = 0;
        t.erase(0, 1);
      }
      handle tokens;
      int32_t es = 0, el = 0;
      const int16_t e = dmcTokcalc(loc, kDefineKind, kCsetNative, reinterpret_cast<const uchar*>(t.data()),
                                   static_cast<int32_t>(t.size()), tokens, es, el);
      if (e) {
        error = e;
        break;
      }
      fldlist list;
      evalfldlist(trans, loc, tokens.data(), tokens.used(), list, 0, 0, 0, 0);
      tokens.alloc(0);
      // The evaluated list is copied into plain field references, the form GeneralNameList takes.
      std::vector<fldfnxn> fields;
      for (fldfnxnln& f : list) fields.emplace_back(f);
      if (c) c->GeneralNameList(fields, replace);
      break;
    }
    case kKeyChannel: case kKeySameGroupChannel: error = SQLSetChannel(n, argument, 0); break;
    case kKeyCommit: error = SQLCommit(); break;
    case kKeyRollback: error = SQLRollBack(); break;
    case kKeyAutoCommit: error = SQLAutoCommit(argument); break;
    case kKeyChannels: if (c) c->SQLGetChannels(); break;
    case kKeyTables: error = SQLGetTables(); break;
    case kKeyColumns: error = SQLGetColumns(argument); break;
    case kKeyTextTo: case kKeyTextFrom:
      if (c) r = c->GetText(argument, n == kKeyTextTo ? 1 : 0, trans, loc, error);
      break;
    case kKeyKeys: GetKeys(argument, error); break;
    case kKeyResultNames: error = ResultNames(); break;
    case kKeyViews: error = SQLGetViews(); break;
    case kKeyBatchSize: error = SQLBatchSize(argument); break;
    case kKeyEffect: break;
    case kKeyCharMap: error = TestErr(SQLCharMap(argument)); break;
    case kKeyNewAutoCommit: error = SQLNewAutoCommit(kKeyNewAutoCommit); break;
    // These receive the full line and the keyword length, not the argument, because UnknownKey
    // evaluates the remainder itself.
    case kKeyVersion: case -1: UnknownKey(full, keylength, trans, loc, error); break;
    default: break;
  }
  (void)r;
  return 1;
}

// The argument is a table name with an optional slash and letter. The reset comes before any
// check, so earlier results are given up even when the argument is refused.
void SQLGroup::GetKeys(const strxxx& argument, short& error) {
  DoReset(kDoChannel);
  std::string t(argument.view());
  if (t.empty()) {
    error = TestErr(-kErrSqlKeyTable);
    return;
  }
  if (!loggedon) {
    error = TestErr(kSqlFailed);
    return;
  }
  if (gChan) {
    gChan->chanlisting = gChan->curslisting = 0;
    gChan->rowcount = 0;
  }
  const std::string up = upper(t);
  // Without a slash the kind is 2, the same as with the letter A.
  int16_t kind = 2;
  const size_t slash = up.find('/');
  if (slash != std::string::npos) {
    // Only the first character after the slash counts, in either case. A slash at the very end
    // gives 0, which matches no letter and is refused.
    const char letter = slash + 1 < up.size() ? up[slash + 1] : 0;
    if (letter == 'N') kind = 1;
    else if (letter == 'U') kind = 0;
    else if (letter == 'A') kind = 2;
    else {
      error = TestErr(-kErrSqlKeyKind);
      return;
    }
    t.resize(slash);
  }
  // Cuts the name at its first space. "orders /u" has its slash at 7, giving kind 0 and "orders ",
  // and this step leaves "orders".
  if (const size_t sp = t.find(' '); sp != std::string::npos) t.resize(sp);
  str255 name(t.c_str(), kCsetNative);
  name.convcset(kCsetPlatform);
  const std::string table(name.view());
  mpxkeys rec;
  // The record points into local variables, so table and kind must stay alive and unchanged until
  // the external call returns.
  rec.table = table.c_str();
  rec.kind = &kind;
  const short r = MPXExtcall(kMpxKeys, &rec);
  if (r) error = TestErr(r);
}

// Returns 1 when an answer was stored as the channel's statement text, and 0 when the external
// refused or there is no current channel.
short SQLGroup::UnknownKey(fldval& full, int32_t keylength, tqtrans* trans, const locptype& loc, short& error) {
  const std::string f = sqlchars(full);
  // Limits the keyword length to the text, so that substr cannot start past the end.
  const size_t k = static_cast<size_t>(keylength) < f.size() ? static_cast<size_t>(keylength) : f.size();
  fldval rest;
  squaretext(loc, trans, f.substr(k), rest, kCharacter);
  str255 sent;
  // The keyword goes out as typed; only what follows it has its square brackets evaluated.
  std::string t = f.substr(0, k) + sqlchars(rest);
  fldval tv;
  sqlsetchars(tv, t);
  tv.ctoCharacterWithCset(kCsetPlatform, 0);
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  uchar cs = 0;
  tv.getchar(p, n, lock, cs, 0);
  // The copy gives the external zero-terminated text that does not depend on the value's own
  // storage.
  std::string text(reinterpret_cast<const char*>(p), static_cast<size_t>(n > 0 ? n : 0));
  auto rec = std::make_unique<mpxtextcall>();
  int32_t length = static_cast<int32_t>(text.size());
  // The length works both ways: it holds the size of the text before the call and is read as the
  // size of the answer after it.
  rec->length = &length;
  rec->text = text.c_str();
  const short r = MPXExtcall(kMpxUnknownKey, rec.get());
  // A plain failure is recorded but does not stop here, so the answer is still taken over below;
  // any other code counts as a refusal and ends the method.
  if (r == kSqlFailed) {
    error = TestErr(kSqlFailed);
  } else if (r != 0) {
    error = TestErr(-kErrSqlRefused);
    return 0;
  }
  if (!gChan) return 0;
  // The old statement text is dropped first, so the answer replaces it instead of being added to
  // it.
  gChan->DisposeText();
  if (length < 0) length = 0;
  // The reported length is held between 0 and 255, so 300 becomes 255, and a zero byte in the
  // answer ends it earlier still.
  if (length > static_cast<int32_t>(kMaxLine)) length = static_cast<int32_t>(kMaxLine);
  gChan->AddBytes(reinterpret_cast<const uchar*>(rec->answer), static_cast<int32_t>(strnlen(rec->answer, static_cast<size_t>(length))),
                  kCsetPlatform);
  return 1;
}

// Returns 0 or the error of the first call that could not be handled, which also ends the search
// for the remaining names.
short SQLGroup::ShortCutKeys(const locptype& loc, fldval& value) {
  std::string s = sqlchars(value);
  const std::string all = sqlresource(kResShortCuts);
  short result = 0;
  size_t from = 0;
  bool changed = false;
  // Names are separated by dollar signs: "abc$de" gives "abc" and "de". After the last name from
  // is set one past the end, which stops the loop even for an empty list.
  while (from <= all.size()) {
    const size_t to = all.find('$', from);
    std::string name = all.substr(from, to == std::string::npos ? std::string::npos : to - from);
    from = to == std::string::npos ? all.size() + 1 : to + 1;
    if (name.empty() || name.size() > kMaxShortCut) continue;
    const std::string upname = upper(name);
    size_t searchfrom = 0;
    for (;;) {
      // A name is found as the resource spells it or wholly in capitals, not in other mixtures of
      // case; the earlier of the two hits is handled first.
      const size_t a = s.find(name, searchfrom), b = s.find(upname, searchfrom);
      const size_t at = a == std::string::npos ? b : (b == std::string::npos ? a : std::min(a, b));
      if (at == std::string::npos) break;
      // Directly after "<" the name is part of a keyword, not a call, so it is put in capitals and
      // not evaluated.
      if (at > 0 && s[at - 1] == '<') {
        for (size_t i = 0; i < name.size(); ++i) s[at + i] = upname[i];
        changed = true;
        searchfrom = at + name.size();
        continue;
      }
      const size_t close = s.find(')', at);
      if (close == std::string::npos) {
        result = kErrSqlShortCut;
        break;
      }
      // The call is tokenised as it stands: nothing of a value is read as
      // a calculation.
      const std::string call = s.substr(at, close - at + 1);
      handle tokens;
      int32_t es = 0, el = 0;
      const int16_t te = dmcTokcalc(loc, kTokCalc, kCsetNative, reinterpret_cast<const uchar*>(call.data()),
                                    static_cast<int32_t>(call.size()), tokens, es, el);
      if (te) {
        result = te;
        break;
      }
      fldval v;
      evalcalc(transof(&loc), loc, kTokCalc, tokens.data(), tokens.used(), 127, 255, v);
      tokens.alloc(0);
      const std::string replacement = sqlchars(v);
      s.replace(at, close - at + 1, replacement);
      changed = true;
      // The search goes on behind the inserted result. Starting again at the call would find this
      // name inside its own result and could go on without end.
      searchfrom = at + replacement.size();
    }
    if (result) break;
  }
  // Replacements made before an error are still written back.
  if (changed) sqlsetchars(value, s);
  return result;
}

// Returns 99 when the variable cannot be found and 0 otherwise, even if the text could not be
// tokenised, so error must be looked at too.
short SQLChannel::GetText(const strxxx& varname, uchar tovariable, tqtrans* trans, const locptype& loc,
                          short& error) {
  fldfnxn ref;
  if (varname.empty() || !tqclientnames::findname(loc, varname, ref, 0) || ref.isempty1()) {
    error = group ? group->TestErr(-kErrSqlVariable) : kErrSqlVariable;
    return 99;
  }
  if (tovariable) {
    fldval out;
    if (text.empty()) {
      out.setchar(qnil, 0);
    } else {
      std::string t;
      size_t pos = 0;
      int32_t n = 1;
      while (pos < text.size()) {
        fldfnxn b;
        // Binds are numbered from 1 and expected in the order they occur in the text. Once all are
        // used, the remainder is copied in one piece.
        if (n > GetBindCount()) {
          t.append(text, pos, std::string::npos);
          break;
        }
        GetBind(n, b);
        // A bind reference of a text line, or the placeholder of a script line.
        const std::string ref6 = std::string("@[") + static_cast<char>(255) + static_cast<char>(n & 0xFF) +
                                 static_cast<char>((n >> 8) & 0xFF) + "]";
        const std::string ph = placeholder(n);
        // An empty placeholder must be ruled out, since an empty string matches everywhere and
        // would insert a name without moving pos.
        if (text.compare(pos, ref6.size(), ref6) == 0 || (!ph.empty() && text.compare(pos, ph.size(), ph) == 0)) {
          str255 name;
          // A variable of the calling library is written as "@[name]", one of another library as
          // "@[library.name]", so that the text still tells them apart.
          if (b.loc.app == loc.app) {
            tqclientnames::getname(b, 0, 1, name);
            t += "@[" + std::string(name.view()) + "]";
          } else {
            str255 lib;
            if (b.loc.app && tqappfile::isvalid(b.loc.app)) lib = b.loc.app->getinternalname();
            tqclientnames::getname(b, 1, 1, name);
            t += "@[" + std::string(lib.view()) + "." + std::string(name.view()) + "]";
          }
          pos += text.compare(pos, ref6.size(), ref6) == 0 ? ref6.size() : ph.size();
          ++n;
          continue;
        }
        t.push_back(text[pos++]);
      }
      sqlsetchars(out, t);
    }
    if (trans) trans->putfval(ref, out, 1);
    return 0;
  }
  // The channel's old text and bindings go before the variable is read, so an error further down
  // does not bring them back.
  DisposeText();
  ResetDA();
  fldval v;
  if (trans) trans->getfval(ref, kCharacter, 0, v);
  const std::string source = sqlchars(v);
  handle tokens;
  int32_t es = 0, el = 0;
  const int16_t e = dmcTokcalc(loc, kTokSql, kCsetNative, reinterpret_cast<const uchar*>(source.data()),
                               static_cast<int32_t>(source.size()), tokens, es, el);
  if (e) {
    error = group ? group->TestErr(e) : e;
    return 0;
  }
  sqlcommandstate& s = sqlcommandstate::current();
  const uchar saved = s.channelmode;
  // The mode is shared state, switched on just while the tokens are evaluated into this channel
  // and then set back to its former value for the commands that follow.
  s.channelmode = 1;
  evalcalc(trans, loc, kTokSql, tokens.data(), tokens.used(), this, 1);
  s.channelmode = saved;
  tokens.alloc(0);
  return 0;
}
