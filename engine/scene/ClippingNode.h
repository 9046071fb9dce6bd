// Clips its children to the shape of a stencil node (where the stencil's pixels are more opaque
// than the alpha threshold), or to everything outside it when inverted.
#pragma once

#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

class ClippingNode : public Node {
public:
    // Autoreleased. Without a stencil the children are drawn unclipped.
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);

    // The stencil is drawn in this node's space but is not a child; it enters and leaves with
    // this node.
    void setStencil(Node* stencil);
    Node* getStencil() const { return _stencil.get(); }
    // 1 (the default): the stencil's whole quads clip; lower: only its pixels with more alpha.
    void setAlphaThreshold(float threshold) { _alphaThreshold = threshold; }
    float getAlphaThreshold() const { return _alphaThreshold; }
    void setInverted(bool inverted) { _inverted = inverted; }
    bool isInverted() const { return _inverted; }

    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;

protected:
    ClippingNode() = default;

private:
    RefPtr<Node> _stencil;
    float _alphaThreshold = 1.0f;
    bool _inverted = false;
};

}  // namespace engine
