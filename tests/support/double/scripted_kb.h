// A scripted stand-in for the knowledge-base library. Unit tests of the
// similarity library link against it instead of kb/: every facade operation
// returns what the test set up, and every call is appended to a log so tests
// can check results, call order and call counts exactly.
#ifndef TAVRIN_TESTS_DOUBLE_SCRIPTED_KB_H_
#define TAVRIN_TESTS_DOUBLE_SCRIPTED_KB_H_

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Tavrin_Api.h"

namespace tavrin_test {

// Code that Get_Sememe_Code returns for a name the script does not know.
constexpr unsigned short kUnscriptedCode = 0xFFFE;

enum class Op {
  kGetDef,
  kGetTaxFram,
  kDefMatch,
  kGetSememeCode,
  kGetHypernymPath,
  kDefCompare,
  kDefSort,
  kGetUnitNum,
};

// One logged facade call with its arguments.
struct LibraryCall {
  explicit LibraryCall(Op o) : op(o) {}
  Op op;
  std::string name;              // Get_Sememe_Code: the bytes as passed
  TAVRIN_ULONG entry = 0;        // Get_DEF
  unsigned short code = 0;       // Get_Tax_Fram, Get_HypernymPath
  const S_DEF* first = nullptr;  // Def_Match, Def_Compare, Def_Sort
  const S_DEF* second = nullptr;
  int node_a = 0;
  int node_b = 0;
  S_DEF record{};  // Def_Sort: the record exactly as it arrived
};

class ScriptedKb {
 public:
  // The instance the facade operations forward to.
  static ScriptedKb& Instance();

  // Forgets every script and the log.
  void Reset();

  // --- what the operations return -------------------------------------
  void SetUnitNum(TAVRIN_ULONG n) { unit_num_ = n; }
  // Get_DEF(entry) returns a stable pointer to a copy of `def`. Unscripted
  // entries get a one-node record of kUnscriptedCode.
  const S_DEF* SetDef(TAVRIN_ULONG entry, const S_DEF& def);
  // Get_Tax_Fram(sememe) returns a copy of `frame`; unscripted sememes null.
  const S_DEF* SetFrame(unsigned short sememe, const S_DEF& frame);
  // Get_Sememe_Code(name) returns `code`; `name` is the exact byte string.
  void SetCode(const std::string& name, unsigned short code);
  // Get_HypernymPath(sememe) writes `codes` and then PATH_END.
  void SetPath(unsigned short sememe, const std::vector<unsigned short>& codes);
  // Writes exactly these entries (at most 32) and no end marker.
  void SetRawPath(unsigned short sememe,
                  const std::vector<unsigned short>& entries);
  // Results of the record operations; defaults: Def_Match -1, Def_Compare 1,
  // Def_Sort leaves the record alone.
  void OnDefMatch(std::function<int(const S_DEF*, const S_DEF*, int, int)> f) {
    def_match_ = std::move(f);
  }
  void OnDefCompare(
      std::function<int(const S_DEF*, const S_DEF*, int, int)> f) {
    def_compare_ = std::move(f);
  }
  void OnDefSort(std::function<void(S_DEF*)> f) { def_sort_ = std::move(f); }

  // --- the log -------------------------------------------------------------
  const std::vector<LibraryCall>& calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }
  std::vector<LibraryCall> CallsOf(Op op) const;
  // The log in readable form, one string a call, for example
  // "Get_DEF(3)", "Get_Sememe_Code(agent)", "Def_Match(def0,def1,0,0)".
  // Records are named def<entry> and frame<sememe> when the script handed
  // them out, and "record" otherwise; name bytes outside ASCII print as \xNN.
  std::vector<std::string> Log() const;
  // Only the calls of one operation, in the same form.
  std::vector<std::string> Log(Op op) const;
  std::string Describe(const LibraryCall& call) const;

  // --- used by the facade implementation ----------------------------------
  const S_DEF* GetDef(TAVRIN_ULONG entry);
  S_DEF* GetTaxFram(unsigned short sememe);
  int DefMatch(const S_DEF* a, const S_DEF* b, int node_a, int node_b);
  unsigned short GetSememeCode(const char* name);
  unsigned short* GetHypernymPath(unsigned short sememe, unsigned short* path);
  int DefCompare(const S_DEF* a, const S_DEF* b, int node_a, int node_b);
  void DefSort(S_DEF* def);
  TAVRIN_ULONG GetUnitNum();

 private:
  std::string RecordName(const S_DEF* def) const;

  TAVRIN_ULONG unit_num_ = 0;
  std::map<TAVRIN_ULONG, std::unique_ptr<S_DEF>> defs_;
  std::map<unsigned short, std::unique_ptr<S_DEF>> frames_;
  std::map<std::string, unsigned short> codes_;
  std::map<unsigned short, std::vector<unsigned short>> paths_;
  std::map<unsigned short, bool> raw_paths_;
  std::function<int(const S_DEF*, const S_DEF*, int, int)> def_match_;
  std::function<int(const S_DEF*, const S_DEF*, int, int)> def_compare_;
  std::function<void(S_DEF*)> def_sort_;
  std::vector<LibraryCall> calls_;
  S_DEF unscripted_def_{};
};

inline ScriptedKb& Script() { return ScriptedKb::Instance(); }

}  // namespace tavrin_test

#endif  // TAVRIN_TESTS_DOUBLE_SCRIPTED_KB_H_
