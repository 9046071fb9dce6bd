// Each content rule against a small valid content set broken in one place: the rule must name
// the file and the entry, and the untouched set must pass every rule.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <functional>
#include <map>
#include <string>

#include "check/Content.h"
#include "check/Rules.h"

namespace quarrow_check {
namespace {

using Doc = rapidjson::Document;

// Builds one i18n entry with the same text in each supported language. The last comma is
// overwritten by the closing brace, so the language list must not be empty. The text goes in
// unescaped and must hold no quotes or backslashes.
std::string texts14(const std::string& en) {
    std::string entry = "{";
    for (const std::string& lang : supportedLanguages()) entry += "\"" + lang + "\":\"" + en + "\",";
    entry.back() = '}';
    return entry;
}

// Builds the smallest set of documents that satisfies the rules together, keyed by file. The
// documents lean on each other: item names need a main type in the map, props and bombs need texts
// in i18n, and npcFirstAppearAI needs a personality in the competitor file. The cases below
// address map items by index, so inserting or reordering entries in minItems means adjusting their
// numbers too.
std::map<std::string, std::string> validContent() {
    std::string names = "[";
    // Digger0 to Digger199; the closing bracket replaces the last comma.
    for (int i = 0; i < 200; ++i) names += "\"Digger" + std::to_string(i) + "\",";
    names.back() = ']';
    std::string triggers;
    // The triggers sit at 10, 20 and so on up to 100, one of each text. They are appended after
    // ten fixed items, so "show profile tip" is minItems#10, the entry that the missing-trigger
    // case overwrites.
    int at = 10;
    for (const char* t : {"show profile tip", "show earth btn", "show bomb", "show earth 1", "show earth 2",
                          "show earth 3", "show earth 4", "show earth 5", "show earth 6", "show earth 7"}) {
        triggers += ",\"" + std::to_string(at) + "|1|trigger|0|0|effect|||x|" + t + "|1\"";
        at += 10;
    }
    // Each item has eleven fields between bars. The ground has to join up: soil of length 50 with
    // a last field of 2 covers 0 to 100, lake_water runs on to 150 and soil follows from there.
    // Moving lake_water to 110, as one case does, opens a gap of 10.
    const std::string map = R"({"metterPixelLength":20,"digLine":0.5,"npcIntervalMin":60,"npcIntervalMax":120,
      "npcStartPosition":50,"npcFirstAppearPosition":80,"npcDistanceMax":500,"npcFirstAppearAI":"rookie","nextTipShowPosition":30,
      "layers":{"background":1,"hole":2,"rock":3,"role":4,"effect":5,"cover":6},
      "mainType":{"scene":["headScene"],"npc":["npc"],"mapItem":["soil","lake_water"],"rock":["rock"],
                  "interSection":["edge_lake"],"prop":["lv2"],"buff":["buff_power"],"file":["diary_01","diary_02"],"trigger":["trigger"]},
      "mapItemConfig":{"soil":{"leftImage":"l.png","rightImage":"r.png","topImage":"","holeImage":"h.png",
                               "holeColor":"1,2,3","holeDarkColor":"1,2,3","rockColor":"1,2,3"},
                       "lake_water":{"leftImage":"wl.png","rightImage":"wr.png","topImage":"","holeImage":"wh.png",
                               "holeColor":"1,2,3","holeDarkColor":"1,2,3","rockColor":"1,2,3"},
                       "edge_lake":{"topImage":"e.png"}},
      "minItems":["0|20|headScene|0|0|effect|||||1","0|1|npc|0|0|effect|||||1","0|50|soil|5|0|background|||||2",
                  "100|50|lake_water|10|0|background|||||1","150|50|soil|8|0|background|||||2","100|1|edge_lake|0|0|effect|||||1",
                  "40|3|rock|30|0|rock|rock.png||||1","5|1|diary_01|0|0|effect||||diary_01|1","20|1|lv2|0|0|effect|||||1",
                  "30|1|buff_power|0|0|effect|||||1")" +
                            triggers + R"(,"7|1|diary_02|0|0|effect||||Day 2. Plain words.|1"]})";
    // A fragment without braces or outer commas, so that each level can put its own avatar and
    // updateProp before it and the charging fields after it.
    const std::string tool =
        R"("type":"base","unitConsume":1,"timeConsume":1,"lifeTop":100,"attack":10,"trigger":"touch",
      "outPutInterval":0.1,"outPutType":"dig","tip":"t","tipI18n":"tip_tool","image":"i.png","swimInterval":1,"pushProp":"")";
    const std::string chargeable = R"(,"updateLife":50,"updateConsume":2,"resetTimeLimit":3)";
    const std::string buff =
        R"({"type":"buff","avatar":"buff","unitConsume":0,"timeConsume":1,"lifeTop":10,"attack":2,
      "trigger":"","outPutInterval":0,"outPutType":"","tip":"t","tipI18n":"tip_tool","image":"b.png","swimInterval":1,
      "updateProp":"","pushProp":""})";
    std::string lastingTool = tool;
    // Only lv1 gets this variant, because the first tool must not wear out. The 15 is the length
    // of "timeConsume":1 with its quotes; if the fragment above changes so that the text is not
    // found, replace throws.
    lastingTool.replace(lastingTool.find("\"timeConsume\":1"), 15, "\"timeConsume\":0");
    // The levels form the chain lv1, lv2, lv3, lv5. The last has an empty updateProp and therefore
    // goes without the charging fields, and likewise the bomb chain ends at lv2 with an empty
    // updateBomb.
    const std::string prop =
        R"({"props":{"lv1":{"avatar":"lv1","updateProp":"lv2",)" + lastingTool + chargeable +
        R"(},"lv2":{"avatar":"lv2","updateProp":"lv3",)" + tool + chargeable +
        R"(},"lv3":{"avatar":"lv3","updateProp":"lv5",)" + tool + chargeable +
        R"(},"lv5":{"avatar":"lv5","updateProp":"",)" + tool + R"(},"buff_power":)" + buff +
        R"(,"debug_snickers":)" + buff + R"(,"debug_3m":)" + buff +
        R"(},"bombs":{"lv1":{"name":"A","depth":100,"image":"b1.png","updateNum":2,"updateBomb":"lv2","coolTime":60},
                                           "lv2":{"name":"B","depth":200,"image":"b2.png","updateNum":0,"updateBomb":"","coolTime":60}}})";
    const std::string ai =
        R"({"npcs":{"rookie":[{"weight":1,"speedUp":5,"speedDown":1,"timeUp":10,"timeDown":5,"rateUp":1.5,"rateDown":0.5}]}})";
    // The keys the code reads (someReferences) and those the content above leads the game to read.
    std::string i18n = "{\"use\":" + texts14("Use") + ",\"nowdis\":" + texts14("Dealt %d damage") +
                       ",\"levelup\":" + texts14("[%d] more for [$]") +
                       ",\"version\":" + texts14("Version %s");
    // diary_01 needs a text because its map item gives that key as its page. diary_02 holds plain
    // words there instead, so it has no entry here.
    for (const char* key : {"lv1", "lv2", "lv3", "lv5", "buff_power", "debug_snickers", "debug_3m",
                            "tip_tool", "bomb_lv1", "bomb_lv2", "diary_01"}) {
        i18n += std::string(",\"") + key + "\":" + texts14(key);
    }
    i18n += "}";
    return {{kMap, map},
            {kProp, prop},
            {kOverStepAI, ai},
            {kPlayerNames, names},
            {kI18n, i18n},
            {kUiTrans, R"({"a":"b"})"},
            {kUserDataTemplate,
             R"({"coin":0,"stringByTag":{"originName":"Digger"},"IntByTag":{},"BoolByTag":{}})"},
            {kUserData, "{}"}};
}

// Stands in for the keys found in the game's code. The origin "code: test" comes back in the
// finding for a missing key, and a case below expects it.
References someReferences() {
    References refs;
    refs.textKeys.push_back({"use", "code: test"});
    return refs;
}

// Runs the rules over one set of texts and gathers everything in one report. Content gets the
// report too, since it records documents that do not parse before any rule runs. checkTexts needs
// both kinds of references, the fixed ones and those drawn from the content itself, or a missing
// diary text would go unnoticed.
Report runRules(const std::map<std::string, std::string>& texts) {
    Report report;
    const Content content(texts, report);
    checkMap(content, report);
    checkProps(content, report);
    checkCompetitors(content, report);
    References references = someReferences();
    references.append(contentReferences(content));
    checkTexts(content, references, report);
    checkUserData(content, report);
    return report;
}

std::string serialize(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

// One line per finding, shown when an expectation fails so that the log tells what the rules did
// report.
std::string allFindings(const Report& report) {
    std::string text;
    for (const Finding& f : report.findings()) text += f.file + ": " + f.entry + ": " + f.message + "\n";
    return text;
}

// Replaces a whole item, which must already exist at that index. The text is copied with the
// document's allocator; cases that hand a literal straight to SetString store only a pointer to
// it, which works because a literal outlives the document.
void setItem(Doc& d, int index, const char* text) {
    d["minItems"][static_cast<rapidjson::SizeType>(index)].SetString(text, d.GetAllocator());
}

// One deliberate break: `breakIt` edits the parsed form of `file`, and `what` labels the case in
// failure messages.
struct Case {
    const char* what;
    const char* file;
    std::function<void(Doc&)> breakIt;
    const char* expected;  // part of the finding, "entry: message" or its tail
};

// The baseline for the cases below: because the untouched set yields no findings, whatever they
// find comes from their own break.
TEST(ContentRules, ValidContentPassesEveryRule) {
    const Report report = runRules(validContent());
    EXPECT_TRUE(report.empty()) << allFindings(report);
}

TEST(ContentRules, EachBrokenRuleIsReportedWithFileAndEntry) {
    // Numbers after "minItems#" count from 0, like the index given to setItem. Several breaks sit
    // just past a limit: dropping one of 200 names leaves 199, and the German version text has 115
    // + 3 = 118 characters, which fits into 119 as written and is too long only once %s gives way
    // to more than three characters.
    const std::vector<Case> cases = {
        {"ten fields", kMap, [](Doc& d) { setItem(d, 2, "0|50|soil|5|0|background||||"); },
         "minItems#2 \"soil\": has 10 fields"},
        {"unlisted name", kMap, [](Doc& d) { setItem(d, 9, "30|1|buff_mystery|0|0|effect|||||1"); },
         "has no main type"},
        {"gap in the ground", kMap, [](Doc& d) { setItem(d, 3, "110|50|lake_water|10|0|background|||||1"); },
         "leaves a gap"},
        {"ground not from 0", kMap, [](Doc& d) { setItem(d, 2, "5|50|soil|5|0|background|||||2"); },
         "leaves a gap without ground from 0"},
        {"ground in another layer", kMap, [](Doc& d) { setItem(d, 2, "0|50|soil|5|0|hole|||||2"); },
         "belongs in the layer \"background\""},
        {"inter-section outside effect", kMap,
         [](Doc& d) { setItem(d, 5, "100|1|edge_lake|0|0|cover|||||1"); }, "belong in the layer \"effect\""},
        {"zero hardness", kMap, [](Doc& d) { setItem(d, 2, "0|50|soil|0|0|background|||||2"); },
         "hardness must be greater than 0"},
        {"unknown layer", kMap, [](Doc& d) { setItem(d, 9, "30|1|buff_power|0|0|sky|||||1"); },
         "layer \"sky\" is not in \"layers\""},
        {"layer missing", kMap, [](Doc& d) { d["layers"].RemoveMember("role"); }, "lacks the layer \"role\""},
        {"text in a number field", kMap, [](Doc& d) { setItem(d, 2, "0|fifty|soil|5|0|background|||||2"); },
         "field 1 (length) must be an integer"},
        {"trigger missing", kMap,
         [](Doc& d) { setItem(d, 10, "10|1|trigger|0|0|effect|||x|show nothing|1"); },
         "no trigger \"show profile tip\""},
        {"gift names no prop", kMap,
         [](Doc& d) {
             // Listing lv9 as a prop gives the item a main type, so the complaint left to make is
             // that prop.json has no such prop.
             d["mainType"]["prop"].PushBack("lv9", d.GetAllocator());
             setItem(d, 8, "20|1|lv9|0|0|effect|||||1");
         },
         "must name a prop of prop.json"},
        {"colour text", kMap, [](Doc& d) { d["mapItemConfig"]["soil"]["holeColor"].SetString("red"); },
         "\"holeColor\" must be a colour"},
        {"first personality", kMap, [](Doc& d) { d["npcFirstAppearAI"].SetString("ghost"); },
         "names no personality"},
        {"tool chain broken", kProp, [](Doc& d) { d["props"]["lv2"]["updateProp"].SetString("lv5"); },
         "the tool chain is lv1, lv2, lv3, lv5"},
        {"prop key mistyped", kProp, [](Doc& d) { d["props"]["buff_power"]["lifeTop"].SetDouble(10.5); },
         "\"lifeTop\" must be a JSON integer"},
        {"next level names nothing", kProp, [](Doc& d) { d["props"]["lv5"]["updateProp"].SetString("lv6"); },
         "names \"lv6\", which is not a prop"},
        {"first tool wears out", kProp, [](Doc& d) { d["props"]["lv1"]["timeConsume"].SetInt(1); },
         "must never wear out"},
        {"debug buff missing", kProp, [](Doc& d) { d["props"].RemoveMember("debug_3m"); },
         "lacks the debug buff \"debug_3m\""},
        {"bomb chain target", kProp, [](Doc& d) { d["bombs"]["lv1"]["updateBomb"].SetString("lv7"); },
         "names \"lv7\", which is not a bomb"},
        {"bomb chain loops", kProp,
         [](Doc& d) {
             // Closes the circle lv1, lv2, lv1. updateNum also leaves the 0 that goes with the end
             // of the chain in the valid set.
             d["bombs"]["lv2"]["updateBomb"].SetString("lv1");
             d["bombs"]["lv2"]["updateNum"].SetInt(1);
         },
         "never ends"},
        {"first bomb missing", kProp, [](Doc& d) { d["bombs"].RemoveMember("lv1"); },
         "lacks the first bomb \"lv1\""},
        {"zero total weight", kOverStepAI, [](Doc& d) { d["npcs"]["rookie"][0]["weight"].SetInt(0); },
         "weights must add up to at least 1"},
        {"weight as a float", kOverStepAI, [](Doc& d) { d["npcs"]["rookie"][0]["weight"].SetDouble(1.5); },
         "\"weight\" must be a JSON integer"},
        {"too few names", kPlayerNames, [](Doc& d) { d.PopBack(); }, "holds 199 names"},
        {"duplicate name", kPlayerNames, [](Doc& d) { d[1].SetString("Digger0"); },
         "\"Digger0\" is listed twice"},
        {"language missing", kI18n, [](Doc& d) { d["use"].RemoveMember("tc"); },
         "\"use\": has no text in \"tc\""},
        {"placeholder lost", kI18n, [](Doc& d) { d["nowdis"]["fr"].SetString("Beaucoup de dégâts"); },
         "\"fr\" has the placeholders none"},
        {"too long once formatted", kI18n,
         [](Doc& d) { d["version"]["de"].SetString(std::string(115, 'x') + " %s", d.GetAllocator()); },
         "the game's buffer holds 119"},
        {"bracket left open", kI18n, [](Doc& d) { d["levelup"]["es"].SetString("[%d] más para [$"); },
         "unbalanced [brackets]"},
        {"key the code reads", kI18n, [](Doc& d) { d.RemoveMember("use"); },
         "\"use\": is missing; it is read by code: test"},
        {"diary page key", kI18n, [](Doc& d) { d.RemoveMember("diary_01"); },
         "\"diary_01\": is missing; it is read by map.json: minItems#7 \"diary_01\" (its page)"},
        {"template section", kUserDataTemplate, [](Doc& d) { d.RemoveMember("BoolByTag"); },
         "BoolByTag: the template needs this section"},
        {"name prefix", kUserDataTemplate, [](Doc& d) { d["stringByTag"].RemoveMember("originName"); },
         "\"originName\""},
    };
    for (const Case& c : cases) {
        // Built afresh for each case, so no break carries over into the next.
        auto texts = validContent();
        Doc doc;
        doc.Parse(texts[c.file].c_str());
        // The edits index into the document by name, so a text that did not parse must stop the
        // test before they run.
        ASSERT_FALSE(doc.HasParseError()) << c.what;
        c.breakIt(doc);
        // Written back as text so that the rules get the broken document by the same route as a
        // valid one, through Content's parser.
        texts[c.file] = serialize(doc);
        const Report report = runRules(texts);
        bool found = false;
        for (const Finding& f : report.findings()) {
            const std::string line = f.file + ": " + f.entry + ": " + f.message;
            // The right file and the expected words must meet in one finding. Further findings are
            // tolerated, since a single break can upset several rules.
            found = found || (f.file == c.file && line.find(c.expected) != std::string::npos);
        }
        EXPECT_TRUE(found) << c.what << ": expected \"" << c.expected << "\" in\n" << allFindings(report);
    }
}

TEST(ContentRules, UnparsableDocumentIsReportedByName) {
    auto texts = validContent();
    // Cut off after the key, so the parser meets the end of the text where a value should be.
    texts[kProp] = "{\"props\": ";
    Report report;
    const Content content(texts, report);
    // Counted before any rule runs: the finding comes from the Content constructor alone. The
    // assertion also guards the access to the first element below.
    ASSERT_EQ(report.findings().size(), 1u);
    EXPECT_EQ(report.findings()[0].file, kProp);
    EXPECT_NE(report.findings()[0].message.find("is not valid JSON"), std::string::npos);
    EXPECT_EQ(content.root(kProp), nullptr);
    checkProps(content, report);  // an absent document is skipped, not a crash
    // Still one finding, so a broken document does not also bring a string of complaints about
    // missing props.
    EXPECT_EQ(report.findings().size(), 1u);
}

}  // namespace
}  // namespace quarrow_check
