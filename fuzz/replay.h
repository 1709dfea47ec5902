#pragma once
// Replays a fuzz target's seed corpus (fuzz/corpus/<target>/) and the inputs
// that once made it fail (fuzz/regress/<target>/) through its own entry
// point, in the ordinary test programs, so that a reader that breaks again
// is caught without a fuzzing build.
//
// The test programs compile the targets in under names of their own:
//
//   #define LLVMFuzzerTestOneInput replay_<name>
//   #include "fuzz/fuzz_<name>.cpp"
//   #undef LLVMFuzzerTestOneInput
//
// (every target keeps its helpers in a namespace of its own, so several fit
// in one file). Each target runs in a child process with a temporary folder
// of its own: a target keeps state for the whole process (a data manager, a
// configuration store, a program folder) that the other tests must not see,
// and a crash, an abort or a hang is reported with the input that caused it.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fuzzreplay {

using entry = int (*)(const uint8_t*, size_t);

struct target {
  const char* name;  // the fuzz program's name, fuzz_<name>
  entry run;
};

inline std::ostream& operator<<(std::ostream& out, const target& t) { return out << t.name; }

// The fuzz/ folder of the sources (this header's own folder).
inline std::filesystem::path fuzzfolder() {
  std::filesystem::path here(__FILE__);
  // The compiler cache names sources relative to the build folder, which is
  // also where the build puts the test programs: a relative name is taken
  // from the program's folder, so that it runs from anywhere.
  if (here.is_relative()) {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) here = exe.parent_path() / here;
  }
  return here.parent_path();
}

// The files of a folder, in name order (none when there is no folder).
inline std::vector<std::filesystem::path> filesof(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> out;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec))
    if (e.is_regular_file()) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

inline std::vector<uint8_t> readall(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Seconds a target may take over all its inputs before it counts as hung.
inline constexpr unsigned kTimeLimit = 120;

// Runs body in a child process with a temporary folder of its own (its
// TMPDIR) and a time limit; body writes lines to the descriptor it is given
// and ends the child itself or returns (exit status 0). The lines the child
// wrote go to lines; the result is the child's wait status, or -1 when no
// child could be started.
template <class Body>
int inchild(Body body, std::vector<std::string>& lines) {
  lines.clear();
  // The data file targets write and flush their file for every input: a
  // memory file system, where there is one, keeps that from the disk.
  std::error_code shm;
  const std::filesystem::path base =
      std::filesystem::is_directory("/dev/shm", shm) && ::access("/dev/shm", W_OK) == 0
          ? std::filesystem::path("/dev/shm")
          : std::filesystem::temp_directory_path();
  std::string scratch = (base / "zemra-replay-XXXXXX").string();
  if (!::mkdtemp(scratch.data())) return -1;
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    ::close(fds[0]);
    ::setenv("TMPDIR", scratch.c_str(), 1);
    ::alarm(kTimeLimit);
    body(fds[1]);
    // Nothing of the test program's own is torn down in the child.
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string heard;
  char buf[4096];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    heard.append(buf, static_cast<size_t>(n));
  }
  ::close(fds[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  std::error_code ec;
  std::filesystem::remove_all(scratch, ec);
  for (size_t at = 0, nl; (nl = heard.find('\n', at)) != std::string::npos; at = nl + 1)
    lines.push_back(heard.substr(at, nl - at));
  return status;
}

// Writes a line to a child's descriptor; the child ends when it cannot.
inline void sayline(int fd, const std::string& text) {
  const std::string line = text + "\n";
  if (::write(fd, line.data(), line.size()) < 0) ::_exit(3);
}

// The seed inputs of a target and those that once made it fail.
inline std::vector<std::filesystem::path> inputsof(const char* name) {
  const std::filesystem::path root = fuzzfolder();
  std::vector<std::filesystem::path> inputs = filesof(root / "corpus" / name);
  for (auto& p : filesof(root / "regress" / name)) inputs.push_back(p);
  return inputs;
}

// Runs every input of the target in a child process; fails the test with
// the input the child was running when it crashed, aborted or hung.
inline void replay(const target& t) {
  const std::vector<std::filesystem::path> inputs = inputsof(t.name);
  ASSERT_FALSE(filesof(fuzzfolder() / "corpus" / t.name).empty())
      << "no seed corpus in " << (fuzzfolder() / "corpus" / t.name);
  std::vector<std::string> lines;
  const int status = inchild(
      [&](int fd) {
        for (const auto& p : inputs) {
          // The name goes out before the input runs: it is the last one the
          // parent reads when the input kills the child.
          sayline(fd, p.string());
          const std::vector<uint8_t> bytes = readall(p);
          t.run(bytes.data(), bytes.size());
        }
        sayline(fd, "done");
      },
      lines);
  ASSERT_NE(status, -1) << "no child process for " << t.name;
  const std::string last = lines.empty() ? std::string("(none)") : lines.back();
  if (WIFSIGNALED(status)) {
    FAIL() << t.name << " died of signal " << WTERMSIG(status)
           << (WTERMSIG(status) == SIGALRM ? " (over the time limit)" : "") << " on " << last;
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << t.name << " on " << last;
  EXPECT_EQ(last, "done") << t.name;
  EXPECT_EQ(lines.size(), inputs.size() + 1) << t.name << ": not every input ran";
}

}  // namespace fuzzreplay
