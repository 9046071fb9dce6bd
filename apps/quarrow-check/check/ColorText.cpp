/*
 * Walks the text comma by comma, rejects a part that is not a number up to 255, and compares the
 * number of parts at the end.
 */
#include "check/ColorText.h"

namespace quarrow_check {

bool isColorText(const std::string& text, int parts) {
    int count = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        const std::string part = text.substr(start, end - start);
        // Three digits at most keep std::stoi in range; "1,2," fails here on the empty part after
        // its last comma.
        if (part.empty() || part.size() > 3) return false;
        for (char c : part) {
            if (c < '0' || c > '9') return false;
        }
        if (std::stoi(part) > 255) return false;
        ++count;
        start = end + 1;
        if (end == text.size()) break;
    }
    return count == parts;
}

}  // namespace quarrow_check
