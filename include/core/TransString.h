// TransString: a user-visible literal with its context and deferred arguments, translated
// into the current language when it is turned into text.
#pragma once

#include "VrString.h"

#include <cstdint>
#include <memory>

class TransStringPrivate;

class TransString {
public:
    // context names the class that shows the text; hint tells apart two uses of one literal
    // in one class. All three are copied.
    TransString(const char* context, const char* literal, const char* hint = nullptr);
    TransString(const TransString& other);
    TransString(TransString&& other) noexcept;
    TransString& operator=(const TransString& other);
    TransString& operator=(TransString&& other) noexcept;
    ~TransString();

    // Each appends an argument for the next "%n" marker; they are applied with VrString's arg
    // after translation, in the order given.
    TransString& arg(const VrString& text, int fieldWidth = 0);
    TransString& arg(const char* text, int fieldWidth = 0);
    TransString& arg(char c, int fieldWidth = 0);
    TransString& arg(unsigned long long value, int fieldWidth = 0, int base = 10);
    TransString& arg(long long value, int fieldWidth = 0, int base = 10);
    TransString& arg(unsigned long value, int fieldWidth = 0, int base = 10);
    TransString& arg(long value, int fieldWidth = 0, int base = 10);
    TransString& arg(unsigned value, int fieldWidth = 0, int base = 10);
    TransString& arg(int value, int fieldWidth = 0, int base = 10);
    TransString& arg(double value, int fieldWidth = 0, char format = 'g', int precision = -1);

    // The translated text with its arguments filled in, for the current language or the one
    // given (a key such as "DE" or "DE_AT"). Computed once per language.
    const VrString& toString(const char* language = nullptr) const;
    operator VrString() const { return toString(); }

    const VrString& context() const;
    const VrString& literal() const;
    const VrString& hint() const;
    // The number of deferred arguments, and argument i applied alone to "%1".
    int argumentCount() const;
    VrString argumentText(int i) const;
    // The address the literal came from, which tells the module that made it.
    const void* origin() const;

private:
    std::unique_ptr<TransStringPrivate> d;
};
