// Fills the property inspector's views of the application layer at
// start-up: the IDE tools list (the development environment's own
// libraries, opened or closed as their lines are checked) and the file
// dialog that puts a picture file's picture on the clipboard.

#include "app/datadialog.h"
#include "app/qappn.h"
#include "app/qbase.h"
#include "core/text/strxxx.h"
#include "ide/proppickers.h"
#include "ide/proppopups.h"
#include "library/appfile.h"

namespace {

// The open library whose full path is path (null: none).
tqappfile* openlibrary(qappn& app, const str255& path) {
  tqappfile* lib = nullptr;
  while (app.nextapp(lib)) {
    str255 full;
    lib->getappname(full, 1);
    if (full.compare(path, 1) == 0) return lib;
  }
  return nullptr;
}

class idetoolsfill final : public idetoolsview {
 public:
  std::vector<tool> tools() override {
    std::vector<tool> out;
    for (int32_t line = 1, count = qbase::ideToolsCount(); line <= count; ++line) {
      str255 name;
      qbase::getIdeLibFileName(line, name);
      name.convcase(0);
      out.push_back(tool{std::string(name.view()), qbase::canOpenIdeTool(line) != 0});
    }
    return out;
  }

  bool setopen(int32_t n, bool open) override {
    str255 path;
    qappn* app = qappn::shell();
    if (app == nullptr || !qbase::getIdeLibPathName(n, path)) return false;
    tqappfile* lib = openlibrary(*app, path);
    if (!open) {
      if (lib != nullptr && !app->closeapp(lib, 1)) return false;
      qbase::setIdeCanOpen(n, 0);
      return true;
    }
    // Opened as a library the user opens, its start-up task run; an error
    // is shown with its message.
    if (lib == nullptr) app->queueopenapp(path, filevref_struct{}, 0, 0, 1, 1);
    if (openlibrary(*app, path) == nullptr) return false;
    qbase::setIdeCanOpen(n, 1);
    return true;
  }

  void save() override { qbase::saveIdeToolsList(); }
};

const bool gFilled = [] {
  static idetoolsfill fill;
  setidetoolslist(&fill);
  setpicturepaster(&PasteFFileDlog);
  return true;
}();

}  // namespace
