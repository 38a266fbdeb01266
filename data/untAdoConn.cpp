/*
 * Supplies the class macro's implementation part for TAdoConn, which adds only a field.
 */
#include "data/untAdoConn.h"

T_CLASS_IMPL(TAdoConn)
