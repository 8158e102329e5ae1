// The ad units the operator has set up, read from the --ads file:
//   [{"appid": 1, "market": "androidappstore", "devicetype": "phone", "units": ["ca-app-pub-1/2"]}, ...]
// "*" as market or devicetype matches any; the first matching entry answers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace spectra::server {

class AdTable {
  public:
    struct Entry {
        std::int64_t appid = 1;
        std::string market;
        std::string devicetype;
        std::vector<std::string> units;
    };

    AdTable() = default;
    explicit AdTable(std::vector<Entry> entries) : entries_(std::move(entries)) {}

    // The table, or a one-line reason why the text is not one.
    static std::variant<AdTable, std::string> parse(std::string_view text);
    static std::variant<AdTable, std::string> load(const std::filesystem::path& file);

    // The units for this app, store and kind of device; empty when none is set up.
    const std::vector<std::string>& unitsFor(std::int64_t appid, std::string_view market,
                                             std::string_view devicetype) const;
    // The ad endpoint's reply body: {"Setup": [{"UnitId": "..."}, ...]}.
    std::string replyFor(std::int64_t appid, std::string_view market, std::string_view devicetype) const;

  private:
    std::vector<Entry> entries_;
};

}  // namespace spectra::server
