/*
 * Fills one argument into a text whose conversions can't be trusted to match it. formatInt and
 * formatString each give formatWith the letters they accept and a callback that renders a single
 * directive. formatWith walks the text, uses the callback at most once and copies the rest, so
 * snprintf sees one rebuilt directive and not the whole text. The joined result then passes
 * through limitLength.
 */
#include "game/base/DialogTextFormat.h"

#include <cstdio>
#include <functional>
#include <string_view>

#include "engine/core/Log.h"

namespace dialog_text {

namespace {

// One conversion: "%" flags width precision length, then the conversion letter.
struct Conversion {
    std::string directive;  // without the length modifiers
    char letter = '\0';
    std::size_t end = 0;  // index after the letter
};

// Length modifiers are skipped because the argument is a plain int or a C string: "%05ld" gives
// directive "%05" and letter 'd'. A '*' would need a second argument; it is not among the accepted
// characters, so it becomes the letter and the conversion stays as written. A text that ends too
// early gives the letter '\0'.
Conversion readConversion(const std::string& format, std::size_t percent) {
    Conversion conversion;
    std::size_t i = percent + 1;
    std::string directive = "%";
    while (i < format.size() && std::string_view("-+ #0123456789.").find(format[i]) != std::string_view::npos)
        directive += format[i++];
    while (i < format.size() && (format[i] == 'l' || format[i] == 'h')) ++i;
    conversion.letter = i < format.size() ? format[i] : '\0';
    conversion.directive = directive;
    conversion.end = i < format.size() ? i + 1 : i;
    return conversion;
}

std::string formatWith(const std::string& format, std::string_view letters,
                       const std::function<std::string(const std::string& directive)>& render) {
    std::string out;
    bool used = false;
    for (std::size_t i = 0; i < format.size();) {
        if (format[i] != '%') {
            out += format[i++];
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        const Conversion conversion = readConversion(format, i);
        // With formatInt and 7, "%s: %d of %d" becomes "%s: 7 of %d": the first has the wrong
        // letter, the last comes too late.
        if (!used && conversion.letter != '\0' && letters.find(conversion.letter) != std::string_view::npos) {
            out += render(conversion.directive + conversion.letter);
            used = true;
        } else {
            engine::logWarning("the text \"%s\" has a conversion that takes no argument; it stays as written",
                               format.c_str());
            out += format.substr(i, conversion.end - i);
        }
        // Scanning goes on in the format, not in the rendered text, so a '%' inside the value is
        // not read as a conversion.
        i = conversion.end;
    }
    return limitLength(std::move(out));
}

}  // namespace

std::string formatInt(const std::string& format, int value) {
    return formatWith(format, "di", [value](const std::string& directive) {
        // A large width or precision can't overrun this: snprintf cuts the number at 63
        // characters.
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, directive.c_str(), value);
        return std::string(buffer);
    });
}

std::string formatString(const std::string& format, const std::string& value) {
    return formatWith(format, "s", [&value](const std::string& directive) {
        char buffer[kMaxFormattedLength + 1];
        std::snprintf(buffer, sizeof buffer, directive.c_str(), value.c_str());
        return std::string(buffer);
    });
}

// text[cut] is the first byte dropped, so the loop backs up until that byte starts a character.
// With a three-byte character at 118 to 120, byte 119 is a continuation, cut moves to 118 and the
// whole character goes.
std::string limitLength(std::string text) {
    if (text.size() <= kMaxFormattedLength) return text;
    std::size_t cut = kMaxFormattedLength;
    // Continuation bytes (10xxxxxx) belong to the character before them.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
    return text;
}

}  // namespace dialog_text
