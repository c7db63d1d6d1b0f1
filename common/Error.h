#pragma once
// The project's one error class: a failure inside an operation, carrying a UTF-16 message that
// is shown to the user where the failure is caught.
#include <exception>
#include <string>

class EError : public std::exception {
public:
    explicit EError(std::u16string message);
    const std::u16string& Message() const noexcept { return FMessage; }
    const char* what() const noexcept override { return FUtf8.c_str(); }

private:
    std::u16string FMessage;
    std::string FUtf8;
};
