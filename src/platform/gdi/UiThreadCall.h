#pragma once
// Calls from worker threads into the user-interface thread: a blocking one (the worker waits
// for the answer of a message box or dialog) and a queued one (the worker's end). Cancel
// releases a waiting worker without running its call, so that the user-interface thread may
// then wait for the worker without a deadlock.
//
// Create on the user-interface thread; the calls themselves may come from any thread.

#include <functional>
#include <memory>

class QObject;

namespace gdi {

class CUiThreadCall {
public:
    CUiThreadCall();
    // Cancels; queued calls not yet run are dropped.
    ~CUiThreadCall();
    CUiThreadCall(const CUiThreadCall&) = delete;
    CUiThreadCall& operator=(const CUiThreadCall&) = delete;

    // Runs call on the user-interface thread and waits for it (at once when already there).
    // False, without running it, when cancelled before it started.
    [[nodiscard]] bool CallBlocking(const std::function<void()>& call);
    // Queues call behind the events waiting on the user-interface thread; dropped when
    // cancelled or destroyed first.
    void Post(std::function<void()> call);
    // From now on blocking calls return false at once and queued ones are dropped.
    void Cancel();
    // Accepts calls again (a new worker starts).
    void Resume();
    [[nodiscard]] bool IsCancelled() const;

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
    std::unique_ptr<QObject> m_context;
};

} // namespace gdi
