/*
 * Each setter stores only the latest value under the mutex, and take() hands the whole Pending
 * over while resetting it, so a field comes back set only if it changed since the previous take.
 */
#include "common/BusyContext.h"

#include <algorithm>
#include <utility>

namespace kes {

void BusyContext::setStatus(const QString& text) {
    std::lock_guard lock(mutex_);
    pending_.status = text;
}

void BusyContext::setProgress(int percent) {
    std::lock_guard lock(mutex_);
    pending_.progress = std::clamp(percent, 0, 100);
}

void BusyContext::changeAni(int code) {
    std::lock_guard lock(mutex_);
    pending_.ani = code;
    pending_.status.reset(); // the animation sets its own caption as the status
}

void BusyContext::tickSoon() {
    if (tickRequest_) tickRequest_();
}

BusyContext::Pending BusyContext::take() {
    std::lock_guard lock(mutex_);
    return std::exchange(pending_, Pending{});
}

} // namespace kes
