// The numbers of the second game's sound table: 142 rows, row 0 no sound,
// each named by its row's name. Every sound the play simulation starts by
// number is one of these.
#pragma once
#include <cstdint>

constexpr int32_t VELMORA_NUMSFX = 142;

enum VelmoraSoundNumber : int32_t
{
    sfx_None = 0,
    // 1-8
    sfx_gldhit, sfx_gntful, sfx_gnthit, sfx_gntpow, sfx_gntact, sfx_gntuse, sfx_phosht, sfx_phohit,
    // 9-17
    sfx_phopow, sfx_lobsht, sfx_lobhit, sfx_lobpow, sfx_hrnsht, sfx_hrnhit, sfx_hrnpow, sfx_ramphit,
    sfx_ramrain,
    // 18-27
    sfx_bowsht, sfx_stfhit, sfx_stfpow, sfx_stfcrk, sfx_impsit, sfx_impat1, sfx_impat2, sfx_impdth,
    sfx_impact, sfx_imppai,
    // 28-39
    sfx_mumsit, sfx_mumat1, sfx_mumat2, sfx_mumdth, sfx_mumact, sfx_mumpai, sfx_mumhed, sfx_bstsit,
    sfx_bstatk, sfx_bstdth, sfx_bstact, sfx_bstpai,
    // 40-55
    sfx_clksit, sfx_clkatk, sfx_clkdth, sfx_clkact, sfx_clkpai, sfx_snksit, sfx_snkatk, sfx_snkdth,
    sfx_snkact, sfx_snkpai, sfx_kgtsit, sfx_kgtatk, sfx_kgtat2, sfx_kgtdth, sfx_kgtact, sfx_kgtpai,
    // 56-74
    sfx_wizsit, sfx_wizatk, sfx_wizdth, sfx_wizact, sfx_wizpai, sfx_minsit, sfx_minat1, sfx_minat2,
    sfx_minat3, sfx_mindth, sfx_minact, sfx_minpai, sfx_hedsit, sfx_hedat1, sfx_hedat2, sfx_hedat3,
    sfx_heddth, sfx_hedact, sfx_hedpai,
    // 75-88
    sfx_sorzap, sfx_sorrise, sfx_sorsit, sfx_soratk, sfx_soract, sfx_sorpai, sfx_sordsph, sfx_sordexp,
    sfx_sordbon, sfx_sbtsit, sfx_sbtatk, sfx_sbtdth, sfx_sbtact, sfx_sbtpai,
    // 89-105
    sfx_plroof, sfx_plrpai, sfx_plrdth, sfx_gibdth, sfx_plrwdth, sfx_plrcdth, sfx_itemup, sfx_wpnup,
    sfx_telept, sfx_doropn, sfx_dorcls, sfx_dormov, sfx_artiup, sfx_switch, sfx_pstart, sfx_pstop,
    sfx_stnmov,
    // 106-117
    sfx_chicpai, sfx_chicatk, sfx_chicdth, sfx_chicact, sfx_chicpk1, sfx_chicpk2, sfx_chicpk3, sfx_keyup,
    sfx_ripslop, sfx_newpod, sfx_podexp, sfx_bounce,
    // 118-130
    sfx_volsht, sfx_volhit, sfx_burn, sfx_splash, sfx_gloop, sfx_respawn, sfx_blssht, sfx_blshit, sfx_chat,
    sfx_artiuse, sfx_gfrag, sfx_waterfl, sfx_wind,
    // 131-141
    sfx_amb1, sfx_amb2, sfx_amb3, sfx_amb4, sfx_amb5, sfx_amb6, sfx_amb7, sfx_amb8, sfx_amb9, sfx_amb10,
    sfx_amb11,
};
static_assert(sfx_amb11 == VELMORA_NUMSFX - 1, "the ambient sounds end the table");
static_assert(sfx_doropn == 98 && sfx_stnmov == 105, "the movers' sounds sit where patches expect them");
