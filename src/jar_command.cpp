// The command that names the jar, quoted for the shell and written as a
// Python literal.
#include "jar_command.hpp"

namespace replaygen {

namespace {

// Appends `digits` hexadecimal digits of `code`, as Python's escapes take them.
void append_hex(std::string& literal, char32_t code, int digits) {
  constexpr std::string_view hex_digits = "0123456789abcdef";
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
    literal += hex_digits[(code >> shift) & 0xf];
}

// Appends `code`, a byte of a bytes literal or a character of a text one, as
// it stands in the literal: printable ASCII as itself, a backslash and a
// double quote escaped, any other by its number, so that the line holds no
// line end and no byte that the script's encoding could change.
void append_literal_character(std::string& literal, char32_t code) {
  if (code == '\\' || code == '"') {
    literal += '\\';
    literal += static_cast<char>(code);
  } else if (code >= ' ' && code <= '~') {
    literal += static_cast<char>(code);
  } else if (code <= 0xff) {
    literal += "\\x";
    append_hex(literal, code, 2);
  } else if (code <= 0xffff) {
    literal += "\\u";
    append_hex(literal, code, 4);
  } else {
    literal += "\\U";
    append_hex(literal, code, 8);
  }
}

constexpr bool is_high_surrogate(char16_t unit) { return unit >= 0xd800 && unit <= 0xdbff; }
constexpr bool is_low_surrogate(char16_t unit) { return unit >= 0xdc00 && unit <= 0xdfff; }

// Refuses what a Windows path cannot hold, or what stands for a character
// already lost: U+FFFD is what a path's bytes that were not UTF-8 became on
// their way into the environment.
void check_windows_path(std::u16string_view jar) {
  for (const char16_t unit : jar) {
    if (unit == u'"') throw jar_refused("a Windows path cannot hold a double quote");
    if (unit < u' ') throw jar_refused("a Windows path cannot hold a control character");
    if (unit == u'\uFFFD')
      throw jar_refused(
          "the path holds U+FFFD, which stands for characters lost before replaygen read them, "
          "as bytes that are not UTF-8 are");
  }
}

}  // namespace

std::string sh_jar_command(std::string_view absolute_jar) {
  // In single quotes every byte but the quote itself is plain to the shell.
  std::string word = "java -jar '";
  for (const char byte : absolute_jar)
    word += byte == '\'' ? std::string_view("'\\''") : std::string_view(&byte, 1);
  word += '\'';
  std::string literal = "b\"";
  for (const char byte : word) append_literal_character(literal, static_cast<unsigned char>(byte));
  return literal + '"';
}

std::string cmd_exe_jar_command(std::u16string_view absolute_jar) {
  check_windows_path(absolute_jar);
  // In double quotes, spaces, '&', '^' and the like are plain to cmd.exe; a
  // Windows program reads 2n backslashes before a quote as n, so those that
  // end the path are doubled.
  std::u16string word = u"java -jar \"";
  word += absolute_jar;
  word.append(absolute_jar.size() - absolute_jar.find_last_not_of(u'\\') - 1, u'\\');
  word += u'"';
  // A text literal with the "u" prefix: Python 2.7 refuses a character
  // beyond ASCII in it rather than hand on its escape.
  std::string literal = "u\"";
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (is_high_surrogate(word[i]) && i + 1 < word.size() && is_low_surrogate(word[i + 1])) {
      append_literal_character(
          literal, 0x10000 + ((char32_t{word[i]} - 0xd800) << 10) + (word[i + 1] - 0xdc00));
      ++i;
    } else {
      append_literal_character(literal, word[i]);
    }
  }
  return literal + '"';
}

}  // namespace replaygen
