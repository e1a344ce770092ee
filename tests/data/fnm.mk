# Records which base name make and make clean were given through FNM.
all:
	printf '%s\n' "built $(FNM)" > made.txt

clean:
	printf '%s\n' "cleaned $(FNM)" > cleaned.txt
	rm -f made.txt
