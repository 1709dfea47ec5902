// The data file, library and paste-from-file dialogs without a window
// layer: what the user is shown, the answer through the hook, opening the
// chosen file and asking again after a file that did not open.

#include "app/datadialog.h"

#include <cctype>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "app/prefs.h"
#include "app/qappn.h"
#include "app/storedpict.h"
#include "core/iface/appsvc.h"
#include "core/iface/gmvars.h"
#include "core/util/clipbd.h"
#include "core/util/fileerrs.h"
#include "core/util/keys.h"
#include "core/util/resources.h"
#include "engine/method/datafiles.h"
#include "engine/method/gnum.h"
#include "engine/stacks.h"
#include "fields/tqfld.h"
#include "library/appfile.h"
#include "platform/errors.h"
#include "platform/navigate.h"
#include "platform/pixmap.h"
#include "platform/qfile.h"
#include "platform/sharedpict.h"

namespace {

constexpr int32_t kResTitleCreate = 402;
constexpr int32_t kResTitleOpen = 407;
constexpr int32_t kResProposedName = 403;
constexpr int32_t kResTitleLibrary = 406;
constexpr int32_t kResTitleNewLibrary = 400;
constexpr int32_t kResProposedLibrary = 401;
constexpr const char* kLibraryEndings = ".lbs|.lbx|.lbr|.app|.dap|.qap";
// The other libraries would not close: the open goes on.
constexpr int16_t kMsgOthersStayOpen = kMsgCloseRefused;
// The user refused to convert an older file: asked already, not shown again.
constexpr int16_t kErrNotConverted = 1285;
// Paste from file: the files offered, the picture file header.
constexpr const char* kPasteEndings = ".txt|.pct|.pict|.png";
constexpr const char* kPictureEndings = ".pct|.pict|.png";
constexpr int32_t kPictureFileHeader = 512;
constexpr int16_t kMsgNotPng = 8920;
constexpr uchar kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// A PNG file's bytes as a colour picture: the picture header (kind 10),
// the shared picture record with the PNG's size, then the PNG. False when
// the bytes are no PNG picture.
bool pngpicture(const std::vector<uchar>& png, std::vector<uchar>& picture) {
  if (png.size() < sizeof kPngSignature || std::memcmp(png.data(), kPngSignature, sizeof kPngSignature) != 0)
    return false;
  picture.assign(kPictBody, 0);
  picture.insert(picture.end(), png.begin(), png.end());
  picture[1] = kPictKindPng;
  HPIXMAP pm = nullptr;
  if (GDIdecodePicture(picture.data(), static_cast<int32_t>(picture.size()), pm) != pictdecode::done) return false;
  SharedColorPicture rec{};
  rec.size = sizeof rec;
  rec.marker1 = 204;
  rec.marker2 = 16;
  rec.bottom = static_cast<int16_t>(pm->height);
  rec.right = static_cast<int16_t>(pm->width);
  GDIdeleteHPIXMAP(pm);
  SwapPixmap(rec);
  std::memcpy(picture.data() + kPictHeader, &rec, sizeof rec);
  return true;
}
// The field kinds that show pictures.
constexpr int32_t kPictureKinds[] = {400, 401, 1040};

bool endswith(const std::string& path, const char* ending) {
  const size_t n = std::strlen(ending);
  if (path.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(path[path.size() - n + i])) != ending[i]) return false;
  return true;
}

fileanswer sAnswer = nullptr;
constexpr int16_t kMsgRefusedPlace = 17302;

// The scripted user of setfileanswer, as the file dialog's answer: the
// question in the dialog's request, the path chosen made into the
// dialog's choice.
bool fileanswerofnav(const navshown& shown, std::vector<std::string>& chosen) {
  if (sAnswer == nullptr || shown.info == nullptr) return false;
  fileshown asked;
  asked.create = shown.kind == kNavSave;
  asked.title.set(shown.info->title.c_str(), kCsetPlatform);
  asked.proposed.set(shown.info->name.c_str(), kCsetPlatform);
  asked.endings.set(shown.info->filter.c_str(), kCsetPlatform);
  asked.failed.set(shown.info->message.c_str(), kCsetPlatform);
  std::string path;
  if (!sAnswer(asked, path)) return false;
  chosen.push_back(path);
  return true;
}

// Asks through the file dialog: true with the chosen file's path. A place
// the dialog refuses is said.
bool ask(const fileshown& shown, std::string& path) {
  tXNavInfo info;
  info.title.assign(shown.title.view());
  info.name.assign(shown.proposed.view());
  info.filter.assign(shown.endings.view());
  info.message.assign(shown.failed.view());
  const int16_t r = XNavigate(shown.create ? kNavSave : kNavOpen, info, 0);
  if (r == kErrNavRefused) {
    str255 text;
    rstr(kMsgRefusedPlace, text);
    okText(kMsgRefusedPlace, text);
  }
  if (r != 0 || !(info.flags & tXNavInfo::kNavConfirmed)) return false;
  path = info.path + info.name;
  return true;
}

// Asks until a chosen file opens (open gives 0) or the user cancels; the
// thread's flag says which. True when a file opened.
bool askuntilopened(fileshown& shown, const std::function<int16_t(const std::string&)>& open) {
  threadGMvars& gm = threadGMvars::current();
  for (;;) {
    std::string path;
    if (!navanswered()) {
      // Nobody can answer: the question is shown where it can be, answered
      // as Cancel.
      // A choice that failed is said with the question: the name alone
      // followed by the answer would read as if nothing had gone wrong.
      askmessage(1, shown.title,
                 !shown.failed.empty() ? shown.failed : shown.proposed.empty() ? shown.endings : shown.proposed);
      break;
    }
    if (!ask(shown, path)) break;
    const int16_t err = open(path);
    if (err == 0) {
      gm.flag = 1;
      return true;
    }
    shown.failed.clear();
    if (err >= 100 && err != kErrNotConverted) {
      rstr(err, shown.failed);
      okText(err, shown.failed);
    }
  }
  gm.flag = 0;
  return false;
}

}  // namespace

void setfileanswer(fileanswer answer) {
  sAnswer = answer;
  setnavanswer(answer ? fileanswerofnav : nullptr);
}

int16_t doChangedata(qappn& app, tqchan*& chan, uchar closeothers, uchar readonly, const strxxx* internal,
                     uchar create, int16_t firsterr, const strxxx* firstpath) {
  chan = nullptr;
  fileshown shown;
  shown.create = create;
  rstr(create ? kResTitleCreate : kResTitleOpen, shown.title);
  rstr(kResProposedName, shown.proposed);
  if (firsterr >= 100 && firsterr != kErrNotConverted) {
    // The file's name, the error's own text and its code.
    str255 text;
    rstr(firsterr, text);
    std::string said;
    if (firstpath != nullptr && !firstpath->empty()) said.append(firstpath->view()).append(": ");
    said.append(text.view()).append(" (").append(std::to_string(firsterr)).append(")");
    shown.failed.set(said.c_str(), kCsetNative);
  }
  const bool opened = askuntilopened(shown, [&](const std::string& path) {
    if (closeothers && dfAnyopen()) app.closedata(nullptr, 1);
    return app.opendata(chan, str255(path.c_str(), kCsetPlatform), create, 0, readonly, internal);
  });
  return opened ? 0 : 1;
}

int16_t doSelappn(qappn& app, tqappfile*& library, uchar& nostartup, uchar closefirst, uchar atstartup,
                  const strxxx* internal, const strxxx* user, uchar frombrowser, uchar addrecent) {
  library = nullptr;
  nostartup = 0;
  fileshown shown;
  rstr(kResTitleLibrary, shown.title);
  shown.endings.set(kLibraryEndings, kCsetNative);
  const bool opened = askuntilopened(shown, [&](const std::string& path) {
    if (closefirst && app.closeallapp(0, 0) == 0) mess(kMsgOthersStayOpen, 1);
    nostartup = isoption() || iscontrol() ? 1 : 0;
    return app.openapp(library, str255(path.c_str(), kCsetPlatform), filevref_struct{}, 0, 0, atstartup, internal,
                       user, 0, frombrowser, addrecent);
  });
  if (!opened) library = nullptr;
  return opened ? 0 : 1;
}

int16_t doNewappn(qappn& app, tqappfile*& library, uchar& nostartup, uchar closefirst, uchar addrecent) {
  library = nullptr;
  nostartup = 0;
  fileshown shown;
  shown.create = 1;
  rstr(kResTitleNewLibrary, shown.title);
  rstr(kResProposedLibrary, shown.proposed);
  const bool opened = askuntilopened(shown, [&](const std::string& path) {
    if (closefirst && app.closeallapp(0, 0) == 0) mess(kMsgOthersStayOpen, 1);
    nostartup = isoption() || iscontrol() ? 1 : 0;
    return app.openapp(library, str255(path.c_str(), kCsetPlatform), filevref_struct{}, 1, 0, 0, nullptr, nullptr,
                       0, 0, addrecent);
  });
  if (!opened) library = nullptr;
  return opened ? 0 : 1;
}

int16_t PasteFFileDlog(uchar picturesonly) {
  if (tqfld* cur = tqfld::smCurField)
    for (int32_t kind : kPictureKinds)
      if (cur->kind() == kind) picturesonly = 1;
  fileshown shown;
  shown.endings.set(picturesonly ? kPictureEndings : kPasteEndings, kCsetNative);
  std::string path;
  if (!navanswered()) {
    askmessage(1, shown.title, shown.endings);
    return 1;
  }
  if (!ask(shown, path)) return 1;
  const bool png = endswith(path, ".png");
  const bool picture = png || endswith(path, ".pct") || endswith(path, ".pict");
  if (picturesonly && !picture) return 1;
  qfile file;
  int16_t err = file.open(path, filevref_struct{}, 1, 1);
  std::vector<uchar> data;
  if (err == 0) {
    const int32_t skip = picture && !png ? kPictureFileHeader : 0;
    const int32_t length = file.getlength() - skip;
    if (length > 0) {
      try {
        data.resize(static_cast<size_t>(length));
        err = file.read(data.data(), skip, length);
      } catch (const std::bad_alloc&) {
        err = kErrNoMemory;
      }
    }
    file.close();
  }
  if (err == 0 && png) {
    // Not a PNG after all: said, and nothing goes onto the clipboard (so
    // nothing is pasted either).
    std::vector<uchar> colour;
    if (!pngpicture(data, colour)) {
      mess(kMsgNotPng, 1);
      return 1;
    }
    data.swap(colour);
  }
  if (err == 0)
    err = setClipboard(png ? kClipFmtColourPicture : picture ? kClipFmtPicture2 : kClipFmtText, nullptr,
                       data.data(), static_cast<int32_t>(data.size()), 1, 0);
  if (err >= 100) {
    str255 text;
    rstr(err, text);
    okText(err, text);
  }
  return err;
}

int16_t doPasteFFileDlog() {
  if (PasteFFileDlog(0) == 0 && gstack) gstack->push(new tqcGnum(kGnumPaste));
  return 0;
}

namespace {

constexpr int32_t kResTitleBinary = 10677;
constexpr int32_t kResProposedBinary = 3025;
constexpr int32_t kResProposedFile = 440;
constexpr int32_t kResTitleSaveAs = 415;
constexpr int32_t kResSaveAsPrefix = 416;
constexpr int32_t kFinderCreator = 60;
constexpr int32_t kFinderLibrary = 62;
constexpr int16_t kErrOthersUseLibrary = 1277;
constexpr short kMostProposedName = 30;
constexpr short kCutProposedName = 28;
constexpr uchar kEllipsis = 201;  // in the platform set

// Asks once through the file dialog: 0 with the path, 1 on Cancel.
int16_t askonce(eXNavigate kind, int32_t titleres, const str255& proposed, std::string& path) {
  fileshown shown;
  shown.create = kind == kNavSave;
  rstr(titleres, shown.title);
  shown.proposed = proposed;
  if (!ask(shown, path)) return 1;
  return 0;
}

void showcode(int16_t code) {
  if (code < 100) return;
  str255 text;
  if (code == kErrMessageInText) text = errstring;
  else rstr(code, text);
  okText(code, text);
}

}  // namespace

int16_t doGetFile(std::string& name, int32_t titleres, int32_t kind) {
  // The kinds differ by the Finder types they show (applications, data
  // files, any file): files here are told apart by their names, so every
  // kind offers every file.
  (void)kind;
  std::string path;
  if (askonce(kNavOpen, titleres, str255(), path) != 0) {
    threadGMvars::current().flag = 0;
    return 1;
  }
  name = path;
  return 0;
}

int16_t doPutFile(std::string& name, int32_t titleres) {
  str255 proposed;
  rstr(titleres == kResTitleBinary ? kResProposedBinary : kResProposedFile, proposed);
  std::string path;
  if (askonce(kNavSave, titleres, proposed, path) != 0) {
    threadGMvars::current().flag = 0;
    return 1;
  }
  name = path;
  return 0;
}

void saveasname(const strxxx& library, str255& proposed) {
  rstr(kResSaveAsPrefix, proposed);
  proposed.concat(library);
  if (proposed.len() > kMostProposedName) {
    proposed.setlen(kCutProposedName);
    proposed.concat(kEllipsis, kCsetPlatform);
  }
}

int16_t doSaveas(tqappfile* lib) {
  if (!tqappfile::isvalid(lib)) return 1;
  if (lib->setoneuser() == 1) return kErrOthersUseLibrary;
  str255 libname, proposed;
  lib->getappname(libname, 0);
  saveasname(libname, proposed);
  std::string path;
  int16_t err = askonce(kNavSave, kResTitleSaveAs, proposed, path);
  if (err == 0) {
    const str255 name(path.c_str(), kCsetPlatform);
    err = lib->saveall();
    // The copy is written beside the file it replaces and renamed into its
    // place, so that a failed copy loses neither.
    qfile out;
    std::string temp;
    if (err == 0) err = out.createbeside(path, temp);
    if (err == 0) err = lib->dupfile(out);
    // The type and creator go with the file when it is renamed.
    if (err == 0) (void)out.setfinder(getFinderType(kFinderLibrary), getFinderType(kFinderCreator));
    if (err == 0) err = out.flush(0);
    out.close();
    if (err == 0) err = qfile::renamepath(temp, path);
    if (err != 0 && !temp.empty()) (void)qfile::deleetpath(temp);
    if (err != 0) {
      fileerrstring(err, name, 0, 1);
      showcode(err);
    }
  }
  lib->clearoneuser(0);
  return err;
}
