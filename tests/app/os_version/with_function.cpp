// A system-information library as the About box asks it: GetOSVersionStringW
// fills a UTF-16 buffer.  OSINFO_FILL_ALL fills every unit without a terminator.
#include <cstring>

extern "C" int GetOSVersionStringW(char16_t* buffer, int length) {
#ifdef OSINFO_FILL_ALL
  for (int i = 0; i < length; ++i) buffer[i] = u'x';
#else
  const char16_t text[] = u"Test OS 1.0 (\u00e9)";
  const int n = static_cast<int>(sizeof(text) / sizeof(text[0]));
  if (n > length) return 1;
  std::memcpy(buffer, text, sizeof(text));
#endif
  return 0;
}
