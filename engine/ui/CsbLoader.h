// Loads our layout files (.csb, JSON): the node tree of plain nodes, sprites, texts, text
// fields, image views, scroll views, list views, panels and nested layout files, and the
// timeline action that animates it. Files are parsed once and kept until purged.
#pragma once

#include <string>

namespace engine {

class Node;
class TimelineAction;

class CsbLoader {
public:
    // A new autoreleased tree; null (logged) when the file is missing or not a layout.
    static Node* createNode(const std::string& file);
    // A new autoreleased timeline action of the file; an empty one (logged) when the file is
    // missing or has no timeline.
    static TimelineAction* createTimeline(const std::string& file);
    // Registers layout text under a file name, as if read from it (tests, tools).
    static bool addLayoutFromText(const std::string& text, const std::string& file);
    // Forgets every parsed file.
    static void purgeCache();
};

}  // namespace engine
