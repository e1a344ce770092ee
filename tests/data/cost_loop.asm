; Cycle fixture: a delay loop of two counters, then a loop through a subroutine,
; a call into the next page and a table, all at fixed addresses.
	.area	CODE	(ABS,CODE)
	.org	0
start:	mov	sp,#0x30
	mov	dptr,#0x0100
	mov	r6,#3
outer:	mov	r7,#10
inner:	djnz	r7,inner
	djnz	r6,outer
body:	mov	a,#7
	mov	b,#3
	mul	ab
	div	ab
	movx	@dptr,a
	inc	dptr
	cpl	p1.0
	lcall	sub
	acall	far
	sjmp	body
sub:	nop
	ret
table:	.db	1,2,3,4,5,6,7,8,9,10
	.org	0x120
far:	ret
