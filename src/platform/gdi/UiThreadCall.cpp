/*
 * Hands functions to the thread that created the object, through the event queue of a QObject
 * living there. Queued functions and waiting workers each hold the shared state, so it may outlast
 * the object; its one mutex guards the cancelled flag and the progress of the blocking calls.
 */
#include "platform/gdi/UiThreadCall.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <condition_variable>
#include <mutex>

namespace gdi {

struct CUiThreadCall::Shared {
    std::mutex mutex;
    std::condition_variable changed;
    bool cancelled = false;
};

namespace {

struct BlockingState {
    bool started = false;
    bool done = false;
    // Set when the waiting thread has given up. Resume may clear cancelled while the function is
    // still queued, which would then use a call that no longer exists.
    bool abandoned = false;
};

} // namespace

CUiThreadCall::CUiThreadCall()
    : m_shared(std::make_shared<Shared>()), m_context(std::make_unique<QObject>()) {}

CUiThreadCall::~CUiThreadCall() {
    Cancel();
}

bool CUiThreadCall::CallBlocking(const std::function<void()>& call) {
    // Queueing and then waiting here would block the very thread that has to run the call.
    if (QThread::currentThread() == m_context->thread()) {
        if (IsCancelled()) {
            return false;
        }
        call();
        return true;
    }
    auto state = std::make_shared<BlockingState>();
    std::shared_ptr<Shared> shared = m_shared;
    {
        std::lock_guard lock(shared->mutex);
        if (shared->cancelled) {
            return false;
        }
    }
    // call lives on the waiting worker's stack: it runs only while the worker still waits.
    QMetaObject::invokeMethod(
        m_context.get(),
        [shared, state, &call] {
            {
                std::lock_guard lock(shared->mutex);
                if (state->abandoned || shared->cancelled) {
                    return;
                }
                state->started = true;
            }
            // Run without the mutex held, so that call may itself use Cancel or IsCancelled.
            call();
            std::lock_guard lock(shared->mutex);
            state->done = true;
            shared->changed.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(shared->mutex);
    // A call already running is waited for: it holds references into this frame.
    shared->changed.wait(lock,
                         [&] { return state->done || (shared->cancelled && !state->started); });
    if (!state->done) {
        state->abandoned = true;
        return false;
    }
    return true;
}

void CUiThreadCall::Post(std::function<void()> call) {
    std::shared_ptr<Shared> shared = m_shared;
    QMetaObject::invokeMethod(
        m_context.get(),
        [shared, call = std::move(call)] {
            {
                // The flag is looked at when the call's turn comes, not when it is posted.
                std::lock_guard lock(shared->mutex);
                if (shared->cancelled) {
                    return;
                }
            }
            call();
        },
        Qt::QueuedConnection);
}

void CUiThreadCall::Cancel() {
    std::lock_guard lock(m_shared->mutex);
    m_shared->cancelled = true;
    // Wakes every waiting worker; one whose call has already started goes on waiting until it is
    // done.
    m_shared->changed.notify_all();
}

void CUiThreadCall::Resume() {
    std::lock_guard lock(m_shared->mutex);
    m_shared->cancelled = false;
}

bool CUiThreadCall::IsCancelled() const {
    std::lock_guard lock(m_shared->mutex);
    return m_shared->cancelled;
}

} // namespace gdi
