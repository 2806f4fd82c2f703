// Identifiers of the program's resources (instalator.rc); 0 for none.
#pragma once

// The program's icon: the window's, the taskbar's and the program file's.
#define PARELIA_ICON 1
