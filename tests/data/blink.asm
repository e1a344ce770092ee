; Toggles port pin P1.0 in an endless loop with a short delay between.
	.area	CSEG	(ABS,CODE)
	.org	0x0000
	ljmp	main

	.org	0x0030
main:
	cpl	P1.0
	mov	r7,#10
delay:
	djnz	r7,delay
	sjmp	main
