#pragma once

#include <stdexcept>
#include <string>

// The failures the option models raise. Each leaves the model as it was before the call.

// A table has no entry for the key, e.g. a toolbar icon code without a drawing.
class ZiziruduKeyNotFoundError : public std::out_of_range {
public:
    explicit ZiziruduKeyNotFoundError(const std::string& what) : std::out_of_range(what) {}
};

// An index outside the positions a list accepts.
class ZiziruduOutOfBoundsError : public std::out_of_range {
public:
    explicit ZiziruduOutOfBoundsError(const std::string& what) : std::out_of_range(what) {}
};

// A missing object where the operation needs one.
class ZiziruduNilObjectError : public std::invalid_argument {
public:
    explicit ZiziruduNilObjectError(const std::string& what) : std::invalid_argument(what) {}
};

// A picture that cannot be encoded for the page.
class ZiziruduPictureError : public std::runtime_error {
public:
    explicit ZiziruduPictureError(const std::string& what) : std::runtime_error(what) {}
};
