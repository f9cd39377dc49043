// Resource numbers shared by the program's code and its resource script.
#pragma once

// The application icon: the lowest icon number, so Explorer shows it for the executable too.
#define TAVILO_APP_ICON 1
