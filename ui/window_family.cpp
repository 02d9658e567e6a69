// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window_family.h"

#include <xcb/xcb.h>
#include <QGuiApplication>
#include <QWidget>

// ICCCM gives no way to say "transient for the group"; the root window as
// the transient-for is the convention window managers read so. Qt writes its
// own value each time the window is shown, so this is called after every
// show.
void MakeTransientForGroup(QWidget& window)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr) return;
    xcb_connection_t* connection = x11->connection();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (screen == nullptr) return;
    const xcb_window_t root = screen->root;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()),
                        XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &root);
    xcb_flush(connection);
}
