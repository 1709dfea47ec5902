// A compiler plug-in of the fuzz build: the compares of the undefined-
// behaviour checks on addresses and types are rewritten without a compare
// instruction just before the coverage pass runs, so that the fuzzer's
// comparison tracing no longer traces them as compares of the program.
//
// Every check the compiler adds for undefined behaviour ends in an integer
// compare, and the tracing called into the fuzzer for each as for one of
// the program's. The checks of pointer arithmetic, alignment, object size,
// dynamic type and the type of a called function are on nearly every
// access and call: their compares were more than half of the traced
// compares of a data file run, and its largest cost. Their operands are
// addresses, code bytes and type hashes, which differ from run to run and
// which no input byte can be made equal to, so the fuzzer had nothing to
// learn from them (and they crowded its table of recent compares). The
// checks stay as they were: each such compare becomes the same test done by
// an overflowing subtraction (a < b unsigned is the borrow of a - b), which
// the code generator turns back into a compare, and which still leads to
// the same report and stop. The checks of a value against a fixed bound (an
// index, a shift, a divisor, a bool or enum) and every compare the program
// uses itself stay traced as before, except those of one- and two-byte
// values (below).
//
// The fuzzer keeps the operands of four- and eight-byte compares in its
// tables of recent compares, which its mutations take values from; of a
// one- or two-byte compare it keeps nothing but the bits of the value
// profile, which it only looks at when run with -use_value_profile=1 (and
// the data file targets run without it). Those compares (a flag, a type
// code, a character, a short count against its bound) are most of a data
// file run's traced compares, and each called into the fuzzer for nothing:
// they are rewritten the same way, and are no longer traced. Their code and
// what they decide are unchanged; each still gets its coverage counter, so
// an input reaches what it reached before.
//
// Built with the compiler's own LLVM when the fuzz build is configured
// (cmake/fuzzcompares.cmake); fuzz/plugin/probe.cpp asks after every build
// that the checks still stop a run and which compares are traced.

#include "llvm/ADT/STLExtras.h"
#include "llvm/ADT/SmallPtrSet.h"
#include "llvm/IR/IRBuilder.h"
#include "llvm/IR/Instructions.h"
#include "llvm/IR/IntrinsicInst.h"
#include "llvm/IR/Intrinsics.h"
#include "llvm/IR/PassManager.h"
#include "llvm/Passes/PassBuilder.h"
#include "llvm/Passes/PassPlugin.h"

using namespace llvm;

namespace {

// Whether x < y as unsigned numbers, without a compare instruction: the
// borrow of x - y.
Value* below(IRBuilder<>& b, Value* x, Value* y) {
  return b.CreateExtractValue(b.CreateBinaryIntrinsic(Intrinsic::usub_with_overflow, x, y), 1);
}

// The value of compare c, computed without a compare instruction; null for
// a predicate it does not know.
Value* rewrite(IRBuilder<>& b, ICmpInst* c) {
  Value* x = c->getOperand(0);
  Value* y = c->getOperand(1);
  auto* type = cast<IntegerType>(x->getType());
  // Signed order is unsigned order with the sign bits flipped.
  auto flip = [&](Value* v) {
    return b.CreateXor(v, ConstantInt::get(type, APInt::getSignedMinValue(type->getBitWidth())));
  };
  switch (c->getPredicate()) {
    case CmpInst::ICMP_ULT: return below(b, x, y);
    case CmpInst::ICMP_UGT: return below(b, y, x);
    case CmpInst::ICMP_UGE: return b.CreateNot(below(b, x, y));
    case CmpInst::ICMP_ULE: return b.CreateNot(below(b, y, x));
    case CmpInst::ICMP_SLT: return below(b, flip(x), flip(y));
    case CmpInst::ICMP_SGT: return below(b, flip(y), flip(x));
    case CmpInst::ICMP_SGE: return b.CreateNot(below(b, flip(x), flip(y)));
    case CmpInst::ICMP_SLE: return b.CreateNot(below(b, flip(y), flip(x)));
    // Equal: x ^ y is below 1; not equal: 0 is below x ^ y.
    case CmpInst::ICMP_EQ: return below(b, b.CreateXor(x, y), ConstantInt::get(type, 1));
    case CmpInst::ICMP_NE: return below(b, ConstantInt::get(type, 0), b.CreateXor(x, y));
    default: return nullptr;
  }
}

bool marked(const Instruction* i) { return i->getMetadata("nosanitize") != nullptr; }

// The report that block bb makes: the name of the check's handler it
// calls, empty when it calls none.
StringRef reportof(const BasicBlock* bb) {
  for (const Instruction& i : *bb)
    if (const auto* call = dyn_cast<CallBase>(&i))
      if (const Function* f = call->getCalledFunction())
        if (f->getName().startswith("__ubsan_handle_")) return f->getName();
  return {};
}

// Whether block bb holds nothing but a check's own steps.
bool checkblock(const BasicBlock* bb) {
  return llvm::all_of(*bb, [](const Instruction& i) { return marked(&i) || isa<DbgInfoIntrinsic>(i); });
}

// Whether the marked branch br decides a check whose compares hold
// addresses, code bytes or type hashes: an address that wraps, an access
// misaligned, null or past its object, an object of another dynamic type, a
// function called through a pointer of another type (whose first test, for
// the mark that the callee carries its type, branches to a block of the
// check itself that tests the type: looked through once). The other checks
// (an index past an array, a shift too far, a division by zero, a bool or
// enum out of range) compare a value that may come from the input with a
// fixed bound, which the fuzzer may use: their compares stay traced.
bool decidesaddress(const BranchInst* br, int depth = 0) {
  for (const BasicBlock* next : br->successors()) {
    const StringRef name = reportof(next);
    if (!name.empty())
      return name.startswith("__ubsan_handle_pointer_overflow") || name.startswith("__ubsan_handle_type_mismatch") ||
             name.startswith("__ubsan_handle_dynamic_type_cache_miss") ||
             name.startswith("__ubsan_handle_function_type_mismatch");
  }
  if (depth > 0) return false;
  for (const BasicBlock* next : br->successors()) {
    const auto* inner = dyn_cast<BranchInst>(next->getTerminator());
    if (inner && inner->isConditional() && checkblock(next) && decidesaddress(inner, depth + 1)) return true;
  }
  return false;
}

// The truth values that decide a check: the branch's condition, and the
// logic it is made of (the optimiser's own steps between a check's compares
// and its branch are not always marked).
bool logic(const Instruction* i) {
  return i->getType()->isIntegerTy(1) && (isa<BinaryOperator>(i) || isa<SelectInst>(i) || isa<ExtractValueInst>(i));
}

// Whether every use of v is a marked instruction or logic whose own uses
// are (a compare the program uses too stays traced). Uses far down are
// taken as the program's.
bool checksonly(const Value* v, int depth = 0) {
  if (depth > 8) return false;
  for (const User* u : v->users()) {
    const auto* i = dyn_cast<Instruction>(u);
    if (!i) return false;
    if (marked(i)) continue;
    if (!logic(i) || !checksonly(i, depth + 1)) return false;
  }
  return true;
}

// The compares of function f that only decide address checks: reached
// backwards from the condition of a marked branch to such a report through
// the logic of its condition (a compare the optimiser made anew from a
// check's has lost the mark), and used by the checks alone.
SmallVector<ICmpInst*, 64> addresschecks(Function& f) {
  SmallPtrSet<Instruction*, 32> seen;
  SmallVector<ICmpInst*, 64> found;
  for (BasicBlock& bb : f) {
    auto* br = dyn_cast<BranchInst>(bb.getTerminator());
    if (!br || !br->isConditional() || !marked(br)) continue;
    if (!decidesaddress(br)) continue;
    SmallVector<Value*, 16> work{br->getCondition()};
    while (!work.empty()) {
      auto* i = dyn_cast<Instruction>(work.pop_back_val());
      if (!i || !seen.insert(i).second) continue;
      if (auto* c = dyn_cast<ICmpInst>(i)) {
        if (c->getOperand(0)->getType()->isIntegerTy() && checksonly(c)) found.push_back(c);
        continue;
      }
      if (logic(i))
        for (Value* op : i->operands()) work.push_back(op);
    }
  }
  return found;
}

// The compares of function f of one- or two-byte values (see above), that
// are not already among found.
void narrowcompares(Function& f, SmallVector<ICmpInst*, 64>& found) {
  SmallPtrSet<ICmpInst*, 32> have(found.begin(), found.end());
  for (BasicBlock& bb : f)
    for (Instruction& i : bb)
      if (auto* c = dyn_cast<ICmpInst>(&i)) {
        auto* type = dyn_cast<IntegerType>(c->getOperand(0)->getType());
        if (type && type->getBitWidth() > 1 && type->getBitWidth() <= 16 && !have.count(c)) found.push_back(c);
      }
}

struct hidecheckcompares : PassInfoMixin<hidecheckcompares> {
  PreservedAnalyses run(Function& f, FunctionAnalysisManager&) {
    bool changed = false;
    SmallVector<ICmpInst*, 64> compares = addresschecks(f);
    narrowcompares(f, compares);
    for (ICmpInst* c : compares) {
      IRBuilder<> b(c);
      Value* v = rewrite(b, c);
      if (!v) continue;
      c->replaceAllUsesWith(v);
      c->eraseFromParent();
      changed = true;
    }
    return changed ? PreservedAnalyses::none() : PreservedAnalyses::all();
  }
};

}  // namespace

// Runs last among the optimisations, before the sanitizer and coverage
// passes that the compiler adds at the same point after the plug-ins' (no
// later pass folds the subtractions back into compares before coverage).
extern "C" LLVM_ATTRIBUTE_WEAK PassPluginLibraryInfo llvmGetPassPluginInfo() {
  return {LLVM_PLUGIN_API_VERSION, "checkcompares", "1", [](PassBuilder& pb) {
            pb.registerOptimizerLastEPCallback([](ModulePassManager& mpm, OptimizationLevel) {
              mpm.addPass(createModuleToFunctionPassAdaptor(hidecheckcompares()));
            });
          }};
}
