// The command that line 5 of the script runs where REPLAYGEN_JAR names the
// jar: "java -jar" and the jar's absolute path, quoted for the shell that
// runs the script, as a Python literal in ASCII alone, which every Python
// from 2.7 on reads as one line and the same command.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace replaygen {

// A jar's path that the script cannot carry to java whole.
struct jar_refused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// For /bin/sh: the path in single quotes, in a bytes literal, which Python
// hands to the shell byte for byte, whatever the locale and the bytes.
std::string sh_jar_command(std::string_view absolute_jar);

// For cmd.exe: the path in double quotes, in a text literal of its UTF-16,
// which Python 3 hands to Windows whole. Refuses a path that cmd.exe cannot
// carry, or that Windows cannot hold.
std::string cmd_exe_jar_command(std::u16string_view absolute_jar);

}  // namespace replaygen
