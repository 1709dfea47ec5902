#pragma once
// Makes icon data files for tests with the data manager's own writers
// (datafilemaker.h): a native data file with the LOOKUP and PAGES slots of
// the store's record definitions (either slot may be left out) holding the
// rows a test gives.

#include <gtest/gtest.h>

#include <memory>
#include <string>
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
#include "icons/iconfile.h"
#include "icons/tests/datafilemaker.h"
#include "icons/iconstore.h"

namespace iconfilemaker {

struct icon {
  int32_t id, page, pos, defsize;
  int32_t width = 0, height = 0, options = 0;
  std::vector<iconpoint> hotspots = {};  // four points, or none
};

struct page {
  int32_t id, flags;
  std::string name;
  std::vector<uchar> picture;
  std::vector<uchar> alpha = {};
};

using datafilemaker::putpicture;

// datafilemaker::datafile, failing the test when the file is not made.
template <typename Fill>
inline void datafile(const str255& path, const std::vector<std::pair<const char*, rdeftype*>>& defs, Fill fill) {
  ASSERT_TRUE(datafilemaker::datafile(path, defs, [&](tqtrans& tr, std::vector<tqslot*>& slots) {
    fill(tr, slots);
    return true;
  })) << path.view();
}

// Creates the icon file at path and closes it.
inline void make(const str255& path, const std::vector<icon>& icons, const std::vector<page>& pages,
                 bool withlookup = true, bool withpages = true) {
  // The definitions the icon store makes its files with.
  std::unique_ptr<rdeftype> ldef(gIconLookupDefinition()), pdef(gIconPagesDefinition());
  datafile(path, {{"LOOKUP", withlookup ? ldef.get() : nullptr}, {"PAGES", withpages ? pdef.get() : nullptr}},
           [&](tqtrans& tr, std::vector<tqslot*>& slots) {
             short err = 0;
             if (tqslot* lookup = slots[0]) {
               crbtype r(&tr, lookup, err, nullptr);
               r.setrowkind(0);
               for (const icon& x : icons) {
                 r.recset(0);
                 r.setlong(1, x.id);
                 r.setlong(2, x.page);
                 r.setlong(3, x.pos);
                 r.setlong(4, x.defsize);
                 r.setlong(5, x.width);
                 r.setlong(6, x.height);
                 r.setlong(7, x.options);
                 if (x.hotspots.size() == 4) {
                   fldval hot;
                   makeHotSpotsFval(&hot, x.hotspots.data());
                   r.putfval(8, hot);
                 }
                 EXPECT_EQ(lookup->insert(&tr, &r, 1, 0), 0);
               }
             }
             if (tqslot* pageslot = slots[1]) {
               crbtype r(&tr, pageslot, err, nullptr);
               r.setrowkind(0);
               for (const page& x : pages) {
                 r.recset(0);
                 r.setlong(1, x.id);
                 r.setlong(2, x.flags);
                 fldval name;
                 name.setchar(str255(x.name.c_str(), kCsetNative), 0);
                 r.putfval(3, name);
                 putpicture(r, 4, x.picture);
                 putpicture(r, 5, x.alpha);
                 EXPECT_EQ(pageslot->insert(&tr, &r, 1, 0), 0);
               }
             }
           });
}

}  // namespace iconfilemaker
