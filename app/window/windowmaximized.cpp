#include "windowmaximized.h"

bool windowMaximized = true;
