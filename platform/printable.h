// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// User texts echoed in messages: a control character in a name or a field
// could retitle or clear the terminal, or forge a line of its own.
#include <string>

// The text with every control character (C0, DEL and the C1 range, UTF-8
// encoded) written as a C escape (\n, \t, \033 ...), and a backslash that
// precedes none doubled only when something was escaped; any other text
// as it is.
std::string Printable(const std::string& text);
