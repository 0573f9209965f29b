#include "engine/core/Task.h"

#include <unordered_set>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace detail {
namespace {

std::unordered_set<PromiseBase*>& Frames() {
    static std::unordered_set<PromiseBase*> frames;
    return frames;
}

}  // namespace

void RegisterFrame(PromiseBase* promise) { Frames().insert(promise); }
void UnregisterFrame(PromiseBase* promise) { Frames().erase(promise); }

void ReportUnobservedException(const std::exception_ptr& exception) {
    Log::Exception(exception);
}

}  // namespace detail

std::size_t LiveTaskFrameCount() { return detail::Frames().size(); }

void DestroyOrphanedTasks() {
    // Destroying a frame destroys the tasks it holds; those either free finished
    // children or mark running ones detached, so repeat until none is left.
    bool destroyedAny = true;
    while (destroyedAny) {
        destroyedAny = false;
        std::vector<detail::PromiseBase*> snapshot(detail::Frames().begin(),
                                                   detail::Frames().end());
        for (auto* promise : snapshot) {
            if (!detail::Frames().contains(promise)) continue;
            if (promise->detached && !promise->self.done()) {
                promise->self.destroy();
                destroyedAny = true;
            }
        }
    }
}

}  // namespace engine
