// The report field list's lines, read from the designer of the report
// class editor it shows.

#include "ide/repfieldlist.h"

#include <algorithm>

#include "core/util/resources.h"
#include "library/appfile.h"
#include "ide/repdesign.h"
#include "ide/repmod.h"

namespace {

// The titles without and with a class, and the line of the objects above
// the first section.
constexpr int32_t kTitle = 14754, kTitleOfClass = 14755, kOutsideSections = 14753;

}  // namespace

tqfReportFieldList* tqfReportFieldList::smReportFieldList = nullptr;

tqfReportFieldList::tqfReportFieldList(tqfRepMod* editor) {
  smReportFieldList = this;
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
        if (l.level > 0 && l.ident == ident && !l.inherited) l.text = o.name;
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
  const auto add = [&](int32_t level, const tqfRepDesigner::object& o) {
    mLines.push_back(line{level, o.name, o.ident, o.section, o.inherited()});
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
