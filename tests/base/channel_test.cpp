// The hand-off between two threads: items in order and never more than the depth waiting; the
// end or a failure reaching the other side after what came before it; either side able to
// stop without leaving the other waiting.
#include "base/channel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

namespace quillmere {
namespace {

using namespace std::chrono_literals;

// Waits (a few seconds at most) until `done` holds.
template <typename Done>
bool eventually(Done done) {
  for (int i = 0; i < 5000 && !done(); ++i) std::this_thread::sleep_for(1ms);
  return done();
}

std::exception_ptr failure(const std::string& what) { return std::make_exception_ptr(std::runtime_error(what)); }

std::string thrown_by(const std::function<void()>& call) {
  try {
    call();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "(nothing thrown)";
}

// A few thousand items, each owned by one side at a time (ASan sees a lost or doubly freed
// one), arrive in order while the producer is held to the depth.
TEST(Channel, ThousandsOfItemsBetweenTwoThreadsInOrderWithinTheDepth) {
  constexpr int kItems = 5000;
  constexpr std::size_t kDepth = 3;
  Channel<std::unique_ptr<int>> channel(kDepth);
  std::atomic<int> pushed = 0;
  std::thread producer([&] {
    for (int i = 0; i < kItems; ++i) {
      ASSERT_TRUE(channel.push(std::make_unique<int>(i)));
      ++pushed;
    }
    channel.close();
  });
  int popped = 0;
  while (std::optional<std::unique_ptr<int>> item = channel.pop()) {
    ASSERT_EQ(**item, popped) << "out of order";
    ++popped;
    // The producer is at most the depth ahead.
    ASSERT_LE(pushed.load(), popped + static_cast<int>(kDepth));
    if (popped % 1000 == 0) std::this_thread::sleep_for(1ms);  // let the producer fill the channel
  }
  producer.join();
  EXPECT_EQ(popped, kItems);
  EXPECT_FALSE(channel.pop()) << "the end is said again";
}

TEST(Channel, AProducerWaitsAtTheDepthUntilAnItemIsTaken) {
  Channel<int> channel(2);
  std::atomic<int> pushed = 0;
  std::thread producer([&] {
    for (int i = 0; i < 4; ++i) {
      if (!channel.push(i)) return;
      ++pushed;
    }
  });
  ASSERT_TRUE(eventually([&] { return pushed == 2; }));
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(pushed, 2) << "a push went beyond the depth";
  EXPECT_EQ(channel.pop(), 0);
  ASSERT_TRUE(eventually([&] { return pushed == 3; }));
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(pushed, 3);
  channel.stop();  // the fourth push, waiting, gives up
  producer.join();
}

// What the producer hands over before it closes reaches the consumer, then the end or the
// failure, said again at every later pop.
TEST(Channel, TheConsumerGetsEveryItemBeforeTheEndOrTheProducersFailure) {
  for (const bool failed : {false, true}) {
    SCOPED_TRACE(failed ? "closed with a failure" : "closed");
    Channel<std::string> channel(4);
    ASSERT_TRUE(channel.push("a"));
    ASSERT_TRUE(channel.push("b"));
    channel.close(failed ? failure("record 3 is cut short") : nullptr);
    channel.close(failure("a second close changes nothing"));
    EXPECT_EQ(channel.pop(), "a");
    EXPECT_EQ(channel.pop(), "b");
    for (int again = 0; again < 2; ++again) {
      if (failed) {
        EXPECT_EQ(thrown_by([&] { channel.pop(); }), "record 3 is cut short");
      } else {
        EXPECT_FALSE(channel.pop());
      }
    }
  }
}

// A consumer that stops (with its own failure or without) drops what waits, and the producer
// hears of it at its next push, or in the push it is waiting in.
TEST(Channel, TheProducerLearnsThatTheConsumerStopped) {
  for (const bool failed : {false, true}) {
    SCOPED_TRACE(failed ? "stopped with a failure" : "stopped");
    Channel<int> channel(1);
    ASSERT_TRUE(channel.push(1));
    std::atomic<bool> waiting_push_done = false;
    std::string waiting_push;
    std::thread producer([&] {
      waiting_push = thrown_by([&] {
        if (!channel.push(2)) throw std::runtime_error("dropped");
      });
      waiting_push_done = true;
    });
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(waiting_push_done) << "a push into a full channel did not wait";
    channel.stop(failed ? failure("write failed: disk full") : nullptr);
    producer.join();
    const std::string expected = failed ? "write failed: disk full" : "dropped";
    EXPECT_EQ(waiting_push, expected);
    EXPECT_EQ(thrown_by([&] {
                if (!channel.push(3)) throw std::runtime_error("dropped");
              }),
              expected);
    EXPECT_TRUE(channel.stopped());
    EXPECT_FALSE(channel.pop()) << "the item queued before the stop was not dropped";
  }
}

// Either side may end early while the other is waiting on it: nobody is left waiting.
TEST(Channel, StoppingEarlyLeavesNoThreadWaiting) {
  {
    // A consumer that takes three items of an endless producer, then stops.
    Channel<int> channel(2);
    std::thread producer([&] {
      for (int i = 0; channel.push(i); ++i) {
      }
    });
    for (int i = 0; i < 3; ++i) EXPECT_EQ(channel.pop(), i);
    channel.stop();
    producer.join();
  }
  {
    // A producer that closes while the consumer waits for an item.
    Channel<int> channel(2);
    std::thread consumer([&] { EXPECT_FALSE(channel.pop()); });
    std::this_thread::sleep_for(10ms);
    channel.close();
    consumer.join();
  }
}

}  // namespace
}  // namespace quillmere
