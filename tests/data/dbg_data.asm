; Assembler fixture for the debugger: data areas reserved with .ds, a call chain.
	.area	HOME	(ABS,CODE)
	.org	0
	ljmp	main
	.area	REG_BANK_0	(REL,OVR,DATA)
	.ds	8
	.area	DSEG	(DATA)
counter:	.ds	1
wordvar:	.ds	2
buf:	.ds	8
	.area	XSEG	(XDATA)
xtab:	.ds	16
	.area	BSEG	(BIT)
flagbit:	.ds	1
	.area	CSEG	(CODE)
main:
	mov	sp,#0x40
	mov	counter,#5
	mov	wordvar,#0x34
	mov	wordvar+1,#0x12
	setb	flagbit
	mov	dptr,#xtab
	mov	a,#7
	movx	@dptr,a
loop:	inc	counter
	lcall	sub1
	sjmp	loop
sub1:	push	acc
	acall	sub2
	pop	acc
	ret
sub2:	nop
	ret
