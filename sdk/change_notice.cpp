/*
 * Keeps one process-wide callback and context behind a mutex, so setting them from the program and
 * calling them from library threads never sees a half-updated pair.
 */
#include "sdk/change_notice.h"

#include <mutex>

namespace q31::sdk {
namespace {

// Something the program shows may differ from the headset now.
constexpr std::int32_t kValuesChanged = 1;

struct Callback {
    std::mutex lock;
    OsConfCallback function = nullptr;
    void* context = nullptr;
};

Callback& TheCallback()
{
    // Created on first use and shared by both functions.
    static Callback callback;
    return callback;
}

}  // namespace

void SetChangeCallback(OsConfCallback callback, void* context)
{
    Callback& current = TheCallback();
    const std::lock_guard guard(current.lock);
    current.function = callback;
    current.context = context;
}

void TellChange()
{
    Callback& current = TheCallback();
    const std::lock_guard guard(current.lock);
    // The callback runs with the lock held, so calling SetChangeCallback from inside it would lock
    // the same std::mutex twice.
    if (current.function)
        current.function(kValuesChanged, current.context);
}

}  // namespace q31::sdk
