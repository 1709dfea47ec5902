// The make-up of the method list: moving selected methods as a block
// within their group (their order positions stored dense from 1), giving
// the class back the method it inherits under a name, and giving it an
// own method in place of an inherited one.

#include <algorithm>

#include "core/iface/appsvc.h"
#include "core/text/machine.h"
#include "core/util/resources.h"
#include "engine/method/instfmt.h"
#include "engine/method/sqcnums.h"
#include "ide/methedit.h"
#include "library/memberlist.h"

namespace {

// Order keys while methods move: the moved ones, and those after them.
constexpr int32_t kMovedKey = 0x10000000;
constexpr int32_t kFollowingKey = 0x20000000;
constexpr short kOrderKind = 10;

}  // namespace

void tqfMethodEditor::reorderMethods(short target) {
  if (!mNodeList || mReadOnly || nodecount() == 0) return;
  commitmethod();
  fmtref movedcls;
  short movedg = 0, movedm = -1;
  int32_t moved = 0;
  const std::vector<short> chosen = selectednodes();
  for (short p = 1; p <= nodecount(); ++p) {
    const bool selected = std::find(chosen.begin(), chosen.end(), p) != chosen.end();
    int32_t key = p;
    if (selected && !isinherited(p)) key = p + kMovedKey;
    else if (target != 0 && p >= target) key = p + kFollowingKey;
    mNodeList->setMethodOrder(p, key, kOrderKind);
  }
  mNodeList->reorderMethods();
  for (short p = 1; p <= nodecount(); ++p) {
    const int32_t key = mNodeList->getMethodOrder(p);
    if (key >= kMovedKey && key < kFollowingKey) {
      if (moved++ == 0) mNodeList->getMethod(p, movedcls, movedg, movedm);
    }
  }
  saveMethodOrder();
  mNeedsSave = true;
  // The list again from the class: the moved method current when one moved.
  mCurrentNode = 0;
  dlist0(0);
  setcf0(moved == 1 ? findcf0(movedg, movedm) : 0);
}

void tqfMethodEditor::saveMethodOrder() {
  if (!mNodeList) return;
  instfmt view(mRef);
  int32_t position = 0;
  for (short p = 1; p <= nodecount(); ++p) {
    short g = 0, m = -1;
    if (convsfldmode(p, g, m) && m >= 0) view.setseqnorder(g, m, ++position);
  }
}

int16_t tqfMethodEditor::doInherit(short node) {
  short g = 0, m = -1;
  if (node <= 0 || isinherited(node) || !convsfldmode(node, g, m) || m < 0 || mReadOnly) return 0;
  if (const int16_t err = setcf0(mCurrentNode, mCurrentLine); err != 0) return 0;
  const std::string name = nodename(node);
  str255 shown(name.c_str(), kCsetNative);
  locptype loc;
  getLocp(loc);
  std::unique_ptr<instMVlist> above(instMVlist::makeMethodsList(loc, g, 0, 1, nullptr, 0, 0));
  if (name.empty() || name[0] != '$' || !above || above->findName(shown) <= 0) {
    str255 text;
    rstr(kErrCannotInherit, text);
    text.insertstr(shown);
    okText(kErrCannotInherit, text);
    return 0;
  }
  str255 question;
  rstr(kAskInherit, question);
  question.insertstr(shown);
  if (!noyesText(kAskInherit, question, 1)) return 0;
  instfmt view(mRef);
  view.setempty(g, m);
  view.checkscnt(g);
  mNeedsSave = true;
  mMethodChanged = false;
  mCurrentNode = 0;
  dlist0(0);
  tqfMmenumod::objectChanged(mRef, 0, 0);
  const int32_t now = mNodeList ? mNodeList->findName(shown) : 0;
  setcf0(static_cast<short>(std::max<int32_t>(now, 0)));
  return 1;
}

int16_t tqfMethodEditor::doOverride(short node) {
  if (node <= 0 || !isinherited(node) || mReadOnly) return 0;
  fmtref owner;
  short og = 0, om = -1;
  if (!mNodeList->getMethod(node, owner, og, om)) return 0;
  // The starting lines: the inherited method's leading comments.
  seqnrec1 start;
  start = qnil;
  instfmt(owner).getComments(og, om, false, start);
  if (const int16_t err = setcf0(mCurrentNode, mCurrentLine); err != 0) return 0;
  const std::string name = nodename(node);
  instfmt view(mRef);
  const short g = getgroup();
  const short slot = view.findempty(g);
  if (slot < 0) {
    bellp();
    return 0;
  }
  view.setsqnum(g, slot);
  start.checksqlen();
  view.setseqnrec(start, 1);
  view.setseqnname(str255(name.c_str(), kCsetNative));
  mNeedsSave = true;
  mMethodChanged = false;
  mCurrentNode = 0;
  dlist0(0);
  tqfMmenumod::objectChanged(mRef, 0, 0);
  setcf0(findcf0(g, slot));
  return 1;
}
