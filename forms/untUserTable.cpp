/*
 * Expands T_CLASS_IMPL for two bases that add no behaviour to TComponent.
 */
#include "forms/untUserTable.h"

T_CLASS_IMPL(TUserRecord)
T_CLASS_IMPL(TUserTable)
