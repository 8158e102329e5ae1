// Reading and answering from the operator's ad units.
#include "server/ad_table.h"

#include <fstream>
#include <sstream>

#include "core/json_document.h"

namespace spectra::server {

std::variant<AdTable, std::string> AdTable::parse(std::string_view text) {
    const auto decoded = decodeDocument(text);
    if (!decoded || !decoded->is_array()) return std::string("the ad file must be a JSON list of entries");
    std::vector<Entry> entries;
    for (std::size_t i = 0; i < decoded->size(); ++i) {
        const nlohmann::json& e = (*decoded)[i];
        const std::string where = "ad entry " + std::to_string(i + 1);
        Entry entry;
        const auto appid = readInteger(e, "appid");
        const auto market = readString(e, "market");
        const auto devicetype = readString(e, "devicetype");
        const auto* units = findField(e, "units");
        if (!appid || !market || !devicetype || units == nullptr || !units->is_array())
            return where + " needs appid (a number), market, devicetype (texts) and units (a list)";
        entry.appid = *appid;
        entry.market = *market;
        entry.devicetype = *devicetype;
        for (const auto& unit : *units) {
            if (!unit.is_string() || unit.get<std::string>().empty()) return where + ": every unit must be a text";
            entry.units.push_back(unit.get<std::string>());
        }
        entries.push_back(std::move(entry));
    }
    return AdTable(std::move(entries));
}

std::variant<AdTable, std::string> AdTable::load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return "cannot read the ad file " + file.string();
    std::ostringstream text;
    text << in.rdbuf();
    auto table = parse(text.str());
    if (auto* error = std::get_if<std::string>(&table)) *error = file.string() + ": " + *error;
    return table;
}

const std::vector<std::string>& AdTable::unitsFor(std::int64_t appid, std::string_view market,
                                                  std::string_view devicetype) const {
    static const std::vector<std::string> none;
    for (const Entry& e : entries_) {
        if (e.appid == appid && (e.market == "*" || e.market == market) &&
            (e.devicetype == "*" || e.devicetype == devicetype))
            return e.units;
    }
    return none;
}

std::string AdTable::replyFor(std::int64_t appid, std::string_view market, std::string_view devicetype) const {
    nlohmann::json setup = nlohmann::json::array();
    for (const std::string& unit : unitsFor(appid, market, devicetype)) setup.push_back({{"UnitId", unit}});
    return encodeDocument({{"Setup", std::move(setup)}});
}

}  // namespace spectra::server
