/* Two-module fixture for the debugger: globals, a structure, a local array, a reentrant
   function and a call chain into the other module. */
#include "dbg_led.h"

struct point {
  int x;
  unsigned char y;
  long z[2];
  struct point *next;
};

int counter = 5;
struct point pt;
__xdata unsigned char xbuf[4];
__bit flag;
static char file_static;
float ratio = 1.5;

static int helper(int a, char b) { return a + b; }

int sum(int n) __reentrant {
  char loc[3];
  loc[0] = n;
  if (n) return sum(n - 1) + loc[0]; /* @sum-if */
  return 0;
}

void outer(unsigned char v) {
  led_set(v); /* @call-led */
  counter++;
}

void main(void) {
  char name[5];
  name[0] = 'a';
  name[1] = counter;
  name[2] = 0;
  pt.x = helper(counter, name[1]);
  pt.y = 7;
  pt.next = &pt;
  outer(name[0]); /* @call-outer */
  counter += sum(2);
  xbuf[0] = pt.y;
  flag = !flag;
  file_static = name[1];
  while (1) outer(counter);
}
