// The select-object dialog's window: the tree list and the check box over
// the dialog's tree, placing the window, and sending the chosen name.

#include "ide/selobjwnd.h"

#include <algorithm>

#include "core/text/strxxx.h"
#include "core/util/config.h"
#include "core/util/keys.h"
#include "core/util/resources.h"
#include "engine/tqcmd.h"
#include "fields/fldhelps.h"
#include "fields/fldtipmsg.h"
#include "library/appstore.h"
#include "library/classdir.h"
#include "menus/qmenu.h"
#include "platform/cursor.h"
#include "platform/dlgdraw.h"
#include "platform/fonts.h"
#include "platform/hwnd.h"
#include "platform/tqwnd.h"
#include "plugins/compmanager.h"
#include "plugins/selectobj.h"

namespace {

constexpr const char* kFamily = "DejaVu Sans";
constexpr int32_t kWindowStyle = tqwnd::kKindDocument | tqwnd::kStyleCloseBox;
constexpr int32_t kWidth = 280, kHeight = 340;
constexpr int32_t kMargin = 8, kCheckHeight = 20;
constexpr int32_t kIndent = 2;  // characters a level in a line's text
// Pixels: the text's inset in its row, a level's indent and the mark's width.
constexpr int32_t kInset = 4, kLevel = 14, kMark = 12;
constexpr int32_t kResTitle = 24966, kResPrefix = 24967;
constexpr int32_t kMsgMenuCommand = tqcLocmenu::kLocmenuMessage;
constexpr int32_t kTipOffset = 12;
constexpr int32_t kCmdKeepPlace = 1012, kCmdRebuild = 1013;
// The context menu: the development windows' menu and the line that
// builds the tree again.
constexpr int32_t kMsgContextMenu = 1036;
constexpr int32_t kMenuDevWindow = 21110, kResRebuildLine = 25500;

std::string text(int32_t res) {
  str255 t;
  rstr(res, t, kCsetPlatform);
  return std::string(t.view());
}

GDItextSpecStruct dialogtext() {
  return GDItextSpecStruct{qfnt{dlgdraw::kFontSize, xFONTgetFontNumber(kFamily), 0, 0, 0}, 0, 0, dlgdraw::kText};
}

// The dialog windows there are: the reused one and those of a component
// library's own names.
std::vector<tqfSelectObj*>& openwindows() {
  static std::vector<tqfSelectObj*> windows;
  return windows;
}

// The window showing a dialog's tree shows it again after the tree
// changed under it (a component library went).
void treechanged(EXTselectObjects* model) {
  for (tqfSelectObj* d : openwindows())
    if (&d->model() == model) d->showmodel();
}

}  // namespace

// --- the tree list ---

tqfSelObjectTree::tqfSelObjectTree(FLDcreateStruct* create) : tqfExplist(create) {}

std::string tqfSelObjectTree::linetext(const EXTselNode& node, int32_t depth) {
  const char* mark = node.children.empty() ? "  " : node.expanded ? "- " : "+ ";
  return std::string(static_cast<size_t>(depth * kIndent), ' ') + mark + node.text;
}

void tqfSelObjectTree::addlines(const EXTselNode& node, int32_t depth, std::vector<std::string>& lines) {
  for (const auto& c : node.children) {
    mRows.push_back(c.get());
    mDepths.push_back(depth);
    lines.push_back(linetext(*c, depth));
    if (c->expanded) addlines(*c, depth + 1, lines);
  }
}

void tqfSelObjectTree::showtree(const EXTselNode& root, const EXTselNode* current) {
  mRows.clear();
  mDepths.clear();
  std::vector<std::string> lines;
  addlines(root, 0, lines);
  setlines(std::move(lines));
  setcurrent(lineof(current));
}

EXTselNode* tqfSelObjectTree::nodeat(int32_t line) const {
  return line >= 1 && line <= static_cast<int32_t>(mRows.size()) ? mRows[static_cast<size_t>(line - 1)] : nullptr;
}

int32_t tqfSelObjectTree::lineof(const EXTselNode* node) const {
  const auto it = std::find(mRows.begin(), mRows.end(), node);
  return node && it != mRows.end() ? static_cast<int32_t>(it - mRows.begin()) + 1 : 0;
}

qrect tqfSelObjectTree::markrect(int32_t line) const {
  const EXTselNode* node = nodeat(line);
  const qrect r = linerect(line);
  if (!node || node->children.empty() || r.bottom < r.top) return qrect{0, 0, -1, -1};
  const int32_t left = r.left + kInset + mDepths[static_cast<size_t>(line - 1)] * kLevel;
  return qrect{r.top, left, r.bottom, left + kMark - 1};
}

bool tqfSelObjectTree::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  qrect box;
  WNDgetClientRect(hwnd, &box);
  // The box, its rows and the current one's fill; then each row's mark
  // and text at its depth.
  dlgdraw::listbox(ps->dc, box, std::vector<std::string>(mRows.size()), firstshown() - 1, current() - 1, false);
  for (int32_t line = firstshown(); line <= static_cast<int32_t>(mRows.size()); ++line) {
    const qrect r = linerect(line);
    if (r.bottom < r.top) break;
    const EXTselNode& node = *mRows[static_cast<size_t>(line - 1)];
    const int32_t x = r.left + kInset + mDepths[static_cast<size_t>(line - 1)] * kLevel;
    if (!node.children.empty()) dlgdraw::text(ps->dc, x, r.top + 2, node.expanded ? "-" : "+");
    dlgdraw::text(ps->dc, x + kMark, r.top + 2, node.text);
  }
  return true;
}

std::string tqfSelObjectTree::tiptext(int32_t line) const {
  const EXTselNode* node = nodeat(line);
  if (!node) return {};
  if (node->kind == kSelClass && node->lib) {
    classdir dir(tqappfileStd::openstore(node->lib));
    int32_t number = 0;
    fmtty type = 0;
    if (!dir.find(str255(node->text.c_str(), kCsetPlatform), number, type, 1, 1)) return {};
    str255 desc;
    dir.getdesc(number, desc);
    desc.convcset(kCsetPlatform);
    return std::string(desc.view());
  }
  if (node->comp && node->kind < kSelNoClass && EXTCompItem::alive(node->comp)) {
    std::string name;
    node->comp->getElementName(-node->kind - 1, name, 0, 0);
    const size_t colon = name.find(':');
    return colon == std::string::npos ? std::string() : name.substr(colon + 1);
  }
  return {};
}

uint32_t tqfSelObjectTree::WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                                   unsigned long extra) {
  if (msg != kMsgToolTip || wParam != kTipFill || lParam == 0)
    return tqfExplist::WndProc(hwnd, msg, wParam, lParam, extra);
  auto* tip = reinterpret_cast<FLDtoolTip*>(lParam);
  qrect box;
  WNDgetClientRect(hwnd, &box);
  const int32_t row = dlgdraw::listhit(box, static_cast<int32_t>(mRows.size()), firstshown() - 1, tip->h, tip->v);
  const std::string text = row >= 0 ? tiptext(row + 1) : std::string();
  if (text.empty()) return 0;
  tip->text.set(text.c_str(), kCsetPlatform);
  tip->rect = linerect(row + 1);
  tip->h += kTipOffset;
  tip->v += kTipOffset;
  tip->filled = 1;
  return 1;
}

int32_t tqfSelObjectTree::contextMenuRequest(FLDcontextMenuRequest& request) {
  tqfSelectObj* dialog = sGetSelectObj(this);
  if (!dialog || !haswindow() || !dialog->haswindow()) return kCtxAskParent;
  qpoint at = request.point;
  WNDmapWindowPoint(hwnd(), dialog->hwnd(), &at);
  return dialog->WndProc(kMsgContextMenu, 0, reinterpret_cast<intptr_t>(&at)) != 0 ? kCtxFilled : kCtxNone;
}

void tqfSelObjectTree::toggle(EXTselNode* node, bool open) {
  if (!node || node->children.empty()) return;
  node->expanded = open;
  const EXTselNode* top = node;
  while (top->parent) top = top->parent;
  showtree(*top, nodeat(current()));
}

bool tqfSelObjectTree::mouse(HWNDstruct* hwnd, unsigned msg, qkey* k, qpoint* point, uchar mayRunMethods) {
  if ((msg == kWMlButtonDown || msg == kWMlButtonDblClk) && point && isActive()) {
    qrect box;
    WNDgetClientRect(hwnd, &box);
    const int32_t row =
        dlgdraw::listhit(box, static_cast<int32_t>(mRows.size()), firstshown() - 1, point->h, point->v);
    if (row >= 0 && dlgdraw::inside(markrect(row + 1), point->h, point->v)) {
      EXTselNode* node = nodeat(row + 1);
      toggle(node, !node->expanded);
      return true;
    }
  }
  return tqfExplist::mouse(hwnd, msg, k, point, mayRunMethods);
}

bool tqfSelObjectTree::key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  if (msg != kWMkeyDown || k == nullptr) return tqfExplist::key(hwnd, msg, k, mayRunMethods);
  const vchar vk = k->getvchar();
  EXTselNode* node = nodeat(current());
  expformfields* form = expformof(this);
  if (vk == vkReturn || vk == vkEnter) {
    if (node && form) form->fieldevent(this, expformfields::kAccept, current());
    return true;
  }
  if ((vk == vkRight || vk == vkLeft) && node && !node->children.empty()) {
    toggle(node, vk == vkRight);
    return true;
  }
  return tqfExplist::key(hwnd, msg, k, mayRunMethods);
}

// --- the dialog ---

tqfSelectObj* tqfSelectObj::smSelectObj = nullptr;

tqfSelectObj::tqfSelectObj(EXTselectObjects* model, bool owned) : tqwfld(kWindowKind), mModel(model) {
  if (owned) mOwned.reset(model);
  qrect r;
  CFGgetConfigRect(cfgSelectObject, r);
  if (r.right <= r.left || r.bottom <= r.top) r = qrect{0, 0, kHeight - 1, kWidth - 1};
  mOpenWidth = kWidth;
  auto* w = new tqwnd(this, r, kWindowStyle, 0);
  setWind(w);
  w->settitle(text(kResTitle));
  setupInWindow();
  setBackgroundFill(0, 0, dlgdraw::kBackground);
  qrect client;
  WNDgetClientRect(hwnd(), &client);
  const auto make = [](tqfld* f, FLDcreateStruct& c) {
    f->setTextSpec(dialogtext());
    if (!f->setup(&c)) delete f;
  };
  FLDcreateStruct t;
  t.parent = this;
  t.parentwnd = hwnd();
  t.fieldnumber = kTree;
  t.kind = tqfSelObjectTree::kKind;
  t.rect = qrect{kMargin, kMargin, client.bottom - 2 * kMargin - kCheckHeight, client.right - kMargin};
  t.border = WNDborderStruct(1);
  make(new tqfSelObjectTree(&t), t);
  FLDcreateStruct c;
  c.parent = this;
  c.insertafter = lastchild();
  c.parentwnd = hwnd();
  c.fieldnumber = kPrefix;
  c.kind = tqfCheck::kKind;
  c.rect = qrect{client.bottom - kMargin - kCheckHeight, kMargin, client.bottom - kMargin, client.right - kMargin};
  auto* check = new tqfExpcheck(&c);
  check->setlabel(text(kResPrefix));
  make(check, c);
  EXTselectObjects::smChanged = &treechanged;
  openwindows().push_back(this);
}

tqfSelectObj::~tqfSelectObj() {
  if (smSelectObj == this) smSelectObj = nullptr;
  std::erase(openwindows(), this);
}

tqfSelectObj* sGetSelectObj(tqfld* tree) {
  auto* window = tqfld::isValid(tree) ? dynamic_cast<tqwfld*>(tree->parent()) : nullptr;
  if (!window || window->fldkind() != tqfSelectObj::kWindowKind) return nullptr;
  return dynamic_cast<tqfSelectObj*>(window);
}

tqfSelObjectTree* tqfSelectObj::tree() const {
  return dynamic_cast<tqfSelObjectTree*>(const_cast<tqfSelectObj*>(this)->findChild(kTree, 0, kAnyLevel));
}

tqfExpcheck* tqfSelectObj::prefix() const {
  return dynamic_cast<tqfExpcheck*>(const_cast<tqfSelectObj*>(this)->findChild(kPrefix, 0, kAnyLevel));
}

tqfSelectObj* tqfSelectObj::doSelectObjectDlg(tqappfile* lib, tqfld* target, const std::string& name, int32_t left,
                                              int32_t top, const fmtref* excluded, uint8_t componentMode,
                                              uint8_t statements) {
  if (!lib) return nullptr;
  const intptr_t before = doSetCursor(stdcursor::kWatch);
  tqfSelectObj* dialog = componentMode ? nullptr : smSelectObj;
  if (dialog) {
    EXTselectObjects::open(lib, name, excluded, componentMode, statements);
  } else {
    const bool reused = !componentMode;
    if (reused) delete EXTselectObjects::smSelectObj;
    EXTselectObjects* model = EXTselectObjects::open(lib, name, excluded, componentMode, statements);
    dialog = new tqfSelectObj(model, !reused);
    if (reused) smSelectObj = dialog;
  }
  dialog->mTarget = target;
  dialog->mTargetId = tqfld::isValid(target) ? target->uniqueid() : 0;
  dialog->place(left, top);
  dialog->refresh();
  doSetCursor(before);
  return dialog;
}

void tqfSelectObj::place(int32_t left, int32_t top) {
  tqwnd* w = getwnd();
  if (!tqwnd::isValid(w) || left == -1 || top == -1) return;
  if (left == 0 && top == 0) {
    w->centreWindow();
    return;
  }
  qrect r, area;
  w->getwrect(r);
  tqwnd::getWorkingRect(area);
  const int32_t width = r.right - r.left, height = r.bottom - r.top;
  r.left = std::max(area.left, std::min(left, area.right - width));
  r.top = std::max(area.top, std::min(top, area.bottom - height));
  r.right = r.left + width;
  r.bottom = r.top + height;
  w->setwrect(r, 1);
}

void tqfSelectObj::showmodel() {
  if (tqfSelObjectTree* t = tree()) t->showtree(mModel->tree(), mModel->current());
  if (tqfExpcheck* p = prefix()) {
    p->setVisible(mModel->prefixVisible() ? 1 : 0);
    p->check(mModel->prefixChecked() ? 1 : 0);
    p->setActive(mModel->prefixEnabled() ? 1 : 0);
  }
}

void tqfSelectObj::refresh() {
  showmodel();
  if (tqwnd* w = getwnd(); tqwnd::isValid(w)) {
    w->setvisible(1);
    w->tofront(1, 1);
  }
}

void tqfSelectObj::setClass(bool send) {
  if (!tqfld::isValid(mTarget) || mTarget->uniqueid() != mTargetId) return;
  str255 name(kCsetPlatform);
  if (send) name.set(mModel->choose().c_str(), kCsetPlatform);
  mTarget->WndProc(kMsgClassChosen, 1, send ? reinterpret_cast<intptr_t>(&name) : 0);
}

void tqfSelectObj::done() {
  tqwnd* w = getwnd();
  if (!tqwnd::isValid(w)) return;
  if (mOwned) {
    w->setvisible(0);
    mChosen = true;
    w->wclose(0, 0);
  } else {
    w->setvisible(0);
  }
}

bool tqfSelectObj::fieldevent(tqfld* field, int32_t what, int32_t line) {
  tqfSelObjectTree* t = tree();
  if (field == t && t) {
    EXTselNode* node = t->nodeat(line);
    if (what == kClick) {
      mModel->setCurrent(node);
      refresh();
    } else if (what == kDoubleClick || what == kAccept) {
      mModel->setCurrent(node);
      if (EXTselectObjects::choosable(node)) {
        setClass(true);
        done();
      } else if (node && !node->children.empty()) {
        node->expanded = !node->expanded;
        t->showtree(mModel->tree(), node);
      }
    }
    return true;
  }
  if (field == prefix() && what == kClick) mModel->setPrefixChecked(prefix()->isChecked());
  return true;
}

uint32_t tqfSelectObj::WndProc(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam,
                               unsigned long extra) {
  if (msg == kWMminMax && lParam != 0) {
    reinterpret_cast<WNDminMaxInfo*>(lParam)->mintrackh = mOpenWidth;
    return 0;
  }
  return tqwfld::WndProc(h, msg, wParam, lParam, extra);
}

int32_t tqfSelectObj::contextMenuRequest(FLDcontextMenuRequest& request) {
  return WndProc(kMsgContextMenu, 0, reinterpret_cast<intptr_t>(&request.point)) != 0 ? kCtxFilled : kCtxAskParent;
}

bool tqfSelectObj::contextmenu(const qpoint& at) {
  if (!haswindow()) return false;
  qmenu menu;
  if (!menu.open(kMenuDevWindow, kMenuDevWindow)) return false;
  menu.addrstr(kResRebuildLine, 0);
  if (menu.countlines(1) == 0) {
    menu.close(0, 0);
    return false;
  }
  const int32_t picked = menu.popup(hwnd(), at);
  menu.close(0, 0);
  if (picked != 0) WndProc(kMsgMenuCommand, picked, 0);
  return true;
}

intptr_t tqfSelectObj::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  if (message == kMsgContextMenu)
    return contextmenu(lParam != 0 ? *reinterpret_cast<const qpoint*>(lParam) : qpoint{kMargin, kMargin}) ? 1 : 0;
  if (message == kMsgMenuCommand && wParam == kCmdKeepPlace) {
    qrect r;
    if (tqwnd::isValid(getwnd())) getwnd()->getwrect(r);
    CFGsetConfigRect(cfgSelectObject, r);
    CFGsave();
    return 1;
  }
  if (message == kMsgMenuCommand && wParam == kCmdRebuild) {
    mModel->rebuild();
    refresh();
    return 1;
  }
  return tqwfld::WndProc(message, wParam, lParam);
}

bool tqfSelectObj::closeInstance(uchar) {
  if (!mChosen) setClass(false);
  return true;
}

void tqfSelectObj::windowDeleted() {
  if (tqwnd* w = getwnd(); tqwnd::isValid(w) && w->wfld == this) w->wfld = nullptr;
  tqwfld::windowDeleted();
  if (smSelectObj == this) {
    delete EXTselectObjects::smSelectObj;
    smSelectObj = nullptr;
  }
  delete this;
}
