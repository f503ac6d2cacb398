// Stand-in for the lump reader's byte counter, read by the disk icon.
#include "display/neighbour_services.h"

int64_t LumpBytesRead = 0;
