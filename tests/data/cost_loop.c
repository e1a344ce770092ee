/* Cycle fixture: an endless loop of three statements, one of them calling a function. */
#include <8051.h>

unsigned char n;

static unsigned char twice(unsigned char v)
{
    return v + v;
}

void main(void)
{
    for (;;) {
        P1 = n;
        n += 3;
        P2 = twice(n);
    }
}
