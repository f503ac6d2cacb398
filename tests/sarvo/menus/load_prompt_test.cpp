// The question a save made with other data asks: the keys that load from
// the data there is, the keys that go back to the load page, and the
// notice without other data that any key leaves.
#include <gtest/gtest.h>

#include <string>

#include "config/controls.h"
#include "display/game_hooks.h"
#include "display/input.h"
#include "engine/flow/game_states.h"
#include "engine/menus/menu_core.h"
#include "sarvo/flow/demos.h"
#include "sarvo/flow/game_flow_services.h"
#include "sarvo/flow/game_main.h"
#include "sarvo/flow/level_start.h"
#include "sarvo/menus/menu_pages.h"
#include "sarvo/menus/menu_services.h"
#include "sarvo/play/world_fixture.h"

namespace {

struct PromptCase
{
    const char *name;
    bool other_data;  // another data file holds the save's map
    int32_t key;      // 0: key_menu_confirm, 1: key_menu_forward, else the key
    bool loads;       // the load is asked again, the data check skipped
    bool load_page;   // the menu opens on the load page
    bool stays;       // the question is still up
};

const PromptCase kCases[] = {
    {"ConfirmLoadsFromTheOtherData", true, 0, true, false, false},
    {"ForwardLoadsFromTheOtherData", true, 1, true, false, false},
    {"EscapeGoesBackToTheLoadPage", true, 27, false, true, false},
    {"AnotherKeyLeavesTheQuestionUp", true, 'x', false, false, true},
    {"WithoutOtherDataAnyKeyGoesBackToTheLoadPage", false, 'x', false, true, false},
    {"WithoutOtherDataConfirmGoesBackToTheLoadPage", false, 0, false, true, false},
};

class SarvoLoadPrompt : public ::testing::TestWithParam<PromptCase>
{
protected:
    void SetUp() override
    {
        fixture::WadBuilder data = fixture::SarvoLevelArchive();
        fixture::AddSarvoLevel(data, "MAP01", fixture::SarvoTwoRooms());
        fixture::LoadSarvoLevel(data);
        MenuActive = 0;
        menu_message_active = 0;
        chat_mode = 0;
        gamestate = GS_LEVEL;
        usergame = 1;
        demoplayback = demorecording = netgame = netdemo = 0;
        gameaction = GA_NOTHING;
        skip_wad_check = 0;
        paused = 1;
    }
    void TearDown() override
    {
        menu_message_active = 0;
        menu_message_kind = 0;
        MenuActive = 0;
        gameaction = GA_NOTHING;
        skip_wad_check = 0;
        paused = 0;
        load_prompt_description[0] = load_prompt_map[0] = load_prompt_wad[0] = '\0';
    }
};

TEST_P(SarvoLoadPrompt, TheAnswerLoadsOrGoesBack)
{
    const PromptCase &c = GetParam();
    snprintf(load_prompt_description, sizeof(load_prompt_description), "%s", "SARVO.WAD");
    snprintf(load_prompt_map, sizeof(load_prompt_map), "%s", "MAP01");
    snprintf(load_prompt_wad, sizeof(load_prompt_wad), "%s", c.other_data ? "OTHER.WAD" : "");
    // The game was running unpaused before the question paused it.
    MN_OpenLoadPrompt(10, 0);
    ASSERT_EQ(menu_message_active, 1);
    ASSERT_EQ(menu_message_kind, 10);
    ASSERT_EQ(MenuActive, 0);

    const int32_t key = c.key == 0 ? controls.key_menu_confirm : c.key == 1 ? controls.key_menu_forward : c.key;
    InputEvent e = {ev_keydown, key, 0, 0, 0, 0};
    MN_HandleEvent(&e);

    EXPECT_EQ(menu_message_active, c.stays ? 1 : 0);
    EXPECT_EQ(gameaction, c.loads ? GA_LOADGAME : GA_NOTHING);
    EXPECT_EQ(skip_wad_check, c.loads ? 1 : 0);
    EXPECT_EQ(MenuActive, c.load_page ? 1 : 0);
    if (c.load_page)
    {
        EXPECT_EQ(MN_CurrentPage(), MENU_LOAD);
    }
    if (c.loads)
    {
        EXPECT_EQ(paused, 0) << "the pause from before the question";
    }
    if (!c.stays)
    {
        EXPECT_STREQ(load_prompt_description, "");
        EXPECT_STREQ(load_prompt_map, "");
        EXPECT_STREQ(load_prompt_wad, "");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SarvoLoadPrompt, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PromptCase> &i) { return std::string(i.param.name); });

}  // namespace
