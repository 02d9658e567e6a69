// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the window manager groups the legend with the main window.
class QWidget;

// Marks a shown tool window as transient for its program's whole group
// rather than for one window. Window managers that minimise a window
// together with the tool windows transient for it (openbox does, whichever
// of them was asked) then still take the tool window along when the main
// window goes, and keep it above the main window, but minimise it alone when
// it is asked itself. Does nothing off X11.
void MakeTransientForGroup(QWidget& window);
