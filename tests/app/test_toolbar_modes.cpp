// Choosing the toolbar's label mode from measured widths.
#include "app/toolbar_modes.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

TEST(ToolbarModes, KeepingOrDroppingLabelsNeedsOneSlackBringingThemBackTwo) {
    const ToolbarWidths widths{{"full", 700}, {"views", 600}, {"icons", 500}};
    struct Case {
        const char* current;
        int available;
        const char* chosen;
    };
    const Case cases[] = {
        {"full", 760, "full"},  {"full", 759, "views"},  {"views", 819, "views"},
        {"views", 820, "full"}, {"views", 660, "views"}, {"views", 659, "icons"},
        {"icons", 719, "icons"}, {"icons", 720, "views"}, {"icons", 561, "icons"},
        {"full", 300, "icons"},  // narrower than every mode
        {"full", 661, "views"},  {"full", 660, "views"}, {"full", 659, "icons"},  // dropping one step at a time
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.current) + " at " + std::to_string(c.available));
        EXPECT_EQ(choose_toolbar_mode(widths, c.current, c.available), c.chosen);
    }
}

}  // namespace
}  // namespace quorvane
