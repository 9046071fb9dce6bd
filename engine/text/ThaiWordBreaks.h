// Where Thai text may wrap: Thai writes no spaces between words, so a dictionary (libthai)
// finds the word boundaries.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One flag per code point: true where a line may break before it because a Thai word starts
// there. Everything outside Thai runs stays false (the usual rules cover it).
std::vector<bool> thaiWordBreaks(const std::u32string& text);

// The part every dictionary shares: finds each run of Thai letters and asks `wordStarts` for the
// offsets inside the run where a word starts (offsets outside 1..run.size()-1 are ignored).
using ThaiRunSplitter = std::function<std::vector<std::size_t>(std::u32string_view run)>;
std::vector<bool> breaksOfThaiRuns(const std::u32string& text, const ThaiRunSplitter& wordStarts);

}  // namespace engine
