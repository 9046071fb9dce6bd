/*
 * Looks up interface strings by key and checks that the key itself comes back when the table holds
 * no string for it or cannot be found.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ui/UIHelper.h"
#include "tests/game/ui/TextTestSupport.h"

namespace {

using UiTransTest = text_test::TextTest;

TEST_F(UiTransTest, StringsByKeyAndTheKeyForAnythingElse) {
    struct Case {
        const char* key;
        const char* text;
    };
    // An entry holding an empty string counts as found and gives an empty text, not its key.
    const std::vector<Case> cases = {
        {"btn_ok", "OK"},
        {"title", "Quarrow"},
        {"empty", ""},
        {"missing", "missing"},
        // A member that is not a string is no text.
        {"count", "count"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(UIHelper::getStringFromUiTrans(testCase.key), testCase.text) << testCase.key;
    }
}

TEST_F(UiTransTest, WithoutTheTableTheKeyComesBackAndTheStoreSaysWhy) {
    // Comes before the lookup, so that the store finds no file to load.
    files().setSearchPaths({});
    data_test::LogCapture log;
    EXPECT_EQ(UIHelper::getStringFromUiTrans("btn_ok"), "btn_ok");
    EXPECT_TRUE(log.contains("uiTrans.json Not Exist"));
}

}  // namespace
