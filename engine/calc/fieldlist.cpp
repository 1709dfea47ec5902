// Field lists: tokenising and writing field list items, and evaluating a
// stored field list into the ordered references a command works on.

#include "engine/calc/fieldlist.h"

#include <algorithm>
#include <cstring>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/iface/dmc.h"
#include "core/text/machine.h"
#include "core/text/number.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "data/dfengine.h"
#include "engine/calc/names.h"
#include "engine/calc/tokens.h"
#include "engine/calc/tokpriv.h"
#include "engine/parmlist.h"
#include "platform/errors.h"

namespace {

// The quoted words: resource 3340, words separated by "$".
constexpr int32_t kResQuotedWords = 3340;

using tokpriv::termset;

// A scratch block freed when it goes out of scope (also on the error paths).
using scratch = ownedhandle;

// A word as quoted words are compared: upper case, without blanks, control
// characters and quotes.
void normalise(const uchar* text, int32_t length, uchar cset, str255& out) {
  out.clear();
  out.setcset(cset);
  // Copying stops when the string is full, so words that differ only beyond its capacity compare
  // as equal.
  for (int32_t i = 0; i < length && !out.full(); ++i) {
    const uchar c = text[i];
    if (c <= ' ' || c == '\'' || c == '"') continue;
    out.concat(uppc(c, cset), cset);
  }
}

// The tokens of one calculation into a scratch block; 0 or the error.
int16_t tokone(const locptype& loc, const uchar* text, int32_t p, int32_t& e, const strxxx* terms, int32_t& es,
               int32_t& ee, handle& scratch) {
  scratch.alloc(0);
  if (!scratch.alloc(64)) merror();
  scratch.setused(0);
  hptr at{scratch.phan(), 0};
  const int16_t err = tokcalc(loc, text, p, e, terms, es, ee, at, 1);
  // The block is taken back from the write position before the error is returned, so the caller's
  // scratch owner holds the block the tokeniser ended with, on failure too.
  scratch = handle(at.han);
  return err;
}

// Whether a token is one simple reference (not a notation item) and its
// place, read from the token.
bool simpleref(const locptype& loc, const uchar* p, int32_t n, fldfnxn& ref) {
  if (n <= 0 || p[0] == kTokNotation) return false;
  int32_t end = n;
  // end goes in as the limit and comes back as the place where the token stops. Bytes left over
  // mean the text held more than one reference, and it is refused.
  return ref.setfromtoken(loc, p, 0, end) && end == n;
}

}  // namespace

short quotedwordindex(const uchar* text, int32_t length, uchar cset) {
  str255 key;
  normalise(text, length, cset, key);
  // Text of nothing but blanks, control characters and quotes gives an empty key, which matches no
  // word.
  if (key.empty()) return 0;
  str255 words;
  rstr(kResQuotedWords, words, cset);
  short index = 1;
  short from = 1;
  // The loop runs one step past the last character, so the final word is compared without needing
  // a "$" after it. With words "AB$CD" and key "CD", i = 3 closes "AB" and sets from to 4; i = 6
  // closes "CD" and answers 2.
  for (short i = 1; i <= words.len() + 1; ++i) {
    if (i <= words.len() && words[i] != '$') continue;
    str255 word;
    normalise(words.chars() + from - 1, i - from, words.cset(), word);
    if (!word.empty() && word.len() == key.len() && std::memcmp(word.chars(), key.chars(), key.len()) == 0)
      return index;
    // An empty word still takes up a number: in "A$$B" the word B is number 3.
    ++index;
    from = static_cast<short>(i + 1);
  }
  return 0;
}

// ---------------------------------------------------------------- tokenising

int16_t tokfldlistitem(const locptype& loc, const uchar* text, int32_t start, int32_t& end, const strxxx* terminators,
                       int32_t& errstart, int32_t& errend, hptr& out, uchar allowQuoted, uchar allowQ,
                       uchar allowN) {
  // References are read and written here without their data.
  allownodatascope nodata;
  // On entry end is the limit of the text; it is overwritten only when the item has been read
  // successfully.
  const int32_t limit = end;
  // Two sets are needed. The wider one ends a reference at a sign that starts a qualifier or a
  // prefix. The caller's own set decides whether the item is empty; with the wider set a leading
  // "-" or "^" would count as an empty item.
  termset callers(terminators);
  termset terms(terminators);
  terms.add(fsch);
  terms.add('-');
  terms.add('/');
  terms.add('^');
  terms.add(0x1F);
  str255 termstr;
  terms.tostring(termstr);

  int32_t p = start;
  while (p < limit && text[p] == ' ') ++p;
  if (p >= limit || text[p] == fsch || callers.stopsat(text, p, limit)) {
    // Nothing is written to out for an empty item, and end is left on the character that stopped
    // it, after any blanks.
    end = p;  // an empty item
    return 0;
  }
  uchar prefix = 0;
  if (text[p] == '^' || text[p] == '-') {
    prefix = text[p] == '^' ? uchar{kFlListNames} : uchar{kFlExclude};
    ++p;
    while (p < limit && text[p] == ' ') ++p;
  }

  // A prefix doubles as the item code. It also rules out quoted words, file classes and ranges
  // below: after "-" or "^" one reference is expected.
  uchar code = prefix ? prefix : uchar{kFlField};
  scratch firstblock, secondblock;
  handle& first = firstblock.h;
  handle& second = secondblock.h;
  // The item's data is collected here first because the qualifier is parsed after the reference
  // but stored before it. Writing to out only at the end also leaves out untouched when an error
  // is returned.
  std::vector<uchar> data;
  int32_t e = limit;

  if (allowQuoted && !prefix && p < limit && (text[p] == '\'' || text[p] == '"')) {
    const uchar quote = text[p];
    int32_t q = p + 1;
    while (q < limit && text[q] != quote) ++q;
    if (q >= limit) {
      errstart = p + 1;
      errend = limit;
      return kErrTokString;
    }
    // The word is checked now but stored as text, not as its number; evaluation looks it up again.
    if (quotedwordindex(text + p + 1, q - p - 1, kCsetNative) == 0) {
      errstart = p;
      errend = q + 1;
      return kErrTokQuotedWord;
    }
    str255 word;
    // The stored form is the normalised one, so the original case, blanks and control characters
    // of the word are not kept.
    normalise(text + p + 1, q - p - 1, kCsetNative, word);
    code = kFlQuoted;
    data.push_back(kTokString);
    data.insert(data.end(), word.chars(), word.chars() + word.len());
    data.push_back(kTokString);
    e = q + 1;
  } else {
    // A file class named by itself (a field or variable of that name comes first).
    int32_t nameend = p;
    while (nameend < limit && !terms.stopsat(text, nameend, limit)) ++nameend;
    int32_t last = nameend;
    while (last > p && text[last - 1] == ' ') --last;
    if (!prefix && last > p && last - p <= kMaxLiteral) {
      str255 name;
      name.set(text + p, static_cast<short>(last - p), kCsetNative);
      fldfnxn found;
      int32_t fileno = 0;
      if (!tokpriv::findsimplename(loc, name, found, 0) && tokpriv::findfilename(loc, name, fileno)) {
        code = kFlFileClass;
        data.push_back(static_cast<uchar>(name.len()));
        data.insert(data.end(), name.chars(), name.chars() + name.len());
        e = nameend;
      }
    }
    if (code != kFlFileClass) {
      // Dots at the front leave the lower end open. e stays on them so that the range test below
      // sees them just as it does after a first reference.
      const bool dotsfirst = !prefix && p + 1 < limit && text[p] == '.' && text[p + 1] == '.';
      e = limit;
      if (dotsfirst) {
        e = p;
        first.alloc(0);
      } else {
        // e goes in as the limit and comes back as the place where tokenising stopped; the range
        // test and the qualifier both continue from there.
        const int16_t err = tokone(loc, text, p, e, &termstr, errstart, errend, first);
        if (err != 0) return err;
        if (!tokpriv::isonereference(loc, first.data(), 0, first.used())) {
          errstart = start;
          errend = e;
          return kErrTokFieldItem;
        }
      }
      // After a prefix the dots are not consumed, and end is left on them.
      const bool range = !prefix && e + 1 < limit && text[e] == '.' && text[e + 1] == '.';
      if (range) {
        code = kFlRange;
        int32_t p2 = e + 2;
        while (p2 < limit && text[p2] == ' ') ++p2;
        e = p2;
        // Nothing after the dots leaves second empty, which makes the upper end open.
        if (p2 < limit && !terms.stopsat(text, p2, limit)) {
          e = limit;
          const int16_t err = tokone(loc, text, p2, e, &termstr, errstart, errend, second);
          if (err != 0) return err;
          if (!tokpriv::isonereference(loc, second.data(), 0, second.used())) {
            errstart = start;
            errend = e;
            return kErrTokFieldItem;
          }
        }
        const bool has1 = first.used() > 0;
        const bool has2 = second.used() > 0;
        fldfnxn r1, r2;
        // Each end given must be a simple reference, since evaluation needs a field number from
        // it, and at least one end must be given: ".." alone is an error.
        if ((has1 && !simpleref(loc, first.data(), first.used(), r1)) ||
            (has2 && !simpleref(loc, second.data(), second.used(), r2)) || (!has1 && !has2)) {
          errstart = start;
          errend = e;
          return kErrTokRangeEnd;
        }
        if (has1 && has2 && !fldfnxn::fnequal(r1.loc, r1.fn, r2.loc, r2.fn)) {
          errstart = start;
          errend = e;
          return kErrTokRangeFiles;
        }
        // An end not given is the token of an empty reference.
        fldfnxn empty;
        uchar emptytoken[kShortRefLength];
        int32_t emptylen = 0;
        empty.gettoken(kShortRefLength, emptytoken, emptylen);
        // The two tokens are stored back to back without lengths, and the reader finds the second
        // where the first stops. An open end therefore still needs its placeholder: "..B" is
        // stored as the empty reference followed by B.
        if (has1)
          data.insert(data.end(), first.data(), first.data() + first.used());
        else
          data.insert(data.end(), emptytoken, emptytoken + emptylen);
        if (has2)
          data.insert(data.end(), second.data(), second.data() + second.used());
        else
          data.insert(data.end(), emptytoken, emptytoken + emptylen);
      } else {
        data.insert(data.end(), first.data(), first.data() + first.used());
      }
    }
  }
  // The qualifier.
  uchar qualcode = 0;
  int32_t qualnumber = 0;
  while (e < limit && text[e] == ' ') ++e;
  if (e < limit && text[e] == '/') {
    const int32_t slash = e;
    int32_t q = e + 1;
    // A number is accepted only when both letter flags are off; with either of them on, "/5" is an
    // error.
    const bool letters = allowQ || allowN;
    const uchar c = q < limit ? uppc(text[q], kCsetNative) : 0;
    if (c == 'N' || c == 'Q') {
      if ((c == 'N' && !allowN) || (c == 'Q' && !allowQ)) {
        errstart = slash;
        errend = q + 1;
        return kErrTokQualLetter;
      }
      ++q;
      if (c == 'Q') {
        qualcode = kFlQualQ;
      } else if (q < limit && uppc(text[q], kCsetNative) == 'N') {
        qualcode = kFlQualNN;
        ++q;
      } else {
        qualcode = kFlQualN;
      }
    } else if (!letters && q < limit && text[q] >= '0' && text[q] <= '9') {
      int64_t v = 0;
      while (q < limit && text[q] >= '0' && text[q] <= '9') {
        // Adding digits stops once v exceeds 65535, so v cannot overflow, yet the rest are still
        // consumed and the error range covers the whole number. For "123456789" v stays at 123456
        // and is refused.
        if (v <= 65535) v = v * 10 + (text[q] - '0');
        ++q;
      }
      if (v < 1 || v > 65535) {
        errstart = slash;
        errend = q;
        return kErrTokQualifier;
      }
      qualcode = kFlQualNumber;
      qualnumber = static_cast<int32_t>(v);
    } else {
      errstart = slash;
      errend = q < limit ? q + 1 : q;
      return kErrTokQualifier;
    }
    e = q;
    while (e < limit && text[e] == ' ') ++e;
  }

  // With numbers allowed, "F/12" is written as the qualifier mark, kFlQualNumber, 12 in 16 bits,
  // kFlField and then the token of F.
  if (qualcode) {
    tokpriv::put(out, kFlQualifierMark);
    tokpriv::put(out, qualcode);
    if (qualcode == kFlQualNumber) tokpriv::put16(out, qualnumber);
  }
  tokpriv::put(out, code);
  tokpriv::put(out, data.data(), static_cast<int32_t>(data.size()));
  end = e;
  return 0;
}

// ---------------------------------------------------------------- untokenising

void untokfldlistitem(uchar exam, const locptype& loc, const uchar* data, int32_t length, hptr& out) {
  allownodatascope nodata;
  int32_t pos = 0;
  uchar qualcode = 0;
  int32_t qualnumber = 0;
  if (length >= 2 && data[0] == kFlQualifierMark) {
    qualcode = data[1];
    pos = 2;
    if (qualcode == kFlQualNumber) {
      // A number cut short ends the item; the examination map still accounts for the remaining
      // bytes.
      if (length < 4) {
        if (exam) addexam(length, kExamPunct, out);
        return;
      }
      qualnumber = tokpriv::be16(data + 2);
      pos = 4;
    }
    if (exam) addexam(pos, kExamPunct, out);
  }
  if (pos >= length) return;
  uchar code = data[pos];
  int32_t codelen = 1;
  if (code == kFlQualNumber || code == kFlQualN || code == kFlQualNN || code == kFlQualQ) {
    // The older form: the item code is the qualifier of a plain field.
    qualcode = code;
    if (code == kFlQualNumber) {
      if (pos + 3 > length) {
        if (exam) addexam(length - pos, kExamPunct, out);
        return;
      }
      qualnumber = tokpriv::be16(data + pos + 1);
      codelen = 3;
    }
    code = kFlField;
  }
  if (exam) addexam(codelen, kExamPunct, out);
  pos += codelen;

  // Handles one reference token and moves the position past it, so that a range can call it twice
  // in a row.
  auto reference = [&](int32_t& at) {
    int32_t stop = length;
    untokitem(exam, loc, data, at, stop, out);
    if (stop <= at) {
      // An unreadable reference: its bytes are not walked further.
      if (exam && at < length) addexam(length - at, kExamFieldRef, out);
      at = length;
      return;
    }
    at = stop;
  };
  switch (code) {
    case kFlExclude:
      tokpriv::text(exam, out, "-");
      reference(pos);
      break;
    case kFlListNames:
      tokpriv::text(exam, out, "^");
      reference(pos);
      break;
    case kFlRange:
      reference(pos);
      tokpriv::text(exam, out, "..");
      reference(pos);
      break;
    case kFlFileClass:
      if (pos < length) {
        // The stored name length is limited to the bytes that remain, so a damaged item is not
        // read past its end.
        const int32_t n = std::min<int32_t>(data[pos], length - pos - 1);
        if (exam) addexam(1, kExamPunct, out);
        tokpriv::piece(exam, out, kExamFileName, n, data + pos + 1, n);
        pos += 1 + n;
      }
      break;
    case kFlQuoted: {
      int32_t stop = length;
      untokcalc(exam, loc, data, pos, stop, out);
      pos = stop;
      break;
    }
    // A plain field comes here, and so does an unknown item code: both are read as one reference.
    default: reference(pos); break;
  }
  // The map follows the stored order and has already counted the qualifier in front of the item.
  // The text form puts the qualifier last, so it is written here.
  if (exam) return;
  switch (qualcode) {
    case kFlQualN: tokpriv::text(exam, out, "/N"); break;
    case kFlQualNN: tokpriv::text(exam, out, "/NN"); break;
    case kFlQualQ: tokpriv::text(exam, out, "/Q"); break;
    case kFlQualNumber: {
      tokpriv::text(exam, out, "/");
      str15 digits;
      stri(qualnumber, digits);
      dmrAddCharsToByteBuf(digits, 0, out);
      break;
    }
    default: break;
  }
}

// ---------------------------------------------------------------- evaluation

void addfldlistitem(const fldfnxn& ref, fldlist& list, int32_t qualifier, uchar keepDuplicates) {
  // Adding A to the list A, B, C gives B, C, A, and the new entry's qualifier replaces the old
  // one. The loop must stop after erasing, because the iterator is then no longer valid.
  if (!keepDuplicates) {
    for (auto it = list.begin(); it != list.end(); ++it)
      if (it->equal(ref, 0)) {
        list.erase(it);
        break;
      }
  }
  list.emplace_back(ref, qualifier);
}

namespace {

// Adds fields from..to of a file (as far as the file has fields), skipping
// unnamed ones unless asked to include them.
void addfields(const locptype& loc, int32_t fileno, int32_t from, int32_t to, int32_t qualifier, uchar includeUnnamed,
               uchar keepDuplicates, fldlist& out) {
  rdeftype* def = nullptr;
  uchar owned = 0;
  if (!tqclientnames::gettokenffmt(loc, fileno, def, owned, nullptr) || def == nullptr) return;
  // With 12 fields in the file, an open range from field 3 asks for 3 to 400 and adds 3 to 12. A
  // range written backwards adds nothing.
  const int32_t last = std::min<int32_t>(to, def->fldcnt());
  for (int32_t f = std::max<int32_t>(from, 1); f <= last; ++f) {
    if (!includeUnnamed) {
      str255 name;
      def->getname(static_cast<short>(f), name);
      if (name.empty()) continue;
    }
    fldfnxn ref;
    ref.set(loc, fileno, static_cast<int16_t>(f));
    addfldlistitem(ref, out, qualifier, keepDuplicates);
  }
  // The definition is freed only when the lookup handed over ownership; otherwise it belongs to
  // someone else.
  if (owned) delete def;
}

// The field names in the first column of the list a reference holds.
void addlistnames(tqtrans* trans, const locptype& loc, fldfnxn& ref, int32_t qualifier, uchar keepDuplicates,
                  fldlist& out) {
  if (trans == nullptr) return;
  fldfnxn target;
  // The list is read from the end of the reference chain if there is one, otherwise from the
  // reference itself.
  if (!trans->getchain(ref, target, 1)) target = ref;
  fldval value;
  if (trans->getfval(target, kList, 0, value) != 0 || value.gettype() != kList) return;
  lsttype* list = value.getlist(0, 1, 0);
  if (list == nullptr || list->colcnt() < 1) return;
  for (int32_t line = 1; line <= list->linecnt(); ++line) {
    fldval cell;
    list->getcval(line, 1, kCharacter, 0, cell);
    str255 name;
    cell.getchar(name, 0);
    if (name.empty()) continue;
    fldfnxn field;
    int32_t errpos = 0, errlen = 0;
    // A line whose text names no field is skipped and the remaining lines are still used. Names
    // are resolved from loc, the place of the field list.
    if (field.setfromname(loc, name.cset(), name.chars(), name.len(), errpos, errlen, 0) != 0 || field.isempty1())
      continue;
    addfldlistitem(field, out, qualifier, keepDuplicates);
  }
}

}  // namespace

void evalfldlist(tqtrans* trans, const locptype& loc, const uchar* bytes, int32_t length, fldlist& out,
                 uchar includeUnnamed, uchar keepDuplicates, uchar followChains, uchar useLastCount) {
  out.clear();
  if (bytes == nullptr || length <= 0) return;
  allownodatascope nodata;
  // The result may still be null: list names then add nothing, and plain fields are added without
  // following chains.
  if (trans == nullptr) trans = transof(&loc);
  // With useLastCount the thread's last parameter count must belong to these same bytes, since the
  // item lookup below is told to rely on it too.
  const short count = useLastCount ? getlastparmcount() : getparmlistcount(bytes, length);
  for (short i = 1; i <= count; ++i) {
    short kind = 0;
    int32_t offset = 0, len = 0;
    if (!getparmlistitem(i, bytes, length, kind, offset, len, 0, useLastCount)) break;
    if (kind != kItemFieldList || len <= 0) continue;
    const uchar* d = bytes + offset;
    int32_t pos = 0;
    int32_t qualifier = kQualNone;
    // Sets the qualifier from its code, with at as the position of a number's two bytes. It
    // answers false for an unknown code or a number cut short, and the item is then skipped.
    auto qualof = [&](uchar c, int32_t at) -> bool {
      switch (c) {
        case kFlQualN: qualifier = kQualN; return true;
        case kFlQualNN: qualifier = kQualNN; return true;
        case kFlQualQ: qualifier = kQualQ; return true;
        case kFlQualNumber:
          if (at + 2 > len) return false;
          qualifier = tokpriv::be16(d + at);
          return true;
        default: return false;
      }
    };
    if (d[0] == kFlQualifierMark) {
      if (len < 2 || !qualof(d[1], 2)) continue;
      pos = d[1] == kFlQualNumber ? 4 : 2;
    }
    if (pos >= len) continue;
    uchar code = d[pos++];
    // In the older form the item code is itself the qualifier, with the number directly after it
    // and then the reference of a plain field.
    if (code == kFlQualNumber || code == kFlQualN || code == kFlQualNN || code == kFlQualQ) {
      if (!qualof(code, pos)) continue;
      if (code == kFlQualNumber) pos += 2;
      code = kFlField;
    }
    if (code == kFlFileClass) {
      if (pos >= len || pos + 1 + d[pos] > len) continue;
      str255 name;
      name.set(d + pos + 1, d[pos], kCsetNative);
      locptype owner;
      int32_t fileno = 0;
      // The fields are added under the place where the file name was found, which need not be loc.
      if (tqclientnames::findfilename(loc, name, owner, fileno) && fileno != 0)
        addfields(owner, fileno, 1, kMaxListField, qualifier, includeUnnamed, keepDuplicates, out);
      continue;
    }
    if (code == kFlQuoted) {
      calctoken t;
      if (!readcalctoken(loc, d, pos, len, t) || t.type != toktype::string) continue;
      // The word's number is worked out at evaluation, so it follows the word list as it stands
      // then. That number becomes the field number under kFnQuotedWords.
      const short k = quotedwordindex(d + t.datapos, t.datalen, kCsetNative);
      if (k == 0) continue;
      fldfnxn ref;
      ref.set(loc, kFnQuotedWords, k);
      addfldlistitem(ref, out, qualifier, keepDuplicates);
      continue;
    }
    fldfnxn ref;
    int32_t stop = len;
    if (!ref.setfromtoken(loc, d, pos, stop)) continue;
    switch (code) {
      case kFlRange: {
        fldfnxn last;
        int32_t stop2 = len;
        if (!last.setfromtoken(loc, d, stop, stop2)) break;
        const bool e1 = ref.isempty1();
        const bool e2 = last.isempty1();
        if (e1 && e2) break;
        // An empty first end starts at field 1, and an empty last end runs to kMaxListField, cut
        // to the fields the file has. Ends in two different files add nothing.
        if (e1) {
          addfields(last.loc, last.fn, 1, last.xn, qualifier, includeUnnamed, keepDuplicates, out);
        } else if (e2) {
          addfields(ref.loc, ref.fn, ref.xn, kMaxListField, qualifier, includeUnnamed, keepDuplicates, out);
        } else if (fldfnxn::fnequal(ref.loc, ref.fn, last.loc, last.fn)) {
          addfields(ref.loc, ref.fn, ref.xn, last.xn, qualifier, includeUnnamed, keepDuplicates, out);
        }
        break;
      }
      case kFlExclude:
        // Items are worked through in order, so an exclusion affects only what is already in the
        // list: A, B, -A leaves B, while -A, A leaves A. One entry is removed for each exclusion,
        // so with duplicates kept a later copy of the field stays.
        for (auto it = out.begin(); it != out.end(); ++it)
          if (it->equal(ref, 0)) {
            out.erase(it);
            break;
          }
        break;
      case kFlListNames: addlistnames(trans, loc, ref, qualifier, keepDuplicates, out); break;
      case kFlField: {
        if (followChains && trans != nullptr) {
          finfotype info;
          const bool typed = tqclientnames::getfinfo(ref, info, nullptr, 0);
          fldfnxn target;
          // A variable known to be of type kItemref stands for itself and is not followed; a
          // reference whose type cannot be found is followed like the others.
          if ((!typed || info.type != kItemref) && trans->getchain(ref, target, 1)) ref = target;
        }
        addfldlistitem(ref, out, qualifier, keepDuplicates);
        break;
      }
      default: break;
    }
  }
}
