/*
 * Reads numbers with std::from_chars, which ignores the locale, and takes a text only if the
 * reading stops exactly at its end; words are cut out as views.
 */
#include "apps/quarrow-sim/TextNumbers.h"

#include <charconv>
#include <cmath>

namespace sim {

std::optional<long> parseInteger(std::string_view text) {
    long value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // "12" gives 12; "12a" stops early, and a value too large for long sets the error. "+5" fails
    // here, unlike in parseReal.
    if (text.empty() || error != std::errc{} || stop != end) return std::nullopt;
    return value;
}

std::optional<double> parseReal(std::string_view text) {
    // from_chars refuses a leading '+', which people type; accept it.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars reads "inf" and "nan" without error, so finiteness needs its own test.
    if (text.empty() || error != std::errc{} || stop != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

// The words point into the caller's text, which must outlive them.
std::vector<std::string_view> splitWords(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t begin = text.find_first_not_of(" \t", at);
        if (begin == std::string_view::npos) break;
        std::size_t stop = text.find_first_of(" \t", begin);
        if (stop == std::string_view::npos) stop = text.size();
        words.push_back(text.substr(begin, stop - begin));
        at = stop;
    }
    return words;
}

}  // namespace sim
