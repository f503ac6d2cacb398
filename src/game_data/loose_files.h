// Files dropped on the program arrive as bare absolute paths; this turns them
// into the options that load them.
#pragma once

void M_ConvertLooseFiles();
