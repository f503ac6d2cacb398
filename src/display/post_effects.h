// Post effects on the finished frame buffer, in place: bloom and the
// depth-of-field blur.
#pragma once

void V_PostBloom();
void V_PostDofBlur();
