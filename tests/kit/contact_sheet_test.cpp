// The contact sheet renders for a shipped theme at both scales. With SPECTRA_CONTACT_SHEETS set to a
// folder, every theme's sheets are written there for review.
#include "kit/tools/contact_sheet.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "kit_fixture.h"

namespace spectra::kit {
namespace {

using testing::ASSETS;

TEST(ContactSheet, RendersATheThemeAtBothScales) {
    testing::TempDir out;
    for (const float scale : {1.0f, 2.0f}) {
        const std::string path = (out.path() / "sheet.png").string();
        std::string error;
        ASSERT_TRUE(writeContactSheet(ASSETS, "blue", scale, path, &error)) << error;
        const testing::Pixels sheet = testing::readPng(path);
        ASSERT_EQ(sheet.width, static_cast<int>(CONTACT_SHEET_WIDTH * scale));
        ASSERT_EQ(sheet.height, static_cast<int>(CONTACT_SHEET_HEIGHT * scale));
        // The first tile of the grid (a red A at rest) sits where the layout puts it: its face is red.
        const testing::Rgba face = sheet.at(static_cast<int>(44 * scale), static_cast<int>(52 * scale));
        EXPECT_GT(face.r, 150);
        EXPECT_GT(face.r - face.g, 80);
        EXPECT_GT(face.r - face.b, 80);
    }
    std::string error;
    EXPECT_FALSE(writeContactSheet(ASSETS, "no-such-theme", 1, (out.path() / "x.png").string(), &error));
    EXPECT_NE(error.find("no-such-theme"), std::string::npos);
}

TEST(ContactSheet, WritesEveryThemeWhenAsked) {
    const char* dir = std::getenv("SPECTRA_CONTACT_SHEETS");
    if (dir == nullptr || *dir == '\0')
        GTEST_SKIP() << "set SPECTRA_CONTACT_SHEETS to a folder to write the sheets";
    for (const std::string theme : {"blue", "night", "sunset"}) {
        for (const float scale : {1.0f, 2.0f}) {
            const std::string path =
                std::string(dir) + "/contact-sheet-" + theme + (scale > 1 ? "@2x" : "") + ".png";
            std::string error;
            EXPECT_TRUE(writeContactSheet(ASSETS, theme, scale, path, &error)) << error;
        }
    }
}

}  // namespace
}  // namespace spectra::kit
