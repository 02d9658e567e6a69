// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One drawing as a user asks for it: the eight field texts, what the area
// shows them through, the area's size and the decimal separator. Made once
// where the user acts, then handed on unchanged: to draw, to draw again for
// a new view, to save, to copy, to fit.
#include <array>
#include <cstdint>
#include <string>

#include "engine/camera/pixel_view.h"
#include "engine/camera/turn.h"
#include "engine/fractal_host.h"

class Fractal;

// The drawing area of the window, and of every program that draws as it does.
constexpr int kAreaWidth = 636;
constexpr int kAreaHeight = 503;

// The fields as the window shows them, top to bottom, with the names the
// command line and the page's address give them.
struct FieldName {
    Field field;
    const char* name;
};
constexpr FieldName kFieldsShown[kFieldCount] = {
    {Field::Edit1, "word"}, {Field::Edit2, "iterations"}, {Field::Edit3, "step"}, {Field::Edit4, "alpha"},
    {Field::Edit8, "beta"}, {Field::Edit5, "x"},          {Field::Edit6, "y"},    {Field::Edit7, "z"},
};

using FieldTexts = std::array<std::string, kFieldCount>;

// The intake reads it as it reads a window's fields, text by text.
struct DrawingRequest final : FieldSource {
    DrawingRequest() = default;
    explicit DrawingRequest(FieldTexts texts) : fields(std::move(texts)) {}

    FieldTexts fields;  // by Field: Edit1 ... Edit8
    PixelView view;
    Turn turn;
    int width = kAreaWidth, height = kAreaHeight;
    char decimal = DecimalSeparator;
    // A drawing written again stops after this many lines, where the one
    // shown was stopped; 0 when it ran to its end.
    uint64_t stoppedAt = 0;

    const std::string& Text(Field field) const { return fields[static_cast<size_t>(field)]; }
    std::string FieldText(Field field) const override { return Text(field); }
    char DecimalPoint() const override { return decimal; }
};

// A request from the eight texts as the window shows them (kFieldsShown:
// word, iterations, step, alpha, beta, x, y, z), through a view and a turn.
DrawingRequest RequestShown(const FieldTexts& shown, const PixelView& view = {}, const Turn& turn = {});

// Preset `index`'s texts, as loading it fills the fields.
FieldTexts PresetTexts(int index);

// Readies `fractal` for Draw, as the draw button does: the view and the
// turn taken, the walk's stop set, the area cleared and the fields read.
// The intake's messages go to the fractal's host.
void Ready(Fractal& fractal, const DrawingRequest& request);
