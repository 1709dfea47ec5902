// Makes the program need the C library's GLIBC_ABI_DT_RELR version, which
// tells the loader that the program's relocations by the load address are
// packed. GNU ld adds the need itself; lld 14 packs them without it, and
// the loader then refuses the program. The word refers to the version's
// own symbol, whose value is 0.
  .symver zemra_relr_mark, GLIBC_ABI_DT_RELR@GLIBC_ABI_DT_RELR
  .section .data.rel.ro,"aw"
  .balign 8
  .quad zemra_relr_mark
  .section .note.GNU-stack,"",@progbits
