/*
 * Defines the identifier by which QueryInterface recognises the window manager's interface.
 */
#include "plugin/untIShareResRefManager.h"

const TGUID IResRefManager::IID = TGUID::Parse("{20D5590E-F0A5-4F46-81F0-5C62D2F30F38}");
