#pragma once
// The error kinds the program shows through its default error handler. The texts are
// the ones an operator sees in the message box.

#include <stdexcept>
#include <string>

namespace toolkit {

class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class EOverflow : public Exception {
public:
    EOverflow() : Exception("Floating point overflow") {}
};

class EZeroDivide : public Exception {
public:
    EZeroDivide() : Exception("Floating point division by zero") {}
};

class EInvalidOp : public Exception {
public:
    EInvalidOp() : Exception("Invalid floating point operation") {}
};

} // namespace toolkit
