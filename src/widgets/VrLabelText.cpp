// literalLabelText: the escaping of outside text for labels.
#include "VrLabelText.h"

VrString literalLabelText(const VrString& text)
{
    VrString escaped;
    for (int i = 0; i < text.length(); i++) {
        const char c = text.text()[i];
        if (c == '&')
            escaped += "&&";
        else if (c == '\t')
            escaped += ' ';
        else
            escaped += c;
    }
    return escaped;
}

VrString wrapLabelText(const VrString& text, int columns)
{
    VrString wrapped;
    int lineStart = 0;
    int lastSpace = -1;
    for (int i = 0; i < text.length(); i++) {
        char c = text.text()[i];
        if (c == '\n') {
            lineStart = wrapped.length() + 1;
            lastSpace = -1;
        } else if (c == ' ') {
            lastSpace = wrapped.length();
        }
        wrapped += c;
        if (wrapped.length() - lineStart > columns && lastSpace >= 0) {
            wrapped.replace(lastSpace, 1, "\n");
            lineStart = lastSpace + 1;
            lastSpace = -1;
        }
    }
    return wrapped;
}
