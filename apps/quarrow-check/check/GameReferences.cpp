// The resource names and text keys written into the game's code, by the screen that uses them.
// Keep this list in step with the game: a name the code starts to use belongs here too.
#include <string>

#include "check/References.h"

namespace quarrow_check {

namespace {

// Appends to the list without looking for duplicates, so several screens can name the same
// resource and each entry keeps its own origin, such as "code: HUD".
void addNames(std::vector<Named>& into, const std::string& by, std::initializer_list<const char*> names) {
    for (const char* name : names) into.push_back({name, "code: " + by});
}

void addSounds(References& refs, const std::string& by, std::initializer_list<const char*> names,
               bool effect) {
    addNames(refs.sounds, by, names);
    if (effect) addNames(refs.effects, by, names);
}

// Mind the order of the arguments: the movement count comes before the bones and events here, but
// last in the stored entry. To name a bone, a caller must therefore also write out the movements
// and the count, even when they equal the defaults.
void addArmature(References& refs, const std::string& by, const std::string& name,
                 std::vector<std::string> movements = {}, int movementCount = 1,
                 std::vector<std::string> bones = {}, std::vector<std::string> events = {}) {
    refs.armatures.push_back(
        {name, "code: " + by, std::move(movements), std::move(bones), std::move(events), movementCount});
}

// The nodes belong to this one layout file, so a screen built from two layouts needs two calls.
void addLayout(References& refs, const std::string& by, const std::string& file,
               std::vector<std::string> nodes) {
    refs.layouts.push_back({file, "code: " + by, std::move(nodes)});
}

}  // namespace

// Builds a new set on each call. It covers only fixed names; those that depend on the
// configuration, such as the tool avatars, come from contentReferences(), and checkContent() joins
// the two.
References gameReferences() {
    References refs;

    // Start-up and the game scene.
    addNames(
        refs.files, "game scene loading",
        {"dm1.plist", "dm2.plist", "dm3.plist", "dm4.plist", "dm5.plist", "dm6.plist", "dm7.plist",
         "dm8.plist", "dm9.plist", "ani_logo.ExportJson", "ani_loding.ExportJson", "ani_ground.ExportJson"});
    addNames(refs.pictures, "game scene",
             {"img_zhe_zhao.png", "btn_bg.png", "btn_01.png", "btn_02.png", "btn_bang_zhu.png"});
    addNames(refs.files, "game scene", {"txt1.fnt", "txxchj.ttf"});
    // These names include their folder, unlike the bare font names above, and must match the path
    // below a search folder or the resource root.
    addNames(refs.files, "texts of every language",
             {"fonts/fallback_thai.ttf", "fonts/fallback_zh.otf", "fonts/fallback_tc.otf",
              "fonts/fallback_ja.otf", "fonts/fallback_ko.otf"});
    // The movement list is empty and the count is 2, so the entry asks for a number of movements
    // without naming them. "txt" is a bone.
    addArmature(refs, "title", "ani_logo", {}, 2, {"txt"});
    addArmature(refs, "loading", "ani_loding", {}, 2);
    // The empty braces after the count skip the bones, which makes "boom" a frame event. Without
    // them it would be taken for a bone.
    addArmature(refs, "final scene", "animation_boom", {}, 2, {}, {"boom"});
    addArmature(refs, "touch tip", "animat_ying_dao");
    addNames(refs.textKeys, "game scene",
             {"touchstart", "logo", "final0", "quit", "replay", "replayTitle", "replayMessage",
              "replayCancel", "replayConfirm"});
    // These are style names and go into a list of their own, apart from the font files, which are
    // listed under refs.files.
    addNames(refs.fontStyles, "game scene", {"B28S", "logoSubTitle"});
    addSounds(refs, "game scene", {"titledown", "startPlay", "explode", "button"}, true);

    // The HUD.
    addNames(refs.pictures, "HUD",
             {"img_li_wu_ti_shi.png", "label_chao_yue.png", "vtb_02.png", "img_ti_shi.png", "btn_boom.png",
              "btn_boom_mark.png"});
    addNames(refs.files, "HUD", {"font_bao_xiang.fnt", "mnjcy.ttf"});
    addArmature(refs, "earth button", "animation_di_qiu");
    addArmature(refs, "bomb tip", "ti_shi");
    // "kaiqi" stands after the count, so it is a bone and not a movement.
    addArmature(refs, "bomb reveal", "ani_boom1", {}, 1, {"kaiqi"});
    addArmature(refs, "bomb ready", "ani_zha_dan", {}, 2);
    addNames(refs.textKeys, "HUD", {"bombCd", "bombopen"});
    addNames(refs.fontStyles, "HUD", {"BombOpen"});
    // Has its own origin text, so a finding about this key points to the notice and not to the HUD
    // in general.
    addNames(refs.textKeys, "unsaved-progress notice", {"saveFailed"});
    addNames(refs.fontStyles, "unsaved-progress notice", {"saveNotice"});
    addSounds(refs, "HUD", {"itemAppear", "otherAppear"}, true);

    // The prop HUD above the diggers.
    addNames(refs.pictures, "prop HUD",
             {"bg_dao_ju_jin_du.png", "img_jin_du_tiao_lv5.png", "label_lv1.png", "label_lv5.png",
              "bg_dao_ju_jin_du_02.png", "img_jin_du_tiao_02.png", "icon_chu_tou.png"});

    // The diggers: the state roles (tool roles follow the tools of the content).
    addNames(refs.pictures, "digger roles", {"img_role_shadow.png"});
    // The side completes the name, giving for example "ani_hai_pa_left" and "ani_hai_pa_right", so
    // both must exist for each of the three states. contentReferences() forms the tool avatars
    // with the same two endings.
    for (const char* side : {"left", "right"}) {
        addArmature(refs, "cowering digger", std::string("ani_hai_pa_") + side, {"dig"});
        // The count stays at 1 although two movements are named; it is written out only because
        // the bone "san" follows it.
        addArmature(refs, "falling digger", std::string("ani_diao_luo_") + side, {"dig1", "dig2"}, 1,
                    {"san"});
        addArmature(refs, "swimming digger", std::string("ani_you_yong_") + side, {"dig"});
    }
    addNames(refs.files, "digger roles", {"inWater.plist"});
    addArmature(refs, "stroke effect lv1", "animat_lv1_tx");
    addArmature(refs, "stroke effect lv2", "animat_lv2_tx");
    // "1" and "2" are movement names here, not positions in the file or a count.
    addArmature(refs, "stroke effect lv3", "animat_lv3_tx", {"1", "2"});
    addArmature(refs, "stroke effect lv5", "animat_lv5_tx_02", {"1"});
    addSounds(refs, "strokes",
              {"attack_dirt_1", "attack_dirt_2", "attack_dirt_3", "attack_mineral_1", "attack_mineral_2",
               "attack_mineral_3", "detonate", "ak47"},
              true);
    addSounds(refs, "water", {"water_in", "water_out", "water_click"}, true);
    // Passing false keeps these three out of refs.effects; they are listed as sounds only.
    addSounds(refs, "music", {"forest", "water_swim", "bomb_wind"}, false);

    // The map views, the rock view and the hole bottom.
    addNames(refs.pictures, "hole light", {"dong_jb.png"});
    // Listed as a frame, not as a picture: AssetTree::hasFrame() looks only in the sprite sheets,
    // while hasPicture() would also accept a separate image file. contentReferences() likewise
    // lists the "_dry.png" variants of water items as frames.
    addNames(refs.frames, "dried water", {"dong_gan.png"});
    addNames(
        refs.files, "map views",
        {"psi_ji_guang.plist", "psi_light_point.plist", "bubble.plist", "touch_2.plist", "rock_break.plist"});
    addNames(
        refs.pictures, "hole bottom",
        {"bottom_shadow.png", "heap_1.png", "heap_1_dark.png", "heap_1_light.png", "heap_2.png",
         "heap_2_dark.png", "heap_2_light.png", "bottom_1.png", "bottom_1_dark.png", "bottom_1_light.png",
         "bottom_2.png", "bottom_2_dark.png", "bottom_2_light.png", "bottom_3.png", "bottom_3_dark.png",
         "bottom_3_light.png", "bottom_4.png", "bottom_4_dark.png", "bottom_4_light.png"});
    // Stands for the map's "buff", "prop" and "file" items too: contentReferences() adds no
    // picture for them because they are drawn as this armature.
    addArmature(refs, "gift", "animat_BaoXiang");
    // Covers the map's "headScene" item, which contentReferences() skips. The animation file
    // itself is also listed under the loading files above; this entry asks for the armature in it.
    addArmature(refs, "surface", "ani_ground");
    addArmature(refs, "rock break", "animat_ying_wu_bao_zha_tx");
    addArmature(refs, "bomb", "animat_vip_tx");
    addSounds(refs, "digging",
              {"dropland", "diary", "itemGet", "debuff", "collapse", "levelUp", "bomb_ready", "bomb_explode"},
              true);

    // Item dialogs.
    addLayout(refs, "item dialogs", "dial_buff.csb",
              {"bgContainer", "btn_shi_yong", "label", "btn_fen_xiang", "description",
               "bg_dao_ju_du_hua_kuang_3", "bg_dao_ju_miao_shu_4", "propContainer", "icon", "light"});
    // Node lists are flat: AssetTree::layoutNodes() gathers names from the whole tree, so nesting
    // is not expressed here.
    addLayout(refs, "item dialogs", "dial_file.csb", {"title", "description", "btn_yi_yue", "label"});
    // The wisdom icon has to be named here, since contentReferences() adds no "icon_buff_" picture
    // for prop ids that contain "wisdom".
    addNames(refs.pictures, "item dialogs",
             {"bg_dao_ju_du_hua_kuang_debuff.png", "bg_dao_ju_miao_shu_debuff.png", "icon_buff_wisdom.png"});
    addNames(refs.textKeys, "item dialogs", {"use", "goon", "read", "saying"});
    addNames(refs.fontStyles, "item dialogs", {"Btn", "soupTitle", "buffDialog", "wisdomDialog"});

    // Profile, bomb, earth, rank and help dialogs.
    addLayout(refs, "profile dialog", "dial_profile.csb",
              {"bgContainer", "lang", "changeLangLeft", "changeLangRight", "title", "nameTitle", "name",
               "digTitle", "deep", "speedTitle", "speed", "timePerSec", "timeTitle", "time", "btn_fan_hui",
               "label", "btn_fen_xiang", "btn_pai_hang"});
    addNames(refs.textKeys, "profile dialog",
             {"tag", "file", "nick", "depth", "clickspeed", "ts", "gametime", "cancel"});
    addNames(refs.fontStyles, "profile dialog", {"dialTitle"});
    addLayout(refs, "bomb dialog", "dial_bomb.csb",
              {"bgContainer", "btn_fan_hui", "label", "btn_use_bomb", "title", "current", "next", "upgrade",
               "topLabel"});
    addLayout(refs, "bomb dialog", "bomb_item.csb",
              {"currentBombLabel", "currentBomb", "name", "forceLabel", "force"});
    // The names of the bombs are not in this list; contentReferences() adds a "bomb_" key for each
    // bomb id in the configuration.
    addNames(refs.textKeys, "bomb dialog",
             {"bombexpert", "using", "power", "levelup", "bombMax", "bombNotReady"});
    addNames(refs.fontStyles, "bomb dialog", {"CurrentBomb", "bombUpdateTip"});
    addLayout(
        refs, "earth dialog", "dial_earth.csb",
        {"bgContainer", "btn_ji_xu", "label", "btn_fen_xiang", "description", "earth", "ani", "explode"});
    // An empty node list still records that the layout file is needed; it just asks for no
    // particular node.
    addLayout(refs, "earth dialog", "earth_shake.csb", {});
    addNames(refs.textKeys, "earth dialog and sharing", {"nowdis"});
    addSounds(refs, "earth dialog", {"earth_shake", "earth_crack"}, true);
    addNames(refs.pictures, "sharing", {"share2.png"});
    addLayout(refs, "rank dialog", "dial_rank.csb",
              {"bgContainer", "btn_fan_hui", "btn_deep", "btn_speed", "selected", "unselected", "scrollView",
               "item", "rankNum", "icon", "name", "deep"});
    addNames(refs.pictures, "rank dialog", {"icon_jin.png", "icon_yin.png", "icon_tong.png"});
    addLayout(refs, "help dialog", "dial_help.csb",
              {"bgContainer", "title", "btn_fan_hui", "label", "scrollView", "container"});
    addNames(refs.textKeys, "help dialog", {"howtoplay", "teach0", "teach1", "teach2", "version", "cp"});
    return refs;
}

}  // namespace quarrow_check
