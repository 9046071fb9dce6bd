/*
 * Stacks the children of the scroll view's inner container from the top down. The item list is
 * that child list itself, so there is no second copy to keep in step. Adding, removing, resizing
 * or changing the margin leads to doLayout, which measures the shown items, sizes the container
 * and then places them.
 */
#include "engine/ui/ListView.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/ui/NodeCloner.h"

namespace engine {

ListView* ListView::create() {
    auto* list = new ListView();
    list->init();
    list->autorelease();
    return list;
}

void ListView::pushBackDefaultItem() {
    if (!_model) {
        logWarning("list view '%s': no item model to copy", getName().c_str());
        return;
    }
    pushBackCustomItem(cloneNode(_model.get()));
}

void ListView::pushBackCustomItem(Node* item) {
    if (!item) return;
    addChild(item, 0);
}

void ListView::addChild(Node* child, int localZOrder) {
    ScrollView::addChild(child, localZOrder);
    doLayout();
}

void ListView::removeItem(int index) {
    if (Node* item = getItem(index)) {
        removeChild(item, true);
        doLayout();
    }
}

void ListView::removeAllItems() {
    removeAllChildrenWithCleanup(true);
    doLayout();
}

// Indices count hidden items too, so they can differ from the visible row number.
Node* ListView::getItem(int index) const {
    const auto& items = getItems();
    if (index < 0 || static_cast<std::size_t>(index) >= items.size()) return nullptr;
    return items[static_cast<std::size_t>(index)];
}

const std::vector<Node*>& ListView::getItems() const { return getInnerContainer()->getChildren(); }

int ListView::getIndex(const Node* item) const {
    const auto& items = getItems();
    const auto it = std::find(items.begin(), items.end(), item);
    return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

void ListView::setItemsMargin(float margin) {
    _margin = margin;
    doLayout();
}

void ListView::setContentSize(const Size& size) {
    ScrollView::setContentSize(size);
    // The size may be set before the inner container exists.
    if (getInnerContainer()) doLayout();
}

void ListView::doLayout() {
    // The flag stops a setter called below from re-entering the layout halfway through.
    if (_inLayout || !getInnerContainer()) return;
    _inLayout = true;
    // Hidden items take no room, so that a list can show fewer rows than it holds.
    const auto& items = getItems();
    float total = 0.0f;
    std::size_t shown = 0;
    for (const Node* item : items) {
        if (!item->isVisible()) continue;
        total += item->getContentSize().height * item->getScaleY();
        ++shown;
    }
    // Margins lie only between shown items. Without the check, shown - 1 would wrap around for an
    // empty list.
    if (shown > 0) total += _margin * static_cast<float>(shown - 1);
    setInnerContainerSize({getContentSize().width, total});
    // Read back and not taken from total, so placement starts at the container's actual top edge.
    float top = getInnerContainerSize().height;
    for (Node* item : items) {
        if (!item->isVisible()) continue;
        const Size size{item->getContentSize().width * item->getScaleX(),
                        item->getContentSize().height * item->getScaleY()};
        const Vec2& anchor = item->getAnchorPoint();
        // Heights 40 and 60 with margin 10 total 110. In a container of that height, with anchors
        // at 0.5, the first item sits at y 90, top drops to 60, and the second sits at y 30.
        item->setPosition(size.width * anchor.x, top - size.height * (1.0f - anchor.y));
        top -= size.height + _margin;
    }
    _inLayout = false;
}

void ListView::copySpecialProperties(const Widget& model) {
    const auto& list = static_cast<const ListView&>(model);
    _margin = list._margin;
    // The copy shares the model node with the original; it is not cloned.
    _model = list._model;
    ScrollView::copySpecialProperties(model);
}

}  // namespace engine
