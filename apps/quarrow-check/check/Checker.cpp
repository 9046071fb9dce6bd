/*
 * Runs the rule functions over one resource folder, with a single report passed through loading
 * and checking so that it collects the findings of both.
 */
#include "check/Checker.h"

#include "check/AssetTree.h"
#include "check/Content.h"
#include "check/Rules.h"

namespace quarrow_check {

Report checkContent(const std::filesystem::path& assetsRoot, const References& code) {
    Report report;
    const AssetTree assets(assetsRoot, report);
    const Content content(assets, report);
    // Work on a copy: the names derived from the content are added to it, while the caller's
    // `code` stays unchanged.
    References references = code;
    references.append(contentReferences(content));
    checkMap(content, report);
    checkProps(content, report);
    checkCompetitors(content, report);
    checkTexts(content, references, report);
    checkFontStyles(content, references, assets, report);
    checkUserData(content, report);
    checkLoadLists(content, references, assets, report);
    checkResources(references, assets, report);
    return report;
}

}  // namespace quarrow_check
