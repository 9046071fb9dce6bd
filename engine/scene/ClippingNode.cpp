/*
 * Draws the stencil into a mask and then the node's own subtree through it, in three renderer
 * steps that must stay in order: mask, content, end. The stencil is not in the child list, so the
 * life-cycle calls are passed on to it by hand: after the node's own on entering, before them on
 * leaving.
 */
#include "engine/scene/ClippingNode.h"

#include "engine/render/Renderer.h"

namespace engine {

ClippingNode* ClippingNode::create() { return create(nullptr); }

ClippingNode* ClippingNode::create(Node* stencil) {
    auto* node = new ClippingNode();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->setStencil(stencil);
    node->autorelease();
    return node;
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == _stencil.get()) return;
    // The old stencil leaves before the assignment, which may drop the last reference to it.
    if (_stencil && isRunning()) _stencil->onExit();
    _stencil = stencil;
    if (_stencil && isRunning()) _stencil->onEnter();
}

void ClippingNode::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    if (!_stencil) {
        Node::visit(renderer, parentToWorld);
        return;
    }
    // The stencil needs this node's own transform, while Node::visit below takes the parent's.
    const AffineTransform nodeToWorld = nodeToWorldForDrawing(renderer, parentToWorld);
    renderer.beginStencilMask(_alphaThreshold);
    _stencil->visit(renderer, nodeToWorld);
    renderer.beginStencilContent(_inverted);
    Node::visit(renderer, parentToWorld);
    renderer.endStencil();
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (_stencil) _stencil->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (_stencil) _stencil->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart() {
    if (_stencil) _stencil->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
    if (_stencil) _stencil->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (_stencil) _stencil->cleanup();
    Node::cleanup();
}

}  // namespace engine
