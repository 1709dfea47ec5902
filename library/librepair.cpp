// A damaged library file mended by the data file engine's check and
// repair, with a copy of the file as it was kept beside it.

#include "library/librepair.h"

#include <vector>

#include "core/iface/tqtrans.h"
#include "core/text/strxxx.h"
#include "core/util/config.h"
#include "data/dbase.h"
#include "data/dmanager.h"

namespace {

constexpr int16_t kFound = 1;  // the check found damage it did not mend

// The ordinary slots of the file: a count, then their numbers.
std::vector<int32_t> slotsof(tqdbase* db, tqtrans* tr) {
  std::vector<int32_t> slots{0};
  for (int32_t slot = 0; db->nextslot(tr, slot) && slot != 0;)
    if (!db->slotIssystem(tr, slot)) slots.push_back(slot);
  tr->clearerr();
  slots[0] = static_cast<int32_t>(slots.size()) - 1;
  return slots;
}

// The file's bytes as they are (empty when they cannot be read).
std::vector<uchar> bytesof(const strxxx& path, filevref_struct volume) {
  qfile f;
  if (f.open(path.view(), volume, 1, 0)) return {};
  std::vector<uchar> bytes(static_cast<size_t>(f.getlength()));
  if (!bytes.empty() && f.read(bytes.data(), 0, static_cast<int32_t>(bytes.size()))) bytes.clear();
  f.close();
  return bytes;
}

}  // namespace

int16_t repairlibraryfile(tqclient* client, const strxxx& path, filevref_struct volume, std::string& copy) {
  copy.clear();
  tqdbase* db = nullptr;
  if (const short err = gman->adddbase(client, db, path, volume, 0, 0, 1, nullptr)) return err;
  // A file another library of this process holds open is its own: it is
  // neither repaired under it nor closed.
  if (db->libraryusers() > 0) return kFound;
  tqtrans tr(gman, client, nullptr, nullptr);
  std::vector<int32_t> slots = slotsof(db, &tr);
  const int32_t* chosen = slots[0] > 0 ? slots.data() : nullptr;
  int16_t code = db->checkdata(&tr, chosen, 1, 1, 1, 0);
  if (code == kFound) {
    const std::vector<uchar> bytes = bytesof(path, volume);
    code = bytes.empty() ? kErrFileNotFound : keepdamagedcopy(std::string(path.view()), bytes, copy);
    if (!code) code = db->repairall(&tr, chosen);
  } else if (code == 0) {
    code = kFound;
  }
  gman->deldbase(db, 0);
  return code;
}
