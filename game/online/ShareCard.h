// The picture that goes with a share: the game's logo, the planet at the stage the player has
// cracked it to, the two diggers with the current tool, and how deep the player has dug, drawn
// off-screen by the engine and saved as PNG for the platform's share sheet.
#pragma once

#include <string>

namespace engine {
class Node;
}

namespace share_card {

inline constexpr int kWidth = 720;
inline constexpr int kHeight = 960;

// What the card shows.
struct Content {
    std::string depthText;
    std::string toolAvatar;
    int earthStage = 0;
};

// The card as it stands now in the game.
Content currentContent();
// The card's nodes, kWidth x kHeight units from the origin (autoreleased).
engine::Node* build(const Content& content);
// Draws the card and writes it to `path` as PNG. False (logged) when the host cannot draw
// pictures (a headless run) or the file cannot be written; nothing is written then.
bool write(const Content& content, const std::string& path);

}  // namespace share_card
