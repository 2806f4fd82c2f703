// The file streams of the Windows backends: one open handle each.
#pragma once

#include "platform/files.h"
#include "platform/windows/win_handle.h"

namespace parelia::platform::win {

class HandleReadStream final : public ReadStream {
 public:
  explicit HandleReadStream(Handle file) : file_(std::move(file)) {}
  std::int64_t read(void* buffer, std::size_t size) override;
  HANDLE handle() const { return file_.get(); }

 private:
  Handle file_;
};

class HandleWriteStream final : public WriteStream {
 public:
  explicit HandleWriteStream(Handle file) : file_(std::move(file)) {}
  bool write(const void* data, std::size_t size) override;
  // Flushes and closes; false when any write, the flush or the close failed.
  bool close() override;
  HANDLE handle() const { return file_.get(); }

 private:
  Handle file_;
  bool failed_ = false;
};

}  // namespace parelia::platform::win
