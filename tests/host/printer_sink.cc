// A printer command for the Windows tests: copies its standard input byte for byte to the file
// its argument names; "--hang FILE" writes its process id to FILE and waits without reading.

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string_view>

int main(int argc, char** argv) {
  _setmode(_fileno(stdin), _O_BINARY);
  if (argc == 3 && std::string_view(argv[1]) == "--hang") {
    std::FILE* pid = std::fopen(argv[2], "w");
    if (pid == nullptr) return 2;
    std::fprintf(pid, "%lu", GetCurrentProcessId());
    std::fclose(pid);
    Sleep(60000);
    return 0;
  }
  if (argc != 2) return 2;
  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) return 2;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0;) {
    std::fwrite(buffer, 1, n, out);
  }
  return std::fclose(out) == 0 ? 0 : 2;
}
