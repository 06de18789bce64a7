// TransString: the literal, its deferred arguments and the text computed for the last
// language asked for.
#include "TransString.h"

#include "QTrans.h"

#include <vector>

namespace {

// A deferred argument: applied to the translated text with the matching arg.
class VrTSArgBase {
public:
    virtual ~VrTSArgBase() = default;
    virtual void apply(VrString& text) const = 0;
    virtual std::unique_ptr<VrTSArgBase> copy() const = 0;
};

template <typename Derived>
class VrTSArgCopyable : public VrTSArgBase {
public:
    std::unique_ptr<VrTSArgBase> copy() const override
    {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

class VrTSArgString : public VrTSArgCopyable<VrTSArgString> {
public:
    VrTSArgString(const VrString& value, int fieldWidth)
        : value(value)
        , fieldWidth(fieldWidth)
    {
    }
    void apply(VrString& text) const override { text.arg(value, fieldWidth); }

private:
    VrString value;
    int fieldWidth;
};

class VrTSArgChar : public VrTSArgCopyable<VrTSArgChar> {
public:
    VrTSArgChar(char value, int fieldWidth)
        : value(value)
        , fieldWidth(fieldWidth)
    {
    }
    void apply(VrString& text) const override { text.arg(value, fieldWidth); }

private:
    char value;
    int fieldWidth;
};

class VrTSArgUlong : public VrTSArgCopyable<VrTSArgUlong> {
public:
    VrTSArgUlong(unsigned long long value, int fieldWidth, int base)
        : value(value)
        , fieldWidth(fieldWidth)
        , base(base)
    {
    }
    void apply(VrString& text) const override { text.arg(value, fieldWidth, base); }

private:
    unsigned long long value;
    int fieldWidth;
    int base;
};

// Signed values keep their sign.
class VrTSArgLong : public VrTSArgCopyable<VrTSArgLong> {
public:
    VrTSArgLong(long long value, int fieldWidth, int base)
        : value(value)
        , fieldWidth(fieldWidth)
        , base(base)
    {
    }
    void apply(VrString& text) const override { text.arg(value, fieldWidth, base); }

private:
    long long value;
    int fieldWidth;
    int base;
};

class VrTSArgDouble : public VrTSArgCopyable<VrTSArgDouble> {
public:
    VrTSArgDouble(double value, int fieldWidth, char format, int precision)
        : value(value)
        , fieldWidth(fieldWidth)
        , format(format)
        , precision(precision)
    {
    }
    void apply(VrString& text) const override { text.arg(value, fieldWidth, format, precision); }

private:
    double value;
    int fieldWidth;
    char format;
    int precision;
};

}

class TransStringPrivate {
public:
    TransStringPrivate(const char* context, const char* literal, const char* hint)
        : context(context ? context : "")
        , literal(literal ? literal : "")
        , hint(hint ? hint : "")
        , origin(literal)
    {
    }
    TransStringPrivate(const TransStringPrivate& other)
        : context(other.context)
        , literal(other.literal)
        , hint(other.hint)
        , origin(other.origin)
        , cached(other.cached)
        , cachedLanguage(other.cachedLanguage)
        , hasCache(other.hasCache)
    {
        for (const auto& argument : other.arguments)
            arguments.push_back(argument->copy());
    }

    template <typename Argument, typename... Values>
    void add(Values... values)
    {
        arguments.push_back(std::make_unique<Argument>(values...));
        hasCache = false;
    }

    VrString context;
    VrString literal;
    VrString hint;
    const void* origin;
    std::vector<std::unique_ptr<VrTSArgBase>> arguments;
    // The text for cachedLanguage ("" for the current language).
    VrString cached;
    VrString cachedLanguage;
    bool hasCache = false;
};

TransString::TransString(const char* context, const char* literal, const char* hint)
    : d(std::make_unique<TransStringPrivate>(context, literal, hint))
{
}

TransString::TransString(const TransString& other)
    : d(std::make_unique<TransStringPrivate>(*other.d))
{
}

TransString::TransString(TransString&& other) noexcept = default;

TransString& TransString::operator=(const TransString& other)
{
    if (this != &other)
        d = std::make_unique<TransStringPrivate>(*other.d);
    return *this;
}

TransString& TransString::operator=(TransString&& other) noexcept = default;

TransString::~TransString() = default;

TransString& TransString::arg(const VrString& text, int fieldWidth)
{
    d->add<VrTSArgString>(text, fieldWidth);
    return *this;
}

TransString& TransString::arg(const char* text, int fieldWidth)
{
    d->add<VrTSArgString>(VrString(text ? text : ""), fieldWidth);
    return *this;
}

TransString& TransString::arg(char c, int fieldWidth)
{
    d->add<VrTSArgChar>(c, fieldWidth);
    return *this;
}

TransString& TransString::arg(unsigned long long value, int fieldWidth, int base)
{
    d->add<VrTSArgUlong>(value, fieldWidth, base);
    return *this;
}

TransString& TransString::arg(long long value, int fieldWidth, int base)
{
    d->add<VrTSArgLong>(value, fieldWidth, base);
    return *this;
}

TransString& TransString::arg(unsigned long value, int fieldWidth, int base)
{
    return arg(static_cast<unsigned long long>(value), fieldWidth, base);
}

TransString& TransString::arg(long value, int fieldWidth, int base)
{
    return arg(static_cast<long long>(value), fieldWidth, base);
}

TransString& TransString::arg(unsigned value, int fieldWidth, int base)
{
    return arg(static_cast<unsigned long long>(value), fieldWidth, base);
}

TransString& TransString::arg(int value, int fieldWidth, int base)
{
    return arg(static_cast<long long>(value), fieldWidth, base);
}

TransString& TransString::arg(double value, int fieldWidth, char format, int precision)
{
    d->add<VrTSArgDouble>(value, fieldWidth, format, precision);
    return *this;
}

const VrString& TransString::toString(const char* language) const
{
    const char* wanted = language ? language : "";
    if (d->hasCache && d->cachedLanguage == wanted)
        return d->cached;
    const QTrans* service = QTrans::instance();
    VrString text = service ? service->translate(*this, language) : d->literal;
    for (const auto& argument : d->arguments)
        argument->apply(text);
    d->cached = static_cast<VrString&&>(text);
    d->cachedLanguage = wanted;
    d->hasCache = true;
    return d->cached;
}

const VrString& TransString::context() const
{
    return d->context;
}

const VrString& TransString::literal() const
{
    return d->literal;
}

const VrString& TransString::hint() const
{
    return d->hint;
}

int TransString::argumentCount() const
{
    return int(d->arguments.size());
}

VrString TransString::argumentText(int i) const
{
    VrString text("%1");
    d->arguments.at(size_t(i))->apply(text);
    return text;
}

const void* TransString::origin() const
{
    return d->origin;
}
