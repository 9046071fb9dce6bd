// A PNG file written a row at a time, so that a picture need not be held whole to be saved: a
// screenshot is read back from the GPU in strips and each strip goes straight into the file.
// The bytes are those Image::encodePng writes of the same pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "engine/core/Data.h"
#include "engine/scene/Image.h"

namespace engine {

class PngRowEncoder {
public:
    // A picture of `width` × `height` (both above 0, else every call fails).
    PngRowEncoder(int width, int height, Image::PngCompression compression = Image::PngCompression::Small);
    ~PngRowEncoder();
    PngRowEncoder(const PngRowEncoder&) = delete;
    PngRowEncoder& operator=(const PngRowEncoder&) = delete;

    // The next row, top row first: width × 4 bytes of RGBA, straight alpha. False once anything
    // has failed (a row of the wrong length, a row past the last, the encoder's own error);
    // later rows are then ignored.
    bool addRow(std::span<const std::uint8_t> row);

    // The whole file once every row is in; empty when a row is missing or anything failed.
    Data finish();

private:
    struct State;
    std::unique_ptr<State> _state;
};

}  // namespace engine
