/*
 * Checks the NPC pace profiles, the list of player names and the user data documents, adding each
 * problem to the shared report. checkCompetitors() hands the profiles one by one to checkProfile()
 * and judges their weights as a sum; checkUserData() works independently of both. A document that
 * failed to load has a null root and is skipped here, since Content has already reported it.
 */
#include <set>

#include "check/Rules.h"

namespace quarrow_check {

namespace {

// A profile that is not an object needs no test of its own: member() returns null for it, so every
// key is reported.
void checkProfile(const rapidjson::Value& profile, const std::string& label, Report& report) {
    // IsInt() looks at how the number is written: 2 passes, while 2.0 is parsed as a double and is
    // reported.
    for (const char* key : {"weight", "speedUp", "speedDown", "timeUp", "timeDown"}) {
        const rapidjson::Value* value = member(profile, key);
        if (!value || !value->IsInt())
            report.error(kOverStepAI, label, std::string("\"") + key + "\" must be a JSON integer");
    }
    for (const char* key : {"rateUp", "rateDown"}) {
        const rapidjson::Value* value = member(profile, key);
        if (!value || !value->IsNumber())
            report.error(kOverStepAI, label, std::string("\"") + key + "\" must be a number");
    }
    // A missing or mistyped number counts as 0, so the range rules below still run and can add a
    // second finding: without "timeUp" both its type and its range are reported.
    auto number = [&](const char* key) {
        const rapidjson::Value* v = member(profile, key);
        return v && v->IsNumber() ? v->GetDouble() : 0.0;
    };
    if (number("weight") < 0) report.error(kOverStepAI, label, "\"weight\" must not be negative");
    // Equal bounds pass. The first element spells out std::pair so that the type of the braced
    // list can be deduced.
    for (const auto& [down, up] :
         {std::pair{"speedDown", "speedUp"}, {"timeDown", "timeUp"}, {"rateDown", "rateUp"}}) {
        if (number(down) > number(up))
            report.error(kOverStepAI, label, std::string("\"") + down + "\" exceeds \"" + up + "\"");
    }
    // With the order test above, a positive "rateDown" also forces "rateUp" above 0. For times the
    // upper bound is tested instead, so "timeDown" may be 0.
    if (number("rateDown") <= 0) report.error(kOverStepAI, label, "\"rateDown\" must be greater than 0");
    if (number("timeUp") <= 0) report.error(kOverStepAI, label, "\"timeUp\" must be greater than 0");
}

}  // namespace

void checkCompetitors(const Content& content, Report& report) {
    if (const rapidjson::Value* root = content.root(kOverStepAI)) {
        const rapidjson::Value* npcs = member(*root, "npcs");
        if (!npcs || !npcs->IsObject() || npcs->MemberCount() == 0) {
            report.error(kOverStepAI, "npcs", "must be an object with at least one personality");
        } else {
            for (const auto& npc : npcs->GetObject()) {
                const std::string label = std::string("npcs \"") + npc.name.GetString() + "\"";
                if (!npc.value.IsArray() || npc.value.Empty()) {
                    report.error(kOverStepAI, label, "must be a non-empty array of pace profiles");
                    // GetArray() below requires an array, so this personality is skipped and the
                    // next one checked.
                    continue;
                }
                // Single weights may be 0, but not all of them: 0 and 3 pass, 0 and 0 are
                // reported. Weights that are not integers add nothing.
                long total = 0;
                int index = 0;
                for (const auto& profile : npc.value.GetArray()) {
                    checkProfile(profile, label + " #" + std::to_string(index++), report);
                    if (const rapidjson::Value* w = member(profile, "weight"); w && w->IsInt())
                        total += w->GetInt();
                }
                if (total < 1) report.error(kOverStepAI, label, "the weights must add up to at least 1");
            }
        }
    }
    if (const rapidjson::Value* names = content.root(kPlayerNames)) {
        if (!names->IsArray()) {
            report.error(kPlayerNames, "", "the root must be an array of names");
            return;
        }
        // A short list is still checked entry by entry below.
        if (names->Size() < 200) {
            report.error(
                kPlayerNames, "",
                "holds " + std::to_string(names->Size()) + " names; the leaderboards read the first 200");
        }
        std::set<std::string> seen;
        int index = 0;
        for (const auto& name : names->GetArray()) {
            // Counts from 0 and advances for invalid entries too, so "#3" is the fourth element of
            // the array.
            const std::string label = "#" + std::to_string(index++);
            if (!name.IsString() || name.GetStringLength() == 0) {
                report.error(kPlayerNames, label, "must be a non-empty string");
            } else if (!seen.insert(name.GetString()).second) {
                report.error(kPlayerNames, label,
                             std::string("\"") + name.GetString() + "\" is listed twice");
            }
        }
    }
}

void checkUserData(const Content& content, Report& report) {
    if (const rapidjson::Value* root = content.root(kUserDataTemplate)) {
        for (const char* section : {"stringByTag", "IntByTag", "BoolByTag"}) {
            const rapidjson::Value* value = member(*root, section);
            if (!value || !value->IsObject())
                report.error(kUserDataTemplate, section, "the template needs this section as an object");
        }
        if (const rapidjson::Value* strings = member(*root, "stringByTag"); strings && strings->IsObject()) {
            // A missing "originName" is caught only here; the loop below sees just the members
            // that exist.
            const rapidjson::Value* origin = member(*strings, "originName");
            if (!origin || !origin->IsString()) {
                report.error(kUserDataTemplate, "stringByTag",
                             "\"originName\" (the prefix of new players' names) must be a string");
            }
            for (const auto& value : strings->GetObject()) {
                if (!value.value.IsString())
                    report.error(kUserDataTemplate,
                                 std::string("stringByTag \"") + value.name.GetString() + "\"",
                                 "must be a string");
            }
        }
        if (const rapidjson::Value* bools = member(*root, "BoolByTag"); bools && bools->IsObject()) {
            for (const auto& value : bools->GetObject()) {
                // Only true and false are rejected; other value types in this section pass without
                // a finding.
                if (value.value.IsBool()) {
                    report.error(kUserDataTemplate,
                                 std::string("BoolByTag \"") + value.name.GetString() + "\"",
                                 "a JSON boolean is never read back; booleans are stored encoded");
                }
            }
        }
    }
    if (const rapidjson::Value* root = content.root(kUserData); root && !root->IsObject()) {
        report.error(kUserData, "", "the shipped user data must be a JSON object");
    }
}

}  // namespace quarrow_check
