// The obvious way to write the program, kept only as the benchmark's
// baseline: one formatted read per token and formatted prints per line.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// A time in whole tenths of a second, rounded as printf rounds it.
static long long tenths_of(double seconds) {
  // "%.1f" rounds as printf does; moving the tenths digit over the point and ending the string
  // there turns "1.5" into "15".
  char text[400];
  std::snprintf(text, sizeof text, "%.1f", seconds);
  char* point = std::strchr(text, '.');
  point[0] = point[1];
  point[1] = '\0';
  return std::atoll(text);
}

int main() {
  std::printf("import subprocess\nimport time\nimport threading\n");
  std::printf("ff = open(\"output.txt\",\"w\")\n");
  std::printf(
      "output1 = subprocess.Popen(\"java -jar G:\\compus\\OO\\quillmarsh\\quillmarsh.jar\","
      "stdin = subprocess.PIPE,stdout = ff,shell=True)\n");
  static char token[1 << 16];
  int count = 0;
  long long previous = 0;
  // Each whitespace-separated word is one token of at most 65535 bytes, leaving room for the
  // terminator.
  while (std::scanf("%65535s", token) == 1) {
    double value = 0.0;
    bool seen_mark = false;
    int fraction_digits = 0;
    const char* payload = "";
    // A token without ']' keeps the empty payload.
    for (const char* p = token; *p != '\0'; ++p) {
      if (*p == ']') {
        payload = p + 1;
        break;
      }
      if (*p == '[') {
        value = 0.0;
      } else if (*p < '0' || *p > '9') {
        seen_mark = true;
      } else {
        // Subtracting 48, the code of '0', adds the digit; digits after any non-digit count as
        // fractional, so "[1.5]" gives 15 with one fraction digit: 1.5 seconds.
        value = (value * 10.0 + *p) - 48.0;
        if (seen_mark) ++fraction_digits;
      }
    }
    const long long tenths = tenths_of(value / std::pow(10.0, fraction_digits));
    if (count > 0) {
      // An earlier time waits zero; going from 15 to 32 tenths writes time.sleep(1.7).
      const long long wait = std::max(tenths - previous, 0LL);
      std::printf("time.sleep(%lld.%lld)\n", wait / 10, wait % 10);
    }
    std::printf("output1.stdin.write(b\"");
    for (const char* p = payload; *p != '\0'; ++p) {
      const auto c = static_cast<unsigned char>(*p);
      // Space, control bytes and bytes above '~' become hex escapes.
      if (c == '\\' || c == '"')
        std::printf("\\%c", c);
      else if (c < '!' || c > '~')
        std::printf("\\x%02x", c);
      else
        std::putchar(c);
    }
    std::printf("\\n\")\n");
    std::printf("output1.stdin.flush()\n");
    previous = tenths;
    ++count;
  }
  std::printf("output1.stdin.close()\nff.close()\n");
  return 0;
}
