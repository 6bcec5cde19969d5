// A user's program: loads a knowledge base (the installed sample unless a
// path is given) and prints the score of the first senses of two words.
#include <cstdio>
#include <vector>

#include "Tavrin_WS_Api.h"
#include "tavrin_kb.h"
#include "tavrin_tuning.h"

int main(int argc, char** argv) {
#if defined(TAVRIN_SAMPLE_KB)
  const char* path = argc > 1 ? argv[1] : TAVRIN_SAMPLE_KB;
#else
  if (argc < 2) {
    std::fprintf(stderr, "usage: consumer KB-FILE\n");
    return 2;
  }
  const char* path = argv[1];
#endif
  const tavrin::kb::Status loaded = tavrin::kb::LoadFile(path);
  if (!loaded.ok) {
    std::fprintf(stderr, "%s\n", loaded.message.c_str());
    return 1;
  }
  const std::vector<TAVRIN_ULONG> car = tavrin::kb::FindEntries("car");
  const std::vector<TAVRIN_ULONG> bus = tavrin::kb::FindEntries("bus");
  if (car.empty() || bus.empty()) {
    std::fprintf(stderr, "%s: car or bus missing\n", path);
    return 1;
  }
  const tavrin::Tuning t;
  CTAVRIN_WS_API ws{};
  std::printf("car bus %.6f\n", ws.CountWS(car[0], bus[0], t.alpha, t.w_class,
                                           t.w_frame, t.w_def, t.bonus));
  return 0;
}
