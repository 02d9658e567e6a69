// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The outputs of one run of fractal-render, as one transaction: every
// output prepared (its name followed, nothing touched), its room checked,
// its file created, readied once written, then all placed, or none.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/curve/drawing_request.h"
#include "output/output_file.h"
#include "paths/path_writers.h"
#include "render/interrupts.h"
#include "render/options.h"
#include "saving/output_types.h"
#include "vectors/vector_picture.h"

// A picture is no text: written to a terminal it would only garble it, as
// gzip knows.
extern const char* const kPictureOnTerminal;

// One output: its file (none for standard output, "-") and its writer.
struct Output {
    Output(std::string name, OutputType kind) : target(std::move(name)), type(kind) {}
    std::string target;
    OutputType type;
    std::unique_ptr<OutputFile> file;
    std::unique_ptr<SvgPathWriter> svg;
    std::unique_ptr<ObjCurveWriter> obj;
    std::unique_ptr<TextPathWriter> text;
    std::unique_ptr<VectorPicture> plot;
    std::unique_ptr<VectorSink> plotSink;
    int error = 0;  // the system's reason for a failed write, or 0
    bool refused = false;  // not to be written, with why said already

    FILE* Stream() const { return file ? file->Stream() : stdout; }
    int WriterError() const
    {
        return svg ? svg->Error() : obj ? obj->Error() : text ? text->Error() : error;
    }
};

// Why `bytes` cannot go to `output`, or "" when they can: the room on its
// file system and in the temporary directory it goes through, and
// `maxSize` (negative for none). `about` begins the message.
std::string RoomRefusal(const Output& output, const std::string& about, double bytes, double maxSize);

class RenderOutputs {
public:
    // The outputs the options name, sorted by type: the path on standard
    // output first, then the pictures, the path SVGs, the pictures in
    // vectors, the OBJs and the path texts.
    explicit RenderOutputs(const RenderOptions& options);

    std::vector<Output>& All() { return outputs_; }
    const std::vector<Output>& All() const { return outputs_; }

    // Each returns "" or why the run is refused, with every output left as
    // it was. Every output found and checked, touching nothing; two names
    // of one file refused.
    std::string Prepare();
    // What each path file would take, against its file system, the
    // temporary directory it goes through and `maxSize`.
    std::string CheckRoom(const FieldTexts& fields, double maxSize);
    // The files the data goes to; and a picture, which would only garble a
    // terminal, refused there.
    std::string Create();

    // Whether an output goes to the terminal `descriptor` shows.
    bool OnTerminal(int descriptor) const;
    // Whether a writer has failed, so that the walk stops.
    bool AnyFailed() const;

    // Everything that can fail before a target is touched; false, with each
    // failure said, where any output is not ready. `standardOutputError`
    // takes the reason a write to standard output failed.
    bool Ready(int& standardOutputError);
    // Every output put in place, or none.
    bool Place(Interrupts& interrupts);

private:
    std::vector<Output> outputs_;
    int lockWait_;  // seconds
};
