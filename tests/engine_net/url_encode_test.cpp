// Percent-encoding of query values and mail fields.
#include "engine/net/url_encode.h"

#include <gtest/gtest.h>

namespace spectra::engine {
namespace {

// Checks that urlEncode leaves letters, digits and -._~ alone and turns other bytes into uppercase
// %XX, and that buildQuery encodes values before joining pairs with & in the order given.
TEST(UrlEncode, EncodesAllButUnreservedCharacters) {
    struct Case {
        std::string in, out;
    };
    // The nul case passes its length, 8, since the literal alone would end at the zero byte.
    const Case cases[] = {
        {"", ""},
        {"AZaz09-._~", "AZaz09-._~"},
        {"a b", "a%20b"},
        {"&=?#/+%", "%26%3D%3F%23%2F%2B%25"},
        {"Zoë", "Zo%C3%AB"},
        {"line\r\nnext", "line%0D%0Anext"},
        {std::string("nul\0byte", 8), "nul%00byte"},
    };
    for (const Case& c : cases) EXPECT_EQ(urlEncode(c.in), c.out) << c.in;
}

TEST(UrlEncode, QueryValuesCannotAddParameters) {
    EXPECT_EQ(buildQuery({}), "");
    EXPECT_EQ(buildQuery({{"applicationId", "1"}, {"market", "2"}}), "applicationId=1&market=2");
    EXPECT_EQ(buildQuery({{"name", "a&market=9"}}), "name=a%26market%3D9");
}

}  // namespace
}  // namespace spectra::engine
