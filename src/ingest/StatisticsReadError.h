#pragma once

#include "ingest/UnreadFile.h"

#include <stdexcept>
#include <string>

// A statistics file that could not be opened or read (a plain file or a ZIP archive),
// with the reason the files hint gives. The readers absorb it; it never stops a reading.
class StatisticsReadError : public std::runtime_error
{
public:
    explicit StatisticsReadError(const std::string& what, FileFailure failure = FileFailure::Unreadable)
        : std::runtime_error(what)
        , failure_(failure)
    { }
    FileFailure Failure() const { return failure_; }

private:
    FileFailure failure_;
};
