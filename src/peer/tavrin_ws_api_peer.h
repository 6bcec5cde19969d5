// Access to the private members of CTAVRIN_WS_API (Def_Compare, CountSteps,
// the match tables, ...), which the class names this struct as a friend of.
// The score explanation calls the steps one by one, the way CountWS does, so
// that it shows the terms the library itself computes; the unit tests, fuzz
// targets and benchmarks reach the tables. One definition for all of them:
// a program may link several, and the language allows the struct only one.
// Not installed: it is no part of the library's interface.
#ifndef TAVRIN_PEER_TAVRIN_WS_API_PEER_H_
#define TAVRIN_PEER_TAVRIN_WS_API_PEER_H_

#include "Tavrin_WS_Api.h"

struct TavrinWsApiTestPeer {
  using Api = CTAVRIN_WS_API;
  static unsigned char& MatchNum(Api& api) { return api.MatchNum; }
  static int* SynsetTab(Api& api) { return api.SynsetTab; }
  static int* PairTabA(Api& api) { return api.PairTabA; }
  static int* PairTabB(Api& api) { return api.PairTabB; }

  static void Def_Compare(Api& api, const S_DEF* a, const S_DEF* b, int x,
                          int y) {
    api.Def_Compare(a, b, x, y);
  }
  static unsigned char CountSteps(Api& api, unsigned short a,
                                  unsigned short b) {
    return api.CountSteps(a, b);
  }
  static unsigned short CountSpecialClass(Api& api, const S_DEF* def) {
    return api.CountSpecialClass(def);
  }
  static void Capture_Def(Api& api, const S_DEF* source, S_DEF* target,
                          int start) {
    api.Capture_Def(source, target, start);
  }
  static void Capture_Def_CoEvent(Api& api, const S_DEF* a, const S_DEF* b) {
    api.Capture_Def_CoEvent(a, b);
  }
  static bool CountSpecialDomain(Api& api, const S_DEF* a, const S_DEF* b) {
    return api.CountSpecialDomain(a, b);
  }
  static bool CountSpecialDomain(Api& api, const S_DEF* a, const S_DEF* b,
                                 unsigned short x, unsigned short y) {
    return api.CountSpecialDomain(a, b, x, y);
  }
  static int FindSpecialDomain1(Api& api, const S_DEF* def,
                                unsigned short role) {
    return api.FindSpecialDomain1(def, role);
  }
  static int FindSpecialDomain2(Api& api, const S_DEF* def,
                                unsigned short role) {
    return api.FindSpecialDomain2(def, role);
  }
  static bool CountSpecialDomainNegative(Api& api, const S_DEF* a,
                                         const S_DEF* b) {
    return api.CountSpecialDomainNegative(a, b);
  }
};

#endif  // TAVRIN_PEER_TAVRIN_WS_API_PEER_H_
