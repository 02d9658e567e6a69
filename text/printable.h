// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// User texts echoed in messages: a control character in a name or a field
// could retitle or clear the terminal, or forge a line of its own.
#include <string>

// The text with every control character (C0, DEL and the C1 range, UTF-8
// encoded or as a raw 8-bit byte) and every byte that is no part of UTF-8
// written as a C escape (\n, \t, \033 ...), and a backslash that precedes
// none doubled only when something was escaped; any other text as it is.
std::string Printable(const std::string& text);

// A file name in a message, as GNU tools show one: as it is when it holds
// nothing a shell or a reader would misjudge; else in single quotes, with a
// colon or a space inside them, and a control character or a byte that is
// no part of UTF-8 as $'\ooo' between them ('a'$'\033''b', 'a b', 'a:b').
std::string QuotedName(const std::string& name);
