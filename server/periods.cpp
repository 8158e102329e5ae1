// Day and week boundaries from the Unix epoch, which began on a Thursday.
#include "server/periods.h"

namespace spectra::server {

namespace {
constexpr std::int64_t DAY = 86400;

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}
}  // namespace

std::optional<Category> categoryNamed(std::string_view name) {
    if (name == "Daily") return Category::Daily;
    if (name == "Weekly") return Category::Weekly;
    if (name == "AllTime") return Category::AllTime;
    return std::nullopt;
}

std::string_view categoryName(Category category) {
    switch (category) {
        case Category::Daily:
            return "Daily";
        case Category::Weekly:
            return "Weekly";
        case Category::AllTime:
            break;
    }
    return "AllTime";
}

std::int64_t periodStart(Category category, std::int64_t unixSeconds) {
    const std::int64_t day = floorDiv(unixSeconds, DAY);
    switch (category) {
        case Category::Daily:
            return day * DAY;
        case Category::Weekly: {
            // Day 0 was a Thursday, three days after a Monday.
            const std::int64_t sinceMonday = ((day + 3) % 7 + 7) % 7;
            return (day - sinceMonday) * DAY;
        }
        case Category::AllTime:
            break;
    }
    return 0;
}

}  // namespace spectra::server
