// Making a row from a record definition of 8, 20 and 60 fields (each field's
// type and default mode read from the definition, as every slot read, list
// and file-class row does) beside making the same row from the same types
// held in a plain array and set field by field: the same row and its
// arrays, without the definition's reads. A file of its own because it
// measures the definition's answers, not the row's values. Besides, copying
// a definition of named fields (each slot's row and each question for a
// slot's definition takes a copy) beside copying the same names and types
// held in a vector of plain records.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/text/strxxx.h"
#include "core/util/encodings.h"

namespace {

const ffttype kTypes[] = {kCharacter, kInteger, kNumber, kDate, kBoolean, kBinary};

std::unique_ptr<rdeftype> definition(short fields) {
  short err = 0;
  auto def = std::make_unique<rdeftype>(err);
  for (short i = 1; i <= fields; ++i) {
    finfotype f;
    f.type = kTypes[i % 6];
    f.length = f.type == kCharacter ? 30 : 0;
    def->setfinfo(i, f);
    def->setdefmode(i, static_cast<fdmtype>(i % 3));
  }
  return def;
}

std::string fieldname(short i) { return "column_" + std::to_string(i); }

// The fields of definition(fields), named, with one index on the first.
std::unique_ptr<rdeftype> nameddefinition(short fields) {
  auto def = definition(fields);
  for (short i = 1; i <= fields; ++i) def->setname(i, str255(fieldname(i).c_str(), kCsetNative));
  def->setind(1, 1, 0, 0, 0, 0, 0);
  def->buildnameind();
  return def;
}

void BM_RowFromDefinition(benchmark::State& state) {
  const auto fields = static_cast<short>(state.range(0));
  auto def = definition(fields);
  for (auto _ : state) {
    short err = 0;
    crbtype row(def.get(), 0, 0, err);
    benchmark::DoNotOptimize(row.fcnt());
  }
  state.SetItemsProcessed(state.iterations() * fields);
}
BENCHMARK(BM_RowFromDefinition)->Arg(8)->Arg(20)->Arg(60);

void BM_RowFromTypeArray(benchmark::State& state) {
  const auto fields = static_cast<short>(state.range(0));
  std::vector<crbfld> shapes(static_cast<size_t>(fields) + 1);
  for (short i = 1; i <= fields; ++i) {
    shapes[static_cast<size_t>(i)].type = kTypes[i % 6];
    shapes[static_cast<size_t>(i)].flags = static_cast<uchar>(i % 3);
  }
  for (auto _ : state) {
    short err = 0;
    crbtype row(err);
    row.extendfcnt(fields);
    for (short i = 1; i <= fields; ++i) row.setCrbFld(i, shapes[static_cast<size_t>(i)]);
    benchmark::DoNotOptimize(row.fcnt());
  }
  state.SetItemsProcessed(state.iterations() * fields);
}
BENCHMARK(BM_RowFromTypeArray)->Arg(8)->Arg(20)->Arg(60);

void BM_DefinitionCopy(benchmark::State& state) {
  const auto fields = static_cast<short>(state.range(0));
  auto def = nameddefinition(fields);
  for (auto _ : state) {
    short err = 0;
    rdeftype copy(def.get(), err);
    benchmark::DoNotOptimize(copy.fldcnt());
  }
  state.SetItemsProcessed(state.iterations() * fields);
}
BENCHMARK(BM_DefinitionCopy)->Arg(8)->Arg(20)->Arg(60);

struct plainfield {
  std::string name;
  ffttype type;
  int32_t length;
  fdmtype mode;
};

void BM_FieldVectorCopy(benchmark::State& state) {
  const auto fields = static_cast<short>(state.range(0));
  std::vector<plainfield> plain;
  for (short i = 1; i <= fields; ++i)
    plain.push_back({fieldname(i), kTypes[i % 6], kTypes[i % 6] == kCharacter ? 30 : 0, static_cast<fdmtype>(i % 3)});
  for (auto _ : state) {
    std::vector<plainfield> copy(plain);
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetItemsProcessed(state.iterations() * fields);
}
BENCHMARK(BM_FieldVectorCopy)->Arg(8)->Arg(20)->Arg(60);

}  // namespace
