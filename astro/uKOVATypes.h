#pragma once
// The station's shared types; one definition, kept in uKOVACommon.
#include "uKOVACommon.h"
