// The script generator: turns standard input, handed over in pieces of any
// size, into the replay script, one block of lines for each request token.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "output_buffer.hpp"
#include "script_text.hpp"
#include "token_parser.hpp"

namespace replaygen {

// Input that is no request list at all, refused before any of the script is
// written.
struct input_refused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Writes the script's opening lines, the blocks of the request tokens and the
// closing lines. A UTF-8 byte order mark at the start of input is skipped;
// input that starts with a UTF-16 one is refused with input_refused.
class script_generator {
 public:
  // `jar_command`, the Python literal of the command that line 5 runs, must
  // outlive the generator.
  explicit script_generator(output_buffer& out, std::string_view jar_command = fixed_jar_command)
      : out_(out), jar_command_(jar_command) {}

  void feed(const char* begin, const char* end);
  // At the end of input: ends the last token and writes the closing lines.
  void finish();

 private:
  // Where the next byte of input goes: the one-pass lane, which skips the
  // space between words and writes usual requests whole, and so handles almost
  // every byte; a token's time part; its payload; or the rest of a word after
  // a NUL, which ends its token before the word ends.
  enum class place { lane, time, payload, after_nul };

  // Where the bytes after a held start of input go on: the held bytes that
  // turned out to be words, then `rest` of the piece of input.
  struct input_start {
    std::string_view held_words;
    const char* rest;
  };
  // Holds the first bytes of input until they are known to be a byte order
  // mark or not, and refuses a UTF-16 one; none while they may still be one.
  std::optional<input_start> hold_input_start(const char* begin, const char* end);
  // Writes the opening lines, then the words of `held_words`.
  void start_script(std::string_view held_words);
  void feed_words(const char* p, const char* end);

  // The steps over the input, one for each place: each goes from `p` as far
  // as its place lasts, sets the place that goes on from there, and returns
  // where that is.
  const char* write_usual_requests(const char* p, const char* end);
  const char* take_time_part(const char* p, const char* end);
  const char* take_payload(const char* p, const char* end);
  const char* skip_rest_of_word(const char* p, const char* end);

  // What the lane's loop changes: where it reads the input and writes the
  // output, and the time of the request before.
  struct lane_position {
    const char* from;
    char* to;
    std::optional<request_time> previous;
  };
  // The lane's loop: skips the space between words, then writes the requests
  // whose time part has the usual shape, in one pass, for as long as the
  // output, up to `to_end`, holds a request's lines. It stops at a word of
  // another shape, or inside the last one's payload where the input or the
  // output cuts it short, for the general path to go on with; `at` is then
  // where it stopped, and it returns the place that goes on there.
  static place run_lane(lane_position& at, const char* from_end, const char* to_end);

  // Writes the head of the request whose time part is scanned, and starts the
  // scan afresh for the next token.
  void start_request();
  // Writes the end of a request, after its payload.
  void end_request();
  // Writes the whole request of a token that ends in its time part: a token
  // without ']' has an empty payload.
  void write_request_without_payload();

  output_buffer& out_;
  std::string_view jar_command_;
  bool started_ = false;
  std::array<char, 3> held_{};  // the longest mark's length
  std::size_t held_count_ = 0;
  place place_ = place::lane;
  token_scan scan_;
  std::optional<request_time> previous_;  // none before the first request
};

}  // namespace replaygen
