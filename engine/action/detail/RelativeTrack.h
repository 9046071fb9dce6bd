// Bookkeeping for relative actions: each step adds only its own change, so that other actions and
// direct writes to the same property between steps are kept instead of overwritten.
#pragma once

namespace engine::detail {

template <typename T>
class RelativeTrack {
public:
    void start(const T& value) {
        _start = value;
        _written = value;
    }
    // The value to write for `offset` from the start, given the value `current` found now.
    T next(const T& current, const T& offset) {
        _start += current - _written;
        return _start + offset;
    }
    // What the property reads back after the write; a setter that rounds or clamps then does not
    // look like somebody else's change on the next step.
    void written(const T& readBack) { _written = readBack; }

private:
    T _start{};
    T _written{};
};

}  // namespace engine::detail
