/* The second module of the two-module fixture. */
#include <8051.h>
#include "dbg_led.h"

static unsigned char last;
unsigned int led_count;

void led_set(unsigned char v) {
  last = v; /* @led-first */
  P1 = v ^ 0xFF;
  led_count++;
}
