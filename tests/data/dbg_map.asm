; Debugger fixture: a toggle loop on P1.0 in relocatable areas, with an include, a
; macro, data over several listing lines and labels on lines of their own.
	.area	HOME	(CODE)
reset:	ljmp	main
	.area	CSEG	(CODE)
	.include "dbg_map.inc"
	.macro	twice
	inc	a
	inc	a
	.endm
main:
	mov	sp,#0x30
toggle:	cpl	P1.0
	twice
	lcall	pause
	sjmp	toggle
pause:	mov	r7,#COUNT
delay:
	djnz	r7,delay
	ret
table:	.db	1,2,3,4,5,6,7,8,9,10
