// The notification centre: matching by name and sender, removal during delivery, main-queue posts.
#include "Host/Foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Host/Dispatch/MainQueue.h"
#include "Host/Dispatch/RunLoop.h"

using Foundation::Notification;
using Foundation::NotificationCenter;
using Foundation::ObserverToken;
using Foundation::ScopedObserver;

namespace {

// A null sender asks for posts from anyone, a given one for posts with that same pointer, and an
// empty name for every name. The post by watcher therefore reaches all three observers, the one by
// other reaches "any" and "all", and the last, under another name, reaches "all" alone.
TEST(NotificationCenter, ObserversGetTheNamesAndSendersTheyAskedForInTheOrderTheyWereAdded) {
  NotificationCenter center;
  int watcher = 0, other = 0;
  std::vector<std::string> calls;
  auto record = [&](std::string who) {
    // The name is captured by copy, because the parameter is gone once record returns; the list is
    // captured by reference and outlives the posts.
    return [&calls, who](const Notification& n) { calls.push_back(who + ":" + n.name); };
  };
  center.AddObserver("DocumentsFolderContentsDidChangeNotification", nullptr, record("any"));
  center.AddObserver("DocumentsFolderContentsDidChangeNotification", &watcher, record("watcher"));
  center.AddObserver("", nullptr, record("all"));

  center.Post("DocumentsFolderContentsDidChangeNotification", &watcher);
  center.Post("DocumentsFolderContentsDidChangeNotification", &other);
  center.Post("library-build-complete");
  const std::vector<std::string> want = {
      "any:DocumentsFolderContentsDidChangeNotification",   "watcher:DocumentsFolderContentsDidChangeNotification",
      "all:DocumentsFolderContentsDidChangeNotification",   "any:DocumentsFolderContentsDidChangeNotification",
      "all:DocumentsFolderContentsDidChangeNotification",   "all:library-build-complete",
  };
  EXPECT_EQ(calls, want);
}

TEST(NotificationCenter, ObserversRemovedDuringADeliveryAreSkippedAndAddedOnesWaitForTheNextPost) {
  NotificationCenter center;
  std::vector<std::string> calls;
  // Both tokens are declared ahead so that the first observer can capture them by reference. They
  // are filled before the post, and the observer reads them only when it runs.
  ObserverToken second, self;
  self = center.AddObserver("change", nullptr, [&](const Notification&) {
    calls.push_back("first");
    center.RemoveObserver(second);
    center.RemoveObserver(self);  // an observer may remove itself while it runs
    // This still uses captured references after the observer has removed itself, so the centre has
    // to keep a running callback alive until it returns.
    center.AddObserver("change", nullptr, [&](const Notification&) { calls.push_back("added"); });
  });
  second = center.AddObserver("change", nullptr, [&](const Notification&) { calls.push_back("second"); });
  center.Post("change");
  EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
  // Both original observers are gone by now, so only the added one runs, once.
  center.Post("change");
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
  center.RemoveObserver(second);  // again: nothing
  // A default token stands for no observer, and removing it must leave the centre unchanged.
  center.RemoveObserver(ObserverToken{});
}

TEST(NotificationCenter, AScopedObserverIsRemovedWithItsOwner) {
  NotificationCenter center;
  std::vector<std::string> calls;
  auto record = [&](std::string what) { return [&calls, what](const Notification&) { calls.push_back(what); }; };
  {
    ScopedObserver scoped = center.AddScopedObserver("change", nullptr, record("scoped"));
    EXPECT_TRUE(scoped);
    center.Post("change");
  }
  center.Post("change");  // gone with its owner
  ScopedObserver moved;
  EXPECT_FALSE(moved);
  {
    ScopedObserver first = center.AddScopedObserver("change", nullptr, record("moved"));
    // The moved-from object is destroyed at the brace below and must not take the observer with
    // it.
    moved = std::move(first);  // the new owner keeps it; the old one removes nothing
  }
  center.Post("change");
  ScopedObserver replaced = center.AddScopedObserver("change", nullptr, record("replaced"));
  // The new observer is added before the assignment drops the old one. The post that follows must
  // reach "replacement" and no longer "replaced".
  replaced = center.AddScopedObserver("change", nullptr, record("replacement"));  // the first goes
  center.Post("change");
  moved.reset();
  moved.reset();  // again: nothing
  replaced.reset();
  center.Post("change");
  // The five posts give "scoped", nothing, "moved", then "moved" and "replacement", and nothing
  // again after the resets.
  EXPECT_EQ(calls, (std::vector<std::string>{"scoped", "moved", "moved", "replacement"}));
}

TEST(NotificationCenter, PostDeliversOnThePostersThreadWithItsUserInfo) {
  NotificationCenter center;
  std::thread::id deliveredOn;
  int progress = 0;
  center.AddObserver("progress", nullptr, [&](const Notification& n) {
    deliveredOn = std::this_thread::get_id();
    // any_cast demands the exact type that was posted and throws otherwise; the literal 42 is
    // stored as an int.
    progress = std::any_cast<int>(n.userInfo);
  });
  std::thread::id posterId;
  std::thread poster([&] {
    posterId = std::this_thread::get_id();
    center.Post("progress", nullptr, 42);
  });
  // The join orders the poster's writes before the reads below, so the plain variables need no
  // lock.
  poster.join();
  EXPECT_EQ(deliveredOn, posterId);
  EXPECT_EQ(progress, 42);
}

TEST(NotificationCenter, PostOnMainQueueDeliversOnTheMainThreadInALaterTurn) {
  // The default centre outlives this test and the observer refers to local variables, so it has to
  // be removed at the end.
  NotificationCenter& center = NotificationCenter::Default();
  bool onMain = false;
  int count = 0;
  auto token = center.AddObserver("library-build-complete", nullptr, [&](const Notification&) {
    onMain = Dispatch::IsMainThread();
    ++count;
  });
  std::thread poster([&] { center.PostOnMainQueue({"library-build-complete"}); });
  // The join returns although the main loop has not turned, which shows that the post only queues
  // the delivery. If it waited for the main thread, both would hang here.
  poster.join();
  EXPECT_EQ(count, 0) << "not before the main loop turns";
  // Runs the queued work on the calling thread, which has to be the main one for onMain to come
  // out true.
  Dispatch::RunLoop::Main().RunUntilIdle();
  EXPECT_EQ(count, 1);
  EXPECT_TRUE(onMain);
  center.RemoveObserver(token);
}

}  // namespace
