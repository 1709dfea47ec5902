// The bundles reach the program only through the callback tables: none of
// the symbols a bundle leaves to the dynamic linker is one the program's
// library defines, and a bundle made with the SDK exports its start-up
// exports and its entry procedure and nothing else.

#include <dlfcn.h>
#include <elf.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plugins/compmanager.h"

namespace {

namespace fs = std::filesystem;

struct dynsyms {
  std::set<std::string> undefined;
  std::set<std::string> defined;  // global and weak ones
  bool read = false;
};

// The dynamic symbol table of a 64-bit ELF file of this machine.
dynsyms readdynsyms(const std::string& path) {
  dynsyms out;
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < sizeof(Elf64_Ehdr)) return out;
  Elf64_Ehdr eh;
  std::memcpy(&eh, bytes.data(), sizeof eh);
  if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64) return out;
  auto section = [&](size_t i, Elf64_Shdr& sh) {
    const size_t at = eh.e_shoff + i * eh.e_shentsize;
    if (at + sizeof sh > bytes.size()) return false;
    std::memcpy(&sh, bytes.data() + at, sizeof sh);
    return true;
  };
  for (size_t i = 0; i < eh.e_shnum; ++i) {
    Elf64_Shdr sh;
    if (!section(i, sh) || sh.sh_type != SHT_DYNSYM) continue;
    Elf64_Shdr strs;
    if (!section(sh.sh_link, strs) || sh.sh_offset + sh.sh_size > bytes.size()) return out;
    for (size_t at = sh.sh_offset; at + sizeof(Elf64_Sym) <= sh.sh_offset + sh.sh_size; at += sizeof(Elf64_Sym)) {
      Elf64_Sym sym;
      std::memcpy(&sym, bytes.data() + at, sizeof sym);
      if (sym.st_name == 0 || strs.sh_offset + sym.st_name >= bytes.size()) continue;
      const std::string name(bytes.data() + strs.sh_offset + sym.st_name);
      const unsigned bind = ELF64_ST_BIND(sym.st_info);
      if (sym.st_shndx == SHN_UNDEF)
        out.undefined.insert(name);
      else if (bind == STB_GLOBAL || bind == STB_WEAK)
        out.defined.insert(name);
    }
    out.read = true;
  }
  return out;
}

// The program's library: the file the manager's code lives in.
std::string programlibrary() {
  Dl_info info{};
  EXPECT_NE(dladdr(reinterpret_cast<void*>(&EXTCompManager::inComponentFolder), &info), 0);
  return info.dli_fname ? info.dli_fname : "";
}

struct bundle {
  std::string module;
  std::string entry;  // empty: a bundle made without the SDK
};

std::vector<bundle> bundles() {
  std::vector<bundle> out = {
      {std::string(ZEMRA_SAMPLE_COMPONENTS) + "/sampleobjects.comp/sampleobjects.so", "SampleObjectsProc"},
      {std::string(ZEMRA_SAMPLE_COMPONENTS) + "/samplegauge.comp/samplegauge.so", "SampleGaugeProc"},
  };
  for (const char* variant : {"alpha", "beta", "refuser", "empty", "delta", "liar", "garbled", "pictfmt"})
    out.push_back({std::string(ZEMRA_TEST_COMPONENTS) + "/testcomp_" + variant + ".so", "testentry"});
  out.push_back({std::string(ZEMRA_TEST_COMPONENTS) + "/testcomp_noinit.so", ""});
  return out;
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

TEST(BundleSymbols, NoBundleNeedsASymbolOfTheProgram) {
  const dynsyms program = readdynsyms(programlibrary());
  ASSERT_TRUE(program.read);
  ASSERT_GT(program.defined.size(), 1000u);
  for (const bundle& b : bundles()) {
    const dynsyms syms = readdynsyms(b.module);
    ASSERT_TRUE(syms.read) << b.module;
    for (const std::string& name : syms.undefined) {
      // Under the address and thread checkers a bundle leaves out the SDK's
      // allocation operators (sdk/sdkmem.cpp): the checker's own serve it.
      if (kSanitized && (name.rfind("_Znw", 0) == 0 || name.rfind("_Zna", 0) == 0 || name.rfind("_Zdl", 0) == 0 ||
                         name.rfind("_Zda", 0) == 0))
        continue;
      EXPECT_EQ(program.defined.count(name), 0u) << b.module << " needs " << name;
    }
  }
}

TEST(BundleSymbols, ABundleExportsItsEntryAndStartUpOnly) {
  for (const bundle& b : bundles()) {
    if (b.entry.empty()) continue;
    const dynsyms syms = readdynsyms(b.module);
    ASSERT_TRUE(syms.read) << b.module;
    std::set<std::string> want = {b.entry, "__ExtInitialize", "__ExtDAMInitialize", "__ExtTerminate"};
    if (b.entry == "testentry") want.insert("compentry");
    EXPECT_EQ(syms.defined, want) << b.module;
  }
}

}  // namespace
