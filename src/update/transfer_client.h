// The file-transfer client of the online update, as far as the main window
// deals with it.
#pragma once

namespace parelia {

class TransferClient {
 public:
  virtual ~TransferClient() = default;
  // Ends a running transfer and closes the connection; harmless when idle.
  virtual void disconnect() = 0;
};

}  // namespace parelia
