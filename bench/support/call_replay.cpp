#include "support/call_replay.h"

#include <cstring>
#include <map>

#include "Tavrin_Api.h"
#include "Tavrin_WS_Api.h"
#include "benchmark/benchmark.h"
#include "floor/kb_calls.h"

namespace tavrin::bench {

// Builds the replay of the score under way. Record arguments are kept as
// the replay will find them: a record handed out by Get_DEF or Get_Tax_Fram
// (the same pointer again, the knowledge base being unchanged), a record
// that went through Def_Sort in this score (the replay's own sorted copy),
// or any other record (one the score built) as a copy of its bytes.
class CallRecorder {
 public:
  explicit CallRecorder(CallReplay* replay) : replay_(*replay) {}

  void Add(CallReplay::Op op, std::uint32_t value = 0) {
    replay_.calls_.push_back({op, value});
  }
  void AddPair(CallReplay::Op op, const S_DEF* a, const S_DEF* b, int node_a,
               int node_b) {
    replay_.calls_.push_back({op, 0, Find(a), Find(b), node_a, node_b});
  }
  void AddName(const char* gbk_name) {
    replay_.names_.push_back(std::make_unique<std::string>(gbk_name));
    Add(CallReplay::Op::kGetSememeCode,
        static_cast<std::uint32_t>(replay_.names_.size() - 1));
  }
  void AddSort(S_DEF* def) {
    auto sorted = std::make_unique<CallReplay::SortedRecord>();
    std::memcpy(&sorted->before, def, sizeof sorted->before);
    sorted->work = sorted->before;
    known_[def] = &sorted->work;
    replay_.sorted_.push_back(std::move(sorted));
    Add(CallReplay::Op::kDefSort,
        static_cast<std::uint32_t>(replay_.sorted_.size() - 1));
  }
  // A record the library handed out; the first name a pointer gets stays.
  void Known(const S_DEF* def) {
    if (def != nullptr) known_.emplace(def, def);
  }

 private:
  const S_DEF* Find(const S_DEF* def) {
    const auto found = known_.find(def);
    if (found != known_.end()) return found->second;
    replay_.copies_.push_back(std::make_unique<S_DEF>());
    std::memcpy(replay_.copies_.back().get(), def, sizeof(S_DEF));
    return replay_.copies_.back().get();
  }

  CallReplay& replay_;
  std::map<const S_DEF*, const S_DEF*> known_;
};

namespace {

CallRecorder* recorder = nullptr;  // the score being recorded, if any

}  // namespace

namespace floor {

using Op = CallReplay::Op;

const S_DEF* GetDef(TAVRIN_ULONG entry) {
  const S_DEF* def = DicApi.Get_DEF(entry);
  if (recorder) {
    recorder->Add(Op::kGetDef, entry);
    recorder->Known(def);
  }
  return def;
}

TAVRIN_ULONG GetUnitNum() {
  if (recorder) recorder->Add(Op::kGetUnitNum);
  return DisApi.GetUnitNum();
}

S_DEF* GetTaxFram(unsigned short sememe) {
  S_DEF* frame = TaxApi.Get_Tax_Fram(sememe);
  if (recorder) {
    recorder->Add(Op::kGetTaxFram, sememe);
    recorder->Known(frame);
  }
  return frame;
}

unsigned short GetSememeCode(char* gbk_name) {
  if (recorder) recorder->AddName(gbk_name);
  return TaxApi.Get_Sememe_Code(gbk_name);
}

unsigned short* GetHypernymPath(unsigned short sememe, unsigned short* path) {
  if (recorder) recorder->Add(Op::kGetHypernymPath, sememe);
  return TaxApi.Get_HypernymPath(sememe, path);
}

int DefMatch(const S_DEF* a, const S_DEF* b, int node_a, int node_b) {
  if (recorder) recorder->AddPair(Op::kDefMatch, a, b, node_a, node_b);
  return TaxApi.Def_Match(a, b, node_a, node_b);
}

int DefCompare(const S_DEF* a, const S_DEF* b, int node_a, int node_b) {
  if (recorder) recorder->AddPair(Op::kDefCompare, a, b, node_a, node_b);
  return TaxApi.Def_Compare(a, b, node_a, node_b);
}

void DefSort(S_DEF* def) {
  if (recorder) recorder->AddSort(def);
  TaxApi.Def_Sort(def);
}

}  // namespace floor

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

std::vector<CallReplay> RecordCalls(const std::vector<EntryPair>& pairs) {
  std::vector<CallReplay> replays(pairs.size());
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    CallRecorder record(&replays[i]);
    recorder = &record;
    benchmark::DoNotOptimize(floor::RecordingCountWS(pairs[i].a, pairs[i].b));
    recorder = nullptr;
  }
  return replays;
}

}  // namespace tavrin::bench
