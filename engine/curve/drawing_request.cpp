// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/curve/drawing_request.h"

#include "engine/curve/fractal.h"
#include "engine/curve/presets.h"
#include "text/convert.h"

// Puts field texts, given in window order or taken from a preset, into Field order, and loads a
// finished request into a Fractal for Draw.
DrawingRequest RequestShown(const FieldTexts& shown, const PixelView& view, const Turn& turn)
{
    DrawingRequest request;
    // Shown order is not Field order: shown[4], beta, lands in Edit8's slot.
    for (size_t i = 0; i < kFieldCount; ++i) request.fields[static_cast<size_t>(kFieldsShown[i].field)] = shown[i];
    request.view = view;
    request.turn = turn;
    return request;
}

FieldTexts PresetTexts(int index)
{
    // A negative index casts to a huge one, so at() throws for it too.
    const Preset& p = kPresets.at(static_cast<size_t>(index));
    FieldTexts texts;
    auto set = [&texts](Field field, std::string text) { texts[static_cast<size_t>(field)] = std::move(text); };
    set(Field::Edit1, p.word);
    set(Field::Edit2, IntToStr(p.iterations));
    set(Field::Edit3, IntToStr(p.step));
    set(Field::Edit4, IntToStr(p.alpha));
    set(Field::Edit8, IntToStr(p.beta));
    set(Field::Edit5, IntToStr(p.x));
    set(Field::Edit6, IntToStr(p.y));
    set(Field::Edit7, IntToStr(p.z));
    return texts;
}

void Ready(Fractal& fractal, const DrawingRequest& request)
{
    // View and turn come before ReadParameters, which builds the lens and places the pen from
    // them.
    fractal.view = request.view;
    fractal.turn = request.turn;
    fractal.walkLimit = request.stoppedAt;
    fractal.Clear();
    fractal.ReadParameters(request);
}
