// An optional capability of a link: waiting until received bytes are waiting
// to be read, so that a command waiting for a reply wakes as soon as data
// arrives instead of polling.  Abort() of the link wakes a waiter early.
#pragma once

#include <chrono>

namespace tavrilon {

class ILinkDataWait {
 public:
  virtual ~ILinkDataWait() = default;
  // True when bytes are waiting; returns early on data or on Abort().
  virtual bool WaitForData(std::chrono::milliseconds timeout) = 0;
};

}  // namespace tavrilon
