#include "knowledge_base.h"

namespace tavrin::kb {
const KnowledgeBase* g_current = nullptr;

void Install(std::unique_ptr<KnowledgeBase> kb) {
  // Loads never overlap other calls, so a plain counter does; 0 is left for
  // "none" in the caches.
  static std::uint32_t last_generation = 0;
  if (kb != nullptr) {
    if (++last_generation == 0) ++last_generation;
    kb->generation = last_generation;
  }
  const KnowledgeBase* old = g_current;
  g_current = kb.release();
  delete old;
}

}  // namespace tavrin::kb
