; Debugger fixture: a delay loop of a known number of machine cycles between two labels,
; MOV Rn,#data taking one and DJNZ Rn,rel two: 1 + 200 * 2 = 401 cycles.
	.area	HOME	(ABS,CODE)
	.org	0
	ljmp	main
	.area	CSEG	(CODE)
main:	mov	sp,#0x30
start:	mov	r7,#200	; @delay-start
loop:	djnz	r7,loop
done:	nop		; @delay-end
	sjmp	start
