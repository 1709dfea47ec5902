// The window field list of a class editor's design: its lines, one a
// field, and the changes of the editor's fields it hears of.
#include "ide/wfieldlist.h"

#include <algorithm>
#include <string>

#include "fields/tqfbobj.h"
#include "fields/tqbobj.h"
#include "fields/tqfld.h"
#include "fields/tqwfld.h"
#include "ide/designsel.h"
#include "ide/tqffmtref.h"
#include "ide/tqfmmenumod.h"

tqfWindowFieldList* tqfWindowFieldList::smWindowFieldList = nullptr;

tqfWindowFieldList::tqfWindowFieldList(tqwfld* editor) {
  // One list is open at a time: a second one replaces the first.
  smWindowFieldList = this;
  setwindowfieldlistview(this);
  load(editor);
}

tqfWindowFieldList::~tqfWindowFieldList() {
  if (smWindowFieldList == this) smWindowFieldList = nullptr;
  if (&windowfieldlist() == this) setwindowfieldlistview(nullptr);
}

void tqfWindowFieldList::close(tqwfld* editor) {
  if (smWindowFieldList && smWindowFieldList->mEditor == editor) smWindowFieldList->load(nullptr);
}

void tqfWindowFieldList::load(tqwfld* editor) {
  mLines.clear();
  mEditor = editor;
  if (!shows(editor)) return;
  for (tqfld* at = nullptr; editor->belowChild(at, 1, 0);)
    if (at->state(3) & tqfld::kState3UserDefined) mLines.push_back(line{at, at->uniqueid()});
}

void tqfWindowFieldList::clickline(size_t n, bool shift) {
  if (mEditor == nullptr) return;
  tqfld* field = n < mLines.size() && live(mLines[n]) ? mLines[n].field : nullptr;
  if (!shift || field == nullptr)
    for (const line& l : mLines)
      if (live(l) && l.field != field) designsel::selectField(mEditor, l.field, false);
  if (field != nullptr) designsel::selectField(mEditor, field, shift ? !field->isdesignselected() : true);
}

bool tqfWindowFieldList::marked(size_t n) const {
  return n < mLines.size() && live(mLines[n]) && mLines[n].field->isdesignselected();
}

bool tqfWindowFieldList::rootmarked() const {
  for (size_t n = 0; n < mLines.size(); ++n)
    if (marked(n)) return false;
  return true;
}

void tqfWindowFieldList::setMVdata(tqwfld* editor, tqfld*) {
  if (shows(editor)) load(editor);
}

namespace {

// Whether editor is a window's or a remote form's: the editors whose
// fields the list shows.
bool listed(const tqwfld* editor) {
  return editor->kind() == tqfld::kWindowEditorKind || editor->kind() == tqfld::kRemoteFormEditorKind;
}

}  // namespace

bool tqfWindowFieldList::shows(const tqwfld* editor) const {
  return editor != nullptr && editor == mEditor && listed(editor);
}

bool tqfWindowFieldList::live(const line& l) const {
  return tqfld::isValid(l.field, l.unique);
}

std::vector<tqfWindowFieldList::line>::iterator tqfWindowFieldList::lineof(const tqfld* field) {
  for (auto it = mLines.begin(); it != mLines.end(); ++it)
    if (it->field == field) return it;
  return mLines.end();
}

void tqfWindowFieldList::setUdName(tqwfld* editor, tqfld* field) {
  if (!shows(editor) || !tqfld::isValid(field)) return;
  // The line's text is worked out when it is read; a field without a line
  // gets one.
  if (lineof(field) == mLines.end()) mLines.push_back(line{field, field->uniqueid()});
}

void tqfWindowFieldList::insUdName(tqwfld* editor, tqfld* field) { setUdName(editor, field); }

void tqfWindowFieldList::delUdName(tqwfld* editor, tqfld* field) {
  if (!shows(editor)) return;
  if (auto it = lineof(field); it != mLines.end()) mLines.erase(it);
}

namespace {

// Whether field is inside, or is, holder.
bool within(const tqfld* field, const tqfld* holder) {
  for (; field; field = field->parent())
    if (field == holder) return true;
  return false;
}

}  // namespace

void tqfWindowFieldList::moveUdName(tqwfld* editor, tqfld* field) {
  if (editor == nullptr || !tqfld::isValid(field)) return;
  if (smWindowFieldList && smWindowFieldList->shows(editor)) smWindowFieldList->moved(field);
  if (!listed(editor)) return;
  if (auto* cls = dynamic_cast<tqfFmtref*>(editor)) tqfMmenumod::objectChanged(cls->getfref(), 0, 0);
}

void tqfWindowFieldList::moved(tqfld* field) {
  // The lines of fields gone (a field deleted with its holder is never
  // taken off the list) go first: nothing of theirs can be read...
  std::erase_if(mLines, [&](const line& l) { return !live(l); });
  // ...and the lines of the field and the fields it holds leave their
  // places...
  std::vector<line> moving;
  if (auto it = lineof(field); it != mLines.end()) moving.push_back(*it);
  for (tqfld* at = nullptr; field->belowChild(at, 1, 0);)
    if (auto it = lineof(at); it != mLines.end()) moving.push_back(*it);
  std::erase_if(mLines, [&](const line& l) { return within(l.field, field); });
  // ...and go in before the line of the first field that follows them in
  // the design.
  auto place = mLines.end();
  bool passed = false;
  for (tqfld* at = nullptr; place == mLines.end() && mEditor->belowChild(at, 1, 0);) {
    if (within(at, field)) {
      passed = true;
      continue;
    }
    if (passed) place = lineof(at);
  }
  mLines.insert(place, moving.begin(), moving.end());
}

tqfld* tqfWindowFieldList::find(const strxxx& name) const {
  for (const line& l : mLines) {
    if (!live(l)) continue;
    str255 text;
    getNodeText(mEditor, l.field, text);
    if (text.compare(name, 1) == 0) return l.field;
  }
  return nullptr;
}

void tqfWindowFieldList::getNodeText(tqwfld* editor, tqfld* field, str255& text) {
  text.clear();
  if (editor) editor->getUdName(field, text);
  if (!text.empty()) return;
  // A background object's ident is its object's.
  const auto* wrapper = dynamic_cast<const tqfBobj*>(field);
  const int32_t ident = wrapper && wrapper->object() ? wrapper->object()->ident : field->fieldnumber();
  const std::string digits = std::to_string(ident);
  text.set(digits.data(), static_cast<short>(digits.size()), kCsetNative);
}
