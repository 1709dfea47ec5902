// The import file of a channel: the text file that rows fetched by the
// file retrieve are written to. Its name comes from method input, so it is
// confined as the file dialog confines a choice: a name or a path inside
// the program's default folder, never a path that leads out of it nor one
// of the places the program refuses; and what was written reaches the
// disk when it is closed.

#include <filesystem>
#include <string>

#include "core/text/strxxx.h"
#include "platform/navigate.h"
#include "platform/qfile.h"
#include "sql/channels/sqlchan.h"

namespace {

// The default folder of names without a path: the working folder.
std::string defaultfolder() {
  std::error_code ec;
  return std::filesystem::current_path(ec).string();
}

std::string pathof(const str255& name) {
  str255 p(name);
  p.convcset(kCsetPlatform);
  return std::string(p.view());
}

}  // namespace

short SQLChannel::SetImportFile(const strxxx& given) {
  CloseImportFile();
  importname.clear();
  str255 n(given);
  n.convcset(kCsetPlatform);
  const std::string name(n.view());
  if (name.empty()) return 0;
  std::string confined;
  if (!navconfined(defaultfolder(), name, confined) || std::filesystem::is_directory(confined))
    return group ? group->TestErr(kErrSqlPlace) : kErrSqlPlace;
  importname.set(confined.data(), static_cast<short>(confined.size() > 255 ? 255 : confined.size()), kCsetPlatform);
  if (confined.size() > 255) return group ? group->TestErr(kErrNameTooLong) : kErrNameTooLong;
  return 0;
}

uchar SQLChannel::OpenImportFile() {
  CloseImportFile();
  if (importname.empty()) return 0;
  const std::string path = pathof(importname);
  if (!importfile->isopen()) {
    if (importfile->openpath(path, 0) != 0 && importfile->createpath(path, 0, 0, 0) != 0) return 0;
  }
  if (!importfile->isopen()) return 0;
  importpos = importfile->getlength();
  return importpos >= 0 ? 1 : 0;
}

void SQLChannel::CloseImportFile() {
  if (!importfile || !importfile->isopen()) return;
  importfile->flush(0);
  importfile->close();
}

short SQLChannel::DeleteImportFile() {
  CloseImportFile();
  if (importname.empty()) return 0;
  return qfile::deleetpath(pathof(importname));
}

short SQLChannel::WriteImport(const uchar* p, int32_t n) {
  if (n <= 0) return 0;
  if (!importfile || !importfile->isopen()) return kErrFileNotOpen;
  // Rows are appended after what the file held when it was opened.
  if (const short e = importfile->write(p, static_cast<int32_t>(importpos), n)) return e;
  importpos += n;
  return 0;
}
