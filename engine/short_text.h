#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

inline constexpr std::size_t kShortTextCapacity = 255;
inline constexpr std::size_t kOpTextCapacity = 5;

// A byte string with a fixed capacity that never allocates: text that would
// grow beyond the capacity is cut. Non-ASCII characters are UTF-8 bytes.
template <std::size_t Capacity>
class ShortText {
  static_assert(Capacity <= 255, "the length is kept in one byte");

public:
  ShortText() = default;
  ShortText(std::string_view text) { Assign(text); }

  std::size_t size() const { return length_; }
  bool empty() const { return length_ == 0; }
  static constexpr std::size_t capacity() { return Capacity; }
  const char *data() const { return reinterpret_cast<const char *>(bytes_); }
  std::string_view view() const { return {data(), length_}; }
  operator std::string_view() const { return view(); }
  char operator[](std::size_t i) const { return static_cast<char>(bytes_[i]); }
  char &operator[](std::size_t i) { return reinterpret_cast<char &>(bytes_[i]); }
  // The byte at position i, or 0 past the end: lets a scanner look ahead freely.
  char At(std::size_t i) const { return i < length_ ? static_cast<char>(bytes_[i]) : '\0'; }
  // Keywords are a few bytes long: a plain loop beats a call to memcmp.
  bool StartsWith(std::string_view prefix) const {
    if (prefix.size() > length_) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
      if (bytes_[i] != static_cast<unsigned char>(prefix[i])) return false;
    return true;
  }

  void Clear() { length_ = 0; }
  void Assign(std::string_view text) {
    length_ = static_cast<std::uint8_t>(text.size() < Capacity ? text.size() : Capacity);
    if (length_ != 0) std::memcpy(bytes_, text.data(), length_);
  }
  void Append(std::string_view text) {
    std::size_t room = Capacity - length_;
    std::size_t n = text.size() < room ? text.size() : room;
    if (n != 0) std::memcpy(bytes_ + length_, text.data(), n);
    length_ = static_cast<std::uint8_t>(length_ + n);
  }
  void Append(char c) {
    if (length_ < Capacity) bytes_[length_++] = static_cast<unsigned char>(c);
  }
  // Puts text in front; what no longer fits is lost from the end.
  void Prepend(std::string_view text) {
    std::size_t n = text.size() < Capacity ? text.size() : Capacity;
    std::size_t kept = length_ < Capacity - n ? length_ : Capacity - n;
    std::memmove(bytes_ + n, bytes_, kept);
    std::memcpy(bytes_, text.data(), n);
    length_ = static_cast<std::uint8_t>(n + kept);
  }
  void DeleteFront(std::size_t n) {
    if (n > length_) n = length_;
    std::memmove(bytes_, bytes_ + n, length_ - n);
    length_ = static_cast<std::uint8_t>(length_ - n);
  }
  void Truncate(std::size_t n) {
    if (n < length_) length_ = static_cast<std::uint8_t>(n);
  }

  friend bool operator==(const ShortText &a, const ShortText &b) { return a.view() == b.view(); }
  friend bool operator==(const ShortText &a, std::string_view b) { return a.view() == b; }

private:
  std::uint8_t length_ = 0;
  // Only the first length_ bytes are set. Unsigned char makes copying a
  // whole text, unset bytes and all, well defined.
  unsigned char bytes_[Capacity];
};

using Text = ShortText<kShortTextCapacity>;
using ShortWord = ShortText<kOpTextCapacity>;
