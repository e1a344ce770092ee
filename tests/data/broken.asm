; Does not assemble: an unknown mnemonic and a missing operand.
	.area	CSEG	(ABS,CODE)
	.org	0x0000
	frobnicate	r9
	mov	a,
