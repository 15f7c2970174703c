// replaygen: reads timed requests such as "[1.5]go" from standard input and
// writes to standard output a Python script that replays them into a Java
// program at their times.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "jar_command.hpp"
#include "output_buffer.hpp"
#include "script_generator.hpp"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <fcntl.h>
#include <io.h>
#include <stdlib.h>
#include <windows.h>

// A console, which the C runtime's _isatty cannot tell from the NUL device.
static bool input_is_terminal() {
  DWORD mode;
  return GetConsoleMode(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stdin))), &mode) != 0;
}
static constexpr const char* end_of_typed_input = "Ctrl-Z, then Enter";

// Text mode on Windows ends a file or pipe at a 0x1A byte, which is data here;
// a console keeps text mode, so that Ctrl-Z, Enter still ends typed input.
static void read_input_as_bytes() {
  if (!input_is_terminal()) _setmode(_fileno(stdin), _O_BINARY);
}

// Windows' errors for a pipe whose reader has gone, and wine's, are EPIPE:
// the C runtime makes ERROR_NO_DATA and ERROR_PIPE_NOT_CONNECTED EINVAL,
// which says nothing of the pipe.
static int write_error_number() {
  switch (_doserrno) {
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
    case ERROR_PIPE_NOT_CONNECTED:
      return EPIPE;
    default:
      return errno;
  }
}

// Windows holds the environment in UTF-16, which carries any path it allows.
static const wchar_t* jar_setting() { return _wgetenv(L"REPLAYGEN_JAR"); }
// Absolute as Windows makes a path absolute, however long.
static std::string jar_command_for(const wchar_t* jar) {
  std::wstring path(GetFullPathNameW(jar, 0, nullptr, nullptr), L'\0');
  const DWORD length = GetFullPathNameW(jar, static_cast<DWORD>(path.size()), path.data(), nullptr);
  if (length == 0 || length >= path.size())
    throw replaygen::jar_refused("cannot make the path absolute");
  return replaygen::cmd_exe_jar_command(std::u16string(path.begin(), path.begin() + length));
}
#else
#include <unistd.h>

static void read_input_as_bytes() {}
static int write_error_number() { return errno; }

static const char* jar_setting() { return std::getenv("REPLAYGEN_JAR"); }
// Absolute as it stands, ".." and links included, for the system to resolve
// as it would here.
static std::string jar_command_for(const char* jar) {
  if (jar[0] == '/') return replaygen::sh_jar_command(jar);
  std::string path(256, '\0');
  while (getcwd(path.data(), path.size()) == nullptr) {
    if (errno != ERANGE)
      throw replaygen::jar_refused(std::string("cannot make the path absolute: ") +
                                   std::strerror(errno));
    path.resize(path.size() * 2);
  }
  path.resize(std::strlen(path.c_str()));
  if (path.back() != '/') path += '/';
  return replaygen::sh_jar_command(path + jar);
}

static bool input_is_terminal() { return isatty(STDIN_FILENO); }
static constexpr const char* end_of_typed_input = "Ctrl-D at the start of a line";
#endif

namespace {

// Large enough that reads and writes cost little per byte.
constexpr std::size_t io_chunk = 1 << 16;

struct io_failure {
  const char* what;
  int error;
};

void write_to_stdout(std::string_view bytes) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size())
    throw io_failure{"write error", write_error_number()};
}

// The command that line 5 runs: the jar that REPLAYGEN_JAR names, or, where
// it is unset or empty, the fixed one.
std::optional<std::string> named_jar_command() {
  const auto* jar = jar_setting();
  if (jar == nullptr || *jar == 0) return std::nullopt;
  // Absolute, so that the script may run elsewhere, and a path that starts
  // with '-' is no option to java.
  return jar_command_for(jar);
}

void generate_script(std::string_view jar_command) {
  replaygen::output_buffer out(io_chunk, write_to_stdout);
  replaygen::script_generator script(out, jar_command);
  // Left uninitialised, as only what is read is used: zeroing it would cost a
  // short run more than its work.
  const std::unique_ptr<char[]> input(new char[io_chunk]);
  // One end of input is enough: at a terminal, reading on would wait for another.
  while (!std::feof(stdin)) {
    const std::size_t got = std::fread(input.get(), 1, io_chunk, stdin);
    if (std::ferror(stdin)) throw io_failure{"read error", errno};
    script.feed(input.get(), input.get() + got);
  }
  script.finish();
  out.flush();
}

// Says on standard error what failed and why; returns the exit status.
int report_failure(const char* what, const char* why) {
  std::fprintf(stderr, "replaygen: %s: %s\n", what, why);
  return 1;
}

}  // namespace

int main() {
  read_input_as_bytes();
  // The program buffers in large chunks itself; a second buffer would only copy.
  std::setvbuf(stdin, nullptr, _IONBF, 0);
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  try {
    const std::optional<std::string> jar_command = named_jar_command();
    // Someone who typed "replaygen requests.txt" would otherwise see nothing happen.
    if (input_is_terminal())
      std::fprintf(stderr, "replaygen: reading requests from the terminal; end them with %s\n",
                   end_of_typed_input);
    generate_script(jar_command ? *jar_command : replaygen::fixed_jar_command);
    if (std::fclose(stdout) != 0) throw io_failure{"write error", errno};
  } catch (const io_failure& failure) {
    return report_failure(failure.what, std::strerror(failure.error));
  } catch (const replaygen::input_refused& refusal) {
    return report_failure("input error", refusal.what());
  } catch (const replaygen::jar_refused& refusal) {
    return report_failure("REPLAYGEN_JAR", refusal.what());
  }
  return 0;
}
