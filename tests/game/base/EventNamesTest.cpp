/*
 * Holds the event names used across the repository against the header that defines them, then
 * checks the helpers that build, match and send them. The first tests read sources, the shipped
 * map and the content generator's script from the source tree at run time, collect names as Use
 * records and pass them to a shared check. The later ones send events over the process-wide bus
 * and look at what listeners receive. That bus outlives a test, so the fixture empties it before
 * and after.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/AutoreleasePool.h"
#include "engine/core/Vec2.h"
#include "game/base/EventNames.h"
#include "game/base/TypedEvents.h"
#include "game/world/MapItem.h"

namespace fs = std::filesystem;

namespace {

// Climbs four levels from this source file: base, game, tests, then the root. Moving the file to
// another depth means changing the number of steps.
const fs::path& repositoryRoot() {
    static const fs::path root = fs::path(__FILE__).parent_path().parent_path().parent_path().parent_path();
    return root;
}

// A file that cannot be opened gives an empty string, not an error, so callers have to notice that
// themselves: the layout test asserts that the text is not empty, and an empty map fails to parse.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Where a name was found, for the failure message.
struct Use {
    std::string name;
    std::string where;
};

int lineOf(const std::string& text, std::ptrdiff_t offset) {
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + offset, '\n'));
}

// Every string literal handed as the name to a call of the bus (or of the confirm question, whose
// key comes back as the answer's event).
std::vector<Use> literalNamesIn(const fs::path& folder) {
    // Group 1 is the called function and group 2 the literal, which must be the first argument.
    // The \s* also spans line breaks, so a call wrapped after its parenthesis is found. The
    // pattern itself contains a parenthesis followed by a quote, which would end a plain raw
    // string early, hence the re delimiter.
    static const std::regex call(
        R"re((sendEventByName|addListenerOnNode|RapidEvent::create|addEventListener|removeAllEventListenersByTag|native_confirm::ask)\(\s*"([^"]*)")re");
    std::vector<Use> uses;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string extension = entry.path().extension().string();
        if (extension != ".cpp" && extension != ".h") continue;
        const std::string text = readFile(entry.path());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), call); it != std::sregex_iterator();
             ++it) {
            // Position 0 is where the whole match begins, so the line reported is that of the
            // function name even if the literal stands on a later one.
            uses.push_back({(*it)[2].str(), fs::relative(entry.path(), repositoryRoot()).string() + ":" +
                                                std::to_string(lineOf(text, it->position(0)))});
        }
    }
    return uses;
}

// The events that the shipped map's trigger items send.
std::vector<Use> triggerNamesOfMap(const fs::path& mapFile) {
    rapidjson::Document map;
    map.Parse(readFile(mapFile).c_str());
    // The ASSERT macros cannot be used in a function that returns a value, so the code goes on
    // after a failure and has to test the shape of the document before reading members.
    EXPECT_FALSE(map.HasParseError()) << mapFile;
    std::set<std::string> triggerItems;
    if (map.IsObject() && map.HasMember("mainType") && map["mainType"].HasMember("trigger")) {
        for (const auto& name : map["mainType"]["trigger"].GetArray()) triggerItems.insert(name.GetString());
    }
    // With no trigger items nothing below could match, and the map would seem to send no events at
    // all.
    EXPECT_FALSE(triggerItems.empty()) << "the map names no trigger items";
    std::vector<Use> uses;
    if (!map.IsObject() || !map.HasMember("minItems")) return uses;
    for (const auto& entry : map["minItems"].GetArray()) {
        // The item's name tells whether it is a trigger, and its param is the event it sends. The
        // raw entry serves as the place in the failure message.
        const MapItem item = parseMapItemEntry(entry.GetString()).item;
        if (triggerItems.contains(item.name)) uses.push_back({item.param, entry.GetString()});
    }
    return uses;
}

void expectAllKnown(const std::vector<Use>& uses) {
    // EXPECT rather than ASSERT, so one run reports all the unknown names.
    for (const Use& use : uses) {
        EXPECT_TRUE(events::isKnownName(use.name))
            << "\"" << use.name << "\" (" << use.where << ") is no event of game/base/EventNames.h";
    }
}

TEST(EventNamesTest, EveryNameTheGameSendsOrListensToIsInTheHeader) {
    for (const char* folder : {"game", "apps"}) {
        const std::vector<Use> uses = literalNamesIn(repositoryRoot() / folder);
        expectAllKnown(uses);
        // A literal found by the scan fails here even when its name is known; an unknown one fails
        // in the check above as well. The test passes only when the scan finds none.
        for (const Use& use : uses) {
            ADD_FAILURE() << use.where << " spells out \"" << use.name
                          << "\"; name the event by its constant in game/base/EventNames.h";
        }
    }
}

TEST(EventNamesTest, EveryTriggerOfTheShippedMapSendsAKnownEvent) {
    const std::vector<Use> uses = triggerNamesOfMap(repositoryRoot() / "assets" / "configs" / "map.json");
    EXPECT_FALSE(uses.empty());
    expectAllKnown(uses);
}

// The content generator writes the map's triggers: the fixed names it places by time, and the
// numbered ones it formats.
TEST(EventNamesTest, EveryTriggerTheContentGeneratorWritesIsKnown) {
    const fs::path layout = repositoryRoot() / "tools" / "config" / "configlib" / "layout.py";
    const std::string text = readFile(layout);
    ASSERT_FALSE(text.empty()) << layout;

    std::smatch timed;
    // The dot does not match a line break, so the tuple must stand on one line, and the greedy
    // match runs to the last closing parenthesis there. From TIMED_TRIGGERS = ("a", "b") the loop
    // below takes a and b.
    ASSERT_TRUE(std::regex_search(text, timed, std::regex(R"(TIMED_TRIGGERS\s*=\s*(\(.*\)))")));
    const std::string timedList = timed[1].str();
    static const std::regex quoted(R"re("([^"]*)")re");
    std::vector<Use> uses;
    for (auto it = std::sregex_iterator(timedList.begin(), timedList.end(), quoted);
         it != std::sregex_iterator(); ++it) {
        uses.push_back({(*it)[1].str(), "TIMED_TRIGGERS"});
    }
    EXPECT_FALSE(uses.empty());
    expectAllKnown(uses);

    // Finds a param literal that holds %d or %s and is followed by the % operator. From
    // param="gate %d" % n it captures gate %d, placeholder included, and that text must equal one
    // of the header's patterns exactly.
    static const std::regex formatted(R"re(param="([^"]*%[ds][^"]*)"\s*%)re");
    int patterns = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), formatted); it != std::sregex_iterator();
         ++it) {
        ++patterns;
        const std::string pattern = (*it)[1].str();
        EXPECT_TRUE(std::ranges::find(events::patterns(), pattern) != events::patterns().end())
            << "the generator formats trigger names as \"" << pattern
            << "\", which no pattern of the header makes";
    }
    // Without this count, a change in how the generator writes its params would leave the loop
    // with no matches and the test passing.
    EXPECT_GT(patterns, 0) << "the generator's numbered triggers were not found in " << layout;
}

TEST(EventNamesTest, NoTwoEventsShareAName) {
    std::set<std::string_view> seen;
    for (std::string_view name : events::fixedNames()) {
        // The set compares the text of the views, and insert reports false for a name already
        // present.
        EXPECT_TRUE(seen.insert(name).second) << "\"" << name << "\" is listed twice";
        EXPECT_FALSE(name.empty());
    }
}

TEST(EventNamesTest, PatternsMakeAndRecogniseTheirNames) {
    struct Case {
        std::string_view pattern;
        std::string_view name;
        std::optional<std::string_view> value;
    };
    // The value is the text standing in the placeholder's position, or nullopt when the name does
    // not fit. Numbered patterns take digits only, so "btn", "x" and an empty rest are refused.
    // The prop pattern takes a word such as "lv2", but neither an empty one nor one with a space.
    // A fixed name has no placeholder and so yields no value.
    const Case cases[] = {
        {events::kShowEarthPattern, "show earth 3", "3"},
        {events::kShowEarthPattern, "show earth 12", "12"},
        {events::kShowEarthPattern, "show earth btn", std::nullopt},
        {events::kShowEarthPattern, "show earth ", std::nullopt},
        {events::kRockLifePattern, "update rock 41 life", "41"},
        {events::kRockLifePattern, "update rock 41", std::nullopt},
        {events::kRockLifePattern, "update rock x life", std::nullopt},
        {events::kPropActivatedPattern, "prop_lv2_actived", "lv2"},
        {events::kPropActivatedPattern, "prop__actived", std::nullopt},
        {events::kPropActivatedPattern, "prop_a b_actived", std::nullopt},
        {events::kUpdateView.name, "update view", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(events::matchPattern(c.pattern, c.name), c.value) << c.pattern << " / " << c.name;
    }

    EXPECT_EQ(events::rockLife(7).name, "update rock 7 life");
    EXPECT_EQ(events::shakeRock(7).name, "shake rock 7");
    EXPECT_EQ(events::breakRock(0).name, "break rock 0");
    EXPECT_EQ(events::showEarth(7).name, "show earth 7");
    EXPECT_EQ(events::propActivated("lv5").name, "prop_lv5_actived");

    // Known although the numbered pattern refused it above, so a name may look like a pattern's
    // without being made by it. The last two checks show that a prefix without its number is
    // unknown and that case counts.
    EXPECT_TRUE(events::isKnownName("show earth btn"));
    EXPECT_TRUE(events::isKnownName("break rock 12"));
    EXPECT_FALSE(events::isKnownName("show earth"));
    EXPECT_FALSE(events::isKnownName("Update view"));
}

// The typed helpers put the data where the listeners of the bus have always read them.
class TypedEventsTest : public ::testing::Test {
protected:
    void SetUp() override { bus().clear(); }
    void TearDown() override {
        // The bus knows listeners by their owner's address, so this fixture's must go before it is
        // destroyed.
        bus().removeAllEventListenersByOwner(this);
        bus().clear();
        engine::AutoreleasePool::current().clear();
    }
    static RapidEventManager& bus() { return *RapidEventManager::getInstance(); }

    // The data of the next event sent under `name`, as the bus delivers it.
    std::vector<RapidEventData> dataOfNext(const std::string& name, const std::function<void()>& send) {
        std::vector<RapidEventData> seen;
        bus().addEventListener(
            name, RapidEventListener::create(this, [&seen](RapidEvent* event) { seen = event->data; }));
        // The bus has to deliver during this call: the listener fills a local and is removed right
        // after.
        send();
        // The listener refers to the local vector, so it must not outlive this function. The
        // removal covers every listener this fixture owns, including ones a test added itself.
        bus().removeAllEventListenersByOwner(this);
        return seen;
    }
};

TEST_F(TypedEventsTest, EachPayloadTravelsInTheFieldItsListenersRead) {
    auto data =
        dataOfNext(events::kLoadingProgress.name, [] { events::send(events::kLoadingProgress, 0.25f); });
    ASSERT_EQ(data.size(), 1u);
    EXPECT_FLOAT_EQ(data[0].floatValue, 0.25f);

    data = dataOfNext(events::kShowDigNumber.name, [] { events::send(events::kShowDigNumber, 3); });
    ASSERT_EQ(data.size(), 1u);
    EXPECT_EQ(data[0].intValue, 3);

    data = dataOfNext(events::kShowTouchTip.name, [] {
        events::send(events::kShowTouchTip, {events::kTouchTipDelaySeconds, "first touch"});
    });
    // A tip travels as two entries in a fixed order: the delay as a float, then the key as a
    // string.
    ASSERT_EQ(data.size(), 2u);
    EXPECT_FLOAT_EQ(data[0].floatValue, 10.0f);
    EXPECT_EQ(data[1].stringValue, "first touch");

    engine::Vec2 touch{4.0f, 5.0f};
    data = dataOfNext(events::kTouchBubble.name, [&touch] { events::send(events::kTouchBubble, &touch); });
    ASSERT_EQ(data.size(), 1u);
    // The event carries the address and not a copy, so the sender's point has to live until the
    // listeners have run.
    EXPECT_EQ(data[0].pointerValue, &touch);

    data = dataOfNext(events::breakRock(2).name, [] { events::send(events::breakRock(2)); });
    EXPECT_TRUE(data.empty());
}

TEST_F(TypedEventsTest, ListenersGetTheTypedPayloadAndEmptyValuesForMissingData) {
    std::vector<std::string> answers;
    std::vector<float> ratios;
    std::vector<std::string> tips;
    events::listenAs(events::kVideoAdClosed, this,
                     [&](const std::string& result) { answers.push_back(result); });
    events::listenAs(events::rockLife(4), this, [&](float ratio) { ratios.push_back(ratio); });
    events::listenAs(events::kShowTouchTip, this,
                     [&](const events::TouchTip& tip) { tips.push_back(tip.userDataKey); });

    events::send(events::kVideoAdClosed, "completed");
    events::send(events::rockLife(4), 0.5f);
    // Another rock's event has a name of its own, so the listener for rock 4 does not hear it and
    // 0.1 is missing from the ratios.
    events::send(events::rockLife(5), 0.1f);
    events::send(events::kShowTouchTip, {1.0f, "first touch for update"});
    // From outside the game, without data: a video that closed must still be answered, while a
    // tip without its key has nothing to show.
    sendEventByName(events::kVideoAdClosed.name);
    sendEventByName(events::rockLife(4).name);
    // This event has the delay but lacks the second entry, the key, so the tip listener is not
    // called.
    bus().sendEvent(RapidEvent::create(events::kShowTouchTip.name, 1.0f));

    // The sends without data add an empty answer and a ratio of 0, while the tips still hold only
    // the complete one.
    EXPECT_EQ(answers, (std::vector<std::string>{"completed", ""}));
    EXPECT_EQ(ratios, (std::vector<float>{0.5f, 0.0f}));
    EXPECT_EQ(tips, std::vector<std::string>{"first touch for update"});
}

}  // namespace
