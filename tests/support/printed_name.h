// Names parameterised cases after how their parameter prints (its PrintTo), with every character a
// test name cannot hold turned into '_', so CTest lists "…/320x480_left" rather than a byte dump:
//   INSTANTIATE_TEST_SUITE_P(Sizes, SomeTest, ::testing::Values(...), spectra::test::PrintedName{});
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace spectra::test {

struct PrintedName {
    template <typename T>
    std::string operator()(const ::testing::TestParamInfo<T>& info) const {
        std::string name = ::testing::PrintToString(info.param);
        for (char& c : name)
            if (std::isalnum(static_cast<unsigned char>(c)) == 0) c = '_';
        return name;
    }
};

}  // namespace spectra::test
