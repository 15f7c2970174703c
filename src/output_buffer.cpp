// The output buffer: collects the script's text and hands it on in large
// pieces.
#include "output_buffer.hpp"

namespace replaygen {

void output_buffer::flush() {
  if (used_ == 0) return;
  drain_({data_.get(), used_});
  used_ = 0;
}

void output_buffer::put_in_pieces(std::string_view text) {
  while (!text.empty()) {
    if (used_ == capacity_) flush();
    const std::size_t piece = std::min(text.size(), capacity_ - used_);
    std::memcpy(data_.get() + used_, text.data(), piece);
    used_ += piece;
    text.remove_prefix(piece);
  }
}

}  // namespace replaygen
