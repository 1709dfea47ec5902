#pragma once
// Makes data files with the data manager's own writers, for the icon tests
// and the fuzz seeds alike (no test framework here): a native data file
// with the slots given and the rows a caller writes into them, and an older
// picture file of that kind with its pictures (a group slot and a picture slot of records
// with up to four pictures each, ordered by their group column).

#include <string>
#include <utility>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/iface/tqtrans.h"
#include "core/value/fldval.h"
#include "data/client.h"
#include "data/dbase.h"
#include "data/dmanager.h"
#include "data/tqchan.h"
#include "data/tqslot.h"
#include "platform/pixmap.h"
#include "platform/storedpict.h"

namespace datafilemaker {

inline void putpicture(crbtype& r, short column, const std::vector<uchar>& bytes) {
  if (bytes.empty()) return;
  fldval v;
  v.setbinary(kPicture, bytes.data(), static_cast<int32_t>(bytes.size()), 0);
  r.putfval(column, v);
}

// A data file at path (the data manager must be unused) with a slot of
// each name and definition given (a null definition leaves it out), then
// the rows fill writes into the slots (null for those left out), in a
// transaction of their own; the file is closed afterwards. False when the
// file or a slot given could not be made, or fill said so.
template <typename Fill>
inline bool datafile(const str255& path, const std::vector<std::pair<const char*, rdeftype*>>& defs, Fill fill) {
  if (dmCreateDbase(&dmclient, path, filevref_struct{}, 0, 0, nullptr) != 0) return false;
  tqchan* chan = nullptr;
  if (dmclient.addchan(chan, path, filevref_struct{}, 0, 0, 0, nullptr) != 0) return false;
  tqdbase* db = chan->dbase();
  bool made = true;
  {
    tqtrans tr(gman, &dmclient, nullptr, nullptr);
    std::vector<tqslot*> slots;
    made = tr.start(1) == 0;
    for (const auto& [name, def] : defs) {
      str255 n(name, kCsetNative);
      slots.push_back(made && def ? db->newslot(&tr, n, def, 0, 0) : nullptr);
      made = made && (def == nullptr) == (slots.back() == nullptr);
    }
    made = tr.finish(1, 0, 0) == 0 && made;
    made = made && tr.start(1) == 0 && fill(tr, slots);
    made = tr.finish(1, 0, 0) == 0 && made;
  }
  return dmclient.delchan(nullptr, chan) == 0 && made;
}

inline void addfield(rdeftype& d, short n, const char* name, ffttype t, int32_t length = 0) {
  finfotype f;
  f.type = t;
  f.length = length;
  d.setname(n, str255(name, kCsetNative));
  d.setfinfo(n, f);
}

// A PNG picture (the shared colour kind) of w x h filled with a colour;
// empty when it could not be made.
inline std::vector<uchar> square(int32_t w, int32_t h, uint32_t colour) {
  HBITMAP b = GDIcreateBitmap(w, h, 32);
  for (int32_t y = 0; y < h; y++)
    for (int32_t x = 0; x < w; x++) GDIsetPixelColour(*b, x, y, colour);
  std::vector<uchar> out;
  if (!GDIpixmapToColorShared(b, out, true, GDIgetMacColorTable(8))) out.clear();
  GDIdeleteBitmap(b);
  return out;
}

// A record of an older picture file.
struct record {
  int32_t id, group;
  std::vector<std::vector<uchar>> pictures;  // up to four
};

// The older file: the group slot (unless left out) and the picture slot,
// ordered by its group column. False when it could not be written whole.
inline bool older(const str255& path, const std::vector<record>& records, bool groups = true) {
  short err = 0;
  rdeftype gd(err), pd(err);
  addfield(gd, 1, "groupid", kInteger);
  addfield(gd, 2, "groupname", kCharacter, 30);
  gd.buildnameind();
  addfield(pd, 1, "picid", kInteger);
  addfield(pd, 2, "groupid", kInteger);
  addfield(pd, 3, "name", kCharacter, 30);
  for (short i = 0; i < 4; i++) addfield(pd, static_cast<short>(4 + i), ("pict" + std::to_string(i)).c_str(), kPicture);
  pd.setind(1, 2, 0, 0, 0, 0, 0);
  pd.buildnameind();
  return datafile(path, {{"GROUPS", groups ? &gd : nullptr}, {"PICTURES", &pd}}, [&](tqtrans& tr, std::vector<tqslot*>& slots) {
    short rowerr = 0;
    crbtype r(&tr, slots[1], rowerr, nullptr);
    r.setrowkind(0);
    bool all = true;
    for (const record& x : records) {
      r.recset(0);
      r.setlong(1, x.id);
      r.setlong(2, x.group);
      for (size_t i = 0; i < x.pictures.size(); i++) putpicture(r, static_cast<short>(4 + i), x.pictures[i]);
      all = slots[1]->insert(&tr, &r, 1, 0) == 0 && all;
    }
    return all;
  });
}

}  // namespace datafilemaker
