// What the WinINet tests hand a download: a stream that keeps what it is
// given (or refuses it) and the work events in the order they came.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/transfer.h"

namespace parelia::testing {

class StringStream : public platform::WriteStream {
 public:
  bool write(const void* data, std::size_t size) override {
    text.append(static_cast<const char*>(data), size);
    return !fail;
  }
  bool close() override { return true; }
  std::string text;
  bool fail = false;
};

struct RecordedEvents : platform::TransferEvents {
  void work_begin(std::int64_t size) override { log += "begin " + std::to_string(size) + ";"; }
  void work(std::int64_t count) override {
    ++works;
    last = count;
    if (on_work) on_work();
  }
  void work_end() override { log += "end;"; }
  std::string log;
  int works = 0;
  std::int64_t last = 0;
  std::function<void()> on_work;
};

}  // namespace parelia::testing
