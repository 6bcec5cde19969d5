// The module entry point. It answers every loader notification with success
// and does nothing else; other platforms need no entry point at all.
#if defined(_WIN32)
#include <windows.h>

BOOL APIENTRY DllMain(HMODULE, DWORD, LPVOID) { return TRUE; }
#endif
