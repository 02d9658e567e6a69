// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A host for the engine without windows: the fields are plain strings, the
// drawing area a raster of the window's size, and messages are collected.
#include <array>
#include <string>
#include <vector>

#include "engine/curve/drawing_request.h"
#include "engine/fractal_host.h"

class HeadlessHost : public FractalHost {
public:
    explicit HeadlessHost(int width = kAreaWidth, int height = kAreaHeight) : canvas(width, height) {}

    std::string FieldText(Field field) const override { return fields[static_cast<size_t>(field)]; }
    void SetFieldText(Field field, const std::string& text) override { fields[static_cast<int>(field)] = text; }
    Canvas& DrawingArea() override { return canvas; }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }

    // Fills the fields with preset `index`'s texts, as loading it would.
    void SetPresetFields(int index) { fields = PresetTexts(index); }

    FieldTexts fields;
    Canvas canvas;
    std::vector<std::string> messages;
};
