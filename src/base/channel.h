#pragma once
// A bounded queue from one thread to another: one producer pushes, one consumer pops, in order.
// Either side can end the hand-off and hand the other a failure: the producer closes it (its
// failure reaching the consumer after every item pushed before), the consumer stops it (its
// failure reaching the producer, the items not yet taken dropped). Nothing waits for ever once
// either side has ended, so a thread that stops early never leaves the other blocked.
//
// A channel carries one way only; a hand-off that gives items back (a buffer written, a record
// done with) uses a second channel the other way.

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <utility>

namespace quillmere {

template <typename T>
class Channel {
 public:
  // At most `depth` items (1 or more) wait in the channel; a push beyond them waits for room.
  explicit Channel(std::size_t depth) : depth_(std::max<std::size_t>(depth, 1)) {}
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;

  // The producer's side. Waits for room, then queues `item`. Once the consumer has stopped, the
  // item is dropped: returns false, or rethrows the failure the consumer stopped with.
  bool push(T item) {
    std::unique_lock lock(mutex_);
    room_.wait(lock, [this] { return stopped_ || items_.size() < depth_; });
    if (stopped_) {
      if (consumer_failure_) std::rethrow_exception(consumer_failure_);
      return false;
    }
    items_.push_back(std::move(item));
    lock.unlock();
    filled_.notify_one();
    return true;
  }

  // The producer's side: nothing more comes. The consumer still gets the items queued, then the
  // end, or `failure` rethrown.
  void close(std::exception_ptr failure = nullptr) {
    {
      std::lock_guard lock(mutex_);
      if (closed_) return;
      closed_ = true;
      producer_failure_ = std::move(failure);
    }
    filled_.notify_all();
  }

  // The producer's side: whether the consumer has stopped, for a producer with long work
  // between two pushes.
  bool stopped() const {
    std::lock_guard lock(mutex_);
    return stopped_;
  }

  // The consumer's side. Waits for the next item; after the last one, nullopt (also once
  // stopped), or the producer's failure rethrown, as often as it is asked.
  std::optional<T> pop() {
    std::unique_lock lock(mutex_);
    filled_.wait(lock, [this] { return !items_.empty() || closed_ || stopped_; });
    if (!items_.empty() && !stopped_) {
      std::optional<T> item(std::move(items_.front()));
      items_.pop_front();
      lock.unlock();
      room_.notify_one();
      return item;
    }
    if (producer_failure_ && !stopped_) std::rethrow_exception(producer_failure_);
    return std::nullopt;
  }

  // The consumer's side: it takes nothing more. The items queued are dropped, and the producer's
  // pushes, waiting or to come, return false, or rethrow `failure`.
  void stop(std::exception_ptr failure = nullptr) {
    std::deque<T> dropped;
    {
      std::lock_guard lock(mutex_);
      if (stopped_) return;
      stopped_ = true;
      consumer_failure_ = std::move(failure);
      dropped.swap(items_);
    }
    room_.notify_all();
    filled_.notify_all();
  }

 private:
  const std::size_t depth_;
  mutable std::mutex mutex_;
  std::condition_variable room_;    // a push may go on
  std::condition_variable filled_;  // a pop may go on
  std::deque<T> items_;
  bool closed_ = false;
  bool stopped_ = false;
  std::exception_ptr producer_failure_;
  std::exception_ptr consumer_failure_;
};

}  // namespace quillmere
