#pragma once
// Keeps the process's time zone (TZ) for the life of the object and puts it
// back afterwards; Pin sets the zone that local times follow meanwhile.
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace kes::test {

class ScopedTimeZone {
public:
    ScopedTimeZone() {
        if (const char* tz = std::getenv("TZ")) saved_ = tz;
    }
    ~ScopedTimeZone() {
        if (saved_) setenv("TZ", saved_->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

    static void Pin(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }

private:
    std::optional<std::string> saved_;
};

} // namespace kes::test
