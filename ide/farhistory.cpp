// The histories of the find and replace texts: reading them from the
// configuration store, keeping the most recent text on top, and writing
// them back.

#include "ide/farhistory.h"

#include <algorithm>

#include "core/util/config.h"

// Moves recent texts between the configuration store, a handler's history and its combo box. The
// history is the master list: update rebuilds the box's lines from it, and save first takes the
// box's text into it. setConfigOffsetAndGroup has to precede initialise, or the reload there reads
// nothing. The handler keeps a plain pointer to the box, which must outlive it because the
// destructor still clears its lines.
void FARcomboBox::clearlines() {
  lines.clear();
  current = 0;
}

void FARcomboBox::addline(const strxxx& t) { lines.emplace_back(t); }

// A number out of range changes nothing, so the box keeps its line and text.
void FARcomboBox::setcurrent(int32_t n) {
  if (n < 1 || n > static_cast<int32_t>(lines.size())) return;
  current = n;
  text.assign(lines[static_cast<size_t>(n - 1)]);
}

FARcomboBoxHandler::~FARcomboBoxHandler() {
  mHistory.clear();
  if (mBox) mBox->clearlines();
}

void FARcomboBoxHandler::setConfigOffsetAndGroup(int32_t base, int32_t group) {
  mBase = base;
  mGroup = group;
}

void FARcomboBoxHandler::initialise(FARcomboBox* box, short capacity) {
  mBox = box;
  mCapacity = capacity;
  // Set before reload and update, which both return at once without it.
  mInitialised = true;
  if (mBox) mBox->clearlines();
  mHistory.clear();
  reload();
  update();
}

void FARcomboBoxHandler::reload() {
  if (!mInitialised || mBase < 0 || mGroup < 0) return;
  mHistory.clear();
  const str255 none;
  for (int32_t i = 0; i < mCapacity; ++i) {
    str255 text;
    CFGgetConfigString(static_cast<CFGgroup>(mGroup), mBase + i, text, none);
    if (text.len() > 0) mHistory.push_back(text);
  }
}

void FARcomboBoxHandler::update() {
  if (!mInitialised || mBox == nullptr) return;
  mBox->clearlines();
  for (const str255& t : mHistory) mBox->addline(t);
  if (!mHistory.empty()) mBox->setcurrent(1);
}

void FARcomboBoxHandler::insertNewLine(const strxxx& text) {
  if (!mInitialised) return;
  const auto held = std::find_if(mHistory.begin(), mHistory.end(),
                                 [&](const str255& t) { return t.view() == text.view(); });
  if (held != mHistory.end()) {
    // Moves the held text up without reordering the rest: a, b, c with c held becomes c, a, b.
    std::rotate(mHistory.begin(), held, held + 1);
    update();
    return;
  }
  if (text.len() == 0) return;
  while (!mHistory.empty() && static_cast<short>(mHistory.size()) >= mCapacity) mHistory.pop_back();
  mHistory.insert(mHistory.begin(), str255(text));
  update();
}

void FARcomboBoxHandler::save() {
  if (!mInitialised || mBase < 0 || mGroup < 0) return;
  if (mBox) insertNewLine(mBox->text);
  for (int32_t i = 0; i < mCapacity; ++i) {
    // Empty strings overwrite leftovers of a longer history: 3 texts with capacity 10 blank the
    // last 7 items.
    const str255 text = i < static_cast<int32_t>(mHistory.size()) ? mHistory[static_cast<size_t>(i)] : str255();
    CFGsetConfigString(static_cast<CFGgroup>(mGroup), mBase + i, text);
  }
  CFGsave();
}

bool FARcomboBoxHandler::getSelectedData(strxxx& text) const {
  if (!mInitialised || mBox == nullptr) return false;
  text.assign(mBox->text);
  return true;
}
