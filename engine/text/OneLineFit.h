// Cutting a text to one line of at most a given width: line breaks become spaces, and a text
// that is still too wide keeps its longest start that fits with an ellipsis after it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

inline constexpr std::string_view kEllipsis = "...";

// `widthOf` measures a candidate as it would be drawn. Widths of 0 or less fit nothing but the
// ellipsis; the text itself is returned when it already fits.
std::string fitOneLine(const std::string& text, float maxWidth,
                       const std::function<float(const std::string&)>& widthOf);

}  // namespace engine
