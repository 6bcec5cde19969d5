/*
 * Stands in for the knowledge base library: the facade methods at the end forward to one shared
 * script, which answers from tables and callbacks that a test fills in beforehand. Each operation
 * first appends a LibraryCall to the log and then looks for its answer, falling back to a fixed
 * default when nothing was scripted. Log turns the recorded calls into text only when a test asks
 * for it, naming records by their address. Script and log persist until Reset, so a test has to
 * set up its answers before it runs the tested code.
 */
#include "scripted_kb.h"

#include <cstdio>
#include <cstring>

namespace tavrin_test {

namespace {

S_DEF OneNodeRecord(unsigned short sememe) {
  S_DEF def{};
  def.NodeNum = 1;
  def.ItemNum = 1;
  def.Node[0] = {ROLE_NONE, sememe, NODE_NONE, NODE_NONE, 0, NODE_NONE};
  return def;
}

// Escapes bytes outside printable ASCII so that names in other encodings can be compared as plain
// text: the byte B7 becomes the four characters \xB7. The loop variable is unsigned because a
// negative char would be widened and printed with leading FF digits.
std::string Printable(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

}  // namespace

ScriptedKb& ScriptedKb::Instance() {
  static ScriptedKb instance;
  return instance;
}

// Also frees the records behind pointers that SetDef and SetFrame returned, so those must not be
// used afterwards. Empty callbacks bring back the default answers of DefMatch, DefCompare and
// DefSort.
void ScriptedKb::Reset() {
  unit_num_ = 0;
  defs_.clear();
  frames_.clear();
  codes_.clear();
  paths_.clear();
  raw_paths_.clear();
  def_match_ = nullptr;
  def_compare_ = nullptr;
  def_sort_ = nullptr;
  calls_.clear();
  unscripted_def_ = OneNodeRecord(kUnscriptedCode);
}

// Stores a copy in its own heap block, so the returned address stays valid while other entries are
// added and can be compared with what the tested code passes on. Setting the same entry again
// frees the earlier copy.
const S_DEF* ScriptedKb::SetDef(TAVRIN_ULONG entry, const S_DEF& def) {
  auto& slot = defs_[entry];
  slot = std::make_unique<S_DEF>(def);
  return slot.get();
}

const S_DEF* ScriptedKb::SetFrame(unsigned short sememe, const S_DEF& frame) {
  auto& slot = frames_[sememe];
  slot = std::make_unique<S_DEF>(frame);
  return slot.get();
}

void ScriptedKb::SetCode(const std::string& name, unsigned short code) {
  codes_[name] = code;
}

void ScriptedKb::SetPath(unsigned short sememe,
                         const std::vector<unsigned short>& codes) {
  // The marker goes onto a copy, so callers list only the codes; an empty list becomes a lone
  // PATH_END.
  std::vector<unsigned short> entries = codes;
  entries.push_back(PATH_END);
  paths_[sememe] = entries;
  raw_paths_[sememe] = false;
}

void ScriptedKb::SetRawPath(unsigned short sememe,
                            const std::vector<unsigned short>& entries) {
  paths_[sememe] = entries;
  raw_paths_[sememe] = true;
}

std::vector<LibraryCall> ScriptedKb::CallsOf(Op op) const {
  std::vector<LibraryCall> out;
  for (const LibraryCall& call : calls_) {
    if (call.op == op) out.push_back(call);
  }
  return out;
}

// Compares addresses, not contents, so two equal definitions keep separate names such as def0 and
// def1. A copy made by the tested code is in neither table and is called "record", as is the
// default answer of GetDef. Names are resolved when the log is read, so read it before replacing a
// record that was logged.
std::string ScriptedKb::RecordName(const S_DEF* def) const {
  for (const auto& [entry, stored] : defs_) {
    if (stored.get() == def) return "def" + std::to_string(entry);
  }
  for (const auto& [sememe, stored] : frames_) {
    if (stored.get() == def) return "frame" + std::to_string(sememe);
  }
  return "record";
}

std::string ScriptedKb::Describe(const LibraryCall& call) const {
  auto pair = [&](const char* op) {
    return std::string(op) + "(" + RecordName(call.first) + "," +
           RecordName(call.second) + "," + std::to_string(call.node_a) + "," +
           std::to_string(call.node_b) + ")";
  };
  switch (call.op) {
    case Op::kGetDef:
      return "Get_DEF(" + std::to_string(call.entry) + ")";
    case Op::kGetTaxFram:
      return "Get_Tax_Fram(" + std::to_string(call.code) + ")";
    case Op::kDefMatch:
      return pair("Def_Match");
    case Op::kGetSememeCode:
      return "Get_Sememe_Code(" + Printable(call.name) + ")";
    case Op::kGetHypernymPath:
      return "Get_HypernymPath(" + std::to_string(call.code) + ")";
    case Op::kDefCompare:
      return pair("Def_Compare");
    case Op::kDefSort:
      return "Def_Sort(" + RecordName(call.first) + ")";
    case Op::kGetUnitNum:
      return "GetUnitNum()";
  }
  return "?";
}

std::vector<std::string> ScriptedKb::Log() const {
  std::vector<std::string> out;
  for (const LibraryCall& call : calls_) out.push_back(Describe(call));
  return out;
}

std::vector<std::string> ScriptedKb::Log(Op op) const {
  std::vector<std::string> out;
  for (const LibraryCall& call : calls_) {
    if (call.op == op) out.push_back(Describe(call));
  }
  return out;
}

// An entry without a script still yields a valid record, a root alone with kUnscriptedCode, and
// not null.
const S_DEF* ScriptedKb::GetDef(TAVRIN_ULONG entry) {
  LibraryCall call(Op::kGetDef);
  call.entry = entry;
  calls_.push_back(call);
  auto it = defs_.find(entry);
  return it == defs_.end() ? &unscripted_def_ : it->second.get();
}

S_DEF* ScriptedKb::GetTaxFram(unsigned short sememe) {
  LibraryCall call(Op::kGetTaxFram);
  call.code = sememe;
  calls_.push_back(call);
  auto it = frames_.find(sememe);
  // Null is the answer for a sememe without a frame; tests leave a frame unset to get this case.
  return it == frames_.end() ? nullptr : it->second.get();
}

int ScriptedKb::DefMatch(const S_DEF* a, const S_DEF* b, int node_a,
                         int node_b) {
  LibraryCall call(Op::kDefMatch);
  call.first = a;
  call.second = b;
  call.node_a = node_a;
  call.node_b = node_b;
  calls_.push_back(call);
  // A negative result means no match, while 0 and positive values count as a match, so the default
  // is no match.
  return def_match_ ? def_match_(a, b, node_a, node_b) : -1;
}

unsigned short ScriptedKb::GetSememeCode(const char* name) {
  LibraryCall call(Op::kGetSememeCode);
  call.name = name;
  calls_.push_back(call);
  auto it = codes_.find(call.name);
  return it == codes_.end() ? kUnscriptedCode : it->second;
}

// Fills the caller's buffer and returns that same pointer. A raw path shorter than
// HYPERNYM_PATH_MAX leaves the rest of the buffer as the caller had it.
unsigned short* ScriptedKb::GetHypernymPath(unsigned short sememe,
                                            unsigned short* path) {
  LibraryCall call(Op::kGetHypernymPath);
  call.code = sememe;
  calls_.push_back(call);
  auto it = paths_.find(sememe);
  if (it == paths_.end()) {
    path[0] = PATH_END;
    return path;
  }
  const std::vector<unsigned short>& entries = it->second;
  // The bound protects the caller's buffer. A SetPath list of HYPERNYM_PATH_MAX codes therefore
  // arrives complete but without its end marker.
  for (std::size_t i = 0; i < entries.size() && i < HYPERNYM_PATH_MAX; ++i) {
    path[i] = entries[i];
  }
  return path;
}

int ScriptedKb::DefCompare(const S_DEF* a, const S_DEF* b, int node_a,
                           int node_b) {
  LibraryCall call(Op::kDefCompare);
  call.first = a;
  call.second = b;
  call.node_a = node_a;
  call.node_b = node_b;
  calls_.push_back(call);
  // 0 stands for equal, so without a callback any two records count as different.
  return def_compare_ ? def_compare_(a, b, node_a, node_b) : 1;
}

void ScriptedKb::DefSort(S_DEF* def) {
  LibraryCall call(Op::kDefSort);
  call.first = def;
  // The snapshot has to be taken before the callback, which may reorder the record in place; it
  // also outlives the caller's record, whose address alone is kept in first.
  std::memcpy(&call.record, def, sizeof(S_DEF));
  calls_.push_back(call);
  if (def_sort_) def_sort_(def);
}

TAVRIN_ULONG ScriptedKb::GetUnitNum() {
  calls_.push_back(LibraryCall(Op::kGetUnitNum));
  return unit_num_;
}

}  // namespace tavrin_test

// The facade operations, forwarded to the script.
using tavrin_test::Script;

// The object a facade method is called on plays no part in the answer, so all facade objects share
// the same script and the same log.
const S_DEF* CTAVRIN_API_DIC::Get_DEF(TAVRIN_ULONG entry) {
  return Script().GetDef(entry);
}
S_DEF* CTAVRIN_API_TAX::Get_Tax_Fram(unsigned short sememe) {
  return Script().GetTaxFram(sememe);
}
int CTAVRIN_API_TAX::Def_Match(const S_DEF* a, const S_DEF* b, int node_a,
                               int node_b) {
  return Script().DefMatch(a, b, node_a, node_b);
}
unsigned short CTAVRIN_API_TAX::Get_Sememe_Code(char* name) {
  return Script().GetSememeCode(name);
}
unsigned short* CTAVRIN_API_TAX::Get_HypernymPath(unsigned short sememe,
                                                  unsigned short* path) {
  return Script().GetHypernymPath(sememe, path);
}
int CTAVRIN_API_TAX::Def_Compare(const S_DEF* a, const S_DEF* b, int node_a,
                                 int node_b) {
  return Script().DefCompare(a, b, node_a, node_b);
}
void CTAVRIN_API_TAX::Def_Sort(S_DEF* def) { Script().DefSort(def); }
TAVRIN_ULONG CTAVRIN_API_DIS::GetUnitNum() { return Script().GetUnitNum(); }
