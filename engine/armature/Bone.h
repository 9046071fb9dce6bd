// A bone of an armature: a node whose transform the animation sets, holding a list of displays
// (sprites, labels, any node) of which one at a time is shown. Child bones are child nodes.
#pragma once

#include <limits>
#include <string>
#include <vector>

#include "engine/armature/BonePose.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

class Bone : public Node {
public:
    // Autoreleased, with no displays.
    static Bone* create(const std::string& name);
    bool init() override;

    // Puts `display` at `index` (the list grows with empty places as needed), replacing what was
    // there; shown at once when `index` is the current one. A null display empties the place.
    void addDisplay(Node* display, int index);
    // Shows the display at `index`; -1 or an empty place shows nothing, an index past the list is
    // logged and shows nothing. Showing the current index again changes nothing unless `force`.
    void changeDisplayWithIndex(int index, bool force = false);
    int getDisplayIndex() const { return _displayIndex; }
    std::size_t getDisplayCount() const { return _displays.size(); }
    // The node drawn for the current display (hide it to hide the display); null when none.
    Node* getDisplayRenderNode() const { return _shown.get(); }
    Node* getDisplay(int index) const;

    // Transform on the bone, tint on its display; the display switches when the posed index
    // differs from the one posed before.
    void applyPose(const BonePose& pose);

    Bone* getParentBone() const;

protected:
    Bone() = default;

private:
    std::vector<RefPtr<Node>> _displays;
    int _displayIndex = -1;
    int _posedDisplayIndex = std::numeric_limits<int>::min();
    // Holds the shown display: it keeps the display's place among the child bones fixed and
    // carries the pose's tint, which must not reach the child bones.
    RefPtr<Node> _slot;
    RefPtr<Node> _shown;
};

}  // namespace engine
