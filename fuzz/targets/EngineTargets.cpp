// The engine's resource formats: layouts, armatures, sprite sheets, particle systems, bitmap
// fonts, pictures and sounds.
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/armature/ArmatureFileParser.h"
#include "engine/audio/VorbisDecoder.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/PropertyList.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Image.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture2D.h"
#include "engine/text/BMFont.h"
#include "engine/ui/CsbLoader.h"
#include "engine/ui/TimelineAction.h"
#include "fuzz/targets/FuzzSupport.h"

namespace quarrow_fuzz {
namespace {

// Enough frames of a timeline, an animation or an emitter to run through what the file set up.
constexpr int kSteps = 8;
constexpr float kStep = 1.0f / 15.0f;

}  // namespace

void layout(Bytes input) {
    prepareEngine();
    const engine::AutoreleasePool pool;  // what a run makes is gone after it
    // Under its own name, so that a node including "fuzz.csb" includes the file itself.
    if (!engine::CsbLoader::addLayoutFromText(asText(input), "fuzz.csb")) return;
    engine::RefPtr<engine::Node> root(engine::CsbLoader::createNode("fuzz.csb"));
    engine::RefPtr<engine::TimelineAction> timeline(engine::CsbLoader::createTimeline("fuzz.csb"));
    if (root && timeline) {
        timeline->startWithTarget(root.get());
        timeline->gotoFrameAndPlay(0, true);
        for (int i = 0; i < kSteps; ++i) timeline->step(kStep);
    }
    engine::CsbLoader::purgeCache();
}

void armature(Bytes input) {
    prepareEngine();
    const engine::AutoreleasePool pool;  // what a run makes is gone after it
    auto* manager = engine::ArmatureDataManager::getInstance();
    if (!manager->addArmatureFileInfoFromText(asText(input), "fuzz.ExportJson")) return;
    const auto file = engine::parseArmatureFile(asText(input), "fuzz.ExportJson");
    if (file) {
        for (const engine::ArmatureData& data : file->armatures) {
            engine::RefPtr<engine::Armature> armature(engine::Armature::create(data.name));
            if (!armature) continue;
            engine::ArmatureAnimation* animation = armature->getAnimation();
            for (int movement = 0; movement < animation->getMovementCount(); ++movement) {
                animation->playWithIndex(movement);
                for (int i = 0; i < kSteps; ++i) animation->update(kStep);
            }
        }
    }
    manager->clear();
}

void spriteSheet(Bytes input) {
    prepareEngine();
    const engine::AutoreleasePool pool;  // what a run makes is gone after it
    static engine::RefPtr<engine::Texture2D> texture(
        engine::Texture2D::createWithImage(engine::Image(256, 256), engine::PixelFormat::RGBA8888));
    auto* cache = engine::SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithText(asText(input), "fuzz.plist", texture.get());
    cache->removeSpriteFramesFromFile("fuzz.plist");
}

void particles(Bytes input) {
    prepareEngine();
    const engine::AutoreleasePool pool;  // what a run makes is gone after it
    std::string error;
    const auto root = engine::parsePropertyList(asText(input), error);
    if (!root || !root->isDict()) return;
    engine::ParticleSystem::Config config = engine::ParticleSystem::Config::fromPropertyList(*root);
    // The picture is a file name; reading arbitrary files is not what is under test.
    config.textureFile.clear();
    engine::RefPtr<engine::ParticleSystem> system(engine::ParticleSystem::createWithConfig(config));
    if (!system) return;
    for (int i = 0; i < kSteps; ++i) system->update(kStep);
}

void bitmapFont(Bytes input) {
    prepareEngine();
    const auto font = engine::parseBMFont(asText(input), "fuzz.fnt");
    if (!font) return;
    engine::TextStyle style;
    style.maxLineWidth = 200.0f;
    engine::layoutBMFontText(*font, "Depth 1234 m\nAbc xyz, ok!", style);
}

void pngPicture(Bytes input) {
    prepareEngine();
    std::string error;
    engine::Image::decodePng(input, error);
}

void oggSound(Bytes input) {
    prepareEngine();
    const engine::Data bytes(input.begin(), input.end());
    std::string error;
    engine::decodeVorbis(bytes, engine::DecodeDepth::LengthOnly, error);
    engine::decodeVorbis(bytes, engine::DecodeDepth::Samples, error);
}

}  // namespace quarrow_fuzz
