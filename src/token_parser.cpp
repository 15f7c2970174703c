// The token's rules: the time of a request token, scanned from its bytes,
// and where its payload starts.
#include "token_parser.hpp"

#include <cmath>

#include "byte_scan.hpp"
#include "hot_inline.hpp"

namespace replaygen {

namespace {

// Ten times `seconds` (not negative), rounded to a whole number on its exact
// value, a tie going to even; none where ten times it is 2^52 or more.
std::optional<std::uint64_t> rounded_tenths(double seconds) {
  // 10x is 8x + 2x, both exact (powers of two), and their sum's rounding error
  // is exact too (Fast2Sum, as |8x| >= |2x|): tenths + error is exactly 10x.
  // Needs every operation rounded on its own: no fused multiply-add.
  const double eight = seconds * 8.0, two = seconds * 2.0;
  const double tenths = eight + two;
  const double error = two - (tenths - eight);
  if (!(tenths < 0x1p52)) return std::nullopt;
  const auto whole = static_cast<std::uint64_t>(tenths);
  // The fraction less one half is exact below 2^52 and, unless zero, larger
  // than the error (a multiple of tenths' ulp, which the error is below half
  // of): the sum has the sign of 10x's distance above the half.
  const double above_half = (tenths - static_cast<double>(whole) - 0.5) + error;
  // Decided without branches, which would go either way at random.
  const bool up = (above_half > 0.0) | ((above_half >= 0.0) & (whole % 2 == 1));
  return whole + (up ? 1 : 0);
}

// The time of a digit string of at most exact_digit_count digits, whose
// value is `value`, `fraction_digits` of them after the mark (fewer than 23):
// the value is exact in a double, and so is the power of ten.
REPLAYGEN_HOT_INLINE request_time small_time(std::uint64_t value, std::uint64_t fraction_digits) {
  const double seconds =
      static_cast<double>(value) / exact_powers_of_ten[static_cast<std::size_t>(fraction_digits)];
  // Written in tenths, the time is its own rounding: the double nearest to
  // t / 10 (below 2^49, where a double's step is at most 2^-4) lies within
  // 2^-5 of it, so that ten times it lies within 0.3125 of t.
  const std::uint64_t tenths = fraction_digits == 0 ? value * 10 : value;
  if (fraction_digits <= 1 && tenths <= static_cast<std::uint64_t>(max_tenths))
    return request_time::in_tenths(static_cast<std::int64_t>(tenths));
  return time_at(seconds);
}

// A digit past the ones that integers hold exactly, `small_value` being their
// value: from here on the value is the double arithmetic's, with the leading
// digits kept on the side.
void push_long_digit(token_scan& scan, std::uint64_t small_value, unsigned char digit) {
  if (!scan.long_digits) {
    scan.long_digits = true;
    scan.value = static_cast<double>(small_value);
    scan.digits.reset();
    scan.digits.push_all(small_value);
  }
  scan.value = (scan.value * 10.0 + digit) - 48.0;
  scan.digits.push(static_cast<char>(digit));
}

using byte_scan::is_digit;

// Up to ten to the eighth: a factor for each count of digits taken at once.
constexpr auto integer_powers_of_ten = powers_of_ten<std::uint64_t, 9>();

// Takes the run of digits at `p` into `value`, up to eight of them at once;
// `p` must have eight bytes readable and start with a digit. Returns how many
// digits it took.
unsigned take_digits(std::uint64_t& value, const char* p) {
  const std::uint64_t word = byte_scan::load_word(p);
  const unsigned count = byte_scan::leading_digits(word);
  value = value * integer_powers_of_ten[count] + byte_scan::digits_value(word, count);
  return count;
}

// The true value of the digits since the last '[' over ten to the power of
// the count of fraction digits.
double exact_value(const token_scan& scan) {
  if (scan.long_digits) return scan.digits.value(scan.running.fraction_digits);
  exact_digits digits;
  digits.push_all(scan.running.small_value);
  return digits.value(scan.running.fraction_digits);
}

}  // namespace

scan_end<time_part_stop> scan_time_part(token_scan& scan, const char* begin, const char* end) {
  token_scan::running_state running = scan.running;
  const char* p = begin;
  time_part_stop stop = time_part_stop::at_input_end;
  for (; p != end; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (is_digit(c)) {
      if (running.small_digit_count < token_scan::exact_digit_count) {
        running.small_value = running.small_value * 10 + (c - '0');
        ++running.small_digit_count;
      } else {
        push_long_digit(scan, running.small_value, c);
      }
      if (running.seen_mark) ++running.fraction_digits;
    } else if (c == ']') {
      stop = time_part_stop::past_bracket;
      ++p;
      break;
    } else if (ends_token(c)) {
      stop = stop_at_token_end<time_part_stop>(c);
      break;
    } else if (c == '[') {
      running.small_value = 0;
      running.small_digit_count = 0;
      scan.long_digits = false;
    } else {
      running.seen_mark = true;
    }
  }
  scan.running = running;
  return {p, stop};
}

double timestamp(const token_scan& scan) {
  const double value =
      scan.long_digits ? scan.value : static_cast<double>(scan.running.small_value);
  if (std::isfinite(value) && scan.running.fraction_digits <= max_exponent_of_ten)
    return value / power_of_ten(scan.running.fraction_digits);
  return exact_value(scan);
}

request_time time_at(double seconds) {
  const std::optional<std::uint64_t> tenths = rounded_tenths(seconds);
  return tenths ? request_time::in_tenths(static_cast<std::int64_t>(*tenths))
                : request_time::beyond_tenths(seconds);
}

request_time time_of(const token_scan& scan) {
  if (scan.long_digits || scan.running.fraction_digits >= exact_powers_of_ten.size())
    return time_at(timestamp(scan));
  return small_time(scan.running.small_value, scan.running.fraction_digits);
}

std::optional<usual_time_part> parse_usual_time(const char* begin, const char* end) {
  // Room for what is read: the '[', eight bytes of whole digits, the point and
  // eight bytes of fraction digits, in which the ']' after fifteen digits at
  // most also lies.
  constexpr std::ptrdiff_t room = 18;
  if (end - begin < room || begin[0] != '[') return std::nullopt;
  const std::uint64_t whole_word = byte_scan::load_word(begin + 1);
  const unsigned whole_digits = byte_scan::leading_digits(whole_word);
  if (whole_digits == 0) return std::nullopt;
  std::uint64_t value = byte_scan::digits_value(whole_word, whole_digits);
  const char* p = begin + 1 + whole_digits;
  unsigned fraction_digits = 0;
  if (*p == '.' && is_digit(static_cast<unsigned char>(p[1]))) {
    ++p;
    if (p[1] == ']') {  // one digit after the point, the most common by far
      value = value * 10 + static_cast<unsigned char>(*p) - '0';
      fraction_digits = 1;
    } else {
      fraction_digits = take_digits(value, p);
      if (whole_digits + fraction_digits > token_scan::exact_digit_count) return std::nullopt;
    }
    p += fraction_digits;
  }
  if (*p != ']') return std::nullopt;
  return usual_time_part{small_time(value, fraction_digits), p + 1};
}

}  // namespace replaygen
