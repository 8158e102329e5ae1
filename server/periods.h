// The three online lists and the moment each one starts counting, in UTC.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace spectra::server {

enum class Category { Daily = 1, Weekly = 2, AllTime = 3 };
inline constexpr Category ALL_CATEGORIES[] = {Category::Daily, Category::Weekly, Category::AllTime};

std::optional<Category> categoryNamed(std::string_view name);
std::string_view categoryName(Category category);
inline int categoryNumber(Category category) { return static_cast<int>(category); }

// Daily: 00:00 UTC of the day; Weekly: Monday 00:00 UTC of the week; AllTime: 0.
std::int64_t periodStart(Category category, std::int64_t unixSeconds);

}  // namespace spectra::server
