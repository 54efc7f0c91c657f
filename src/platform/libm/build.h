/* Included before each of musl's maths files compiled here: what musl's own build defines, and
   new names for musl's internal kernels (__sin, __cos, __tan and their long double forms), which
   glibc's <math.h> declares with other signatures. */
#define _GNU_SOURCE 1
#include <math.h>
#define __sin td_libm_sin_kernel
#define __cos td_libm_cos_kernel
#define __tan td_libm_tan_kernel
#define __sinl td_libm_sinl_kernel
#define __cosl td_libm_cosl_kernel
#define __tanl td_libm_tanl_kernel
#define hidden __attribute__((__visibility__("hidden")))
#define weak_alias(old, new) extern __typeof(old) new __attribute__((__weak__, __alias__(#old)))
