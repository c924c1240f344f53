// Stand-in uninstaller tool: appends its argument count, its arguments and its
// working folder, each ended by a NUL byte, to the file named by
// $PROBE_RECORD, then exits with 0.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  const char* record = std::getenv("PROBE_RECORD");
  if (!record) return 2;
  std::FILE* f = std::fopen(record, "ab");
  if (!f) return 3;
  std::fprintf(f, "%d%c", argc, 0);
  for (int i = 0; i < argc; ++i) std::fprintf(f, "%s%c", argv[i], 0);
  char cwd[PATH_MAX];
  std::fprintf(f, "%s%c", getcwd(cwd, sizeof cwd) ? cwd : "?", 0);
  std::fclose(f);
  return 0;
}
