// The pre-match dialogue's team-name field says when it is full: at its sixteenth character, counted as
// letters and not bytes, in the player's language, until a character is taken back.
#include <gtest/gtest.h>

#include <string>

#include "game/SettingsKeys.h"
#include "match/MatchScene.h"

namespace korvalo {
namespace {

using test::MatchScene;

TEST(TeamNameField, SaysWhenItHoldsAllTheCharactersItTakes) {
    struct Case {
        const char* code;
        const char* letter;  // one character, of one or two bytes
        const char* full;
    } cases[] = {{"Eng", "a", "The name is full: 16 characters"},
                 {"Rus", "ж", "Имя заполнено: 16 символов"},
                 {"Aze", "ə", "Ad doludur: 16 simvol"}};
    for (const Case& c : cases) {
        MatchScene m([&] { settings::set(settings::language, std::string(c.code)); }, MatchScene::PreMatch::Leave);
        auto* field = m.on<TextInput>("Canvas/HelloCanvas/Panel/TeamName");
        auto* hint = m.on<TextLabel>("Canvas/HelloCanvas/Panel/TeamNameFull");
        ASSERT_TRUE(field && hint) << c.code;
        field->text.clear();
        std::string fifteen;
        for (int i = 0; i < 15; ++i) fifteen += c.letter;
        field->typeText(fifteen);
        EXPECT_EQ(hint->text, "") << c.code << ": room for one more";
        field->typeText(std::string(c.letter) + c.letter);
        EXPECT_EQ(field->text, fifteen + c.letter) << c.code << ": the field takes sixteen";
        EXPECT_EQ(hint->text, c.full) << c.code;
        field->backspace();
        EXPECT_EQ(hint->text, "") << c.code << ": room again";
    }
}

}  // namespace
}  // namespace korvalo
