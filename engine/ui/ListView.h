// A vertical list: a scroll view whose inner children are items stacked from the top with a
// margin between them, made from an item model or added one by one.
#pragma once

#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/ui/ScrollView.h"

namespace engine {

class ListView : public ScrollView {
public:
    // Autoreleased; vertical, no margin, no model.
    static ListView* create();

    // The node pushBackDefaultItem copies (retained; it may itself be an item).
    void setItemModel(Node* model) { _model = retained(model); }
    Node* getItemModel() const { return _model.get(); }
    // Appends a copy of the model (logged and ignored without one).
    void pushBackDefaultItem();
    void pushBackCustomItem(Node* item);
    void removeItem(int index);
    void removeAllItems();
    // Null for indices out of range.
    Node* getItem(int index) const;
    const std::vector<Node*>& getItems() const;
    int getIndex(const Node* item) const;

    void setItemsMargin(float margin);
    float getItemsMargin() const { return _margin; }

    // Places the shown items and sizes the inner container; done after every change of the items
    // (call it again after showing or hiding one).
    void doLayout();

    void addChild(Node* child, int localZOrder) override;
    using ScrollView::addChild;
    void setContentSize(const Size& size) override;

protected:
    ListView() = default;
    Widget* createCloneInstance() const override { return ListView::create(); }
    void copySpecialProperties(const Widget& model) override;

private:
    RefPtr<Node> _model;
    float _margin = 0.0f;
    bool _inLayout = false;
};

}  // namespace engine
