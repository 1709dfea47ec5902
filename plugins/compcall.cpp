// The program's side of the component call record: making it with the
// callback tables, its parameter records, and its release, which sends the
// library 0xd0000 for the records it made itself.

#include "plugins/compcall.h"

#include <map>

#include "core/iface/locptype.h"
#include "core/value/fldval.h"
#include "plugins/cbtables.h"
#include "plugins/compmanager.h"

namespace {

// The call records whose library was loaded for them alone.
std::map<const EXTCompInfo*, EXTCompItem*>& holds() {
  static auto* m = new std::map<const EXTCompInfo*, EXTCompItem*>;
  return *m;
}

const locptype& emptyloc() {
  static const locptype none;
  return none;
}

}  // namespace

void EXTholdForRecord(EXTCompInfo* info, EXTCompItem* item) {
  auto [it, fresh] = holds().emplace(info, item);
  // A record used for a second call of the same library keeps one hold.
  if (!fresh && it->second == item) item->unload(0);
}

void EXTreleaseForRecord(EXTCompInfo* info) {
  auto it = holds().find(info);
  if (it == holds().end()) return;
  EXTCompItem* item = it->second;
  holds().erase(it);
  if (EXTCompItem::alive(item)) item->unload(0);
}

void EXTdropHolds(EXTCompItem* item) {
  for (auto it = holds().begin(); it != holds().end();) {
    if (it->second == item)
      it = holds().erase(it);
    else
      ++it;
  }
}

EXTCompInfo::EXTCompInfo(EXTCompItem* it, const locptype* from, const locptype* at, int32_t id)
    : libhandle(it ? it->libhandle() : 0),
      compid(id),
      item(it),
      eco(cbtable(cbgroup::eco)),
      gdi(cbtable(cbgroup::gdi)),
      hwnd(cbtable(cbgroup::hwnd)),
      fval(cbtable(cbgroup::fval)),
      qlist(cbtable(cbgroup::qlist)),
      bmp(cbtable(cbgroup::bmp)),
      crb(cbtable(cbgroup::crb)),
      pri(cbtable(cbgroup::pri)),
      qfile(cbtable(cbgroup::qfile)),
      calling(from ? from : &emptyloc()),
      called(at ? at : &emptyloc()),
      dam(cbtable(cbgroup::dam)),
      jpi(cbtable(cbgroup::jpi)) {
  // The program's instance record: the same for every call.
  static int sProgram = 0;
  program = &sProgram;
}

EXTCompInfo::~EXTCompInfo() {
  struct release {
    EXTCompInfo* info;
    ~release() { EXTreleaseForRecord(info); }
  } released{this};
  if (parms && (parms->flags & kParmKeepChain)) return;
  tag_EXTParamInfo** link = &parms;
  while (tag_EXTParamInfo* p = *link) {
    delete p->value;
    p->value = nullptr;
    if (p->flags & kParmLibraryMade) {
      link = &p->next;
    } else {
      *link = p->next;
      delete p;
    }
  }
  // What is left is the library's own: it frees it. A library no longer
  // loaded cannot be asked.
  if (parms && EXTCompItem::alive(item) && item->loaded())
    item->call(nullptr, kCompFreeRecords, 0, 0, this);
}

tag_EXTParamInfo* EXTCompInfo::pushFldVal(const locptype&, uint8_t number, fldval* value, tqitemref* from,
                                          valpasstype* call) {
  auto* p = new tag_EXTParamInfo();
  p->type = value ? value->gettype() : 0;
  p->value = value;
  p->number = number;
  if (from) {
    p->flags |= kParmHasItem;
    p->item = from;
    p->parms = call;
  }
  tag_EXTParamInfo** link = &parms;
  while (*link) link = &(*link)->next;
  *link = p;
  return p;
}

tag_EXTParamInfo* EXTCompInfo::findParam(uint8_t number) {
  for (tag_EXTParamInfo* p = parms; p; p = p->next)
    if (p->number == number) return p;
  return nullptr;
}

int EXTCompInfo::popFldVal(const locptype&, uint8_t number, fldval& out) {
  tag_EXTParamInfo* p = findParam(number);
  if (!p || !p->value) return 0;
  out = *p->value;
  out.makemine1();
  return 1;
}
