// Texts no loader may crash or hang on; each must load as absent (or give the loader's default).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace spectra::testing {

inline std::vector<std::pair<std::string, std::string>> malformedDocuments() {
    using namespace std::string_literals;
    std::vector<std::pair<std::string, std::string>> cases{
        {"empty", ""},
        {"blank", "   \n\t"},
        {"truncated object", "{\"TileStacks\": [[{\"color\": \"red\""},
        {"truncated string", "{\"a\": \"abc"},
        {"nul bytes", "\0\0\0\0"s},
        {"nul inside", "{\"soundOn\"\0: true}"s},
        {"garbage", "not json at all"},
        {"trailing garbage", "{} {}"},
        {"bad utf8", "{\"playerName\": \"\xff\xfe\"}"},
        {"lone surrogate", "{\"playerName\": \"\\ud800\"}"},
        {"deep arrays", std::string(100000, '[') + std::string(100000, ']')},
        {"deep objects",
         [] {
             std::string s;
             for (int i = 0; i < 5000; ++i) s += "{\"a\":";
             s += "1";
             s += std::string(5000, '}');
             return s;
         }()},
        {"comments", "// x\n{}"},
        {"number overflow", "{\"TotalScore\": 1e400}"},
    };
    return cases;
}

// Values that decode but have the wrong type or an absurd size for every field a loader reads.
inline std::vector<std::string> oddValues() {
    return {"null",
            "true",
            "false",
            "0",
            "-1",
            "1.5",
            "1e400",
            "-1e400",
            "18446744073709551616",
            "-9223372036854775809",
            "99999999999999999999999999",
            "\"\"",
            "\"x\"",
            "[]",
            "{}",
            "[[]]",
            "[null]",
            "{\"a\":{}}"};
}

}  // namespace spectra::testing
