/*
 * Parses XML property lists into a tree of PlistValue and reads that tree with lenient
 * conversions. The parser is a recursive descent over one text with a single forward position,
 * _pos: parseValue() receives a tag that was already read and hands arrays and dicts to functions
 * that call it again for their children. A failure leaves its reason in _error while empty
 * optionals travel up, until parseDocument() adds the line number. On the reading side, lookups by
 * key go through find(), and a value that is not a dict acts as an empty one, so they return the
 * fallback.
 */
#include "engine/core/PropertyList.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace engine {

// ---- Values -----------------------------------------------------------------------------------

double PlistValue::asNumber(double fallback) const {
    if (const auto* i = std::get_if<std::int64_t>(&_value)) return static_cast<double>(*i);
    if (const auto* d = std::get_if<double>(&_value)) return *d;
    if (const auto* s = std::get_if<std::string>(&_value)) {
        char* end = nullptr;
        const double parsed = std::strtod(s->c_str(), &end);
        // The whole string has to be a finite number: "12px", "", "nan" and "1e999" all give the
        // fallback.
        if (end != s->c_str() && *end == '\0' && std::isfinite(parsed)) return parsed;
    }
    return fallback;
}

bool PlistValue::asBool(bool fallback) const {
    if (const auto* b = std::get_if<bool>(&_value)) return *b;
    if (isNumber()) return asNumber() != 0.0;
    // Only these four spellings count, in lower case; "yes" or "TRUE" gives the fallback.
    if (const auto* s = std::get_if<std::string>(&_value)) {
        if (*s == "true" || *s == "1") return true;
        if (*s == "false" || *s == "0") return false;
    }
    return fallback;
}

std::string PlistValue::asString() const {
    if (const auto* s = std::get_if<std::string>(&_value)) return *s;
    if (const auto* i = std::get_if<std::int64_t>(&_value)) return std::to_string(*i);
    // std::to_string prints a fixed six decimals, so 0.5 becomes "0.500000" and 1e-7 becomes
    // "0.000000".
    if (const auto* d = std::get_if<double>(&_value)) return std::to_string(*d);
    if (const auto* b = std::get_if<bool>(&_value)) return *b ? "true" : "false";
    return {};
}

const PlistValue::Array& PlistValue::asArray() const {
    // Static, because a reference is returned and must outlive the call. asDict() does the same.
    static const Array kEmpty;
    const auto* a = std::get_if<Array>(&_value);
    return a ? *a : kEmpty;
}

const PlistValue::Dict& PlistValue::asDict() const {
    static const Dict kEmpty;
    const auto* d = std::get_if<Dict>(&_value);
    return d ? *d : kEmpty;
}

const PlistValue* PlistValue::find(std::string_view key) const {
    // A dict is a sequence of pairs that may hold a key twice. Searching from the back makes the
    // last one win: with a=1 followed by a=2, find("a") returns 2. The cost grows with the number
    // of entries.
    const Dict& dict = asDict();
    const auto it =
        std::find_if(dict.rbegin(), dict.rend(), [key](const auto& entry) { return entry.first == key; });
    return it == dict.rend() ? nullptr : &it->second;
}

double PlistValue::number(std::string_view key, double fallback) const {
    const PlistValue* v = find(key);
    return v ? v->asNumber(fallback) : fallback;
}

bool PlistValue::boolean(std::string_view key, bool fallback) const {
    const PlistValue* v = find(key);
    return v ? v->asBool(fallback) : fallback;
}

std::string PlistValue::string(std::string_view key, const std::string& fallback) const {
    const PlistValue* v = find(key);
    // Unlike number() and boolean(), this does not convert: an integer under the key gives the
    // fallback, although asString() could format it.
    return v && v->isString() ? v->asString() : fallback;
}

// ---- Parser -----------------------------------------------------------------------------------

namespace {

// Used for one text and one parseDocument() call. An empty optional means failure, which differs
// from a present PlistValue that holds nothing.
class PlistParser {
public:
    explicit PlistParser(std::string_view text) : _text(text) {}

    // Accepts either a <plist> wrapper around one value or a bare value as the root. `error` is
    // written only on failure.
    std::optional<PlistValue> parseDocument(std::string& error) {
        skipMisc();
        Tag tag;
        if (!readTag(tag)) return fail(error, "expected an element");
        std::optional<PlistValue> value;
        if (tag.name == "plist") {
            if (tag.selfClosing) return fail(error, "an empty <plist>");
            skipMisc();
            Tag inner;
            if (!readTag(inner)) return fail(error, "expected a value inside <plist>");
            if (inner.closing && inner.name == "plist") return PlistValue{};
            value = parseValue(inner, 0);
            if (!value) return fail(error, _error);
            skipMisc();
            Tag end;
            if (!readTag(end) || !end.closing || end.name != "plist") return fail(error, "expected </plist>");
        } else {
            value = parseValue(tag, 0);
            if (!value) return fail(error, _error);
        }
        skipMisc();
        if (_pos < _text.size()) return fail(error, "text after the end of the property list");
        return value;
    }

private:
    struct Tag {
        std::string name;
        bool closing = false;
        bool selfClosing = false;
    };

    // parseValue() recurses once per level, so this bounds the stack that a text can use. The root
    // has depth 0, hence 65 nested levels pass and the next one is refused.
    static constexpr int kMaxDepth = 64;

    std::optional<PlistValue> fail(std::string& error, const std::string& reason) {
        // Counts from where the parser stopped, which is past the last tag it read, so a tag that
        // spans lines is reported at its end.
        error = "line " + std::to_string(lineAt(_pos)) + ": " + reason;
        return std::nullopt;
    }
    std::optional<PlistValue> bad(const std::string& reason) {
        // Keeps the first reason. The callers above pass the empty result on without replacing it.
        if (_error.empty()) _error = reason;
        return std::nullopt;
    }

    int lineAt(std::size_t pos) const {
        // Scans the text from its start, which is affordable because it runs only once, when
        // parsing fails.
        return 1 + static_cast<int>(std::count(
                       _text.begin(), _text.begin() + static_cast<long>(std::min(pos, _text.size())), '\n'));
    }

    bool startsWith(std::string_view s) const { return _text.substr(_pos).starts_with(s); }

    void skipSpace() {
        while (_pos < _text.size() &&
               (_text[_pos] == ' ' || _text[_pos] == '\t' || _text[_pos] == '\n' || _text[_pos] == '\r'))
            ++_pos;
    }

    // Whitespace, the XML declaration, processing instructions, comments and the doctype.
    void skipMisc() {
        // Loops until nothing skippable is left. "<!--" has to be tested before "<!", which also
        // matches a comment and would end it at the first '>', as in "<!-- a > b -->".
        for (;;) {
            skipSpace();
            std::string_view end;
            if (startsWith("<?"))
                end = "?>";
            else if (startsWith("<!--"))
                end = "-->";
            else if (startsWith("<!"))
                end = ">";
            else
                return;
            const std::size_t found = _text.find(end, _pos);
            // A construct that is never closed moves to the end of the text, so the loop ends and
            // a following readTag() fails.
            _pos = found == std::string_view::npos ? _text.size() : found + end.size();
        }
    }

    // Reads the tag at _pos and moves past its '>'. Without a complete tag there it returns false
    // and stays put, so callers skip whitespace and comments first.
    bool readTag(Tag& tag) {
        if (_pos >= _text.size() || _text[_pos] != '<') return false;
        const std::size_t close = _text.find('>', _pos);
        if (close == std::string_view::npos) return false;
        std::string_view inside = _text.substr(_pos + 1, close - _pos - 1);
        _pos = close + 1;
        tag = {};
        if (inside.starts_with('/')) {
            tag.closing = true;
            inside.remove_prefix(1);
        }
        if (inside.ends_with('/')) {
            tag.selfClosing = true;
            inside.remove_suffix(1);
        }
        // Attributes are dropped: <plist version="1.0"> has the name "plist". The slashes are
        // already gone by now, so "<true />" leaves "true " and the name becomes "true".
        const std::size_t nameEnd = inside.find_first_of(" \t\r\n");
        tag.name = std::string(inside.substr(0, nameEnd));
        return !tag.name.empty();
    }

    // Character data up to the next tag, with entities decoded; comments inside are skipped.
    std::optional<std::string> readText() {
        std::string out;
        while (_pos < _text.size()) {
            if (startsWith("<!--")) {
                skipMisc();
                continue;
            }
            const char c = _text[_pos];
            // Stops in front of the '<', so that leafText() can read the closing tag. Reaching the
            // end of the text instead is a failure.
            if (c == '<') return out;
            if (c == '&') {
                const std::size_t semi = _text.find(';', _pos);
                // The longest reference needed, "&#x10FFFF;", has its semicolon 9 places after the
                // '&'. The limit keeps a lone '&' from pairing with a semicolon much further on.
                if (semi == std::string_view::npos || semi - _pos > 10) return std::nullopt;
                const std::string_view entity = _text.substr(_pos + 1, semi - _pos - 1);
                if (!appendEntity(entity, out)) return std::nullopt;
                _pos = semi + 1;
                continue;
            }
            out += c;
            ++_pos;
        }
        return std::nullopt;
    }

    // Writes one code point as one to four bytes, with six bits in each byte after the first: 0xE9
    // becomes C3 A9 and 0x20AC becomes E2 82 AC.
    static void appendUtf8(std::uint32_t cp, std::string& out) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    static bool appendEntity(std::string_view entity, std::string& out) {
        if (entity == "amp")
            out += '&';
        else if (entity == "lt")
            out += '<';
        else if (entity == "gt")
            out += '>';
        else if (entity == "quot")
            out += '"';
        else if (entity == "apos")
            out += '\'';
        else if (entity.starts_with('#')) {
            // For "&#x41;" the entity is "#x41": hex is true, the digits are "41" and the code
            // point is 65, an 'A'.
            const bool hex = entity.size() > 1 && (entity[1] == 'x' || entity[1] == 'X');
            const std::string_view digits = entity.substr(hex ? 2 : 1);
            std::uint32_t cp = 0;
            const auto [ptr, ec] =
                std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
            // from_chars stops quietly at the first character that is no digit, so the end pointer
            // is compared too; otherwise "&#12z;" would pass as 12. 0x10FFFF is the last Unicode
            // code point.
            if (ec != std::errc() || ptr != digits.data() + digits.size() || cp > 0x10FFFF || digits.empty())
                return false;
            appendUtf8(cp, out);
        } else {
            return false;
        }
        return true;
    }

    // The text of a leaf element whose opening tag was read, and its closing tag.
    std::optional<std::string> leafText(const Tag& open) {
        // <string/> is an empty string, not an error. For <integer/> and <real/> the check for
        // empty text in parseValue() then refuses it.
        if (open.selfClosing) return std::string();
        auto text = readText();
        if (!text) {
            bad("unreadable text in <" + open.name + ">");
            return std::nullopt;
        }
        Tag end;
        // Elements inside a leaf fail here, because the next tag is not the matching closing one.
        if (!readTag(end) || !end.closing || end.name != open.name) {
            bad("expected </" + open.name + ">");
            return std::nullopt;
        }
        return text;
    }

    // Expects _pos just past the opening tag and, on success, leaves it just past the whole
    // element. The array and dict loops rely on that.
    std::optional<PlistValue> parseValue(const Tag& open, int depth) {
        if (open.closing) return bad("unexpected </" + open.name + ">");
        if (depth > kMaxDepth) return bad("nested deeper than " + std::to_string(kMaxDepth));
        if (open.name == "true" || open.name == "false") {
            // <true></true> works like <true/>; any text in between is read and ignored.
            if (!open.selfClosing && !leafText(open)) return std::nullopt;
            return PlistValue(open.name == "true");
        }
        // Dates and data stay text: nothing is decoded or checked here, and whitespace inside is
        // kept.
        if (open.name == "string" || open.name == "date" || open.name == "data") {
            auto text = leafText(open);
            if (!text) return std::nullopt;
            return PlistValue(std::move(*text));
        }
        if (open.name == "integer" || open.name == "real") {
            auto text = leafText(open);
            if (!text) return std::nullopt;
            const std::string trimmed = trim(*text);
            char* end = nullptr;
            // Out of range is an error, not a saturated value: readers of these numbers trust
            // them to be what the file says, and infinities or NaN break every sum they join.
            errno = 0;
            if (open.name == "integer") {
                const long long parsed = std::strtoll(trimmed.c_str(), &end, 10);
                // The test for empty text is needed because strtoll then leaves `end` at the
                // terminating NUL, which looks like success. The test of *end refuses "12a" and
                // also "0x10", since base 10 stops at the 'x'.
                if (trimmed.empty() || *end != '\0') return bad("not an integer: '" + trimmed + "'");
                if (errno == ERANGE) return bad("integer out of range: '" + trimmed + "'");
                return PlistValue(static_cast<std::int64_t>(parsed));
            }
            const double parsed = std::strtod(trimmed.c_str(), &end);
            if (trimmed.empty() || *end != '\0') return bad("not a real: '" + trimmed + "'");
            // Also refuses "inf" and "nan", which strtod accepts as spelled. A value too small for
            // a double is not an error, as errno is not looked at for reals.
            if (!std::isfinite(parsed)) return bad("real out of range: '" + trimmed + "'");
            return PlistValue(parsed);
        }
        if (open.name == "array") return parseArray(open, depth);
        if (open.name == "dict") return parseDict(open, depth);
        return bad("unknown element <" + open.name + ">");
    }

    std::optional<PlistValue> parseArray(const Tag& open, int depth) {
        PlistValue::Array items;
        if (open.selfClosing) return PlistValue(std::move(items));
        for (;;) {
            skipMisc();
            Tag tag;
            if (!readTag(tag)) return bad("expected a value or </array>");
            // Tested before parseValue(), which reports any closing tag as unexpected.
            if (tag.closing && tag.name == "array") return PlistValue(std::move(items));
            auto item = parseValue(tag, depth + 1);
            if (!item) return std::nullopt;
            items.push_back(std::move(*item));
        }
    }

    std::optional<PlistValue> parseDict(const Tag& open, int depth) {
        PlistValue::Dict entries;
        if (open.selfClosing) return PlistValue(std::move(entries));
        for (;;) {
            skipMisc();
            Tag tag;
            if (!readTag(tag)) return bad("expected <key> or </dict>");
            if (tag.closing && tag.name == "dict") return PlistValue(std::move(entries));
            // Keys and values must alternate strictly, so a value without a key in front of it
            // ends the parse.
            if (tag.name != "key" || tag.closing) return bad("expected <key>, found <" + tag.name + ">");
            auto key = leafText(tag);
            if (!key) return std::nullopt;
            skipMisc();
            Tag valueTag;
            if (!readTag(valueTag)) return bad("expected a value for the key '" + *key + "'");
            auto value = parseValue(valueTag, depth + 1);
            if (!value) return std::nullopt;
            // Repeated keys are all kept in file order, which find() depends on. The key is moved
            // only now because the message for a missing value above still uses it.
            entries.emplace_back(std::move(*key), std::move(*value));
        }
    }

    // Needed for numbers with whitespace around them: strtoll and strtod skip leading blanks but
    // stop at trailing ones, so "42 " would fail the test of *end.
    static std::string trim(const std::string& s) {
        const std::size_t b = s.find_first_not_of(" \t\r\n");
        if (b == std::string::npos) return {};
        const std::size_t e = s.find_last_not_of(" \t\r\n");
        return s.substr(b, e - b + 1);
    }

    // A view, not a copy: the text must stay alive while parsing. The resulting values own their
    // strings and may outlive it.
    std::string_view _text;
    std::size_t _pos = 0;
    std::string _error;
};

}  // namespace

// Each call makes its own parser, so neither position nor error carries over from one text to the
// next.
std::optional<PlistValue> parsePropertyList(std::string_view xml, std::string& error) {
    return PlistParser(xml).parseDocument(error);
}

}  // namespace engine
