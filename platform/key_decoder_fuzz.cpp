// Terminal input is outside input: any bytes, cut anywhere, must decode without a crash, a
// hang or a read out of bounds, and give only codes of the key tables.
#include <cstddef>
#include <cstdint>

#include "platform/key_decoder.h"

namespace {

// The first byte of the input sets where the terminal pauses (every n-th byte).
class FuzzBytes final : public platform::ByteSource {
 public:
  FuzzBytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {
    if (size_ > 0) pause_every_ = data_[next_++] % 16;
  }
  std::optional<std::uint8_t> next_byte(std::chrono::milliseconds) override {
    if (next_ >= size_) return std::nullopt;
    if (pause_every_ != 0 && !paused_ && next_ % pause_every_ == 0) {
      paused_ = true;  // a pause before this byte, then the byte
      return std::nullopt;
    }
    paused_ = false;
    return data_[next_++];
  }
  bool done() const { return next_ >= size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_, next_ = 0, pause_every_ = 0;
  bool paused_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::KeyDecoder decoder;
  FuzzBytes input{data, size};
  while (!input.done()) {
    while (const auto event = decoder.next(input)) {
      if (event->kind == platform::InputEvent::Kind::kKey &&
          (event->code == 0 || event->code > 3584 + 12)) {
        __builtin_trap();
      }
    }
  }
  return 0;
}
