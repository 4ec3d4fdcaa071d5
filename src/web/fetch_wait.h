#pragma once

#include <functional>

// How a thread waits for a request: the desktop front end gives a hook that keeps its window responsive
// (it processes pending events); the hook runs between short wait slices on the thread marked as the UI
// thread, and for every fetchPageEx call with pumpMessages.
namespace fenwright::web {

// Sets the process-wide wait hook (empty: none). Call before requests start.
void setWaitHook(std::function<void()> hook);
// Marks the calling thread as the UI thread (or clears the mark), so its waits run the hook.
void markUiThread(bool isUiThread = true);
// Whether the calling thread is marked as the UI thread.
bool isUiThread();

} // namespace fenwright::web
