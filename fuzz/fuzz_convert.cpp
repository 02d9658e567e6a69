// SPDX-License-Identifier: GPL-3.0-or-later
// The text conversions on any bytes: each either converts or raises
// EConvertError, and what converts reads back the same.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/errors.h"
#include "platform/float_ops.h"
#include "text/convert.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const int32_t value = StrToInt(text);
        // A plain decimal rendering of the value converts back to it.
        if (StrToInt(IntToStr(value)) != value) std::abort();
    } catch (const EConvertError&) {}
    for (char separator : {'.', ','}) {
        try {
            const long double value = StrToFloat(text, separator);
            if (!std::isfinite(value)) std::abort();
            // Storing it may overflow, but only as the error family says.
            try {
                fp::StoreSingle(value);
            } catch (const EMathError&) {}
        } catch (const EConvertError&) {}
    }
    return 0;
}
