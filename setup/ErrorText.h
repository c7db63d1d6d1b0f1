#pragma once
// The message that a failure shows the user. Portable.
#include <exception>
#include <string>

// The project's errors speak for themselves; running out of memory (a crafted payload, say) and
// any other failure of the library get a message of their own instead of ending the program.
std::u16string UserMessage(const std::exception& error);
