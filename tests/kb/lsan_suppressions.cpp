// The similarity library never releases its index tables (copies of an
// object may still use them), so a leak check at exit would report every
// successful Initial_SynsetIdx. Only that allocation is exempt.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVRIN_KB_TESTS_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TAVRIN_KB_TESTS_ASAN 1
#endif

#if defined(TAVRIN_KB_TESTS_ASAN)
extern "C" const char* __lsan_default_suppressions() {
  return "leak:tavrin_ws::AllocateSynsetTables\n";
}
#endif
