// The panes of the destination dialog by window resource, and the port
// pane's settings and profiles.

#include "print/destpane.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "core/value/fvbytes.h"
#include "platform/wndresource.h"
#include "print/portlist.h"
#include "print/pridest.h"

namespace {

using namespace destfld;

// The texts: the profile entry for the settings below, the speeds (one
// number each, separated by commas).
constexpr int32_t kUseBelowText = 242, kSpeedsText = 10350;
// The resource number of a pane a plug-in's device supplies.
constexpr int32_t kDevicePane = -1;

const std::vector<std::vector<int32_t>> kPortGroups = {{31, 32, 33}, {41, 42, 43}, {51, 52}, {53, 54}};
const std::vector<int32_t> kPortButtons = {31, 32, 33, 41, 42, 43, 51, 52, 53, 54};

// The fields each window resource makes.
const std::map<int32_t, std::vector<int32_t>>& resources() {
  static const std::map<int32_t, std::vector<int32_t>> table = {
      {91, {kDevices}},
      {92, {kCharsPerInch, kLinesPerInch}},
      {93, {kPorts, kSpeeds, 31, 32, 33, 41, 42, 43, 51, 52, 53, 54, kProfiles, kTimeout}},
      {94, {kFileName, kBrowse, kCharsPerInch, kLinesPerInch}},
      {95, {kFileName, kBaseText}},
      {96, {kPaged, kFormFeed, kLinesPerPage, kPageText, kLimitLine, kCharsPerLine, kLineText}},
      {97, {kFileName, kBrowse}},
  };
  return table;
}

std::string text(int32_t n) {
  str255 s;
  rstr(n, s);
  return std::string(s.view());
}

// The lines of a text separated by commas.
std::vector<std::string> splitlines(const std::string& t) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= t.size() && !t.empty()) {
    const size_t comma = t.find(',', start);
    lines.push_back(t.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return lines;
}

std::string chosen(const destfield& f) {
  return f.line >= 1 && f.line <= static_cast<int32_t>(f.lines.size()) ? f.lines[static_cast<size_t>(f.line - 1)]
                                                                       : std::string();
}

void loadports(destfield& f, const PRIportParmStruct& port) {
  qlist list;
  list.clear(listText);
  gBuildPortList(list, 0);
  f.lines.clear();
  for (int32_t n = 1; n <= list.linecnt(); ++n) {
    str255 line;
    list.getline(n, &line);
    f.lines.emplace_back(line.view());
  }
  f.line = f.lines.empty() ? 0 : 1;
  const auto at = std::find(f.lines.begin(), f.lines.end(), std::string(port.mPortName.view()));
  if (at != f.lines.end()) f.line = static_cast<int32_t>(at - f.lines.begin()) + 1;
  list = qnil;
}

// The speed line: the one equal to the record's, else the one before the
// first larger (none before line 1); none when every line is smaller.
void loadspeeds(destfield& f, const PRIportParmStruct& port) {
  f.lines = splitlines(text(kSpeedsText));
  const auto speed = static_cast<uint32_t>(port.mSpeed);
  f.line = static_cast<int32_t>(f.lines.size()) + 1;
  for (size_t i = 0; i < f.lines.size(); ++i) {
    const auto n = static_cast<uint32_t>(std::strtoul(f.lines[i].c_str(), nullptr, 10));
    if (n < speed) continue;
    f.line = static_cast<int32_t>(i) + (n == speed ? 1 : 0);
    break;
  }
}

void saveport(const destfield& f, PRIportParmStruct& port) {
  if (f.lines.empty()) return;
  const std::string t = chosen(f);
  const size_t paren = t.find('(');
  if (paren == std::string::npos) return;
  const long n = std::strtol(t.substr(0, paren).c_str(), nullptr, 10);
  if (n - 1 < 0) return;
  port.mPortNumber = static_cast<int32_t>(n - 1);
  port.mPortName.set(t.c_str(), kCsetNative);
}

// The field kind of a control of a window resource (-1: one a plug-in's
// device sees nothing of).
int16_t fieldkind(int16_t control) {
  using namespace destkind;
  static const std::map<int16_t, int16_t> kinds = {
      {2020, kPlain}, {2023, kEdit},     {2024, kEditMulti}, {2017, kPush},  {2014, kCheck},
      {2016, kRadio}, {2006, kListField},     {2011, kDropList},  {2001, kCombo},
  };
  const auto at = kinds.find(control);
  return at == kinds.end() ? -1 : at->second;
}

void settext(fldval& v, const std::string& s) {
  v.setchar(kCsetNative, reinterpret_cast<const uchar*>(s.data()), static_cast<int32_t>(s.size()), 0);
}

// The lines of a text, one a line end (CR, LF or both) ends.
std::vector<std::string> textlines(const std::string& t) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] != '\r' && t[i] != '\n') {
      line.push_back(t[i]);
      continue;
    }
    if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n') ++i;
    lines.push_back(line);
    line.clear();
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

destpane::destpane(int32_t rid) : mRid(rid) {
  const auto at = resources().find(rid);
  if (at == resources().end()) return;
  mOrder = at->second;
  for (int32_t n : mOrder) mFields[n];
  for (const auto& g : kPortGroups)
    if (mFields.count(g.front())) mGroups.push_back(g);
}

destpane::destpane(int32_t rid, const std::string& folder) : mRid(kDevicePane) {
  uchar ok = 0;
  WNDresource resource(rid, ok, 0, 0, 0, folder);
  if (!ok) return;
  WNDfieldInfo info;
  bool inradios = false;
  while (resource.getNextField(info)) {
    const int16_t kind = fieldkind(info.kind);
    if (info.kind == kResEndGroup || info.id == 0 || mFields.count(info.id)) continue;
    destfield& f = mFields[info.id];
    f.kind = kind;
    f.label = info.text;
    mOrder.push_back(info.id);
    // Radio buttons that follow each other make one group.
    if (kind == destkind::kRadio) {
      if (!inradios) mGroups.emplace_back();
      mGroups.back().push_back(info.id);
    }
    inradios = kind == destkind::kRadio;
  }
}

destfield* destpane::find(int32_t n) {
  const auto at = mFields.find(n);
  return at == mFields.end() ? nullptr : &at->second;
}

const destfield* destpane::find(int32_t n) const {
  const auto at = mFields.find(n);
  return at == mFields.end() ? nullptr : &at->second;
}

const std::vector<int32_t>* destpane::groupof(int32_t n) const {
  for (const auto& g : mGroups)
    if (std::find(g.begin(), g.end(), n) != g.end()) return &g;
  return nullptr;
}

void destpane::checkradio(int32_t n) {
  const std::vector<int32_t>* group = groupof(n);
  if (group == nullptr) return;
  for (int32_t b : *group)
    if (destfield* f = find(b)) f->checked = b == n;
}

int32_t destpane::checkedradio(int32_t n) const {
  const std::vector<int32_t>* group = groupof(n);
  if (group == nullptr) return 0;
  for (int32_t b : *group)
    if (const destfield* f = find(b); f && f->checked) return b;
  return 0;
}

void ixPRIloadPortParms(destpane& pane, const PRIportParmStruct& port) {
  if (destfield* f = pane.find(kPorts)) loadports(*f, port);
  if (destfield* f = pane.find(kSpeeds)) loadspeeds(*f, port);
  const uchar s = port.mSettings;
  pane.checkradio(kHandshake + (s & PRIportParmStruct::kHandshakeMask));
  pane.checkradio(kParity + ((s & PRIportParmStruct::kParityMask) >> 2));
  pane.checkradio(kDataBits + ((s & PRIportParmStruct::kEightBits) ? 1 : 0));
  pane.checkradio(kStopBits + ((s & PRIportParmStruct::kTwoStopBits) ? 1 : 0));
}

void ixPRIsavePortParms(const destpane& pane, PRIportParmStruct& port) {
  // No speed chosen (the record's is not listed): the record's stays.
  if (const destfield* f = pane.find(kSpeeds); f && !chosen(*f).empty())
    port.mSpeed = static_cast<int32_t>(std::strtoul(chosen(*f).c_str(), nullptr, 10));
  if (const destfield* f = pane.find(kPorts)) saveport(*f, port);
  const auto bits = [&](int32_t first) { return std::max(pane.checkedradio(first) - first, 0); };
  uchar s = port.mSettings & ~(PRIportParmStruct::kHandshakeMask | PRIportParmStruct::kParityMask |
                               PRIportParmStruct::kEightBits | PRIportParmStruct::kTwoStopBits);
  s |= static_cast<uchar>(bits(kHandshake) & 3);
  s |= static_cast<uchar>((bits(kParity) & 3) << 2);
  if (pane.checkedradio(kDataBits) == kDataBits + 1) s |= PRIportParmStruct::kEightBits;
  if (pane.checkedradio(kStopBits) == kStopBits + 1) s |= PRIportParmStruct::kTwoStopBits;
  port.mSettings = s;
}

void ixPRIloadPortProfiles(destpane& pane, const PRIdestParmStruct& dest) {
  destfield* f = pane.find(kProfiles);
  if (f == nullptr) return;
  const std::string remembered(dest.mPort.mProfile.view());
  f->lines = {text(kUseBelowText)};
  f->line = 1;
  str255 name;
  for (uchar first = 1; findValidProfileName(name, first) == 0; first = 0) {
    if (name.empty()) continue;
    f->lines.emplace_back(name.view());
    if (f->lines.back() == remembered) f->line = static_cast<int32_t>(f->lines.size());
  }
  ixPRIuseOptionsBelow(pane);
}

void ixPRIsavePortProfile(const destpane& pane, PRIdestParmStruct& dest) {
  const destfield* f = pane.find(kProfiles);
  if (f == nullptr) return;
  const std::string t = chosen(*f);
  // A profile's name that merely contains the entry's text would be lost:
  // only the entry itself stands for the settings below.
  if (t == text(kUseBelowText))
    dest.mPort.mProfile.clear();
  else
    dest.mPort.mProfile.set(t.c_str(), kCsetNative);
}

void ixPRIuseOptionsBelow(destpane& pane) {
  const destfield* f = pane.find(kProfiles);
  if (f == nullptr) return;
  ixPRIhidePortParms(pane, chosen(*f) == text(kUseBelowText));
}

void ixPRIhidePortParms(destpane& pane, bool enable) {
  if (destfield* f = pane.find(kSpeeds)) f->readonly = !enable;
  for (int32_t n : kPortButtons)
    if (destfield* f = pane.find(n)) f->readonly = !enable;
}

void ixPRIGrayPortParms(destpane& pane) {
  for (int32_t n : kPortButtons)
    if (destfield* f = pane.find(n)) f->greyed = true;
}

void ixPRIcheckPortParms(destpane& pane, int32_t field, PRIdestParmStruct& dest) {
  if (field != kPorts) return;
  ixPRIsavePortProfile(pane, dest);
  ixPRIsavePortParms(pane, dest.mPort);
  ixPRIloadPortProfiles(pane, dest);
  ixPRIloadPortParms(pane, dest.mPort);
}

void sGetFldData(const destpane& pane, int32_t n, fldval& value) {
  using namespace destkind;
  value = fldval();
  const destfield* f = pane.find(n);
  if (f == nullptr) return;
  switch (f->kind) {
    case kEdit:
    case kEditMulti:
    case kCombo:
      settext(value, f->text);
      break;
    case kCheck:
      value.setlong(f->checked ? 1 : 0);
      break;
    case kRadio:
      if (const std::vector<int32_t>* group = pane.groupof(n)) {
        const int32_t checked = pane.checkedradio(n);
        const auto at = std::find(group->begin(), group->end(), checked);
        value.setlong(at == group->end() ? 0 : static_cast<int32_t>(at - group->begin()));
      }
      break;
    case kListField:
    case kDropList:
      value.setlong(f->line);
      break;
    default:
      break;
  }
}

void sSetFldData(destpane& pane, int32_t n, fldval* value, fldval* lines) {
  using namespace destkind;
  destfield* f = pane.find(n);
  if (f == nullptr || value == nullptr) return;
  if ((f->kind == kListField || f->kind == kDropList || f->kind == kCombo) && lines != nullptr) {
    f->lines = textlines(textbytes(*lines, kCsetNative));
    if (f->kind == kDropList) f->ownlines = true;
  }
  switch (f->kind) {
    case 0:
    case kPlain:
    case kEdit:
    case kEditMulti:
    case kCombo:
      f->text = textbytes(*value, kCsetNative);
      break;
    case kCheck:
      f->checked = value->getlong(nullptr) != 0;
      break;
    case kRadio: {
      // The button the value places after this one, this one when the
      // group has no such button.
      const int32_t target = n + value->getlong(nullptr);
      const std::vector<int32_t>* group = pane.groupof(n);
      const bool known = group && std::find(group->begin(), group->end(), target) != group->end();
      pane.checkradio(known ? target : n);
      break;
    }
    case kListField:
    case kDropList:
      f->line = value->getlong(nullptr);
      break;
    default:
      break;
  }
}
