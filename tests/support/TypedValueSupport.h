// Test helpers for typed values: failure checks with their message texts and
// a scoped time zone.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <optional>
#include <string>

namespace quiddoc::testing {

// action must raise E with exactly message.
template <typename E>
void ExpectFailure(const std::function<void()>& action, const std::string& message) {
    try {
        action();
        ADD_FAILURE() << "no failure, expected: " << message;
    } catch (const E& e) {
        EXPECT_EQ(std::string(e.what()), message);
    }
}

// Sets TZ for its lifetime and restores the previous value.
class TTimeZoneScope {
public:
    explicit TTimeZoneScope(const char* zone) {
        if (const char* old = std::getenv("TZ")) previous_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TTimeZoneScope() {
        if (previous_) setenv("TZ", previous_->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }
    TTimeZoneScope(const TTimeZoneScope&) = delete;
    TTimeZoneScope& operator=(const TTimeZoneScope&) = delete;

private:
    std::optional<std::string> previous_;
};

// POSIX zones one hour east and one hour west of UTC, without daylight time.
inline constexpr const char* OneHourEast = "<+01>-1";
inline constexpr const char* OneHourWest = "<-01>1";

}  // namespace quiddoc::testing
