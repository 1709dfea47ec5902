#pragma once
// Bundle folders for the plug-in host's tests: the tiny component libraries
// built with the tests (bundle/testcomponent.cpp) put into the component
// folders of a test program folder, and the record of the messages they got.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/tests/tempdir.h"

namespace plugtest {

namespace fs = std::filesystem;

// A bundle folder name in the component folder of a pass holding the
// variant's module; entry: the text naming its entry procedure (null: no
// strings file at all).
inline void makebundle(const fs::path& prog, int pass, const std::string& folder, const std::string& variant,
                const char* entry = "testentry") {
  const fs::path dir = prog / (pass ? "components2" : "components") / folder;
  fs::create_directories(dir);
  fs::copy_file(fs::path(ZEMRA_TEST_COMPONENTS) / ("testcomp_" + variant + ".so"),
                dir / (fs::path(folder).stem().string() + ".so"), fs::copy_options::overwrite_existing);
  if (entry) std::ofstream(dir / "Localizable.strings") << "# entry\nCOMP_RES_31000 = " << entry << "\n";
}

// The libraries' own record of the messages they were sent.
class messagelog {
 public:
  messagelog() : file(fs::path(maketempdir("zemra-complog-")) / "messages") {
    fs::remove(file);
    ::setenv("ZEMRA_TESTCOMP_LOG", file.c_str(), 1);
  }
  ~messagelog() {
    ::unsetenv("ZEMRA_TESTCOMP_LOG");
    fs::remove_all(file.parent_path());
  }
  // The lines of one library, without its name.
  std::vector<std::string> of(const std::string& lib) const {
    std::vector<std::string> out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
      if (line.rfind(lib + " ", 0) == 0) out.push_back(line.substr(lib.size() + 1));
    return out;
  }
  const fs::path file;
};

}  // namespace plugtest
