#pragma once

#include <cstddef>
#include <string_view>

// One line on standard error: the program's name, ": " and the message, shown escaped when
// standard error is a terminal.
void Complain(std::string_view message);

// Everything written to standard output goes through one buffer, written out when it fills,
// in the locale's character set, or as UTF-8 (JSON).
class OutputBuffer {
public:
  explicit OutputBuffer(int fd, bool asUtf8 = false) : fd_(fd), asUtf8_(asUtf8) {}
  ~OutputBuffer() { Flush(); }

  // Makes room for `size` more bytes.
  void Reserve(std::size_t size) {
    if (kCapacity - length_ < size) Flush();
  }
  void Put(char c) { buffer_[length_++] = c; }
  void Put(std::string_view text) {
    for (char c : text) buffer_[length_++] = c;
  }
  // Writes out what is buffered; false (and Failed) when the output cannot be written. After
  // a failure nothing more is written, and Error tells why.
  bool Flush();
  bool Failed() const { return failed_; }
  int Error() const { return error_; }

  // Every record fits: a JSON line of four 255-byte texts each escaped to six bytes a byte.
  static constexpr std::size_t kRecordRoom = 8192;

private:
  static constexpr std::size_t kCapacity = 1 << 16;
  int fd_;
  bool asUtf8_;
  std::size_t length_ = 0;
  bool failed_ = false;
  int error_ = 0;
  char buffer_[kCapacity];
};

// Standard input read in large blocks and cut into lines; a line ends at LF and a CR right
// before the LF is dropped. Only the first kLineHead bytes of a line are kept, which is more
// than an expression may use, so no line, however long, needs more memory.
// The answers to the lines read so far go out before every read, which may wait for input
// that a terminal or a program at the other end of a pipe sends only once it has them; once
// they cannot be written, nothing more is read.
class LineReader {
public:
  LineReader(int fd, OutputBuffer &answers) : fd_(fd), answers_(answers) {}

  // The next line without its line end; false at the end of the input. The view stays valid
  // until the next call. A read error ends the input and sets Failed.
  bool Next(std::string_view &line);
  bool Failed() const { return failed_; }

  static constexpr std::size_t kLineHead = 256;

private:
  // Reads more after the buffered bytes, or marks the end of the input.
  void Fill();

  static constexpr std::size_t kCapacity = 1 << 16;
  int fd_;
  OutputBuffer &answers_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool longLine_ = false;  // the current line outgrew the buffer: only its head is kept
  bool eof_ = false;
  bool failed_ = false;
  char buffer_[kCapacity];
};
