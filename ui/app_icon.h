// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QIcon>

// A wire-frame cube with a ball on each of its eight corners.
QIcon AppIcon();
