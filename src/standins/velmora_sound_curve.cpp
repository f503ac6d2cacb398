// Stand-in for the sound control's curve for the effects volume, until the
// sound control lands (v-sound): the menus' effects-volume row calls it.
void S_LoadSoundCurve()
{
}
