// Fuzz target: import files in each format (delimited, tab-delimited, one
// field a line, the transfer format, the library's delimiter) read into a
// list of an integer, a text, a number and a date column, in read pieces
// as small as the input asks (a line end may be split between reads). The
// first byte chooses the format and the read size; the rest is the file.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "fuzz/workfolder.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/text/csetclass.h"
#include "core/value/fldval.h"
#include "engine/impexp/impdev.h"
#include "engine/impexp/tqexport.h"

namespace fuzzimport {

constexpr efmttype kFormats[] = {kFmtDelimited, kFmtTab, kFmtOnePerLine, kFmtTransfer, kFmtUserDelimited};
// Lines a list may take: more only repeat what fewer reach.
constexpr int32_t kMostLines = 500;

std::string folder() { return fuzzwork::folder("import").string(); }

std::unique_ptr<lsttype> fourcolumns() {
  short err = 0;
  auto list = std::make_unique<lsttype>(listVariable, static_cast<crbtype*>(nullptr), err);
  if (err) __builtin_trap();
  const ffttype types[] = {kInteger, kCharacter, kNumber, kDate};
  for (ffttype t : types) {
    finfotype info;
    info.type = t;
    if (t == kCharacter) info.length = 40;
    if (t == kNumber) info.subtype = 2;
    list->addcol(0, info, nullptr);
  }
  list->setlinemax(kMostLines);
  return list;
}

}  // namespace fuzzimport

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace fuzzimport;
  if (size == 0) return 0;
  static const bool ready = csetclass::initialise() == 0;
  if (!ready) __builtin_trap();
  const efmttype format = kFormats[data[0] % std::size(kFormats)];
  // Read sizes of 1 to 32 bytes, or the usual one.
  const int32_t piece = data[0] / 5 % 33;
  const std::string path = folder() + "/import.txt";
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  setimportreadsize(piece);
  if (gImportOpenDev(kImpFile, path, filevref_struct{}) != 0) __builtin_trap();
  tqexport* made = nullptr;
  if (tqexport::makeqexport(made, format, nullptr) != 0) __builtin_trap();
  {
    std::unique_ptr<tqexport> imp(made);
    imp->set(kModeInsert, nullptr, nullptr);
    imp->setImportDevice(kImpFile, false);
    if (imp->impheader(nullptr) == 0) {
      std::unique_ptr<lsttype> list = fourcolumns();
      // The list is filled a batch at a time until the data ends.
      for (int batch = 0; batch < 4; ++batch) {
        const int16_t r = imp->importdata(list.get());
        if (list->linecnt() > kMostLines) __builtin_trap();
        if (r != 0) break;
      }
    }
  }
  gImportCloseDev(kImpFile);
  setimportreadsize(0);
  return 0;
}
