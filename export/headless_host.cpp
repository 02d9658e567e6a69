// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/headless_host.h"

#include "engine/curve/presets.h"
#include "platform/convert.h"

// A negative index becomes a huge size_t, so at() rejects it like one past the end. Beta goes to
// Edit8, out of number order, because Edit5 to Edit7 hold x, y and z.
void HeadlessHost::SetPresetFields(int index)
{
    const Preset& p = kPresets.at(static_cast<size_t>(index));
    SetFieldText(Field::Edit1, p.word);
    SetFieldText(Field::Edit2, IntToStr(p.iterations));
    SetFieldText(Field::Edit3, IntToStr(p.step));
    SetFieldText(Field::Edit4, IntToStr(p.alpha));
    SetFieldText(Field::Edit8, IntToStr(p.beta));
    SetFieldText(Field::Edit5, IntToStr(p.x));
    SetFieldText(Field::Edit6, IntToStr(p.y));
    SetFieldText(Field::Edit7, IntToStr(p.z));
}
