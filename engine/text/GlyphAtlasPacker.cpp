/*
 * Lays glyph pictures out on shelves, tallest first, and copies their coverage into a two-channel
 * atlas whose sides are powers of two. The width is chosen first from the total area and the
 * widest picture; the height follows from where the last shelf ends. Positions are kept by input
 * index, so the sources come back in the caller's order despite the sorting.
 */
#include "engine/text/GlyphAtlasPacker.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace engine {

namespace {

constexpr int kMinimumWidth = 64;
constexpr int kMaximumWidth = 4096;

int nextPowerOfTwo(int value) {
    int result = 1;
    while (result < value) result <<= 1;
    return result;
}

}  // namespace

PackedAtlas packGlyphAtlas(const std::vector<const GlyphPicture*>& pictures, int padding) {
    // Padding 2 gives a gap of 5: two pixels belonging to each neighbour and one between them.
    const int gap = 1 + 2 * std::max(0, padding);
    PackedAtlas packed;
    packed.sources.resize(pictures.size());
    if (pictures.empty()) return packed;

    double area = 0.0;
    int widest = 0;
    for (const GlyphPicture* picture : pictures) {
        area += static_cast<double>(picture->width + gap) * (picture->height + gap);
        widest = std::max(widest, picture->width + 2 * gap);
    }
    // The factor leaves room for shelf waste: a summed area of 10000 gives 115, rounded up to 128
    // when no picture needs more.
    const int width =
        std::clamp(nextPowerOfTwo(std::max(widest, static_cast<int>(std::ceil(std::sqrt(area) * 1.15)))),
                   kMinimumWidth, kMaximumWidth);

    // Tallest first keeps shelves tight.
    std::vector<std::size_t> order(pictures.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return pictures[a]->height > pictures[b]->height; });

    int x = gap, y = gap, shelfHeight = 0;
    std::vector<std::pair<int, int>> positions(pictures.size());
    for (std::size_t index : order) {
        const GlyphPicture& picture = *pictures[index];
        // The gap to the right edge counts too, so the last picture of a shelf keeps its margin.
        if (x + picture.width + gap > width) {
            x = gap;
            y += shelfHeight + gap;
            shelfHeight = 0;
        }
        // Stored under the input index, not the sorted one.
        positions[index] = {x, y};
        x += picture.width + gap;
        shelfHeight = std::max(shelfHeight, picture.height);
    }
    const int height = nextPowerOfTwo(y + shelfHeight + gap);

    GlyphAtlas& atlas = packed.atlas;
    atlas.width = width;
    atlas.height = height;
    atlas.pixels.assign(static_cast<std::size_t>(width) * height * 2, 0);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const GlyphPicture& picture = *pictures[i];
        const auto [px, py] = positions[i];
        for (int row = 0; row < picture.height; ++row) {
            for (int column = 0; column < picture.width; ++column) {
                const std::size_t from = static_cast<std::size_t>(row) * picture.width + column;
                const std::size_t to = (static_cast<std::size_t>(py + row) * width + px + column) * 2;
                atlas.pixels[to] = picture.fill[from];
                // Fill sits in the even byte, outline in the odd one; a picture without an outline
                // leaves 0.
                atlas.pixels[to + 1] = picture.outline.empty() ? 0 : picture.outline[from];
            }
        }
        packed.sources[i] = Rect(static_cast<float>(px), static_cast<float>(py),
                                 static_cast<float>(picture.width), static_cast<float>(picture.height));
    }
    return packed;
}

}  // namespace engine
