/*
 * The node stays empty until initGift adds the box armature, so call that once after create; a
 * second call adds another box.
 */
#include "game/views/GiftView.h"

#include "engine/armature/Armature.h"

GiftView* GiftView::create() {
    auto* view = new GiftView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

void GiftView::initGift(const std::string&, int) {
    engine::Armature* box = engine::Armature::create("animat_BaoXiang");
    addChild(box);
    box->getAnimation()->playWithIndex(0, -1, -1);
}
