/*
 * Flattens line breaks to spaces, then searches by halving for the longest prefix that fits
 * together with the ellipsis. Cutting happens on decoded code points, so no UTF-8 sequence is
 * split.
 */
#include "engine/text/OneLineFit.h"

#include "engine/text/Utf8.h"

namespace engine {

std::string fitOneLine(const std::string& text, float maxWidth,
                       const std::function<float(const std::string&)>& widthOf) {
    std::u32string points = decodeUtf8(text);
    for (char32_t& point : points) {
        if (point == U'\n' || point == U'\r') point = U' ';
    }
    const std::string oneLine = encodeUtf8(points);
    if (widthOf(oneLine) <= maxWidth) return oneLine;
    // The widths grow with the prefix: the longest one that fits is found by halving.
    std::size_t fits = 0;
    std::size_t tooLong = points.size();
    // The prefix of fits points is the longest known to fit, except that 0 is never measured: the
    // bare ellipsis is returned even when it is too wide.
    while (tooLong - fits > 1) {
        const std::size_t middle = fits + (tooLong - fits) / 2;
        const std::string candidate =
            encodeUtf8(std::u32string_view(points).substr(0, middle)) + std::string(kEllipsis);
        if (widthOf(candidate) <= maxWidth) {
            fits = middle;
        } else {
            tooLong = middle;
        }
    }
    return encodeUtf8(std::u32string_view(points).substr(0, fits)) + std::string(kEllipsis);
}

}  // namespace engine
