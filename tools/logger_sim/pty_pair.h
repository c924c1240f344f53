// The device end of a simulated serial line: a raw pseudo-terminal pair whose
// master side a simulator thread serves, woken through an eventfd to stop.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

namespace tavrilon::sim {

class TPtyPair {
 public:
  TPtyPair();
  ~TPtyPair();
  TPtyPair(const TPtyPair&) = delete;
  TPtyPair& operator=(const TPtyPair&) = delete;

  bool Ok() const { return master_ >= 0; }
  // The slave's device path, opened by the program under test.
  const std::string& PortName() const { return portName_; }
  int Master() const { return master_; }  // non-blocking
  // The slave end kept open by the pair: its settings are the ones the
  // program set on the port (tcgetattr).
  int Slave() const { return slave_; }
  int Wake() const { return wake_; }       // readable once Stop was called
  bool Stopping() const { return stop_.load(); }
  // Ends the simulator loop from inside (the line failed).
  void RequestStop() { stop_ = true; }

  // Writes all `n` bytes to the master side, waiting while the line is full;
  // false when the line failed (or the pair is stopping before the end).
  bool WriteAll(const uint8_t* data, size_t n);

  // Runs `body` on the simulator thread (once the pair is open).
  void Start(std::function<void()> body);
  // Asks the thread to stop, wakes it and waits for it.
  void Stop();

 private:
  int master_ = -1;
  int slave_ = -1;
  int wake_ = -1;
  std::string portName_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace tavrilon::sim
