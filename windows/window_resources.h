// Resource numbers shared by the program's code and its resource script.
#pragma once

// The application icon: the lowest icon number, so Explorer shows it for the executable too.
#define TAVILO_APP_ICON 1
// The same lamp in red: the window's icon while the radio transmits.
#define TAVILO_TRANSMIT_ICON 2
// Both with an amber mark: the window's icon while the radio disagrees with the lamp or does not answer.
#define TAVILO_UNCONFIRMED_ICON 3
#define TAVILO_TRANSMIT_UNCONFIRMED_ICON 4
// Grey: the window's icon while no port is open, so nothing reaches the radio.
#define TAVILO_NOPORT_ICON 5
