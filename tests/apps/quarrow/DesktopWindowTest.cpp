// The real game in a real window (under Xvfb): whatever shape the player drags the window to,
// the whole phone screen stays in view with the HUD where it belongs, the margins are the
// game's, and a click lands on what is drawn under it. Each shape is saved as a PNG to look at.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/backends/sdl/SdlHost.h"
#include "engine/base/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/scene/Scene.h"
#include "game/app/AppDelegate.h"
#include "game/base/SdkBridge.h"
#include "game/dialogs/HelpDialog.h"
#include "game/scene/GameScene.h"
#include "game/ui/ButtonBase.h"
#include "game/ui/DialogStack.h"
#include "platform/desktop/DesktopServices.h"
#include "platform/desktop/HeadlessUi.h"

namespace {

namespace fs = std::filesystem;

// Full and zero channels convert to bytes exactly, 1.0 to 255 and 0.0 to 0, which is what lets
// isMargin test for equality instead of a tolerance.
constexpr engine::Color4F kMargin{1.0f, 0.0f, 1.0f, 1.0f};

struct Pixel {
    int r, g, b;
};

// Rows lie one after another without padding, four bytes a pixel, and the fourth byte is dropped.
// In an image 400 wide, the pixel (2, 1) starts at byte (1 * 400 + 2) * 4 = 1608. Nothing checks
// the range, so x and y must lie inside the image.
Pixel pixelAt(const engine::Image& image, int x, int y) {
    const std::size_t at = (static_cast<std::size_t>(y) * image.width + x) * 4;
    return {image.pixels[at], image.pixels[at + 1], image.pixels[at + 2]};
}

// An exact match: a pixel where the margin is blended with something else does not count as
// margin.
bool isMargin(const Pixel& p) { return p.r == 255 && p.g == 0 && p.b == 255; }

class DesktopWindowTest : public ::testing::Test {
protected:
    // The skip returns from here before anything is built. gtest still calls TearDown after a
    // skipped SetUp, so TearDown has to cope with a null host and delegate.
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display (run under xvfb-run)";
        // The process id keeps test processes that run side by side out of each other's saves. The
        // folder is removed first because an id can come round again, and the game must start
        // without old saves.
        writable = fs::temp_directory_path() / ("quarrow-window-" + std::to_string(::getpid()));
        fs::remove_all(writable);
        fs::create_directories(writable);
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setResourceRoot(QUARROW_ASSETS_DIR);
        files->setWritablePath(writable.string() + "/");

        engine::SdlHost::Options options;
        options.title = AppDelegate::kViewName;
        options.windowWidth = 405;
        options.windowHeight = 720;
        options.windowSizeGiven = true;
        options.marginColor = kMargin;
        host = std::make_unique<engine::SdlHost>(options);
        ASSERT_TRUE(host->isOpen()) << host->openError();

        // The round trip of a platform request: the game's command enters through the backend set
        // below, goes to services->call, and what the services report comes back to the game
        // through javaCallBack.
        services = std::make_shared<platform::DesktopServices>(
            platform::DesktopSettings{}, std::make_shared<platform::HeadlessUi>(),
            [](const std::string& name, const std::string& data) { javaCallBack(name, data); });
        // The thread binding and the backend come before the launch below, so a command the game
        // sends while it starts already reaches the services.
        sdk::bindEngineThread();
        sdk::setBackend([this](const std::string& command, const std::string& argument) {
            return services->call(command, argument);
        });
        delegate = std::make_unique<AppDelegate>();
        delegate->applicationDidFinishLaunching();
        // Loading and the title's entrance.
        run(4.0f);
    }

    // The delegate goes before the host whose window it was launched in. The backend lambda
    // captures this fixture, so it is replaced before the fixture dies. The error_code form of
    // remove_all reports a failure without throwing, so leftover files cannot fail the test.
    void TearDown() override {
        delegate.reset();
        host.reset();
        sdk::setBackend({});
        std::error_code error;
        fs::remove_all(writable, error);
    }

    // Time is simulated in steps of 1/60 s, not waited for: run(0.5f) is 30 frames and run(4.0f)
    // is 240. A failed ASSERT_TRUE leaves only this function, so the calling test goes on with the
    // failure recorded.
    void run(float seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0f); ++frame) {
            ASSERT_TRUE(host->frame(1.0f / 60.0f));
            host->present();
        }
    }

    // The title's buttons, in design coordinates.
    std::vector<ButtonBase*> hudButtons() const {
        // Only visible buttons that are direct children of a GameScene layer are collected; one
        // nested deeper is not found. The pointers are borrowed from the scene and hold only as
        // long as it keeps the buttons.
        std::vector<ButtonBase*> buttons;
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        for (engine::Node* layer : scene->getChildren()) {
            if (dynamic_cast<GameScene*>(layer) == nullptr) continue;
            for (engine::Node* child : layer->getChildren()) {
                if (auto* button = dynamic_cast<ButtonBase*>(child); button && button->isVisible()) {
                    buttons.push_back(button);
                }
            }
        }
        return buttons;
    }

    // A node's position is relative to its parent, so it is the parent that converts it. The node
    // must have one.
    static engine::Vec2 worldPosition(engine::Node* node) {
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }

    // Takes window pixels, not design coordinates, and rounds them because SDL's mouse events
    // carry whole numbers. Six frames run after each event, so the game sees the press and the
    // release in different frames, as with a real click.
    void click(const engine::Vec2& windowPoint) {
        for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event event{};
            event.type = type;
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.button.clicks = 1;
            event.button.x = static_cast<int>(std::lround(windowPoint.x));
            event.button.y = static_cast<int>(std::lround(windowPoint.y));
            SDL_PushEvent(&event);
            run(0.1f);
        }
    }

    fs::path writable;
    std::unique_ptr<engine::SdlHost> host;
    std::shared_ptr<platform::DesktopServices> services;
    std::unique_ptr<AppDelegate> delegate;
};

TEST_F(DesktopWindowTest, EveryWindowShapeShowsTheWholePhoneScreen) {
    const engine::Size design = engine::Director::getInstance()->getDesignResolutionSize();
    ASSERT_GT(design.height, design.width);
    const std::string shots = QUARROW_SCREENSHOT_DIR;
    fs::create_directories(shots);

    // marginsAtTheSides tells which direction has room to spare: true when the window is wider
    // than the design's proportions, false when it is taller.
    struct Shape {
        const char* name;
        int width, height;
        bool marginsAtTheSides;
    };
    for (const Shape& shape : {Shape{"landscape", 1280, 720, true}, Shape{"square", 800, 800, true},
                               Shape{"tall", 400, 1000, false}}) {
        SCOPED_TRACE(shape.name);
        host->setWindowSize(shape.width, shape.height);
        run(0.5f);
        // One more frame is drawn but not presented until both captures are done, so that capture
        // and capturePng read the same picture.
        ASSERT_TRUE(host->frame(1.0f / 60.0f));
        const engine::Image shot = host->capture();
        // Streamed from strips of rows into the encoder (the last strip short for most heights),
        // the file is the one of the whole picture.
        EXPECT_EQ(host->capturePng(), shot.encodePng());
        host->present();
        // Two empty results would pass the comparison above, so an encoder that produces nothing
        // is caught here.
        ASSERT_EQ(shot.encodePng().empty(), false);
        std::FILE* file = std::fopen((shots + "/desktop-window-" + shape.name + ".png").c_str(), "wb");
        ASSERT_NE(file, nullptr);
        const engine::Data png = shot.encodePng();
        std::fwrite(png.data(), 1, png.size(), file);
        std::fclose(file);
        ASSERT_EQ(shot.width, shape.width);
        ASSERT_EQ(shot.height, shape.height);

        // The frame keeps the design's shape, fills one direction and is centred in the other.
        const engine::FramePlacement frame = host->framePlacement();
        // The cast prevents an integer division. The tolerance is for the rounding to whole
        // pixels: 720 / 405 is 1.778 and 720 / 404 is 1.782, so one pixel of width moves the ratio
        // by about 0.004.
        EXPECT_NEAR(static_cast<float>(frame.height) / frame.width, design.height / design.width, 0.01f);
        if (shape.marginsAtTheSides) {
            EXPECT_EQ(frame.height, shape.height);
            // An odd remainder cannot be halved in whole pixels, so the two margins may differ by
            // one.
            EXPECT_NEAR(frame.x, shape.width - frame.x - frame.width, 1);
            EXPECT_TRUE(isMargin(pixelAt(shot, 0, shape.height / 2)));
            EXPECT_TRUE(isMargin(pixelAt(shot, shape.width - 1, shape.height / 2)));
        } else {
            EXPECT_EQ(frame.width, shape.width);
            EXPECT_NEAR(frame.y, shape.height - frame.y - frame.height, 1);
            EXPECT_TRUE(isMargin(pixelAt(shot, shape.width / 2, 0)));
            EXPECT_TRUE(isMargin(pixelAt(shot, shape.width / 2, shape.height - 1)));
        }
        // Nothing of the game is in the margins, and the margins' colour is nowhere in the game's corners.
        for (const auto& [x, y] :
             {std::pair{frame.x + 2, frame.y + 2}, std::pair{frame.x + frame.width - 3, frame.y + 2},
              std::pair{frame.x + 2, frame.y + frame.height - 3},
              std::pair{frame.x + frame.width - 3, frame.y + frame.height - 3}}) {
            // Each probe is two pixels inside the frame. The last column is frame.x + frame.width
            // - 1, and two further in makes the - 3 above.
            EXPECT_FALSE(isMargin(pixelAt(shot, x, y))) << x << "," << y;
        }

        // The HUD's buttons are drawn inside the frame, in the corners the design puts them.
        const std::vector<ButtonBase*> buttons = hudButtons();
        ASSERT_GE(buttons.size(), 2u) << "the title's sound and help buttons";
        for (ButtonBase* button : buttons) {
            const engine::Vec2 designPoint = worldPosition(button);
            const engine::Vec2 onWindow = host->windowPointFromDesign(designPoint);
            EXPECT_TRUE(frame.contains(onWindow.x, onWindow.y)) << onWindow.x << "," << onWindow.y;
            EXPECT_FALSE(isMargin(pixelAt(shot, static_cast<int>(onWindow.x), static_cast<int>(onWindow.y))));
            // Its distance from the frame's nearest edges is the design's, scaled.
            const float scale = static_cast<float>(frame.width) / design.width;
            // The smaller of the two distances is taken on both axes, so the comparison holds
            // whichever end y is counted from. With a design 640 wide and a frame 320 wide, a
            // button at x = 600 is 40 from its nearest edge and should be drawn 20 pixels from the
            // frame's.
            const float fromLeft = std::min(designPoint.x, design.width - designPoint.x) * scale;
            const float fromBottom = std::min(designPoint.y, design.height - designPoint.y) * scale;
            const float left = std::min(onWindow.x - frame.x, frame.x + frame.width - onWindow.x);
            const float bottom = std::min(onWindow.y - frame.y, frame.y + frame.height - onWindow.y);
            EXPECT_NEAR(left, fromLeft, 2.0f);
            EXPECT_NEAR(bottom, fromBottom, 2.0f);
        }

        // A click on the help button, where it is drawn, opens the help; a click in the margin
        // touches nothing.
        ButtonBase* help = buttons.front();
        // The help button is taken to be the one with the smallest design y. Starting from front()
        // is possible because at least two buttons were asserted above.
        for (ButtonBase* button : buttons) {
            if (worldPosition(button).y < worldPosition(help).y) help = button;
        }
        const engine::Vec2 margin = shape.marginsAtTheSides
                                        ? engine::Vec2(frame.x / 2.0f, shape.height / 2.0f)
                                        : engine::Vec2(shape.width / 2.0f, frame.y / 2.0f);
        // The margin is clicked first, while no dialog is open. After the help has opened, an
        // empty stack could no longer show that the click was ignored.
        click(margin);
        EXPECT_EQ(DialogStack::getInstance()->top(), nullptr);
        click(host->windowPointFromDesign(worldPosition(help)));
        run(1.0f);
        // dynamic_cast gives null both for an empty stack and for another kind of dialog, so
        // either one fails here.
        EXPECT_NE(dynamic_cast<HelpDialog*>(DialogStack::getInstance()->top()), nullptr)
            << "the click missed";
        // The next shape uses the same running game. A help dialog left open would make its margin
        // check fail, hence the pop and another 60 frames.
        DialogStack::getInstance()->popAll();
        run(1.0f);
    }
}

TEST_F(DesktopWindowTest, F11FillsTheScreenWithTheFrameAndGivesTheWindowBack) {
    // Unlike click, this queues the press and the release together and only then runs 30 frames,
    // which also give the window time to change its size.
    const auto pressF11 = [this] {
        for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event event{};
            event.type = type;
            event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.key.keysym.sym = SDLK_F11;
            event.key.keysym.scancode = SDL_SCANCODE_F11;
            SDL_PushEvent(&event);
        }
        run(0.5f);
    };
    // Kept whole, so that the last check compares position and size together once the window is
    // back.
    const engine::FramePlacement windowed = host->framePlacement();
    pressF11();
    ASSERT_TRUE(host->isFullscreen());
    SDL_Rect screen{};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &screen), 0);
    // The virtual screen is landscape: the frame takes its whole height, centred.
    EXPECT_EQ(host->framePlacement().height, screen.h);
    // The tolerance covers an odd remainder: on a screen 1280 wide with a frame 405 wide, x is 437
    // and 437 * 2 + 405 = 1279.
    EXPECT_NEAR(host->framePlacement().x * 2 + host->framePlacement().width, screen.w, 1);
    pressF11();
    EXPECT_FALSE(host->isFullscreen());
    EXPECT_EQ(host->framePlacement(), windowed);
}

}  // namespace
