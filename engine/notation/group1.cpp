// The common attributes: the attgroup rules (paths, value types, parameter
// counts, add-at-position descriptions) and the item base's answers in
// defaultvalue, attribs, makelist and sendall.

#include "engine/notation/group1.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <vector>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/iface/appsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/gmvars.h"
#include "core/iface/locptype.h"
#include "core/text/machine.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/notation/attnums.h"
#include "engine/notation/omitgroups.h"
#include "engine/notation/tqiappfile.h"
#include "engine/notation/tqilist.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"

namespace attgroup {

namespace {

bool oneof(short n, std::initializer_list<short> list) { return std::find(list.begin(), list.end(), n) != list.end(); }

// The resource that holds the position parameter of the add-at-position
// methods' descriptions.
constexpr int32_t kPositionParmText = 25999;

// The group that keeps its own add-at-position descriptions.
constexpr short kColumnGroup = 624;

}  // namespace

bool normalise(short itemanum, short a, short b, short c, anumpath& out) {
  for (int shift = 0; shift < 2 && c == 0; ++shift) {
    c = b;
    b = a;
    a = itemanum;
  }
  if (c == 0) return false;
  out.g = a;
  out.e = b;
  out.f = c;
  return true;
}

anumfinfo valueinfo(short e) {
  anumfinfo info;
  switch (e) {
    case 0:
      info.type = 126;
      return info;
    case attnums::kName:
      info.type = kCharacter;
      info.length = 255;
      return info;
    case attnums::kDesc:
    case attnums::kFullname:
      info.type = kCharacter;
      info.length = 100000000;
      return info;
    case attnums::kCmethod:
      info.type = kItemref;
      info.subtype = 19;  // a method
      return info;
    case attnums::kCclass:
      info.type = kItemref;
      info.subtype = 11;  // a class
      return info;
    case attnums::kClib:
      info.type = kItemref;
      info.subtype = 9;  // a library
      return info;
    case attnums::kCfile:
      info.type = kItemref;
      info.subtype = 30;  // a data file
      return info;
    case attnums::kCwind:
      info.type = kItemref;
      info.subtype = 24;  // an open window
      return info;
    case attnums::kCinst:
      info.type = kItemref;
      info.subtype = 52;  // an instance
      return info;
    case attnums::kMakelist:
      info.type = kList;
      return info;
    default:
      break;
  }
  if (oneof(e, {13, 15, 17, 19, 24, 27, 57, 78, 81, 82, 85, 87, 106, 146, 156, 158, 319, 491, 824, 825, 850, 950,
                951, 981, 1010}) ||
      (e >= 40 && e <= 48) || (e >= 68 && e <= 72)) {
    info.type = kItemref;
    return info;
  }
  // The IDE's attribute property table, which would give character or
  // boolean for some attributes, is not part of this build: every other
  // attribute is an integer.
  info.type = kInteger;
  return info;
}

short leastparms(short e, short g) {
  if (e == 50 && g == 956) return 0;
  if (oneof(e, {55, 56, 177, 186, 188, 398, 599, 614, 731, 732, 884, 910, 990, 996, 1089, 1104})) return 2;
  if (oneof(e, {171, 172, 173, 174, 245, 386, 828, 829})) return 3;
  if (oneof(e, {15,  34,  35,  40,  41,  131, 132, 162, 163, 168, 175, 176, 187, 189, 317,  318,  349,  351,  376,
                392, 399, 598, 610, 633, 634, 635, 638, 761, 769, 772, 773, 776, 777, 830, 909, 936,  937,  939,  959,
                960, 964, 965, 977, 982, 994, 995, 1008, 1053, 1099, 1113, 1146, 1168}) ||
      (e >= 45 && e <= 52) || e == 54 || (e >= 824 && e <= 827))
    return 1;
  return 0;
}

short greatestparms(short e, short g) {
  if (e == 50 && g == 956) return 0;
  if (oneof(e, {44,  45,  46,  50,  51,  52,  132, 177, 247, 300, 302, 373,  609,  626,  628,  629,  634, 636,
                637, 820, 884, 910, 913, 920, 922, 1037, 1077, 1146, 1167, 1168}))
    return kAnyParms;
  if (oneof(e, {9,   10,  15,  17,  40,  48,  49,  162, 175, 187, 189, 309, 317, 318,  322,  349,  351,
                352, 377, 379, 380, 381, 390, 392, 399, 512, 598, 761, 769, 772, 773,  774,  776,  777,
                778, 830, 909, 916, 939, 958, 959, 975, 977, 994, 995, 1008, 1081, 1098, 1099, 1123}))
    return 1;
  if (oneof(e, {34,  35,  41,  42,  55,  56,  77,  84,  163, 176, 186, 188, 265, 279, 374, 376, 389,
                391, 398, 599, 614, 638, 639, 731, 732, 789, 824, 825, 936, 937, 960, 965, 996, 1104}))
    return 2;
  if (oneof(e, {32, 47, 54, 131, 171, 173, 327, 386, 635, 826, 827, 828, 829, 964, 1053, 1089})) return 3;
  if (oneof(e, {168, 172, 174})) return 4;
  if (oneof(e, {245, 633, 990})) return 5;
  if (e == 982) return 6;
  if (e == 610) return 9;
  return 0;
}

bool refusedbynumber(short e) {
  return oneof(e, {16, 17, 24, 25, 31, 830}) || (e >= 40 && e <= 49);
}

void addparmcounts(short parmcounts, short op, short& least, short& greatest) {
  if (parmcounts > 255) {
    least = static_cast<short>(parmcounts & 0xFF);
    greatest = static_cast<short>((parmcounts >> 8) & 0xFF);
  } else {
    least = parmcounts;
    greatest = parmcounts;
  }
  if (least == 127) least = kAnyParms;
  if (greatest == 127) greatest = kAnyParms;
  if (op == 45 || op == 46) {
    ++least;
    ++greatest;
  }
}

bool derivesadddesc(short groupanum, short op, short descid) {
  if (op != 45 && op != 46) return false;
  if (groupanum == kColumnGroup) return false;
  return !(descid == 2013 || descid == 2014 || (descid >= 2020 && descid <= 2023));
}

void deriveadddesc(strxxx& text, short op) {
  const uchar cs = text.cset();
  const short open = text.pos('(', cs);
  short close = 0;
  for (short i = static_cast<short>(open + 1); open > 0 && i <= text.len() && close == 0; ++i)
    if (text[i] == ')') close = i;
  if (close > 0) {
    str255 position;
    rstr(kPositionParmText, position, cs);
    if (close > open + 1) position.concat(fsch, cs);
    text.insert(position, static_cast<short>(open + 1));
  }
  // Trim blanks at both ends.
  short first = 1;
  while (first <= text.len() && text[first] == ' ') ++first;
  short last = text.len();
  while (last >= first && text[last] == ' ') --last;
  {
    str255 trimmed;
    trimmed.setcset(cs);
    trimmed.copy(text, first, static_cast<short>(last - first + 1));
    text = trimmed;
  }
  // A leading name of the plain add method becomes the name of op.
  str255 addname;
  attnums::getanumtext(44, addname);
  addname.concat('(', kCsetNative);
  if (addname.len() > 1 && text.len() >= addname.len() && text.ncompare(addname, addname.len(), 0) == 0) {
    str255 opname;
    attnums::getanumtext(op, opname);
    text.deleet(1, static_cast<short>(addname.len() - 1));
    text.insert(opname, 1);
  }
}

}  // namespace attgroup

// ---------------------------------------------------------------------------
// The item base's answers.

namespace attgroup {

namespace {
thread_local tqitemref* tSendallItem = nullptr;
}  // namespace

tqitemref* setsendallitem(tqitemref* item) {
  tqitemref* previous = tSendallItem;
  tSendallItem = item;
  return previous;
}

tqitemref* getsendallitem() { return tSendallItem; }

}  // namespace attgroup

namespace {

constexpr short kCustomAttItem = 53;  // the item kind of a custom attribute

void setnullref(fldval& result) { result.setnull(kItemref, 0); }
void setnullchar(fldval& result) { result.setnull(kCharacter, 255); }

// The parent of the first item, from the call's item upwards, whose
// attribute number is anum; null when there is none.
tqitemref* askedof(tqitemref* self, valpasstype& vp, short anum) {
  tqitemref* from = vp.item ? vp.item : self;
  tqitemref* item = from->findparent(anum, anum);
  return item ? item->validparent() : nullptr;
}

// A new attribute item for anum under a copy of item, owned by the result.
void setattitem(tqitemref* item, short anum, fldval& result) {
  tqitemref* copy = item->dup(nullptr);
  if (!copy) {
    setnullref(result);
    return;
  }
  result.setitemref(new tqitemref(tqitemref::kPlainItem, copy, anum), 1);
}

// Whether an item is itself the container that attribute f asks for: a
// method (18), class (20), library (21), open window (23) or instance (28).
// Those items answer the attribute with themselves; any other passes it up.
bool isitscontainer(const tqitemref& item, short f) {
  switch (f) {
    case attnums::kCmethod: return item.kind() == tqitemref::kAppfmtprocItem;
    case attnums::kCclass: return item.kind() == tqitemref::kAppfmtItem;
    case attnums::kClib: return item.kind() == tqitemref::kAppfileItem;
    case attnums::kCwind: return item.kind() == tqitemref::kWndopenItem;
    case attnums::kCinst: return tqitemref::isinstkind(item.kind());
    default: return false;
  }
}

// A reference (owned copy with its chain) to item, null when it cannot be
// copied.
void setselfref(const tqitemref* item, fldval& result) {
  if (tqitemref* copy = item != nullptr ? item->dup(nullptr) : nullptr)
    result.setitemref(copy, 1);
  else
    setnullref(result);
}

// Evaluates parameter i of the call on item: item is the parameter
// reference item while the parameter is computed.
bool evalon(tqitemref* item, short i, valpasstype& vp, fldval& value) { return item->getparmval(i, vp, value); }

// The group member after member (or the first when member is null), as a
// chain the caller owns; null at the end.
tqitemref* nextmember(tqitemref* group, tqitemref* member, const locptype& loc) {
  fldval answer;
  if (member) {
    fldval current;
    current.setitemref(member, 0);
    fldval* parms[1] = {&current};
    valpasstype vp(group, loc, reinterpret_cast<uchar*>(parms), -1);
    group->value(47, 0, 0, vp, answer);
  } else {
    valpasstype vp(group, loc, nullptr, 0);
    group->value(42, 0, 0, vp, answer);
  }
  if (answer.gettype() != kItemref) return nullptr;
  tqitemref* next = answer.getitemref(1, 1);
  if (next && next->isemptyitem(loc)) {
    delete next;
    return nullptr;
  }
  return next;
}

// The members of a group as it stands now, each a chain the caller owns. A
// walk over them visits these and no others, whatever a calculation run on
// one of them adds to the group (a calculation that adds a member for every
// member visited would otherwise never end).
std::vector<std::unique_ptr<tqitemref>> groupmembers(tqitemref* group, const locptype& loc) {
  std::vector<std::unique_ptr<tqitemref>> members;
  for (tqitemref* member = nextmember(group, nullptr, loc); member; member = nextmember(group, member, loc))
    members.emplace_back(member);
  return members;
}

}  // namespace

void tqitemref::defaultvalue(short a, short b, short c, valpasstype& vp, fldval& result) {
  attgroup::anumpath path;
  if (!attgroup::normalise(anum(), a, b, c, path)) {
    setnullchar(result);
    return;
  }
  const short g = path.g;
  const short e = path.e;
  const short f = path.f;
  switch (f) {
    case attnums::kName:
    case attnums::kDesc: {
      str255 text;
      // The item a container at the top of a path stands for when there is
      // none names no object: its own name is empty, as a call of it gives.
      const tqitemref* subject = f == 1 ? askedof(this, vp, 1) : nullptr;
      if (subject != nullptr && subject->anum() == e && attgroup::standsfornocontainer(*subject)) {
        result.setchar(text, 0);
        return;
      }
      if (e != 0) {
        if (f == 1)
          attnums::getanumtext(e, text);
        else
          attnums::getanumdesc(e, text);
      }
      result.setchar(text, 0);
      return;
    }
    case attnums::kFullname:
      if (tqitemref* p = askedof(this, vp, 3); p && vp.location) {
        if (attgroup::standsfornocontainer(*p))
          result.setchar(str255(), 0);
        else
          p->fullname(*vp.location, result, vp.option, 1, 1);
      }
      return;
    case attnums::kType:
    case attnums::kSubtype:
    case attnums::kLength: {
      const attgroup::anumfinfo info = attgroup::valueinfo(e);
      finfotofval(f, info.type, info.subtype, info.length, result);
      return;
    }
    case attnums::kMinparms:
      result.setlong(attgroup::leastparms(e, g));
      return;
    case attnums::kMaxparms:
      result.setlong(attgroup::greatestparms(e, g));
      return;
    case attnums::kAssign:
    case attnums::kCanAssign:
      result.setlong(0);
      return;
    case attnums::kCanDo:
      if (attgroup::refusedbynumber(e)) {
        result.setlong(0);
      } else if (e >= 50 && e <= 53) {
        if (g == anum())
          value1(42, 11, 0, vp, result);
        else
          value1(g, 42, 11, vp, result);
      } else if (e == 9) {
        value1(10, 0, 0, vp, result);
      } else {
        result.setlong(1);
      }
      return;
    case attnums::kCanOmit:
      result.setlong(getanumcanomit(e) ? 1 : 0);
      return;
    case attnums::kRef:
    case attnums::kSendallref:
      if (tqitemref* p = askedof(this, vp, f)) {
        tqitemref* copy = p->dup(nullptr);
        if (copy) {
          result.setitemref(copy, 1);
          return;
        }
      }
      setnullref(result);
      return;
    case attnums::kAttCount:
      if (tqitemref* p = askedof(this, vp, 14)) result.setlong(attnums::tablecount(p->attnumtable()));
      return;
    case attnums::kAttAt: {
      tqitemref* p = askedof(this, vp, 15);
      if (!p) {
        setnullref(result);
        return;
      }
      fldval position;
      evalon(p, 1, vp, position);
      const int32_t n = position.getlong();
      const short* table = p->attnumtable();
      if (n >= 1 && n <= attnums::tablecount(table))
        setattitem(p, table[n], result);
      else
        setnullref(result);
      return;
    }
    case 16:
    case attnums::kIdent:
    case attnums::kInherited:
    case attnums::kRemove:
      result.setlong(0);
      return;
    case attnums::kItself: {
      tqitemref* p = askedof(this, vp, 17);
      if (p) {
        fldval flag;
        evalon(p, 1, vp, flag);
        if (flag.getlong() == 0) {
          if (tqitemref* copy = p->dup(nullptr)) {
            result.setitemref(copy, 1);
            return;
          }
        }
      }
      setnullref(result);
      return;
    }
    case attnums::kCmethod:
    case attnums::kContainer:
    case attnums::kCclass:
    case attnums::kClib:
    case attnums::kCwind:
    case attnums::kCinst:
    {
      // The request's item is put back afterwards: the copy asked here is
      // deleted before the caller reads the record again.
      tqitemref* const asker = vp.item;
      if (f == attnums::kContainer && g == 0 && e == 0) {
        // The first object above this one (groups and attributes are not
        // objects).
        const tqitemref* holder = this;
        do holder = holder->validparent();
        while (holder != nullptr && holder->kind() == kPlainItem);
        if (holder != nullptr)
          setselfref(holder, result);
        else
          setnullref(result);
      } else if (isitscontainer(*this, f)) {
        setselfref(this, result);
      } else if (g == 0 && e == 0) {
        if (tqitemref* p = validparent())
          p->value(f, 0, 0, vp, result);
        else
          setnullref(result);
      } else if (tqitemref* copy = dup(nullptr)) {
        copy->setanum(0);
        copy->value(f, 0, 0, vp, result);
        delete copy;
      } else {
        setnullref(result);
      }
      vp.item = asker;
      return;
    }
    case attnums::kCfile: {
      // The data file the path names, else the one the thread works in.
      tqchan* chan = getchan();
      if (chan == nullptr) chan = threadGMvars::current().curdata;
      result.setitemref(tqiDatafile::make(vp.location ? *vp.location : locptype{}, chan, nullptr, 0), 1);
      return;
    }
    case attnums::kGroup:
    case attnums::kFindname:
    case attnums::kFindident:
    case attnums::kFirst:
    case 43:
    case attnums::kAdd:
    case attnums::kAddbefore:
    case attnums::kAddafter:
    case attnums::kNext:
    case 48:
    case 830:
      setnullref(result);
      return;
    case attnums::kBuiltin:
      result.setlong(1);
      return;
    case attnums::kMakelist:
    case attnums::kAppendlist:
    case attnums::kInsertlist:
    case attnums::kCount:
      if (tqitemref* p = askedof(this, vp, f)) {
        p->makelist(f, vp, result);
      } else if (f == 50) {
        result.setempty(kList, 0);
      } else {
        result.setlong(0);
      }
      return;
    case attnums::kSendall:
      if (tqitemref* p = askedof(this, vp, 54))
        p->sendall(vp, result);
      else
        result.setlong(0);
      return;
    default:
      setnullchar(result);
      return;
  }
}

void tqitemref::attribs(short a, short op, short f, valpasstype& vp, fldval& result) {
  const short* table = attnumtable();
  const short count = attnums::tablecount(table);
  if (f == 0) {
    switch (op) {
      case 0: {
        tqitemref* from = vp.item ? vp.item : this;
        tqitemref* group = from->findparent(a, a);
        tqitemref* copy = group ? group->dup(nullptr) : nullptr;
        if (copy)
          result.setitemref(copy, 1);
        else
          setnullref(result);
        return;
      }
      case 40: {
        fldval name;
        getparmval(1, vp, name);
        str255 text;
        name.getchar(text, 0);
        if (text.len() > 0 && text[1] == '$' && vp.location) {
          tqitemref* copy = dup(nullptr);
          if (copy) {
            tqitemref* found = findfromname(copy, *vp.location, name, 0, 0, 0);
            if (found) {
              result.setitemref(found, 1);
              return;
            }
            if (liveident(copy) != 0) delete copy;
          }
        }
        break;
      }
      case 42:
        if (count > 0) {
          setattitem(this, table[1], result);
          return;
        }
        break;
      case 47: {
        fldval current;
        getparmval(1, vp, current);
        if (current.gettype() != kItemref) {
          setnullref(result);
          return;
        }
        tqitemref* member = current.getliveitem();
        if (!member) {
          setnullref(result);
          return;
        }
        // The built-in entry to continue after; custom attributes (which
        // come after the common ones) continue with the first own entry.
        short n = member->anum();
        const bool custom = member->kind() == kCustomAttItem;
        if (!custom && n == 0) {
          setnullref(result);
          return;
        }
        short start = 1;
        if (custom) {
          n = attnums::kLastCommon + 1;
        } else {
          while (start <= count && table[start] != n) ++start;
          ++start;
        }
        for (short i = start; i <= count; ++i) {
          const short entry = table[i];
          if (entry == 13 || entry == 26 || entry == 57) continue;
          if (entry <= attnums::kLastCommon && (n > attnums::kLastCommon || custom)) continue;
          setattitem(this, entry, result);
          return;
        }
        setnullref(result);
        return;
      }
      default:
        group1(0, 0, 0, 0, a, op, f, vp, result);
        return;
    }
  }
  group1(0, 0, op == 40 || op == 42 || op == 47, 0, a, op, f, vp, result);
}

void tqitemref::group1(short memberkind, short parmcounts, uchar handled, short descid, short groupanum, short op,
                       short f, valpasstype& vp, fldval& result) {
  attgroup::anumpath path;
  if (attgroup::normalise(anum(), groupanum, op, f, path)) {
    const short e = path.e;
    switch (path.f) {
      case attnums::kDesc:
        if (e >= 40 && e <= 49 && descid != 0) {
          str255 text;
          attnums::getdescstr(descid, text);
          if (attgroup::derivesadddesc(path.g, e, descid)) attgroup::deriveadddesc(text, e);
          result.setchar(text, 0);
          return;
        }
        break;
      case attnums::kType:
      case attnums::kSubtype:
      case attnums::kLength:
        if (e == 0) {
          finfotofval(path.f, kItemref, 0, 0, result);
          return;
        }
        if (e >= 40 && e <= 48) {
          finfotofval(path.f, kItemref, memberkind, 0, result);
          return;
        }
        break;
      case attnums::kMinparms:
      case attnums::kMaxparms:
        if (e == 44 || e == 45 || e == 46 || e == 55 || e == 56) {
          short least = 0;
          short greatest = 0;
          attgroup::addparmcounts(parmcounts, e, least, greatest);
          result.setlong(path.f == 7 ? least : greatest);
          return;
        }
        break;
      case attnums::kCanDo:
        if ((e >= 40 && e <= 49) || e == 55 || e == 56) {
          result.setlong(handled ? 1 : 0);
          return;
        }
        break;
      default:
        break;
    }
  }
  defaultvalue(groupanum, op, f, vp, result);
}

void tqitemref::makelist(short op, valpasstype& vp, fldval& result) {
  const auto nolist = [&] {
    if (op == 50)
      result.setempty(kList, 0);
    else
      result.setlong(0);
  };
  if (!vp.location || op < 50 || op > 53) {
    nolist();
    return;
  }
  const locptype& loc = *vp.location;
  const short parms = getparmcount(vp);

  if (op == 53) {
    int32_t count = 0;
    for (tqitemref* member = nextmember(this, nullptr, loc); member;) {
      ++count;
      tqitemref* next = nextmember(this, member, loc);
      delete member;
      member = next;
    }
    result.setlong(count);
    return;
  }

  // The list to fill and the parameters that come before the values.
  qlist list;
  short before = 0;
  int32_t line = 0;  // 0: append at the end
  std::vector<std::unique_ptr<tqitemref>> members;
  std::vector<fldval> firstvalues;
  if (op == 50) {
    members = groupmembers(this, loc);
    if (list.clear(listVariable) != 0) {
      nolist();
      return;
    }
    // The columns take the types of the values the first member gives.
    if (!members.empty()) {
      firstvalues.resize(static_cast<size_t>(parms > 0 ? parms : 0));
      for (short i = 1; i <= parms; ++i) {
        fldval& value = firstvalues[static_cast<size_t>(i - 1)];
        evalon(members.front().get(), i, vp, value);
        finfotype type;
        type.type = value.gettype();
        type.subtype = value.getsubtype();
        if (type.type == fftConstant) {
          type.type = kCharacter;
          type.subtype = 0;
        }
        type.length = finfotype::kMaxVarLength;
        if (list.addcol(i, type, nullptr) != i) {
          list = qnil;
          nolist();
          return;
        }
      }
    }
  } else {
    before = op == 51 ? 1 : 2;
    fldfnxn ref;
    fldfnxn target;
    if (!getparmfnxn(1, vp, ref)) {
      result.setlong(0);
      return;
    }
    // A variable that holds a reference stands for what it refers to.
    list = dmcGetchain(ref, target, 1) ? target : ref;
    if (!list.isvalid()) {
      result.setlong(0);
      return;
    }
    if (op == 52) {
      fldval position;
      getparmval(2, vp, position);
      line = position.getlong();
      if (line < 0) line = 1;
    }
    members = groupmembers(this, loc);
  }

  short columns = static_cast<short>(parms - before);
  if (op != 50 && columns > list.getlist()->colcnt()) columns = list.getlist()->colcnt();
  bool first = true;
  for (const std::unique_ptr<tqitemref>& member : members) {
    const int32_t at = list.insline(line, nullptr, 0);
    if (at <= 0) break;
    for (short col = 1; col <= columns; ++col) {
      if (op == 50 && first) {
        list.putcval(at, col, firstvalues[static_cast<size_t>(col - 1)]);
      } else {
        fldval value;
        evalon(member.get(), static_cast<short>(before + col), vp, value);
        list.putcval(at, col, value);
      }
    }
    first = false;
    if (line > 0) line = at + 1;
  }
  if (op == 50)
    result.setlist(list.getlist(), 1, 0);
  else
    result.setlong(1);
}

void tqitemref::sendall(valpasstype& vp, fldval& result) {
  const short parms = getparmcount(vp);
  if (parms <= 0 || !vp.location) {
    result.setlong(0);
    return;
  }
  const locptype& loc = *vp.location;
  int32_t counted = 0;
  int32_t failed = 0;
  tqitemref* member = nextmember(this, nullptr, loc);
  // The third parameter, asked of the first member, silences the error of
  // members that lack a custom attribute for the whole walk.
  uchar& quiet = threadGMvars::current().suppress845;
  const uchar wasquiet = quiet;
  if (parms >= 3 && member) {
    fldval flag;
    evalon(member, 3, vp, flag);
    quiet = flag.getbool() != kBoolFalse ? 1 : 0;
  }
  while (member) {
    // The next member first: the calculation may remove the current one.
    tqitemref* next = nextmember(this, member, loc);
    // A line of a list is the list's current line while its turn runs
    // (finding the next line made that one current).
    if (member->kind() == kListrowItem) {
      if (lsttype* list = listnotation::getlstptr(member, nullptr, 0, 0, 0))
        list->setcurline(listnotation::getlstrowno(member));
    }
    bool take = true;
    if (parms >= 2) {
      fldval condition;
      evalon(member, 2, vp, condition);
      take = condition.getbool() != kBoolFalse;
    }
    if (take) {
      ++counted;
      setrterror(0);
      tqitemref* previous = attgroup::setsendallitem(member);
      fldval ignored;
      evalon(member, 1, vp, ignored);
      attgroup::setsendallitem(previous);
      if (getrterror() != 0) ++failed;
    }
    delete member;
    member = next;
  }
  quiet = wasquiet;
  if (failed != counted) setrterror(0);
  result.setlong(counted);
}
