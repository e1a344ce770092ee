/* Declares the function that dbg_main.c calls and dbg_led.c defines, so the call crosses modules. */
void led_set(unsigned char v);
