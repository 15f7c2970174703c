// Takes a request token apart: where words and tokens end, the time between
// its brackets, and where its payload (everything after the first ']') starts.
#pragma once

#include <array>
#include <bit>
#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "exact_decimal.hpp"

namespace replaygen {

// Bytes that end a word of input: the ones the "%s" read conversion skips.
inline constexpr auto word_space_bytes = [] {
  std::array<bool, 256> space{};
  for (const char c : std::string_view(" \t\n\v\f\r")) space[static_cast<unsigned char>(c)] = true;
  return space;
}();

constexpr bool is_word_space(unsigned char c) { return word_space_bytes[c]; }

// A NUL ends the token for the parser, though not the input word.
inline constexpr auto token_end_bytes = [] {
  std::array<bool, 256> ends = word_space_bytes;
  ends['\0'] = true;
  return ends;
}();

constexpr bool ends_token(unsigned char c) { return token_end_bytes[c]; }

// Scan state of one token, set afresh for every token, in two parts: the
// running state, which every byte of the time part may change, and which the
// scan therefore copies into a local at its start, for the compiler to keep
// in registers, and back at its end; and the state of long digit strings,
// which few tokens have, changed where it stands.
struct token_scan {
  // Up to this many digits since the last '[', the digit arithmetic on
  // doubles is exact, so it is done on integers, which is faster.
  static constexpr unsigned exact_digit_count = 15;

  struct running_state {
    std::uint64_t small_value = 0;  // value of the digits, while there are few
    unsigned small_digit_count = 0;
    bool seen_mark = false;             // a decimal mark is passed
    std::uint64_t fraction_digits = 0;  // how many digits came after the mark
  };
  running_state running;

  // More digits: `value` and `digits` take over, set afresh when
  // `long_digits` is set, so that nothing else clears them, the digit array
  // least of all.
  bool long_digits = false;
  double value = 0.0;   // value of the digits, once there are more
  exact_digits digits;  // the leading digits since the last '['

  void reset() {
    running = {};
    long_digits = false;
  }
};

// Where the scan of a token's time part stopped: just past its first ']',
// where the payload starts; where the token ends, at a byte that ends its word
// or at a NUL, which ends the token before its word ends; or at the end of the
// piece of input, the time part going on in the next.
enum class time_part_stop { past_bracket, at_word_end, at_nul, at_input_end };
// Where a scan of either part of a token stopped, and why.
template <typename Stop>
struct scan_end {
  const char* at;
  Stop stop;
};

// How a byte that ends the token ends it, in either part of the token.
template <typename Stop>
constexpr Stop stop_at_token_end(unsigned char c) {
  return c == '\0' ? Stop::at_nul : Stop::at_word_end;
}

// Scans the time part of a token from `begin` up to where it stops; a token
// split across reads is scanned in several calls. A token without ']' stops
// at its end.
scan_end<time_part_stop> scan_time_part(token_scan& scan, const char* begin, const char* end);

// The token's time in seconds, once its time part is scanned.
double timestamp(const token_scan& scan);

// Times are computed on doubles rounded step by step, as written.
static_assert(FLT_EVAL_METHOD == 0,
              "double arithmetic must not use extended precision: on 32-bit x86, build with "
              "-msse2 -mfpmath=sse");

// Times of up to this many tenths of a second are kept in tenths.
inline constexpr std::int64_t max_tenths = std::int64_t{1} << 52;

// A request's time: its timestamp rounded to whole tenths of a second on its
// exact binary value, a tie going to the even one. Each wait is the
// difference of two rounded times, so that every request is sent at its own
// time rounded, however many come before it. Held in one word, which the hot
// loop keeps in a register: the tenths where they are at most max_tenths, and
// beyond them the timestamp itself, its tenths found at need, with the top bit
// set, which a timestamp's own bits (its sign) never have.
class request_time {
 public:
  static request_time in_tenths(std::int64_t tenths) {
    return request_time(static_cast<std::uint64_t>(tenths));
  }
  static request_time beyond_tenths(double seconds) {
    return request_time(std::bit_cast<std::uint64_t>(seconds) | beyond_flag);
  }
  bool is_in_tenths() const { return (word_ & beyond_flag) == 0; }
  // Both tested at once.
  friend bool both_in_tenths(request_time a, request_time b) {
    return ((a.word_ | b.word_) & beyond_flag) == 0;
  }
  // Where the time is in tenths.
  std::int64_t tenths() const { return static_cast<std::int64_t>(word_); }
  // Where it is beyond them.
  double seconds() const { return std::bit_cast<double>(word_ & ~beyond_flag); }

 private:
  static constexpr std::uint64_t beyond_flag = std::uint64_t{1} << 63;
  explicit request_time(std::uint64_t word) : word_(word) {}
  std::uint64_t word_;
};

// The time of a timestamp in seconds (finite, not negative).
request_time time_at(double seconds);

// The time of the token whose time part is scanned into `scan`.
request_time time_of(const token_scan& scan);

// A time part of the usual shape, "[", digits, a "." and more digits if any,
// and "]", with at most eight digits on each side of the point and fifteen in
// all: its time, and where it ends.
struct usual_time_part {
  request_time time;
  const char* end;
};

// Scans a usual time part at `begin` in a few steps; none if the token is of
// another shape or too near `end`, for scan_time_part to take.
std::optional<usual_time_part> parse_usual_time(const char* begin, const char* end);

}  // namespace replaygen
