// Instance names and lookup: naming an instance (generated and numbered
// names), uniqueness among the instances of a class type and task, class
// and instance names joined in command text, finding an instance by name
// or unique number, and which tasks may see a private instance.

#include <memory>
#include <string>
#include <unordered_map>

#include "core/iface/gmvars.h"
#include "engine/notation/tqitemref.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "engine/tstack.h"
#include "library/instlib.h"
#include "library/notpath.h"
#include "library/tqiappinst.h"

namespace {

// Raised for every generated name (inside the critical region of setname).
int32_t sNextNameIndex = 0;

// The instances of each name, so that uniqueness and lookup by name look at
// the instances of that name only, not at the whole list. Read and written
// inside the critical region.
std::unordered_multimap<std::string, appinst*>& names() {
  static auto* index = new std::unordered_multimap<std::string, appinst*>;
  return *index;
}

void dropname(const std::string& name, appinst* inst) {
  auto [from, to] = names().equal_range(name);
  for (auto it = from; it != to; ++it) {
    if (it->second == inst) {
      names().erase(it);
      return;
    }
  }
}

std::string text(const strxxx& s) { return std::string(str255(s).view()); }
str255 native(const std::string& s) { return str255(s.c_str(), kCsetNative); }

// A name of the generated form: five underscores and a digit, more text.
bool isgenerated(const std::string& s) {
  return s.size() > 5 && s.compare(0, 5, "_____") == 0 && s[5] >= '0' && s[5] <= '9';
}

// "_____" + the counter, then "_" + base when base is not empty.
std::string makeuniquename(const std::string& base) {
  std::string s = "_____" + std::to_string(sNextNameIndex++);
  if (!base.empty()) s += "_" + base;
  return s;
}

std::string trimmed(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  const size_t b = s.find_last_not_of(' ');
  return s.substr(a, b - a + 1);
}

}  // namespace

void appinst::getname(strxxx& name) { name.assign(mName); }

void instaccess::indexname(appinst* inst, bool add) {
  threadCritical crit;
  const std::string name(inst->mName.view());
  if (add)
    names().emplace(name, inst);
  else
    dropname(name, inst);
}

void appinst::rename(const std::string& name) {
  threadCritical crit;
  dropname(std::string(mName.view()), this);
  mName = native(name);
  names().emplace(name, this);
}

bool appinst::isuniquestring(const strxxx& text) { return text.len() == 1 && str255(text).view() == "*"; }

void appinst::createuniquename(fmtty type, int32_t n, strxxx& out) {
  std::string s = text(out);
  s += "_" + std::to_string(type) + "_" + std::to_string(n);
  out.assign(native(s));
}

bool appinst::checkuniquename(const strxxx& name, fmtty type, appinst* task) {
  if (isuniquestring(name)) return true;
  threadCritical crit;
  auto [from, to] = names().equal_range(std::string(name.view()));
  for (auto it = from; it != to; ++it) {
    appinst* at = it->second;
    if (type != 0 && at->mType != type) continue;
    if (task != nullptr && at->gettask() != task) continue;
    return false;
  }
  return true;
}

bool appinst::setname(const strxxx* name, uchar adjust) {
  threadCritical crit;
  std::string given = name ? text(*name) : std::string();
  if (name != nullptr && isgenerated(given)) {
    if (!adjust) return false;
    given.insert(given.begin(), '_');
  }
  str255 classname;
  instclassname(mRef, classname);
  const std::string cls = text(classname);
  if (name == nullptr && (mType == kInstTable || mType == kInstObject)) {
    rename(makeuniquename(cls));
    return true;
  }
  // Tasks are unique among all tasks; other instances within their task.
  appinst* within = (mType == kInstTask || mType == kInstRemoteTask) ? nullptr : gettaskinst();
  auto unique = [&](const std::string& s) { return checkuniquename(native(s), mType, within); };
  const std::string current = text(mName);
  std::string candidate;
  bool number = false;
  if (given.empty()) {
    candidate = cls;
    number = candidate.empty() || !(candidate == current || unique(candidate));
  } else if (given == "*") {
    candidate = cls;
    number = true;
  } else if (mRef.app == nullptr && given[0] == '*') {
    rename(makeuniquename(given.substr(1)));
    return true;
  } else {
    candidate = given;
    if (!(candidate == current || unique(candidate))) {
      if (!adjust) return false;
      number = true;
    }
  }
  if (number) {
    // The unique number first; only when that too is taken, a further
    // "_" and 1, 2, 3 ...
    candidate += "_" + std::to_string(ident());
    if (candidate != current && !checkuniquename(native(candidate), mType, nullptr)) {
      for (int32_t k = 1;; ++k) {
        const std::string tried = candidate + "_" + std::to_string(k);
        if (checkuniquename(native(tried), mType, nullptr)) {
          candidate = tried;
          break;
        }
      }
    }
  }
  rename(candidate);
  return true;
}

void appinst::parseinstname(strxxx& name, strxxx& instName) {
  instName.clear();
  std::string s = text(name);
  for (size_t i = s.size(); i-- > 1;) {
    if (s[i] != '/') continue;
    if (s[i - 1] != '/') {
      instName.assign(native(trimmed(s.substr(i + 1))));
      s.erase(i);
    }
    break;
  }
  name.assign(native(trimmed(s)));
}

appinst* appinst::findfromunq(int32_t unq) {
  if (unq == 0) return nullptr;
  threadCritical crit;
  for (appinst* at = fstinst; at; at = at->mNextInst)
    if (at->ident() == unq) return at;
  return nullptr;
}

bool appinst::checkprivate(uchar sharedTasksSee) {
  appinst* current = currenttask();
  appinst* task = gettaskinst();
  if (sharedTasksSee && task && (task->mTaskFlags & kTaskShared) && current && (current->mTaskFlags & kTaskShared))
    return false;
  return isprivate() && task != current;
}

appinst* appinst::find(fmtty type, const locptype& loc, const strxxx& name, uchar byNotation) {
  if (isuniquestring(name)) return nullptr;
  if (appinst* byname = findbyname(type, name)) return byname;
  if (!byNotation) return nullptr;
  fmtty found = 0;
  appinst* inst = notationfind(loc, name, found);
  return inst != nullptr && found == type && !inst->checkprivate(1) ? inst : nullptr;
}

appinst* appinst::notationfind(const locptype& loc, const strxxx& text, fmtty& type) {
  std::unique_ptr<tqitemref> chain;
  fldval value;
  if (!resolvewholepath(loc, text, chain, value)) return nullptr;
  // A path whose value is a reference names what it refers to; a variable
  // holding a reference hands its value on, so its own instance test
  // answers for it.
  tqitemref* item = value.gettype() == kItemref ? value.getitemref(0, 1) : chain.get();
  // The item stands for the instance itself, not for methods of one of
  // its parts (a field of a window names its window's instance with the
  // field's number).
  superinst* level = nullptr;
  seqpt where;
  if (item == nullptr || !item->hascustomatt(&level, &where, 0) || !superinst::isvalid(level) || where.group != 0 ||
      where.method != 0)
    return nullptr;
  appinst* top = level->gettop();
  if (top == nullptr || static_cast<superinst*>(top) != level) return nullptr;
  type = top->gettype();
  return top;
}

appinst* appinst::findbyname(fmtty type, const strxxx& name) {
  threadCritical crit;
  appinst* current = currenttask();
  // The oldest qualifying instance of the current task, else the oldest
  // qualifying one (the list is in the order of unique numbers).
  appinst* mine = nullptr;
  appinst* first = nullptr;
  auto [from, to] = names().equal_range(std::string(name.view()));
  for (auto it = from; it != to; ++it) {
    appinst* at = it->second;
    if (at->mType != type || at->checkprivate(1)) continue;
    if (current != nullptr && at->gettask() == current && (!mine || at->ident() < mine->ident())) mine = at;
    if (!first || at->ident() < first->ident()) first = at;
  }
  return mine ? mine : first;
}
