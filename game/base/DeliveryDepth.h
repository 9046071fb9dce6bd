// Counts nested deliveries of the event bus for as long as one is running.
#pragma once

// Leaves the depth right even when a callback throws, so that the bus reaches safe points again.
class DeliveryDepth {
public:
    explicit DeliveryDepth(int& depth) : _depth(depth) { ++_depth; }
    ~DeliveryDepth() { --_depth; }
    DeliveryDepth(const DeliveryDepth&) = delete;
    DeliveryDepth& operator=(const DeliveryDepth&) = delete;

private:
    int& _depth;
};
