/* Does not compile: uses an identifier that is never declared. */
#include <8051.h>

void main(void)
{
    P1 = undeclared_value;
}
