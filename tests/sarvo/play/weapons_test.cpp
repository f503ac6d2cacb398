// The third game's weapons: the weapon table and the state sequences of
// every weapon checked against the listed ones, the mana each shot takes,
// and on the fixture rooms the glowing axe that runs dry, the weapon change
// when mana runs short, the quick punches, the centred alignment while
// firing and the immediate lowering of a morphed player.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "config/system_variables.h"
#include "engine/play/play_maths.h"
#include "sarvo/play/attacks.h"
#include "sarvo/play/weapons.h"
#include "combat_fixture.h"

namespace {

using combat::U;

// Turns an action pointer into the name used in the listed sequences. A state with no action gives
// an empty string, which Walk leaves out together with its space; an action absent from the table
// gives "?", so a state that runs an unexpected action shows up as a text mismatch instead of
// passing unnoticed.
std::string ActionName(StateAction action)
{
    static const std::map<StateAction, std::string> names = {
        {WeaponReady, "WeaponReady"}, {ReFire, "ReFire"}, {Lower, "Lower"}, {Raise, "Raise"},
        {FistPunch, "FistPunch"}, {AxeSwing, "AxeSwing"}, {HammerSwing, "HammerSwing"},
        {HammerThrow, "HammerThrow"}, {QuietusFire, "QuietusFire"}, {MaceSwing, "MaceSwing"},
        {SerpentStaffDrain, "SerpentStaffDrain"}, {SerpentStaffFire, "SerpentStaffFire"},
        {SerpentStaffBlinkInit, "SerpentStaffBlinkInit"}, {SerpentStaffBlink, "SerpentStaffBlink"},
        {FirestormFire, "FirestormFire"}, {WraithvergeFire, "WraithvergeFire"},
        {WraithvergeFlash, "WraithvergeFlash"}, {WandFire, "WandFire"}, {FrostShardsFire, "FrostShardsFire"},
        {ArcReady, "ArcReady"}, {ArcFire, "ArcFire"}, {ArcZap, "ArcZap"}, {ZapFollow, "ZapFollow"},
        {ArcLastZap, "ArcLastZap"}, {ArcRemovePartner, "ArcRemovePartner"}, {BloodscourgeFire, "BloodscourgeFire"},
        {BloodscourgeFlash, "BloodscourgeFlash"}, {PigSnoutAttack, "PigSnoutAttack"},
    };
    if (action == nullptr)
        return "";
    const auto it = names.find(action);
    return it == names.end() ? "?" : it->second;
}

// "5, FistPunch 4, 1 x3" written out state by state as "5,FistPunch 4,1,1,1".
std::string Expand(const std::string &listed)
{
    std::stringstream in(listed);
    std::string item, out;
    while (std::getline(in, item, ','))
    {
        item.erase(0, item.find_first_not_of(' '));
        int count = 1;
        // The count is cut off with its space before the item is copied: "WeaponReady 1 x7" finds
        // " x" after the 1, reads 7 and leaves "WeaponReady 1" to be written seven times.
        const size_t x = item.find(" x");
        if (x != std::string::npos)
        {
            count = std::stoi(item.substr(x + 2));
            item.erase(x);
        }
        for (int i = 0; i < count; ++i)
            out += (out.empty() ? "" : ",") + item;
    }
    return out;
}

// The states from start up to (not including) the first of the stop
// states, or up to a state met again.
std::string Walk(int32_t start, const std::set<int32_t> &stop, int32_t *ended_at)
{
    std::string out;
    std::set<int32_t> seen;
    int32_t s = start;
    // State 0 ends the walk as well, and the set of states already met keeps a looping sequence,
    // such as a ready state that leads to itself, from running for ever.
    while (stop.count(s) == 0 && seen.count(s) == 0 && s != 0)
    {
        seen.insert(s);
        const MobjState &row = states[s];
        const std::string name = ActionName(row.action);
        out += (out.empty() ? "" : ",") + (name.empty() ? "" : name + " ") + std::to_string(row.tics);
        s = row.next_state;
    }
    *ended_at = s;
    return out;
}

// One weapon of one class: weapon and player_class index weapon_info in that order, and the two
// strings are in the short form that Expand writes out.
struct SequenceCase
{
    const char *name;
    int32_t weapon, player_class;
    const char *attack;  // up to the ready sequence
    const char *ready;   // up to the state it repeats from
};

const SequenceCase sequence_cases[] = {
    {"Fists", 0, 0, "5, 4, FistPunch 4, 4, ReFire 5", "WeaponReady 1"},
    {"Axe", 1, 0, "4, 3, 2, AxeSwing 1, 2, 1, 2, 7, ReFire 1, 1 x4", "WeaponReady 1"},
    {"Hammer", 2, 0, "6, HammerSwing 3, 3, 2, HammerThrow 10, 1 x7", "WeaponReady 1"},
    {"Quietus", 3, 0, "3 x2, 2, QuietusFire 3, 2 x2, 10, 1 x5", "WeaponReady 1 x12"},
    {"Mace", 0, 1, "2, 1, 2, 1 x3, MaceSwing 1, 1, 2, 1, 8, ReFire 2, 1, 2, 1, 2, 1", "WeaponReady 1"},
    {"SerpentStaff", 1, 1, "SerpentStaffDrain 1, SerpentStaffFire 1, 2 x4",
     "4, SerpentStaffBlinkInit 3, WeaponReady 1 x7, SerpentStaffBlink 1"},
    {"Firestorm", 2, 1, "2 x3, 4, FirestormFire 4, 4, 2 x2", "WeaponReady 1 x12"},
    {"Wraithverge", 3, 1, "1 x2, 2 x3, WraithvergeFire 6, WraithvergeFlash 2 x3", "WeaponReady 1"},
    {"Wand", 0, 2, "6, WandFire 6, 3, ReFire 3", "WeaponReady 1"},
    {"FrostShards", 1, 2, "3, 4, 3, 5, FrostShardsFire 3, 3, 9, ReFire 10", "WeaponReady 1"},
    {"ArcOfDeath", 2, 2, "3 x2, ArcFire 4, 4, 3 x2, 6, 2 x4",
     "WeaponReady 1 x5, ArcReady 1, WeaponReady 1 x11, ArcReady 1, WeaponReady 1 x6"},
    {"Bloodscourge", 3, 2, "4, BloodscourgeFire 4, BloodscourgeFlash 2 x3, 1, 5", "WeaponReady 1 x35"},
    {"Snout0", 0, 3, "PigSnoutAttack 4, PigSnoutAttack 8", "WeaponReady 1"},
    {"Snout3", 3, 3, "PigSnoutAttack 4, PigSnoutAttack 8", "WeaponReady 1"},
};

class SarvoWeaponSequences : public testing::TestWithParam<SequenceCase>
{
};

TEST_P(SarvoWeaponSequences, RunAsListedAndReturnToTheReadySequence)
{
    const SequenceCase &c = GetParam();
    // The first index is the weapon and the second the class, the opposite of WeaponManaUse.
    const WeaponInfo &w = weapon_info[c.weapon][c.player_class];
    EXPECT_EQ(w.flash_state, 0);
    int32_t end;
    // The serpent staff's attack goes on in the repeating part of its ready
    // sequence, past the blink set-up.
    const int32_t ready_return = c.weapon == 1 && c.player_class == 1 ? w.ready_state + 2 : w.ready_state;
    EXPECT_EQ(Walk(w.attack_state, {ready_return}, &end), Expand(c.attack));
    EXPECT_EQ(end, ready_return);
    // With no stop state the walk ends at the first state met twice, so end is where the ready
    // loop closes. For the serpent staff the 4 tic state and the blink set-up run once and the
    // loop closes on the third state, ready_state + 2.
    EXPECT_EQ(Walk(w.ready_state, {}, &end), Expand(c.ready));
    EXPECT_EQ(end, ready_return);
    // The frost shards are left out, so for them nothing is checked about the state a held attack
    // goes on from; the other listed weapons start again from their first attack state.
    if (!(c.weapon == 1 && c.player_class == 2))
    {
        EXPECT_EQ(w.hold_attack_state, w.attack_state);
    }
    EXPECT_EQ(Walk(w.raise_state, {}, &end), "Raise 1");
    EXPECT_EQ(end, w.raise_state);
    const bool staff = c.weapon == 1 && c.player_class == 1;
    // The staff plays two states without an action, 3 and 4 tics long, before it starts to go
    // down. Its loop therefore closes on a later state than lower_state, which is why the next
    // check looks at the action of end.
    EXPECT_EQ(Walk(w.lower_state, {}, &end), staff ? "3,4,Lower 1" : "Lower 1");
    EXPECT_EQ(states[end].action, Lower);
}

INSTANTIATE_TEST_SUITE_P(Cases, SarvoWeaponSequences, testing::ValuesIn(sequence_cases),
                         [](const testing::TestParamInfo<SequenceCase> &i) { return std::string(i.param.name); });

TEST(SarvoWeaponTable, ManaKindsAndCostsByClass)
{
    // Both expected tables have a row for each class and a column for each weapon, while
    // weapon_info is indexed the other way round. The fighter's axe and hammer have the kind
    // MANA_NONE yet a cost of 2 and 3, so the kind alone does not tell whether a weapon has a
    // cost.
    const int32_t kinds[4][4] = {
        {MANA_NONE, MANA_NONE, MANA_NONE, MANA_BOTH},
        {MANA_NONE, MANA_1, MANA_2, MANA_BOTH},
        {MANA_NONE, MANA_1, MANA_2, MANA_BOTH},
        {MANA_NONE, MANA_NONE, MANA_NONE, MANA_NONE},
    };
    const int32_t uses[4][4] = {{0, 2, 3, 14}, {0, 1, 4, 18}, {0, 3, 5, 15}, {0, 0, 0, 0}};
    for (int32_t cls = 0; cls < 4; ++cls)
    {
        for (int32_t w = 0; w < 4; ++w)
        {
            EXPECT_EQ(weapon_info[w][cls].mana, kinds[cls][w]) << cls << " " << w;
            EXPECT_EQ(WeaponManaUse[cls][w], uses[cls][w]) << cls << " " << w;
        }
    }
    // The column after the four classes has no weapon states at all: its ready state is 0.
    for (int32_t w = 0; w < 4; ++w)
        EXPECT_EQ(weapon_info[w][4].ready_state, 0);
    EXPECT_EQ(weapon_info[0][3].ready_state, 1547);
    EXPECT_EQ(states[1547].sprite, SPR_WPIG);
    // Unlike the mana tables this one has a row for each weapon and a column for each class, as
    // weapon_info has.
    const SpriteNumber sprites[4][3] = {
        {SPR_FPCH, SPR_CMCE, SPR_MWND},
        {SPR_FAXE, SPR_CSSF, SPR_CONE},
        {SPR_FHMR, SPR_CFLM, SPR_MLNG},
        {SPR_FSRD, SPR_CHLY, SPR_MSTF},
    };
    for (int32_t w = 0; w < 4; ++w)
        for (int32_t cls = 0; cls < 3; ++cls)
            EXPECT_EQ(states[weapon_info[w][cls].ready_state].sprite, sprites[w][cls]) << w << " " << cls;
}

// Runs the weapon sprites until the state is entered, at most 40 tics.
bool RunUntil(Player *p, int32_t state)
{
    for (int i = 0; i < 40; ++i)
    {
        P_MovePlayerSprites(p);
        if (p->psprites[ps_weapon].state == &states[state])
            return true;
    }
    return false;
}

TEST(SarvoWeapons, AnAxeGlowingWithOneBlueManaHitsDoubleAndFinishesAsThePlainAxe)
{
    Player *p = combat::LoadRooms(PCLASS_FIGHTER);
    MapObject *ettin = combat::Spawn(350, 150, 64);
    // Enough health to outlast the doubled blow, which can take up to 124, so the loss measured is
    // the whole blow.
    ettin->health = 1000;
    p->weapon_owned[1] = 1;
    p->ready_weapon = 1;
    p->mana[MANA_1] = 1;
    p->cmd.buttons = BT_ATTACK;
    p->psprites[ps_weapon].y = WEAPONTOP;
    // Entering the ready state runs WeaponReady at once, and with the attack button down that
    // already starts the attack, so the state read next is the first of the swing.
    P_SetPlayerSprite(p, ps_weapon, weapon_info[1][0].ready_state);
    const MobjState *first = p->psprites[ps_weapon].state;
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, &states[weapon_info[1][0].attack_state]);  // the glowing axe's own attack
    // The button is let go so that ReFire, near the end of the swing, does not begin another one.
    p->cmd.buttons = 0;
    // The plain axe's attack is 4, 3, 2, AxeSwing 1, 2 and so on, so attack_state + 4 is the state
    // right after the swing: the glowing axe joins the plain sequence there, with its blow already
    // dealt.
    ASSERT_TRUE(RunUntil(p, weapon_info[1][0].attack_state + 4));
    // The whole cost of 2 is taken from the 1 held, which leaves -1, not 0.
    EXPECT_EQ(p->mana[MANA_1], -1);
    const int32_t dealt = 1000 - ettin->health;
    EXPECT_GE(dealt, 2 * 40);
    EXPECT_LE(dealt, 2 * (40 + 15 + 7));
    ASSERT_TRUE(RunUntil(p, weapon_info[1][0].ready_state));
}

TEST(SarvoWeapons, AClericShortOfManaForTheWraithvergeChangesToTheBestWeaponItCanFire)
{
    Player *p = combat::LoadRooms(PCLASS_CLERIC);
    for (int32_t w = 0; w < 4; ++w)
        p->weapon_owned[w] = 1;
    p->ready_weapon = 3;
    // One short of the 18 of each kind the wraithverge takes, but plenty for the 4 green the
    // firestorm needs, so weapon 2 is the expected choice.
    p->mana[MANA_1] = p->mana[MANA_2] = 17;
    p->cmd.buttons = BT_ATTACK;
    p->psprites[ps_weapon].y = WEAPONTOP;  // raised, not still coming up from the spawn
    P_SetPlayerSprite(p, ps_weapon, weapon_info[3][1].ready_state);
    EXPECT_EQ(p->pending_weapon, 2);
    EXPECT_EQ(p->psprites[ps_weapon].state->action, Lower);
    // The refused shot takes no mana.
    EXPECT_EQ(p->mana[MANA_1], 17);

    // With green mana short of the firestorm too, the serpent staff.
    p = combat::LoadRooms(PCLASS_CLERIC);
    for (int32_t w = 0; w < 4; ++w)
        p->weapon_owned[w] = 1;
    p->ready_weapon = 3;
    // The firestorm needs 4 green and there are 3, while the staff takes 1 blue of the 17.
    // P_CheckMana is called directly this time; it both refuses the shot and picks the pending
    // weapon.
    p->mana[MANA_1] = 17;
    p->mana[MANA_2] = 3;
    p->psprites[ps_weapon].y = WEAPONTOP;
    EXPECT_FALSE(P_CheckMana(p));
    EXPECT_EQ(p->pending_weapon, 1);
}

TEST(SarvoWeapons, TheThirdQuickPunchHitsDoubleWithTheUppercutAndAMissStartsOver)
{
    Player *p = combat::LoadRooms(PCLASS_FIGHTER);
    MapObject *ettin = combat::Spawn(350, 150, 64);
    // Three punches can take 55 + 55 + 110 = 220, so the ettin must have far more than that to
    // stay standing for the fourth.
    ettin->health = 1000;
    for (int hit = 1; hit <= 3; ++hit)
    {
        const int32_t before = ettin->health;
        // Each punch starts from the same aim, due east at the ettin, whatever the one before did
        // to the player's angle.
        p->mo->angle = 0;
        FistPunch(p->mo, p, &p->psprites[ps_weapon]);
        const int32_t dealt = before - ettin->health;
        if (hit < 3)
        {
            // special1 counts the quick punches that hit: 1, then 2, and back to 0 once the third
            // has been dealt.
            EXPECT_EQ(p->mo->special1, hit);
            EXPECT_GE(dealt, 40);
            EXPECT_LE(dealt, 55);
        }
        else
        {
            EXPECT_EQ(p->mo->special1, 0);
            EXPECT_GE(dealt, 80);
            EXPECT_LE(dealt, 110);
            EXPECT_EQ(puff_type, 234);
            // The plain punch has five states, attack_state to attack_state + 4, so + 5 is the
            // first state of the uppercut, which lies just past them.
            EXPECT_EQ(p->psprites[ps_weapon].state, &states[weapon_info[0][0].attack_state + 5]);
        }
    }
    FistPunch(p->mo, p, &p->psprites[ps_weapon]);
    EXPECT_EQ(p->mo->special1, 1);
    // Turned away from the ettin the punch meets nothing, and the count of 1 from the punch before
    // is lost.
    p->mo->angle = ANG180;
    FistPunch(p->mo, p, &p->psprites[ps_weapon]);
    EXPECT_EQ(p->mo->special1, 0);
}

TEST(SarvoWeapons, CentredAlignmentHoldsTheWeaponStillWhileFiring)
{
    // The setting is global and outlives the test, so it is put back at the end. The checks in
    // between are EXPECTs, which do not leave the test early, so a failure cannot skip that.
    const int32_t saved = system_variables.phys_weapon_alignment;
    Player *p = combat::LoadRooms(PCLASS_FIGHTER);
    p->weapon_bob = 8 * U;
    p->cmd.buttons = BT_ATTACK;
    const int32_t attack = weapon_info[0][0].attack_state;
    for (const int32_t alignment : {0, 1, 2})
    {
        system_variables.phys_weapon_alignment = alignment;
        PlayerSprite &w = p->psprites[ps_weapon];
        // The first attack state lasts 5 tics and has no action, so the single tic run below
        // leaves the place set by hand alone and only works out where the weapon is drawn.
        P_SetPlayerSprite(p, ps_weapon, attack);
        // A place away from the centred one, so that drawing it as it stands (alignment 0) and
        // drawing it centred (alignment 2) give different numbers.
        w.x = 5 * U;
        w.y = 40 * U;
        P_MovePlayerSprites(p);
        if (alignment == 2)
        {
            EXPECT_EQ(w.drawn_x, U);
            EXPECT_EQ(w.drawn_y, WEAPONTOP);
        }
        else if (alignment == 0)
        {
            EXPECT_EQ(w.drawn_x, 5 * U);
            EXPECT_EQ(w.drawn_y, 40 * U);
        }
        else
        {
            EXPECT_NE(w.drawn_y, 40 * U);
        }
        // The flash has to be drawn along with the weapon in each alignment, or the two would come
        // apart on screen.
        EXPECT_EQ(p->psprites[ps_flash].drawn_x, w.drawn_x);
    }
    system_variables.phys_weapon_alignment = saved;
}

TEST(SarvoWeapons, AMorphedPlayerLowersAtOnceAndOthersSixUnitsATic)
{
    Player *p = combat::LoadRooms(PCLASS_FIGHTER);
    p->weapon_owned[1] = 1;
    p->pending_weapon = 1;
    PlayerSprite &w = p->psprites[ps_weapon];
    w.y = WEAPONTOP;
    P_SetPlayerSprite(p, ps_weapon, weapon_info[0][0].lower_state);
    // Setting the state runs Lower once, and y grows downward, so one step adds 6 units. The
    // weapon has not reached the bottom yet, so the change to the pending one waits.
    EXPECT_EQ(w.y, WEAPONTOP + 6 * U);
    EXPECT_EQ(p->ready_weapon, 0);

    p->morph_tics = 100;
    // With morph_tics set the one call to Lower does the whole change: the weapon drops to the
    // bottom, the pending one becomes the ready one and its raise state runs Raise once.
    P_SetPlayerSprite(p, ps_weapon, weapon_info[0][0].lower_state);
    EXPECT_EQ(p->ready_weapon, 1);
    EXPECT_EQ(p->pending_weapon, WP_NOCHANGE);
    EXPECT_EQ(w.y, WEAPONBOTTOM - 6 * U);  // raised one step already
    EXPECT_EQ(w.state->action, Raise);
}

TEST(SarvoWeapons, FrostShardsFreezeWhatTheyKillUpClose)
{
    Player *p = combat::LoadRooms(PCLASS_MAGE);
    MapObject *ettin = combat::Spawn(350, 100, 64);
    // The least damage is 90, so 50 health makes certain that the blow kills; the 90 to 105 dealt
    // leave between -40 and -55.
    ettin->health = 50;
    p->mana[MANA_1] = 10;
    FrostShardsFire(p->mo, p, &p->psprites[ps_weapon]);
    EXPECT_EQ(p->mana[MANA_1], 7);
    EXPECT_LE(ettin->health, 50 - 90);
    EXPECT_GE(ettin->health, 50 - 105);
    EXPECT_NE(ettin->flags2 & MF2_ICEDAMAGE, 0u);
    EXPECT_NE(ettin->flags & MF_ICECORPSE, 0u);
    // The ice mark belongs on the victim; the mage must not be left carrying it after the shot.
    EXPECT_EQ(p->mo->flags2 & MF2_ICEDAMAGE, 0u);
}

// Counts the living map objects of a type. The ring also holds other thinkers, so the type is read
// only once P_IsMapObject has said yes, and those already marked as removed are passed over.
int32_t CountOfType(int32_t type)
{
    int32_t n = 0;
    for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
        if (P_IsMapObject(th) && !P_ThinkerIsRemoved(th) && reinterpret_cast<MapObject *>(th)->type == type)
            ++n;
    return n;
}

TEST(SarvoWeapons, TheArcOfDeathLaunchesTwoLinkedHalvesEachZappedOnce)
{
    Player *p = combat::LoadRooms(PCLASS_MAGE);
    p->mana[MANA_2] = 20;
    ArcFire(p->mo, p, &p->psprites[ps_weapon]);
    EXPECT_EQ(p->mana[MANA_2], 15);
    // These two ASSERTs also guarantee that the search below finds both halves, so neither pointer
    // is still null when it is used.
    ASSERT_EQ(CountOfType(256), 1);
    ASSERT_EQ(CountOfType(255), 1);
    // One zap for each half.
    EXPECT_EQ(CountOfType(257), 2);
    MapObject *floor = nullptr;
    MapObject *ceiling = nullptr;
    for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
    {
        auto *mo = reinterpret_cast<MapObject *>(th);
        if (P_IsMapObject(th) && mo->type == 256)
            floor = mo;
        if (P_IsMapObject(th) && mo->type == 255)
            ceiling = mo;
    }
    // The halves hold each other's address as an integer in special2.
    EXPECT_EQ(floor->special2, reinterpret_cast<intptr_t>(ceiling));
    EXPECT_EQ(ceiling->special2, reinterpret_cast<intptr_t>(floor));
    // A half's health serves as its store of strength: it starts at 144 and the one zap made at
    // launch takes 8, leaving 136.
    EXPECT_EQ(floor->health, 144 - 8);
    EXPECT_EQ(ceiling->health, 144 - 8);
    EXPECT_EQ(floor->z, floor->floor_z);
    EXPECT_EQ(ceiling->z, ceiling->ceiling_z - ceiling->height);
    // The floor half's zig-zag counter moved one way or the other.
    EXPECT_EQ(std::abs(int32_t(floor->special1)), 1);

    // The end of one half takes the other with it.
    ArcRemovePartner(floor, nullptr, nullptr);
    // The link back is cleared so that the ceiling half no longer refers to a partner that is
    // ending, and it stops being a missile.
    EXPECT_EQ(ceiling->special2, 0);
    EXPECT_EQ(ceiling->flags & MF_MISSILE, 0u);
}

}  // namespace
