// The player's card: nickname (editable), best depth, top click speed, total play time, a
// language switch and a share button. Every title follows language changes while it is open.
#pragma once

#include <string>
#include <vector>

#include "game/ui/CommonDialog.h"

class ProfileDialog : public CommonDialog {
public:
    static constexpr const char* kLayout = "dial_profile.csb";

    // Autoreleased; null when the layout is missing.
    static ProfileDialog* create();
    bool init() override;

    // Hours (as many digits as they take), minutes and seconds: 3725 gives "01:02:05".
    static std::string playTimeText(int seconds);
    // The language before / after `current` in `languages`, wrapping around; an unknown current
    // language counts as one past the end.
    static std::string previousLanguage(const std::vector<std::string>& languages,
                                        const std::string& current);
    static std::string nextLanguage(const std::vector<std::string>& languages, const std::string& current);

protected:
    ProfileDialog() = default;

private:
    void fillTitles(engine::Node* background);
    void makeLanguageButtons(engine::Node* background);
    void showStatistics(engine::Node* background);
    void makeShareButtons(engine::Node* background);
    void makeJournalButton(engine::Node* background);
};
