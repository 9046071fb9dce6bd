// The rules of the content that the game itself does not guard. Each rule family reads the
// documents it needs and reports every violation by file and entry; absent documents were
// already reported when loading and are skipped here.
#pragma once

#include "check/AssetTree.h"
#include "check/Content.h"
#include "check/References.h"
#include "check/Report.h"

namespace quarrow_check {

// "map.json": members, layers, main types, the 11 fields, ground chain, hardness, item
// configs, triggers, gifts that name props, competitor settings.
void checkMap(const Content& content, Report& report);
// "prop.json" "props" and "bombs": keys and types, the tool chain, buffs, the bomb chain.
void checkProps(const Content& content, Report& report);
// "overStepAI.json" and "playerNames.json".
void checkCompetitors(const Content& content, Report& report);
// "i18n.json" and "uiTrans.json": every key the code and the content read, in all 14
// languages, with matching format placeholders that fit the game's text buffer.
void checkTexts(const Content& content, const References& references, Report& report);
// "fontStyle.json": every style named, complete, with its font present.
void checkFontStyles(const Content& content, const References& references, const AssetTree& assets,
                     Report& report);
// "userData.json" and "QuarrowUserData.json".
void checkUserData(const Content& content, Report& report);
// "sounds/sounds.json" and "armatures.json".
void checkLoadLists(const Content& content, const References& references, const AssetTree& assets,
                    Report& report);
// Every picture, frame, armature (with movements, bones and frame events), particle file,
// layout (with its named nodes), sound and font of the references exists.
void checkResources(const References& references, const AssetTree& assets, Report& report);

}  // namespace quarrow_check
