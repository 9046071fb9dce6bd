/*
 * Joins two sets of needs by copying the lists of one behind those of the other, with order and
 * duplicates kept. A list added to the struct needs its own line in append, or its entries are
 * dropped.
 */
#include "check/References.h"

namespace quarrow_check {

namespace {

template <typename T>
void appendAll(std::vector<T>& into, const std::vector<T>& from) {
    into.insert(into.end(), from.begin(), from.end());
}

}  // namespace

void References::append(const References& other) {
    appendAll(pictures, other.pictures);
    appendAll(frames, other.frames);
    appendAll(files, other.files);
    appendAll(sounds, other.sounds);
    appendAll(effects, other.effects);
    appendAll(textKeys, other.textKeys);
    appendAll(fontStyles, other.fontStyles);
    appendAll(armatures, other.armatures);
    appendAll(layouts, other.layouts);
}

}  // namespace quarrow_check
