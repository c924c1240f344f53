// A call that could hang (a lock never released, a lock its own thread waits
// for) run with a deadline of its own: on a thread of its own, waited for
// `limit` at most.  A call that has not ended by then ends the test program
// at once with a line naming `what` (a hung thread cannot be stopped any
// other way); the bound only turns a hang into a failure and says nothing of
// speed.  What the call raised is raised again here.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>

namespace tavrilon::test {

inline void CallWithin(const std::string& what, std::function<void()> call,
                       std::chrono::seconds limit = std::chrono::seconds(120)) {
  auto task = std::make_shared<std::packaged_task<void()>>(std::move(call));
  std::future<void> done = task->get_future();
  std::thread([task] { (*task)(); }).detach();
  if (done.wait_for(limit) != std::future_status::ready) {
    std::fprintf(stderr, "\n[ DEADLINE ] %s did not end within %lld s\n", what.c_str(),
                 static_cast<long long>(limit.count()));
    std::fflush(stderr);
    std::abort();
  }
  done.get();
}

}  // namespace tavrilon::test
