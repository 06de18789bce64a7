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
