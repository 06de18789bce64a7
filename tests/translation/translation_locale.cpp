// Prints the language and the region the translation service takes from the system's
// locale, as "language region".
#include "QTrans.h"
#include "VrException.h"

#include <cstdio>

int main()
{
    enterTryLevel(__FILE__, __LINE__);
    QTrans service;
    std::printf("%s %s\n", service.language().text(), service.country().text());
    leaveTryLevel();
    return 0;
}
