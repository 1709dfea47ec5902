// Events that components raise, run as the field's event methods, and the
// numbers the program gives event parameters (event parameter variables)
// and library constants (constants above the built-in ones).

#include <string>

#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/data/rdeftype.h"
#include "core/iface/dmc.h"
#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/util/keys.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/edwc.h"
#include "engine/stacks.h"
#include "platform/ostext.h"
#include "plugins/compcontext.h"
#include "plugins/compmanager.h"

namespace {

constexpr int32_t kStdEventA = -5;
constexpr int32_t kStdEventB = -6;
constexpr int32_t kComponentEventCode = 99;
constexpr int32_t kResLineParam = 29121;
constexpr int16_t kModeNow = kExtEventNow;
constexpr int16_t kModePush = kExtEventPush;
constexpr int32_t kEventParamsDef = 119;
constexpr int32_t kConstantsDef = 123;
// Where the numbering of event parameters begins; a name found in the definition under a lower
// number is not reused for a library's parameter.
constexpr int32_t kFirstEventParam = 100;
constexpr int32_t kFirstConstant = 1768;
constexpr ffttype kEventParamType = kFieldreference;
constexpr ffttype kConstantType = fftConstant;

// Without a colon, find gives npos and substr returns the whole string.
std::string beforecolon(const std::string& s) { return s.substr(0, s.find(':')); }

bool sameignoringcase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (ostext::upperMacRoman(static_cast<unsigned char>(a[i])) !=
        ostext::upperMacRoman(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

void runoronstack(tqcEdwc* event, int16_t mode) {
  if (mode == kModeNow) {
    event->exec();
    return;
  }
  // From here on the event runs after this call has returned, so makemine has to come before it
  // goes on the stack. kModePush pushes it, and every other mode queues it.
  event->makemine();
  if (mode == kModePush)
    gstack->push(event);
  else
    gstack->queue(event);
}

// The definition in use of the constants (123) or event parameters (119).
rdeftype* tokendef(int32_t kind) {
  rdeftype* def = nullptr;
  const locptype none;
  return dmcGetffmt(none, kind, def) ? def : nullptr;
}

void setfield(rdeftype* def, int32_t n, ffttype type, const std::string& name, const std::string& desc) {
  // Does nothing without a definition or for a number outside it; the check also comes before the
  // casts to short. The callers still store the number in the library's table.
  if (!def || n <= 0 || n > rdeftype::kMaxFields) return;
  finfotype info;
  info.type = type;
  def->setfinfo(static_cast<short>(n), info);
  def->setname(static_cast<short>(n), str255(name.c_str(), kCsetPlatform));
  def->setdesc(static_cast<short>(n), str255(desc.c_str(), kCsetPlatform));
}

// Shared by all libraries and kept between calls, so a library numbered on its own continues after
// the numbers already given.
int32_t sParamCounter = kFirstEventParam;
int32_t sConstCounter = kFirstConstant;

}  // namespace

// Returns 1 when an event was run or put on the stack, and 0 when no field, component or declared
// event was found. The standard events need no declared line; the others do.
uint8_t EXTCompManager::compEvent(HWNDstruct* window, EXTCompInfo* info, int32_t eventId, int16_t mode) {
  // 1, 2.
  EXTCompItem* item = nullptr;
  int32_t compid = 0;
  tqfld* field = compcontext().componentfield(window, item, compid);
  if (!field || !item || !isItem(item)) return 0;
  // Events can nest, so the earlier value is put back and not simply cleared. The destructor of
  // restored does this on every return below.
  const uchar wasInProgress = mEventInProgress;
  mEventInProgress = 1;
  struct restore {
    uchar& bit;
    uchar was;
    ~restore() { bit = was; }
  } restored{mEventInProgress, wasInProgress};
  EXTCompElement* element = item->findElementList(compid, 0, 1);
  if (!element) return 0;
  // Set before the event runs, so that getCurEventName can answer during it. The line is still 0
  // at this point, for which that method gives an empty name.
  mEvent = EXTcurrentEvent{item, element, eventId, 0, mode};
  // 3.
  const int32_t line = item->getListLnFromId(eventId, element->first(kElemEvents), element->last(kElemEvents));
  mEvent.line = line;
  const qkey key = makekey();
  // 4. The standard events.
  if (eventId == kStdEventA || eventId == kStdEventB) {
    int32_t value = 0;
    if (line) {
      str255 want;
      rstr(kResLineParam, want, kCsetPlatform);
      // The parameter that carries the value is found by its name from the resources, up to the
      // colon and ignoring case, and not by its position.
      const std::string target = beforecolon(std::string(want.view()));
      int16_t optional = 0, count = 0;
      item->getMinMaxParams(line, optional, count);
      for (int16_t p = 1; p <= count; ++p) {
        std::string name;
        item->getDataType(line, 0, p, &name, nullptr);
        if (!sameignoringcase(beforecolon(name), target)) continue;
        // The value when the record holds that parameter and every lower one.
        bool all = info != nullptr;
        // For a match at position 3, the record must hold parameters 1, 2 and 3; if one is absent,
        // the value stays 0.
        for (int16_t k = 1; all && k <= p; ++k) all = info->findParam(static_cast<uint8_t>(k)) != nullptr;
        if (all)
          if (tag_EXTParamInfo* rec = info->findParam(static_cast<uint8_t>(p)); rec->value)
            value = rec->value->getlong(nullptr);
        break;
      }
    }
    // The event code is the id without its sign: -5 gives 5 and -6 gives 6. The value, 0 if none
    // was found, is passed as parameter 1.
    auto* event = new tqcEdwc(eventId == kStdEventA ? 5 : 6, field, &key, nullptr);
    fldval v;
    v.setlong(value);
    event->addParameter(1, v, 1);
    runoronstack(event, mode);
    return 1;
  }
  // 5.
  if (!line) {
    // An event the component does not declare must not stay behind as the current one.
    mEvent.item = nullptr;
    mEvent.element = nullptr;
    return 0;
  }
  // 6.
  auto* event = new tqcEdwc(kComponentEventCode, field, &key, nullptr);
  int16_t optional = 0, count = 0;
  item->getMinMaxParams(line, optional, count);
  for (int16_t p = 1; info && p <= count && p <= tqcEdwc::kMaxParms; ++p) {
    tag_EXTParamInfo* rec = info->findParam(static_cast<uint8_t>(p));
    // Stops at the first gap, so later parameters are not passed on even when the record holds
    // them.
    if (!rec || !rec->value) break;
    int16_t number = 0;
    // This is the number initDMEventParams stored through setParamXN. It is 0 until that has run
    // for the library.
    item->getDataType(line, 0, p, nullptr, &number);
    event->addParameter(number, *rec->value, mode == kModeNow ? 0 : 1);
  }
  runoronstack(event, mode);
  return 1;
}

void EXTCompManager::getCurEventName(std::string& name) const {
  name.clear();
  if (!mEvent.item || !mEvent.line) return;
  mEvent.item->getElementName(mEvent.line, name, 1, 0);
}

void EXTCompManager::initDMEventParams(EXTCompItem* only) {
  if (!gEXTCompManager) return;
  // Only a run over all libraries starts again at 100; a single library is numbered on from the
  // counter.
  if (!only) sParamCounter = kFirstEventParam;
  rdeftype* def = tokendef(kEventParamsDef);
  for (EXTCompItem* it = only ? only : gEXTCompManager->first(); it; it = only ? nullptr : it->next()) {
    for (EXTCompElement* e = it->firstElement(); e; e = e->next()) {
      for (int32_t line = e->first(kElemEvents); line && line <= e->last(kElemEvents); ++line) {
        int16_t optional = 0, count = 0;
        it->getMinMaxParams(line, optional, count);
        for (int16_t p = 1; p <= count; ++p) {
          std::string full;
          it->getDataType(line, 0, p, &full, nullptr);
          const std::string name = beforecolon(full);
          const size_t colon = full.find(':');
          const std::string desc = colon == std::string::npos ? std::string() : full.substr(colon + 1);
          short found = 0;
          int16_t number = 0;
          // Parameters with the same name share one number across events and libraries. If the
          // first event has pA and pB, new to the definition, they get 100 and 101, and a later
          // event with pB gets 101 again.
          if (def && def->findname(str255(name.c_str(), kCsetPlatform), found, 1) && found >= kFirstEventParam) {
            number = found;
          } else {
            number = static_cast<int16_t>(sParamCounter++);
            setfield(def, number, kEventParamType, name, desc);
          }
          // Done for reused numbers too, since compEvent reads the number from the line and not
          // from the definition.
          it->setParamXN(line, p, number);
        }
      }
    }
  }
}

void EXTCompManager::initDMTokens() {
  initDMConsts(nullptr);
  initDMEventParams(nullptr);
}

void EXTCompManager::initDMConsts(EXTCompItem* only) {
  if (!gEXTCompManager) return;
  if (!only) sConstCounter = kFirstConstant;
  rdeftype* def = tokendef(kConstantsDef);
  for (EXTCompItem* it = only ? only : gEXTCompManager->first(); it; it = only ? nullptr : it->next()) {
    int32_t first = 0, last = 0;
    it->getConstantLns(first, last);
    for (int32_t line = first; line && line <= last; ++line) {
      std::string text;
      it->getElementName(line, text, 0, 0);
      const size_t tilde = text.find('~');
      // What stands before the first tilde is not part of the name. With an empty prefix,
      // "Group~kOne:First" gives the name kOne and the description First.
      if (tilde != std::string::npos) text.erase(0, tilde + 1);
      const std::string name = it->prefix() + beforecolon(text);
      const size_t colon = text.find(':');
      const std::string desc = colon == std::string::npos ? std::string() : text.substr(colon + 1);
      // Unlike event parameters, constants are not looked up by name: each line takes the next
      // number, beginning with 1768 in a full run, even if the name occurs twice.
      const int32_t number = sConstCounter++;
      setfield(def, number, kConstantType, name, desc);
      // Puts the number in the line's type column, where getDataType with param 0 finds it.
      it->setDataType(line, number);
    }
  }
  // The web component libraries' constants come after every library's of
  // this program: no item of the desktop holds them.
  if (only) return;
  // These take numbers from the same counter, but no table line stores them; the definition alone
  // ties name and number together.
  for (const auto& [name, desc] : gEXTCompManager->webConstants())
    setfield(def, sConstCounter++, kConstantType, name, desc);
}
