/*
 * Builds each picture in memory out of distance functions and writes the results as PNG and plist
 * files. A shape builder returns a closure, paint samples it at every pixel and blends the covered
 * part into an Image, and a picture function layers several such paints from back to front.
 * writeAssets then copies some pictures into one sheet, describes their rectangles in a Frame
 * table, and saves the others as files of their own. The copy positions and the table are two
 * hand-kept lists that have to agree.
 */
#include "DemoArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/scene/Image.h"

namespace demo {
namespace {

using engine::Color4B;
using engine::Image;

// Signed distance to a shape, negative inside (pixels).
using Distance = std::function<float(float x, float y)>;

// The distance to the centre less the radius: circle(48, 52, 40) gives -40 at its centre, 0 at
// (88, 52) and 10 at (98, 52).
Distance circle(float cx, float cy, float r) {
    return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}

// Measures the distance to a core box shrunk by radius on each side, then subtracts radius, which
// rounds the corners. For roundedBox(2, 2, 62, 62, 6) the core's half size is 24, so at (62, 32)
// qx is 6 and the result is 6 - 6 = 0, on the edge. The radius must not exceed half the shorter
// side, or hx or hy turns negative.
Distance roundedBox(float x0, float y0, float x1, float y1, float radius) {
    return [=](float x, float y) {
        const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
        const float hx = (x1 - x0) * 0.5f - radius, hy = (y1 - y0) * 0.5f - radius;
        const float qx = std::abs(x - cx) - hx, qy = std::abs(y - cy) - hy;
        // The hypot term is zero inside the core and the min term is zero outside it, so their sum
        // is one signed distance.
        return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
    };
}

// A star with `points` tips: approximated through the polygon's edges.
Distance star(float cx, float cy, float outer, float inner, int points) {
    // Corners alternate between the outer and the inner radius, half a tip apart: 5 tips give 10
    // corners in steps of 36 degrees.
    std::vector<std::pair<float, float>> poly;
    for (int i = 0; i < points * 2; ++i) {
        // Starting at minus a quarter turn puts the first tip at the top, since y grows downwards.
        // The product is already a float when it is divided by points, so no fraction is lost.
        const float a = std::numbers::pi_v<float> * i / points - std::numbers::pi_v<float> / 2;
        const float r = i % 2 == 0 ? outer : inner;
        poly.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    // The corners are captured by value because the closure outlives this function.
    return [poly](float x, float y) {
        float best = 1e9f;
        bool inside = false;
        // j trails i by one and starts at the last corner, so the closing edge is measured too.
        for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
            const auto [ax, ay] = poly[j];
            const auto [bx, by] = poly[i];
            const float ex = bx - ax, ey = by - ay;
            // t is the place on the edge nearest to the point, held to 0..1 so that beyond an end
            // the corner itself counts. Neighbouring corners must differ, or the divisor is zero.
            const float t = std::clamp(((x - ax) * ex + (y - ay) * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
            best = std::min(best, std::hypot(x - ax - ex * t, y - ay - ey * t));
            // Even-odd test: each edge crossed by a ray towards larger x flips the flag. The first
            // condition also rules out level edges, so by - ay is not zero in the division.
            if ((ay > y) != (by > y) && x < ax + (y - ay) / (by - ay) * ex) inside = !inside;
        }
        return inside ? -best : best;
    };
}

// Keeps 45 % of each channel, truncated (255 becomes 114), and leaves alpha alone.
Color4B darker(Color4B c) {
    return {static_cast<std::uint8_t>(c.r * 0.45f), static_cast<std::uint8_t>(c.g * 0.45f),
            static_cast<std::uint8_t>(c.b * 0.45f), c.a};
}

// Moves each channel halfway to white: 0 becomes 127 and 255 stays.
Color4B lighter(Color4B c) {
    return {static_cast<std::uint8_t>(c.r + (255 - c.r) * 0.5f),
            static_cast<std::uint8_t>(c.g + (255 - c.g) * 0.5f),
            static_cast<std::uint8_t>(c.b + (255 - c.b) * 0.5f), c.a};
}

// Takes 0xRRGGBB. The casts keep only the low byte, so 0xFFD9B0 shifted by 8 is 0xFFD9 and yields
// 0xD9 for green.
Color4B hex(unsigned rgb) {
    return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
            static_cast<std::uint8_t>(rgb), 255};
}

// Source-over blending with colour that is not premultiplied by alpha. Over a transparent pixel da
// is 0, so mix returns the source colour unchanged and only alpha carries the coverage; soft edges
// therefore do not darken.
void blendOver(Image& image, int x, int y, Color4B c, float coverage) {
    const Color4B d = image.pixel(x, y);
    const float sa = c.a / 255.0f * std::clamp(coverage, 0.0f, 1.0f);
    const float da = d.a / 255.0f;
    const float oa = sa + da * (1 - sa);
    // Both layers are transparent here, and mix would divide by zero.
    if (oa <= 0) return;
    const auto mix = [&](std::uint8_t s, std::uint8_t dst) {
        return static_cast<std::uint8_t>(std::lround((s * sa + dst * da * (1 - sa)) / oa));
    };
    image.setPixel(
        x, y,
        {mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), static_cast<std::uint8_t>(std::lround(oa * 255))});
}

// The house style: fill, a 3-pixel outline of a darker shade, antialiased edges.
void paint(Image& image, const Distance& shape, Color4B fill, float outline = 3.0f) {
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // Sampled at the pixel's centre, hence the half.
            const float d = shape(x + 0.5f, y + 0.5f);
            if (d > 1.0f) continue;
            // Coverage falls from 1 to 0 across one pixel: d of -0.5 gives 1, 0 gives 0.5 and 0.5
            // gives 0.
            const float edge = std::clamp(0.5f - d, 0.0f, 1.0f);
            if (outline <= 0) {
                blendOver(image, x, y, fill, edge);
                continue;
            }
            // The whole shape goes down in the dark shade first, then the fill covers all but the
            // rim. With an outline of 3 the fill is absent at d = -2.5, half there at -3 and full
            // from -3.5 inwards.
            blendOver(image, x, y, darker(fill), edge);
            blendOver(image, x, y, fill, std::clamp(-d - outline + 0.5f, 0.0f, 1.0f));
        }
    }
}

// A shape with its highlight: a lighter blob towards the upper left.
void paintLit(Image& image, const Distance& shape, const Distance& highlight, Color4B fill) {
    paint(image, shape, fill);
    // Nothing clips the highlight to the shape, so the caller has to place it inside.
    paint(image, highlight, lighter(fill), 0.0f);
}

void blit(Image& sheet, const Image& picture, int left, int top, bool turnClockwise = false) {
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            // A clockwise turn makes the top row the right-hand column, so the target is
            // picture.height wide and picture.width high. For the 64 by 80 gem, pixel (0, 0) lands
            // at left + 79, top and (0, 79) at left, top.
            const int tx = turnClockwise ? left + picture.height - 1 - y : left + x;
            const int ty = turnClockwise ? top + x : top + y;
            // Replaces the target pixel, alpha included, instead of blending.
            sheet.setPixel(tx, ty, picture.pixel(x, y));
        }
    }
}

Image digger() {
    Image image(96, 96);
    paintLit(image, circle(48, 52, 40), circle(36, 40, 10), hex(0xFFD9B0));  // head
    // Painted after the head, so it hides the upper half of the highlight, which spans y 30 to 50.
    paint(image, roundedBox(12, 6, 84, 40, 16), hex(0xFF8C42));              // helmet
    paint(image, circle(48, 22, 10), hex(0xFFF27A));                         // lamp
    paint(image, circle(34, 58, 5), hex(0x6B4226), 0);
    paint(image, circle(62, 58, 5), hex(0x6B4226), 0);
    paint(image, roundedBox(38, 72, 58, 78, 3), hex(0xB5653B), 0);  // smile
    return image;
}

Image gem() {
    Image image(64, 80);
    // Three tips with radii as close as 30 and 24 give a blunt six-cornered stone.
    paintLit(image, star(32, 40, 30, 24, 3), circle(24, 30, 7), hex(0x7AD0E8));
    return image;
}

Image starPicture() {
    Image image(80, 80);
    paintLit(image, star(40, 42, 37, 16, 5), circle(33, 30, 5), hex(0xFFD23F));
    return image;
}

Image crate() {
    Image image(64, 64);
    paint(image, roundedBox(2, 2, 62, 62, 6), hex(0xC98E5A));
    paint(image, roundedBox(12, 12, 52, 52, 3), hex(0x8B5A2B));
    paint(image, roundedBox(6, 28, 58, 36, 2), hex(0xC98E5A));
    return image;
}

Image bunny() {
    Image image(32, 40);
    // The ears are 7 pixels wide: an outline of 2 leaves three columns of fill where 3 would leave
    // one. They come before the head, which starts at y 14 and covers their lower ends.
    paint(image, roundedBox(6, 1, 13, 20, 3), hex(0xEDEDED), 2);
    paint(image, roundedBox(19, 1, 26, 20, 3), hex(0xEDEDED), 2);
    paintLit(image, circle(16, 26, 12), circle(12, 22, 3), hex(0xEDEDED));
    paint(image, circle(12, 25, 2), hex(0x4A4E5A), 0);
    paint(image, circle(20, 25, 2), hex(0x4A4E5A), 0);
    return image;
}

Image sun() {
    Image image(128, 128);
    paint(image, star(64, 64, 62, 48, 12), hex(0xFFB238));
    paintLit(image, circle(64, 64, 42), circle(44, 42, 8), hex(0xFFD23F));
    paint(image, circle(50, 60, 5), hex(0x6B4226), 0);
    paint(image, circle(78, 60, 5), hex(0x6B4226), 0);
    paint(image, roundedBox(52, 78, 76, 84, 3), hex(0xE4572E), 0);
    return image;
}

Image bar() {
    Image image(256, 40);
    paint(image, roundedBox(1, 1, 255, 39, 18), hex(0x5BC17B));
    paint(image, roundedBox(14, 8, 242, 16, 4), lighter(hex(0x5BC17B)), 0);
    return image;
}

Image ring() {
    Image image(128, 128);
    paintLit(image, circle(64, 64, 62), circle(44, 44, 14), hex(0x3FA7D6));
    // Painted opaque, so the middle is not a hole: as a stencil this picture counts as a full
    // disc.
    paint(image, circle(64, 64, 30), hex(0xD7F2FF));
    return image;
}

// White inside a soft-edged star, transparent outside: a clipping shape for alpha thresholds.
Image mask() {
    Image image(200, 200);
    const Distance shape = star(100, 104, 96, 44, 5);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const float d = shape(x + 0.5f, y + 0.5f);
            // Alpha climbs from 0 at the outline to full 12 pixels inside, so a threshold of 0.5
            // cuts about 6 pixels within the drawn star.
            const float alpha = std::clamp(-d / 12.0f, 0.0f, 1.0f);
            image.setPixel(x, y, {255, 255, 255, static_cast<std::uint8_t>(alpha * 255)});
        }
    }
    return image;
}

// One rectangle of the sheet as it is written to the plist. Width and height are those of the
// upright picture even when rotated is set: the turned gem says 64 by 80 but occupies 80 by 64.
struct Frame {
    const char* name;
    int x, y, w, h;
    bool rotated = false;
    float offsetX = 0, offsetY = 0;
    // Zero means untrimmed, and then neither the offset nor the original size is written.
    int originalW = 0, originalH = 0;
};

// The name goes into the XML unescaped, so it must not contain an ampersand or an angle bracket.
std::string frameEntry(const Frame& f) {
    std::string s = "    <key>" + std::string(f.name) + "</key>\n    <dict>\n";
    s += "      <key>rect</key><array><integer>" + std::to_string(f.x) + "</integer><integer>" +
         std::to_string(f.y) + "</integer><integer>" + std::to_string(f.w) + "</integer><integer>" +
         std::to_string(f.h) + "</integer></array>\n";
    if (f.rotated) s += "      <key>rotated</key><true/>\n";
    if (f.originalW > 0) {
        s += "      <key>offset</key><array><real>" + std::to_string(f.offsetX) + "</real><real>" +
             std::to_string(f.offsetY) + "</real></array>\n";
        s += "      <key>original</key><array><integer>" + std::to_string(f.originalW) +
             "</integer><integer>" + std::to_string(f.originalH) + "</integer></array>\n";
    }
    return s + "    </dict>\n";
}

// Leaves the plist and its outer dict open; whoever appends to it closes both.
const char* const kPlistHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n<dict>\n";

// Only the body of the dict. The rate of 800 over 0.15 seconds gives the total of 120, so change
// these three together. The texture name must match the file that writeAssets saves for spark.
const char* const kBurst = R"(  <key>totalParticles</key><integer>120</integer>
  <key>duration</key><real>0.15</real>
  <key>emissionRate</key><real>800</real>
  <key>life</key><real>0.9</real>
  <key>lifeVariance</key><real>0.3</real>
  <key>angle</key><real>90</real>
  <key>angleVariance</key><real>180</real>
  <key>speed</key><real>260</real>
  <key>speedVariance</key><real>80</real>
  <key>gravity</key><array><real>0</real><real>-420</real></array>
  <key>sourcePositionVariance</key><array><real>6</real><real>6</real></array>
  <key>startSize</key><real>30</real>
  <key>startSizeVariance</key><real>10</real>
  <key>endSize</key><real>6</real>
  <key>startSpin</key><real>0</real>
  <key>endSpin</key><real>270</real>
  <key>startColor</key><array><real>1</real><real>0.82</real><real>0.25</real><real>1</real></array>
  <key>startColorVariance</key><array><real>0</real><real>0.1</real><real>0.1</real><real>0</real></array>
  <key>endColor</key><array><real>0.89</real><real>0.34</real><real>0.18</real><real>0</real></array>
  <key>additive</key><false/>
  <key>texture</key><string>spark.png</string>
)";

Image spark() {
    Image image(32, 32);
    paint(image, star(16, 16, 15, 6, 4), hex(0xFFFFFF), 0);
    return image;
}

bool writePng(const std::string& folder, const std::string& name, const Image& image) {
    return engine::FileUtils::getInstance()->writeDataToFile(image.encodePng(), folder + "/" + name);
}

}  // namespace

bool writeAssets(const std::string& folder) {
    auto* files = engine::FileUtils::getInstance();
    files->createDirectory(folder);

    // The upper row needs 96 + 64 + 80 = 240 columns and 96 rows, the lower one 64 + 80 + 32 = 176
    // columns and 64 rows, which fills the 160 rows exactly.
    Image sheet(256, 160);
    const Image gemImage = gem();
    blit(sheet, digger(), 0, 0);
    blit(sheet, gemImage, 96, 0);
    blit(sheet, starPicture(), 160, 0);
    blit(sheet, crate(), 0, 96);
    blit(sheet, gemImage, 64, 96, true);  // stored turned: 80 wide, 64 high
    blit(sheet, bunny(), 144, 96);
    // Each rectangle repeats the position of a blit above, so move both together. The trimmed star
    // adds no pixels: it reads the plain star's rectangle again.
    const std::vector<Frame> frames = {
        {"digger.png", 0, 0, 96, 96},
        {"gem.png", 96, 0, 64, 80},
        {"star.png", 160, 0, 80, 80},
        {"crate.png", 0, 96, 64, 64},
        {"gem_turned.png", 64, 96, 64, 80, true},
        {"bunny.png", 144, 96, 32, 40},
        // The star as a trimmed frame of a larger original, shifted right and down.
        {"star_trimmed.png", 160, 0, 80, 80, false, 12, -8, 120, 110},
    };
    std::string plist = kPlistHead;
    plist += "  <key>texture</key><string>demo_sheet.png</string>\n  <key>frames</key>\n  <dict>\n";
    for (const Frame& frame : frames) plist += frameEntry(frame);
    plist += "  </dict>\n</dict>\n</plist>\n";

    // The chain stops at the first failure: later pictures are neither drawn nor written, while
    // files already saved stay in the folder.
    bool ok = writePng(folder, "demo_sheet.png", sheet) &&
              files->writeStringToFile(plist, folder + "/demo_sheet.plist") &&
              writePng(folder, "sun.png", sun()) && writePng(folder, "bar.png", bar()) &&
              writePng(folder, "ring.png", ring()) && writePng(folder, "mask.png", mask()) &&
              writePng(folder, "spark.png", spark()) &&
              files->writeStringToFile(std::string(kPlistHead) + kBurst + "</dict>\n</plist>\n",
                                       folder + "/burst.plist");
    if (!ok) engine::logError("engine-demo: could not write the assets into '%s'", folder.c_str());
    return ok;
}

}  // namespace demo
