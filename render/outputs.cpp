// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/outputs.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <map>

#include "render/render_host.h"
#include "saving/drawing_export.h"
#include "text/printable.h"
#include "text/progress_text.h"

// A picture is no text: written to a terminal it would only garble it, as
// gzip knows.
const char* const kPictureOnTerminal =
    "a PNG picture is not written to a terminal: redirect standard output, or give a file";

namespace {

// Whether two descriptors lead to one terminal, where progress would run
// into an output; /dev/tty, the controlling terminal whichever it is, is
// taken as the same as any.
bool SameTerminal(int a, int b)
{
    struct stat first {
    }, second{};
    const dev_t controlling = makedev(5, 0);
    return isatty(a) && isatty(b) && fstat(a, &first) == 0 && fstat(b, &second) == 0 &&
           (first.st_rdev == second.st_rdev || first.st_rdev == controlling || second.st_rdev == controlling);
}

}  // namespace

std::string RoomRefusal(const Output& output, const std::string& about, double bytes, double maxSize)
{
    const OutputFile::Room room = output.file ? output.file->FreeBytes() : OutputFile::Room{};
    if (bytes > static_cast<double>(room.temporary))
        return about + ", but only " + progress::Size(static_cast<double>(room.temporary)) +
               " are free in the temporary directory " + QuotedName(room.temporaryDirectory) +
               " (TMPDIR), through which it is written in place";
    if (bytes > static_cast<double>(room.target))
        return about + ", but only " + progress::Size(static_cast<double>(room.target)) +
               " are free on its file system";
    if (maxSize >= 0 && bytes > maxSize)
        return about + ", more than --max-size allows (" + progress::Size(maxSize) +
               "): give --max-size with a larger size, or none, to write it";
    return "";
}

namespace {

// What a path file would take, and whether its file system, the temporary
// directory it goes through and --max-size leave room for it; "" when they
// do.
std::string RoomFor(const Output& output, const FieldTexts& fields, double maxSize)
{
    if (output.type == OutputType::Png || output.type == OutputType::Plot || !output.file) return "";
    const OutputFile::Room room = output.file->FreeBytes();
    if (room.target == UINT64_MAX && room.temporary == UINT64_MAX) return "";  // a pipe or device
    DrawingRequest drawing;
    drawing.fields = fields;
    const PathFormat format = output.type == OutputType::Svg   ? PathFormat::Svg
                              : output.type == OutputType::Obj ? PathFormat::Obj
                                                               : PathFormat::Text;
    const double bytes = EstimatedBytes(kRenderer, drawing, format);
    return RoomRefusal(output, QuotedName(output.target) + " would take about " + progress::Size(bytes), bytes,
                       maxSize);
}

// Every output found and checked, touching nothing; "" or the first that
// cannot be written, with why.
std::string PrepareOutputs(std::vector<Output>& outputs)
{
    for (Output& output : outputs) {
        if (output.target == "-") continue;
        output.file = std::make_unique<OutputFile>();
        std::string error;
        if (!output.file->Prepare(output.target, error)) return error;
    }
    return "";
}

// Two names of one file (a link, a hard link, "./x.svg") would write it
// twice, and wait for ever on its own lock.
std::string SameFileTwice(const std::vector<Output>& outputs)
{
    std::map<OutputFile::Identity, const Output*> seen;
    for (const Output& output : outputs) {
        OutputFile::Identity identity;
        if (!output.file || !output.file->Identify(identity)) continue;
        const auto [at, added] = seen.emplace(identity, &output);
        if (!added)
            return "-o " + QuotedName(at->second->target) + " and -o " + QuotedName(output.target) +
                   " name the same file";
    }
    return "";
}

std::string CheckRoom(const std::vector<Output>& outputs, const FieldTexts& fields, double maxSize)
{
    for (const Output& output : outputs) {
        const std::string refused = RoomFor(output, fields, maxSize);
        if (!refused.empty()) return refused;
    }
    return "";
}

// The files the data goes to; and a picture, which would only garble a
// terminal, refused there.
std::string CreateOutputs(std::vector<Output>& outputs)
{
    for (Output& output : outputs) {
        std::string error;
        if (output.file && !output.file->Create(error)) return error;
        if (output.file && output.type == OutputType::Png && isatty(fileno(output.Stream()))) return kPictureOnTerminal;
    }
    return "";
}

// Everything that can fail before a target is touched: the files written
// in place locked, in one order (device, inode) so that two runs never
// wait on each other, then every output readied. False, with each failure
// said, where any is not ready; `standardOutputError` takes the reason a
// write to standard output failed.
bool ReadyOutputs(std::vector<Output>& outputs, int lockWait, int& standardOutputError)
{
    std::vector<Output*> inPlace;
    for (Output& output : outputs)
        if (output.file && output.file->InPlace()) inPlace.push_back(&output);
    std::sort(inPlace.begin(), inPlace.end(), [](const Output* a, const Output* b) {
        OutputFile::Identity first, second;
        a->file->Identify(first);
        b->file->Identify(second);
        return first < second;
    });
    std::vector<bool> ready(outputs.size(), true);
    for (Output* output : inPlace) {
        std::string error;
        const auto waiting = [&] { Complain("waiting for another writer of " + QuotedName(output->target)); };
        if (!output->file->Lock(error, lockWait, waiting)) {
            Complain(error);
            ready[static_cast<size_t>(output - outputs.data())] = false;
        }
    }
    bool allReady = true;
    for (size_t k = 0; k < outputs.size(); ++k) {
        Output& output = outputs[k];
        std::string error;
        if (!output.file) {
            if (standardOutputError == 0) standardOutputError = output.WriterError();
            ready[k] = output.WriterError() == 0 && !output.refused;
        } else if (output.refused) {
            output.file->Discard();
            ready[k] = false;
        } else if (ready[k] && !output.file->Ready(error, output.WriterError())) {
            Complain(error);
            ready[k] = false;
        }
        allReady = allReady && ready[k];
    }
    if (!allReady) {
        for (size_t k = 0; k < outputs.size(); ++k) {
            if (!ready[k] || !outputs[k].file) continue;
            outputs[k].file->Discard();
            Complain(QuotedName(outputs[k].target) + ": " +
                     (outputs[k].file->Existed() ? "left as it was" : "not written") + ", as another output failed");
        }
    }
    return allReady;
}

// Every output put in place, or none: renames first, each keeping the file
// it replaces until all are placed, so that a failure puts them back; the
// copies over a file's own bytes, which cannot be taken back, last. Short,
// at the disk's speed: no signal may cut a file written in place.
bool PlaceOutputs(std::vector<Output>& outputs, Interrupts& interrupts)
{
    std::vector<Output*> order;
    for (Output& output : outputs)
        if (output.file && !output.file->InPlace()) order.push_back(&output);
    for (Output& output : outputs)
        if (output.file && output.file->InPlace()) order.push_back(&output);

    interrupts.HoldOff();
    bool placed = true;
    size_t done = 0;
    for (; done < order.size() && placed; ++done) {
        std::string error;
        // Nothing placed after the last: it need not keep the file it replaces.
        if (!order[done]->file->Place(error, done + 1 < order.size())) {
            Complain(error);
            placed = false;
        }
    }
    if (!placed) {
        // `done` is one past the one that failed.
        for (size_t k = 0; k + 1 < done; ++k) {
            OutputFile& file = *order[k]->file;
            const std::string name = QuotedName(order[k]->target);
            if (file.Undo())
                Complain(name + ": " + (file.Existed() ? "put back as it was" : "not written") +
                         ", as another output failed");
            else
                Complain(name + ": already written when another output failed");
        }
        for (size_t k = done; k < order.size(); ++k) {
            order[k]->file->Discard();
            Complain(QuotedName(order[k]->target) + ": " +
                     (order[k]->file->Existed() ? "left as it was" : "not written") + ", as another output failed");
        }
    }
    for (Output* output : order) {
        if (placed) output->file->Finish();
        output->file->Discard();
    }
    interrupts.Resume("the outputs are complete and in place; ended by a signal that came while they were placed");
    return placed;
}

}  // namespace

RenderOutputs::RenderOutputs(const RenderOptions& options) : lockWait_(options.lockWait)
{
    std::vector<Output>& outputs = outputs_;
    const std::pair<const std::vector<std::string>*, OutputType> kinds[] = {{&options.png, OutputType::Png},
                                                                            {&options.svg, OutputType::Svg},
                                                                            {&options.plot, OutputType::Plot},
                                                                            {&options.obj, OutputType::Obj},
                                                                            {&options.text, OutputType::Text}};
    if (options.path) outputs.emplace_back("-", OutputType::Text);
    for (const auto& [targets, type] : kinds)
        for (const std::string& target : *targets) outputs.emplace_back(target, type);
}

std::string RenderOutputs::Prepare()
{
    if (std::string why = PrepareOutputs(outputs_); !why.empty()) return why;
    return SameFileTwice(outputs_);
}

std::string RenderOutputs::CheckRoom(const FieldTexts& fields, double maxSize)
{
    return ::CheckRoom(outputs_, fields, maxSize);
}

std::string RenderOutputs::Create() { return CreateOutputs(outputs_); }

bool RenderOutputs::OnTerminal(int descriptor) const
{
    for (const Output& output : outputs_)
        if (SameTerminal(fileno(output.Stream()), descriptor)) return true;
    return false;
}

bool RenderOutputs::AnyFailed() const
{
    for (const Output& output : outputs_)
        if (output.WriterError() != 0) return true;
    return false;
}

bool RenderOutputs::Ready(int& standardOutputError) { return ReadyOutputs(outputs_, lockWait_, standardOutputError); }

bool RenderOutputs::Place(Interrupts& interrupts) { return PlaceOutputs(outputs_, interrupts); }
