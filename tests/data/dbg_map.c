/* Debugger fixture: a static function, a call, a loop with a body, a statement over
   two lines, a long loop on one line and an initialised global. */
#include <8051.h>

unsigned char counter = 5;
unsigned int spin;
static unsigned char twice(unsigned char v)
{
    return v + v;
}

void main(void)
{
    unsigned char i;

    for (;;) {
        counter = twice(counter) +
                  1;
        for (i = 0; i < counter; i++) {
            P2 = i;
        }
        P1_0 = !P1_0;
        for (spin = 0; spin < 30000; spin++);
    }
}
