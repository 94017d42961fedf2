#pragma once
// Exceptions of the processor's computations. Every one carries the text that
// the error window and the diagnostic log show.
#include <stdexcept>
#include <string>

namespace zuf {

// Base of every exception the engine raises on purpose.
class ZufException : public std::runtime_error {
public:
  explicit ZufException(const std::string &message) : std::runtime_error(message) {}
  std::string message() const { return what(); }
};

// A function (derivative, inverse, ...) cannot be formed from the data.
class UnableToCalculateFunctionException : public ZufException {
public:
  UnableToCalculateFunctionException() : ZufException("Unable to calculate function") {}
};

// A function has no value at the requested argument (outside, in a gap, no data).
class UnableGetFunctionValueException : public ZufException {
public:
  UnableGetFunctionValueException()
      : ZufException("Unable to calculate function's value at specified argument") {}
};

// Arithmetic that would divide by zero or leave the finite numbers.
class FloatingPointFault : public ZufException {
public:
  explicit FloatingPointFault(const std::string &where) : ZufException("Floating point fault in " + where) {}
};

} // namespace zuf
