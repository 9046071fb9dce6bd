/*
 * Checks the two tables of prop.json, "props" and "bombs", independently, so a broken one does not
 * hide errors in the other. Each entry is first tested alone for its keys, ranges and references
 * to other ids. Then the links are judged as a whole: the tools must form one fixed upgrade chain,
 * and the bomb chain from "lv1" must end. Missing numbers read as 0, so the range rules can run
 * even after a key error.
 */
#include <set>

#include "check/Rules.h"

namespace quarrow_check {

namespace {

// Int is stricter than Number: in RapidJSON 3 satisfies both, but 3.0 is held as a double and
// satisfies only Number.
enum class Kind { Int, Number, String };

struct Key {
    const char* name;
    Kind kind;
};

bool hasKind(const rapidjson::Value& value, Kind kind) {
    switch (kind) {
        case Kind::Int:
            return value.IsInt();
        case Kind::Number:
            return value.IsNumber();
        case Kind::String:
            return value.IsString();
    }
    return false;
}

const char* kindName(Kind kind) {
    switch (kind) {
        case Kind::Int:
            return "a JSON integer";
        case Kind::Number:
            return "a number";
        case Kind::String:
            return "a string";
    }
    return "";
}

// Reports missing and mistyped keys with different messages and goes through the whole list. Keys
// that are not in the list are ignored.
void checkKeys(const rapidjson::Value& entry, const std::vector<Key>& keys, const std::string& label,
               Report& report) {
    for (const Key& key : keys) {
        const rapidjson::Value* value = member(entry, key.name);
        if (!value) {
            report.error(kProp, label, std::string("lacks \"") + key.name + "\"");
        } else if (!hasKind(*value, key.kind)) {
            report.error(kProp, label, std::string("\"") + key.name + "\" must be " + kindName(key.kind));
        }
    }
}

// The fallback of 0 decides how a missing value fares: a rule that demands more than 0 reports it,
// while a rule that only forbids negative values lets it pass.
double numberOr(const rapidjson::Value& entry, const char* key) {
    const rapidjson::Value* value = member(entry, key);
    return value && value->IsNumber() ? value->GetDouble() : 0.0;
}

// The keys each prop must have, whatever its type. A text that does not apply is written as "" and
// not left out: "updateProp" is "" for a prop that turns into nothing.
const std::vector<Key>& propKeys() {
    static const std::vector<Key> keys{
        {"type", Kind::String},         {"avatar", Kind::String},         {"unitConsume", Kind::Int},
        {"timeConsume", Kind::Number},  {"lifeTop", Kind::Int},           {"attack", Kind::Int},
        {"trigger", Kind::String},      {"outPutInterval", Kind::Number}, {"outPutType", Kind::String},
        {"tip", Kind::String},          {"tipI18n", Kind::String},        {"image", Kind::String},
        {"swimInterval", Kind::Number}, {"updateProp", Kind::String},     {"pushProp", Kind::String}};
    return keys;
}

// Needs the whole props object besides the prop itself, because "updateProp" and "pushProp" must
// name ids found in it.
void checkProp(const rapidjson::Value& props, const std::string& id, const rapidjson::Value& prop,
               Report& report) {
    const std::string label = "props \"" + id + "\"";
    if (!prop.IsObject()) {
        report.error(kProp, label, "must be an object");
        // The key lookups below need an object, so this prop ends here.
        return;
    }
    checkKeys(prop, propKeys(), label, report);
    const std::string type = stringOr(prop, "type");
    if (type != "base" && type != "buff") report.error(kProp, label, "\"type\" must be \"base\" or \"buff\"");
    // Only tools are held to the known avatars and to a sinking interval; a buff needs the key
    // "avatar" but may give it any text.
    if (type == "base") {
        static const std::set<std::string> avatars{"lv1", "lv2", "lv3", "lv5"};
        if (!avatars.count(stringOr(prop, "avatar"))) {
            report.error(kProp, label, "a tool's \"avatar\" must be one of lv1, lv2, lv3, lv5");
        }
        if (stringOr(prop, "outPutType") == "dig" && numberOr(prop, "swimInterval") <= 0) {
            report.error(kProp, label, "a digging tool needs a positive \"swimInterval\" to sink in water");
        }
    }
    const std::string output = stringOr(prop, "outPutType");
    if (output != "dig" && output != "touch" && !output.empty()) {
        report.error(kProp, label, "\"outPutType\" must be \"dig\", \"touch\" or \"\"");
    }
    const std::string trigger = stringOr(prop, "trigger");
    // Matches the words anywhere in the text, so a trigger that combines several words counts as
    // timed as soon as one of them is "auto" or "hold".
    const bool timed = trigger.find("auto") != std::string::npos || trigger.find("hold") != std::string::npos;
    if (timed && numberOr(prop, "outPutInterval") <= 0) {
        report.error(kProp, label, "a timed trigger needs a positive \"outPutInterval\"");
    }
    if (numberOr(prop, "lifeTop") <= 0) report.error(kProp, label, "\"lifeTop\" must be greater than 0");
    // Zero is allowed, and checkToolChain even demands it of "lv1".
    if (numberOr(prop, "timeConsume") < 0) report.error(kProp, label, "\"timeConsume\" must not be negative");
    const std::string next = stringOr(prop, "updateProp");
    // The three update keys are required only when there is a prop to change into, which is why
    // they are not in propKeys.
    if (!next.empty()) {
        checkKeys(
            prop,
            {{"updateLife", Kind::Int}, {"updateConsume", Kind::Number}, {"resetTimeLimit", Kind::Number}},
            label, report);
        const rapidjson::Value* target = member(props, next.c_str());
        if (!target) {
            report.error(kProp, label, "\"updateProp\" names \"" + next + "\", which is not a prop");
        } else if (stringOr(*target, "type") != "base") {
            report.error(kProp, label, "\"updateProp\" must name a tool (type \"base\")");
        }
        if (numberOr(prop, "updateLife") <= 0)
            report.error(kProp, label, "\"updateLife\" must be greater than 0");
    }
    const std::string push = stringOr(prop, "pushProp");
    if (!push.empty() && !member(props, push.c_str())) {
        report.error(kProp, label, "\"pushProp\" names \"" + push + "\", which is not a prop");
    }
}

// Compares the tools with a fixed order, in which "lv3" is followed directly by "lv5". checkProp
// alone would accept any link to an existing tool, such as "lv1" to "lv3".
void checkToolChain(const rapidjson::Value& props, Report& report) {
    static const std::vector<std::string> chain{"lv1", "lv2", "lv3", "lv5"};
    for (std::size_t i = 0; i < chain.size(); ++i) {
        const rapidjson::Value* tool = member(props, chain[i].c_str());
        if (!tool) {
            report.error(kProp, "props", "lacks the tool \"" + chain[i] + "\"");
            // A missing tool does not end the walk; the links of the later ones are still
            // compared.
            continue;
        }
        // For "lv1" this is "lv2"; for "lv5", the last, it is "", so that tool must not change
        // into anything.
        const std::string next = i + 1 < chain.size() ? chain[i + 1] : "";
        if (stringOr(*tool, "updateProp") != next) {
            report.error(kProp, "props \"" + chain[i] + "\"",
                         next.empty() ? "the last tool level has no \"updateProp\""
                                      : "\"updateProp\" must be \"" + next +
                                            "\": the tool chain is lv1, lv2, lv3, lv5");
        }
    }
    // The bottom tool stays for the whole game: if it wore out, no tool would be left.
    if (const rapidjson::Value* lv1 = member(props, "lv1"); lv1 && numberOr(*lv1, "timeConsume") != 0) {
        report.error(kProp, "props \"lv1\"", "\"timeConsume\" must be 0: the first tool must never wear out");
    }
    // Both ids must exist and be of type "buff"; an id with another type gets the same message as
    // a missing one.
    for (const char* id : {"debug_snickers", "debug_3m"}) {
        const rapidjson::Value* buff = member(props, id);
        if (!buff || stringOr(*buff, "type") != "buff") {
            report.error(kProp, "props", std::string("lacks the debug buff \"") + id + "\"");
        }
    }
}

// The caller must pass an object, since GetObject is called without a test. The first loop checks
// each bomb and its link; the walk after it looks at the links together.
void checkBombs(const rapidjson::Value& bombs, Report& report) {
    if (!member(bombs, "lv1")) report.error(kProp, "bombs", "lacks the first bomb \"lv1\"");
    for (const auto& bomb : bombs.GetObject()) {
        const std::string id = bomb.name.GetString();
        const std::string label = "bombs \"" + id + "\"";
        if (!bomb.value.IsObject()) {
            report.error(kProp, label, "must be an object");
            continue;
        }
        checkKeys(bomb.value,
                  {{"name", Kind::String},
                   {"depth", Kind::Int},
                   {"image", Kind::String},
                   {"updateNum", Kind::Int},
                   {"updateBomb", Kind::String},
                   {"coolTime", Kind::Int}},
                  label, report);
        if (numberOr(bomb.value, "depth") <= 0)
            report.error(kProp, label, "\"depth\" must be greater than 0");
        if (numberOr(bomb.value, "coolTime") < 0)
            report.error(kProp, label, "\"coolTime\" must not be negative");
        const std::string next = stringOr(bomb.value, "updateBomb");
        if (!next.empty() && !member(bombs, next.c_str())) {
            report.error(kProp, label, "\"updateBomb\" names \"" + next + "\", which is not a bomb");
        }
        // "updateNum" matters only when there is a next bomb, so the last bomb of a chain may hold
        // 0.
        if (!next.empty() && numberOr(bomb.value, "updateNum") < 1) {
            report.error(kProp, label, "\"updateNum\" must be at least 1 when there is a next bomb");
        }
    }
    // Follow the chain from lv1: it must end.
    std::set<std::string> seen;
    std::string current = "lv1";
    // Each round either adds a new id to seen or leaves the loop, so the walk itself ends even on
    // a circle. With "lv1" to "lv2" and back to "lv1", the third round finds "lv1" already seen
    // and reports it.
    while (!current.empty()) {
        const rapidjson::Value* bomb = member(bombs, current.c_str());
        // An unknown id has already been reported, by the link check or by the test for "lv1", so
        // the walk stops without a second message.
        if (!bomb) break;
        if (!seen.insert(current).second) {
            report.error(kProp, "bombs \"" + current + "\"",
                         "the upgrade chain from \"lv1\" comes back here and never ends");
            break;
        }
        current = stringOr(*bomb, "updateBomb");
    }
}

}  // namespace

// Without a parsed root it returns without adding a message.
void checkProps(const Content& content, Report& report) {
    const rapidjson::Value* root = content.root(kProp);
    if (!root) return;
    const rapidjson::Value* props = member(*root, "props");
    if (!props || !props->IsObject()) {
        report.error(kProp, "props", "must be an object of props by id");
    } else {
        for (const auto& prop : props->GetObject())
            checkProp(*props, prop.name.GetString(), prop.value, report);
        // Runs after the single props, so messages about the chain follow those about the entries
        // it is made of.
        checkToolChain(*props, report);
    }
    const rapidjson::Value* bombs = member(*root, "bombs");
    if (!bombs || !bombs->IsObject()) {
        report.error(kProp, "bombs", "must be an object of bombs by id");
    } else {
        checkBombs(*bombs, report);
    }
}

}  // namespace quarrow_check
