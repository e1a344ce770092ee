/* Toggles port pin P1.0 in an endless loop with a short delay between. */
#include <8051.h>

void main(void)
{
    unsigned char i;
    for (;;) {
        P1_0 = !P1_0;
        for (i = 0; i < 10; i++)
            ;
    }
}
