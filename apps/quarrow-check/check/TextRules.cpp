/*
 * Checks the game's texts at three levels. checkEntry compares the languages of one key with each
 * other, taking "en" as the model; checkTexts then looks for keys that are read but absent; last,
 * the few texts that are formatted are held against the arguments and the buffer size the code
 * expects. The placeholder scan in conversions serves both the comparison between languages and
 * the one with the code. The user interface strings get only a type check, which runs whether or
 * not the main texts were loaded.
 */
#include <cstdio>
#include <set>

#include "check/MapModel.h"
#include "check/Rules.h"

namespace quarrow_check {

namespace {

// The printf conversions of a text in order ("%d", "%s"); "%%" is no conversion.
std::vector<std::string> conversions(const std::string& text) {
    // After a "%", the inner loop skips flags, width, precision and length letters, and only the
    // final letter is kept: "%05.1f" gives "%f" and "%ld" gives "%d". A space is a flag too, so
    // "100% sure" yields "%s".
    std::vector<std::string> found;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        std::size_t j = i + 1;
        while (j < text.size() && std::string("-+ #0123456789.lh").find(text[j]) != std::string::npos) ++j;
        if (j >= text.size()) {
            // A "%" with no conversion letter after it is recorded as a bare "%", which matches no
            // proper placeholder and so shows up as a difference.
            found.push_back("%");
            break;
        }
        if (text[j] != '%') found.push_back(std::string("%") + text[j]);
        // Moves to the conversion letter; the loop's own step then goes past it. For "%%" this
        // keeps the second sign from starting a conversion of its own.
        i = j;
    }
    return found;
}

// Builds the list for messages, such as "%d %s", and says "none" for an empty one so that the
// sentence still reads well.
std::string join(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : " ") + part;
    return text.empty() ? "none" : text;
}

int countOf(const std::string& text, char c) {
    int n = 0;
    for (char x : text) n += x == c;
    return n;
}

// Brackets mark green words: every "[" is closed by a "]" before the next "[".
bool bracketsBalanced(const std::string& text) {
    // One flag is enough because brackets may not nest: "[a] [b]" passes, while "[a [b]]" fails at
    // the second "[" and "a]" fails at the "]".
    bool open = false;
    for (char c : text) {
        if (c == '[') {
            if (open) return false;
            open = true;
        } else if (c == ']') {
            if (!open) return false;
            open = false;
        }
    }
    return !open;
}

struct FormattedKey {
    std::string key;
    std::vector<std::string> expected;  // the conversions the game fills
    std::string widest;                 // the widest value it fills in
};

// Texts the game formats into its 120-byte buffer, with the widest value it passes.
std::vector<FormattedKey> formattedKeys(const Content& content) {
    // The total stays 0 when the map is absent or not an object, and the widest distance is then
    // "0". With a total length of 500 the value filled in is "5000", four bytes.
    int total = 0;
    if (const rapidjson::Value* map = content.root(kMap); map && map->IsObject())
        total = readMapModel(*map).totalLength;
    return {{"nowdis", {"%d"}, std::to_string(total * 10)},
            {"levelup", {"%d"}, "999"},
            {"version", {"%s"}, "10.10.100"}};
}

// Replaces each conversion with the given value and "%%" with one sign, then counts. "Level %d!"
// with "999" gives 6 + 3 + 1 = 10. The count is in bytes, as the buffer needs, so a letter outside
// ASCII in UTF-8 counts as two or more.
std::size_t formattedLength(const std::string& text, const std::string& value) {
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size()) {
            std::size_t j = i + 1;
            while (j < text.size() && std::string("-+ #0123456789.lh").find(text[j]) != std::string::npos)
                ++j;
            result += j < text.size() && text[j] == '%' ? "%" : value;
            i = j;
        } else {
            result.push_back(text[i]);
        }
    }
    return result.size();
}

void checkEntry(const std::string& key, const rapidjson::Value& entry, Report& report) {
    const std::string label = "\"" + key + "\"";
    if (!entry.IsObject()) {
        report.error(kI18n, label, "must be an object of texts by language");
        return;
    }
    std::set<std::string> languages(supportedLanguages().begin(), supportedLanguages().end());
    for (const auto& text : entry.GetObject()) {
        if (!languages.count(text.name.GetString())) {
            report.error(kI18n, label,
                         std::string("\"") + text.name.GetString() + "\" is not a supported language");
        }
    }
    const std::string reference = stringOr(entry, "en");
    // Goes by the supported languages rather than by the entry's members, so that missing ones are
    // noticed. "en" passes through as well: its comparisons with itself can not fail, but an
    // absent or empty text and bad brackets are still reported.
    for (const std::string& language : supportedLanguages()) {
        const rapidjson::Value* text = member(entry, language.c_str());
        if (!text || !text->IsString()) {
            report.error(kI18n, label, "has no text in \"" + language + "\"");
            continue;
        }
        // The length is passed along so that a text holding a null character is not cut short
        // there.
        const std::string value(text->GetString(), text->GetStringLength());
        if (value.empty()) {
            report.error(kI18n, label, "the \"" + language + "\" text is empty");
            continue;
        }
        // The lists are compared in order, because plain printf conversions take their arguments
        // by position: "%s %d" does not match "%d %s".
        if (conversions(value) != conversions(reference)) {
            report.error(kI18n, label,
                         "\"" + language + "\" has the placeholders " + join(conversions(value)) +
                             " where \"en\" has " + join(conversions(reference)));
        }
        // Only the number of marks has to agree, since a translation may need them at other places
        // in the sentence.
        if (countOf(value, '#') != countOf(reference, '#') ||
            countOf(value, '$') != countOf(reference, '$')) {
            report.error(kI18n, label,
                         "\"" + language + "\" does not have the \"#\" and \"$\" marks of \"en\"");
        }
        if (!bracketsBalanced(value)) {
            report.error(kI18n, label, "\"" + language + "\" has unbalanced [brackets] for green words");
        }
    }
}

}  // namespace

void checkTexts(const Content& content, const References& references, Report& report) {
    const rapidjson::Value* root = content.root(kI18n);
    if (root) {
        if (!root->IsObject()) {
            report.error(kI18n, "", "the root must be an object of text keys");
        } else {
            for (const auto& entry : root->GetObject())
                checkEntry(entry.name.GetString(), entry.value, report);
            std::set<std::string> reported;
            for (const Named& key : references.textKeys) {
                if (!member(*root, key.name.c_str()) && reported.insert(key.name).second) {
                    report.error(kI18n, "\"" + key.name + "\"", "is missing; it is read by " + key.by);
                }
            }
            // Comparing with "en" can not reveal a placeholder that is wrong in all languages
            // alike, so these keys are also compared with what the code passes.
            for (const FormattedKey& formatted : formattedKeys(content)) {
                const rapidjson::Value* entry = member(*root, formatted.key.c_str());
                // An absent entry or one of the wrong type is skipped, as the steps above deal
                // with those.
                if (!entry || !entry->IsObject()) continue;
                for (const auto& text : entry->GetObject()) {
                    if (!text.value.IsString()) continue;
                    const std::string value = text.value.GetString();
                    const std::string label = "\"" + formatted.key + "\" " + text.name.GetString();
                    if (conversions(value) != formatted.expected) {
                        report.error(kI18n, label,
                                     "the game fills in " + join(formatted.expected) + ", the text has " +
                                         join(conversions(value)));
                    } else if (formattedLength(value, formatted.widest) > 119) {
                        report.error(kI18n, label,
                                     "formatted with " + formatted.widest + " it is " +
                                         std::to_string(formattedLength(value, formatted.widest)) +
                                         " bytes; the game's buffer holds 119");
                    }
                }
            }
        }
    }
    if (const rapidjson::Value* trans = content.root(kUiTrans)) {
        if (!trans->IsObject()) {
            report.error(kUiTrans, "", "the root must be an object of strings");
        } else {
            for (const auto& value : trans->GetObject()) {
                if (!value.value.IsString())
                    report.error(kUiTrans, std::string("\"") + value.name.GetString() + "\"",
                                 "must be a string");
            }
        }
    }
}

}  // namespace quarrow_check
