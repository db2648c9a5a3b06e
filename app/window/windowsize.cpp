#include "windowsize.h"

bool windowMaximized = true;
