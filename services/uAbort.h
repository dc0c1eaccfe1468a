#pragma once
// The silent abort: a Cancel in a question, or an empty answer to a file-name
// dialog, ends the whole operation that asked, without any message. Every
// caller up the chain lets it pass (cleaning up on the way); the command that
// started the operation catches it and shows nothing.

#include <exception>

class EAbort : public std::exception
{
public:
    const char *what() const noexcept override { return "Operation aborted"; }
};

// Raises the silent abort.
[[noreturn]] inline void Abort()
{
    throw EAbort();
}
