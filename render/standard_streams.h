// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Standard input, output and error as the core utilities treat them.

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that
// no file the program opens can take its place. It is opened for the other
// direction than the descriptor's own, so that writing to a closed standard
// output still fails as it would have (EBADF). False when one stays closed
// (no /dev/null): the program must not run, or an output could become its
// standard output.
bool OpenStandardDescriptors();

// Flushes and closes standard output, and reports a failed write there
// ("fractal-render: write error: <reason>") with status 1 unless `status`
// already says failure. `earlierError` is the reason of a write that failed
// before, when the stream itself no longer knows it.
int FinishStandardOutput(int status, int earlierError = 0);
