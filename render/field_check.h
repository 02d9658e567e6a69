// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The field texts checked through the engine's own intake before any output
// is touched, so that bad input never replaces a file.
#include <string>

#include "engine/curve/drawing_request.h"

// Empty when the intake takes the texts; else its message and the option
// whose text it refused, e.g. `Some incorrect data !!! (--step "abc")`.
std::string CheckFieldTexts(const DrawingRequest& request);
