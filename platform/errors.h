// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The error family the engine and the windows throw and catch. Every error
// carries the text a user sees; the class tells what kind of fault it was.
#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// Floating-point faults.
class EMathError : public Exception {
public:
    using Exception::Exception;
};

class EInvalidOp : public EMathError {
public:
    EInvalidOp() : EMathError("Invalid floating point operation") {}
};

class EZeroDivide : public EMathError {
public:
    EZeroDivide() : EMathError("Floating point division by zero") {}
};

class EOverflow : public EMathError {
public:
    EOverflow() : EMathError("Floating point overflow") {}
};

// A walk deeper than the memory set aside for its levels.
class EStackOverflow : public Exception {
public:
    EStackOverflow() : Exception("Stack overflow") {}
};
