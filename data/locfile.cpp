// The language data file, a native data file beside the program: read at
// start-up for the localisation data (the current language's name from the
// first record of one slot, each language's record from another), and
// written when a method chooses the language of the next start. Installed
// for the localisation data when the program is loaded.

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "core/data/crbtype.h"
#include "core/text/locdata.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "data/client.h"
#include "data/dbase.h"
#include "data/dmanager.h"
#include "data/dmclient.h"
#include "data/tqchan.h"
#include "data/tqslot.h"
#include "platform/qfile.h"

namespace {

constexpr int32_t kResFileName = 29500;
constexpr int32_t kResCurrentSlot = 29503;
constexpr int32_t kResLanguageSlot = 29504;
// Records are walked by their sequence numbers.
constexpr int32_t kBySequence = 1;
constexpr short kFirstField = 2, kLastField = 57;
constexpr int16_t kFound = 0;

bool filepath(std::string& path) {
  str255 name;
  rstr(kResFileName, name, kCsetPlatform);
  return qfile::insertZemraFolder(name.view(), path);
}

std::string text(crbtype& row, short field) {
  fldval v;
  row.getfval(field, kAsStoredType, kAsStoredSubtype, v);
  if (v.isnull()) return std::string();
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  v.getchar(kCsetNative, p, n, lock, 0);
  return p != nullptr && n > 0 ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}

std::string upper(const std::string& s) {
  str255 t(s.c_str(), kCsetNative);
  t.convcase(1);
  return std::string(t.view());
}

// The open file, its transaction and its two slots, for as long as it is
// read or written.
class locfile {
 public:
  ~locfile() {
    if (mTrans && mTrans->started()) mTrans->finish(0, 0, 0);
    mTrans.reset();
    if (mChan != nullptr) dmcClose(mChan);
  }
  // 0, the open's error, or the error of a missing slot.
  int16_t open(const std::string& path) {
    if (const short err = dmStart()) return err;
    if (const short err = dmcOpen(mChan, str255(path.c_str(), kCsetPlatform), filevref_struct{}, 1, 0, 0, nullptr))
      return err;
    tqdbase* db = mChan->dbase();
    if (db == nullptr) return kErrLocNoCurrentSlot;
    mTrans = std::make_unique<tqtrans>(gman, &dmclient, nullptr, nullptr);
    str255 current, languages;
    rstr(kResCurrentSlot, current);
    rstr(kResLanguageSlot, languages);
    mCurrent = db->getslot(mTrans.get(), current, 1, 0);
    if (mCurrent == nullptr) return kErrLocNoCurrentSlot;
    mLanguages = db->getslot(mTrans.get(), languages, 1, 0);
    if (mLanguages == nullptr) return kErrLocNoLanguageSlot;
    return 0;
  }
  tqtrans* trans() const { return mTrans.get(); }
  tqslot* currentslot() const { return mCurrent; }
  tqslot* languageslot() const { return mLanguages; }

 private:
  tqchan* mChan = nullptr;
  std::unique_ptr<tqtrans> mTrans;
  tqslot* mCurrent = nullptr;
  tqslot* mLanguages = nullptr;
};

int16_t readlocfile(LOCfile& out, bool& present) {
  out = LOCfile{};
  std::string path;
  std::error_code ec;
  present = filepath(path) && std::filesystem::exists(path, ec);
  if (!present) return 0;
  locfile file;
  if (const int16_t err = file.open(path)) return err;
  short err = 0;
  crbtype first(file.trans(), file.currentslot(), err, nullptr);
  if (err) return err;
  first.recset(0);
  if (file.currentslot()->find(0, file.trans(), &first, kBySequence, 0, nullptr, 0) == kFound)
    out.current = text(first, 1);
  crbtype row(file.trans(), file.languageslot(), err, nullptr);
  if (err) return err;
  row.recset(0);
  const std::string current = upper(out.current);
  for (int16_t r = file.languageslot()->find(0, file.trans(), &row, kBySequence, 0, nullptr, 0); r == kFound;
       r = file.languageslot()->find(2, file.trans(), &row, kBySequence, 0, nullptr, 0)) {
    const std::string name = text(row, 1);
    if (name.empty()) continue;
    out.languages.push_back(name);
    if (upper(name) != current || !out.fields.empty()) continue;
    for (short f = kFirstField; f <= kLastField; ++f) out.fields.push_back(text(row, f));
  }
  return out.fields.empty() ? kErrLocNoCurrent : 0;
}

int16_t writelocfile(const std::string& name) {
  std::string path;
  if (!filepath(path)) return kErrLocNotLoaded;
  locfile file;
  if (const int16_t err = file.open(path)) return err;
  short err = 0;
  crbtype first(file.trans(), file.currentslot(), err, nullptr);
  if (err) return err;
  first.recset(0);
  if (const int16_t r = file.trans()->start(1)) return r;
  const bool had = file.currentslot()->find(0, file.trans(), &first, kBySequence, 1, nullptr, 0) == kFound;
  if (!had) first.recset(0);
  fldval v;
  v.setchar(str255(name.c_str(), kCsetNative), 0);
  first.putfval(1, v);
  const int16_t r = had ? file.currentslot()->update(file.trans(), &first, 1)
                        : file.currentslot()->insert(file.trans(), &first, 1, 0);
  const int16_t f = file.trans()->finish(r == 0 ? 1 : 0, 0, 0);
  return r != 0 ? r : f;
}

const bool kInstalled = (setlocfile(readlocfile, writelocfile), true);

}  // namespace
