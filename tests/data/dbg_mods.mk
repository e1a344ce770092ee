# Builds the two-module debugger fixture with debug records, as a user's makefile does.
# MODEL may add a memory model, for example MODEL=--model-large.
CFLAGS = -mmcs51 --debug $(MODEL)

all: dbg_main.ihx

dbg_main.ihx: dbg_main.rel dbg_led.rel
	sdcc $(CFLAGS) -o dbg_main.ihx dbg_main.rel dbg_led.rel

%.rel: %.c dbg_led.h
	sdcc $(CFLAGS) -c $<

clean:
	rm -f *.rel *.asm *.lst *.rst *.sym *.adb *.cdb *.ihx *.map *.mem *.lk *.omf
