// The second game's sound table rows, named from sound_names.inc. Every row
// starts never played (use count -1) and not looked up (lump number 0), with
// its priority (32 unless listed below), its channel limit (2 unless listed;
// -1 no limit) and, for the rows that play another row's lump, that link.
#include "velmora/play/sound_table.h"

#include <initializer_list>

namespace {

// Each row of the table is computed at build time from the name list: the SOUND macro expands once
// per name and asks three functions for that sound's priority, linked row and channel limit. Those
// functions test the number against lists through In and fall back to a default, so a sound listed
// nowhere still gets a complete row. The enum of sound numbers expands the same list in the same
// order, which is why a sound's number is also its index in the table.
constexpr bool In(int32_t sound, std::initializer_list<int32_t> list)
{
    for (int32_t listed : list)
        if (listed == sound)
            return true;
    return false;
}

// The first list that holds the sound decides, so a name put in two lists would take the value of
// the upper one.
constexpr int32_t PriorityOf(int32_t s)
{
    if (In(s, {sfx_lobsht, sfx_lobhit, sfx_lobpow, sfx_impact, sfx_mumact, sfx_bstact, sfx_clkact, sfx_snkact,
               sfx_kgtact, sfx_wizact, sfx_minact, sfx_hedact, sfx_sbtact}))
        return 20;
    if (In(s, {sfx_ramrain, sfx_burn, sfx_splash, sfx_gloop, sfx_respawn}))
        return 10;
    if (In(s, {sfx_impdth, sfx_mumdth, sfx_bstdth, sfx_clkdth, sfx_snkdth, sfx_kgtdth, sfx_wizdth, sfx_mindth,
               sfx_heddth, sfx_sbtdth, sfx_plrdth, sfx_plrwdth}))
        return 80;
    if (In(s, {sfx_sorsit, sfx_soract, sfx_sorpai, sfx_sordsph, sfx_sordexp, sfx_sordbon}))
        return 200;
    if (In(s, {sfx_gibdth, sfx_plrcdth, sfx_chat, sfx_gfrag}))
        return 100;
    if (In(s, {sfx_telept, sfx_keyup}))
        return 50;
    if (In(s, {sfx_doropn, sfx_dorcls, sfx_dormov, sfx_switch, sfx_pstart, sfx_pstop, sfx_stnmov, sfx_chicdth,
               sfx_podexp}))
        return 40;
    if (In(s, {sfx_ripslop, sfx_newpod, sfx_bounce, sfx_volsht, sfx_volhit, sfx_waterfl, sfx_wind}))
        return 16;
    // A range test, not a list: it relies on the ambient names standing together in the name list,
    // and a row inserted between them would get priority 1 too.
    if (s >= sfx_amb1 && s <= sfx_amb11)
        return 1;
    return 32;
}

constexpr int32_t ChannelLimitOf(int32_t s)
{
    if (In(s, {sfx_gntful, sfx_gnthit, sfx_gntpow, sfx_gntact, sfx_gntuse, sfx_phohit, sfx_newpod, sfx_podexp}))
        return -1;
    // The last ambient sound stands apart from the other ten: its limit is 0, while the range
    // below stops at sfx_amb10 and gives 1.
    if (s == sfx_amb11)
        return 0;
    if (In(s, {sfx_phopow, sfx_splash, sfx_respawn, sfx_chat, sfx_artiuse, sfx_gfrag, sfx_wind}) ||
        (s >= sfx_amb1 && s <= sfx_amb10))
        return 1;
    return 2;
}

// Gives the number of the row whose lump is played instead, or 0 for none; 0 can mean that because
// row 0 is no sound. No target here has a link of its own, so one step reaches the final row:
// sfx_volsht goes straight to sfx_bstatk, not through sfx_sbtatk.
constexpr int32_t LinkOf(int32_t s)
{
    switch (s)
    {
    case sfx_phopow: return sfx_hedat1;
    case sfx_impact: return sfx_impsit;
    case sfx_mumact: return sfx_mumsit;
    case sfx_kgtact: return sfx_kgtsit;
    case sfx_sbtsit: return sfx_bstsit;
    case sfx_sbtatk: return sfx_bstatk;
    case sfx_volsht: return sfx_bstatk;
    case sfx_volhit: return sfx_lobhit;
    default: return 0;
    }
}

}  // namespace

// A link is the address of another row of this same table, which may be taken before that row is
// filled. For example sfx_mumact gets priority 20, a link to the sfx_mumsit row and the default
// limit 2.
SfxInfo sound_table[NUMSFX] = {
#define SOUND(name)                                                                                               \
    {nullptr,                                                                                                     \
     #name,                                                                                                       \
     PriorityOf(sfx_##name),                                                                                      \
     LinkOf(sfx_##name) != 0 ? &sound_table[LinkOf(sfx_##name)] : nullptr,                                        \
     0,                                                                                                           \
     0,                                                                                                           \
     -1,                                                                                                          \
     0,                                                                                                           \
     ChannelLimitOf(sfx_##name),                                                                                  \
     nullptr},
#include "velmora/play/sound_names.inc"
#undef SOUND
};
