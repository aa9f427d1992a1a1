/* The public header must also compile as C (its layout checks run at compile time). */
#include "velmora/common.h"

int velmora_common_header_is_c(void) { return (int)sizeof(CardRecord); }
