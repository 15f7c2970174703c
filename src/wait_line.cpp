// The wait lines: waits in tenths written in fixed notation, and the exact
// difference of times too large for 64-bit tenths.
#include "wait_line.hpp"

#include <charconv>

namespace replaygen {

namespace {

// The digits of a number of tenths of any time, right-aligned behind zeros:
// the largest double's tenths have 310.
using tenths_digits = std::array<char, max_wait_chars - 1>;

tenths_digits digits_of(request_time time) {
  std::array<char, max_wait_chars> text;
  char* end = text.data() + text.size();
  if (time.is_in_tenths()) {
    end = std::to_chars(text.data(), end, time.tenths()).ptr;
  } else {
    // Rounded to a tenth on the exact binary value, a tie going to even, as
    // the tenths of the other times are; then the point taken out.
    end = std::to_chars(text.data(), end, time.seconds(), std::chars_format::fixed, 1).ptr;
    end[-2] = end[-1];
    --end;
  }
  tenths_digits digits;
  std::fill(digits.begin(), digits.end(), '0');
  std::copy_backward(text.data(), end, digits.end());
  return digits;
}

}  // namespace

char* write_tenths(std::uint64_t tenths, char* to) {
  // Leaves room for the point and the last digit.
  to = std::to_chars(to, to + max_wait_chars - 2, tenths / 10).ptr;
  *to++ = '.';
  *to++ = static_cast<char>('0' + tenths % 10);
  return to;
}

char* write_wide_wait(request_time previous, request_time now, char* to) {
  tenths_digits later = digits_of(now);
  const tenths_digits earlier = digits_of(previous);
  // Digits of one width compare as their numbers do.
  if (later <= earlier) return write_tenths(0, to);
  bool borrow = false;
  for (std::size_t i = later.size(); i-- > 0;) {
    int digit = later[i] - earlier[i] - (borrow ? 1 : 0);
    borrow = digit < 0;
    later[i] = static_cast<char>('0' + (borrow ? digit + 10 : digit));
  }
  // No zeros in front, but the one before the point of a wait below a second.
  const auto first = std::find_if(later.begin(), later.end() - 2, [](char c) { return c != '0'; });
  to = std::copy(first, later.end() - 1, to);
  *to++ = '.';
  *to++ = later.back();
  return to;
}

}  // namespace replaygen
