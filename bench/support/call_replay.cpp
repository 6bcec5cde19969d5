#include "support/call_replay.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "Tavrin_Api.h"
#include "Tavrin_WS_Api.h"
#include "benchmark/benchmark.h"

namespace tavrin::bench {
namespace {

std::string Unhex(const std::string& text) {
  if (text.size() % 2 != 0) Fail("odd hex string in a call trace");
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    bytes += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
  }
  return bytes;
}

S_DEF RecordFromHex(const std::string& text) {
  const std::string bytes = Unhex(text);
  if (bytes.size() != sizeof(S_DEF)) Fail("bad record in a call trace");
  S_DEF def;
  std::memcpy(&def, bytes.data(), sizeof def);
  return def;
}

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

}  // namespace

const S_DEF* CallReplay::Record(const std::string& name) {
  if (name.size() < 2) Fail("bad record name in a call trace: " + name);
  const std::string rest = name.substr(1);
  switch (name[0]) {
    case 'd':
      return DicApi.Get_DEF(static_cast<TAVRIN_ULONG>(std::stoul(rest)));
    case 'f':
      return TaxApi.Get_Tax_Fram(static_cast<unsigned short>(std::stoul(rest)));
    case 's': {
      const std::size_t k = std::stoul(rest);
      if (k >= sorted_.size()) Fail("sorted record used before its sort");
      return &sorted_[k]->work;
    }
    case 'r':
      copies_.push_back(std::make_unique<S_DEF>(RecordFromHex(rest)));
      return copies_.back().get();
  }
  Fail("bad record name in a call trace: " + name);
}

CallReplay::CallReplay(const std::string& trace_line) {
  std::istringstream calls(trace_line);
  for (std::string text; std::getline(calls, text, ';');) {
    std::istringstream words(text);
    std::string op;
    if (!(words >> op)) continue;
    Call call{};
    std::string a, b;
    if (op == "D") {
      call.op = Op::kGetDef;
      words >> call.value;
    } else if (op == "N") {
      call.op = Op::kGetUnitNum;
    } else if (op == "F") {
      call.op = Op::kGetTaxFram;
      words >> call.value;
    } else if (op == "C") {
      call.op = Op::kGetSememeCode;
      std::string hex;
      words >> hex;
      names_.push_back(std::make_unique<std::string>(Unhex(hex)));
      call.value = static_cast<std::uint32_t>(names_.size() - 1);
    } else if (op == "P") {
      call.op = Op::kGetHypernymPath;
      words >> call.value;
    } else if (op == "M" || op == "Q") {
      call.op = op == "M" ? Op::kDefMatch : Op::kDefCompare;
      words >> a >> b >> call.node_a >> call.node_b;
      call.first = Record(a);
      call.second = Record(b);
    } else if (op == "S") {
      call.op = Op::kDefSort;
      std::string hex;
      words >> a >> hex;
      if (a != "s" + std::to_string(sorted_.size())) {
        Fail("sorted records out of order in a call trace");
      }
      auto sorted = std::make_unique<SortedRecord>();
      sorted->before = RecordFromHex(hex);
      sorted->work = sorted->before;
      sorted_.push_back(std::move(sorted));
      call.value = static_cast<std::uint32_t>(sorted_.size() - 1);
    } else {
      Fail("unknown call '" + op + "' in a call trace");
    }
    if (words.fail()) Fail("bad arguments in a call trace: " + text);
    calls_.push_back(call);
  }
}

void CallReplay::Run() {
  unsigned short path[HYPERNYM_PATH_MAX];
  for (const Call& call : calls_) {
    switch (call.op) {
      case Op::kGetDef:
        benchmark::DoNotOptimize(DicApi.Get_DEF(call.value));
        break;
      case Op::kGetUnitNum:
        benchmark::DoNotOptimize(DisApi.GetUnitNum());
        break;
      case Op::kGetTaxFram:
        benchmark::DoNotOptimize(
            TaxApi.Get_Tax_Fram(static_cast<unsigned short>(call.value)));
        break;
      case Op::kGetSememeCode:
        benchmark::DoNotOptimize(
            TaxApi.Get_Sememe_Code(names_[call.value]->data()));
        break;
      case Op::kGetHypernymPath:
        TaxApi.Get_HypernymPath(static_cast<unsigned short>(call.value), path);
        benchmark::DoNotOptimize(path);
        break;
      case Op::kDefMatch:
        benchmark::DoNotOptimize(TaxApi.Def_Match(call.first, call.second,
                                                  call.node_a, call.node_b));
        break;
      case Op::kDefCompare:
        benchmark::DoNotOptimize(TaxApi.Def_Compare(call.first, call.second,
                                                    call.node_a, call.node_b));
        break;
      case Op::kDefSort: {
        // The score sorts a record it has just built; the copy stands in for
        // building it.
        SortedRecord& record = *sorted_[call.value];
        std::memcpy(&record.work, &record.before, sizeof record.work);
        TaxApi.Def_Sort(&record.work);
        benchmark::DoNotOptimize(record.work);
        break;
      }
    }
  }
}

std::vector<CallReplay> RecordCalls(const std::string& kb_path,
                                    const std::vector<EntryPair>& pairs) {
  static int runs = 0;
  const std::string stem = ScratchDir() + "/trace-" + std::to_string(runs++);
  {
    std::ofstream out(stem + ".pairs");
    for (const EntryPair& pair : pairs) out << pair.a << ' ' << pair.b << '\n';
    if (!out.flush()) Fail("cannot write " + stem + ".pairs");
  }
  const std::string command = Quoted(TAVRIN_CALL_TRACE_EXE) + " " +
                              Quoted(kb_path) + " " + Quoted(stem + ".pairs") +
                              " > " + Quoted(stem + ".trace");
  if (std::system(command.c_str()) != 0) Fail("call trace failed: " + command);
  std::ifstream in(stem + ".trace");
  std::vector<CallReplay> replays;
  for (std::string line; std::getline(in, line);) replays.emplace_back(line);
  if (replays.size() != pairs.size()) {
    Fail("call trace gave " + std::to_string(replays.size()) + " lines for " +
         std::to_string(pairs.size()) + " pairs");
  }
  return replays;
}

}  // namespace tavrin::bench
