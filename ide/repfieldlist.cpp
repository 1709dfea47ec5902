// The report field list's lines, read from the designer of the report
// class editor it shows.

#include "ide/repfieldlist.h"

#include <algorithm>

#include "core/util/config.h"
#include "core/util/resources.h"
#include "core/data/crbtype.h"
#include "engine/notation/attops.h"
#include "engine/notation/valpass.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/inherit.h"
#include "library/wrhead.h"
#include "windows/wrobjattr.h"
#include "ide/repdesign.h"
#include "ide/repfld.h"
#include "ide/repmod.h"
#include "menus/qmenu.h"
#include "print/prilist.h"
#include "print/prijob.h"

namespace {

// The titles without and with a class, and the line of the objects above
// the first section.
constexpr int32_t kTitle = 14754, kTitleOfClass = 14755, kOutsideSections = 14753;
// The printed tree's column headings and layout.
constexpr int32_t kPrintHeadings = 14347, kPrintLayout = 14348;
// A printed line's indent per level below the class: 20 points in the
// print job's thousandths of a millimetre.
constexpr int32_t kPrintIndent = 20 * 25400 / 72;
// The report class header's column of the editor's state, and its bit
// that has the editor show the objects' own names in place of their data
// names.
constexpr short kHeadEditorState = 19;
constexpr int32_t kFieldNamesShown = 0x400;
// Background objects, which have no methods, from this record type on.
constexpr int32_t kFirstBackgroundType = 64;
// The list's settings: field icons shown, the data view on.
constexpr CFGgroup kSettings = static_cast<CFGgroup>(42);
constexpr int32_t kSettingIcons = 1000, kSettingDataView = 1002;

}  // namespace

tqfReportFieldList* tqfReportFieldList::smReportFieldList = nullptr;

tqfReportFieldList::tqfReportFieldList(tqfRepMod* editor) {
  smReportFieldList = this;
  int32_t icons = 1, dataview = 1;
  CFGgetConfigLong(kSettings, kSettingIcons, icons, 1);
  CFGgetConfigLong(kSettings, kSettingDataView, dataview, 1);
  mIcons = icons != 0;
  mDataView = dataview != 0;
  load(editor);
}

tqfReportFieldList::~tqfReportFieldList() {
  if (smReportFieldList == this) smReportFieldList = nullptr;
}

tqfReportFieldList* tqfReportFieldList::open(tqfRepMod* editor, bool bringToFront) {
  if (smReportFieldList != nullptr) smReportFieldList->load(editor);
  else if (bringToFront) new tqfReportFieldList(editor);
  return smReportFieldList;
}

void tqfReportFieldList::close(tqfRepMod* editor) {
  if (smReportFieldList != nullptr && smReportFieldList->mEditor == editor) smReportFieldList->load(nullptr);
}

void tqfReportFieldList::rebuild(tqfRepMod* editor) {
  if (smReportFieldList != nullptr && editor != nullptr && smReportFieldList->mEditor == editor)
    smReportFieldList->load(editor);
}

void tqfReportFieldList::newName(const fmtref& cls, int32_t ident) {
  tqfReportFieldList* list = smReportFieldList;
  tqfRepDesigner* shown = list != nullptr && list->mEditor != nullptr ? list->mEditor->designer() : nullptr;
  if (shown == nullptr || shown->shownclass().app != cls.app || shown->shownclass().cls != cls.cls) return;
  for (const tqfRepDesigner::object& o : shown->objects())
    if (o.ident == ident && !o.inherited())
      for (line& l : list->mLines)
        if (l.level > 0 && l.ident == ident && !l.inherited) l.text = list->linetext(o);
}

void tqfReportFieldList::title(str255& out) const {
  const tqfRepDesigner* shown = mEditor != nullptr ? mEditor->designer() : nullptr;
  rstr(shown != nullptr ? kTitleOfClass : kTitle, out);
  if (shown == nullptr) return;
  str255 name;
  if (tqappfile::isvalid(shown->shownclass().app)) shown->shownclass().app->getname(shown->shownclass().cls, name);
  out.insertstr(name);
}

void tqfReportFieldList::load(tqfRepMod* editor) {
  // The lines open before a rebuild for the same editor are open after it,
  // found again by their levels and texts; a new list opens on the
  // class's line.
  const auto key = [](const line& l) { return std::to_string(l.level) + ":" + l.text; };
  std::vector<std::string> open;
  const bool again = editor != nullptr && editor == mEditor;
  for (const line& l : mLines)
    if (again && l.open) open.push_back(key(l));
  readlines(editor);
  for (size_t n = 0; n < mLines.size(); ++n) {
    const bool wanted = again ? std::find(open.begin(), open.end(), key(mLines[n])) != open.end() : mLines[n].level == 0;
    if (wanted) setopen(n, true);
  }
}

void tqfReportFieldList::readlines(tqfRepMod* editor) {
  mEditor = editor;
  mLines.clear();
  tqfRepDesigner* shown = editor != nullptr ? editor->designer() : nullptr;
  if (shown == nullptr) return;
  str255 name;
  if (tqappfile::isvalid(shown->shownclass().app)) shown->shownclass().app->getname(shown->shownclass().cls, name);
  mLines.push_back(line{0, std::string(name.view()), 0, false, false});
  // The sections in line order, each followed by the objects on its
  // lines; the objects above the first section go last.
  const std::vector<tqfRepDesigner::object>& objects = shown->objects();
  std::vector<const tqfRepDesigner::object*> sections, outside;
  for (const tqfRepDesigner::object& o : objects)
    if (o.section) sections.push_back(&o);
  std::stable_sort(sections.begin(), sections.end(),
                   [](const auto* a, const auto* b) { return a->recline < b->recline; });
  std::vector<std::vector<const tqfRepDesigner::object*>> within(sections.size());
  for (const tqfRepDesigner::object& o : objects) {
    if (o.section) continue;
    size_t holder = sections.size();
    for (size_t k = 0; k < sections.size(); ++k)
      if (sections[k]->recline < o.recline) holder = k;
    if (holder == sections.size()) outside.push_back(&o);
    else within[holder].push_back(&o);
  }
  // The data view is a designer class's only.
  if (!shown->shownclass().isQUorvelClass()) mDataView = false;
  const auto add = [&](int32_t level, const tqfRepDesigner::object& o) {
    mLines.push_back(line{level, linetext(o), o.ident, o.section, o.inherited()});
  };
  for (size_t k = 0; k < sections.size(); ++k) {
    add(1, *sections[k]);
    for (const auto* o : within[k]) add(2, *o);
  }
  if (outside.empty()) return;
  str255 text;
  rstr(kOutsideSections, text);
  mLines.push_back(line{1, std::string(text.view()), 0, false, false});
  for (const auto* o : outside) add(2, *o);
}

int32_t tqfReportFieldList::objectof(size_t n) const {
  const tqfRepDesigner* shown = mEditor != nullptr ? mEditor->designer() : nullptr;
  if (shown == nullptr || n >= mLines.size()) return -1;
  const line& l = mLines[n];
  // The class's line and the line of the objects outside the sections
  // stand for no object.
  if (l.level == 0 || (l.level == 1 && !l.section)) return -1;
  const std::vector<tqfRepDesigner::object>& objects = shown->objects();
  for (size_t i = 0; i < objects.size(); ++i)
    if (objects[i].ident == l.ident && objects[i].section == l.section && objects[i].inherited() == l.inherited)
      return static_cast<int32_t>(i);
  return -1;
}

void tqfReportFieldList::clickline(size_t n, bool shift, bool control) {
  tqfRepDesigner* shown = mEditor != nullptr ? mEditor->designer() : nullptr;
  if (shown == nullptr || n >= mLines.size()) return;
  if (n == 0) {
    shown->selectnone();
    return;
  }
  const int32_t index = objectof(n);
  if (index < 0) return;
  if (mLines[n].section) {
    tqfRepSection* marker = tqfRepDesigner::markerof(shown->objects()[static_cast<size_t>(index)]);
    if (!shift && marker != nullptr) marker->clickOnSection();
    else if (shift && shown->sectionselected()) shown->selectnone();
    return;
  }
  const bool was = shown->isselected(index);
  if (shown->sectionselected() || (!shift && !control)) shown->selectnone();
  shown->selectobject(index, !was);
}

bool tqfReportFieldList::marked(size_t n) const {
  const tqfRepDesigner* shown = mEditor != nullptr ? mEditor->designer() : nullptr;
  const int32_t index = objectof(n);
  return index >= 0 && shown->isselected(index);
}

bool tqfReportFieldList::rootmarked() const {
  const tqfRepDesigner* shown = mEditor != nullptr ? mEditor->designer() : nullptr;
  return shown == nullptr || shown->selected().empty();
}

bool tqfReportFieldList::backspace() {
  tqfRepDesigner* shown = mEditor != nullptr ? mEditor->designer() : nullptr;
  return shown != nullptr && !shown->selected().empty() && shown->deleteselection();
}

uint32_t tqfReportFieldList::print() const {
  str255 heading;
  title(heading);
  uint32_t error = 0;
  // The printer belongs to its job, which deletes it when it ends.
  auto* job = new printClass(&heading, error, 0, 1);
  if (error != 0) {
    job->end(0);
    PRIshowError(error);
    return error;
  }
  if (const int32_t err = job->start(&heading); err != 0) {
    PRIshowError(static_cast<uint32_t>(err));
    return static_cast<uint32_t>(err);
  }
  printClass& printer = *job;
  printer.setLineHeight(printer.lineHeight() + printer.lineHeight() / 3);
  str255 headings, layout;
  rstr(kPrintHeadings, headings);
  rstr(kPrintLayout, layout);
  printer.setColumns(&headings, &layout, 1);
  uint32_t err = 0;
  for (size_t n = 1; n < mLines.size() && err == 0; ++n) {
    const line& l = mLines[n];
    // A line that stands for an object or a section follows an empty one.
    if (objectof(n) >= 0) printer.newLine();
    str255 text(l.text.c_str(), kCsetNative);
    err = printer.printOneColumn(&text, 0, 0, kPrintIndent * l.level);
    printer.newLine();
  }
  const int32_t ended = job->end(1);
  if (err != 0) PRIshowError(err);
  return err != 0 ? err : static_cast<uint32_t>(ended);
}

bool tqfReportFieldList::mayopen(size_t n) const {
  if (n >= mLines.size() || mLines[n].level > 1) return false;
  if (!mLines[n].section) return true;
  const int32_t index = objectof(n);
  if (index < 0) return false;
  const tqfRepDesigner::object& o = mEditor->designer()->objects()[static_cast<size_t>(index)];
  return !o.hidden && (o.marker.flags() & repmarker::kCollapsed) == 0;
}

bool tqfReportFieldList::setopen(size_t n, bool on) {
  if (n >= mLines.size() || mLines[n].level > 1) return false;
  if (on && !mayopen(n)) return false;
  mLines[n].open = on;
  return true;
}

void tqfReportFieldList::doExpandAll() {
  for (size_t n = 0; n < mLines.size(); ++n)
    if (!mLines[n].open && mLines[n].level <= 1) setopen(n, true);
}

void tqfReportFieldList::sectionCollapsed(tqfRepMod* editor) {
  tqfReportFieldList* list = smReportFieldList;
  if (list == nullptr || editor == nullptr || list->mEditor != editor) return;
  for (size_t n = 0; n < list->mLines.size(); ++n)
    if (list->mLines[n].open && list->mLines[n].section && !list->mayopen(n)) list->mLines[n].open = false;
}

bool tqfReportFieldList::doLocMenu(int32_t command, size_t n) {
  switch (command) {
    case kCmdIcons: mIcons = !mIcons; return true;
    case kCmdMethods: {
      tqfRepDesigner* shown = mEditor != nullptr ? mEditor->designer() : nullptr;
      if (shown == nullptr) return false;
      const int32_t index = objectof(n);
      if (index < 0) return mEditor->doLocMenu(tqfRepMod::kCmdClassMethods);
      return mEditor->openmethods(index);
    }
    case kCmdSaveSettings:
      CFGsetConfigLong(kSettings, kSettingIcons, mIcons ? 1 : 0);
      CFGsetConfigLong(kSettings, kSettingDataView, mDataView ? 1 : 0);
      return CFGsave() == 0;
    case kCmdExpandAll: doExpandAll(); return true;
    case kCmdDataView: {
      mDataView = !mDataView;
      // Read again without the lines kept open.
      tqfRepMod* editor = mEditor;
      mLines.clear();
      mEditor = nullptr;
      load(editor);
      return true;
    }
    case kCmdPrint: return print() == 0;
    default: return false;
  }
}

std::string tqfReportFieldList::linetext(const tqfRepDesigner::object& o) const {
  const tqfRepDesigner* shown = mEditor != nullptr ? mEditor->designer() : nullptr;
  if (shown == nullptr) return o.name;
  // A section's line reads as its bar's name box does.
  if (o.section) return shown->shownText(o);
  const fmtref& cls = shown->displayedclass();
  // The object's data name, unless the class has its editor show names.
  {
    classholder c(cls);
    crbtype* head = c.get() != nullptr ? wrhead::head(*c.get()) : nullptr;
    if (head != nullptr && (head->getlong(kHeadEditorState) & kFieldNamesShown) != 0) return o.name;
  }
  locptype at;
  at.set(cls);
  valpasstype none(nullptr, at, nullptr, 0);
  fldval data;
  str255 text;
  if (wrobjattr::recordattrib(nullptr, cls, o.number, false, wrobjattr::kAttData, kOpGet, 0, none, data))
    data.getchar(text, 0);
  return text.empty() ? o.name : std::string(text.view());
}

bool tqfReportFieldList::hasmethods(size_t n) const {
  if (n == 0) return mEditor != nullptr && n < mLines.size();
  const int32_t index = objectof(n);
  if (index < 0) return false;
  const tqfRepDesigner::object& o = mEditor->designer()->objects()[static_cast<size_t>(index)];
  return o.section || o.type < kFirstBackgroundType;
}

void tqfReportFieldList::contextmenu(size_t n, qmenu& menu) {
  mContextLine = n;
  menu.open(kContextMenu, kContextMenu);
  menu.enable(kCmdMethods, hasmethods(n) ? 1 : 0);
  menu.check(kCmdIcons, mIcons ? 1 : 0);
  constexpr int32_t kCmdModify = 997;
  if (!mDataView) {
    menu.delline(kCmdModify);
    return;
  }
  // In the data view: a line below the class's line that has no methods.
  const bool below = n > 0 && n < mLines.size() && mLines[n].level == 1;
  menu.enable(kCmdModify, below && !hasmethods(n) ? 1 : 0);
}
