// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the curve engine needs of the window it serves: the eight parameter
// fields, the drawing area and a message box. The desktop window and the
// headless renderer each provide one.
#include <cstdint>
#include <string>

#include "raster/canvas.h"
#include "text/convert.h"

// How many lines a walk draws between two questions to its host, or, for a
// walk that jumps, how many moves' worth of work it does.
constexpr uint64_t kWalkCheckInterval = 4096;

// Told the turtle's position after every move, for writing the curve out in
// three dimensions.
class MoveSink {
public:
    virtual void MovedTo(float x, float y, float z) = 0;

protected:
    ~MoveSink() = default;
};

enum class Field { Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8 };
constexpr int kFieldCount = 8;

// Where the intake reads the eight texts from, one by one, and the decimal
// separator their numbers are read with.
class FieldSource {
public:
    virtual std::string FieldText(Field field) const = 0;
    virtual char DecimalPoint() const { return DecimalSeparator; }

protected:
    ~FieldSource() = default;
};

class FractalHost : public FieldSource {
public:
    // Program-set text: not limited by the field's maximum length.
    virtual void SetFieldText(Field field, const std::string& text) = 0;
    virtual Canvas& DrawingArea() = 0;
    virtual void ShowMessage(const std::string& text) = 0;

    // Asked between two lines of a walk, about every kWalkCheckInterval
    // lines (a walk that jumps may pass many lines at once); a host that
    // answers false stops the walk there. linesTotal is a double
    // because a drawing can have more lines than 64 bits count.
    virtual bool ContinueWalk(uint64_t linesDrawn, double linesTotal)
    {
        (void)linesDrawn;
        (void)linesTotal;
        return true;
    }
    // Told just before each ContinueWalk: the walk's work so far and its
    // estimate of the work left, both in lines' worth. A walk that jumps
    // passes many lines for little work, so that lines alone misjudge how
    // far it has come and how long it will take. `foreseen`: a second
    // estimate of the work left, from where the parts left lie, or -1.
    virtual void WalkWork(double done, double left, double foreseen)
    {
        (void)done;
        (void)left;
        (void)foreseen;
    }

protected:
    ~FractalHost() = default;
};
