// The knowledge-base calls that one score made, recorded in-process by the
// recording copy of the similarity library (bench/floor/kb_calls.h), and
// their replay: the same operations with the same arguments, made directly
// on the knowledge-base library, so that their cost is the floor under the
// score's own.
#ifndef TAVRIN_BENCH_SUPPORT_CALL_REPLAY_H_
#define TAVRIN_BENCH_SUPPORT_CALL_REPLAY_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Tavrin_Def.h"
#include "support/bench_kb.h"

namespace tavrin::bench {

class CallReplay {
 public:
  // Makes the calls, in order.
  void Run();

  std::size_t calls() const { return calls_.size(); }

  // The operations, in the order of the facade header.
  enum class Op : std::uint8_t {
    kGetDef,
    kGetUnitNum,
    kGetTaxFram,
    kGetSememeCode,
    kGetHypernymPath,
    kDefMatch,
    kDefCompare,
    kDefSort,
  };

 private:
  friend class CallRecorder;

  struct Call {
    Op op;
    std::uint32_t value = 0;  // entry, sememe code, or index of a name/sort
    const S_DEF* first = nullptr;
    const S_DEF* second = nullptr;
    int node_a = 0;
    int node_b = 0;
  };
  // A record that went through Def_Sort: its content before the call, and
  // the copy that each replay sorts afresh.
  struct SortedRecord {
    S_DEF before;
    S_DEF work;
  };

  std::vector<Call> calls_;
  std::vector<std::unique_ptr<std::string>> names_;
  std::vector<std::unique_ptr<SortedRecord>> sorted_;
  std::vector<std::unique_ptr<S_DEF>> copies_;
};

// Scores every pair once with the recording copy on the loaded knowledge
// base, with the default tuning, and returns one replay per pair.
std::vector<CallReplay> RecordCalls(const std::vector<EntryPair>& pairs);

}  // namespace tavrin::bench

#endif  // TAVRIN_BENCH_SUPPORT_CALL_REPLAY_H_
