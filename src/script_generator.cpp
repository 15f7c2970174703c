// The script generator: the script's opening and closing lines, the byte
// order mark, the words of the input, the heads and ends of the requests, and
// the one-pass lane for usual requests.
#include "script_generator.hpp"

#include <cstddef>
#include <optional>
#include <span>

#include "hot_inline.hpp"
#include "payload_literal.hpp"
#include "script_text.hpp"
#include "wait_line.hpp"

namespace replaygen {

namespace {

// Room for the longest request head: the lines of a request up to its
// payload, which are its wait line, unless it is the first, and the start of
// the line that sends it.
constexpr std::size_t request_head_room =
    sleep_start.size() + max_wait_chars + sleep_end.size() + send_start.size();
static_assert(request_head_room <= output_buffer::min_capacity);

// Writes the head of a request at `now` to `to`, with a wait line unless
// `previous`, the time before, is none; then keeps `now` as the time before.
// Returns the end of what it wrote.
REPLAYGEN_HOT_INLINE char* write_request_head(std::optional<request_time>& previous,
                                              request_time now, char* to) {
  if (previous) to = write_wait_line(*previous, now, to);
  previous = now;
  return write_text(send_start, to);
}

// Writes the end of a request to `to`: the end of the line that sends its
// payload, and the flush line. Returns the end of what it wrote.
REPLAYGEN_HOT_INLINE char* write_request_end(char* to) { return write_text(send_end, to); }

// The least room in which the lane writes a request: its lines but for most
// of its payload, which is copied as far as the room lasts.
constexpr std::ptrdiff_t lane_least_room = request_head_room + block_room + send_end.size();
static_assert(lane_least_room <= output_buffer::min_capacity);

}  // namespace

std::optional<script_generator::input_start> script_generator::hold_input_start(const char* begin,
                                                                                const char* end) {
  // Editors on Windows put the UTF-8 mark before text; its bytes would read as part of a time.
  constexpr std::string_view utf8_mark = "\xEF\xBB\xBF";
  for (const char* p = begin; p != end;) {
    held_[held_count_++] = *p++;
    const std::string_view held(held_.data(), held_count_);
    if (held == "\xFF\xFE" || held == "\xFE\xFF")
      throw input_refused("the input is UTF-16 text; save it as UTF-8 or ASCII");
    if (held == utf8_mark) return input_start{{}, p};
    const bool may_be_mark = utf8_mark.starts_with(held) || held == "\xFF" || held == "\xFE";
    if (!may_be_mark) return input_start{held, p};
  }
  return std::nullopt;
}

void script_generator::start_script(std::string_view held_words) {
  out_.put(prologue_start);
  out_.put(jar_command_);
  out_.put(prologue_end);
  started_ = true;
  feed_words(held_words.data(), held_words.data() + held_words.size());
}

void script_generator::feed(const char* begin, const char* end) {
  if (!started_) {
    const std::optional<input_start> start = hold_input_start(begin, end);
    if (!start) return;
    start_script(start->held_words);
    begin = start->rest;
  }
  feed_words(begin, end);
}

void script_generator::feed_words(const char* p, const char* end) {
  // A piece of input may end anywhere; the next piece resumes in the same place.
  while (p != end) {
    switch (place_) {
      case place::lane:
        p = write_usual_requests(p, end);
        break;
      case place::time:
        p = take_time_part(p, end);
        break;
      case place::payload:
        p = take_payload(p, end);
        break;
      case place::after_nul:
        p = skip_rest_of_word(p, end);
        break;
    }
  }
}

REPLAYGEN_HOT_LOOP const char* script_generator::write_usual_requests(const char* p,
                                                                      const char* end) {
  const std::span<char> room = out_.free_space(lane_least_room);
  lane_position at{p, room.data(), previous_};
  place_ = run_lane(at, end, room.data() + room.size());
  out_.commit(static_cast<std::size_t>(at.to - room.data()));
  previous_ = at.previous;
  return at.from;
}

REPLAYGEN_HOT_INLINE script_generator::place script_generator::run_lane(lane_position& at,
                                                                        const char* from_end,
                                                                        const char* to_end) {
  for (;;) {
    while (at.from != from_end && is_word_space(static_cast<unsigned char>(*at.from))) ++at.from;
    const std::optional<usual_time_part> time = parse_usual_time(at.from, from_end);
    if (!time || to_end - at.to < lane_least_room)
      return at.from == from_end ? place::lane : place::time;
    at.to = write_request_head(at.previous, time->time, at.to);
    at.from = time->end;
    // A payload that the room or the input cuts short goes on by the general path.
    if (!copy_literal_blocks(at.from, from_end, at.to, to_end - send_end.size()))
      return place::payload;
    at.to = write_request_end(at.to);
    // What follows a NUL in a word is not part of the token.
    if (*at.from == '\0') return place::after_nul;
    ++at.from;  // past the space that ends the word, sparing the loop above a test of it
  }
}

const char* script_generator::take_time_part(const char* p, const char* end) {
  const scan_end<time_part_stop> part = scan_time_part(scan_, p, end);
  switch (part.stop) {
    case time_part_stop::past_bracket:
      start_request();
      place_ = place::payload;
      break;
    case time_part_stop::at_word_end:
      write_request_without_payload();
      place_ = place::lane;
      break;
    case time_part_stop::at_nul:
      write_request_without_payload();
      place_ = place::after_nul;
      break;
    case time_part_stop::at_input_end:  // the time part goes on in the next piece
      break;
  }
  return part.at;
}

const char* script_generator::take_payload(const char* p, const char* end) {
  const scan_end<payload_stop> part = write_payload(out_, p, end);
  switch (part.stop) {
    case payload_stop::at_word_end:
      end_request();
      place_ = place::lane;
      break;
    case payload_stop::at_nul:
      end_request();
      place_ = place::after_nul;
      break;
    case payload_stop::at_input_end:  // the payload goes on in the next piece
      break;
  }
  return part.at;
}

const char* script_generator::skip_rest_of_word(const char* p, const char* end) {
  while (p != end && !is_word_space(static_cast<unsigned char>(*p))) ++p;
  if (p != end) place_ = place::lane;
  return p;
}

void script_generator::start_request() {
  out_.write_in_place(request_head_room, [this](char* to) {
    return write_request_head(previous_, time_of(scan_), to);
  });
  scan_.reset();
}

void script_generator::end_request() {
  out_.write_in_place(send_end.size(), [](char* to) { return write_request_end(to); });
}

void script_generator::write_request_without_payload() {
  start_request();
  end_request();
}

void script_generator::finish() {
  // A short input may end while it could still have been a mark.
  if (!started_) start_script({held_.data(), held_count_});
  // The input's end ends its last token.
  switch (place_) {
    case place::time:
      write_request_without_payload();
      break;
    case place::payload:
      end_request();
      break;
    case place::lane:
    case place::after_nul:
      break;
  }
  out_.put(epilogue);
}

}  // namespace replaygen
