#include "platform/TimeZone.h"

#include <ctime>

namespace quiddoc {

int LocalTimeBias() {
    tzset();  // pick up a TZ changed since the last call
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (now == static_cast<std::time_t>(-1) || localtime_r(&now, &local) == nullptr) return 0;
    return static_cast<int>(-local.tm_gmtoff / 60);
}

}  // namespace quiddoc
