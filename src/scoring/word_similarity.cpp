// CountWS: the word-similarity score of two dictionary entries, composed by
// word_similarity_steps.h from steps that ask the knowledge-base library on
// every call.
#include "Tavrin_WS_Api.h"
#include "word_similarity_steps.h"

double CTAVRIN_WS_API::CountWS(TAVRIN_ULONG a, TAVRIN_ULONG b, float alpha,
                               float weightClass, float weightFrame,
                               float weightDef, float matchBonus) {
  // The steps of one call: the object's own members and the facades, with
  // MatchNum set to 0 before each matching step and read after it.
  struct LibrarySteps {
    CTAVRIN_WS_API& api;
    const S_DEF* def_a;
    const S_DEF* def_b;

    bool Bonus() {
      return TaxApi.Def_Match(def_a, def_b, 0, 0) >= 0 ||
             TaxApi.Def_Match(def_b, def_a, 0, 0) >= 0;
    }
    unsigned char WholeMatches() {
      api.MatchNum = 0;
      api.Def_Compare(def_a, def_b, 0, 0);
      return api.MatchNum;
    }
    bool RolePair() { return api.CountSpecialDomain(def_a, def_b); }
    bool NegationPair() { return api.CountSpecialDomainNegative(def_a, def_b); }
    unsigned char ClassSteps() {
      const unsigned short class_a = api.CountSpecialClass(def_a);
      const unsigned short class_b = api.CountSpecialClass(def_b);
      return api.CountSteps(class_a, class_b);
    }
    bool FrameMatches(unsigned char* matches, int* node_count_sum) {
      api.MatchNum = 0;
      const S_DEF* frame_a = TaxApi.Get_Tax_Fram(def_a->Node[0].Sememe);
      const S_DEF* frame_b = TaxApi.Get_Tax_Fram(def_b->Node[0].Sememe);
      if (frame_a == nullptr || frame_b == nullptr) return false;
      api.Def_Compare(frame_a, frame_b, 0, 0);
      *matches = api.MatchNum;
      *node_count_sum = frame_a->NodeNum + frame_b->NodeNum;
      return true;
    }
    unsigned char EventMatches() {
      api.MatchNum = 0;
      api.Capture_Def_CoEvent(def_a, def_b);
      return api.MatchNum;
    }
  };

  const S_DEF* def_a = DicApi.Get_DEF(a);
  const S_DEF* def_b = DicApi.Get_DEF(b);
  LibrarySteps steps{*this, def_a, def_b};
  return tavrin_ws::ComposeScore(
      steps, *def_a, *def_b,
      {alpha, weightClass, weightFrame, weightDef, matchBonus});
}
