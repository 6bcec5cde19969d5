// Tavrin_Api.h - the interface of the knowledge-base library.
//
// Three stateless facade classes with eight operations. The similarity
// library calls them on process-wide instances (DicApi, TaxApi, DisApi) and
// never knows which implementation it is linked against: the kb/ library for
// real use, or a scripted double in the unit tests. Names, parameter and result
// types are fixed; hosts and both implementations depend on them.
//
// The library must be ready (a knowledge base loaded) before any call.
#ifndef TAVRIN_API_H_
#define TAVRIN_API_H_

#include "Tavrin_Def.h"

#if defined(_WIN32)
#if defined(Tavrin_Api_EXPORTS)
#define TAVRIN_API_EXPORT __declspec(dllexport)
#else
#define TAVRIN_API_EXPORT __declspec(dllimport)
#endif
#else
#define TAVRIN_API_EXPORT __attribute__((visibility("default")))
#endif

// Dictionary: entry definitions.
class TAVRIN_API_EXPORT CTAVRIN_API_DIC {
 public:
  // The definition of an entry (0 to GetUnitNum() - 1). Never null; owned by
  // the library and only read by callers.
  const S_DEF* Get_DEF(TAVRIN_ULONG entry);
};

// Taxonomy: codes, hypernym paths, frames and the library's record
// comparisons.
class TAVRIN_API_EXPORT CTAVRIN_API_TAX {
 public:
  // The frame of the taxonomy class of a root sememe, or null when it has
  // none. Owned by the library; callers only read it.
  S_DEF* Get_Tax_Fram(unsigned short sememe);

  // >= 0 when record a matches record b (called with 0, 0), < 0 otherwise.
  // Not symmetric.
  int Def_Match(const S_DEF* a, const S_DEF* b, int node_a, int node_b);

  // The 16-bit code of a sememe or role, named by zero-ended GBK bytes.
  unsigned short Get_Sememe_Code(char* gbk_name);

  // Fills the caller's buffer of HYPERNYM_PATH_MAX entries with the hypernym
  // path of a sememe, ended by PATH_END. Callers ignore the returned pointer.
  unsigned short* Get_HypernymPath(unsigned short sememe,
                                   unsigned short* path);

  // 0 when the sub-tree under node_a of a equals the sub-tree under node_b of
  // b; any other value otherwise.
  int Def_Compare(const S_DEF* a, const S_DEF* b, int node_a, int node_b);

  // Brings a record into the library's canonical form, fit for Def_Compare.
  void Def_Sort(S_DEF* def);
};

// Dictionary size.
class TAVRIN_API_EXPORT CTAVRIN_API_DIS {
 public:
  // Number of entries; entry numbers run from 0 to this minus 1.
  TAVRIN_ULONG GetUnitNum();
};

#endif  // TAVRIN_API_H_
