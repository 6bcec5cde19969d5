// tavrin_bench_call_trace KB PAIRS
//
// Scores each pair of entries of PAIRS (two entry numbers a line) on the
// knowledge base KB and prints, one line per pair, the knowledge-base calls
// that the score made (docs/performance.md, "the floor"). The score benchmark
// replays these calls to measure what the knowledge-base library alone costs.
//
// The calls are caught by defining the facade operations in this executable:
// the similarity library's references to them bind to the executable's
// definitions first, and those forward to the knowledge-base library's own,
// found with dlsym(RTLD_NEXT). Calls the knowledge-base library makes to its
// own facade while serving one are not recorded; only the similarity
// library's are.
//
// Record arguments are written as d<entry> (a record from Get_DEF), f<code>
// (a frame from Get_Tax_Fram), s<k> (the k-th record that went through
// Def_Sort during this score) or r<hex> (any other record, by content).
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "Tavrin_WS_Api.h"
#include "support/bench_kb.h"
#include "tavrin_kb.h"

namespace {

bool recording = false;
int depth = 0;  // facade calls under way; only the outermost is recorded
std::ostringstream trace;
std::map<const S_DEF*, std::string> record_names;
int sorted_records = 0;

void* Next(const char* mangled) {
  void* target = dlsym(RTLD_NEXT, mangled);
  if (target == nullptr) {
    std::fprintf(stderr, "call trace: %s not found in the libraries\n",
                 mangled);
    std::exit(1);
  }
  return target;
}

// Member functions are called through plain function pointers taking the
// object as first argument, which is what the platform's ABI does anyway.
template <typename Fn>
Fn NextFn(const char* mangled) {
  return reinterpret_cast<Fn>(Next(mangled));
}

std::string Hex(const void* data, std::size_t size) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) {
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 15];
  }
  return text;
}

std::string RecordName(const S_DEF* def) {
  const auto found = record_names.find(def);
  if (found != record_names.end()) return found->second;
  return "r" + Hex(def, sizeof *def);
}

void Emit(const std::string& call) {
  if (!trace.str().empty()) trace << " ; ";
  trace << call;
}

// Marks one facade call; records it when it is an outermost one.
class Recorded {
 public:
  Recorded() : outermost_(recording && depth == 0) { ++depth; }
  ~Recorded() { --depth; }
  bool outermost() const { return outermost_; }

 private:
  bool outermost_;
};

}  // namespace

const S_DEF* CTAVRIN_API_DIC::Get_DEF(TAVRIN_ULONG entry) {
  static const auto next =
      NextFn<const S_DEF* (*)(CTAVRIN_API_DIC*, TAVRIN_ULONG)>(
          "_ZN15CTAVRIN_API_DIC7Get_DEFEj");
  Recorded call;
  const S_DEF* def = next(this, entry);
  if (call.outermost()) {
    Emit("D " + std::to_string(entry));
    record_names.emplace(def, "d" + std::to_string(entry));
  }
  return def;
}

S_DEF* CTAVRIN_API_TAX::Get_Tax_Fram(unsigned short sememe) {
  static const auto next = NextFn<S_DEF* (*)(CTAVRIN_API_TAX*, unsigned short)>(
      "_ZN15CTAVRIN_API_TAX12Get_Tax_FramEt");
  Recorded call;
  S_DEF* frame = next(this, sememe);
  if (call.outermost()) {
    Emit("F " + std::to_string(sememe));
    if (frame != nullptr) {
      record_names.emplace(frame, "f" + std::to_string(sememe));
    }
  }
  return frame;
}

int CTAVRIN_API_TAX::Def_Match(const S_DEF* a, const S_DEF* b, int node_a,
                               int node_b) {
  static const auto next =
      NextFn<int (*)(CTAVRIN_API_TAX*, const S_DEF*, const S_DEF*, int, int)>(
          "_ZN15CTAVRIN_API_TAX9Def_MatchEPK5S_DEFS2_ii");
  Recorded call;
  if (call.outermost()) {
    Emit("M " + RecordName(a) + " " + RecordName(b) + " " +
         std::to_string(node_a) + " " + std::to_string(node_b));
  }
  return next(this, a, b, node_a, node_b);
}

unsigned short CTAVRIN_API_TAX::Get_Sememe_Code(char* gbk_name) {
  static const auto next = NextFn<unsigned short (*)(CTAVRIN_API_TAX*, char*)>(
      "_ZN15CTAVRIN_API_TAX15Get_Sememe_CodeEPc");
  Recorded call;
  if (call.outermost()) {
    Emit("C " + Hex(gbk_name, std::char_traits<char>::length(gbk_name)));
  }
  return next(this, gbk_name);
}

unsigned short* CTAVRIN_API_TAX::Get_HypernymPath(unsigned short sememe,
                                                  unsigned short* path) {
  static const auto next =
      NextFn<unsigned short* (*)(CTAVRIN_API_TAX*, unsigned short,
                                 unsigned short*)>(
          "_ZN15CTAVRIN_API_TAX16Get_HypernymPathEtPt");
  Recorded call;
  if (call.outermost()) Emit("P " + std::to_string(sememe));
  return next(this, sememe, path);
}

int CTAVRIN_API_TAX::Def_Compare(const S_DEF* a, const S_DEF* b, int node_a,
                                 int node_b) {
  static const auto next =
      NextFn<int (*)(CTAVRIN_API_TAX*, const S_DEF*, const S_DEF*, int, int)>(
          "_ZN15CTAVRIN_API_TAX11Def_CompareEPK5S_DEFS2_ii");
  Recorded call;
  if (call.outermost()) {
    Emit("Q " + RecordName(a) + " " + RecordName(b) + " " +
         std::to_string(node_a) + " " + std::to_string(node_b));
  }
  return next(this, a, b, node_a, node_b);
}

void CTAVRIN_API_TAX::Def_Sort(S_DEF* def) {
  static const auto next = NextFn<void (*)(CTAVRIN_API_TAX*, S_DEF*)>(
      "_ZN15CTAVRIN_API_TAX8Def_SortEP5S_DEF");
  Recorded call;
  if (call.outermost()) {
    const std::string name = "s" + std::to_string(sorted_records++);
    Emit("S " + name + " " + Hex(def, sizeof *def));
    record_names[def] = name;
  }
  next(this, def);
}

TAVRIN_ULONG CTAVRIN_API_DIS::GetUnitNum() {
  static const auto next = NextFn<TAVRIN_ULONG (*)(CTAVRIN_API_DIS*)>(
      "_ZN15CTAVRIN_API_DIS10GetUnitNumEv");
  Recorded call;
  if (call.outermost()) Emit("N");
  return next(this);
}

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tavrin_bench_call_trace KB PAIRS\n");
    return 2;
  }
  const tavrin::kb::Status status = tavrin::kb::LoadFile(argv[1]);
  if (!status.ok) {
    std::fprintf(stderr, "error: %s\n", status.message.c_str());
    return 1;
  }
  std::ifstream pairs(argv[2]);
  if (!pairs) {
    std::fprintf(stderr, "error: %s: cannot open\n", argv[2]);
    return 1;
  }
  const tavrin::bench::Tuning tuning;
  CTAVRIN_WS_API api{};
  TAVRIN_ULONG a, b;
  while (pairs >> a >> b) {
    trace.str("");
    record_names.clear();
    sorted_records = 0;
    recording = true;
    const double score =
        api.CountWS(a, b, tuning.alpha, tuning.w_class,
                    tuning.w_frame, tuning.w_def, tuning.bonus);
    recording = false;
    std::cout << trace.str() << '\n';
    (void)score;
  }
  std::cout.flush();
  return std::cout ? 0 : 1;
}
