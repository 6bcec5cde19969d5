#include "knowledge_base.h"

namespace tavrin::kb {
namespace {

// A plain pointer rather than a static smart pointer: facade calls made
// while other static objects are destroyed at exit still find the knowledge
// base (or null), never a destroyed holder.
const KnowledgeBase* g_current = nullptr;

}  // namespace

const KnowledgeBase* Current() { return g_current; }

void Install(std::unique_ptr<KnowledgeBase> kb) {
  const KnowledgeBase* old = g_current;
  g_current = kb.release();
  delete old;
}

}  // namespace tavrin::kb
