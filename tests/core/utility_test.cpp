// The list and text helpers.
#include "core/utility.h"

#include <gtest/gtest.h>

#include <memory>

namespace spectra {
namespace {

using namespace utility;

// The pairs sit on both sides of the grouping boundary: 999 stays whole and 1000 gains a comma.
// The sign is not counted as a digit, so -999 must not turn into "-,999". The last value is the
// largest a signed 64-bit integer holds, and a detour through double would lose its final digits.
TEST(Utility, CommaValue) {
    const std::vector<std::pair<std::int64_t, const char*>> whole{
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {86400, "86,400"},
        {100000, "100,000"},
        {3600000, "3,600,000"},
        {-20000, "-20,000"},
        {-999, "-999"},
        {-1000, "-1,000"},
        {9223372036854775807LL, "9,223,372,036,854,775,807"}};
    for (const auto& [n, text] : whole) EXPECT_EQ(CommaValue(n), text) << n;
    // A whole double shows no decimal point, so 1000.0 reads "1,000", and a fraction must come out
    // short, without binary rounding digits.
    const std::vector<std::pair<double, const char*>> reals{{185162.43, "185,162.43"},
                                                            {1000.0, "1,000"},
                                                            {0.5, "0.5"},
                                                            {-1234.5, "-1,234.5"},
                                                            {123.456, "123.456"}};
    for (const auto& [n, text] : reals) EXPECT_EQ(CommaValue(n), text) << n;
    // The fraction is never grouped, whatever its length.
    EXPECT_EQ(CommaValue(std::string_view("1234.56789")), "1,234.56789");
    // Text with nothing to group comes back unchanged, both the empty string and "nan".
    EXPECT_EQ(CommaValue(std::string_view("")), "");
    EXPECT_EQ(CommaValue(std::string_view("nan")), "nan");
}

TEST(Utility, FormatTime) {
    // Milliseconds are cut down to whole seconds, not rounded: 59999.9 gives 59 seconds, and
    // 185162.43 gives 185, which is 3 minutes 5 seconds. Hours do not wrap into days, so 360000000
    // gives 100 hours. NaN counts as zero.
    const std::vector<std::pair<double, const char*>> cases{
        {0, "00:00:00"},          {999, "00:00:00"},         {1000, "00:00:01"},    {59999.9, "00:00:59"},
        {60000, "00:01:00"},      {185162.43, "00:03:05"},   {3600000, "01:00:00"}, {3723000, "01:02:03"},
        {360000000, "100:00:00"}, {std::nan(""), "00:00:00"}};
    for (const auto& [ms, text] : cases) EXPECT_EQ(FormatTime(ms), text) << ms;
}

TEST(Utility, TimeString) {
    // Units that are zero are left out, even in the middle: 3601000 is 3601 seconds, so the
    // minutes vanish between the hour and the second. Less than a full second leaves an empty
    // text, as does NaN.
    const std::vector<std::pair<double, const char*>> cases{{0, ""},
                                                            {999, ""},
                                                            {1000, "1 second"},
                                                            {2000, "2 seconds"},
                                                            {60000, "1 minute"},
                                                            {185162.43, "3 minutes 5 seconds"},
                                                            {3600000, "1 hour"},
                                                            {7200000, "2 hours"},
                                                            {3723000, "1 hour 2 minutes 3 seconds"},
                                                            {3601000, "1 hour 1 second"},
                                                            {7320000, "2 hours 2 minutes"},
                                                            {std::nan(""), ""}};
    for (const auto& [ms, text] : cases) EXPECT_EQ(TimeString(ms), text) << ms;
}

TEST(Utility, Lists) {
    const std::vector<int> five{1, 2, 3, 4, 5};
    // Positions count from 1 and both ends are included. An end past the list is clipped, so 4 to
    // 9 of five gives the last two values; a start past the list or a reversed range gives an
    // empty list.
    EXPECT_EQ(TableRange(five, 4, 9), (std::vector<int>{4, 5}));
    EXPECT_EQ(TableRange(five, 3, 2), std::vector<int>{});
    EXPECT_EQ(TableRange(five, 1, 5), five);
    EXPECT_EQ(TableRange(five, 2, 2), std::vector<int>{2});
    EXPECT_EQ(TableRange(five, 7, 9), std::vector<int>{});

    const std::vector<std::string> rgb{"r", "g", "b"};
    EXPECT_EQ(DistictTable(rgb, "g"), (std::vector<std::string>{"r", "b"}));
    EXPECT_EQ(rgb, (std::vector<std::string>{"r", "g", "b"}));
    EXPECT_TRUE(TableContains(rgb, "b"));
    EXPECT_FALSE(TableContains(rgb, "y"));
    EXPECT_FALSE(TableContains(std::vector<std::string>{}, "r"));

    std::vector<char> letters{'A', 'B', 'A', 'C'};
    // Unlike DistictTable, this changes the list it is given and returns a reference to that same
    // list. Only the first match goes, so the second 'A' stays.
    auto& same = TableRemove(letters, 'A');
    EXPECT_EQ(&same, &letters);
    EXPECT_EQ(letters, (std::vector<char>{'B', 'A', 'C'}));

    // Nested values are shared by the copy, not duplicated.
    const std::vector<std::shared_ptr<int>> nested{std::make_shared<int>(1)};
    const auto copy = ShallowCopy(nested);
    EXPECT_EQ(copy.front().get(), nested.front().get());
    // A value that is not a list is passed through.
    EXPECT_EQ(ShallowCopy(5), 5);
}

TEST(Utility, Iif) {
    EXPECT_EQ(iif(true, 1, 2), 1);
    EXPECT_EQ(iif(false, 1, 2), 2);
    // An empty optional counts as false. One that holds false must pick the second value too, so
    // the choice rests on the content and not on whether there is any.
    EXPECT_EQ(iif(std::optional<bool>{}, 1, 2), 2);
    EXPECT_EQ(iif(std::optional<bool>{false}, 1, 2), 2);
    EXPECT_EQ(iif(std::optional<bool>{true}, 1, 2), 1);
    EXPECT_EQ(std::string(iif(true, "a", "b")), "a");
}

TEST(Utility, RandomNumberGenerate) {
    MersenneRandom random;
    ManualClock clock(1700000000);
    const std::string a = RandomNumberGenerate(random, clock);
    ASSERT_EQ(a.size(), 16u);
    EXPECT_EQ(a.find('0'), std::string::npos);
    for (char c : a) EXPECT_TRUE(c >= '1' && c <= '9');
    // Within the same clock second the text repeats; a new second or an explicit seed changes it.
    EXPECT_EQ(RandomNumberGenerate(random, clock), a);
    clock.advance(1);
    EXPECT_NE(RandomNumberGenerate(random, clock), a);
    // Both calls share one generator, so equal texts show that the result depends on the seed and
    // not on what was drawn before.
    EXPECT_EQ(RandomNumberGenerate(random, clock, 8, 99u), RandomNumberGenerate(random, clock, 8, 99u));
    EXPECT_EQ(RandomNumberGenerate(random, clock, 8, 99u).size(), 8u);
    EXPECT_EQ(RandomNumberGenerate(random, clock, 0), "");
    // Over many digits each of 1..9 turns up.
    const std::string many = RandomNumberGenerate(random, clock, 2000, 5u);
    // The seed is fixed, so this check cannot pass on one run and fail on the next.
    for (char d = '1'; d <= '9'; ++d) EXPECT_NE(many.find(d), std::string::npos) << d;
}

}  // namespace
}  // namespace spectra
