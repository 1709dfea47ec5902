// The class layer's part of the clipboard: a class record goes to the
// clipboard with the table of the file classes it refers to, by number and
// name, and comes back into a library with those numbers turned into the
// numbers of the library's file classes of the same names. Installed when
// the program loads. Also the library's file classes by number and name,
// which a record moved between libraries maps the same way.

#include <memory>
#include <string>
#include <vector>

#include "core/text/strxxx.h"
#include "core/util/clipbd.h"
#include "core/util/handle.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/classdir.h"

std::vector<filetabentry> fileclasses(tqappfile* lib) {
  std::vector<filetabentry> out;
  tqappfileStd* const store = tqappfileStd::openstore(lib);
  if (store == nullptr) return out;
  classdir dir(store);
  str255 name;
  for (int32_t number = 0; dir.next(number, kFmtFile, &name, 1, 1) && number != 0;)
    out.push_back({number, std::string(name.view())});
  return out;
}

int32_t fileclassnamed(tqappfile* lib, const std::string& name) {
  tqappfileStd* const store = tqappfileStd::openstore(lib);
  if (store == nullptr) return 0;
  int32_t number = 0;
  fmtty type = 0;
  classdir dir(store);
  return dir.find(str255(name.c_str(), kCsetNative), number, type, 1, 1) && type == kFmtFile ? number : 0;
}

namespace {

class classclipboard final : public clipclassservice {
 public:
  int16_t prepare(fmtty fmt, tqappfile* lib, handle& data, uchar toclipboard, uchar resolve) override {
    // Data of a type that is no class row goes as it is.
    if (!appfmt::isclasstype(fmt)) return 0;
    short err = 0;
    std::unique_ptr<appfmt> view(appfmt::makenew(fmt, data, lib, &err));
    if (err != 0 || view == nullptr) return err != 0 ? err : kErrClipIo;
    // A record that carries no table (data made without the clipboard's
    // form) keeps its file numbers as they are: mapping through an empty
    // table would clear them all.
    const uchar apply = resolve && !view->getfiletab().empty() ? 1 : 0;
    err = toclipboard ? view->addfiletab(fileclasses(lib))
                      : view->remfiletab(apply, [lib](const std::string& name) { return fileclassnamed(lib, name); });
    if (err != 0) return err;
    handle made;
    if (!view->getfmthan(made)) return kErrClipIo;
    view.reset();
    // The prepared bytes take the place of the caller's, which are given
    // back (the row's bytes come out in a block of their own).
    data.alloc(0);
    data = made;
    return 0;
  }
};

classclipboard gClassClipboard;
const bool kInstalled = (setclipclassservice(&gClassClipboard), true);

}  // namespace
