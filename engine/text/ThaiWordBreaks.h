// Where Thai text may wrap: Thai writes no spaces between words, so a dictionary (libthai)
// finds the word boundaries.
#pragma once

#include <string>
#include <vector>

namespace engine {

// One flag per code point: true where a line may break before it because a Thai word starts
// there. Everything outside Thai runs stays false (the usual rules cover it).
std::vector<bool> thaiWordBreaks(const std::u32string& text);

}  // namespace engine
