// Tavrin_WS_Api.h - the word-similarity library.
//
// CTAVRIN_WS_API rates how alike two dictionary entries are (CountWS) and
// tells whether two entries stand in a recorded relation (Judge_Relation,
// after Initial_SynsetIdx). Every member, private ones included, is exported.
//
// The class has no base, no virtual member and exactly four fields in a fixed
// order: hosts allocate objects by the size this header gives, so neither the
// fields nor the member names or types may change.
//
// Threads: one object must not run two CountWS calls at once (the match
// counter lives in the object); separate objects may score in parallel.
// Judge_Relation only reads and may run on several threads at once, but not
// while Initial_SynsetIdx runs on the same object.
#ifndef TAVRIN_WS_API_H_
#define TAVRIN_WS_API_H_

#include "Tavrin_Api.h"
#include "Tavrin_Def.h"

#if defined(_WIN32)
#if defined(Tavrin_WS_Api_EXPORTS)
#define TAVRIN_WS_EXPORT __declspec(dllexport)
#else
#define TAVRIN_WS_EXPORT __declspec(dllimport)
#endif
#else
#define TAVRIN_WS_EXPORT __attribute__((visibility("default")))
#endif

// Relation codes of Judge_Relation.
#define REL_PAIR_A ((unsigned short)0xFF0A)  // pair table A (antonyms)
#define REL_PAIR_B ((unsigned short)0xFF0B)  // pair table B (converses)
#define REL_SYNSET ((unsigned short)0xFF0C)  // same synset

// Step count meaning "no common hypernym" (or an empty first path).
#define STEPS_NONE ((unsigned char)255)

// The process-wide facade instances through which the library reaches the
// knowledge base.
extern TAVRIN_WS_EXPORT CTAVRIN_API_DIC DicApi;
extern TAVRIN_WS_EXPORT CTAVRIN_API_TAX TaxApi;
extern TAVRIN_WS_EXPORT CTAVRIN_API_DIS DisApi;

class TAVRIN_WS_EXPORT CTAVRIN_WS_API {
 public:
  // Loads "Tavrin_Synset.idx" from the current working directory: three
  // tables of GetUnitNum() little-endian 32-bit values (synset numbers, pair
  // table A, pair table B), 12 * N bytes in all; a longer file's tail is
  // ignored. Returns false, leaving the object and any earlier tables as they
  // were, when the file cannot be opened, is shorter than 12 * N bytes or
  // cannot be read. A successful reload gives the object new tables and keeps
  // the earlier ones allocated for copies that still use them.
  bool Initial_SynsetIdx();

  // Whether entries a and b stand in the relation `code`: REL_SYNSET (equal,
  // non-zero synset numbers), REL_PAIR_A or REL_PAIR_B (non-zero pair numbers
  // summing to 0, and both definitions the root alone). False for any other
  // code, before a successful Initial_SynsetIdx, and for an entry number at
  // or above the N of the load. Both definitions are fetched in every case.
  bool Judge_Relation(TAVRIN_ULONG a, TAVRIN_ULONG b, unsigned short code);

  // The similarity score of entries a and b (0 to GetUnitNum() - 1). The five
  // tuning values arrive with every call; the result is neither clipped nor
  // normalised. Needs no index.
  double CountWS(TAVRIN_ULONG a, TAVRIN_ULONG b, float alpha,
                 float weightClass, float weightFrame, float weightDef,
                 float matchBonus);

  // Copies all four fields; both objects then share the same tables.
  CTAVRIN_WS_API& operator=(const CTAVRIN_WS_API& other);

 private:
  // Adds to MatchNum the number of agreeing node pairs (equal Role and
  // Sememe) of the sibling runs starting at left_start and right_start, and
  // of the child runs of every agreeing pair below them. Runs are merged in
  // sibling order, so swapping the records gives the same count. Never resets
  // MatchNum; it wraps modulo 256. A start at or beyond NodeNum adds nothing.
  // A damaged record is read only within its 64 slots, and each of its runs
  // is merged at most once per call, so looping FirstChild values end.
  void Def_Compare(const S_DEF* left, const S_DEF* right, int left_start,
                   int right_start);
  // Steps between two sememes: i + j for the first code common to both
  // hypernym paths, entry i of the first path and entry j of the second, the
  // first path scanned outermost. STEPS_NONE when no code is common or the
  // first path is empty. Both paths are fetched before either is read; a
  // path without end marker ends with its 32-entry buffer.
  unsigned char CountSteps(unsigned short first, unsigned short second);
  // The sememe that places a definition in the taxonomy: that of the first
  // top-level node hung under the root by "MaterialOf" or "CoEvent", else
  // the root's. Looks up both codes on every call, in that order.
  unsigned short CountSpecialClass(const S_DEF* def);
  // Copies the sub-tree under node `start` (0 to 63) of source into target,
  // re-rooted (the root loses its role) and numbered breadth-first; Level is
  // the depth below the new root, Link is renumbered or NODE_NONE when it
  // names a node outside the copy or one copied after it. Writes target's
  // header and slots below its new NodeNum, nothing else. A damaged source
  // yields at most 64 nodes.
  void Capture_Def(const S_DEF* source, S_DEF* target, int start);
  // Adds to MatchNum the Def_Compare count (from 0, 0) of two records: the
  // sub-definition under each definition's first top-level "CoEvent" or
  // "MaterialOf" node, or the whole definition where it has none. Looks up
  // "CoEvent" then "MaterialOf" on every call.
  void Capture_Def_CoEvent(const S_DEF* a, const S_DEF* b);
  // Role-pair test over the fixed list of subject/object role pairs.
  bool CountSpecialDomain(const S_DEF* a, const S_DEF* b);
  // Role-pair test for one subject role and one object role.
  bool CountSpecialDomain(const S_DEF* a, const S_DEF* b,
                          unsigned short subject_role,
                          unsigned short object_role);
  // First top-level node with the given role, 0 when none.
  int FindSpecialDomain1(const S_DEF* def, unsigned short role);
  // First child with the given role of a top-level node without a role, 0
  // when none.
  int FindSpecialDomain2(const S_DEF* def, unsigned short role);
  // Negation-pair test: the longer definition is the shorter one plus one
  // node under "adjunct" with the sememe "neg|否".
  bool CountSpecialDomainNegative(const S_DEF* a, const S_DEF* b);

  // Lets unit tests reach the private members; adds nothing to the object.
  friend struct TavrinWsApiTestPeer;

  unsigned char MatchNum;  // match counter of the tree matching
  // The index tables, shared by copies and never released. New objects start
  // without tables; the table length travels with the tables themselves.
  int* SynsetTab = nullptr;
  int* PairTabA = nullptr;
  int* PairTabB = nullptr;
};

#endif  // TAVRIN_WS_API_H_
