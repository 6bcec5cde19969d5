// kb_calls.h - the seam between the recording copy of the similarity library
// and the real knowledge-base library.
//
// The floor of a score is the knowledge-base calls it makes. To see them, the
// benchmark links a second copy of the similarity library's sources
// (tavrin_bench_recording_ws) whose facade classes and object carry other
// names (TavrinRecording*), so that it can live in one executable beside the
// real shared libraries. Its facade, in recording_facade.cpp, hands every
// call to these functions, which make the call on the real library and note
// it in the replay being recorded. Only types of Tavrin_Def.h cross the seam,
// so neither side sees the other's class names.
#ifndef TAVRIN_BENCH_FLOOR_KB_CALLS_H_
#define TAVRIN_BENCH_FLOOR_KB_CALLS_H_

#include "Tavrin_Def.h"

namespace tavrin::bench::floor {

// The eight facade operations, made on the real library and recorded.
const S_DEF* GetDef(TAVRIN_ULONG entry);
TAVRIN_ULONG GetUnitNum();
S_DEF* GetTaxFram(unsigned short sememe);
unsigned short GetSememeCode(char* gbk_name);
unsigned short* GetHypernymPath(unsigned short sememe, unsigned short* path);
int DefMatch(const S_DEF* a, const S_DEF* b, int node_a, int node_b);
int DefCompare(const S_DEF* a, const S_DEF* b, int node_a, int node_b);
void DefSort(S_DEF* def);

// One CountWS of the recording copy with the default tuning (defined in
// recording_facade.cpp, where the copy's class is visible).
double RecordingCountWS(TAVRIN_ULONG a, TAVRIN_ULONG b);

}  // namespace tavrin::bench::floor

#endif  // TAVRIN_BENCH_FLOOR_KB_CALLS_H_
