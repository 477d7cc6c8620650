/*
 * Buffers standard output and cuts standard input into lines. Complain builds its whole line
 * before one write to standard error. LineReader fills its own buffer through Fill, which first
 * flushes the OutputBuffer of answers, and Next hands out views into that buffer.
 * OutputBuffer::Flush records the first write failure and writes nothing after it.
 */
#include "io.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <unistd.h>

#include "options.h"
#include "locale_charset.h"
#include "terminal_text.h"

void Complain(std::string_view message) {
  std::string line(kProgram);
  line.append(": ");
  if (isatty(STDERR_FILENO))
    AppendShown(line, message);
  else
    line.append(message);
  line.append("\n");
  WriteOut(STDERR_FILENO, line);
}

void LineReader::Fill() {
  // Once the answers cannot be written, the input ends and the bytes still buffered are dropped.
  if (!answers_.Flush()) {
    eof_ = true;
    begin_ = end_;
    return;
  }
  for (;;) {
    ssize_t n = read(fd_, buffer_ + end_, kCapacity - end_);
    if (n > 0) {
      end_ += static_cast<std::size_t>(n);
      return;
    }
    if (n < 0 && errno == EINTR) continue;
    // Zero bytes read is the end of the input; a negative count other than EINTR also sets
    // failed_.
    failed_ = n < 0;
    eof_ = true;
    return;
  }
}

bool LineReader::Next(std::string_view &line) {
  std::size_t scanned = begin_;
  for (;;) {
    void *found = std::memchr(buffer_ + scanned, '\n', end_ - scanned);
    if (found != nullptr || (eof_ && begin_ < end_)) {
      std::size_t stop = found != nullptr ? static_cast<std::size_t>(static_cast<char *>(found) - buffer_) : end_;
      // A line that outgrew the buffer gives only its first kLineHead bytes, and a CR before its
      // LF is kept.
      std::size_t length = longLine_ ? kLineHead : stop - begin_;
      if (found != nullptr && !longLine_ && length > 0 && buffer_[stop - 1] == '\r') --length;
      line = std::string_view(buffer_ + begin_, length);
      begin_ = found != nullptr ? stop + 1 : end_;
      longLine_ = false;
      return true;
    }
    if (eof_) return false;
    // The line goes on past the buffered bytes: move it to the front and read more.
    std::memmove(buffer_, buffer_ + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
    // The search resumes at the new bytes, not at the moved ones that were already searched.
    scanned = end_;
    if (end_ == kCapacity) {
      // As long as the whole buffer: keep its head, drop what follows up to the line end.
      longLine_ = true;
      end_ = scanned = kLineHead;
    }
    Fill();
  }
}

bool OutputBuffer::Flush() {
  if (length_ > 0 && !failed_ && !WriteOut(fd_, std::string_view(buffer_, length_), asUtf8_)) {
    failed_ = true;
    error_ = errno;
  }
  // Emptied even after a failure, so that later Puts still find room while nothing more is
  // written.
  length_ = 0;
  return !failed_;
}
