// The frame the window asks of the desktop: its title alone, with no close, minimise or maximise button.
#pragma once

class QWidget;

// Asks for that frame on the platform the application runs on. Called before the window first shows.
// On X11 the window manager draws the frame: the toolkit tells it the window's functions (move and resize
// only), and here the decorations too (border and title), which some window managers draw by alone.
// On Wayland the toolkit draws the frame itself, always with the three buttons, so the window has none there;
// the compositor's close still reaches it.
void AskForTitleOnlyFrame(QWidget& window);
