/*
 * Turns JSON layout text into node trees and timeline actions. Text is parsed into a cached
 * LayoutFile holding the document and its decoded timeline, and each createNode call walks the
 * document again to build a fresh tree. buildNode and makeNodeOfType call each other: the first
 * checks the limits, applies the common properties and adds the children, while the second creates
 * the typed node and steps into nested files. Bad input is mostly logged and then skipped or
 * replaced, so one wrong entry does not lose the rest of a layout. The cache has no lock, so calls
 * must not overlap across threads.
 */
#include "engine/ui/CsbLoader.h"

#include <map>
#include <memory>

#include "engine/base/FileUtils.h"
#include "engine/core/JsonFields.h"
#include "engine/core/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "engine/ui/TimelineAction.h"

namespace engine {

namespace {

using json::Value;

// Nested layout files deeper than this are taken as a cycle.
constexpr int kMaxNesting = 16;
// Our layouts are a few levels deep and a few dozen nodes; these bounds keep a damaged or hostile
// file (a node tree thousands of levels deep, a small file that includes itself again and again)
// from exhausting the stack or memory. The budget counts every node built from one call,
// included files and all.
constexpr int kMaxNodeDepth = 64;
constexpr int kMaxNodesPerLayout = 4096;

// What one createNode call may still build.
struct BuildBudget {
    // Passed by reference through the whole recursion, so siblings and nested files draw on the
    // same count.
    int nodesLeft = kMaxNodesPerLayout;
    // Set with the first budget warning, so that one createNode call logs it at most once however
    // many nodes are refused.
    bool exhaustedLogged = false;
};

struct LayoutFile {
    // Kept after parsing because nodes are built straight from it; Value references taken during a
    // build point into this document.
    rapidjson::Document document;
    // Null when the file has no "timeline" member. Shared ownership lets an action keep its data
    // after the cache entry is purged or replaced.
    std::shared_ptr<const TimelineData> timeline;
};

// Entries are held by pointer, so a LayoutFile stays at its address while nested files are added
// to the map in the middle of a build. Replacing or purging an entry does destroy it, so neither
// may happen while a tree is being built from it.
std::map<std::string, std::unique_ptr<LayoutFile>>& cache() {
    static std::map<std::string, std::unique_ptr<LayoutFile>> files;
    return files;
}

// An unknown name falls back to left without a warning; vAlignOf does the same with top.
TextHAlign hAlignOf(const std::string& name) {
    if (name == "center") return TextHAlign::Center;
    if (name == "right") return TextHAlign::Right;
    return TextHAlign::Left;
}

TextVAlign vAlignOf(const std::string& name) {
    if (name == "center") return TextVAlign::Center;
    if (name == "bottom") return TextVAlign::Bottom;
    return TextVAlign::Top;
}

// Colour and alpha come from two separate fields. With only "textOpacity": 128 given, the result
// is white at alpha 128.
Color4B textColorOf(const Value& object, const std::string& context) {
    const Color3B rgb = json::getColor(object, "textColor", Color3B::white(), context);
    return {rgb, json::getByte(object, "textOpacity", 255, context)};
}

// Decodes tracks and animations once, at load time. Damage is contained at the smallest level: a
// bad keyframe is dropped from its track, and a bad track from the timeline.
std::shared_ptr<const TimelineData> parseTimeline(const Value& object, const std::string& context) {
    auto data = std::make_shared<TimelineData>();
    data->frameRate = json::getFloat(object, "frameRate", 60.0f, context);
    if (data->frameRate <= 0.0f) {
        logWarning("%s: frame rate must be positive; 60 is used", context.c_str());
        data->frameRate = 60.0f;
    }
    // Highest frame seen in kept keyframes and animation ends; it becomes the duration when the
    // file gives none.
    int lastFrame = 0;
    // Maps a property name to its enum value and to how many numbers a keyframe must supply.
    // Sprite frames have 0 because their value is text, read in a branch of its own.
    static const std::map<std::string, std::pair<TimelineProperty, int>> kProperties{
        {"position", {TimelineProperty::Position, 2}}, {"scale", {TimelineProperty::Scale, 2}},
        {"rotation", {TimelineProperty::Rotation, 1}}, {"opacity", {TimelineProperty::Opacity, 1}},
        {"color", {TimelineProperty::Color, 3}},       {"visible", {TimelineProperty::Visible, 1}},
        {"frame", {TimelineProperty::SpriteFrame, 0}},
    };
    if (const Value* tracks = json::member(object, "tracks"); tracks && tracks->IsArray()) {
        for (const Value& t : tracks->GetArray()) {
            TimelineTrack track;
            track.node = json::getString(t, "node", "", context);
            const std::string property = json::getString(t, "property", "", context);
            const auto known = kProperties.find(property);
            if (known == kProperties.end()) {
                logWarning("%s: track of '%s' has unknown property '%s'; skipped", context.c_str(),
                           track.node.c_str(), property.c_str());
                continue;
            }
            track.property = known->second.first;
            const int count = known->second.second;
            const Value* frames = json::member(t, "frames");
            // A track without a frames array is dropped silently, while one with an empty array is
            // kept with no keyframes.
            if (!frames || !frames->IsArray()) continue;
            for (const Value& f : frames->GetArray()) {
                TimelineKeyframe key;
                key.frame = json::getInt(f, "frame", 0, context, 0, json::kMaxFrame);
                const Value* value = json::member(f, "value");
                // Visible and SpriteFrame are handled before the number checks because their
                // values are a boolean and a string. Visibility is stored as 1 or 0 in the same
                // values array that the numeric properties use.
                if (track.property == TimelineProperty::Visible) {
                    key.values[0] = json::getBool(f, "value", true, context) ? 1.0f : 0.0f;
                } else if (track.property == TimelineProperty::SpriteFrame) {
                    key.text = json::getString(f, "value", "", context);
                } else if (value && value->IsNumber() && count == 1) {
                    // A single-number property takes a bare number here; a one-element array such
                    // as [90] is also accepted, by the next branch.
                    key.values[0] = value->GetFloat();
                } else if (value && value->IsArray() && static_cast<int>(value->Size()) == count) {
                    for (int i = 0; i < count; ++i) {
                        // An element that is not a number leaves that component at the keyframe's
                        // default, and the keyframe is still kept. Only a wrong array length
                        // rejects it: a position of [10] is skipped because it needs 2 numbers.
                        if ((*value)[static_cast<unsigned>(i)].IsNumber()) {
                            key.values[static_cast<std::size_t>(i)] =
                                (*value)[static_cast<unsigned>(i)].GetFloat();
                        }
                    }
                } else {
                    logWarning("%s: keyframe %d of '%s' %s needs %d number(s); skipped", context.c_str(),
                               key.frame, track.node.c_str(), property.c_str(), count);
                    // Leaving here also keeps the rejected keyframe from stretching lastFrame.
                    continue;
                }
                const std::string tween = json::getString(f, "tween", "linear", context);
                if (const auto easing = easingFromName(tween)) {
                    key.easing = *easing;
                } else {
                    logWarning("%s: unknown tween '%s'; linear is used", context.c_str(), tween.c_str());
                }
                lastFrame = std::max(lastFrame, key.frame);
                track.keyframes.push_back(std::move(key));
            }
            // Files may list keyframes in any order. The sort is stable, so two keyframes on the
            // same frame stay in file order.
            std::stable_sort(track.keyframes.begin(), track.keyframes.end(),
                             [](const auto& a, const auto& b) { return a.frame < b.frame; });
            data->tracks.push_back(std::move(track));
        }
    }
    if (const Value* animations = json::member(object, "animations"); animations && animations->IsArray()) {
        for (const Value& a : animations->GetArray()) {
            TimelineAnimationInfo info;
            info.name = json::getString(a, "name", "", context);
            info.startFrame = json::getInt(a, "start", 0, context, 0, json::kMaxFrame);
            // The end is never before the start: start 20 with end 5 gives 20 to 20, and a missing
            // end also gives a one-frame range.
            info.endFrame = std::max(info.startFrame,
                                     json::getInt(a, "end", info.startFrame, context, 0, json::kMaxFrame));
            lastFrame = std::max(lastFrame, info.endFrame);
            data->animations.push_back(std::move(info));
        }
    }
    // An explicit duration wins even when it is shorter than the content. Without one, keyframes
    // up to 30 and an animation ending at 45 give 45.
    data->duration = json::getInt(object, "duration", lastFrame, context, 0, json::kMaxFrame);
    return data;
}

// Returns the cached file, or reads and parses it on first use. The cache keeps ownership, and the
// pointer holds only until the entry is replaced or purged. Failures are not cached, so a later
// call tries the file again.
const LayoutFile* loadFile(const std::string& file) {
    auto& files = cache();
    if (const auto it = files.find(file); it != files.end()) return it->second.get();
    auto* utils = FileUtils::getInstance();
    if (!utils->isFileExist(file)) {
        logWarning("layout file '%s' not found", file.c_str());
        return nullptr;
    }
    // addLayoutFromText stores the entry under the same key on success, so the lookup after it
    // finds that entry and does not insert an empty one.
    return CsbLoader::addLayoutFromText(utils->getStringFromFile(file), file) ? files[file].get() : nullptr;
}

// Each default is the node's current value, so a field left out keeps what the type or a nested
// root has already set. That is why this must run after makeNodeOfType: a panel keeps its zero
// anchor unless the object has its own.
void applyCommon(const Value& object, Node& node, const std::string& context) {
    node.setName(json::getString(object, "name", node.getName(), context));
    node.setTag(json::getInt(object, "tag", node.getTag(), context));
    node.setLocalZOrder(json::getInt(object, "z", node.getLocalZOrder(), context));
    node.setAnchorPoint(json::getVec2(object, "anchor", node.getAnchorPoint(), context));
    // Only a size that is present is applied, because the setter does more than store it: an
    // ImageView rescales its picture and a ListView places its items again.
    if (json::member(object, "size"))
        node.setContentSize(json::getSize(object, "size", node.getContentSize(), context));
    node.setPosition(json::getFloat(object, "x", node.getPositionX(), context),
                     json::getFloat(object, "y", node.getPositionY(), context));
    const Vec2 scale = json::getVec2(object, "scale", {node.getScaleX(), node.getScaleY()}, context);
    node.setScale(scale.x, scale.y);
    node.setRotation(json::getFloat(object, "rotation", node.getRotation(), context));
    node.setSkewX(json::getFloat(object, "skewX", node.getSkewX(), context));
    node.setSkewY(json::getFloat(object, "skewY", node.getSkewY(), context));
    node.setVisible(json::getBool(object, "visible", node.isVisible(), context));
    node.setCascadeOpacityEnabled(
        json::getBool(object, "cascadeOpacity", node.isCascadeOpacityEnabled(), context));
    node.setCascadeColorEnabled(json::getBool(object, "cascadeColor", node.isCascadeColorEnabled(), context));
    node.setColor(json::getColor(object, "color", node.getColor(), context));
    node.setOpacity(json::getByte(object, "opacity", node.getOpacity(), context));
}

void applyScrollView(const Value& object, ScrollView& view, const std::string& context) {
    const std::string direction = json::getString(object, "direction", "vertical", context);
    // An unrecognised direction quietly becomes vertical, the same as a missing one.
    view.setDirection(direction == "horizontal" ? ScrollView::Direction::Horizontal
                      : direction == "both"     ? ScrollView::Direction::Both
                      : direction == "none"     ? ScrollView::Direction::None
                                                : ScrollView::Direction::Vertical);
    view.setBounceEnabled(json::getBool(object, "bounce", true, context));
    view.setInertiaScrollEnabled(json::getBool(object, "inertia", true, context));
    view.setScrollBarEnabled(json::getBool(object, "scrollBar", true, context));
    view.setScrollBarColor(json::getColor(object, "scrollBarColor", view.getScrollBarColor(), context));
    view.setClippingEnabled(json::getBool(object, "clipping", true, context));
    // For a list view this size does not last, since ListView::doLayout computes the inner size
    // from the shown items.
    if (json::member(object, "innerSize"))
        view.setInnerContainerSize(json::getSize(object, "innerSize", {}, context));
}

Node* buildNode(const Value& object, const std::string& file, int fileDepth, int nodeDepth,
                BuildBudget& budget);

// The node of the given type with its own properties; the common ones come after.
Node* makeNodeOfType(const Value& object, const std::string& type, int fileDepth, int nodeDepth,
                     BuildBudget& budget, const std::string& context) {
    // Every branch has to hand back a node, because buildNode dereferences the result without a
    // check. This is why failed nested files and unknown types end in a plain node and not in
    // null.
    if (type == "Node") return Node::create();
    if (type == "Sprite") {
        // A sprite-sheet frame takes precedence over a picture file when the object has both.
        if (json::member(object, "frame"))
            return Sprite::createWithSpriteFrameName(json::getString(object, "frame", "", context));
        if (json::member(object, "file")) return Sprite::create(json::getString(object, "file", "", context));
        return Sprite::create();
    }
    if (type == "Label") {
        Label* label = Label::create();
        const std::string font = json::getString(object, "font", "", context);
        const float size = json::getFloat(object, "fontSize", 20.0f, context);
        // An empty font name selects the system font, which takes only a size.
        if (!font.empty()) {
            label->setTTFConfig(TTFConfig(font, size));
        } else {
            label->setSystemFontSize(size);
        }
        label->setAlignment(hAlignOf(json::getString(object, "hAlign", "left", context)),
                            vAlignOf(json::getString(object, "vAlign", "top", context)));
        label->setMaxLineWidth(json::getFloat(object, "maxLineWidth", 0.0f, context));
        label->setTextColor(textColorOf(object, context));
        label->setString(json::getString(object, "text", "", context));
        return label;
    }
    if (type == "Text") {
        Text* text = Text::create();
        text->setFontName(json::getString(object, "font", "", context));
        text->setFontSize(json::getFloat(object, "fontSize", 20.0f, context));
        text->setTextHorizontalAlignment(hAlignOf(json::getString(object, "hAlign", "left", context)));
        text->setTextVerticalAlignment(vAlignOf(json::getString(object, "vAlign", "top", context)));
        text->setTextColor(textColorOf(object, context));
        text->ignoreContentAdaptWithSize(json::getBool(object, "ignoreSize", true, context));
        text->setTextAreaSize(json::getSize(object, "areaSize", {}, context));
        text->setString(json::getString(object, "text", "", context));
        return text;
    }
    if (type == "TextField") {
        TextField* field = TextField::create();
        field->setFontName(json::getString(object, "font", "", context));
        field->setFontSize(json::getFloat(object, "fontSize", 20.0f, context));
        field->setTextColor(textColorOf(object, context));
        field->setPlaceHolder(json::getString(object, "placeholder", "", context));
        // Zero, the default, or a negative number switches the length limit off.
        const int maxLength = json::getInt(object, "maxLength", 0, context);
        field->setMaxLengthEnabled(maxLength > 0);
        field->setMaxLength(maxLength);
        field->setString(json::getString(object, "text", "", context));
        return field;
    }
    if (type == "ImageView") {
        ImageView* image = ImageView::create();
        const bool fromSheet = json::getBool(object, "plist", false, context);
        image->loadTexture(json::getString(object, "image", "", context),
                           fromSheet ? TextureResType::Plist : TextureResType::Local);
        return image;
    }
    if (type == "Panel") {
        Widget* panel = Widget::create();
        // Set before applyCommon, which reads it back as the default anchor.
        panel->setAnchorPoint({0.0f, 0.0f});
        panel->setClippingEnabled(json::getBool(object, "clipping", false, context));
        return panel;
    }
    if (type == "ScrollView" || type == "ListView") {
        ScrollView* view = type == "ListView" ? ListView::create() : ScrollView::create();
        // applyCommon sets the size again later, but it is needed here already: the inner
        // container is sized next, and a list view lays its items out to this width when its
        // margin is set.
        if (json::member(object, "size")) view->setContentSize(json::getSize(object, "size", {}, context));
        applyScrollView(object, *view, context);
        if (auto* list = dynamic_cast<ListView*>(view))
            list->setItemsMargin(json::getFloat(object, "margin", 0.0f, context));
        return view;
    }
    if (type == "File") {
        const std::string nested = json::getString(object, "file", "", context);
        // The top file has depth 0 and each include adds 1. In a file that includes itself, the
        // File nodes met at depth 16 become plain nodes and the recursion ends.
        if (fileDepth >= kMaxNesting) {
            logWarning("%s: layout files nest deeper than %d (a cycle?); '%s' left out", context.c_str(),
                       kMaxNesting, nested.c_str());
            return Node::create();
        }
        const LayoutFile* layout = loadFile(nested);
        const Value* root = layout ? json::member(layout->document, "root") : nullptr;
        // The nested root takes the File node's place and is not put below it, so nodeDepth is
        // passed on unchanged. Both still count against the budget: including a layout of 3 nodes
        // costs 4.
        Node* node = root ? buildNode(*root, nested, fileDepth + 1, nodeDepth, budget) : nullptr;
        return node ? node : Node::create();
    }
    logWarning("%s: unknown node type '%s'; a plain node stands in", context.c_str(), type.c_str());
    return Node::create();
}

// Returns null for a node that is refused, and callers must cope: a parent skips the child, a File
// node falls back to a plain node, and createNode passes the null on. The root has nodeDepth 0, so
// levels 0 to 63 are built.
Node* buildNode(const Value& object, const std::string& file, int fileDepth, int nodeDepth,
                BuildBudget& budget) {
    const std::string context =
        "layout '" + file + "' node '" + json::getString(object, "name", "", file) + "'";
    if (!object.IsObject()) {
        logWarning("layout '%s': a node is not an object; skipped", file.c_str());
        return nullptr;
    }
    if (nodeDepth >= kMaxNodeDepth) {
        logWarning("%s: nodes nest deeper than %d levels; the node and what is below it are left out",
                   context.c_str(), kMaxNodeDepth);
        return nullptr;
    }
    if (budget.nodesLeft <= 0) {
        if (!budget.exhaustedLogged) {
            logWarning("%s: the layout builds more than %d nodes; the rest are left out", context.c_str(),
                       kMaxNodesPerLayout);
            budget.exhaustedLogged = true;
        }
        return nullptr;
    }
    // Charged before the node is made, so that nested files, which are built inside
    // makeNodeOfType, already see the lower count.
    --budget.nodesLeft;
    Node* node = makeNodeOfType(object, json::getString(object, "type", "Node", context), fileDepth,
                                nodeDepth, budget, context);
    // For a File node this writes over the nested root's own values. A root at x 10 included with
    // x 200 ends at 200, and without an x it stays at 10.
    applyCommon(object, *node, context);
    // Children listed on a File object are added to the nested root, after the children it brought
    // from its own file.
    if (const Value* children = json::member(object, "children"); children && children->IsArray()) {
        for (const Value& child : children->GetArray()) {
            // Both conditions are needed: with the budget just used up, one more child must still
            // reach buildNode so that the warning is logged. After that the remaining children are
            // passed over without a call.
            if (budget.nodesLeft <= 0 && budget.exhaustedLogged) break;
            if (Node* built = buildNode(child, file, fileDepth, nodeDepth + 1, budget)) {
                // The z order was set by applyCommon inside the child's buildNode; it is passed on
                // so that adding the child keeps it.
                node->addChild(built, built->getLocalZOrder());
            }
        }
    }
    return node;
}

}  // namespace

// The entry is stored only once parsing and the root check have succeeded, so bad text leaves an
// earlier entry of the same name in place. Good text replaces it, which ends the life of the old
// document.
bool CsbLoader::addLayoutFromText(const std::string& text, const std::string& file) {
    auto layout = std::make_unique<LayoutFile>();
    if (!json::parse(layout->document, text, "layout '" + file + "'")) return false;
    if (!layout->document.IsObject() || !json::member(layout->document, "root")) {
        logWarning("layout '%s': the root should be an object with a \"root\" node", file.c_str());
        return false;
    }
    if (const Value* timeline = json::member(layout->document, "timeline")) {
        layout->timeline = parseTimeline(*timeline, "layout '" + file + "' timeline");
    }
    cache()[file] = std::move(layout);
    return true;
}

Node* CsbLoader::createNode(const std::string& file) {
    const LayoutFile* layout = loadFile(file);
    if (!layout) return nullptr;
    BuildBudget budget;
    // The "root" member can be dereferenced unchecked because addLayoutFromText refuses documents
    // without one. It may still be something other than an object, in which case buildNode logs
    // that and returns null.
    return buildNode(*json::member(layout->document, "root"), file, 0, 0, budget);
}

TimelineAction* CsbLoader::createTimeline(const std::string& file) {
    const LayoutFile* layout = loadFile(file);
    if (layout && !layout->timeline) logWarning("layout '%s' has no timeline", file.c_str());
    return TimelineAction::create(layout ? layout->timeline : nullptr);
}

// Timeline actions already created keep their shared data; the next request for a file reads it
// again.
void CsbLoader::purgeCache() { cache().clear(); }

}  // namespace engine
